# Unit tests of the SBML reader library: the fixture files (also read
# under the sanitizers), the annotation filter and the model checks.
add_executable(test_sbml_reader ${CMAKE_CURRENT_LIST_DIR}/test_sbml_reader.cpp)
target_link_libraries(test_sbml_reader PRIVATE sbmlreader GTest::gtest GTest::gtest_main)
target_compile_definitions(test_sbml_reader PRIVATE
  FIXTURE_DIR="${CMAKE_CURRENT_LIST_DIR}/fixtures/sbml"
  MODELS_DIR="${CMAKE_SOURCE_DIR}/models")
gtest_discover_tests(test_sbml_reader)

# Unit tests of the COBRA JSON reader: hostile texts, the limits on
# nesting and size, and the project's JSON models.
add_executable(test_json_reader ${CMAKE_CURRENT_LIST_DIR}/test_json_reader.cpp)
target_link_libraries(test_json_reader PRIVATE sbmlreader GTest::gtest GTest::gtest_main)
target_compile_definitions(test_json_reader PRIVATE MODELS_DIR="${CMAKE_SOURCE_DIR}/models")
gtest_discover_tests(test_json_reader)
