#!/usr/bin/env python3
"""Writes tools/hot_symbols.txt: the functions a visit runs and the data a start reads and writes,
in the order the static door's linker lays them out at the head of their sections, so that a start
finds them on a few pages instead of one page of the program's 5 MB for each.

A door process lives for one visit, and most of its start-up cost is the kernel mapping the pages
it touches: a code page it reads brings its neighbours along, a data page it writes is copied on
its own. Run from anywhere, with a Release build that has the benchmarks:

    python3 tools/hot_symbols.py build/bench

It runs the door three times under valgrind: twice up to the notice, the caller hanging up there
(callgrind for the functions, lackey for every data address), and once for the benchmark's played
visit (bench_against_ideal --only callgrind). When gdb is there, it also steps natively through
the C library's set-up of the door's static objects: under valgrind a program has no vDSO, so the
symbol lookup and the locks its set-up runs are never seen there. The functions come in this order:
the entry point and every resolver the C library runs for its own functions at start, then that
set-up, then what runs before the notice is sent, then the rest of the start and of the visit. The data follow in the order the start first
touches them. Names are the binary's own (mangled); a name the linker no longer finds is passed
over, so a stale list costs speed, never a build.
"""

import bisect
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CODE_TYPES = "tTwWi"
DATA_TYPES = "rRdDbBvVuG"


def called_functions(profile):
    """The names of the functions a callgrind profile saw run, in the order it lists them."""
    names, seen = [], set()
    with open(profile, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"^c?fn=\(\d+\) (.*)$", line.rstrip("\n"))
            if not m:
                continue
            name = re.sub(r"'\d+$", "", m.group(1))  # a recursion's second level
            if name not in seen:
                seen.add(name)
                names.append(name)
    return names


def nm(binary, *flags):
    out = subprocess.run(["nm", "--defined-only", *flags, binary], check=True,
                         capture_output=True, text=True).stdout
    return [line.split(" ") for line in out.splitlines()]


def code_symbols(binary):
    """Demangled name (or, for a function callgrind finds no name for, its address) -> the
    binary's names, and the C library's resolvers."""
    mangled, resolvers = {}, []
    for raw, plain in zip(nm(binary), nm(binary, "-C")):
        if len(raw) < 3 or raw[1] not in CODE_TYPES:
            continue
        name, shown = raw[2], " ".join(plain[2:])
        mangled.setdefault(shown, []).append(name)
        mangled.setdefault("0x%016x" % int(raw[0], 16), []).append(name)
        if raw[1] == "i" or name.endswith("_ifunc"):
            resolvers.append(name)
    return mangled, resolvers


def touched_data(binary, trace):
    """The binary's data symbols in the order a lackey trace first reads or writes them."""
    spans = sorted((int(r[0], 16), int(r[1], 16), r[3]) for r in nm(binary, "-S")
                   if len(r) == 4 and r[2] in DATA_TYPES)
    starts = [s[0] for s in spans]
    order, seen = [], set()
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line[:2] not in (" L", " S", " M"):
                continue
            address = int(line[3:].split(",")[0], 16)
            i = bisect.bisect_right(starts, address) - 1
            if i < 0:
                continue
            start, size, name = spans[i]
            if start <= address < start + max(size, 1) and name not in seen:
                seen.add(name)
                order.append(name)
    return order


# Steps the C library's start-up of the door's static objects (the vDSO among them) natively,
# instruction by instruction, printing each function entered.
GDB_STEPPER = r"""
import gdb
gdb.execute("set pagination off")
gdb.execute("break _dl_non_dynamic_init")
gdb.execute("run")
caller = gdb.selected_frame().older().name()
last = None
for _ in range(200000):
    frame = gdb.selected_frame()
    name = frame.name()
    if name != last:
        last = name
        print("ENTERED 0x%x" % frame.pc())
    if name == caller:
        break
    gdb.execute("stepi", to_string=True)
"""


