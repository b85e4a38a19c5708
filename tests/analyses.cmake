# Unit tests of the analyses around FVA (analyses/): small networks whose
# answers follow by hand, and e_coli_core against exact references.
add_executable(test_analyses ${CMAKE_CURRENT_LIST_DIR}/test_analyses.cpp)
target_link_libraries(test_analyses PRIVATE quarvel_analyses GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_analyses TEST_PREFIX "analyses.")

# The analyses on the project's own models (read by the model reader),
# against exact references in models/reference/.
add_executable(test_analyses_models ${CMAKE_CURRENT_LIST_DIR}/test_analyses_models.cpp)
target_link_libraries(test_analyses_models PRIVATE quarvel_analyses sbmlreader GTest::gtest GTest::gtest_main)
target_compile_definitions(test_analyses_models PRIVATE MODELS_DIR="${CMAKE_SOURCE_DIR}/models")
gtest_discover_tests(test_analyses_models TEST_PREFIX "analyses.")
