# bandmoor on the test host: the glp_simplex probe, bandmoor in the 64-bit
# build with flux-vector mode and the 32-bit build without it, and the unit
# tests of both. The test builds wrap glp_simplex and glp_exact so that a
# test can fail chosen solves and see the control block of each.
add_library(glpkprobe SHARED ${CMAKE_CURRENT_SOURCE_DIR}/glpk_probe.cpp)
target_include_directories(glpkprobe PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${GLPK_INCLUDE_DIR})
target_link_libraries(glpkprobe PRIVATE ${GLPK_LIBRARY})

foreach(bits 64 32)
  add_mex_plugin(bandmoor${bits} ${bits} ${CMAKE_SOURCE_DIR}/glpk_plugin/bandmoor.cpp)
  target_include_directories(bandmoor${bits} PRIVATE ${GLPK_INCLUDE_DIR})
  target_link_libraries(bandmoor${bits} PRIVATE glpkprobe ${GLPK_LIBRARY})
  target_link_options(bandmoor${bits} PRIVATE -Wl,--wrap=glp_simplex -Wl,--wrap=glp_exact)
endforeach()

foreach(bits 64 32)
  add_executable(test_bandmoor${bits} ${CMAKE_CURRENT_SOURCE_DIR}/test_bandmoor.cpp)
  target_include_directories(test_bandmoor${bits} PRIVATE ${FVA_CONTRACT_DIR})
  target_link_libraries(test_bandmoor${bits} PRIVATE mexhost${bits} glpkprobe ${GLPK_LIBRARY} GTest::gtest_main)
  target_compile_definitions(test_bandmoor${bits} PRIVATE
    BANDMOOR_PATH="$<TARGET_FILE:bandmoor${bits}>")
  add_dependencies(test_bandmoor${bits} bandmoor${bits})
  # The project's own models, read by the model reader.
  target_link_libraries(test_bandmoor${bits} PRIVATE sbmlreader)
  target_compile_definitions(test_bandmoor${bits} PRIVATE MODELS_DIR="${CMAKE_SOURCE_DIR}/models")
  gtest_discover_tests(test_bandmoor${bits} TEST_PREFIX "bandmoor${bits}.")
endforeach()
