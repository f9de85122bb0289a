#!/usr/bin/python3
"""Many-company benchmark: the real `tessaran` binary against a database of N copies of the demo's
company and a local FTP server whose replies can be delayed (a slow link). See README.md.

A benchmark, not a test: it never fails on time. It prints its figures beside the targets.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
PY = "/usr/bin/python3"

# The figures the scaling work is held to, printed beside today's.
TARGET_200_SECONDS = 40.0
TARGET_FTP_PER_COMPANY_20MS = 0.45
TARGET_SORT_FILES_X_FILE = 10.0
ISSUE_BEFORE_200_SECONDS = "158-162 s"

RUN_TIMEOUT_SECONDS = 900  # one agent run; the benchmark stops it past this


def log(msg):
    print(msg, flush=True)


# ---------------------------------------------------------------------------------------------
# The database, built once per parameter set and copied for every run.

def build_database(args, run_dir):
    sped_folder = os.path.join(run_dir, "sped")
    key = "n%d-i%d-p%d-c%d-m%d-%s-%s" % (args.companies, args.invoices, args.products, args.customers, args.month_nfe,
                                     time.strftime("%Y%m%d"),
                                     hashlib.sha1((sped_folder + _generator_digest()).encode()).hexdigest()[:10])
    cache_dir = os.path.join(args.work, "cache")
    os.makedirs(cache_dir, exist_ok=True)
    cached = os.path.join(cache_dir, key + ".fdb")
    if os.path.exists(cached):
        log("database: cached %s" % cached)
        return cached
    log("database: building %s (%d companies x %d pending invoices, %d products, %d customers)..."
        % (key, args.companies, args.invoices, args.products, args.customers))
    started = time.monotonic()
    with tempfile.TemporaryDirectory(dir=args.work) as tmp:
        sql = os.path.join(tmp, "data.sql")
        subprocess.run([PY, os.path.join(HERE, "make_db_sql.py"), sql, sped_folder, str(args.companies),
                        str(args.invoices), str(args.products), str(args.customers), str(args.month_nfe)],
                       check=True)
        target = os.path.join(tmp, "erp.fdb")
        with open(os.path.join(tmp, "create.sql"), "w") as out:
            out.write("SET SQL DIALECT 3;\n")
            out.write("CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n" % target)
            out.write("INPUT '%s';\nCOMMIT;\n" % os.path.join(ROOT, "db", "schema.sql"))
            out.write("INPUT '%s';\nCOMMIT;\n" % sql)
        env = dict(os.environ, FIREBIRD=args.firebird)
        res = subprocess.run(["isql-fb", "-q", "-b", "-ch", "UTF8", "-i", os.path.join(tmp, "create.sql")],
                             env=env, capture_output=True, text=True)
        if res.returncode != 0:
            sys.stderr.write(res.stdout[-4000:] + res.stderr[-4000:])
            raise SystemExit("database not created")
        os.replace(target, cached)
    log("database: built in %.1f s (%.1f MB)" % (time.monotonic() - started, os.path.getsize(cached) / 1e6))
    return cached


def _generator_digest():
    h = hashlib.sha1()
    for path in (os.path.join(HERE, "make_db_sql.py"), os.path.join(ROOT, "db", "schema.sql"),
                 *(os.path.join(ROOT, "db", "demo", f) for f in sorted(os.listdir(os.path.join(ROOT, "db", "demo")))
                   if f.endswith(".py"))):
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


# ---------------------------------------------------------------------------------------------
# The binaries: this tree's, and optionally a previous commit's built in a worktree outside it.

def build_base(args):
    sha = subprocess.run(["git", "-C", ROOT, "rev-parse", args.base + "^{commit}"], check=True,
                         capture_output=True, text=True).stdout.strip()
    wt = os.path.join(args.work, "base-" + sha[:12])
    if not os.path.exists(os.path.join(wt, ".git")):
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", wt, sha], check=True,
                       stdout=subprocess.DEVNULL)
    build = os.path.join(wt, "build")
    log("base %s (%s): building tessaran in %s ..." % (args.base, sha[:12], build))
    subprocess.run(["cmake", "-S", wt, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DTESSARAN_FUZZ=OFF",
                    "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", "3", "--target", "tessaran"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build, "bin", "tessaran"), sha[:12]


# ---------------------------------------------------------------------------------------------
# One run.

class SortFileWatch(threading.Thread):
    """Peak bytes of the engine's temporary files (FIREBIRD_TMP), visible or already unlinked."""

    def __init__(self, folder):
        super().__init__(daemon=True)
        self.folder, self.pid, self.peak, self.stop = folder, None, 0, threading.Event()

    def sample(self):
        sizes = {}
        try:
            for e in os.scandir(self.folder):
                st = e.stat(follow_symlinks=False)
                sizes[(st.st_dev, st.st_ino)] = st.st_size
        except OSError:
            pass
        if self.pid:
            fd_dir = "/proc/%d/fd" % self.pid
            try:
                for fd in os.listdir(fd_dir):
                    try:
                        if os.readlink(os.path.join(fd_dir, fd)).startswith(self.folder):
                            st = os.stat(os.path.join(fd_dir, fd))
                            sizes[(st.st_dev, st.st_ino)] = st.st_size
                    except OSError:
                        pass
            except OSError:
                pass
        self.peak = max(self.peak, sum(sizes.values()))

    def run(self):
        while not self.stop.wait(0.05):
            self.sample()


