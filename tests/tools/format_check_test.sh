#!/bin/sh
# The C++ files of src/ and tests/ are as clang-format writes them under the door's .clang-format,
# and a formatted file with its layout spoilt (one indent taken away) is caught.
set -eu
src=$1
cd "$src"
files=$(find src tests -name '*.cc' -o -name '*.h' | sort)
# shellcheck disable=SC2086
clang-format --dry-run -Werror $files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp .clang-format "$work/"
clang-format src/common/text.cc > "$work/text.cc"
clang-format --dry-run -Werror "$work/text.cc"
sed -i '0,/^  [a-z]/s/^  //' "$work/text.cc"
if clang-format --dry-run -Werror "$work/text.cc" 2>/dev/null; then
  echo "a file with a missing indent passed the format check" >&2
  exit 1
fi
echo "src/ and tests/ are formatted; a spoilt layout is caught"
