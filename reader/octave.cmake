# readsbml, readjson and readmat for Octave, linked against the reader
# library (and libSBML and matio, which the library needs), with their
# help files beside them.
pkg_check_modules(LIBSBML_MEX REQUIRED libsbml)
pkg_check_modules(MATIO_MEX REQUIRED matio)
set(reader_dir ${CMAKE_SOURCE_DIR}/reader)
foreach(reader sbml json mat)
  add_octave_mex(read${reader}
    SOURCES ${reader_dir}/read${reader}_mex.cpp ${reader_dir}/mex_model.cpp ${reader_dir}/mex_arguments.cpp
    FLAGS -I${reader_dir} $<TARGET_FILE:sbmlreader> $<TARGET_FILE:lpmodel> ${LIBSBML_MEX_LDFLAGS}
          ${MATIO_MEX_LDFLAGS} -lz
    DEPENDS sbmlreader lpmodel ${reader_dir}/mex_model.h
            ${reader_dir}/sbml_reader.h ${reader_dir}/json_reader.h ${reader_dir}/mat_model.h)
  configure_file(${reader_dir}/read${reader}.m ${OCTAVE_OUT}/read${reader}.m COPYONLY)
endforeach()
