# Runs one program under vorn and compares its exit code and standard output with NAME.expected,
# whose first line is "exit N" and whose remaining bytes are the expected output, or a single line
# "sha256 HEX" (the digest of the output) or "sorted-sha256 HEX" (the digest of its lines sorted,
# for output whose line order varies). When NAME.stderr exists beside it, standard error must
# equal it too; when NAME.stdin exists, it is the program's standard input. On a mismatch both
# sides are printed. Variables: VORN, OPTIONS (the driver's options, a ;-list, given before the
# program), PROGRAM (may be empty: no program argument), ARGS (a ;-list), EXPECTED, TIMEOUT
# (seconds).
cmake_policy(SET CMP0007 NEW)
file(READ ${EXPECTED} expected)
string(FIND "${expected}" "\n" newline)
if(newline EQUAL -1)
  set(first_line "${expected}")
  set(expected_output "")
else()
  string(SUBSTRING "${expected}" 0 ${newline} first_line)
  math(EXPR rest_start "${newline} + 1")
  string(SUBSTRING "${expected}" ${rest_start} -1 expected_output)
endif()
if(NOT first_line MATCHES "^exit (-?[0-9]+)$")
  message(FATAL_ERROR "${EXPECTED}: the first line must be 'exit N', not '${first_line}'")
endif()
set(expected_exit ${CMAKE_MATCH_1})
string(REGEX REPLACE "\\.expected$" "" stem "${EXPECTED}")
set(command ${VORN} ${OPTIONS})
if(PROGRAM)
  list(APPEND command ${PROGRAM})
endif()
list(APPEND command ${ARGS})
set(input)
if(EXISTS ${stem}.stdin)
  set(input INPUT_FILE ${stem}.stdin)
endif()
execute_process(COMMAND ${command} ${input} RESULT_VARIABLE actual_exit OUTPUT_VARIABLE actual_output
  ERROR_VARIABLE actual_error TIMEOUT ${TIMEOUT})
# A digest line stands for the output it was taken of.
if(expected_output MATCHES "^(sorted-)?sha256 ([0-9a-f]+)\n?$")
  set(expected_output "${CMAKE_MATCH_1}sha256 ${CMAKE_MATCH_2}")
  set(digested "${actual_output}")
  if(CMAKE_MATCH_1)
    string(REPLACE ";" "\\;" digested "${digested}")
    string(REPLACE "\n" ";" lines "${digested}")
    list(SORT lines)
    list(JOIN lines "\n" digested)
  endif()
  string(SHA256 digest "${digested}")
  set(actual_output "${CMAKE_MATCH_1}sha256 ${digest}")
endif()
set(stderr_mismatch FALSE)
if(EXISTS ${stem}.stderr)
  file(READ ${stem}.stderr expected_error)
  if(NOT actual_error STREQUAL expected_error)
    set(stderr_mismatch TRUE)
  endif()
endif()
if(NOT actual_exit STREQUAL expected_exit OR NOT actual_output STREQUAL expected_output OR stderr_mismatch)
  string(JOIN " " shown ${command})
  set(error_expectation "")
  if(stderr_mismatch)
    set(error_expectation "expected standard error:\n[${expected_error}]\n")
  endif()
  message(FATAL_ERROR "program: ${shown}\n"
    "expected exit ${expected_exit}, output:\n[${expected_output}]\n"
    "actual exit ${actual_exit}, output:\n[${actual_output}]\n"
    "${error_expectation}standard error:\n${actual_error}")
endif()
