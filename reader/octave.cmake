# readsbml for Octave, linked against the reader library and libSBML, with
# its help file beside it.
pkg_check_modules(LIBSBML_MEX REQUIRED libsbml)
set(reader_dir ${CMAKE_SOURCE_DIR}/reader)
add_octave_mex(readsbml
  SOURCES ${reader_dir}/readsbml_mex.cpp ${reader_dir}/mex_model.cpp ${reader_dir}/mex_arguments.cpp
  FLAGS -I${reader_dir} $<TARGET_FILE:sbmlreader> ${LIBSBML_MEX_LDFLAGS} -lz
  DEPENDS sbmlreader ${reader_dir}/mex_model.h ${reader_dir}/metabolic_model.h
          ${reader_dir}/sbml_reader.h)
configure_file(${reader_dir}/readsbml.m ${OCTAVE_OUT}/readsbml.m COPYONLY)
