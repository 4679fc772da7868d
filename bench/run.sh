#!/usr/bin/env bash
# Builds the benchmarks, runs them, counts instructions per frame and per
# configuration load under callgrind, and prints the tables of BENCHMARKS.md.
#
#   bash bench/run.sh [extra Google Benchmark flags]
#
# Results go to build/bench/results/: bench.json, callgrind/ (frames),
# callgrind-load/ (loads) and tables.md.
#
# --fix runs on 1,000 lines and the heap peaks on 20 MB files unless
# OSTRELLE_BENCH_FIX_LINES (as 1000,5000,10000,100000) and
# OSTRELLE_BENCH_MEMORY_MB (as 200) ask for more. The process's own time and
# peak memory on 200 MB files take minutes: bench/peak_rss.sh, on its own.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset bench >/dev/null
cmake --build --preset bench

bin=build/bench/bench
results=$PWD/build/bench/results  # absolute: the load benchmarks change folder
rm -rf "$results"
mkdir -p "$results/callgrind" "$results/callgrind-load"

# Times vary on a shared machine: several repetitions, interleaved at random,
# and the tables use their medians.
"$bin/ostrelle_bench" \
    --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 \
    --benchmark_out="$results/bench.json" \
    --benchmark_out_format=json \
    "$@" >"$results/bench.txt"

# Instructions are stable: each case runs FRAMES frames and 0 frames, and the
# difference over FRAMES is the cost of one frame. The 10-name list is the
# headline figure; the others show how the cost grows with the list.
count() {
    local mode=$1 case=$2 names=$3 frames=$4
    local out="$results/callgrind/$mode-$case-$names-$frames"
    valgrind --tool=callgrind --callgrind-out-file="$out.out" \
        "$bin/ostrelle_frame_driver" "$mode" "$case" "$names" "$frames" \
        >"$out.txt" 2>"$out.log"
}
for shape in "disabled 10 10000" "not-listed 10 10000" "listed 1 10000" \
             "listed 10 10000" "listed 100 10000" "listed 1000 1000"; do
    read -r case names frames <<<"$shape"
    for mode in module floor; do
        count "$mode" "$case" "$names" "$frames"
        count "$mode" "$case" "$names" 0
    done
done

# The same for configuration loads: LOADS loads and 0 loads of each reader.
count_load() {
    local reader=$1 lines=$2 loads=$3
    local out="$results/callgrind-load/$reader-$lines-$loads"
    valgrind --tool=callgrind --callgrind-out-file="$out.out" \
        "$bin/ostrelle_load_driver" "$reader" "$lines" "$loads" >"$out.txt" 2>"$out.log"
}
for size in "10 1000" "1000 100" "100000 2"; do
    read -r lines loads <<<"$size"
    for reader in raw-read list-reader document-reader both-readers inih inireader simpleini; do
        count_load "$reader" "$lines" "$loads"
        count_load "$reader" "$lines" 0
    done
done

python3 bench/report.py "$results" | tee "$results/tables.md"
