#!/usr/bin/env bash
# Fails when a C/C++ file under src/, tests/ or bench/ that changed since a base
# revision is not formatted as .clang-format says; names each such file and the first
# lines clang-format would change. Changed means committed since the base, staged,
# not staged, or new and not yet tracked.
#   scripts/check-format.sh [<base revision>]
# The base is, in this order: the argument, the revision recorded in
# .clang-format-base (the commit that formatted the whole tree), or none. Without a
# base, or when the base is not in this clone's history (a shallow clone), every
# tracked C/C++ file is checked.
set -euo pipefail
cd "$(dirname "$0")/.."

base="${1:-}"
if [ -z "$base" ] && [ -f .clang-format-base ]; then
  base="$(tr -d '[:space:]' < .clang-format-base)"
fi

paths=(src tests bench)
is_code='\.(h|hpp|inl|c|cpp)$'
if [ -n "$base" ] && git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  what="changed since $base"
  mapfile -t files < <({
    git diff --name-only --diff-filter=ACMR "$base" -- "${paths[@]}"
    git ls-files --others --exclude-standard -- "${paths[@]}"
  } | grep -E "$is_code" | sort -u)
else
  [ -n "$base" ] && echo "check-format: $base is not in this clone's history; checking every file" >&2
  what="tracked"
  mapfile -t files < <(git ls-files -- "${paths[@]}" | grep -E "$is_code")
fi

unformatted=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! clang-format --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    unformatted=$((unformatted + 1))
    echo "not formatted: $file"
    clang-format --style=file "$file" | diff -u "$file" - | sed -n '3,14p' | sed 's/^/    /'
  fi
done

echo "== format: ${#files[@]} C/C++ files checked ($what), $unformatted not formatted"
if [ "$unformatted" -gt 0 ]; then
  echo "format them with: clang-format -i --style=file <file>..." >&2
  exit 1
fi
