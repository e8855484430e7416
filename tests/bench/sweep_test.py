#!/usr/bin/env python3
"""scripts/sweep end to end: two short games on two profiles are played in parallel, their JSON
lines merged into one file (one valid record per game, none lost or interleaved) and the page
written; arguments that would put anything but a seed range or a known profile into the games'
command lines are refused before a game starts.

Usage: sweep_test.py SWEEP BENCH_AUTOPLAY
"""

import json
import os
import subprocess
import sys
import tempfile


def run(sweep, *args):
    return subprocess.run([sweep, *args], capture_output=True, text=True, timeout=600)


def main():
    sweep, bench = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        marker = os.path.join(scratch, 'touched')
        for args, why in [
            (['--seeds', f'1-2;touch {marker}'], 'a seed range with a command in it'),
            (['--seeds', '3-1'], 'a range that runs backwards'),
            (['--seeds', '0-2'], 'seed 0'),
            (['--profiles', f'idle,$(touch {marker})'], 'a profile with a command in it'),
            (['--profiles', 'idle,fast'], 'an unknown profile'),
            (['--jobs', '0'], 'no jobs'),
            (['--start-stages', f'1-2;touch {marker}'], 'a stage range with a command in it'),
            (['--start-stages', '3-1'], 'a stage range that runs backwards'),
            (['--start-stages', '0-2'], 'stage 0'),
        ]:
            out = run(sweep, '--bench', bench, '--html', os.path.join(scratch, 'no.html'), *args)
            if out.returncode != 2 or 'sweep:' not in out.stderr:
                failures.append(f'{why} was not refused (exit {out.returncode}): {out.stderr.strip()}')
        if os.path.exists(marker):
            failures.append('an argument ran a command')
        if os.path.exists(os.path.join(scratch, 'no.html')):
            failures.append('a refused sweep wrote a page')

        html = os.path.join(scratch, 'report with space.html')
        out = run(sweep, '--bench', bench, '--seeds', '2-3', '--profiles', 'idle,nofire', '--jobs', '4',
                  '--html', html)
        if out.returncode != 0:
            failures.append(f'the sweep failed (exit {out.returncode}): {out.stderr.strip()}')
        lines_file = html[:-len('.html')] + '.jsonl'
        games = set()
        try:
            with open(lines_file) as f:
                for line in f:
                    record = json.loads(line)
                    games.add((record['profile'], record['seed']))
                    if not record['finished'] or record['exit_code'] != 0:
                        failures.append(f'game {record["profile"]} {record["seed"]} did not finish')
        except (OSError, ValueError, KeyError) as e:
            failures.append(f'the merged lines cannot be read: {e}')
        expected = {(p, s) for p in ('idle', 'nofire') for s in (2, 3)}
        if games != expected:
            failures.append(f'the merged lines hold {sorted(games)}, not {sorted(expected)}')
        if not os.path.exists(html) or os.path.getsize(html) == 0:
            failures.append('no page was written')
        # A fresh-car sweep: every seed x profile x start stage, each game one stage.
        fresh_html = os.path.join(scratch, 'fresh.html')
        out = run(sweep, '--bench', bench, '--seeds', '2-2', '--profiles', 'idle', '--start-stages', '1-2',
                  '--jobs', '2', '--html', fresh_html)
        if out.returncode != 0:
            failures.append(f'the fresh sweep failed (exit {out.returncode}): {out.stderr.strip()}')
        try:
            with open(fresh_html[:-len('.html')] + '.jsonl') as f:
                starts = sorted((r.get('startStage'), [s['stage'] for s in r['stages']])
                                for r in map(json.loads, f))
            if starts != [(1, [1]), (2, [2])]:
                failures.append(f'the fresh sweep played {starts}, not stages 1 and 2 alone')
        except (OSError, ValueError, KeyError) as e:
            failures.append(f'the fresh lines cannot be read: {e}')
        page = open(fresh_html).read() if os.path.exists(fresh_html) else ''
        if 'Fresh car: clear rate of stage K' not in page:
            failures.append('the fresh page has no fresh-car chart')
        leftovers = [n for n in os.listdir(scratch) if 'partial' in n]
        if leftovers:
            failures.append(f'partial files were left behind: {leftovers}')
    for f in failures:
        print('FAIL:', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
