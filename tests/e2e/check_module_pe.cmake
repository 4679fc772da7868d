# Reads a built library with objdump -p and fails unless it is a PE32+ x86-64
# DLL that imports exactly the host functions of HOST_EXPORTS, under their
# decorated names, from ScriptHookRDR2.dll, imports from KERNEL32.dll and
# msvcrt.dll besides and from nothing else, and exports nothing.
#   cmake -DOBJDUMP=<objdump> -DMODULE=<file> -DHOST_EXPORTS=<host_exports.cmake>
#         -P check_module_pe.cmake

cmake_minimum_required(VERSION 3.25)

include(${HOST_EXPORTS})
set(host_dll ScriptHookRDR2.dll)
ostrelle_host_decorated_names(host_imports)
list(SORT host_imports)
# Lower case. Anything else would be new to the module: a mingw runtime DLL
# (winpthread above all) would have to be shipped next to it.
set(system_dlls kernel32.dll msvcrt.dll)

execute_process(COMMAND ${OBJDUMP} -p ${MODULE}
    OUTPUT_VARIABLE dump ERROR_VARIABLE dump_errors RESULT_VARIABLE dump_result)
if(NOT dump_result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed: ${dump_errors}")
endif()

set(problems "")

if(NOT dump MATCHES "file format pei-x86-64")
    list(APPEND problems "not a PE file for x86-64")
endif()
if(NOT dump MATCHES "\nMagic[ \t]+020b[ \t]+\\(PE32\\+\\)")
    list(APPEND problems "not PE32+")
endif()
if(NOT dump MATCHES "\nCharacteristics [^\n]*(\n\t[^\n]*)*\n\tDLL\n")
    list(APPEND problems "not a DLL")
endif()

# Import lines: "\t<vma>\t <hint>  <name>" under "\tDLL Name: <dll>".
string(REPLACE ";" "," dump_lines "${dump}")
string(REPLACE "\n" ";" dump_lines "${dump_lines}")
set(dll "")
set(dlls "")
foreach(line IN LISTS dump_lines)
    if(line MATCHES "^\tDLL Name: (.+)$")
        set(dll "${CMAKE_MATCH_1}")
        list(APPEND dlls "${dll}")
        set("imports_${dll}" "")
    elseif(line MATCHES "^The ")
        set(dll "")
    elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+  ([^ ]+)")
        list(APPEND "imports_${dll}" "${CMAKE_MATCH_1}")
    endif()
endforeach()

foreach(dll IN LISTS dlls)
    string(TOLOWER "${dll}" lower)
    if(dll STREQUAL host_dll)
        continue()
    endif()
    if(NOT lower IN_LIST system_dlls)
        list(APPEND problems "imports from ${dll}")
    endif()
endforeach()

if(host_dll IN_LIST dlls)
    set(found "${imports_${host_dll}}")
    list(SORT found)
else()
    set(found "none")
endif()
if(NOT found STREQUAL host_imports)
    string(REPLACE ";" " " found_text "${found}")
    list(APPEND problems "imports from ${host_dll}: ${found_text}")
endif()

# The linker may leave an export directory with no entries; any entry fails.
if(dump MATCHES "Number in:\n\tExport Address Table[ \t]+([0-9a-fA-F]+)")
    math(EXPR export_count "0x${CMAKE_MATCH_1}")
    if(NOT export_count EQUAL 0)
        list(APPEND problems "exports ${export_count} functions")
    endif()
elseif(dump MATCHES "export table")
    list(APPEND problems "has an export table that could not be read")
endif()

if(problems)
    string(REPLACE ";" "\n  " problem_text "${problems}")
    message(FATAL_ERROR "${MODULE}:\n  ${problem_text}")
endif()
message(STATUS "${MODULE}: PE32+ x86-64 DLL, imports from the host, KERNEL32 and msvcrt only, no exports")
