#!/bin/sh
# Structure rules of the sources that a compiler does not check; lists every breach and fails when
# there is one.
# - Dependencies point one way: foundation <- data <- erp <- (nfe, sped/efd independent of erp) <-
#   generation <- agent: no include reaches up or across. What the ERP, the NF-e reader and the EFD
#   writer share (document validators, shared code tables, their exception) is the fiscal leaf
#   (fiscal/), below all three: it includes the foundation only, and the ERP includes neither nfe
#   nor sped. The SPED file checker (sped/check) reads bytes: foundation and the fiscal leaf only.
# - Where the program lives is asked of the system in one place (AppExePath, foundation/file_system).
# - Code tables are written once: a list of CSTs, CSOSNs or CFOPs (a constant named after them
#   initialised with codes) lives in fiscal/, read by everyone through its tables and lookups. Two
#   rule tables of the file checker (sped/check) stay its own: kCstRules, the guide's amounts by CST,
#   and kCfops, the first digits of CFOP each record admits.
# - The application object owns what start-up creates (main connection, pool): no file-level owner
#   in agent/tessaran_app.cc.
# - The connection pool is passed by its owner to those that start threads: no variable at file or
#   namespace level (extern, static, thread_local or plain) holds or points to one.
# Usage: check-structure.sh <src folder>
set -eu
SRC=$1
status=0
# folder (files directly in it) | include prefixes it must not use
check() {
  folder=$1
  shift
  for prefix in "$@"; do
    found=$(find "$SRC/$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cc' -o -name '*.inc' \) \
              -exec grep -Hn "^#include \"$prefix" {} + || true)
    if [ -n "$found" ]; then
      echo "$folder must not include $prefix*:"
      echo "$found"
      status=1
    fi
  done
}
check foundation foundation/data/ fiscal/ erp/ nfe/ sped/ agent/
check foundation/data fiscal/ erp/ nfe/ sped/ agent/
# The fiscal leaf knows itself and the foundation (not its data layer), nothing else.
if [ -d "$SRC/fiscal" ]; then
  found=$(grep -Hn '^#include "' "$SRC"/fiscal/* 2>/dev/null |
            grep -v -e '#include "fiscal/' -e '#include "foundation/[a-z_]*\.h"' || true)
  if [ -n "$found" ]; then
    echo "fiscal may include only fiscal/ and foundation/ (not foundation/data/):"
    echo "$found"
    status=1
  fi
fi
check erp nfe/ sped/ agent/
check nfe foundation/data/ erp/ sped/ agent/
check nfe/reader foundation/data/ erp/ sped/ agent/
check sped/efd foundation/data/ erp/ nfe/ sped/generation/ agent/
check sped/efd/validation foundation/data/ erp/ nfe/ sped/generation/ agent/
# The file checker reads bytes only: nothing of the writer, its validators being the fiscal leaf's.
check sped/check foundation/data/ erp/ nfe/ sped/efd/ sped/generation/ agent/
if [ -d "$SRC/sped/generation" ]; then check sped/generation agent/; fi

found=$(grep -rn --include='*.h' --include='*.cc' '/proc/self/exe' "$SRC" | grep -v "^$SRC/foundation/file_system.cc:" || true)
if [ -n "$found" ]; then
  echo "only foundation/file_system.cc reads /proc/self/exe (use AppExePath or AppPath):"
  echo "$found"
  status=1
fi
# A constant named after CSTs, CSOSNs or CFOPs whose initialiser (on its line or the next) holds a
# code of 2 to 4 digits in quotes or a list of numbers.
found=$(find "$SRC" -path "$SRC/fiscal" -prune -o -type f \
          \( -name '*.h' -o -name '*.cc' -o -name '*.inc' \) -print | sort |
        xargs awk -v codes='"[0-9][0-9][0-9]?[0-9]?"|[{][ \t]*[0-9]+[ \t]*,' '
          FNR == 1 { pending = "" }
          pending != "" { if ($0 ~ codes) print pending; pending = "" }
          FILENAME ~ /\/sped\/check\// && $0 ~ /constexpr [A-Za-z]+ (kCstRules|kCfops)\[\] = [{]/ { next }
          tolower($0) ~ /(cst|csosn|cfop)[a-z0-9_]*(\[[^]]*\])?[ \t]*=[ \t]*[{]/ {
            rest = $0
            sub(/^[^=]*=/, "", rest)
            if (rest ~ codes) print FILENAME ":" FNR ": " $0
            else pending = FILENAME ":" FNR ": " $0
          }')
if [ -n "$found" ]; then
  echo "a list of CST, CSOSN or CFOP codes outside fiscal/ (add it to fiscal/codigos_fiscais.h or"
  echo "fiscal/apuracao_icms.h, or use the table there, and test the move over every code):"
  echo "$found"
  status=1
fi
found=$(grep -n '^\(static \)\?std::\(unique_ptr\|shared_ptr\)<' "$SRC/agent/tessaran_app.cc" || true)
if [ -n "$found" ]; then
  echo "agent/tessaran_app.cc holds start-up objects at file level (the application object owns them):"
  echo "$found"
  status=1
fi
# A declaration at the start of a line (file or namespace level in this layout; members are indented)
# whose type is the pool, a pointer to it or a smart pointer owning it, naming a variable rather than
# a function.
found=$(grep -rnE --include='*.h' --include='*.cc' \
          '^((extern|static|inline|thread_local|constinit|constexpr)[[:space:]]+)*(TThreadConnectionPool[[:space:]]*[*&]?|std::(unique|shared)_ptr<TThreadConnectionPool>)[[:space:]]*(const[[:space:]]+)?[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(;|=|\{|\[)' \
          "$SRC" || true)
if [ -n "$found" ]; then
  echo "a connection pool held at file level (its owner passes it to whoever starts a thread):"
  echo "$found"
  status=1
fi
exit $status
