# The contract's shared rules, on their own.
add_executable(test_contract ${CMAKE_CURRENT_SOURCE_DIR}/test_contract.cpp)
target_include_directories(test_contract PRIVATE ${FVA_CONTRACT_DIR})
target_link_libraries(test_contract PRIVATE GTest::gtest_main)
gtest_discover_tests(test_contract)
