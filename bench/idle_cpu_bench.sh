#!/usr/bin/env bash
# CPU the window uses on a still screen (the home screen after loading, banner up), as a share of one
# core, against the same app drawing every frame (BREVOX_REDRAW_EVERY_FRAME=1, as it did before it
# drew only on change); the X server's share is printed beside it. Each process runs on an X server
# of its own (Xvfb) when there is one, else on the offscreen platform; the two are run alternately
# (A B A B ...) and the median of each is taken. A third run holds 3,000 idle connections of the same
# user open on the window's single-instance socket while it is measured.
# Usage: bench/idle_cpu_bench.sh [--json] BUILD_DIR [RUNS] [SECONDS]    (3 runs of 10 s by default)
set -euo pipefail
json=0
if [[ ${1:-} == --json ]]; then json=1; shift; fi
dir=${1:?usage: idle_cpu_bench.sh [--json] BUILD_DIR [RUNS] [SECONDS]}
runs=${2:-3}
seconds=${3:-10}
app=$dir/brevox
[[ -x $app ]] || { echo "missing $app (build with the window host)" >&2; exit 2; }
python3 - "$app" "$runs" "$seconds" "$json" <<'PY'
import glob, json, os, resource, shutil, socket, statistics, subprocess, sys, tempfile, time

app, runs, seconds, as_json = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4] == "1"
tick = os.sysconf("SC_CLK_TCK")
xvfb = shutil.which("Xvfb")

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime

def start_display():
    r, w = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = os.read(r, 64).decode().strip()
    os.close(r)
    return server, ":" + number

def flood(runtime, count):
    """Connections to the window's socket that send nothing; as many as the open-file limit allows."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, count + 256)), hard))
    paths = glob.glob(os.path.join(runtime, "brevox-*.sock"))
    if not paths:
        sys.exit("the window's socket is not in " + runtime)
    held = []
    give_up = time.monotonic() + 60
    while len(held) < count:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.connect(paths[0])
            held.append(s)
        except BlockingIOError:  # the backlog is full until the window takes the ones waiting
            s.close()
            if time.monotonic() > give_up:
                sys.exit("the window does not take connections")
            time.sleep(0.001)
    return held

def once(mode):
    redraw_every_frame = mode == "every"
    data = tempfile.mkdtemp(prefix="brevox-idle-")
    runtime = tempfile.mkdtemp(prefix="brevox-idle-run-")
    env = dict(os.environ)
    env.pop("BREVOX_EXIT_AFTER_FIRST_FRAME", None)
    env["BREVOX_REDRAW_EVERY_FRAME"] = "1" if redraw_every_frame else "0"
    env["XDG_RUNTIME_DIR"] = runtime
    server = None
    if xvfb:
        server, display = start_display()
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
    err = tempfile.TemporaryFile()
    p = subprocess.Popen([app, "--data", data, "--scene", "2", "--lang", "en"], env=env,
                         stdout=subprocess.DEVNULL, stderr=err)
    held = []
    try:
        time.sleep(8)  # the loading bar, then the home screen and its banner
        if p.poll() is not None:
            err.seek(0)
            sys.exit(f"{app} exited with {p.returncode}: {err.read().decode(errors='replace')[-800:]}")
        if mode == "flood":
            held = flood(runtime, 3000)
        c0, s0, t0 = cpu_seconds(p.pid), cpu_seconds(server.pid) if server else 0, time.perf_counter()
        time.sleep(seconds)
        c1, s1, t1 = cpu_seconds(p.pid), cpu_seconds(server.pid) if server else 0, time.perf_counter()
    finally:
        for c in held:
            c.close()
        p.terminate()
        p.wait(timeout=10)
        if server:
            server.terminate()
            server.wait(timeout=10)
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    return 100 * (c1 - c0) / (t1 - t0), 100 * (s1 - s0) / (t1 - t0)

share = {"app": [], "every": [], "flood": []}
xshare = {"app": [], "every": [], "flood": []}
for _ in range(runs):
    for k in share:
        a, x = once(k)
        share[k].append(a)
        xshare[k].append(x)
med = {k: statistics.median(v) for k, v in share.items()}
xmed = {k: statistics.median(v) for k, v in xshare.items()}
if as_json:
    row = lambda name, k: {"name": name, "real_time": med[k], "time_unit": "ns", "cpu_percent": med[k],
                           "display_server_percent": xmed[k], "runs": runs}
    print(json.dumps({"context": {}, "benchmarks": [row("BM_IdleCpu_StillHome", "app"),
                                                     row("BM_IdleCpu_RedrawEveryFrame", "every"),
                                                     row("BM_IdleCpu_3000IdleConnections", "flood")]}))
else:
    for k, v in share.items():
        print(f"{k:6} median {med[k]:6.2f}% of a core  ({', '.join(f'{x:.2f}' for x in v)});"
              f" X server {xmed[k]:.2f}%")
    print(f"goal < 1%: {'met' if med['app'] < 1 and med['flood'] < 1 else 'NOT met'}" +
          ("" if xvfb else " (offscreen: no X server)"))
PY
