# Reads a built program with objdump -p and fails unless every library it
# imports is one of ALLOWED (lower case): Windows loads those from the system
# folder whatever the search order. Any other library, imported, would be
# looked for in the program's folder first, beside a game's ASI loader.
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<file> -DALLOWED="kernel32.dll;msvcrt.dll"
#         -P check_program_imports.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
    OUTPUT_VARIABLE dump ERROR_VARIABLE dump_errors RESULT_VARIABLE dump_result)
if(NOT dump_result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${dump_errors}")
endif()
if(NOT dump MATCHES "file format pei-x86-64")
    message(FATAL_ERROR "${PROGRAM}: not a PE file for x86-64")
endif()

string(REGEX MATCHALL "\n\tDLL Name: [^\n]+" names "${dump}")
set(imported "")
set(others "")
foreach(name IN LISTS names)
    string(REGEX REPLACE "^\n\tDLL Name: " "" dll "${name}")
    list(APPEND imported "${dll}")
    string(TOLOWER "${dll}" lower)
    if(NOT lower IN_LIST ALLOWED)
        list(APPEND others "${dll}")
    endif()
endforeach()

if(NOT imported)
    message(FATAL_ERROR "${PROGRAM}: no imports found in objdump's output")
endif()
string(REPLACE ";" ", " imported_text "${imported}")
if(others)
    string(REPLACE ";" ", " others_text "${others}")
    message(FATAL_ERROR "${PROGRAM} imports from ${others_text} (all: ${imported_text})")
endif()
message(STATUS "${PROGRAM} imports from ${imported_text} only")
