#!/usr/bin/env python3
"""scripts/packages.txt brings in every tool the suite only registers a test for where it is
installed (a missing one would drop tests from the suite rather than fail it): each program given,
and for the fuzz compiler the libFuzzer and sanitizer runtimes it links, belongs to a Debian
package that packages.txt lists or that a listed package depends on.

Usage: packages_test.py PACKAGES_TXT [--program PATH]... [--fuzz-compiler CLANGXX]
Skips (exit 77) where dpkg is not there to ask.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

RUNTIME = re.compile(r'[^\s"=]*libclang_rt\.[^\s"]*\.a(?=["\s]|$)')


def installed_packages():
    """name -> (depends, provides) for every installed package."""
    fields = '${Package}\t${db:Status-Status}\t${Pre-Depends}, ${Depends}\t${Provides}\n'
    out = subprocess.run(['dpkg-query', '-W', '-f', fields], capture_output=True, text=True, check=True).stdout
    packages = {}
    for line in out.splitlines():
        name, status, depends, provides = (line.split('\t') + ['', '', ''])[:4]
        if status != 'installed':
            continue
        alternatives = [[bare(a) for a in d.split('|')] for d in depends.split(',') if d.strip()]
        packages[name] = (alternatives, [bare(p) for p in provides.split(',') if p.strip()])
    return packages


def bare(name):
    """'libc6 (>= 2.34)' or 'python3:any' -> the package name alone."""
    return name.strip().split(' ')[0].split(':')[0]


def closure(listed, packages):
    providers = {}
    for name, (_, provides) in packages.items():
        for virtual in provides:
            providers.setdefault(virtual, []).append(name)
    seen, todo = set(), [p for p in listed if p in packages]
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        for alternatives in packages[name][0]:
            for a in alternatives:
                todo.extend([a] if a in packages else providers.get(a, []))
    return seen


def owner(path):
    for candidate in dict.fromkeys([path, os.path.realpath(path)]):
        p = subprocess.run(['dpkg-query', '-S', candidate], capture_output=True, text=True)
        # A diverted file is listed with "diversion by ..." lines before the package that holds it.
        held = [line for line in p.stdout.splitlines() if not line.startswith('diversion by ')]
        if p.returncode == 0 and held:
            return held[0].split(':')[0].split(',')[0].strip()
    return None


def fuzz_runtimes(compiler):
    with tempfile.TemporaryDirectory() as base:
        source = os.path.join(base, 'probe.cpp')
        open(source, 'w').close()
        p = subprocess.run([compiler, '-fsanitize=fuzzer,address,undefined', '-###', source, '-o',
                            os.path.join(base, 'probe')], capture_output=True, text=True, timeout=60)
    return sorted(set(RUNTIME.findall(p.stdout + p.stderr)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('packages')
    parser.add_argument('--program', action='append', default=[])
    parser.add_argument('--fuzz-compiler')
    args = parser.parse_args()
    if not shutil.which('dpkg-query'):
        print('dpkg-query is not here to say which package holds what')
        return 77

    with open(args.packages) as f:
        listed = [line.strip() for line in f if line.strip() and not line.strip().startswith('#')]
    brought = closure(listed, installed_packages())
    needed = [(path, 'program') for path in args.program if path]
    if args.fuzz_compiler:
        needed.append((args.fuzz_compiler, 'fuzz compiler'))
        runtimes = fuzz_runtimes(args.fuzz_compiler)
        if not runtimes:
            print(f'{args.fuzz_compiler} names no libclang_rt runtime for '
                  '-fsanitize=fuzzer,address,undefined')
            return 1
        needed += [(path, 'fuzz runtime') for path in runtimes]

    faults = []
    for path, what in needed:
        package = owner(path)
        if package is None:
            faults.append(f'the {what} {path} belongs to no installed Debian package')
        elif package not in brought:
            faults.append(f'the {what} {path} comes from {package}, which {args.packages} neither lists nor '
                          f'pulls in')
    for fault in faults:
        print(fault)
    print(f'{len(needed) - len(faults)} passed, {len(faults)} failed')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
