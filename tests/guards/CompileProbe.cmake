# Compiles one probe afresh and prints what the compiler said. The object is removed first: a
# probe that once compiled (say, with the guard missing) would otherwise stay "up to date" and
# never meet the guard again.
file(REMOVE ${PROBE_OBJECTS})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${PROBE_TARGET}
                OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rc)
message("${_out}")
message("build exit status: ${_rc}")
