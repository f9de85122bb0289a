#!/usr/bin/env bash
# The Debian package end to end, as an administrator meets it: built as README.md builds it (a build
# folder of its own without the test suite, Debian's hardening flags), its contents and dependencies
# checked (lintian too), installed with apt over a configuration an older package left, the
# installed program run as the service's user against the demo database and a local FTP server,
# the units checked by systemd-analyze, upgraded with the timer enabled, removed, purged and
# installed again. It installs on this machine, so it needs root: without it the test is skipped
# (exit 77).
# Usage: package_test.sh <source folder> <build folder>
set -euo pipefail
src="$1"
build="$2"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: o teste do pacote instala o pacote na máquina e precisa ser executado como root"
  exit 77
fi
# Two runs at once (two build folders on one machine) would install over each other.
exec 9>/run/lock/tessaran-package-test.lock
flock 9

fail() {
  echo "FALHOU: $*" >&2
  exit 1
}
expect_in() {  # text pattern what
  grep -qE -- "$2" <<<"$1" || fail "$3: '$2' não encontrado em:"$'\n'"$1"
}
# The port of an FTP server started with its output into the FIFO `$1`, in the variable `$3`: the
# "PORT <n>" it prints once it listens, read as it comes; empty when the server ended first. The FIFO
# stays open for reading on descriptor `$2`, so that the server never writes into a closed pipe.
read_port() {  # fifo descriptor variable
  local word="" number=""
  eval "exec $2<\"\$1\""
  read -r -t 120 word number <&"$2" || true
  [ "$word" = PORT ] || number=""
  printf -v "$3" '%s' "$number"
}

work="$(mktemp -d /tmp/tessaran-package-XXXXXX)"
chmod 755 "$work"
user_existed=0
getent passwd tessaran >/dev/null && user_existed=1
ftp_pid=""
ftps_pid=""
made_etc=0
cleanup() {
  [ -n "$ftp_pid" ] && kill "$ftp_pid" 2>/dev/null || true
  [ -n "$ftps_pid" ] && kill "$ftps_pid" 2>/dev/null || true
  if dpkg-query -W -f='${Status}' tessaran 2>/dev/null | grep -q "installed\|config-files"; then
    apt-get purge -y -q tessaran >/dev/null 2>&1 || true
  fi
  # The older installation's folder the test made, when the package never took it over.
  [ "$made_etc" = 1 ] && rm -rf /etc/tessaran
  # A user this test made goes with it; one the machine had stays.
  if [ "$user_existed" = 0 ] && getent passwd tessaran >/dev/null; then
    deluser --system --quiet tessaran >/dev/null 2>&1 || true
    getent group tessaran >/dev/null && delgroup --system --quiet tessaran >/dev/null 2>&1 || true
  fi
  rm -rf -- "$work"
}
trap cleanup EXIT
if dpkg-query -W -f='${Status}' tessaran 2>/dev/null | grep -q "install ok installed"; then
  fail "o pacote tessaran já está instalado nesta máquina; remova-o antes do teste"
fi

echo "== build without the tests, and cpack"
# The package's build needs neither GoogleTest nor the tests: the build folder of README.md's
# commands, kept beside the test's build folder so that a later run builds only what changed.
deb_build="$build/package-build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
package() {  # revision
  cmake -S "$src" -B "$deb_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARAN_BUILD_TESTS=OFF \
    -DTESSARAN_DEB_RELEASE="$1" "${launcher[@]}" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; fail "cmake"; }
  cmake --build "$deb_build" -j 4 >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; fail "build"; }
  (cd "$deb_build" && cpack -G DEB -B "$work/pkg-$1" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
}
package 1
grep -q '^GTest_DIR' "$deb_build/CMakeCache.txt" && fail "a construção do pacote procurou o GoogleTest"
[ ! -e "$deb_build/tests/agent" ] || fail "a construção do pacote configurou os testes"
deb="$(ls "$work"/pkg-1/tessaran_*_amd64.deb)"
dbgsym="$(ls "$work"/pkg-1/tessaran-dbgsym_*.ddeb)"

