#!/bin/sh
# The board generator's check mode: the committed boards match what it writes, and a board edited
# by hand (one byte of a copy changed) is caught.
set -eu
src=$1
python3 "$src/tools/gen_screens.py" --check --dir "$src/src/terminal/boards"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/src/terminal/boards/*.cc "$work"/
sed -i '0,/\\xc4/s//\\xcd/' "$work/dice_board.cc"
if python3 "$src/tools/gen_screens.py" --check --dir "$work" 2>/dev/null; then
  echo "a hand-edited board passed the check" >&2
  exit 1
fi
echo "boards match the generator; a hand edit is caught"
