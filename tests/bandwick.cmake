# bandwick on the test host: a probe build of its conversion code and the
# unit tests of both builds, against the stand-in with fault injection.
foreach(bits 64 32)
  add_mex_plugin(bandwick_probe${bits} ${bits} ${CMAKE_CURRENT_SOURCE_DIR}/test_bandwick_probe.cpp)
  target_include_directories(bandwick_probe${bits} PRIVATE ${CMAKE_SOURCE_DIR}/cplex_plugin)
  target_link_libraries(bandwick_probe${bits} PRIVATE cplexstandin_faults)

  add_executable(test_bandwick${bits} ${CMAKE_CURRENT_SOURCE_DIR}/test_bandwick.cpp)
  target_include_directories(test_bandwick${bits} PRIVATE ${FVA_CONTRACT_DIR})
  target_link_libraries(test_bandwick${bits} PRIVATE mexhost${bits} cplexstandin_faults GTest::gtest_main)
  target_compile_definitions(test_bandwick${bits} PRIVATE
    BANDWICK_PATH="$<TARGET_FILE:bandwick${bits}>"
    BANDWICK_PROBE="$<TARGET_FILE:bandwick_probe${bits}>")
  add_dependencies(test_bandwick${bits} bandwick${bits} bandwick_probe${bits})
  # The BandwickLeftBehind tests leave a problem object or an environment
  # behind by design, which leak detection would report.
  gtest_discover_tests(test_bandwick${bits} TEST_PREFIX "bandwick${bits}."
    TEST_FILTER "-BandwickLeftBehind.*")
  gtest_discover_tests(test_bandwick${bits} TEST_PREFIX "bandwick${bits}."
    TEST_FILTER "BandwickLeftBehind.*"
    PROPERTIES ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
endforeach()
