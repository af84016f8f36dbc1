# Runs lapvane-make-demo with arguments that begin with "-" in an empty folder: each prints the
# usage line on the expected stream only, exits with the expected status and writes no file.
# Usage: cmake -DMAKE_DEMO=PROGRAM -DSCRATCH=FOLDER -P check-options.cmake
cmake_minimum_required(VERSION 3.16)
set(cases
    "--help|0|stdout|stderr"
    "-x|2|stderr|stdout"
    "-|2|stderr|stdout")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 argument)
    list(GET fields 1 status)
    list(GET fields 2 usage_stream)
    list(GET fields 3 silent_stream)
    execute_process(COMMAND "${MAKE_DEMO}" "${argument}" WORKING_DIRECTORY "${SCRATCH}"
        RESULT_VARIABLE result OUTPUT_VARIABLE printed_stdout ERROR_VARIABLE printed_stderr)
    if(NOT result STREQUAL status
        OR NOT printed_${usage_stream} MATCHES "^usage: lapvane-make-demo "
        OR NOT printed_${silent_stream} STREQUAL "")
        message(SEND_ERROR "'${argument}': status ${result} (want ${status}), "
            "stdout '${printed_stdout}', stderr '${printed_stderr}' "
            "(want the usage on ${usage_stream} only)")
    endif()
endforeach()
file(GLOB written LIST_DIRECTORIES true "${SCRATCH}/*" "${SCRATCH}/.*")
if(written)
    message(SEND_ERROR "files written: ${written}")
endif()
