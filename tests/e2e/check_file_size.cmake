# Fails when FILE is larger than MAX_BYTES.
#   cmake -DFILE=<file> -DMAX_BYTES=<n> -P check_file_size.cmake

cmake_minimum_required(VERSION 3.25)

file(SIZE ${FILE} size)
if(size GREATER MAX_BYTES)
    message(FATAL_ERROR "${FILE} is ${size} bytes, over the ceiling of ${MAX_BYTES}")
endif()
message(STATUS "${FILE}: ${size} bytes, within the ceiling of ${MAX_BYTES}")
