#!/usr/bin/env python3
"""The three steps of a group of tests that CTest runs in one process
(cmake/TarnTestGroups.cmake writes them).

  test_group.py run <folder> <command...>
      Runs the test program (its --gtest_filter names the group) with
      TARN_TESTS_SHARE_WORLD=1, so that its tests share a started world, and
      keeps what it printed, its exit status and its results in <folder>.
      Passes once the program has run, whatever its tests gave.
  test_group.py result <folder> <Suite.Test>
      One test's result as the group's run found it: its part of the
      program's output, and passed, failed or skipped (from the results the
      program wrote at its end, or from its output when it died before). A
      test the program never finished fails.
  test_group.py end <folder>
      Fails when the program ended otherwise than its tests' results say
      (a crash, a leak found at exit, a test that never finished).
"""

import json
import os
import subprocess
import sys

OUTPUT = "output.txt"
RESULTS = "results.json"
STATUS = "status"


def run(folder, command):
    os.makedirs(folder, exist_ok=True)
    for name in (OUTPUT, RESULTS, STATUS):
        try:
            os.remove(os.path.join(folder, name))
        except FileNotFoundError:
            pass
    environment = dict(os.environ, TARN_TESTS_SHARE_WORLD="1")
    command = command + ["--gtest_output=json:" + os.path.join(folder, RESULTS)]
    with open(os.path.join(folder, OUTPUT), "wb") as output:
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment)
        for line in process.stdout:
            output.write(line)
            sys.stdout.buffer.write(line)
        status = process.wait()
    with open(os.path.join(folder, STATUS), "w") as out:
        out.write("%d\n" % status)
    print("test_group.py: the program ended with status %d" % status)
    return 0


def read_results(folder):
    """The results by test name, or None when the program wrote none."""
    try:
        with open(os.path.join(folder, RESULTS)) as file:
            document = json.load(file)
    except (OSError, ValueError):
        return None
    results = {}
    for suite in document.get("testsuites", []):
        for test in suite.get("testsuite", []):
            results[suite["name"] + "." + test["name"]] = test
    return results


def read_output(folder):
    try:
        with open(os.path.join(folder, OUTPUT), "rb") as file:
            return file.read().decode("utf-8", "replace").splitlines()
    except OSError:
        return []


MARKS = {"[       OK ] ": "passed", "[  FAILED  ] ": "failed", "[  SKIPPED ] ": "skipped"}


def test_output(lines, name):
    """The lines from the test's start to its end (or to the end of the
    output), and how the output says it ended: passed, failed, skipped,
    None when it never ended, "" when it never started."""
    start = "[ RUN      ] " + name
    taken = []
    for line in lines:
        if not taken:
            if line.endswith(start):
                taken.append(line)
            continue
        taken.append(line)
        for mark, outcome in MARKS.items():
            # What the test printed without a line's end comes before it.
            at = line.find(mark + name)
            rest = line[at + len(mark) + len(name):] if at >= 0 else None
            if rest is not None and (rest == "" or rest.startswith(" (")):
                return taken, outcome
    return taken, (None if taken else "")


def result(folder, name):
    shown, outcome = test_output(read_output(folder), name)
    if shown:
        print("\n".join(shown))
    results = read_results(folder)
    test = results.get(name) if results is not None else None
    if test is not None:
        if test.get("failures"):
            return 1
        outcome = "skipped" if test.get("result") == "SKIPPED" else "passed"
    elif outcome == "":
        print("test_group.py: the program of the group ended before %s started (its output: %s)"
              % (name, os.path.join(folder, OUTPUT)))
        return 1
    elif outcome is None:
        print("test_group.py: the program of the group ended during %s (the lines above)" % name)
        return 1
    if outcome == "failed":
        return 1
    if outcome == "skipped" and not any("[  SKIPPED ]" in line for line in shown):
        # CTest's skip mark, as for the tests it runs one by one.
        print("[  SKIPPED ] " + name)
    return 0


def end(folder):
    try:
        with open(os.path.join(folder, STATUS)) as file:
            status = int(file.read().strip())
    except (OSError, ValueError):
        print("test_group.py: the group's program did not run")
        return 1
    results = read_results(folder)
    failed = results is not None and any(test.get("failures") for test in results.values())
    # The program ends with 1 when a test failed; those fail by their names.
    if results is not None and (status == 0 or (status == 1 and failed)):
        return 0
    print("test_group.py: the group's program ended with status %d%s; the end of its output:"
          % (status, "" if results is not None else " before writing its results"))
    print("\n".join(read_output(folder)[-60:]))
    return 1


def main(arguments):
    if len(arguments) >= 3 and arguments[0] == "run":
        return run(arguments[1], arguments[2:])
    if len(arguments) == 3 and arguments[0] == "result":
        return result(arguments[1], arguments[2])
    if len(arguments) == 2 and arguments[0] == "end":
        return end(arguments[1])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
