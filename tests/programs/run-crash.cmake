# Runs a program under vorn that must crash in native fashion: it may not exit normally (its end
# is a signal), and what it printed (the report goes to standard output, the rest to standard error)
# must hold the crash report's heading and the signal's name.
# Variables: VORN, PROGRAM, SIGNAL (the name the report gives, e.g. SIGSEGV), TIMEOUT (seconds),
# SANITIZED (1 in the sanitizer build, whose own fault handler, chained after the report, ends the
# process with a non-zero exit code instead of the signal).
execute_process(COMMAND ${VORN} ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE output
  ERROR_VARIABLE error TIMEOUT ${TIMEOUT})
set(failures)
if(SANITIZED)
  if(result STREQUAL "0")
    list(APPEND failures "the process exited with 0")
  endif()
elseif(result MATCHES "^[0-9]+$")
  list(APPEND failures "the process exited normally with ${result}; a signal was expected")
endif()
set(printed "${output}${error}")
if(NOT printed MATCHES "Native Crash Reporting")
  list(APPEND failures "no \"Native Crash Reporting\" heading")
endif()
if(NOT printed MATCHES "Got a ${SIGNAL}")
  list(APPEND failures "no \"Got a ${SIGNAL}\"")
endif()
if(failures)
  string(JOIN "\n" text ${failures})
  message(FATAL_ERROR "program: ${VORN} ${PROGRAM}\n${text}\nresult: ${result}\nstandard output:\n${output}\n"
    "standard error:\n${error}")
endif()
