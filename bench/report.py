#!/usr/bin/env python3
"""Prints the benchmark tables in markdown from the results of bench/run.sh.

usage: report.py RESULTS_DIR

RESULTS_DIR holds bench.json (Google Benchmark's JSON output), callgrind/ with
one MODE-CASE-NAMES-FRAMES.out/.txt pair per frame driver run, and
callgrind-load/ with one READER-LINES-LOADS.out per load driver run.
"""
import json
import pathlib
import re
import statistics
import subprocess
import sys

FRAME_CASES = [("disabled", 10), ("not-listed", 10), ("listed", 1), ("listed", 10),
               ("listed", 100), ("listed", 1000)]
READERS = [("raw-read", "raw read (floor)"), ("list-reader", "list reader"),
           ("document-reader", "document reader"), ("both-readers", "both readers"),
           ("inih", "inih, empty handler"), ("inireader", "INIReader"),
           ("simpleini", "SimpleIni")]
LINE_COUNTS = [10, 1000, 100000]
HOST_FUNCTIONS = ("nativeInit", "nativePush64", "nativeCall")
OVERHEAD_TARGET = 300  # instructions per frame beyond the floor, 10-name list
CHECK_TARGET_NS = 250e6  # "well under a second" for the check of the large file

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run_context(path):
    """One line on the machine and its load when the benchmarks started."""
    context = json.loads(path.read_text())["context"]
    load = ", ".join(f"{value:.2f}" for value in context.get("load_avg", []))
    return (f"Run of {context.get('date', '?')}: {context.get('num_cpus', '?')} CPUs at "
            f"{context.get('mhz_per_cpu', '?')} MHz, load average {load or '?'} at the start.")


def load_runs(path):
    """Median CPU time (ns) and counters of each benchmark, over its repetitions."""
    runs = {}
    for entry in json.loads(path.read_text())["benchmarks"]:
        if entry.get("run_type", "iteration") != "iteration":
            continue
        run = runs.setdefault(entry["run_name"], {"times": [], "counters": {}, "error": None})
        if entry.get("error_occurred"):
            run["error"] = entry.get("error_message", "error")
            continue
        run["times"].append(entry["cpu_time"] * UNIT_NS[entry["time_unit"]])
        for key in ("per_name", "allocs_per_frame", "allocs_per_load", "faults_per_load", "bytes",
                    "lines", "file_bytes", "peak_bytes", "peak_per_file_byte"):
            if key in entry:
                run["counters"].setdefault(key, []).append(entry[key])
    medians = {}
    for name, run in runs.items():
        if run["error"] or not run["times"]:
            medians[name] = {"error": run["error"] or "no runs"}
            continue
        medians[name] = {"ns": statistics.median(run["times"]),
                         "repetitions": len(run["times"])}
        for key, values in run["counters"].items():
            medians[name][key] = statistics.median(values)
    return medians


def callgrind_total(path):
    for line in path.read_text().splitlines():
        if line.startswith("totals:"):
            return int(line.split()[1])
    raise ValueError(f"no totals in {path}")


def callgrind_host(path):
    """Instructions spent inside the host's native-call functions."""
    text = subprocess.run(["callgrind_annotate", "--threshold=100", str(path)],
                          capture_output=True, text=True, check=True).stdout
    total = 0
    for line in text.splitlines():
        match = re.match(r"\s*([\d,]+)\s.*?:(\w+) \[", line)
        if match and match.group(2) in HOST_FUNCTIONS:
            total += int(match.group(1).replace(",", ""))
    return total


def frame_counts(folder):
    """Per-frame instructions, host instructions and allocations per (mode, case, names)."""
    counts = {}
    for out in sorted(folder.glob("*.out")):
        mode, rest = out.stem.split("-", 1)
        case, names, frames = rest.rsplit("-", 2)
        frames = int(frames)
        if frames == 0:
            continue
        base = out.with_name(f"{mode}-{case}-{names}-0.out")
        allocations = int(out.with_suffix(".txt").read_text().split()[1])
        counts[(mode, case, int(names))] = {
            "frames": frames,
            "ir": (callgrind_total(out) - callgrind_total(base)) / frames,
            "host": (callgrind_host(out) - callgrind_host(base)) / frames,
            "allocs": allocations / frames,
        }
    return counts


