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
# - The log has one owner, who passes it to whoever writes: no logger, log or log manager is reached
#   through a pointer at file level, and none is static or thread_local (a registry, the company or
#   the held lines of a thread).
# - No mutable process-wide state: a variable at namespace scope (or a class's static member) that
#   the program can change, a pointer to const included, is refused unless the list below names it
#   with its reason. Each object has one owner, who passes it to whoever needs it. Constants and
#   constant tables pass; so does a thread_local, which belongs to one thread (its connection, a
#   scratch buffer of libxml2's), not to the process. An entry whose variable is gone is refused
#   too, so that the list only ever shrinks.
# - The session's objects (its parameter registry, its user, the crash report's facts) are handed to
#   who needs them: none comes back under its old name, as a global nor as a thread's.
# - The connection pool is passed by its owner to those that start threads: no variable at file or
#   namespace level (extern, static, thread_local or plain) holds or points to one.
# - One name, one class: no two files define a class of the same name at global scope.
# Usage: check-structure.sh <src folder>
set -eu
SRC=$1
status=0
# Prints a rule's message and what it found, and fails the check; nothing when it found nothing.
breach() {
  [ -n "$2" ] || return 0
  echo "$1"
  echo "$2"
  status=1
}
# Each rule reads this one list instead of walking the tree again: a process costs tens of
# milliseconds on a loaded machine, and one per folder and prefix made the check take seconds.
# Names hold no blank: the list is split on them (and not expanded as patterns, set -f).
set -f
files=$(find "$SRC" -type f \( -name '*.h' -o -name '*.cc' -o -name '*.inc' \) | sort)
# The fiscal leaf's rule reads every file directly in it, a source or not.
fiscal_others=
if [ -d "$SRC/fiscal" ]; then
  set +f
  for file in "$SRC"/fiscal/*; do
    case $file in *.h | *.cc | *.inc) ;; *) [ ! -f "$file" ] || fiscal_others="$fiscal_others $file" ;; esac
  done
  set -f
fi
# folder (files directly in it) | include prefixes it must not use
INCLUDE_RULES='
foundation foundation/data/ fiscal/ erp/ nfe/ sped/ agent/
foundation/data fiscal/ erp/ nfe/ sped/ agent/
erp nfe/ sped/ agent/
nfe foundation/data/ erp/ sped/ agent/
nfe/reader foundation/data/ erp/ sped/ agent/
sped/efd foundation/data/ erp/ nfe/ sped/generation/ agent/
sped/efd/validation foundation/data/ erp/ nfe/ sped/generation/ agent/
sped/check foundation/data/ erp/ nfe/ sped/efd/ sped/generation/ agent/
sped/generation agent/
'
# Prints each rule's message and its lines ("path:line:text"), in the order of the rules: the
# folders' includes, the fiscal leaf's (after foundation/data), then /proc/self/exe.
found=$(awk -v src="$SRC" -v rules="$INCLUDE_RULES" '
  BEGIN {
    n = split(rules, lines, "\n")
    for (i = 1; i <= n; i++) {
      k = split(lines[i], words, " ")
      if (k == 0) continue
      folders[++count] = words[1]
      rule_of[words[1]] = count
      prefixes[count] = k - 1
      for (j = 2; j <= k; j++) prefix[count, j - 1] = words[j]
    }
  }
  FNR == 1 {
    path = substr(FILENAME, length(src) + 1)
    sub(/^\/+/, "", path)
    folder = path
    if (!sub(/\/[^\/]*$/, "", folder)) folder = ""
    rule = (folder in rule_of) ? rule_of[folder] : 0
    source = FILENAME ~ /\.(h|cc|inc)$/
  }
  /^#include "/ {
    for (j = 1; j <= prefixes[rule]; j++)
      if (index($0, "#include \"" prefix[rule, j]) == 1) found[rule, j] = found[rule, j] FILENAME ":" FNR ":" $0 "\n"
    if (folder == "fiscal" && $0 !~ /^#include "fiscal\// && $0 !~ /^#include "foundation\/[a-z_]*\.h"/)
      fiscal = fiscal FILENAME ":" FNR ":" $0 "\n"
  }
  source && FILENAME !~ /\.inc$/ && index($0, "/proc/self/exe") && path != "foundation/file_system.cc" {
    exe = exe FILENAME ":" FNR ":" $0 "\n"
  }
  function report(message, lines) {
    if (lines != "") printf "%s\n%s", message, lines
  }
  END {
    for (i = 1; i <= count; i++) {
      for (j = 1; j <= prefixes[i]; j++) report(folders[i] " must not include " prefix[i, j] "*:", found[i, j])
      if (folders[i] == "foundation/data")
        report("fiscal may include only fiscal/ and foundation/ (not foundation/data/):", fiscal)
    }
    report("only foundation/file_system.cc reads /proc/self/exe (use AppExePath or AppPath):", exe)
  }' $files $fiscal_others /dev/null)
if [ -n "$found" ]; then
  echo "$found"
  status=1
fi
# A constant named after CSTs, CSOSNs or CFOPs whose initialiser (on its line or the next) holds a
# code of 2 to 4 digits in quotes or a list of numbers.
found=$(awk -v fiscal="$SRC/fiscal/" -v codes='"[0-9][0-9][0-9]?[0-9]?"|[{][ \t]*[0-9]+[ \t]*,' '
          FNR == 1 { pending = ""; skip = index(FILENAME, fiscal) == 1 }
          skip { next }
          pending != "" { if ($0 ~ codes) print pending; pending = "" }
          FILENAME ~ /\/sped\/check\// && $0 ~ /constexpr [A-Za-z]+ (kCstRules|kCfops)\[\] = [{]/ { next }
          tolower($0) ~ /(cst|csosn|cfop)[a-z0-9_]*(\[[^]]*\])?[ \t]*=[ \t]*[{]/ {
            rest = $0
            sub(/^[^=]*=/, "", rest)
            if (rest ~ codes) print FILENAME ":" FNR ": " $0
            else pending = FILENAME ":" FNR ": " $0
          }' $files /dev/null)
breach "a list of CST, CSOSN or CFOP codes outside fiscal/ (add it to fiscal/codigos_fiscais.h or
fiscal/apuracao_icms.h, or use the table there, and test the move over every code):" "$found"
# Namespace scope is column 0 in this code's layout; raw string literals and block comments are
# skipped. Prints "<path below src> <name> <line>: <text>" for each mutable variable defined.
mutables=$(awk -v prefix="$SRC/" '
    FNR == 1 { raw = ""; comment = 0; path = FILENAME; sub("^" prefix, "", path) }
    raw != "" { if (index($0, ")" raw "\"")) raw = ""; next }
    comment { if (index($0, "*/")) comment = 0; next }
    {
      line = $0
      if (match(line, /R"[A-Za-z_]*\(/)) {
        delim = substr(line, RSTART + 2, RLENGTH - 3)
        if (!index(substr(line, RSTART + RLENGTH), ")" delim "\"")) raw = delim
      } else if (match(line, /\/\*/) && !index(substr(line, RSTART + 2), "*/")) {
        comment = 1
      }
      if (line !~ /^[A-Za-z_]/ || index(line, "operator")) next
      sub(/[ \t]*\/\/.*$/, "", line)
      while (gsub(/<[^<>]*>/, "@T", line)) {}
      specifiers = ""
      while (match(line, /^(static|inline|thread_local|constinit|extern|\[\[[a-z_]+\]\])[ \t]+/)) {
        specifiers = specifiers " " substr(line, 1, RLENGTH)
        line = substr(line, RLENGTH + 1)
      }
      # A declaration (its definition is the one that counts), or state of one thread.
      if (specifiers ~ /extern|thread_local/) next
      if (line ~ /^(constexpr|consteval|using|typedef|namespace|class|struct|enum|union|template|friend|static_assert|return)([^A-Za-z0-9_]|$)/) next
      name = ""
      if (match(line, /^[A-Za-z_][A-Za-z0-9_:@ \t*&]*\(\*[ \t]*[A-Za-z_][A-Za-z0-9_:]*\)[ \t]*\(/)) {
        # A pointer to a function: "void (*Hook)() = Default;"
        name = substr(line, 1, RLENGTH)
        sub(/\)[ \t]*\($/, "", name)
        sub(/^.*\(\*[ \t]*/, "", name)
        type = "*"
      } else if (match(line, /^([A-Za-z_][A-Za-z0-9_:@]*[ \t*&]+)+[A-Za-z_][A-Za-z0-9_:]*[ \t]*(\[[^\]]*\][ \t]*)*(=|\{|;)/)) {
        head = substr(line, 1, RLENGTH - 1)
        sub(/[ \t]*(\[[^\]]*\][ \t]*)*$/, "", head)
        name = head
        sub(/^.*[ \t*&]/, "", name)
        type = substr(head, 1, length(head) - length(name))
      }
      if (name == "") next
      # Constant: "const" on the variable itself (after the last "*" of a pointer), or a reference.
      constant = "(^|[^A-Za-z0-9_])const([^A-Za-z0-9_]|$)"
      if (index(type, "*")) {
        sub(/^.*\*/, "", type)
        if (type ~ constant) next
      } else if (type ~ constant || index(type, "&")) {
        next
      }
      print path " " name " " FNR ": " $0
    }' $files /dev/null)
# path below src | variable | why it stays
MUTABLE_EXEMPT='
agent/stop_signals.cc g_signal a signal belongs to the process: its handler can reach only such state
agent/stop_signals.cc g_logged the arrival of a signal, said once by whichever thread sees it first
agent/stop_signals.cc g_arrival_mutex the signal watcher of the process tells the run that a signal came
agent/stop_signals.cc g_arrival the same watcher
agent/cifrar_credencial.cc g_terminal_fd the terminal whose echo a signal handler must turn back on
agent/cifrar_credencial.cc g_terminal_saved the settings of that terminal
foundation/mensagem.cc OnExibirMensagem the door through which a program with a screen shows a message; the agent sets none
nfe/node_content.cc NodeContentHook the override of the NF-e conversions that the system provides; the agent sets none
'
found=$(printf '%s\n' "$mutables" | while read -r path name rest; do
          [ -n "$path" ] || continue
          case $MUTABLE_EXEMPT in *"$path $name "*) ;; *) echo "$path:$rest" ;; esac
        done)
