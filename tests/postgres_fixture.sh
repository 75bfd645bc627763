#!/bin/sh
# One PostgreSQL server for a whole CTest run: `start FOLDER` makes a fresh cluster in FOLDER
# that listens on a Unix socket there and on no TCP port; `stop FOLDER` ends it and removes the
# folder. The database tests reach it through KELVO_TEST_POSTGRES and make databases of their
# own on it. The server refuses to run as root: as root (CI) its tools run as "postgres".
set -eu
action=$1
folder=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}
case $action in
start)
    if [ -d "$folder/data" ]; then
        as_server "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    mkdir -p "$folder"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$folder"
    as_server "$bin/initdb" -D "$folder/data" -U kelvo --auth=trust --no-sync --encoding=UTF8 \
        --locale=C >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log"; exit 1; }
    # No fsync: the cluster is thrown away with the run.
    as_server "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" \
        -o "-c listen_addresses='' -k $folder -F" -w start >/dev/null ||
        { cat "$folder/server.log"; exit 1; }
    ;;
stop)
    if [ -d "$folder/data" ]; then
        as_server "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null || true
    fi
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
