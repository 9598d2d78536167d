# Run by ctest (not by cmake) from a test binary's generated include file (vorn_add_gtest): lists
# the binary's test cases and registers them as batches of at most VORN_BATCH_SIZE consecutive
# cases, each batch one process. Starting the engine once per batch instead of once per case is
# most of what the suite saves; a batch's output names every case that failed in it.
# Expects VORN_BATCH_NAME, VORN_BATCH_BINARY, VORN_BATCH_DIR, VORN_BATCH_SIZE, VORN_BATCH_TIMEOUT.

if(NOT EXISTS "${VORN_BATCH_BINARY}")
  # Not built (left out of this build): nothing to run, as for an unbuilt discovered binary.
  return()
endif()

execute_process(COMMAND "${VORN_BATCH_BINARY}" --gtest_list_tests
  WORKING_DIRECTORY "${VORN_BATCH_DIR}" OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 60)
if(NOT listed EQUAL 0)
  # The listing itself is the failing test, so that the failure shows in the results.
  add_test("${VORN_BATCH_NAME}/listing" "${VORN_BATCH_BINARY}" --gtest_list_tests)
  set_tests_properties("${VORN_BATCH_NAME}/listing" PROPERTIES WORKING_DIRECTORY "${VORN_BATCH_DIR}"
    LABELS "${VORN_BATCH_NAME}")
  return()
endif()

# The listing names a suite ("Suite." at the start of a line) and then its cases (indented), each
# possibly followed by a comment naming its parameter. Disabled cases never run.
string(REPLACE "\n" ";" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+\\.)")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)")
    set(name "${suite}${CMAKE_MATCH_1}")
    if(NOT name MATCHES "(^|[./])DISABLED_")
      list(APPEND names "${name}")
    endif()
  endif()
endforeach()
list(LENGTH names count)
if(count EQUAL 0)
  return()
endif()

# Consecutive cases share a batch, named by a filter so that a case which runs its own binary
# again (a death test, a child process) passes that binary no batch settings.
math(EXPR batches "(${count} + ${VORN_BATCH_SIZE} - 1) / ${VORN_BATCH_SIZE}")
math(EXPR last "${batches} - 1")
foreach(index RANGE ${last})
  math(EXPR first "${index} * ${VORN_BATCH_SIZE}")
  list(SUBLIST names ${first} ${VORN_BATCH_SIZE} batch)
  list(JOIN batch ":" filter)
  set(test "${VORN_BATCH_NAME}/batch-${index}-of-${batches}")
  add_test("${test}" "${VORN_BATCH_BINARY}" "--gtest_filter=${filter}")
  set_tests_properties("${test}" PROPERTIES WORKING_DIRECTORY "${VORN_BATCH_DIR}"
    TIMEOUT "${VORN_BATCH_TIMEOUT}" LABELS "${VORN_BATCH_NAME}")
endforeach()