def start_ftp(run_dir, delay_ms):
    ftp_root = os.path.join(run_dir, "ftp")
    os.makedirs(ftp_root)
    stats = os.path.join(run_dir, "ftp-stats.json")
    port_file = open(os.path.join(run_dir, "ftp.port"), "w+")
    proc = subprocess.Popen([PY, os.path.join(HERE, "ftp_delay_server.py"), ftp_root, "bench", "bench-pw",
                             str(delay_ms), stats], stdout=port_file, stderr=open(os.path.join(run_dir, "ftp.log"), "w"))
    for _ in range(100):
        port_file.seek(0)
        m = re.search(r"^PORT (\d+)", port_file.read(), re.M)
        if m:
            return proc, int(m.group(1)), stats
        time.sleep(0.05)
    proc.kill()
    raise SystemExit("the local FTP server did not start")


def stop_ftp(proc, stats_path):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    try:
        with open(stats_path) as f:
            return json.load(f)
    except OSError:
        return {}


def run_once(args, binary, db, label):
    run_dir = os.path.join(args.work, "run")
    shutil.rmtree(run_dir, ignore_errors=True)
    for sub in ("app", "tmp", "fbtmp", "sped"):
        os.makedirs(os.path.join(run_dir, sub))
    shutil.copy(binary, os.path.join(run_dir, "app", "tessaran"))
    defaults = os.path.join(os.path.dirname(binary), "tessaran.defaults.ini")
    if os.path.exists(defaults):
        shutil.copy(defaults, os.path.join(run_dir, "app"))
    erp = os.path.join(run_dir, "erp.fdb")
    shutil.copy(db, erp)
    ftp, port, stats_path = start_ftp(run_dir, args.delay_ms)
    try:
        with open(os.path.join(run_dir, "app", "Zerb.ini"), "w") as ini:
            # No DataUltimoSPED: a SPED file is due, so every company runs both steps.
            ini.write("[Dados]\nDataBase=%s\n[FTP]\nHost=127.0.0.1:%d\nUserName=bench\nPassword=bench-pw\n"
                      % (erp, port))
            tessaran = ""
            if args.workers:
                tessaran += "Trabalhadores=%d\n" % args.workers
            if args.memory_mb:
                tessaran += "MemoriaCompressao=%d\n" % args.memory_mb
            if tessaran:
                ini.write("[Tessaran]\n" + tessaran)
        fbtmp = os.path.join(run_dir, "fbtmp")
        env = dict(os.environ, FIREBIRD=args.firebird, FIREBIRD_TMP=fbtmp, TEMP=os.path.join(run_dir, "tmp"),
                   TMPDIR=os.path.join(run_dir, "tmp"), TZ=os.environ.get("TZ", "America/Sao_Paulo"))
        watch = SortFileWatch(fbtmp)
        out = open(os.path.join(run_dir, "agent.out"), "w")
        started = time.monotonic()
        child = subprocess.Popen([os.path.join(run_dir, "app", "tessaran"), "/V"], cwd=os.path.join(run_dir, "app"),
                                 env=env, stdout=out, stderr=subprocess.STDOUT)
        watch.pid = child.pid
        watch.start()
        timer = threading.Timer(RUN_TIMEOUT_SECONDS, child.kill)
        timer.start()
        _, status, ru = os.wait4(child.pid, 0)
        wall = time.monotonic() - started
        timer.cancel()
        child.returncode = os.waitstatus_to_exitcode(status)
        watch.stop.set()
        watch.join()
        watch.sample()
    finally:
        ftp_stats = stop_ftp(ftp, stats_path)
    logs = sorted(os.path.join(run_dir, "app", "Logs", f) for f in os.listdir(os.path.join(run_dir, "app", "Logs")))
    per_company, phases = company_times(logs[-1]) if logs else ([], {})
    workers = 1
    if logs:
        with open(logs[-1], encoding="utf-8", errors="replace") as f:
            m = re.search(r"Empresas processadas por (\d+) trabalhadores", f.read())
            workers = int(m.group(1)) if m else 1
    sped_root = os.path.join(run_dir, "sped")
    sped_paths = sorted(os.path.join(d, f) for d, _, fs in os.walk(sped_root) for f in fs if f.endswith(".txt"))
    sped_bytes = [os.path.getsize(path) for path in sped_paths]
    # The files' names and bytes in one digest: two binaries that must write the same files are compared by it.
    digest = hashlib.sha1()
    for path in sped_paths:
        digest.update(os.path.relpath(path, sped_root).encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read())
    result = {
        "label": label, "exit": child.returncode, "wall": wall, "user": ru.ru_utime, "sys": ru.ru_stime,
        "maxrss_kb": ru.ru_maxrss, "ftp": ftp_stats, "companies": per_company, "phases": phases, "sort_peak": watch.peak,
        "sped_max_bytes": max(sped_bytes) if sped_bytes else 0, "sped_files": len(sped_bytes),
        "sped_digest": digest.hexdigest(), "workers": workers,
    }
    if args.keep_logs:
        kept = os.path.join(args.work, "logs", "%s-%d" % (label, int(time.time())))
        os.makedirs(kept, exist_ok=True)
        for path in logs + [os.path.join(run_dir, "agent.out")]:
            shutil.copy(path, kept)
    return result