def native_start_functions(binary):
    """Addresses in the functions the C library's set-up runs natively, in the order first
    entered; none without gdb."""
    if not shutil.which("gdb"):
        print("no gdb: the C library's set-up is ordered as valgrind sees it", file=sys.stderr)
        return []
    work = tempfile.mkdtemp(prefix="moonpurse-hot-")
    try:
        door = os.path.join(work, "moonpurse")
        shutil.copy2(binary, door)
        script = os.path.join(work, "step.py")
        with open(script, "w", encoding="utf-8") as f:
            f.write(GDB_STEPPER)
        ours, theirs = socket.socketpair()
        out = subprocess.run(
            ["gdb", "-q", "-batch", "-nx", "-x", script, "--args", door, "--line", "fd:3", "1"],
            cwd=work, preexec_fn=lambda: os.dup2(theirs.fileno(), 3), close_fds=False,
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=900).stdout
        theirs.close()
        ours.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    order, seen = [], set()
    for line in out.splitlines():
        if line.startswith("ENTERED "):
            address = int(line.split()[1], 16)
            if address not in seen:
                seen.add(address)
                order.append(address)
    return order


def function_names_at(binary, addresses):
    """The binary's names of the functions that hold each address (a function's aliases
    included), each once."""
    held = {}  # start -> [size, names]
    for r in nm(binary, "-S"):
        if len(r) == 4 and r[2] in CODE_TYPES:
            entry = held.setdefault(int(r[0], 16), [0, []])
            entry[0] = max(entry[0], int(r[1], 16))
            entry[1].append(r[3])
    starts = sorted(held)
    names, seen = [], set()
    for address in addresses:
        i = bisect.bisect_right(starts, address) - 1
        if i < 0 or address >= starts[i] + max(held[starts[i]][0], 1):
            continue
        for name in held[starts[i]][1]:
            if name not in seen:
                seen.add(name)
                names.append(name)
    return names


def run_start(binary, tool_args):
    """Runs a copy of the door under valgrind until its notice has arrived, then hangs up."""
    work = tempfile.mkdtemp(prefix="moonpurse-hot-")
    try:
        door = os.path.join(work, "moonpurse")
        shutil.copy2(binary, door)
        ours, theirs = socket.socketpair()
        proc = subprocess.Popen(
            ["valgrind", "-q", *tool_args, door, "--line", "fd:3", "1"], cwd=work,
            preexec_fn=lambda: os.dup2(theirs.fileno(), 3), close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        theirs.close()
        ours.settimeout(60)
        got = b""
        while b"NOTICE" not in got:
            chunk = ours.recv(4096)
            if not chunk:
                break
            got += chunk
        ours.close()
        proc.wait(timeout=60)
        if b"NOTICE" not in got:
            sys.exit("the door under valgrind sent no notice")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: hot_symbols.py BUILD_DIR (a Release build with MOONPURSE_BENCH=ON)")
    build = sys.argv[1]
    binary = os.path.join(build, "moonpurse")
    with tempfile.TemporaryDirectory() as tmp:
        start, visit = os.path.join(tmp, "start.out"), os.path.join(tmp, "visit.out")
        trace = os.path.join(tmp, "start.trace")
        # The start's profile is cut where the door's output first leaves for the caller: the
        # notice is sent then.
        run_start(binary, ["--tool=callgrind", "--callgrind-out-file=" + start,
                           "--show-below-main=yes", "--dump-after=*FlushOutput*"])
        run_start(binary, ["--tool=lackey", "--trace-mem=yes", "--log-file=" + trace])
        subprocess.run([os.path.join(build, "bench", "bench_against_ideal"), "--only", "callgrind",
                        visit], check=True, stdout=subprocess.DEVNULL)
        native = native_start_functions(binary)
        mangled, resolvers = code_symbols(binary)
        order, placed = [], set()

        def place(names):
            for name in names:
                if name not in placed:
                    placed.add(name)
                    order.append(name)

        place(["_start"])  # the entry point, which callgrind does not name
        place(resolvers)
        place(function_names_at(binary, native))
        parts = sorted((p for p in os.listdir(tmp) if p.startswith("start.out")),
                       key=lambda p: int(p.rsplit(".", 1)[1]) if p[-1].isdigit() else 1 << 30)
        for profile in [os.path.join(tmp, p) for p in parts] + [visit]:
            for name in called_functions(profile):
                place(mangled.get(name, []))
        functions = len(order)
        place(touched_data(binary, trace))
    with open(os.path.join(HERE, "hot_symbols.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(order) + "\n")
    print(f"{functions} functions, {len(order) - functions} data symbols")


if __name__ == "__main__":
    main()
