#!/usr/bin/env python3
"""Checks that `scripts/install-deps.sh run` installs every Debian package the program loads from.

    run_deps.py MAPS PROGRAM_DIR INSTALL_DEPS

MAPS is /proc/PID/maps of the running program: its libraries, the libraries those need, the Qt
plugins and the fonts it opened. Each file outside PROGRAM_DIR is mapped to the installed package
that owns it; that package must be in the run group or among the packages the run group pulls in
through Depends and Pre-Depends, as apt installs them without recommendations. Only the local dpkg
database is read: no network.
"""
import os
import re
import subprocess
import sys


def run_group(install_deps):
    out = subprocess.run(["bash", install_deps, "--list", "run"], check=True, capture_output=True, text=True)
    return out.stdout.split()


def mapped_files(maps, program_dir):
    files = set()
    with open(maps) as f:
        for line in f:
            fields = line.split(maxsplit=5)
            if len(fields) < 6:
                continue
            path = fields[5].strip()
            if not path.startswith("/") or path.endswith(" (deleted)") or path.startswith("/dev/"):
                continue
            if os.path.realpath(path).startswith(program_dir + os.sep):
                continue
            files.add(path)
    return sorted(files)


def aliases(path):
    """The path and, on a merged /usr, the name dpkg may know it by (/lib for /usr/lib, ...)."""
    names = [path]
    for top in ("/usr/lib", "/usr/lib64", "/usr/bin", "/usr/sbin"):
        if path.startswith(top + "/"):
            names.append(path[len("/usr"):])
    return names


def owners(files):
    """Maps each file to the packages that own it; files no package owns are left out."""
    queries = {name: path for path in files for name in aliases(path)}
    out = subprocess.run(["dpkg-query", "-S", *queries], capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        if line.startswith("diversion ") or ": " not in line:
            continue
        packages, name = line.split(": ", 1)
        if name in queries:
            found.setdefault(queries[name], set()).update(p.strip().split(":")[0] for p in packages.split(","))
    return found


def installed():
    """Installed packages: what each provides, its Pre-Depends and Depends as lists of alternatives,
    and the essential ones (on every Debian system, so no package names them)."""
    fields = "${Package}\t${db:Status-Abbrev}\t${Essential}\t${Provides}\t${Pre-Depends}, ${Depends}\n"
    out = subprocess.run(["dpkg-query", "-W", "-f", fields], check=True, capture_output=True, text=True).stdout
    depends, providers, essential = {}, {}, set()
    name_only = re.compile(r"^\s*([^\s(:]+)")
    for line in out.splitlines():
        package, status, is_essential, provides, deps = line.split("\t")
        if not status.startswith("ii"):
            continue
        if is_essential == "yes":
            essential.add(package)
        providers.setdefault(package, []).append(package)
        for p in filter(None, (name_only.match(x) for x in provides.split(","))):
            providers.setdefault(p.group(1), []).append(package)
        groups = []
        for group in deps.split(","):
            alternatives = [m.group(1) for m in map(name_only.match, group.split("|")) if m]
            if alternatives:
                groups.append(alternatives)
        depends.setdefault(package, []).extend(groups)
    return depends, providers, essential


def closure(roots, depends, providers):
    """What apt installs for ROOTS: for each dependency, the first alternative that is installed."""
    seen, todo = set(), list(roots)
    while todo:
        package = todo.pop()
        if package in seen:
            continue
        seen.add(package)
        for alternatives in depends.get(package, []):
            for name in alternatives:
                if name in providers:
                    todo.append(name if name in depends else sorted(providers[name])[0])
                    break
    return seen


def main():
    maps, program_dir, install_deps = sys.argv[1:4]
    program_dir = os.path.realpath(program_dir)
    group = run_group(install_deps)
    depends, providers, essential = installed()
    failures = [f"{p}: in the run group but not installed" for p in group if p not in depends]
    pulled_in = closure(group + sorted(essential), depends, providers)

    files = mapped_files(maps, program_dir)
    if not any(os.path.basename(f) == "libqxcb.so" for f in files):
        failures.append("the program did not load Qt's X11 platform (libqxcb.so): nothing to compare")
    owned = owners(files)
    used = {}
    for path in files:
        if path not in owned:
            print(f"from no package, not checked: {path}")
            continue
        for package in owned[path]:
            used.setdefault(package, []).append(path)
    for package in sorted(used):
        if package not in pulled_in:
            failures.append(f"{package}: the program loads {used[package][0]}, but the run group does not install it")
    print(f"{len(files)} files loaded from {len(used)} packages: {' '.join(sorted(used))}")
    print(f"the run group installs {len(pulled_in)} packages")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
