#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for tests and benchmarks.
#   scripts/pg-test-cluster.sh start [DIR]   initdb (first time) and start; prints the export lines
#   scripts/pg-test-cluster.sh env [DIR]     prints the export lines of a running cluster
#   scripts/pg-test-cluster.sh stop [DIR]    stops it and removes DIR
# DIR defaults to build/pgtest. The server runs as a non-root user (the "postgres" system user when started
# by root), listens on a Unix socket inside DIR and on 127.0.0.1 only, and trusts the socket while
# 127.0.0.1 asks for passwords (scram-sha-256), so tests can check wrong passwords. The suite's roles and
# database are made as the README has a DBA make them (suitedb/postgres/dba-setup.sql): a non-superuser owner
# zepra_owner, NOINHERIT plant users zepra_demo and zepra_admin, the application role zepra_user.
#   eval "$(scripts/pg-test-cluster.sh start)"; ...; scripts/pg-test-cluster.sh stop
set -euo pipefail

command=${1:-}
dir=${2:-build/pgtest}
case "$command" in start | stop | env) ;; *)
  echo "usage: $0 start|stop|env [DIR]" >&2
  exit 2
  ;;
esac
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
bindir=${EST_PG_BINDIR:-/usr/lib/postgresql/15/bin}
socket=$(sed -n 's/^socket=//p' "$dir/cluster.conf" 2>/dev/null || true)
# The server's own folder: DIR, or one under /tmp when the server's user cannot reach DIR (a build tree
# under a home folder it may not enter).
home=$(sed -n 's/^home=//p' "$dir/cluster.conf" 2>/dev/null || true)
[ -n "$home" ] || home="$dir"
data="$home/data"
admin=est_admin
tree=$(cd "$(dirname "$0")/.." && pwd)

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

port_of() { sed -n 's/^port=//p' "$dir/cluster.conf" 2>/dev/null; }
password_of() { sed -n 's/^password=//p' "$dir/cluster.conf" 2>/dev/null; }

print_env() {
  local port
  port=$(port_of)
  echo "export EST_PG_URI='postgresql:///postgres?host=$socket&port=$port&user=$admin'"
  echo "export EST_PG_TCP_PORT='$port'"
  echo "export EST_PG_USER_PASSWORD='$(password_of)'"
}

running() { [ -f "$data/postmaster.pid" ] && as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; }

stop() {
  if running; then as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null; fi
  case "$socket" in /tmp/est-pg-*) rm -rf "$socket" ;; esac
  case "$home" in /tmp/est-pg-*) rm -rf "$home" ;; esac
  rm -rf "$dir"
}

free_port() {
  local p
  for p in $(seq 54329 54429); do
    # Nothing answers on 127.0.0.1:p yet.
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return
    fi
  done
  echo "no free port between 54329 and 54429" >&2
  return 1
}

start() {
  if running; then
    print_env
    return
  fi
  [ -x "$bindir/initdb" ] || {
    echo "PostgreSQL 15 is not installed ($bindir/initdb missing): apt-get install postgresql" >&2
    exit 1
  }
  home="$dir"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$dir"
    if ! runuser -u postgres -- test -w "$dir"; then
      home=$(mktemp -d /tmp/est-pg-XXXXXX)
      chown postgres "$home"
    fi
  fi
  data="$home/data"
  rm -rf "$data"
  # A Unix socket's path must stay short (about 100 bytes); a deep build tree gets one under /tmp.
  socket="$home/socket"
  if [ ${#socket} -gt 80 ]; then socket=$(mktemp -d /tmp/est-pg-XXXXXX); fi
  rm -rf "$socket"
  mkdir -p "$socket"
  [ "$(id -u)" -ne 0 ] || chown postgres "$socket"
  local port password
  port=$(free_port)
  # A fresh password per cluster for the login roles (over 127.0.0.1); the socket needs none.
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  umask 077
  printf 'port=%s\npassword=%s\nsocket=%s\nhome=%s\n' "$port" "$password" "$socket" "$home" >"$dir/cluster.conf"
  as_owner "$bindir/initdb" -D "$data" -U "$admin" --auth-local=trust --auth-host=scram-sha-256 \
    --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
  }
  # Durability is of no use to a cluster thrown away after the run; speed is.
  as_owner "$bindir/pg_ctl" -D "$data" -l "$home/server.log" -w -t 60 \
    -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$socket -c fsync=off \
        -c synchronous_commit=off -c full_page_writes=off -c max_connections=120 -c shared_buffers=256MB \
        -c max_wal_size=4GB -c log_min_messages=warning -c log_parameter_max_length_on_error=0" \
    start >/dev/null || {
    cat "$home/server.log" >&2
    exit 1
  }
  # The suite's roles and database as the README has a DBA make them (the same file), then the login roles'
  # password: the cluster's own, for connections over 127.0.0.1.
  as_owner "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$socket" -p "$port" -U "$admin" -d postgres \
    <"$tree/suitedb/postgres/dba-setup.sql" >/dev/null
  as_owner "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$socket" -p "$port" -U "$admin" -d postgres \
    -v pw="$password" >/dev/null <<'SQL'
ALTER ROLE zepra_owner PASSWORD :'pw';
ALTER ROLE zepra_demo PASSWORD :'pw';
ALTER ROLE zepra_admin PASSWORD :'pw';
SQL
  print_env
}

case "$command" in
start) start ;;
stop) stop ;;
env) running && print_env || {
  echo "no cluster running in $dir" >&2
  exit 1
} ;;
esac
