#!/usr/bin/env python3
"""The build reads nothing from the folders that slim Debian images leave out (dpkg path-exclude
drops documentation, manuals and translations), so it builds the same there: no source, include
folder or header of the configured build lies under them.

Usage: build_inputs_test.py BUILD_DIR NINJA
"""

import json
import os
import subprocess
import sys

STRIPPED = ('/usr/share/doc/', '/usr/share/man/', '/usr/share/info/', '/usr/share/locale/',
            '/usr/share/groff/', '/usr/share/lintian/')


def stripped_paths(text):
    words = (word.strip('"\':') for word in text.replace('=', ' ').replace('-I/', '/').split())
    return sorted({word for word in words if word.startswith(STRIPPED)})


def main():
    build, ninja = sys.argv[1], sys.argv[2]
    faults = []
    with open(os.path.join(build, 'compile_commands.json')) as f:
        for entry in json.load(f):
            for path in stripped_paths(entry['file'] + ' ' + entry['command']):
                faults.append(f'the compile commands read {path}')
    with open(os.path.join(build, 'build.ninja')) as f:
        for path in stripped_paths(f.read()):
            faults.append(f'build.ninja reads {path}')
    # The headers each object was last built with, as the compiler reported them.
    deps = subprocess.run([ninja, '-C', build, '-t', 'deps'], capture_output=True, text=True, timeout=120)
    if deps.returncode != 0:
        faults.append(f'ninja -t deps failed: {deps.stderr.strip()}')
    for path in stripped_paths(deps.stdout):
        faults.append(f'the last build read {path}')

    for fault in sorted(set(faults)):
        print(fault)
    print('1 passed, 0 failed' if not faults else '0 passed, 1 failed')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
