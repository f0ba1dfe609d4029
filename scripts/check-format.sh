#!/usr/bin/env bash
# Checks that every C++ source and header of the program, its tests, tools
# and benchmarks is formatted as .clang-format says; names the files that
# are not. Format them with: clang-format -i <files>
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -d '' files < <(find src tests tools benchmarks -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.c' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "check-format.sh: no C++ files found" >&2; exit 1; }

if ! report="$(clang-format --dry-run --Werror "${files[@]}" 2>&1)"; then
  echo "$report" | head -n 60 >&2
  echo "check-format.sh: not formatted with .clang-format:" >&2
  echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/  \1/p' | sort -u >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} files formatted"
