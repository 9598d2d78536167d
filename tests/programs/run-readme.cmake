# Assembles the README's example program (its first ``` block that declares an assembly) and
# runs it: it must print "Hello, world" and exit 0. Variables: VORN, ILASM, README, WORK_DIR,
# TIMEOUT (seconds).
file(READ ${README} readme)
string(REGEX MATCH "```\n(\\.assembly extern[^`]*)```" block "${readme}")
if(NOT block)
  message(FATAL_ERROR "${README}: no example program found")
endif()
set(source ${WORK_DIR}/readme-example.il)
file(WRITE ${source} "${CMAKE_MATCH_1}")
execute_process(COMMAND ${ILASM} --exe -o ${WORK_DIR}/readme-example.exe ${source}
  RESULT_VARIABLE assembled ERROR_VARIABLE assembler_error TIMEOUT ${TIMEOUT})
if(NOT assembled EQUAL 0)
  message(FATAL_ERROR "the README's example does not assemble:\n${assembler_error}")
endif()
execute_process(COMMAND ${VORN} ${WORK_DIR}/readme-example.exe RESULT_VARIABLE status OUTPUT_VARIABLE output
  ERROR_VARIABLE error TIMEOUT ${TIMEOUT})
if(NOT status EQUAL 0 OR NOT output STREQUAL "Hello, world\n")
  message(FATAL_ERROR "the README's example: exit ${status}, output [${output}], standard error:\n${error}")
endif()
