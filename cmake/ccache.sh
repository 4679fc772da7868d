#!/bin/sh
# The compiler launcher of every preset: compiles through ccache when it is
# installed (scripts/setup.sh installs it), else runs the compiler as it is.
# Paths below the checkout are hashed relative to the build folder, so a fresh
# clone in another folder hits the cache that an earlier clone filled; the
# build folder itself is left out of the hash for the same reason.
command -v ccache >/dev/null 2>&1 || exec "$@"
source_dir=${0%/cmake/*}
CCACHE_BASEDIR=${CCACHE_BASEDIR:-$source_dir}
CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# Every preset's objects, with room to spare, and not more: the cache evicts
# the oldest beyond this.
CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-4G}
export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_MAXSIZE
exec ccache "$@"
