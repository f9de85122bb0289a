#!/usr/bin/env bash
# Installs what is needed, builds the agent and runs its real job once: an embedded demo ERP
# database (two active companies with a few dozen invoices), a local FTP server on 127.0.0.1, an INI
# file for them, then `tessaran /I /V`. Shows what arrived on the FTP server and where the log is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target tessaran

demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/app" "$demo/ftp" "$demo/temp"
cp "$build/bin/tessaran" "$build/bin/tessaran.defaults.ini" "$demo/app/"
bash "$root/scripts/make-demo-db.sh" "$demo/erp.fdb" >/dev/null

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

echo "== tessaran /I /V"
status=0
TZ="${TZ:-America/Sao_Paulo}" TEMP="$demo/temp" "$demo/app/tessaran" /I /V || status=$?
echo
echo "== exit code: $status"
echo "== on the FTP server ($demo/ftp):"
for f in "$demo"/ftp/*; do
  [ -e "$f" ] || { echo "   (nothing)"; break; }
  echo "   $(basename "$f"): $(7z l "$f" | awk '/files?$/ {print $(NF-1), "XML files"}' | tail -1)"
done
echo "== log: $(ls "$demo"/app/Logs/*.log)"
exit "$status"
