# The engine's unit tests (engine/tests/).
add_executable(test_engine ${CMAKE_SOURCE_DIR}/engine/tests/test_engine.cpp
                           ${CMAKE_SOURCE_DIR}/engine/tests/test_engine_cases.cpp
                           ${CMAKE_SOURCE_DIR}/engine/tests/test_engine_coupled.cpp
                           ${CMAKE_SOURCE_DIR}/engine/tests/test_engine_reduced.cpp)
target_link_libraries(test_engine PRIVATE fvaengine GTest::gtest_main)
gtest_discover_tests(test_engine TEST_PREFIX "engine.")

# The engine's solvers on the project's own genome-scale models (read by
# the model reader).
add_executable(test_engine_models ${CMAKE_SOURCE_DIR}/engine/tests/test_engine_bases.cpp
                                  ${CMAKE_SOURCE_DIR}/engine/tests/test_engine_models.cpp)
target_link_libraries(test_engine_models PRIVATE fvaengine sbmlreader GTest::gtest_main)
target_compile_definitions(test_engine_models PRIVATE MODELS_DIR="${CMAKE_SOURCE_DIR}/models")
gtest_discover_tests(test_engine_models TEST_PREFIX "engine.")