breach "a variable at namespace scope that the program can change: make it const, or give it an owner
that passes it to whoever needs it (a signal's state, which belongs to the process, goes into the
list of check-structure.sh with its reason):" "$found"
found=$(printf '%s\n' "$MUTABLE_EXEMPT" | while read -r path name reason; do
          [ -n "$path" ] && [ -f "$SRC/$path" ] || continue
          case $mutables in *"$path $name "*) ;; *) echo "$path $name" ;; esac
        done)
breach "listed in check-structure.sh as mutable state that stays, and gone: take it off the list:" "$found"
found=$(grep -n '^\(static \)\?std::\(unique_ptr\|shared_ptr\)<' "$SRC/agent/tessaran_app.cc" || true)
breach "agent/tessaran_app.cc holds start-up objects at file level (the application object owns them):" "$found"
# A logger, a log or the manager at file level (an object, or a pointer to one); a static or
# thread_local one anywhere, as an object or inside a container or smart pointer.
log_types='(TLogger|TLog|TLogManager|TLogLines)'
found=$(grep -HnE \
          -e "^((extern|static|inline|thread_local)[[:space:]]+)*$log_types[[:space:]]*\*[[:space:]]*(const[[:space:]]+)?[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(=|;|\{)" \
          -e "^((extern|inline)[[:space:]]+)*$log_types[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(;|\{|=|\([^)]*\)[[:space:]]*;)" \
          -e "^[[:space:]]*([a-z_]+[[:space:]]+)*(static|thread_local)[[:space:]][^;(=]*\<$log_types\>" $files /dev/null || true)
