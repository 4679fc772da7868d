# ostrelle_version_resource(TARGET FILE_NAME name DESCRIPTION text
#                           INTERNAL_NAME name [MANIFEST file]): gives a
# shipped Windows program or library the one version resource of the product
# (cmake/version.rc.in), compiled by windres from the project's version; a
# program also gets its application manifest (resource type 24, id 1).
function(ostrelle_version_resource target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FILE_NAME;DESCRIPTION;INTERNAL_NAME;MANIFEST" "")
    set(resource_file_name ${ARG_FILE_NAME})
    set(resource_description ${ARG_DESCRIPTION})
    set(resource_internal_name ${ARG_INTERNAL_NAME})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(resource_file_type VFT_APP)
    else()
        set(resource_file_type VFT_DLL)
    endif()
    set(resource_manifest "")
    if(ARG_MANIFEST)
        set(resource_manifest "1 24 \"${ARG_MANIFEST}\"")
        set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc
            APPEND PROPERTY OBJECT_DEPENDS ${ARG_MANIFEST})
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()
