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

# Unit tests of the MAT reader: COBRA conventions, compressed and v7.3
# files, refusals.
add_executable(test_mat_reader ${CMAKE_CURRENT_LIST_DIR}/test_mat_reader.cpp)
target_include_directories(test_mat_reader PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(test_mat_reader PRIVATE sbmlreader GTest::gtest GTest::gtest_main)
target_compile_definitions(test_mat_reader PRIVATE MODELS_DIR="${CMAKE_SOURCE_DIR}/models")
gtest_discover_tests(test_mat_reader TEST_PREFIX "reader.")

# quarvel-fva reads the JSON model into the same ranges as its MAT copy
# (which carries no names: the JSON table's name column is left out; the
# comment lines above each table name its own model file).
if(TARGET quarvel-fva)
  set(json_run ${CMAKE_CURRENT_BINARY_DIR}/quarvel-fva-json)
  add_test(NAME reader.quarvel_fva_reads_json
    COMMAND bash -c "rm -rf \"$2\" && set -e && \"$1\" --threads 1 --out \"$2/json\" \"$3/source/inf_bounds_toy.json.gz\" && \"$1\" --threads 1 --out \"$2/mat\" \"$3/inf_bounds_toy.mat\" && diff <(grep -v '^#' \"$2/json/inf_bounds_toy.tsv\" | cut -f1,3,4) <(grep -v '^#' \"$2/mat/inf_bounds_toy.tsv\")"
            -- $<TARGET_FILE:quarvel-fva> ${json_run} ${CMAKE_SOURCE_DIR}/models)
endif()
