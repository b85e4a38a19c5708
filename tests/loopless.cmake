# Unit tests of loopless FVA on small models with known loops.
add_executable(test_loopless ${CMAKE_CURRENT_LIST_DIR}/test_loopless.cpp)
target_link_libraries(test_loopless PRIVATE loopless GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_loopless)
