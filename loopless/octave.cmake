# fvaloopless for Octave: the loopless library with the engine's MEX helpers.
pkg_check_modules(CBC REQUIRED cbc)
add_octave_mex(fvaloopless
  SOURCES ${CMAKE_SOURCE_DIR}/loopless/mex/fvaloopless.cpp ${CMAKE_SOURCE_DIR}/loopless/mex/loopless_mex.cpp
          ${CMAKE_SOURCE_DIR}/engine/mex/engine_mex.cpp ${CMAKE_SOURCE_DIR}/contract/host_interrupt.cpp
  FLAGS -I${CMAKE_SOURCE_DIR}/loopless -I${CMAKE_SOURCE_DIR}/engine -I${CMAKE_SOURCE_DIR}/engine/mex
        $<TARGET_FILE:loopless> $<TARGET_FILE:fvaengine> $<TARGET_FILE:lpmodel> -lglpk ${CBC_LDFLAGS} ${CLP_LDFLAGS} -lpthread
  DEPENDS loopless fvaengine lpmodel ${CMAKE_SOURCE_DIR}/loopless/mex/loopless_mex.h
          ${CMAKE_SOURCE_DIR}/loopless/loopless_fva.h ${CMAKE_SOURCE_DIR}/engine/mex/engine_mex.h)
configure_file(${CMAKE_SOURCE_DIR}/loopless/mex/fvaloopless.m ${OCTAVE_OUT}/fvaloopless.m COPYONLY)
