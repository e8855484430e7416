#!/usr/bin/env python3
"""scripts/deps against fake dpkg-query, id, sudo and apt-get: as root it uses apt-get itself,
otherwise sudo, and without sudo it names the missing packages and stops; it installs only what is
missing and stops on a failed install.

Usage: deps_test.py REPO_ROOT
"""

import collections
import os
import shutil
import subprocess
import sys
import tempfile

PACKAGES = '# a comment\nalpha\n\n  # another\nbeta\ngamma\n'

# Fakes: dpkg-query answers from FAKE_INSTALLED, id from FAKE_UID; sudo clears the environment as
# the real one does; apt-get records who called it with what, and fails when told to.
FAKES = {
    'dpkg-query': '''for pkg; do :; done
case " $FAKE_INSTALLED " in *" $pkg "*) printf 'install ok installed' ;; *) exit 1 ;; esac
''',
    'id': 'echo "$FAKE_UID"\n',
    'sudo': 'echo sudo >>"$FAKE_LOG"\n'
            'exec env -i PATH="$PATH" FAKE_LOG="$FAKE_LOG" FAKE_APT_FAILS="$FAKE_APT_FAILS" "$@"\n',
    'apt-get': '''echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >>"$FAKE_LOG"
[ "$1" = install ] && [ "${FAKE_APT_FAILS:-}" = 1 ] && exit 100
exit 0
''',
}
REAL_TOOLS = ['bash', 'grep', 'dirname', 'env']

Case = collections.namedtuple('Case', 'name uid sudo installed apt_fails ok apt_calls via_sudo says')
UPDATE = 'apt-get update -q (DEBIAN_FRONTEND=noninteractive)'


def install(names):
    return f'apt-get install -y -q --no-install-recommends {names} (DEBIAN_FRONTEND=noninteractive)'


CASES = [
    Case('all present: nothing to do', uid=1000, sudo=False, installed='alpha beta gamma', apt_fails=False,
         ok=True, apt_calls=[], via_sudo=False, says=[]),
    Case('root installs with apt-get itself', uid=0, sudo=True, installed='beta', apt_fails=False,
         ok=True, apt_calls=[UPDATE, install('alpha gamma')], via_sudo=False, says=['alpha gamma']),
    Case('a user installs through sudo', uid=1000, sudo=True, installed='alpha', apt_fails=False,
         ok=True, apt_calls=[UPDATE, install('beta gamma')], via_sudo=True, says=['beta gamma', 'sudo']),
    Case('a user without sudo is told what to install', uid=1000, sudo=False, installed='gamma',
         apt_fails=False, ok=False, apt_calls=[], via_sudo=False,
         says=['alpha beta', 'apt-get install', 'root']),
    Case('a failed install stops', uid=0, sudo=False, installed='', apt_fails=True,
         ok=False, apt_calls=[UPDATE, install('alpha beta gamma')], via_sudo=False, says=[]),
]


def run_case(root, case):
    name, uid, sudo, installed, apt_fails, ok, apt_lines, via_sudo, says = case
    faults = []
    with tempfile.TemporaryDirectory() as base:
        scripts = os.path.join(base, 'scripts')
        bin_dir = os.path.join(base, 'bin')
        os.makedirs(scripts)
        os.makedirs(bin_dir)
        shutil.copy(os.path.join(root, 'scripts', 'deps'), scripts)
        with open(os.path.join(scripts, 'packages.txt'), 'w') as f:
            f.write(PACKAGES)
        bash = shutil.which('bash')
        for tool in REAL_TOOLS:
            os.symlink(shutil.which(tool), os.path.join(bin_dir, tool))
        for fake, body in FAKES.items():
            if fake == 'sudo' and not sudo:
                continue
            path = os.path.join(bin_dir, fake)
            with open(path, 'w') as f:
                f.write(f'#!{bash}\n' + body)
            os.chmod(path, 0o755)
        log = os.path.join(base, 'log')
        open(log, 'w').close()
        env = {'PATH': bin_dir, 'FAKE_UID': str(uid), 'FAKE_INSTALLED': installed, 'FAKE_LOG': log,
               'FAKE_APT_FAILS': '1' if apt_fails else '0'}
        p = subprocess.run(['/usr/bin/env', 'bash', os.path.join(scripts, 'deps')], env=env,
                           capture_output=True, text=True, timeout=60)
        out = p.stdout + p.stderr
        with open(log) as f:
            calls = f.read().splitlines()
        if (p.returncode == 0) != ok:
            faults.append(f'exit code {p.returncode}')
        got_apt = [c for c in calls if c.startswith('apt-get')]
        if got_apt != apt_lines:
            faults.append(f'apt-get calls {got_apt}, expected {apt_lines}')
        if ('sudo' in calls) != via_sudo:
            faults.append('went through sudo' if 'sudo' in calls else 'did not go through sudo')
        for text in says:
            if text not in out:
                faults.append(f'output does not say "{text}"')
        if not ok and not apt_fails and len(out.strip().splitlines()) != 1:
            faults.append('the refusal is not one line')
    return [f'{name}: {fault}\n  output: {out.strip()!r}' for fault in faults]


def main():
    root = sys.argv[1]
    faults = [fault for case in CASES for fault in run_case(root, case)]
    for fault in faults:
        print(fault)
    print(f'{len(CASES) - len({f.split(":")[0] for f in faults})} passed, '
          f'{len({f.split(":")[0] for f in faults})} failed')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
