#!/usr/bin/env bash
# Sets everything up, builds, and runs the main job: the host opening report EST026 on the demo database.
# Extra arguments go to est026-host (--db FILE, --language 1|2|3, --locale NAME, --modeless,
# --server-clock-offset HOURS). The demo database is made here, once: the host itself never makes one.
# Without a display nobody could see or close the window: the report then runs headless on the demo
# database (est026-batch) and the script says where the PDF and the spreadsheet are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
# The plant's screens use Brazilian number and date conventions unless the caller chose a language.
case "${LANG:-C}" in C|C.*|POSIX|"") export LANG=pt_BR.UTF-8 ;; esac
[ -f build/est026-demo.db ] || build/bin/suitedb create build/est026-demo.db
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  out="$PWD/build/demo-output"
  mkdir -p "$out"
  echo "No display: running report EST026 headless on the demo database." >&2
  build/bin/est026-batch --db build/est026-demo.db --out "$out/est026.pdf" --out "$out/est026.xlsx"
  echo "Written: $out/est026.pdf" >&2
  echo "         $out/est026.xlsx" >&2
  echo "To open the report window, run scripts/run.sh on a desktop (a session with DISPLAY set)." >&2
  exit 0
fi
exec build/bin/est026-host --db build/est026-demo.db "$@"
