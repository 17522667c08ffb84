#!/usr/bin/env python3
# One visit as systemd's socket unit starts the door: the caller's connection is the door's
# standard input and output (a socketpair here), with the unit's command line. Plays BOB in and
# out and exits with the door's status.
import os, socket, subprocess, sys, time, select
door, data = sys.argv[1], sys.argv[2]
ours, theirs = socket.socketpair()
cmd = [door, "--data", data, "--line", "stdio", "--telnet", "--terminal", "auto", "1"]
p = subprocess.Popen(cmd, stdin=theirs.fileno(), stdout=theirs.fileno(), stderr=subprocess.PIPE, cwd=data, close_fds=True)
theirs.close()
got = b""
def wait_for(needle, timeout=10):
    global got
    end = time.time() + timeout
    while needle not in got:
        left = end - time.time()
        if left <= 0: raise SystemExit("timed out waiting for %r; got %r" % (needle, got[-300:]))
        r, _, _ = select.select([ours], [], [], left)
        if r:
            b = ours.recv(65536)
            if not b: raise SystemExit("the door hung up before %r" % needle)
            got += b
# Each answer goes once the prompt is there and the door has had a moment to open its field
# (keys typed ahead of a field are discarded).
for needle, keys in [(b"Press [Q] to Quit, or [ENTER] to Play...", b"\r"), (b"ENTER YOUR NAME OR HANDLE:", b"bob\r"), (b"Enter the number of your choice:", b"7")]:
    wait_for(needle); time.sleep(0.3); ours.sendall(keys)
wait_for(b"THANKS FOR PLAYING, BOB")
sys.exit(p.wait(10))
