# Unit tests of the analyses around FVA (analyses/): small networks whose
# answers follow by hand, and e_coli_core against exact references.
add_executable(test_analyses ${CMAKE_CURRENT_LIST_DIR}/test_analyses.cpp)
target_link_libraries(test_analyses PRIVATE quarvel_analyses GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_analyses TEST_PREFIX "analyses.")
