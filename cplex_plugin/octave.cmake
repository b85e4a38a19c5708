# bandwick for Octave. Users get the plain stand-in (no fault injection),
# or the real callable library when CPLEX_ROOT names an installation.
if(CPLEX_ROOT)
  add_octave_mex(bandwick
    SOURCES ${CMAKE_SOURCE_DIR}/cplex_plugin/bandwick.cpp
    FLAGS -I${CPLEX_INCLUDE_DIR} ${CPLEX_LIBRARY} -lpthread -lm -ldl)
else()
  add_octave_mex(bandwick
    SOURCES ${CMAKE_SOURCE_DIR}/cplex_plugin/bandwick.cpp
    FLAGS -I${CMAKE_SOURCE_DIR}/cplex_standin/include $<TARGET_FILE:cplexstandin> ${CLP_LDFLAGS}
    DEPENDS cplexstandin)
endif()
