#!/usr/bin/env bash
# Start-up of the app to its first drawn frame against a minimal window program of the same toolkit:
# whole-process wall time of each, run alternately (A B A B ...) so that a noisy machine slows both
# alike; the median of each and their ratio. Without a display both draw on the offscreen platform.
# Usage: bench/startup_bench.sh [--json] BUILD_DIR [RUNS]    (RUNS of each, 15 by default)
set -euo pipefail
json=0
if [[ ${1:-} == --json ]]; then json=1; shift; fi
dir=${1:?usage: startup_bench.sh [--json] BUILD_DIR [RUNS]}
runs=${2:-15}
app=$dir/brevox
base=$dir/bench/tools/minimal_window
for f in "$app" "$base"; do
  [[ -x $f ]] || { echo "missing $f (build with -DBREVOX_BENCH=ON and the window host)" >&2; exit 2; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
python3 - "$app" "$base" "$runs" "$json" <<'PY'
import json, os, shutil, statistics, subprocess, sys, tempfile, time

app, base, runs, as_json = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "1"
data = tempfile.mkdtemp(prefix="brevox-startup-")
env = dict(os.environ, BREVOX_EXIT_AFTER_FIRST_FRAME="1")
commands = {"app": [app, "--data", data], "minimal": [base]}

def once(cmd):
    t = time.perf_counter()
    r = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=30)
    elapsed = time.perf_counter() - t
    if r.returncode != 0:
        sys.exit(f"{cmd[0]} exited with {r.returncode}: {r.stderr.decode(errors='replace')}")
    return elapsed

try:
    # One untimed run each: the files are in the page cache and the app's data folder exists, as
    # on every start after the first.
    for cmd in commands.values():
        once(cmd)
    times = {k: [] for k in commands}
    for _ in range(runs):
        for k, cmd in commands.items():
            times[k].append(once(cmd))
finally:
    shutil.rmtree(data, ignore_errors=True)

med = {k: statistics.median(v) for k, v in times.items()}
ratio = med["app"] / med["minimal"]
if as_json:
    # The shape of a benchmark program's output, so that run_all puts the row in its table.
    row = lambda name, v: {"name": name, "real_time": v * 1e6, "time_unit": "us", "runs": runs}
    print(json.dumps({"context": {}, "benchmarks": [row("BM_Startup_App", med["app"]),
                                                     row("BM_Startup_MinimalWindow", med["minimal"])]}))
else:
    for k, v in times.items():
        print(f"{k:8} median {med[k] * 1e3:7.1f} ms  (min {min(v) * 1e3:.1f}, max {max(v) * 1e3:.1f}, {runs} runs)")
    print(f"ratio {ratio:.2f}x (goal <= 1.5x): {'met' if ratio <= 1.5 else 'NOT met'}")
PY
