#!/usr/bin/env bash
# scripts/check-includes.sh on small trees with and without a broken layer, then on the source tree itself.
set -uo pipefail
source_dir=$1
check=$source_dir/scripts/check-includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME FILE TEXT...: a tree holding FILE with the include line TEXT (and a sound file beside it)
tree() {
  local root=$work/$1
  mkdir -p "$root/platform/db/embedded" "$root/platform/db/odbc" "$root/platform/db/postgres" "$root/platform/db/sqlite"
  printf '#include "sqlite/SessionState.h"\n#include "backend/Backend.h"\n' > "$root/platform/db/odbc/Sound.cpp"
  if [[ $# -ge 3 ]]; then
    mkdir -p "$(dirname "$root/$2")"
    printf '%s\n' "$3" > "$root/$2"
  fi
  echo "$root"
}

# expect STATUS NAME [FILE TEXT]: the check's exit status on that tree, and the file named when it fails
expect() {
  local want=$1 name=$2 root out status
  shift 2
  root=$(tree "$name" "$@")
  out=$(bash "$check" "$root" 2>&1)
  status=$?
  if [[ $status -ne $want ]]; then
    echo "FAIL $name: exit $status, want $want: $out"
    failures=$((failures + 1))
  elif [[ $want -ne 0 && $out != *"$1"* ]]; then
    echo "FAIL $name: the offending file is not named: $out"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

expect 0 sound
expect 1 odbc_includes_embedded platform/db/odbc/OdbcBackend.cpp '#include "embedded/ForeignConnection.h"'
expect 1 embedded_includes_postgres platform/db/embedded/X.h '#  include <postgres/PostgresBackend.h>'
expect 1 postgres_includes_odbc_by_path platform/db/postgres/Y.cpp '#include "platform/db/odbc/OdbcConnection.h"'
expect 1 postgres_includes_odbc_upwards platform/db/postgres/Z.cpp '#include "../odbc/Markers.h"'
expect 1 platform_includes_plugin platform/report/Page.cpp '#include "plugin/data/SharedRoutines.h"'
expect 1 platform_includes_suitedb platform/db/sqlite/S.cpp '#include "suitedb/server/ServerRoutines.h"'
expect 1 platform_includes_hostapp platform/ui/W.h '#include "hostapp/HostStartUp.h"'
expect 0 commented_out platform/db/odbc/C.cpp '// #include "embedded/EmbeddedBackend.h" is not an include'
expect 0 pgsession_is_no_backend platform/db/odbc/P.cpp '#include "pgsession/PgSession.h"'

if bash "$check" "$source_dir" > /dev/null 2>&1; then
  echo "ok source tree"
else
  echo "FAIL the source tree breaks the layering:"
  bash "$check" "$source_dir"
  failures=$((failures + 1))
fi
exit $((failures > 0))
