#!/usr/bin/env bash
# Sets everything up, builds, and runs the main job: the host opening report EST026 on the demo database.
# Extra arguments go to est026-host (--db FILE, --language 1|2|3, --modeless, --server-clock-offset HOURS).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
# The plant's screens use Brazilian number and date conventions unless the caller chose a language.
case "${LANG:-C}" in C|C.*|POSIX|"") export LANG=pt_BR.UTF-8 ;; esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: running under Xvfb (set DISPLAY to use your own)." >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/est026-host --db build/est026-demo.db "$@"
fi
exec build/bin/est026-host --db build/est026-demo.db "$@"
