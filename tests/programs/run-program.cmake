# Runs one program under vorn and compares its exit code and standard output with NAME.expected,
# whose first line is "exit N" and whose remaining bytes are the expected output. On a mismatch
# both sides are printed. Variables: VORN, OPTIONS (the driver's options, a ;-list, given before
# the program), PROGRAM (may be empty: no program argument), ARGS (a ;-list), EXPECTED, TIMEOUT
# (seconds), ERROR_ONCE (a ;-list of texts standard error must hold exactly once each),
# ADDRESS_SPACE_KB (when set, vorn runs under that limit on its address space, as ulimit -v sets).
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
set(command ${VORN} ${OPTIONS})
if(PROGRAM)
  list(APPEND command ${PROGRAM})
endif()
list(APPEND command ${ARGS})
if(ADDRESS_SPACE_KB)
  set(command sh -c "ulimit -v ${ADDRESS_SPACE_KB} && exec \"$0\" \"$@\"" ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE actual_exit OUTPUT_VARIABLE actual_output
  ERROR_VARIABLE actual_error TIMEOUT ${TIMEOUT})
set(error_mismatches)
foreach(text IN LISTS ERROR_ONCE)
  set(rest "${actual_error}")
  set(count 0)
  string(LENGTH "${text}" text_length)
  string(FIND "${rest}" "${text}" at)
  while(NOT at EQUAL -1)
    math(EXPR count "${count} + 1")
    math(EXPR after "${at} + ${text_length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    string(FIND "${rest}" "${text}" at)
  endwhile()
  if(NOT count EQUAL 1)
    list(APPEND error_mismatches "standard error holds \"${text}\" ${count} times, not once")
  endif()
endforeach()
if(NOT actual_exit STREQUAL expected_exit OR NOT actual_output STREQUAL expected_output OR error_mismatches)
  string(JOIN " " shown ${command})
  message(FATAL_ERROR "program: ${shown}\n"
    "expected exit ${expected_exit}, output:\n[${expected_output}]\n"
    "actual exit ${actual_exit}, output:\n[${actual_output}]\n${error_mismatches}\n"
    "standard error:\n${actual_error}")
endif()
