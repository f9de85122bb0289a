#!/usr/bin/env bash
# Installs what is needed, builds the agent and runs its real job once: an embedded demo ERP
# database (two active companies with a few dozen invoices and the previous month's fiscal
# movement), a local FTP server on 127.0.0.1, an INI file for them with no SPED upload recorded yet,
# then `tessaran /V`: the NF-e export and, since a SPED file is due, each company's SPED Fiscal file
# of the previous month. Shows the SPED files with their record counts, what arrived on the FTP
# server, the last run's summary per company (tessaran --estado), and where the log is. Each SPED
# file is shown with the result of the product's check (tessaran-checa-sped), the one the agent runs
# before it delivers a file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target tessaran tessaran-checa-sped

# The demo's "previous month" and the agent's are the same month, whatever the machine's zone.
export TZ="${TZ:-America/Sao_Paulo}"
# The demo's database is a file of its own, opened in-process. A plain path asks this machine's own
# Firebird server first (an ERP's database is served by one): where the package's service runs, it
# would answer for the demo's file and refuse the demo's built-in user. The demo runs with the
# client configuration the build writes for the tests, which names no local server.
export FIREBIRD="$build/firebird-client"
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/app" "$demo/ftp" "$demo/temp"
cp "$build/bin/tessaran" "$build/bin/tessaran.defaults.ini" "$demo/app/"
bash "$root/scripts/make-demo-db.sh" "$demo/erp.fdb" "$demo/sped" >/dev/null

ftp_user="demo"
ftp_password="demo-$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')"
/usr/bin/python3 "$root/scripts/ftp_server.py" "$demo/ftp" "$ftp_user" "$ftp_password" > "$demo/ftp.port" 2>"$demo/ftp.log" &
ftp_pid=$!
trap 'kill $ftp_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q '^PORT' "$demo/ftp.port" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/^PORT/{print $2}' "$demo/ftp.port")"
[ -n "$port" ] || { echo "the local FTP server did not start" >&2; cat "$demo/ftp.log" >&2; exit 1; }

cat > "$demo/app/Zerb.ini" <<INI
[Dados]
DataBase=$demo/erp.fdb
[FTP]
Host=127.0.0.1:$port
UserName=$ftp_user
Password=$ftp_password
INI

echo "== tessaran /V"
status=0
TEMP="$demo/temp" "$demo/app/tessaran" /V || status=$?
echo
echo "== exit code: $status"

# Lines per record type, in the order the file holds them.
record_counts() {
  awk -F'|' '{ if (!($2 in n)) order[++k] = $2; n[$2]++ }
             END { for (i = 1; i <= k; i++) printf "%s=%d%s", order[i], n[order[i]], (i % 10 ? " " : "\n") }' "$1"
  echo
}
echo "== SPED files written ($demo/sped):"
found=0
while IFS= read -r -d '' f; do
  found=1
  echo "   $f ($(wc -l < "$f") lines)"
  record_counts "$f" | sed 's/^/      /'
  # The same check the agent ran before delivering the file.
  "$build/bin/tessaran-checa-sped" "$f" | sed 's/^/      check: /' || true
done < <(find "$demo/sped" -name '*.txt' -print0 2>/dev/null | sort -z)
[ "$found" = 1 ] || echo "   (none)"

echo "== on the FTP server ($demo/ftp):"
for f in "$demo"/ftp/*; do
  [ -e "$f" ] || { echo "   (nothing)"; break; }
  case "$f" in
    *.7z) echo "   $(basename "$f"): $(7z l "$f" | awk '/files?$/ {print $(NF-1), "XML files"}' | tail -1)" ;;
    *) echo "   $(basename "$f"): $(wc -l < "$f") lines" ;;
  esac
done
grep -h 'DataUltimoSPED' "$demo/app/tessaran.estado.ini" 2>/dev/null | sed 's/^/== tessaran.estado.ini: /' || true
echo "== tessaran --estado"
"$demo/app/tessaran" --estado || true
echo "== log: $(ls "$demo"/app/Logs/*.log)"
exit "$status"