def load_counts(folder):
    """Instructions per load, per (reader, lines)."""
    counts = {}
    for out in sorted(folder.glob("*.out")):
        reader, lines, loads = out.stem.rsplit("-", 2)
        loads = int(loads)
        if loads == 0:
            continue
        base = out.with_name(f"{reader}-{lines}-0.out")
        counts[(reader, int(lines))] = (callgrind_total(out) - callgrind_total(base)) / loads
    return counts


def fmt(value, digits=1):
    if value is None:
        return "—"
    return f"{value:,.{digits}f}"


def ratio(numerator, denominator):
    if numerator is None or not denominator:
        return None
    return numerator / denominator


def frame_tables(runs, counts, lines):
    lines.append("### Per frame")
    lines.append("")
    lines.append("| case | names | module ns/frame | floor ns/frame | overhead ns | module ÷ floor "
                 "| module ns/name | module instr/frame | floor instr/frame | overhead instr "
                 "| module ÷ floor, instr | same host work | allocations/frame |")
    lines.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---:|---:|")
    for case, names in FRAME_CASES:
        module = runs.get(f"frame/{case}/{names}/module", {})
        floor = runs.get(f"frame/{case}/{names}/floor", {})
        module_ns, floor_ns = module.get("ns"), floor.get("ns")
        overhead_ns = None if module_ns is None or floor_ns is None else module_ns - floor_ns
        per_name = module.get("per_name")
        count_module = counts.get(("module", case, names), {})
        count_floor = counts.get(("floor", case, names), {})
        ir_module, ir_floor = count_module.get("ir"), count_floor.get("ir")
        overhead_ir = None if ir_module is None or ir_floor is None else ir_module - ir_floor
        same_host = "—"
        if count_module and count_floor:
            same_host = "yes" if count_module["host"] == count_floor["host"] else "NO"
        allocations = [v for v in (module.get("allocs_per_frame"),
                                   count_module.get("allocs")) if v is not None]
        lines.append(
            f"| {case} | {names:,} | {fmt(module_ns)} | {fmt(floor_ns)} | {fmt(overhead_ns)} "
            f"| {fmt(ratio(module_ns, floor_ns), 3)} "
            f"| {fmt(per_name * 1e9 if per_name else None, 2)} "
            f"| {fmt(ir_module)} | {fmt(ir_floor)} | {fmt(overhead_ir)} "
            f"| {fmt(ratio(ir_module, ir_floor), 3)} | {same_host} "
            f"| {fmt(max(allocations) if allocations else None, 0)} |")
    lines.append("")
    errors = [name for name, run in runs.items() if name.startswith("frame/") and "error" in run]
    for name in errors:
        lines.append(f"- {name}: {runs[name]['error']}")

    times = [runs.get(f"frame/listed/{names}/{mode}", {}).get("ns")
             for names in (1, 1000) for mode in ("module", "floor")]
    if None not in times:
        lines.append(f"Each further name in the list takes {(times[2] - times[0]) / 999:,.2f} ns "
                     f"in the module against {(times[3] - times[1]) / 999:,.2f} ns in the floor.")
    first = counts.get(("module", "listed", 1)), counts.get(("floor", "listed", 1))
    last = counts.get(("module", "listed", 1000)), counts.get(("floor", "listed", 1000))
    if all(first) and all(last):
        per_name_module = (last[0]["ir"] - first[0]["ir"]) / 999
        per_name_floor = (last[1]["ir"] - first[1]["ir"]) / 999
        lines.append(f"Each further name in the list costs {per_name_module:,.1f} instructions "
                     f"in the module against {per_name_floor:,.1f} in the floor "
                     f"({per_name_module - per_name_floor:,.1f} of the module's own).")
    lines.append("")


