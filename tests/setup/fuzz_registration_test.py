#!/usr/bin/env python3
"""The loaders' fuzz test is never dropped without a word: configured in a scratch project with a
clang++ that cannot link a fuzzer, configuration warns and names why, and ctest lists the test as
skipped with the reason; with CI=true configuration fails instead; with a clang++ that links, the
real fuzz run is registered.

Usage: fuzz_registration_test.py REPO_ROOT CMAKE CTEST NINJA [CLANGXX]
"""

import json
import os
import subprocess
import sys
import tempfile

CMAKE = CTEST = NINJA = ''
BROKEN = '#!/bin/sh\necho "ld: cannot find libclang_rt.fuzzer-x86_64.a" >&2\nexit 1\n'


def configure(base, root, compiler, ci):
    with open(os.path.join(base, 'CMakeLists.txt'), 'w') as f:
        f.write('cmake_minimum_required(VERSION 3.25)\nproject(scratch LANGUAGES NONE)\nenable_testing()\n'
                f'add_subdirectory({os.path.join(root, "tests", "fuzz")} fuzz)\n')
    env = {k: v for k, v in os.environ.items() if k != 'CI'}
    if ci:
        env['CI'] = 'true'
    build = os.path.join(base, 'build')
    p = subprocess.run([CMAKE, '-S', base, '-B', build, '-G', 'Ninja', f'-DCMAKE_MAKE_PROGRAM={NINJA}',
                        f'-DRUMBLOW_CLANGXX={compiler}'],
                       env=env, capture_output=True, text=True, timeout=120)
    return p, build


def registered(build):
    p = subprocess.run([CTEST, '--show-only=json-v1'], cwd=build, capture_output=True, text=True, timeout=60)
    return {t['name']: t for t in json.loads(p.stdout)['tests']}


def main():
    global CMAKE, CTEST, NINJA
    root = os.path.abspath(sys.argv[1])
    CMAKE, CTEST, NINJA = sys.argv[2:5]
    working = sys.argv[5] if len(sys.argv) > 5 else ''
    faults = []
    ran = 0
    with tempfile.TemporaryDirectory() as base:
        broken = os.path.join(base, 'broken-clang++')
        with open(broken, 'w') as f:
            f.write(BROKEN)
        os.chmod(broken, 0o755)

        for ci in (False, True):
            with tempfile.TemporaryDirectory() as scratch:
                ran += 1
                p, build = configure(scratch, root, broken, ci)
                said = (p.stdout + p.stderr).replace('\n', ' ')
                said = ' '.join(said.split())
                where = 'with CI=true' if ci else 'locally'
                if 'cannot link a fuzzer' not in said or 'libclang_rt.fuzzer' not in said:
                    faults.append(f'{where}: configuration did not say why the fuzz test cannot run:\n{said}')
                if ci:
                    if p.returncode == 0:
                        faults.append(f'{where}: configuration passed without the fuzz test')
                    continue
                if p.returncode != 0:
                    faults.append(f'{where}: configuration failed:\n{said}')
                    continue
                run = subprocess.run([CTEST], cwd=build, capture_output=True, text=True, timeout=60)
                if 'fuzz_loaders_briefly (Skipped)' not in run.stdout:
                    faults.append(f'{where}: ctest does not list the fuzz test as skipped:\n{run.stdout}')

        if working:
            with tempfile.TemporaryDirectory() as scratch:
                ran += 1
                p, build = configure(scratch, root, working, True)
                if p.returncode != 0 or 'Warning' in p.stderr:
                    faults.append(f'{working}: configuration complained:\n{p.stderr}')
                else:
                    test = registered(build).get('fuzz_loaders_briefly')
                    if not test or not test['command'][0].endswith('run_fuzzers.sh'):
                        faults.append(f'{working}: the fuzz run was not registered: {test}')

    for fault in faults:
        print(fault)
    failed = len({fault.split(':')[0] for fault in faults})
    print(f'{ran - failed} passed, {failed} failed')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
