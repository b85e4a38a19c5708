# bandwick on the test host, against the stand-in with fault injection: in
# the 64-bit build with flux-vector mode and the 32-bit build without it, a
# probe build of its conversion code (bandwick_inputs.cpp), and the unit tests of both builds.
foreach(bits 64 32)
  add_mex_plugin(bandwick${bits} ${bits} ${CMAKE_SOURCE_DIR}/cplex_plugin/bandwick.cpp
                 ${CMAKE_SOURCE_DIR}/cplex_plugin/bandwick_inputs.cpp)
  target_include_directories(bandwick${bits} PRIVATE ${CMAKE_SOURCE_DIR}/cplex_standin/include)
  target_link_libraries(bandwick${bits} PRIVATE cplexstandin_faults)
endforeach()

# With CPLEX_ROOT set (cplex_plugin/ finds the library), one more build
# links the real callable library.
if(CPLEX_ROOT)
  add_mex_plugin(bandwick64_cplex 64 ${CMAKE_SOURCE_DIR}/cplex_plugin/bandwick.cpp
                 ${CMAKE_SOURCE_DIR}/cplex_plugin/bandwick_inputs.cpp)
  target_include_directories(bandwick64_cplex PRIVATE ${CPLEX_INCLUDE_DIR})
  target_link_libraries(bandwick64_cplex PRIVATE ${CPLEX_LIBRARY} pthread m ${CMAKE_DL_LIBS})
endif()

# Sanitizer builds also catch a double that does not fit the int it is
# converted to (objSense, reactionIdx), which -fsanitize=undefined omits.
if(FVA_SANITIZE)
  foreach(bits 64 32)
    target_compile_options(bandwick${bits} PRIVATE -fsanitize=float-cast-overflow)
    target_link_options(bandwick${bits} PRIVATE -fsanitize=float-cast-overflow)
  endforeach()
endif()

foreach(bits 64 32)
  add_mex_plugin(bandwick_probe${bits} ${bits} ${CMAKE_CURRENT_SOURCE_DIR}/test_bandwick_probe.cpp
                 ${CMAKE_SOURCE_DIR}/cplex_plugin/bandwick_inputs.cpp)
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
