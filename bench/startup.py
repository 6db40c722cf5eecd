#!/usr/bin/env python3
"""Start-up time of the client against an empty main window, under Xvfb.

Starts the client (signed in from a snapshot, tokens in a private keyring) and bench/empty_window in
alternation and reads the monotonic clock each prints at its first painted frame (and the client at
its first frame showing the workspace). Reports the medians and their ratios.

    bench/startup.py [build-dir] [runs]      (default: build, 15)
"""
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def inside_services():
    if os.environ.get("ZORVIK_INSIDE_SERVICES") == "1":
        return
    os.execv(os.path.join(ROOT, "scripts", "with-test-services"),
             ["with-test-services", sys.executable, os.path.abspath(__file__)] + sys.argv[1:])


def start_xvfb():
    display = ":%d" % (90 + os.getpid() % 400)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    sock = "/tmp/.X11-unix/X" + display[1:]
    for _ in range(100):
        if os.path.exists(sock):
            break
        time.sleep(0.05)
    return xvfb, display


def prepare_session():
    # A snapshot and a session token, as a previous run would leave them.
    folder = os.path.join(os.environ["XDG_DATA_HOME"], "Zorvik")
    os.makedirs(folder, exist_ok=True)
    snapshot = {"user": {"id": "u1", "username": "anna", "display_name": "Anna"},
                "servers": [], "dms": [], "friends": []}
    with open(os.path.join(folder, "workspace_v5.json"), "w") as f:
        json.dump(snapshot, f)
    for key in ("session_token", "csrf_token"):
        subprocess.run(["secret-tool", "store", "--label=zorvik", "xdg:schema", "org.qt.keychain",
                        "user", key, "server", "org.zorvik.desktop.native", "type", "plaintext"],
                       input=b"bench-" + key.encode(), check=True)


def run_once(binary, env):
    start = time.monotonic() * 1000.0
    proc = subprocess.Popen([binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    marks = {}
    try:
        out, _ = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, _ = proc.communicate()
    for line in out.decode().splitlines():
        parts = line.split()
        if len(parts) == 2:
            marks[parts[0]] = float(parts[1]) - start
    return marks


def main():
    inside_services()
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    client = os.path.join(ROOT, build, "src", "zorvik")
    empty = os.path.join(ROOT, build, "bench", "empty_window")
    xvfb, display = start_xvfb()
    try:
        prepare_session()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", ZORVIK_STARTUP_PROBE="1")
        # One untimed start of each warms the file cache.
        run_once(client, env)
        run_once(empty, env)
        first, ready, blank = [], [], []
        for _ in range(runs):
            marks = run_once(client, env)
            first.append(marks.get("first-frame", float("nan")))
            ready.append(marks.get("ready", float("nan")))
            blank.append(run_once(empty, env).get("first-frame", float("nan")))
    finally:
        xvfb.terminate()
        xvfb.wait()
    m_first, m_ready, m_blank = (statistics.median(v) for v in (first, ready, blank))
    print("runs each:                     %d" % runs)
    print("empty window, first frame:     %.1f ms" % m_blank)
    print("client, first frame:           %.1f ms  (%.2fx, goal <= 1.3x)" % (m_first, m_first / m_blank))
    print("client, workspace from snapshot: %.1f ms  (%.2fx, goal <= 1.5x)" % (m_ready, m_ready / m_blank))


if __name__ == "__main__":
    main()
