# quarvel-fva, the command-line runner: unit tests of its parts, and runs of
# the program itself over mpirun with three ranks on this machine.
if(TARGET quarvel-fva)
  add_executable(test_runner
    ${CMAKE_CURRENT_SOURCE_DIR}/runner/test_work_plan.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/runner/test_runner_files.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/runner/test_command_line.cpp)
  target_include_directories(test_runner PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_runner PRIVATE quarvelrunner GTest::gtest_main)
  target_compile_definitions(test_runner PRIVATE MODELS_DIR="${CMAKE_SOURCE_DIR}/models")
  gtest_discover_tests(test_runner TEST_PREFIX "runner.")

  # The engine started from a known optimum, as the runner's chunks start.
  add_executable(test_known_optimum ${CMAKE_CURRENT_SOURCE_DIR}/runner/test_known_optimum.cpp)
  target_include_directories(test_known_optimum PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests)
  target_link_libraries(test_known_optimum PRIVATE quarvelrunner GTest::gtest_main)
  target_compile_definitions(test_known_optimum PRIVATE MODELS_DIR="${CMAKE_SOURCE_DIR}/models")
  gtest_discover_tests(test_known_optimum TEST_PREFIX "runner.")

  if(QUARVEL_MPI_BUILT)
    # The front-door comparison runs fva in Octave, which cannot load the
    # sanitized MEX files of a sanitizer build; the other runs go there too.
    set(runner_scripts model_list faults records)
    if(NOT FVA_SANITIZE AND NOT FVA_FUZZ)
      list(APPEND runner_scripts front_door analyses)
    endif()
    foreach(script ${runner_scripts})
      add_test(NAME runner.mpi_${script}
               COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/runner/test_${script}.sh $<TARGET_FILE:quarvel-fva>
                       ${CMAKE_SOURCE_DIR}/models ${CMAKE_CURRENT_BINARY_DIR}/runner-${script}
                       ${CMAKE_BINARY_DIR}/octave)
      set_tests_properties(runner.mpi_${script} PROPERTIES PROCESSORS 3 TIMEOUT 300)
    endforeach()
  endif()
endif()
