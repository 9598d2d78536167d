# Fails when the program (PROGRAM) needs a shared library whose name matches FORBIDDEN (a
# regular expression), or when its dynamic section cannot be read. vorn must start without the
# Objective-C libraries, which cost every process that loads them start-up time.
execute_process(COMMAND readelf -d ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE dynamic ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf -d ${PROGRAM} failed: ${error}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
foreach(line IN LISTS needed)
  if(line MATCHES "${FORBIDDEN}")
    message(FATAL_ERROR "${PROGRAM} links ${line}")
  endif()
endforeach()
