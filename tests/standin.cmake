# Unit tests of the CPLEX stand-in, on its fault-injection build.
add_executable(test_standin ${CMAKE_CURRENT_LIST_DIR}/test_standin.cpp)
target_link_libraries(test_standin PRIVATE cplexstandin_faults GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_standin)
