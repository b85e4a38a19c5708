# fvaengine for Octave: the engine library linked into the MEX entry.
add_octave_mex(fvaengine
  SOURCES ${CMAKE_SOURCE_DIR}/engine/mex/fvaengine.cpp ${CMAKE_SOURCE_DIR}/engine/mex/engine_mex.cpp
          ${CMAKE_SOURCE_DIR}/contract/host_interrupt.cpp
  FLAGS -I${CMAKE_SOURCE_DIR}/engine $<TARGET_FILE:fvaengine> $<TARGET_FILE:lpmodel> -lglpk ${CLP_LDFLAGS} -lpthread
  DEPENDS fvaengine lpmodel ${CMAKE_SOURCE_DIR}/engine/mex/engine_mex.h ${CMAKE_SOURCE_DIR}/contract/host_interrupt.h
          ${CMAKE_SOURCE_DIR}/engine/fva_engine.h)
configure_file(${CMAKE_SOURCE_DIR}/engine/mex/fvaengine.m ${OCTAVE_OUT}/fvaengine.m COPYONLY)
