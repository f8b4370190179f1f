#!/usr/bin/env bash
# Fails when a backend folder of the database engine includes another backend's folder, or when platform/
# includes plugin/, suitedb/ or hostapp/. Prints each offending line as FILE:LINE: TEXT. Checks the tree at
# ROOT when given (the source tree otherwise).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

backends=(embedded postgres odbc)
found=0

# The include lines of the C and C++ files under $1, as FILE:LINE:TEXT.
includes() {
  grep -rnE --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' --include='*.in' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$1" || true
}

report() {
  echo "$1" >&2
  found=1
}

for b in "${backends[@]}"; do
  dir=platform/db/$b
  [[ -d $dir ]] || continue
  for other in "${backends[@]}"; do
    [[ $other == "$b" ]] && continue
    # "odbc/x.h", "platform/db/odbc/x.h" or "../odbc/x.h" all reach the other folder
    while IFS= read -r line; do
      [[ -n $line ]] && report "$line: $dir includes the $other backend"
    done < <(includes "$dir" | grep -E "[\"</]${other}/" || true)
  done
done

while IFS= read -r line; do
  [[ -n $line ]] && report "$line: platform/ reaches up"
done < <(includes platform | grep -E '["</](plugin|suitedb|hostapp)/' || true)

if [[ $found -ne 0 ]]; then
  echo "check-includes: the layering above is broken" >&2
  exit 1
fi
echo "check-includes: no backend includes another, platform/ reaches nothing above it"