breach "a logger, log or log manager reached by everyone (its owner passes it to whoever writes):" "$found"
# The logging module keeps nothing per thread nor in static members or locals: the loggers and the
# secrets are the manager's, the company and the held lines a log's.
found=$(grep -HnE '(^|[^A-Za-z_])thread_local([^A-Za-z_]|$)|^[[:space:]]+static[[:space:]]' \
          "$SRC"/foundation/logging.h "$SRC"/foundation/logging.cc 2>/dev/null || true)
breach "foundation/logging keeps state for the whole process or a thread (the manager and the log hold it):" "$found"
# A declaration or definition at file level (or of a class's static) under one of the names the
# session's objects were once published by.
found=$(grep -rnE --include='*.h' --include='*.cc' \
          '^[A-Za-z_].*[[:space:]*&:](ParametrosAtivos|UsuarioAtivo|ActiveSessionFacts)[[:space:]]*(=|;|[{])' \
          "$SRC" || true)
breach "the session's parameters, user and crash facts are passed to who needs them, never published as globals:" "$found"
# A declaration at the start of a line (file or namespace level in this layout; members are indented)
# whose type is the pool, a pointer to it or a smart pointer owning it, naming a variable rather than
# a function.
found=$(grep -rnE --include='*.h' --include='*.cc' \
          '^((extern|static|inline|thread_local|constinit|constexpr)[[:space:]]+)*(TThreadConnectionPool[[:space:]]*[*&]?|std::(unique|shared)_ptr<TThreadConnectionPool>)[[:space:]]*(const[[:space:]]+)?[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(;|=|\{|\[)' \
          "$SRC" || true)
breach "a connection pool held at file level (its owner passes it to whoever starts a thread):" "$found"
# A class or struct defined at global scope by two files under one name: the linker takes the two
# for one class (their inline constructors and destructors are merged), and one file's objects are
# then built by the other's code. Nested classes ("class TA::TB") and those inside a namespace,
# named or not, are not at global scope.
found=$(awk '
  FNR == 1 { depth = 0 }
  /^namespace[^;]*\{/ { depth++; next }
  /^}[[:space:]]*\/\/[[:space:]]*namespace/ { if (depth > 0) depth--; next }
  depth == 0 && /^(struct|class)[[:space:]]+[A-Za-z_][A-Za-z0-9_:]*([[:space:]]+final)?[[:space:]]*(:[^;]*)?\{/ {
    name = $2
    if (index(name, "::") > 0) next
    sub(/[^A-Za-z0-9_].*/, "", name)
    where[name] = where[name] FILENAME ":" FNR ":" $0 "\n"
    if (!(name in first)) first[name] = FILENAME
    else if (first[name] != FILENAME) twice[name] = 1
  }
  END { for (name in twice) printf "%s", where[name] }' $files /dev/null | sort)
breach "one class name defined at global scope by two files (the program would hold one class where there are two): put one in a namespace:" "$found"
exit $status