LINE = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d\d\d) \[\w+\] (.*)$")
START = re.compile(r"^Consultando notas não transmitidas da empresa .* \(Id: (\d+)\)$")
SPED_START = "SPED - Eliminando dados"
RUN_END = ("Data do último envio do SPED", "Fim da execução")


def phase_of(text):
    """A log line's kind: its text with the numbers, names and paths that vary by company taken out."""
    text = re.sub(r"/\S+", "<path>", text)
    text = re.sub(r"empresa .* \(Id: \d+\)|Empresa .* \(Id: \d+\)", "empresa <e>", text)
    text = re.sub(r"\S*\d\S*", "#", text)
    return text[:70]


def company_times(log_path):
    """[(company id, seconds, export seconds, SPED seconds)] from the log's timestamps, in run order,
    and the seconds from each kind of line to the next one, over every company. With several workers
    each company's lines come together but the companies overlap in time: a company lasts from its
    first line to its last one, and a step only to the next line of the same company."""
    events, last, day = [], None, 0.0
    with open(log_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.match(line.rstrip("\n"))
            if not m:
                continue
            t = int(m.group(1)) * 3600 + int(m.group(2)) * 60 + int(m.group(3)) + int(m.group(4)) / 1000 + day
            if last is not None and t < last - 43200:  # past midnight, not the next company's block
                day += 86400
                t += 86400
            last = t
            events.append((t, m.group(5)))
    out, current, phases = [], None, {}
    for (t, text), (t_next, text_next) in zip(events, events[1:]):
        if not text.startswith(RUN_END) and not START.match(text_next) and not text_next.startswith(RUN_END):
            phases[phase_of(text)] = phases.get(phase_of(text), 0.0) + (t_next - t)
    for t, text in events:
        m = START.match(text)
        if m or text.startswith(RUN_END):
            if current:
                cid, t0, ts, t_last = current
                out.append((cid, t_last - t0, (ts or t_last) - t0, t_last - (ts or t_last)))
            current = (int(m.group(1)), t, None, t) if m else None
        elif current:
            ts = t if current[2] is None and text.startswith(SPED_START) else current[2]
            current = (current[0], current[1], ts, t)
    return out, phases


# ---------------------------------------------------------------------------------------------
# Report.

def mean(xs):
    return sum(xs) / len(xs) if xs else float("nan")


def describe(r, args):
    n = len(r["companies"])
    cpu = r["user"] + r["sys"]
    ftp = r["ftp"]
    first = [c[1] for c in r["companies"][:10]]
    lastten = [c[1] for c in r["companies"][-10:]]
    log("  [%s] exit %d, %d companies timed, %d SPED files, %d worker(s)"
        % (r["label"], r["exit"], n, r["sped_files"], r.get("workers", 1)))
    log("    total %.2f s; per company %.3f s (export %.3f s, SPED %.3f s)"
        % (r["wall"], r["wall"] / max(n, 1), mean([c[2] for c in r["companies"]]), mean([c[3] for c in r["companies"]])))
    log("    first ten %.3f s/company, last ten %.3f s/company: last/first %.2fx   (target: at most 1.00x)"
        % (mean(first), mean(lastten), mean(lastten) / mean(first) if first else float("nan")))
    log("    CPU user %.2f s + sys %.2f s = %.2f s, %.0f%% of one core; peak RSS %.1f MB"
        % (r["user"], r["sys"], cpu, 100 * cpu / r["wall"], r["maxrss_kb"] / 1024))
    if ftp:
        by = ftp.get("by_command", {})
        data = sum(by.get(c, 0) for c in ("PASV", "EPSV", "PORT", "EPRT"))
        log("    FTP: %d connections, %d logins, %d commands (%d data connections, %d listings); per company "
            "%.1f logins, %.1f commands; control sessions open %.2f s/company"
            % (ftp["connections"], ftp["logins"], ftp["commands"], data, by.get("LIST", 0) + by.get("NLST", 0)
               + by.get("MLSD", 0), ftp["logins"] / max(n, 1), ftp["commands"] / max(n, 1),
               ftp["session_seconds"] / max(n, 1)))
        if ftp.get("passive_waits"):
            log("    FTP passive reply to data connection: %d waits, %.3f s/company in all, mean %.3f s, max %.3f s, "
                "%d over 0.1 s" % (ftp["passive_waits"], ftp["passive_wait_seconds"] / max(n, 1),
                                   ftp["passive_wait_seconds"] / ftp["passive_waits"], ftp["passive_wait_max"],
                                   ftp.get("passive_waits_over_100ms", 0)))
        log("    FTP commands: " + ", ".join("%s=%d" % kv for kv in sorted(by.items(), key=lambda kv: -kv[1])))
        if args.delay_ms:
            log("    FTP replies delayed %d ms each: %d replies = %.2f s/company of waiting alone   "
                "(target at 20 ms: FTP work at most %.2f s/company)"
                % (args.delay_ms, ftp["delayed_replies"], ftp["delayed_replies"] * args.delay_ms / 1000 / max(n, 1),
                   TARGET_FTP_PER_COMPANY_20MS))
    top = sorted(r["phases"].items(), key=lambda kv: -kv[1])[:8]
    log("    where the time goes (from a kind of log line to the next line, s/company):")
    for k, v in top:
        log("      %7.3f  %s" % (v / max(n, 1), k))
    sort = r["sort_peak"]
    log("    Firebird temporary files (FIREBIRD_TMP) peak: %.1f MB; largest SPED file %.2f MB (%.1fx)   "
        "(target for the 50,000-note month: at most %.0fx)"
        % (sort / 1e6, r["sped_max_bytes"] / 1e6, sort / r["sped_max_bytes"] if r["sped_max_bytes"] else 0,
           TARGET_SORT_FILES_X_FILE))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--companies", "-n", type=int, default=10)
    p.add_argument("--invoices", type=int, default=100, help="pending invoices per company (default 100)")
    p.add_argument("--products", type=int, default=250, help="products in the registry (default 250)")
    p.add_argument("--customers", type=int, default=100, help="customers in the registry (default 100)")
    p.add_argument("--month-nfe", type=int, default=0,
                   help="NF-e of four items added to the first company's month (default 0; the issue's large "
                        "month: 50000)")
    p.add_argument("--delay-ms", type=int, default=0, help="delay of every FTP reply, milliseconds (default 0)")
    p.add_argument("--runs", type=int, default=1, help="runs of each binary, alternating (default 1)")
    p.add_argument("--base", help="a previous commit: build it outside the tree and run it alternately")
    p.add_argument("--binary", default=None, help="this tree's tessaran (default: build/bin/tessaran)")
    p.add_argument("--firebird", default=None, help="client configuration folder (default: <build>/firebird-client)")
    p.add_argument("--work", default="/tmp/tessaran-bench-many", help="cache, runs and base builds")
    p.add_argument("--workers", type=int, default=0,
                   help="[Tessaran] Trabalhadores of the runs (default: none, the agent's own default)")
    p.add_argument("--memory-mb", type=int, default=0,
                   help="[Tessaran] MemoriaCompressao of the runs, in MB (default: none, a quarter of the machine's)")
    p.add_argument("--keep-logs", action="store_true", help="copy each run's log under WORK/logs")
    args = p.parse_args()
    args.work = os.path.abspath(args.work)
    binary = os.path.abspath(args.binary or os.path.join(ROOT, "build", "bin", "tessaran"))
    if not os.path.exists(binary):
        raise SystemExit("%s not found: build the tessaran target first" % binary)
    args.firebird = os.path.abspath(args.firebird or os.path.join(os.path.dirname(os.path.dirname(binary)),
                                                                  "firebird-client"))
    os.makedirs(args.work, exist_ok=True)
    ncpu = os.cpu_count()
    log("many-company benchmark: %d companies, %d pending invoices each, %d products, %d customers, %d more NF-e in "
        "the first company's month, FTP delay %d ms; %d cores; load average %s"
        % (args.companies, args.invoices, args.products, args.customers, args.month_nfe, args.delay_ms,
                                        ncpu, " ".join("%.1f" % x for x in os.getloadavg())))
    db = build_database(args, os.path.join(args.work, "run"))
    sides = [("new", binary)]
    if args.base:
        base_binary, sha = build_base(args)
        sides.append(("base " + sha, base_binary))
    results = {label: [] for label, _ in sides}
    for i in range(args.runs):
        for label, b in (sides if i % 2 == 0 else list(reversed(sides))):
            log("run %d, %s ..." % (i + 1, label))
            r = run_once(args, b, db, label.split()[0])
            r["label"] = label
            describe(r, args)
            results[label].append(r)
    log("")
    log("summary (median of %d run(s) each):" % args.runs)
    med = {}
    for label, rs in results.items():
        wall = statistics.median(r["wall"] for r in rs)
        cpu = statistics.median(r["user"] + r["sys"] for r in rs)
        # Workers wait side by side: the run loses about the waits' sum shared among them.
        idle = statistics.median(r["ftp"].get("passive_wait_seconds", 0.0) / r.get("workers", 1) for r in rs)
        med[label] = (wall, cpu, wall - idle)
        per = wall / args.companies
        log("  %-20s total %.2f s, %.3f s/company, CPU %.2f s (%.0f%% of one core, %.0f%% of %d cores); "
            "extrapolated to 200 companies %.0f s   (target: 200 companies at most %.0f s on 8 cores; "
            "issue's before %s)" % (label, wall, per, cpu, 100 * cpu / wall, 100 * cpu / wall / ncpu, ncpu, per * 200,
                                    TARGET_200_SECONDS, ISSUE_BEFORE_200_SECONDS))
        log("  %-20s without the wait between the passive reply and the data connection: %.2f s, %.3f s/company"
            % ("", wall - idle, (wall - idle) / args.companies))
    if args.base:
        (wn, cn, xn), (wb, cb, xb) = med[sides[0][0]], med[sides[1][0]]
        log("  new/base: time %.2fx, CPU %.2fx, time without the passive wait %.2fx   (target for 200 companies: "
            "at most 0.25x of 158-162 s)" % (wn / wb, cn / cb, xn / xb))
        digests = {r["sped_digest"] for rs in results.values() for r in rs}
        log("  SPED files of every run, new and base: %s" % ("the same bytes" if len(digests) == 1 else
                                                              "DIFFERENT (%d versions)" % len(digests)))
    bad = [r for rs in results.values() for r in rs if r["exit"] != 0]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