def load_tables(runs, instructions, lines):
    lines.append("### Configuration load")
    lines.append("")
    lines.append("Median time per load, µs:")
    lines.append("")
    lines.append("| lines | bytes | " + " | ".join(label for _, label in READERS) + " |")
    lines.append("|---:|---:|" + "---:|" * len(READERS))
    for count in LINE_COUNTS:
        cells = []
        size = None
        for reader, _ in READERS:
            run = runs.get(f"load/{count}/{reader}", {})
            size = size or run.get("bytes")
            cells.append(fmt(run["ns"] / 1e3, 2) if "ns" in run else run.get("error", "—"))
        lines.append(f"| {count:,} | {fmt(size, 0)} | " + " | ".join(cells) + " |")
    lines.append("")

    lines.append("Both readers (one `LoadConfiguration`) compared, as ratios of times "
                 "(above 1: the other takes longer):")
    lines.append("")
    lines.append("| lines | both ÷ raw read | inih ÷ both | INIReader ÷ both | SimpleIni ÷ both "
                 "| allocations per load: list / document / both / inih / INIReader / SimpleIni "
                 "| page faults per load, both |")
    lines.append("|---:|---:|---:|---:|---:|---|---:|")
    for count in LINE_COUNTS:
        get = lambda reader: runs.get(f"load/{count}/{reader}", {})
        both = get("both-readers").get("ns")
        allocations = " / ".join(fmt(get(r).get("allocs_per_load"), 0) for r in
                                 ("list-reader", "document-reader", "both-readers", "inih",
                                  "inireader", "simpleini"))
        lines.append(f"| {count:,} | {fmt(ratio(both, get('raw-read').get('ns')), 1)} "
                     f"| {fmt(ratio(get('inih').get('ns'), both), 2)} "
                     f"| {fmt(ratio(get('inireader').get('ns'), both), 2)} "
                     f"| {fmt(ratio(get('simpleini').get('ns'), both), 2)} | {allocations} "
                     f"| {fmt(get('both-readers').get('faults_per_load'), 1)} |")
    lines.append("")

    lines.append("Instructions per load, thousands (callgrind; they do not vary from run to run):")
    lines.append("")
    lines.append("| lines | " + " | ".join(label for _, label in READERS)
                 + " | inih ÷ both | INIReader ÷ both | SimpleIni ÷ both |")
    lines.append("|---:|" + "---:|" * (len(READERS) + 3))
    for count in LINE_COUNTS:
        cells = [fmt(instructions[(reader, count)] / 1e3, 1) if (reader, count) in instructions
                 else "—" for reader, _ in READERS]
        both = instructions.get(("both-readers", count))
        ratios = [fmt(ratio(instructions.get((peer, count)), both), 2)
                  for peer in ("inih", "inireader", "simpleini")]
        lines.append(f"| {count:,} | " + " | ".join(cells + ratios) + " |")
    lines.append("")

    lines.append("Time per byte, ns (flat means the cost grows with the file and no faster):")
    lines.append("")
    lines.append("| reader | 10 lines | 1,000 lines | 100,000 lines | 100,000 ÷ 1,000 |")
    lines.append("|---|---:|---:|---:|---:|")
    for reader, label in READERS:
        per_byte = {}
        for count in LINE_COUNTS:
            run = runs.get(f"load/{count}/{reader}", {})
            if "ns" in run and run.get("bytes"):
                per_byte[count] = run["ns"] / run["bytes"]
        lines.append(f"| {label} | {fmt(per_byte.get(10), 3)} | {fmt(per_byte.get(1000), 3)} "
                     f"| {fmt(per_byte.get(100000), 3)} "
                     f"| {fmt(ratio(per_byte.get(100000), per_byte.get(1000)), 2)} |")
    lines.append("")


def check_tables(runs, lines):
    lines.append("### ostrelle check")
    lines.append("")
    lines.append("Median time of `CheckBytes` on the 100,000-line file with 10,000 lines that "
                 "end the list, and of its parts, ms:")
    lines.append("")
    lines.append("| part | ms |")
    lines.append("|---|---:|")
    for name, run in runs.items():
        if name.startswith("check/"):
            part = name.split("/", 2)[2]
            cell = fmt(run["ns"] / 1e6, 2) if "ns" in run else run.get("error", "—")
            lines.append(f"| {part} | {cell} |")
    lines.append("")
    unknown = runs.get("check-unknown-names/100000/whole", {})
    if "ns" in unknown:
        lines.append(f"A list of 99,998 names the game does not know, each compared with every "
                     f"known name for suggestions: {unknown['ns'] / 1e6:,.0f} ms.")
        lines.append("")


