add_octave_mex(bandmoor SOURCES ${CMAKE_SOURCE_DIR}/glpk_plugin/bandmoor.cpp FLAGS -lglpk)