echo "== conteúdo e dependências"
contents="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/tessaran ./usr/bin/tessaran-checa-sped ./usr/share/tessaran/tessaran.defaults.ini \
         ./usr/share/tessaran/Zerb.ini.exemplo ./etc/tessaran/Zerb.ini ./lib/systemd/system/tessaran.service \
         ./lib/systemd/system/tessaran.timer ./usr/share/doc/tessaran/examples/tessaran.cron \
         ./usr/share/man/man1/tessaran.1.gz ./usr/share/man/man5/tessaran.ini.5.gz \
         ./usr/share/man/man1/tessaran-checa-sped.1.gz ./usr/share/doc/tessaran/copyright \
         ./usr/share/doc/tessaran/docs/troubleshooting.md; do
  expect_in "$contents" " $f\$" "conteúdo do pacote"
done
# Every file belongs to root and none is writable by anyone else.
if grep -vE '^[-dl]r[-w][-xs]r-[-xs]r-[-xt] root/root ' <<<"$contents" | grep -q .; then
  fail "arquivos do pacote que não são de root ou que outros podem gravar: $(grep -vE '^[-dl]r[-w][-xs]r-[-xs]r-[-xt] root/root ' <<<"$contents")"
fi
for f in $(ls "$src"/db/*grant*.sql 2>/dev/null); do
  expect_in "$contents" " ./usr/share/tessaran/$(basename "$f")\$" "script de permissões do banco"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for d in adduser tzdata libfbclient2 libxml2 liblzma5 libcurl4 libssl3 libfmt9; do
  expect_in "$depends" "(^|, )$d( |,|\$)" "dependências"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n 's/^project(tessaran VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")-1" ] ||
  fail "a versão do pacote não é a do projeto: $(dpkg-deb -f "$deb" Version)"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/tessaran/Zerb.ini ||
  fail "/etc/tessaran/Zerb.ini não é um conffile"
dpkg-deb -x "$deb" "$work/x"
readelf -S "$work/x/usr/bin/tessaran" | grep -q '\.debug_info' && fail "o programa não foi despojado dos símbolos"
# Debian's hardening: relocations read-only and bound at load, the stack protector, fortified calls.
for f in tessaran tessaran-checa-sped; do
  elf="$(readelf -lW -dW --dyn-syms "$work/x/usr/bin/$f")"
  grep -q GNU_RELRO <<<"$elf" || fail "$f sem RELRO"
  grep -qE 'BIND_NOW|FLAGS.*\bNOW\b' <<<"$elf" || fail "$f sem BIND_NOW"
  grep -q '__stack_chk_fail' <<<"$elf" || fail "$f sem o protetor de pilha"
  grep -qE '__[a-z0-9_]+_chk@' <<<"$elf" || fail "$f sem as funções fortificadas"
done
[ "$(stat -c %s "$work/x/usr/bin/tessaran")" -lt 20000000 ] || fail "o programa passa de 20 MB"
expect_in "$(dpkg-deb -c "$dbgsym")" '/usr/lib/debug/\.build-id/.+\.debug$' "pacote de símbolos"
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" 2>&1 ||
    fail "lintian: $(lintian "$deb" 2>&1)"
fi

echo "== apt install over the configuration an older package left"
# Older packages made Zerb.ini by hand in postinst: the administrator's file, with the last SPED date
# the agent kept there, becomes the conffile's edited copy, owner and mode the package's.
[ ! -e /etc/tessaran ] || fail "/etc/tessaran já existe nesta máquina; remova-o antes do teste"
made_etc=1
mkdir -m 0700 /etc/tessaran
printf '[Dados]\nDataBase=antigo.fdb\n[Tessaran]\nDataUltimoSPED=01/01/2026\n' >/etc/tessaran/Zerb.ini
old_ini="$(md5sum </etc/tessaran/Zerb.ini)"
apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt install"; }
[ "$(md5sum </etc/tessaran/Zerb.ini)" = "$old_ini" ] || fail "a instalação trocou o Zerb.ini do administrador"
getent passwd tessaran >/dev/null || fail "o usuário tessaran não foi criado"
if getent group firebird >/dev/null; then
  id -nG tessaran | grep -qw firebird || fail "o usuário tessaran não está no grupo firebird"
fi
# The configuration is root's and the service's to read; its state and logs are its own (adm reads the logs).
[ "$(stat -c '%U:%G %a' /etc/tessaran)" = "root:tessaran 750" ] || fail "/etc/tessaran: $(stat -c '%U:%G %a' /etc/tessaran)"
[ "$(stat -c '%U:%G %a' /etc/tessaran/Zerb.ini)" = "root:tessaran 640" ] || fail "Zerb.ini: $(stat -c '%U:%G %a' /etc/tessaran/Zerb.ini)"
[ "$(stat -c '%U %a' /var/lib/tessaran)" = "tessaran 700" ] || fail "/var/lib/tessaran: $(stat -c '%U %a' /var/lib/tessaran)"
[ "$(stat -c '%U:%G %a' /var/log/tessaran)" = "tessaran:adm 2750" ] || fail "/var/log/tessaran: $(stat -c '%U:%G %a' /var/log/tessaran)"
systemctl is-enabled --quiet tessaran.timer 2>/dev/null && fail "a instalação habilitou o timer"
as_service() { runuser -u tessaran -- env -i PATH=/usr/bin:/bin TZ=America/Sao_Paulo FIREBIRD_LOCK="$work/fblock" "$@"; }
for f in /usr/bin/tessaran /usr/bin /usr/share/tessaran/tessaran.defaults.ini /etc/tessaran /etc/tessaran/Zerb.ini; do
  as_service test -w "$f" && fail "o usuário do serviço pode gravar $f"
done
[ "$(as_service /usr/bin/tessaran --version)" = "Tessaran $(dpkg-deb -f "$deb" Version | cut -d- -f1)" ] ||
  fail "--version: $(as_service /usr/bin/tessaran --version)"

echo "== banco de demonstração e FTP local"
mkdir -p "$work/db" "$work/ftp" "$work/fblock"
bash "$src/scripts/make-demo-db.sh" "$work/db/erp.fdb" "$work/sped" >/dev/null
mkdir -p "$work/sped"
chown -R tessaran:tessaran "$work/db" "$work/sped" "$work/fblock"
mkfifo "$work/ftp.port"
/usr/bin/python3 "$src/scripts/ftp_server.py" "$work/ftp" agente segr3do >"$work/ftp.port" 2>"$work/ftp.log" &
ftp_pid=$!
read_port "$work/ftp.port" 8 port
[ -n "$port" ] || fail "o servidor FTP não começou: $(cat "$work/ftp.log")"
write_ini() {  # FTP password [port [lines of [FTP]]]
  printf '[Dados]\nDataBase=%s\n[FTP]\nHost=127.0.0.1:%s\nUserName=agente\nPassword=%s\n%s[Tessaran]\nFusoHorario=America/Sao_Paulo\n' \
    "$work/db/erp.fdb" "${2:-$port}" "$1" "${3:-}" >/etc/tessaran/Zerb.ini
}

echo "== verificação da configuração"
write_ini errada
out="$(as_service /usr/bin/tessaran --verificar)" && fail "a verificação com a senha do FTP errada terminou com 0: $out"
expect_in "$out" "^ERRO FTP agente@127\.0\.0\.1:$port .*530.*; confira \[FTP\] Host, UserName, Password, TLS e CA em /etc/tessaran/Zerb\.ini" "senha do FTP errada"
write_ini segr3do
ini_written="$(md5sum </etc/tessaran/Zerb.ini)"
out="$(as_service /usr/bin/tessaran --verificar)" || fail "verificação: $out"
expect_in "$out" "^OK   Permissões no banco de dados" "verificação"
expect_in "$out" "^Verificação concluída: nenhum problema encontrado" "verificação"
written="$(find /var/lib/tessaran /var/log/tessaran -mindepth 1)"
[ -z "$written" ] || fail "a verificação gravou: $written"

echo "== uma execução como o usuário do serviço"
rc=0
as_service sh -c 'umask 027; exec /usr/bin/tessaran' >"$work/run.out" 2>&1 || rc=$?
log="$(cat /var/log/tessaran/Tessaran_*.log 2>/dev/null || true)"
[ "$rc" = 0 ] || fail "a execução terminou com $rc: $(cat "$work/run.out") $log"
expect_in "$log" "Tessaran .* iniciado: configuração /etc/tessaran/Zerb\.ini" "log"
expect_in "$log" "código de saída 0" "log"
ls "$work"/ftp/*_xmls_*.7z >/dev/null 2>&1 || fail "nenhum arquivo de XMLs no FTP: $(ls "$work/ftp")"
ls "$work"/ftp/*SPED_*.txt >/dev/null 2>&1 || fail "nenhum arquivo SPED no FTP: $(ls "$work/ftp")"
for f in tessaran.sped.json tessaran.estado.ini tessaran.resumo.json; do
  [ "$(stat -c '%U %a' "/var/lib/tessaran/$f")" = "tessaran 600" ] || fail "$f: $(stat -c '%U %a' "/var/lib/tessaran/$f")"
done
for f in /var/log/tessaran/Tessaran_*.log; do
  [ "$(stat -c '%G %a' "$f")" = "adm 640" ] || fail "log: $(stat -c '%G %a' "$f") $f"
done
# The date of the last delivery is the instance's state; the configuration stays as written.
expect_in "$(cat /var/lib/tessaran/tessaran.estado.ini)" "^DataUltimoSPED=$(TZ=America/Sao_Paulo date +%d/%m/%Y)" \
  "data do último SPED no estado"
[ "$(md5sum </etc/tessaran/Zerb.ini)" = "$ini_written" ] || fail "a execução alterou o Zerb.ini"
out="$(as_service /usr/bin/tessaran --estado)" || fail "--estado: $out"
expect_in "$out" "código de saída 0 \(tudo feito\)" "--estado"
expect_in "$out" "^Empresa .*\(Id: 1\): ok; .*SPED entregue" "--estado"

echo "== FTPS"
# A certificate authority of the test's own and a server certificate for 127.0.0.1 it signed; the
# server requires TLS on the control and data connections.
mkdir -p "$work/pki" "$work/ftps"
(
  cd "$work/pki"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem \
    -days 36500 -subj '/CN=Tessaran Teste CA' 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout certo.key -out certo.csr \
    -subj /CN=servidor 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\n' >certo.ext
  openssl x509 -req -in certo.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out certo.crt -days 36500 \
    -extfile certo.ext 2>/dev/null
  cat certo.crt certo.key >certo.pem
) || fail "openssl não fez os certificados do teste"
mkfifo "$work/ftps.port"
/usr/bin/python3 "$src/tests/agent/ftp_server_variant.py" "$src/scripts" 0 0 - 127.0.0.1 "$work/ftps" agente segr3do 0 - \
  exige "$work/pki/certo.pem" >"$work/ftps.port" 2>"$work/ftps.log" &
ftps_pid=$!
read_port "$work/ftps.port" 7 tls_port
[ -n "$tls_port" ] || fail "o servidor FTPS não começou: $(cat "$work/ftps.log")"
# The authority beside the INI file, named relative to it.
write_ini segr3do "$tls_port" $'TLS=exigido\n'
out="$(as_service /usr/bin/tessaran --verificar)" && fail "a verificação aceitou um certificado de autoridade desconhecida: $out"
expect_in "$out" "^ERRO FTP agente@127\.0\.0\.1:$tls_port \(TLS\): " "FTPS sem a autoridade"
install -o tessaran -g tessaran -m 0600 "$work/pki/ca.pem" /etc/tessaran/ca-do-ftp.pem
write_ini segr3do "$tls_port" $'TLS=exigido\nCA=ca-do-ftp.pem\n'
out="$(as_service /usr/bin/tessaran --verificar)" || fail "verificação com FTPS: $out"
expect_in "$out" "^OK   FTP agente@127\.0\.0\.1:$tls_port \(TLS\): login aceito e pasta listada" "FTPS"

echo "== a run from the cron example's line"
# The command of the installed example, as cron runs it for the user tessaran, now through the FTPS
# server: the state and the log where the timer's run left them.
cron_command="$(awk '/^30 6 \* \* \* tessaran / { sub(/^30 6 \* \* \* tessaran /, ""); print }' \
  /usr/share/doc/tessaran/examples/tessaran.cron)"
[ -n "$cron_command" ] || fail "a linha do cron não foi encontrada no exemplo"
before="$(ls /var/log/tessaran | wc -l)"
runuser -u tessaran -- env -i PATH=/usr/bin:/bin sh -c "$cron_command; exit \$rc" >"$work/cron.out" 2>&1 ||
  fail "a linha do cron terminou com erro: $(cat "$work/cron.out") $(tail -5 /var/log/tessaran/*.log)"
[ "$(ls /var/log/tessaran | wc -l)" -gt "$before" ] || fail "a execução do cron não deixou log em /var/log/tessaran"

echo "== upgrade with the timer enabled"
# The administrator's configuration, CA file and state survive an upgrade untouched, and so does the
# timer the administrator enabled.
systemctl enable tessaran.timer >/dev/null 2>&1 || fail "systemctl enable tessaran.timer"
kept() { stat -c '%U:%G %a' /etc/tessaran/Zerb.ini /etc/tessaran/ca-do-ftp.pem; md5sum /etc/tessaran/* /var/lib/tessaran/tessaran.*; }
before="$(kept)"
package 2
apt-get install -y -q "$(ls "$work"/pkg-2/tessaran_*_amd64.deb)" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "atualização"; }
[ "$(dpkg-query -W -f='${Version}' tessaran)" = "$(dpkg-deb -f "$deb" Version | sed 's/-1$/-2/')" ] || fail "a versão não foi atualizada"
[ "$(kept)" = "$before" ] || fail "a atualização mudou a configuração ou o estado: $before"$'\n'"$(kept)"
systemctl is-enabled --quiet tessaran.timer || fail "a atualização desabilitou o timer"

echo "== systemd-analyze"
(cd / && systemd-analyze verify /lib/systemd/system/tessaran.service /lib/systemd/system/tessaran.timer) ||
  fail "systemd-analyze verify"
security="$(systemd-analyze security --offline=true /lib/systemd/system/tessaran.service 2>&1)"
exposure="$(sed -n 's/.*Overall exposure level for tessaran.service: \([0-9.]*\).*/\1/p' <<<"$security")"
[ -n "$exposure" ] || fail "systemd-analyze security: $security"
awk -v e="$exposure" 'BEGIN { exit !(e <= 4.0) }' || fail "exposição $exposure acima de 4: $security"
echo "exposição do serviço: $exposure"

echo "== apt remove, purge and install again"
unit_links() { find /etc/systemd/system /var/lib/systemd/deb-systemd-helper-enabled /var/lib/systemd/deb-systemd-helper-masked \
                 -name '*tessaran*' 2>/dev/null | sort; }
apt-get remove -y -q tessaran >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt remove"; }
[ ! -e /usr/bin/tessaran ] || fail "/usr/bin/tessaran ficou depois da remoção"
[ -e /etc/tessaran/Zerb.ini ] && [ -d /var/lib/tessaran ] || fail "a remoção (sem purge) apagou a configuração ou o estado"
systemctl is-enabled --quiet tessaran.timer 2>/dev/null && fail "o timer continua habilitado depois da remoção"
apt-get purge -y -q tessaran >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt purge"; }
for d in /etc/tessaran /var/lib/tessaran /var/log/tessaran /lib/systemd/system/tessaran.service; do
  [ ! -e "$d" ] || fail "$d ficou depois do purge"
done
[ -z "$(unit_links)" ] || fail "ligações das unidades ficaram depois do purge: $(unit_links)"
dpkg-statoverride --list | grep -q tessaran && fail "dpkg-statoverride ficou depois do purge: $(dpkg-statoverride --list | grep tessaran)"
# Installed again after the purge: the template, and the timer waits for the administrator.
apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "reinstalação"; }
cmp -s /etc/tessaran/Zerb.ini "$src/config/Zerb.ini.exemplo" || fail "a reinstalação não trouxe o modelo do Zerb.ini"
[ "$(systemctl is-enabled tessaran.timer 2>&1)" = disabled ] ||
  fail "o timer depois do purge e da reinstalação: $(systemctl is-enabled tessaran.timer 2>&1)"
apt-get purge -y -q tessaran >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt purge"; }
[ -z "$(unit_links)" ] || fail "ligações das unidades ficaram depois do purge: $(unit_links)"
echo "OK"
