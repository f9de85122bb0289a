#!/usr/bin/env bash
# Creates the demo ERP database: db/schema.sql plus the rows of db/demo/generate_demo.py, whose
# invoices are dated relative to today and whose fiscal movement is that of the previous month.
# Usage: make-demo-db.sh <target.fdb> [<sped folder>]
# The SPED folder is where the agent writes the companies' SPED files (default: "sped" beside the
# database); it is stored as an absolute path. The target must not exist yet: an existing database
# is never overwritten.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ -z "$1" ]; then
  echo "usage: $0 <target.fdb> [<sped folder>]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
target="$(realpath -m -- "$1")"
sped_folder="$(realpath -m -- "${2:-$(dirname -- "$target")/sped}")"
if [ -e "$target" ]; then
  echo "$target already exists; remove it first or choose another name" >&2
  exit 1
fi
mkdir -p -- "$(dirname -- "$target")"

work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
/usr/bin/python3 "$root/db/demo/generate_demo.py" "$work/demo.sql" "$sped_folder"

# isql reads paths inside quoted SQL literals: double any single quote.
sql_quote() { printf "'%s'" "${1//\'/\'\'}"; }
{
  echo "SET SQL DIALECT 3;"
  echo "CREATE DATABASE $(sql_quote "$target") USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"
  echo "INPUT $(sql_quote "$root/db/schema.sql");"
  echo "COMMIT;"
  echo "INPUT $(sql_quote "$work/demo.sql");"
  echo "COMMIT;"
} > "$work/create.sql"

# The scripts are UTF-8; the database stores WIN1252 text and the XML documents as raw bytes.
if ! isql-fb -q -b -ch UTF8 -i "$work/create.sql" > "$work/isql.out" 2>&1; then
  cat "$work/isql.out" >&2
  rm -f -- "$target"
  echo "demo database not created" >&2
  exit 1
fi
echo "$target"
