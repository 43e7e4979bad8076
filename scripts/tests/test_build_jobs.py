#!/usr/bin/python3
"""Checks how many jobs the scripts' builds run: half the processors, at
least one, or what TARN_BUILD_JOBS says when it is a whole number; anything
else in it is refused."""

import os
import re
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
HELPER = os.path.join(ROOT, "scripts", "build_jobs.sh")


def jobs(processors, setting=None):
    """Runs tarn_build_jobs with a machine of so many processors; gives its
    status, output and error output."""
    with tempfile.TemporaryDirectory() as bin_dir:
        fake = os.path.join(bin_dir, "nproc")
        with open(fake, "w") as script:
            script.write("#!/bin/sh\necho %d\n" % processors)
        os.chmod(fake, 0o755)
        env = {"PATH": bin_dir + os.pathsep + os.environ.get("PATH", "")}
        if setting is not None:
            env["TARN_BUILD_JOBS"] = setting
        done = subprocess.run(["bash", "-c", 'source "$1" && tarn_build_jobs', "bash", HELPER],
                              env=env, capture_output=True, text=True, check=False)
        return done.returncode, done.stdout.strip(), done.stderr


class BuildJobsTest(unittest.TestCase):
    def test_half_the_processors_and_at_least_one(self):
        for processors, expected in ((16, "8"), (3, "1"), (2, "1"), (1, "1")):
            with self.subTest(processors=processors):
                self.assertEqual(jobs(processors)[:2], (0, expected))

    def test_the_setting_chooses(self):
        for setting in ("1", "4", "32"):
            with self.subTest(setting=setting):
                self.assertEqual(jobs(16, setting)[:2], (0, setting))

    def test_a_setting_that_is_no_whole_number_is_refused(self):
        for setting in ("", "0", "-2", "four", "4; echo 9", "1.5", "123456"):
            with self.subTest(setting=setting):
                status, out, err = jobs(16, setting)
                self.assertEqual((status, out), (2, ""))
                self.assertIn("TARN_BUILD_JOBS", err)

    def test_the_determinism_check_builds_with_the_limit(self):
        with open(os.path.join(ROOT, "scripts", "determinism")) as script:
            builds = [line for line in script if re.search(r"cmake --build", line)]
        self.assertTrue(builds)
        for line in builds:
            self.assertIn('--parallel "$jobs"', line)


if __name__ == "__main__":
    unittest.main()
