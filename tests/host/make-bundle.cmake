# Lays out an application bundle for the host tests and runs its host:
#   APP/Contents/MacOS/NAME     a copy of HOST
#   APP/Contents/VornBundle/    the FILES (a ;-list of source=destination-name pairs)
# then runs APP/Contents/MacOS/NAME with ARGS and fails unless it exits with EXPECTED_EXIT and its
# output holds EXPECTED_TEXT (when given).
file(REMOVE_RECURSE ${APP})
get_filename_component(name ${HOST} NAME)
file(MAKE_DIRECTORY ${APP}/Contents/MacOS ${APP}/Contents/VornBundle)
file(COPY_FILE ${HOST} ${APP}/Contents/MacOS/${name})
foreach(pair IN LISTS FILES)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 source)
  list(GET parts 1 destination)
  file(COPY_FILE ${source} ${APP}/Contents/VornBundle/${destination})
endforeach()
execute_process(COMMAND ${APP}/Contents/MacOS/${name} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE output
  ERROR_VARIABLE output TIMEOUT 60)
if(NOT status STREQUAL EXPECTED_EXIT)
  message(FATAL_ERROR "the host exited ${status}, not ${EXPECTED_EXIT}:\n${output}")
endif()
if(EXPECTED_TEXT)
  string(FIND "${output}" "${EXPECTED_TEXT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the host's output lacks '${EXPECTED_TEXT}':\n${output}")
  endif()
endif()
