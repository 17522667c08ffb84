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
[ $status -eq 0 ] && echo "layering holds"
exit $status