def fix_tables(runs, lines):
    """--fix time by line count, and the heap peak of check and --fix by file shape."""
    fixes = sorted((int(run["lines"]), run) for name, run in runs.items()
                   if name.startswith("fix/") and "lines" in run)
    if fixes:
        lines.append("### ostrelle check --fix")
        lines.append("")
        lines.append("Median time of `FixBytes` on a list of one name with a remark after it "
                     "on every line (every remark moved, every later copy removed):")
        lines.append("")
        lines.append("| lines | ms | ms per line |")
        lines.append("|---:|---:|---:|")
        for count, run in fixes:
            lines.append(f"| {count:,} | {fmt(run['ns'] / 1e6, 1)} "
                         f"| {fmt(run['ns'] / 1e6 / count, 3)} |")
        lines.append("")
    errors = [name for name, run in runs.items()
              if re.match(r"(fix|check-memory|fix-memory)/", name) and "error" in run]
    for name in errors:
        lines.append(f"- {name}: {runs[name]['error']}")
    peaks = {}
    for name, run in runs.items():
        match = re.match(r"(check|fix)-memory/([^/]+)/(\d+)MB", name)
        if match and "peak_bytes" in run:
            peaks[(match.group(2), int(match.group(3)), match.group(1))] = run
    if peaks:
        lines.append("### Heap peak")
        lines.append("")
        lines.append("Most heap the call held at once beyond what was live before it (the file "
                     "itself not counted), one run each:")
        lines.append("")
        lines.append("| file | MB | check, MB | check, per file byte | check ms "
                     "| --fix, MB | --fix, per file byte | --fix ms |")
        lines.append("|---|---:|---:|---:|---:|---:|---:|---:|")
        for shape, size in sorted({key[:2] for key in peaks}):
            cells = []
            for command in ("check", "fix"):
                run = peaks.get((shape, size, command), {})
                peak = run.get("peak_bytes")
                cells += [fmt(peak / 1e6 if peak is not None else None, 0),
                          fmt(run.get("peak_per_file_byte"), 1),
                          fmt(run["ns"] / 1e6 if "ns" in run else None, 0)]
            lines.append(f"| {shape} | {size:,} | " + " | ".join(cells) + " |")
        lines.append("")


def target_lines(runs, counts, instructions, lines):
    lines.append("### Targets")
    lines.append("")
    module, floor = counts.get(("module", "listed", 10)), counts.get(("floor", "listed", 10))
    if module and floor:
        overhead = module["ir"] - floor["ir"]
        verdict = "met" if overhead <= OVERHEAD_TARGET else "MISSED"
        lines.append(f"- Module overhead, 10-name list: {overhead:,.1f} instructions per frame "
                     f"beyond the floor (target at most {OVERHEAD_TARGET}): {verdict}.")
    frame_allocs = [run.get("allocs_per_frame") for name, run in runs.items()
                    if name.startswith("frame/") and name.endswith("/module")]
    frame_allocs += [count["allocs"] for key, count in counts.items() if key[0] == "module"]
    if frame_allocs:
        worst = max(value for value in frame_allocs if value is not None)
        lines.append(f"- Allocations per frame: {worst:g} at most over every case "
                     f"(target 0): {'met' if worst == 0 else 'MISSED'}.")
    get = lambda reader: runs.get(f"load/100000/{reader}", {}).get("ns")
    both = get("both-readers")
    if both:
        for peer, label, factor in (("inih", "inih with an empty handler", 1.0),
                                    ("simpleini", "SimpleIni", 2.0),
                                    ("inireader", "INIReader", 2.0)):
            other = get(peer)
            if other is None:
                continue
            wanted = "faster than" if factor == 1.0 else f"at least {factor:g}x faster than"
            verdict = "met" if other / both > factor else "MISSED"
            by_instructions = ""
            both_ir, other_ir = (instructions.get((reader, 100000))
                                 for reader in ("both-readers", peer))
            if both_ir and other_ir:
                by_instructions = (f" (by instructions: {both_ir / 1e6:,.1f} M against "
                                   f"{other_ir / 1e6:,.1f} M, {other_ir / both_ir:.2f}x)")
            lines.append(f"- Both readers, 100,000 lines, {wanted} {label}: "
                         f"{both / 1e3:,.0f} µs against {other / 1e3:,.0f} µs, "
                         f"{other / both:.2f}x: {verdict}{by_instructions}.")
    whole = runs.get("check/100000/whole", {}).get("ns")
    if whole:
        verdict = "met" if whole < CHECK_TARGET_NS else "MISSED"
        lines.append(f"- `ostrelle check`, 100,000 lines with 10,000 that end the list: "
                     f"{whole / 1e6:,.0f} ms (target well under a second): {verdict}.")
    lines.append("")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = pathlib.Path(sys.argv[1])
    runs = load_runs(folder / "bench.json")
    counts = frame_counts(folder / "callgrind")
    load_instructions = load_counts(folder / "callgrind-load")
    lines = [run_context(folder / "bench.json"), ""]
    frame_tables(runs, counts, lines)
    load_tables(runs, load_instructions, lines)
    check_tables(runs, lines)
    fix_tables(runs, lines)
    target_lines(runs, counts, load_instructions, lines)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
