# The driver that tests/valgrind/run runs under valgrind's memcheck: a
# handful of calls of one plug-in. It runs as a unit test too, so that the
# sanitizer build checks it.
foreach(bits 64 32)
  add_executable(valgrind_driver${bits} ${CMAKE_CURRENT_SOURCE_DIR}/valgrind/driver.cpp)
  target_include_directories(valgrind_driver${bits} PRIVATE ${FVA_CONTRACT_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(valgrind_driver${bits} PRIVATE mexhost${bits})
  foreach(plugin bandmoor bandwick)
    if(TARGET ${plugin}${bits})
      add_dependencies(valgrind_driver${bits} ${plugin}${bits})
      add_test(NAME valgrind_driver.${plugin}${bits}
               COMMAND valgrind_driver${bits} $<TARGET_FILE:${plugin}${bits}>)
    endif()
  endforeach()
endforeach()
