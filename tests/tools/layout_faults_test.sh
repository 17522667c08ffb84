#!/bin/sh
# The floor check finds what it is for: each case plants one line at the top of a file in a
# scratch copy of src/ (a new file, and folder, where none is) and expects the check to pass or
# fail; a failure must name the file. Usage: layout_faults_test.sh
# SOURCE_DIR.
set -eu
root=$1
check=$root/tests/tools/layout_check_test.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

# file (under src/) | planted line | pass or fail
cases='games/lotto.cc|#include <poll.h>|fail
games/lotto.cc|#include <sys/socket.h>|fail
bank/score_file.cc|#include "visit/run_visit.h"|fail
bank/score_file.cc|#include "games/lotto.h"|fail
common/text.cc|#include "store/data_file.h"|fail
store/data_file.cc|#include "port/hangup.h"|fail
store/data_file.cc|#include "screen/grid.h"|fail
screen/grid.cc|#include "store/data_file.h"|fail
store/data_file.cc|#include <signal.h>|fail
store/data_file.cc|#include <poll.h>|fail
port/port.cc|#include "terminal/terminal.h"|fail
host/listener.cc|#include <signal.h>|fail
main.cc|#include <termios.h>|fail
console/sysop_keys.cc|#include "games/lotto.h"|fail
newfloor/thing.cc|#include "common/text.h"|fail
settings/settings.cc|#include "terminal/terminal.h"|fail
store/data_file.cc|#include <sys/file.h>|pass
port/port.cc|#include <poll.h>|pass
port/port.cc|#include "store/lock_wait.h"|pass
games/lotto.cc|#include "bank/billionaires.h"|pass
console/sysop_keys.cc|#include "terminal/terminal.h"|pass
main.cc|#include "host/listener.h"|pass'

cp -R "$root/src" "$scratch/src"
IFS='
'
for c in $cases; do
  file=${c%%|*}
  rest=${c#*|}
  line=${rest%|*}
  want=${rest##*|}
  target=$scratch/src/$file
  dir=$(dirname "$target")
  madeDir=false
  [ -d "$dir" ] || { mkdir -p "$dir"; madeDir=true; }
  [ -f "$target" ] && cp "$target" "$scratch/original" || rm -f "$scratch/original"
  { printf '%s\n' "$line"; cat "$target" 2>/dev/null || true; } >"$scratch/planted"
  mv "$scratch/planted" "$target"
  if sh "$check" "$scratch" >"$scratch/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "planting '$line' in src/$file: the check said $got, expected $want" >&2
    cat "$scratch/out" >&2
    status=1
  elif [ "$got" = fail ] && ! grep -q "^$file:" "$scratch/out"; then
    echo "planting '$line' in src/$file: the check failed without naming the file" >&2
    cat "$scratch/out" >&2
    status=1
  fi
  # The copy is put back as it was for the next case.
  if [ -f "$scratch/original" ]; then mv "$scratch/original" "$target"; else rm -f "$target"; fi
  if $madeDir; then rm -rf "$dir"; fi
done
[ $status -eq 0 ] && echo "every planted fault is found"
exit $status
