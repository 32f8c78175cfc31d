#!/usr/bin/env python3
"""Runs a command in a chroot and times it by what it prints: run by first_run.sh.

    measure.py ROOT LOG COMMAND

COMMAND runs in ROOT's /work/tallyrun, as root, with the start-up report switched on. Every line it
prints goes to LOG with the seconds since the start. For scripts/run.sh the phases are told apart by
their first lines: the install (apt) until cmake names its preset, the configuration until ninja's
first step, the build until its last step (into a pipe, ninja names each step once it is done), the start until the program says "start screen
shown"; then the program is ended. Prints the phases, the packages apt installed and what it fetched.
"""
import os
import re
import subprocess
import sys
import time

root, log_path, command = sys.argv[1:4]
env = {
    "HOME": "/root",
    "PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
    "LANG": "C.UTF-8",
    "QT_LOGGING_RULES": "tallyrun.startup.info=true",
}
for name in ("CCACHE_DIR", "CCACHE_BASEDIR", "CCACHE_SLOPPINESS", "CMAKE_CXX_COMPILER_LAUNCHER",
             "CMAKE_C_COMPILER_LAUNCHER"):
    if name in os.environ:
        env[name] = os.environ[name]

start = time.monotonic()
marks = {}
newly = 0
archives = []
fetched = []
process = subprocess.Popen(
    ["chroot", root, "/bin/bash", "-c", "cd /work/tallyrun && exec " + command],
    env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
with open(log_path, "w", buffering=1) as log:
    for line in process.stdout:
        now = time.monotonic() - start
        log.write(f"{now:8.1f} {line}")
        if line.startswith("Preset CMake variables:"):
            marks.setdefault("install", now)
        elif re.match(r"\[1/\d+\] |ninja: no work to do", line):
            marks.setdefault("configure", now)
        elif re.match(r"\[\d+/\d+\] ", line):
            marks["last step"] = now
        if m := re.match(r"(\d+) upgraded, (\d+) newly installed", line):
            newly += int(m.group(2))
        if m := re.match(r"Need to get ([\d.,]+ [kMG]?B)", line):
            archives.append(m.group(1))
        if m := re.match(r"Fetched ([\d.,]+ [kMG]?B)", line):
            fetched.append(m.group(1))
        if "start screen shown" in line:
            marks["start"] = now
            process.terminate()
    status = process.wait()
end = time.monotonic() - start
if "last step" in marks:
    marks["build"] = marks["last step"]

print(f"packages newly installed: {newly}")
print(f"apt: need to get {' + '.join(archives) or '0 B'}; fetched {' + '.join(fetched) or '0 B'} (lists and archives)")
previous = 0.0
for phase in ("install", "configure", "build", "start"):
    if phase in marks:
        print(f"{phase:9s} {marks[phase] - previous:7.1f} s")
        previous = marks[phase]
if "start" in marks:
    print(f"to the start screen: {marks['start']:.1f} s")
else:
    print(f"total: {end:.1f} s, exit status {status}")
    sys.exit(status)
