# Turns the weapon catalogue (data/weapons.tsv) into C++ source, so that the
# tool carries it and has no file to find at run time.
#   cmake -DINPUT=weapons.tsv -DOUTPUT=weapon_catalogue_data.cpp -P weapon_catalogue.cmake
# Lines starting with "#" are remarks, one of them "# update: N", the game
# update the list is complete for; the first other line names the columns.
# A malformed row stops the build with its line number.

cmake_minimum_required(VERSION 3.25)

file(READ "${INPUT}" content)
string(REPLACE "\r" "" content "${content}")
if(NOT content MATCHES "(^|\n)# update: ([0-9]+)")
    message(FATAL_ERROR "${INPUT}: no remark \"# update: N\" names the game update of the list")
endif()
set(UPDATE "${CMAKE_MATCH_2}")
# Remarks go first: they may hold bytes that CMake lists cannot carry.
string(REGEX REPLACE "^#[^\n]*" "" content "${content}")
string(REGEX REPLACE "\n#[^\n]*" "\n" content "${content}")
foreach(byte ";" "[" "]" "\\" "\"")
    string(FIND "${content}" "${byte}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${INPUT}: a row holds ${byte}, which the catalogue does not take")
    endif()
endforeach()
string(REPLACE "\n" ";" lines "${content}")

set(columns "group;name;hash;hash_source;action;label")
set(header_seen FALSE)
set(rows "")
set(names "")
set(line_number 0)
foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line STREQUAL "")
        continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    if(NOT header_seen)
        if(NOT fields STREQUAL columns)
            message(FATAL_ERROR "${INPUT}:${line_number}: expected the columns ${columns}")
        endif()
        set(header_seen TRUE)
        continue()
    endif()
    list(LENGTH fields count)
    if(NOT count EQUAL 6)
        message(FATAL_ERROR "${INPUT}:${line_number}: ${count} columns instead of 6")
    endif()
    list(GET fields 0 group)
    list(GET fields 1 name)
    list(GET fields 2 hash)
    list(GET fields 3 source)
    list(GET fields 4 action)
    list(GET fields 5 label)
    if(NOT group MATCHES "^[a-z]+$")
        message(FATAL_ERROR "${INPUT}:${line_number}: group `${group}` is not a lower-case word")
    endif()
    if(NOT name MATCHES "^WEAPON_[A-Z0-9_]+$")
        message(FATAL_ERROR "${INPUT}:${line_number}: `${name}` is not of the form WEAPON_...")
    endif()
    if(name IN_LIST names)
        message(FATAL_ERROR "${INPUT}:${line_number}: `${name}` is listed twice")
    endif()
    list(APPEND names "${name}")
    if(NOT hash MATCHES "^0x[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]$")
        message(FATAL_ERROR "${INPUT}:${line_number}: hash `${hash}` is not 0x and 8 hex digits")
    endif()
    if(source STREQUAL "published")
        set(source "HashSource::Published")
    elseif(source STREQUAL "computed")
        set(source "HashSource::Computed")
    else()
        message(FATAL_ERROR "${INPUT}:${line_number}: hash_source `${source}` is neither published nor computed")
    endif()
    if(action STREQUAL "by-hand")
        set(action "WeaponAction::ByHand")
    elseif(action STREQUAL "self")
        set(action "WeaponAction::Self")
    elseif(action STREQUAL "none")
        set(action "WeaponAction::None")
    else()
        message(FATAL_ERROR "${INPUT}:${line_number}: action `${action}` is not by-hand, self or none")
    endif()
    string(APPEND rows "    {\"${group}\", \"${name}\", ${hash}u, ${source}, ${action}, \"${label}\"},\n")
endforeach()
if(rows STREQUAL "")
    message(FATAL_ERROR "${INPUT}: no weapons")
endif()

set(text "// Generated from ${INPUT} by cmake/weapon_catalogue.cmake: edit the data file, not this.
#include \"ostrelle/weapons/weapon_catalogue.h\"

namespace ostrelle::tool {
namespace {

constexpr CatalogueWeapon kWeapons[] = {
${rows}};

}  // namespace

std::span<const CatalogueWeapon> WeaponCatalogue() {
    return kWeapons;
}

std::string_view CatalogueUpdate() {
    return \"${UPDATE}\";
}

}  // namespace ostrelle::tool
")
# Written only when it changes, so that an unchanged catalogue rebuilds nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY)
