"""Whole-process comparisons for the bench/compare_*.sh scripts.

Runs the given commands in turn for several rounds, each as a process of its own, and reports
the medians of wall and CPU time (user + system) and the largest peak memory (ru_maxrss), with
the commit measured and the machine's load average.
"""
import os
import statistics
import subprocess
import sys
import time

# numpy must not be told about a CPU type that is not there (set by some CI images).
PYTHON_ENV = {k: v for k, v in os.environ.items()
              if k not in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE")}


def commit(source_dir):
    """The commit measured, marked when the tree has changes."""
    def git(*args):
        return subprocess.run(["git", "-C", source_dir, *args], capture_output=True,
                              text=True).stdout.strip()
    return git("rev-parse", "--short", "HEAD") + ("-dirty" if git("status", "--porcelain", "-uno") else "")


def cores():
    """The cores every measured process runs on: ONDULIS_BENCH_CORES ("4,5"), else all. The
    targets were set on a 2-core machine; on a larger one two cores stand in for it."""
    named = os.environ.get("ONDULIS_BENCH_CORES", "")
    return {int(c) for c in named.split(",") if c.strip()} or None


def run_on_cores():
    """Puts this process on cores(), and with it every process it starts. Set in each started
    process instead (subprocess's preexec_fn), the fork of this interpreter and the Python code
    run before the exec counted in every measured time: 2.1 ms for /bin/true instead of 1.0."""
    chosen = cores()
    if chosen:
        os.sched_setaffinity(0, chosen)


def cores_text():
    chosen = cores()
    if not chosen:
        return "all %d cores" % os.cpu_count()
    return "cores %s of %d" % (",".join(map(str, sorted(chosen))), os.cpu_count())


def run(argv, env=None, cwd=None):
    """Wall and CPU seconds and peak resident bytes of one process, which must succeed."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % " ".join(argv))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def compare(title, source_dir, commands, rounds):
    """commands: name -> (argv, env, cwd). Prints a table and returns name -> (wall, cpu, peak)."""
    run_on_cores()
    load_before = os.getloadavg()[0]
    samples = {name: [] for name in commands}
    for _ in range(rounds):
        for name, (argv, env, cwd) in commands.items():
            samples[name].append(run(argv, env, cwd))
    result = {name: (statistics.median(s[0] for s in runs), statistics.median(s[1] for s in runs),
                     max(s[2] for s in runs)) for name, runs in samples.items()}
    print("%s\ncommit %s, medians of %d rounds, load average %.1f before and %.1f after, %s"
          % (title, commit(source_dir), rounds, load_before, os.getloadavg()[0], cores_text()))
    print("  %-26s %9s %9s %9s" % ("", "wall", "cpu", "peak"))
    for name, (wall, cpu, peak) in result.items():
        print("  %-26s %8.4fs %8.4fs %7.1fMB" % (name, wall, cpu, peak / 1e6))
    return result


def report(missed):
    """Prints the missed targets and exits 1 if there are any."""
    if missed:
        print("MISSED: " + "; ".join(missed))
        sys.exit(1)
    print("all targets met")
