#!/bin/sh
# The layering the code relies on: the screen model includes no OS header, and games, bank and
# visit reach the terminal only through its primitives (no platform header, no terminal parts).
set -eu
src=$1/src
status=0
if grep -nE '#include <(unistd|fcntl|poll|termios|signal|pty)\.h>|#include <(sys|arpa|netinet)/' \
    "$src"/screen/*.h "$src"/screen/*.cc; then
  echo "the screen model includes an OS header" >&2
  status=1
fi
if grep -nE '#include "terminal/(port/|terminal_parts\.h)' \
    "$src"/games/* "$src"/bank/* "$src"/visit/*; then
  echo "games, bank or visit reach past the terminal's primitives" >&2
  status=1
fi
# The league's packet format, signatures, members, settings and table are pure: bytes and text in,
# fields out; its files reach the disk only through src/store/.
league_pure="ftn_address league_date league_packet packet_signing league_members league_settings league_table bso_names"
for unit in $league_pure; do
  if grep -nE '#include <(unistd|fcntl|poll|termios|signal|pty|dirent)\.h>|#include <(sys|arpa|netinet)/|#include "(port|store)/' \
      "$src/league/$unit.h" "$src/league/$unit.cc"; then
    echo "the league's unit $unit is not pure" >&2
    status=1
  fi
done
if grep -nE '#include <(unistd|fcntl|dirent)\.h>|#include <sys/' "$src"/league/*; then
  echo "the league reaches the disk past src/store/" >&2
  status=1
fi
[ $status -eq 0 ] && echo "layering holds"
exit $status
