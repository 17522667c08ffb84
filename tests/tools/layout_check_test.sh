#!/bin/sh
# The floors of src/: every include names a floor below its own (or its own folder), and only the
# platform floor (src/port/) includes an OS header; the data files (src/store/) may include the
# headers of file calls. Usage: layout_check_test.sh SOURCE_DIR. Prints each fault; fails on any.
#
# Floors, bottom to top (a folder may include the folders listed for it, and itself):
#   common                      pure helpers
#   screen, store               the screen model; the data files (neither includes the other)
#   port                        every OS call; it may include screen and store (it implements
#                               the lock wait store/ is handed, and presents screens)
#   settings, terminal, console, bank, games, league (beside games), visit, host, then src/*.cc
#   (the program)
# A folder that does not exist yet is simply not there to check.
set -eu
src=$1/src
status=0

# What each folder may include, besides itself.
allowed='common:
screen:common
store:common
port:common screen store
settings:common screen store port
terminal:common screen store port settings
console:common screen store port settings terminal
bank:common screen store port settings terminal console
games:common screen store port settings terminal console bank
league:common screen store port settings terminal console bank
visit:common screen store port settings terminal console bank games league
host:common screen store port settings terminal console bank games visit league
program:common screen store port settings terminal console bank games visit host league'

# OS headers (descriptors, termios, sockets, signals, poll, fork, syslog, and the like) and the
# socket and signal parts of Boost.Asio.
os_headers='#include <(unistd|fcntl|poll|termios|signal|pty|syslog|netdb|dirent|dlfcn|pwd|grp|spawn|sched|pthread|utmp|utmpx|ifaddrs|wait)[.]h>|#include <csignal>|#include <(sys|arpa|netinet|net|linux)/|#include <boost/asio/(ip|posix|local|signal_set|io_context)'
# The file calls the data files make: open, read, write, fsync, rename, flock, stat, and the names
# in their directory (readdir).
file_headers='#include <(fcntl|unistd|dirent)[.]h>|#include <sys/(stat|statvfs|file|types)[.]h>'

# One pass over every file: a file directly in src/ is the program's.
find "$src" -type f \( -name '*.h' -o -name '*.cc' \) | sort | xargs awk -v src="$src/" \
  -v allowed="$allowed" -v os="$os_headers" -v files="$file_headers" '
  BEGIN {
    n = split(allowed, rows, "\n")
    for (r = 1; r <= n; ++r) {
      split(rows[r], kv, ":")
      floor[kv[1]] = " " kv[2] " "
    }
  }
  FILENAME != current {
    current = FILENAME
    rel = substr(FILENAME, length(src) + 1)
    folder = index(rel, "/") ? substr(rel, 1, index(rel, "/") - 1) : "program"
    if (!(folder in floor)) {
      print rel ": src/" folder "/ has no floor (add it to tests/tools/layout_check_test.sh)" > "/dev/stderr"
      bad = 1
    }
  }
  !(folder in floor) { next }
  folder != "port" && $0 ~ os && !(folder == "store" && $0 ~ files) {
    print rel ":" FNR ": " $0 " (an OS header outside src/port/)" > "/dev/stderr"
    bad = 1
  }
  /^[ \t]*#[ \t]*include[ \t]*"[a-z_0-9]+\// {
    inc = $0
    sub(/^[^"]*"/, "", inc)
    sub(/\/.*/, "", inc)
    if (inc != folder && index(floor[folder], " " inc " ") == 0) {
      print rel ":" FNR ": includes " inc "/ from above its floor" > "/dev/stderr"
      bad = 1
    }
  }
  END { exit bad }
' && echo "the floors hold" || status=1

# The league's packet format, signatures, members, settings and table are pure: bytes and text in,
# fields out, no file call of their own.
for unit in ftn_address league_date league_packet packet_signing league_members league_settings league_table bso_names; do
  for f in "$src/league/$unit.h" "$src/league/$unit.cc"; do
    if [ -f "$f" ] && grep -nE '#include "(port|store)/' "$f"; then
      echo "the league's unit $unit is not pure" >&2
      status=1
    fi
  done
done
exit $status
