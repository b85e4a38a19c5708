# The engine's unit tests (engine/tests/).
add_executable(test_engine ${CMAKE_SOURCE_DIR}/engine/tests/test_engine.cpp
                           ${CMAKE_SOURCE_DIR}/engine/tests/test_engine_cases.cpp
                           ${CMAKE_SOURCE_DIR}/engine/tests/test_engine_coupled.cpp
                           ${CMAKE_SOURCE_DIR}/engine/tests/test_engine_reduced.cpp)
target_link_libraries(test_engine PRIVATE fvaengine GTest::gtest_main)
gtest_discover_tests(test_engine TEST_PREFIX "engine.")
