# fvaanalyses for Octave: the analyses library with the engine's MEX helpers.
add_octave_mex(fvaanalyses
  SOURCES ${CMAKE_SOURCE_DIR}/analyses/mex/fvaanalyses.cpp ${CMAKE_SOURCE_DIR}/analyses/mex/analyses_mex.cpp
          ${CMAKE_SOURCE_DIR}/analyses/mex/deletions_mex.cpp ${CMAKE_SOURCE_DIR}/analyses/mex/blocked_mex.cpp
          ${CMAKE_SOURCE_DIR}/analyses/mex/pfba_mex.cpp ${CMAKE_SOURCE_DIR}/analyses/mex/conditions_mex.cpp
          ${CMAKE_SOURCE_DIR}/analyses/mex/gene_rules_mex.cpp
          ${CMAKE_SOURCE_DIR}/engine/mex/engine_mex.cpp ${CMAKE_SOURCE_DIR}/contract/host_interrupt.cpp
  FLAGS -I${CMAKE_SOURCE_DIR}/analyses -I${CMAKE_SOURCE_DIR}/engine -I${CMAKE_SOURCE_DIR}/engine/mex
        $<TARGET_FILE:quarvel_analyses> $<TARGET_FILE:fvaengine> $<TARGET_FILE:lpmodel> -lglpk ${CLP_LDFLAGS} -lpthread
  DEPENDS quarvel_analyses fvaengine lpmodel ${CMAKE_SOURCE_DIR}/analyses/mex/analyses_mex.h
          ${CMAKE_SOURCE_DIR}/engine/mex/engine_mex.h ${CMAKE_SOURCE_DIR}/analyses/gene_rules.h
          ${CMAKE_SOURCE_DIR}/analyses/deletions.h ${CMAKE_SOURCE_DIR}/analyses/blocked_reactions.h
          ${CMAKE_SOURCE_DIR}/analyses/pfba_model.h ${CMAKE_SOURCE_DIR}/analyses/conditions.h)
configure_file(${CMAKE_SOURCE_DIR}/analyses/mex/fvaanalyses.m ${OCTAVE_OUT}/fvaanalyses.m COPYONLY)
