#!/usr/bin/env python3
"""The suite keeps out of the real home folder. Run by ctest, this test checks that it got the
suite's scratch home (HOME and every XDG folder inside the build tree's test-home); then it runs a
folder of tests that reach the game's default data folder through ctest, as a developer would,
with HOME set to a fresh empty folder, and fails naming anything that appeared there.

Usage: scratch_home_test.py CTEST BUILD_DIR TEST_FOLDER
"""

import os
import pwd
import subprocess
import sys
import tempfile

FOLDERS = ['HOME', 'XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_STATE_HOME']


def inside(path, folder):
    return os.path.commonpath([os.path.realpath(path), os.path.realpath(folder)]) == os.path.realpath(folder)


def main():
    ctest, build, folder = sys.argv[1:4]
    homes = os.path.join(build, 'test-home')
    faults = []

    real_home = pwd.getpwuid(os.getuid()).pw_dir
    for name in FOLDERS:
        value = os.environ.get(name, '')
        if not value or not inside(value, homes):
            faults.append(f'{name} is "{value}", not a folder inside {homes}')
    if os.path.realpath(os.environ.get('HOME', real_home)) == os.path.realpath(real_home):
        faults.append(f'the test runs in the real home folder {real_home}')

    with tempfile.TemporaryDirectory() as home:
        env = {k: v for k, v in os.environ.items() if k not in FOLDERS and k != 'RUMBLOW_TEST_HOME'}
        env['HOME'] = home
        p = subprocess.run([ctest, '--test-dir', os.path.join(build, folder), '-j', '4', '--no-tests=error'],
                           env=env, capture_output=True, text=True, timeout=600)
        if p.returncode != 0:
            faults.append(f'ctest in {folder} failed:\n{p.stdout[-3000:]}{p.stderr[-2000:]}')
        made = sorted(os.path.relpath(os.path.join(d, n), home)
                      for d, dirs, files in os.walk(home) for n in dirs + files)
        if made:
            faults.append(f'the tests in {folder} wrote into HOME: ' + ', '.join(made[:20]))

    for fault in faults:
        print(fault)
    print('1 passed, 0 failed' if not faults else '0 passed, 1 failed')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
