# Runs a program under vorn that must end in native fashion: it may not exit normally (its end is
# a signal), and what it printed (the report goes to standard output, the rest to standard error)
# must hold every pattern of REPORT, none of ABSENT, and at most MAX_LINES lines.
# Variables: VORN, PROGRAM, ARGS (a ;-list), REPORT and ABSENT (;-lists of regular expressions;
# REPORT defaults to the crash report's heading and "Got a ${SIGNAL}"), SIGNAL (the name the crash
# report gives, e.g. SIGSEGV), MAX_LINES (default: no bound), TIMEOUT (seconds), SANITIZED (1 in
# the sanitizer build, whose own fault handler, chained after the report, ends the process with a
# non-zero exit code instead of the signal).
if(NOT DEFINED REPORT)
  set(REPORT "Native Crash Reporting" "Got a ${SIGNAL}")
endif()
execute_process(COMMAND ${VORN} ${PROGRAM} ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE output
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
foreach(pattern IN LISTS REPORT)
  if(NOT printed MATCHES "${pattern}")
    list(APPEND failures "nothing printed matches \"${pattern}\"")
  endif()
endforeach()
foreach(pattern IN LISTS ABSENT)
  if(printed MATCHES "${pattern}")
    list(APPEND failures "the output matches \"${pattern}\", which it must not")
  endif()
endforeach()
if(MAX_LINES)
  string(REGEX MATCHALL "\n" newlines "${printed}")
  list(LENGTH newlines lines)
  if(lines GREATER MAX_LINES)
    list(APPEND failures "${lines} lines printed, more than ${MAX_LINES}")
    string(SUBSTRING "${output}" 0 4000 output)
    string(SUBSTRING "${error}" 0 4000 error)
  endif()
endif()
if(failures)
  string(JOIN "\n" text ${failures})
  message(FATAL_ERROR "program: ${VORN} ${PROGRAM} ${ARGS}\n${text}\nresult: ${result}\nstandard output:\n${output}\n"
    "standard error:\n${error}")
endif()
