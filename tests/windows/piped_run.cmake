# One run of the Windows program with its keys from a file or through a pipe:
# the exit status it must end with and a text its output must hold.
#   cmake -DEMULATOR=... -DPROGRAM=... -DINPUT=file -DVIA=pipe|file
#         -DSTATUS=n -DEXPECT=text -P piped_run.cmake
if(VIA STREQUAL "pipe")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E cat ${INPUT}
    COMMAND ${EMULATOR} ${PROGRAM}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULTS_VARIABLE statuses TIMEOUT 120)
  list(GET statuses 1 status)
else()
  execute_process(
    COMMAND ${EMULATOR} ${PROGRAM}
    INPUT_FILE ${INPUT}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
endif()
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${errors}\n${output}")
endif()
string(FIND "${output}" "${EXPECT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "output lacks \"${EXPECT}\":\n${errors}\n${output}")
endif()
