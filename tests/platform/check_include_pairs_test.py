#!/usr/bin/env python3
"""The include-pair check's own test: on small trees it names a pair of
modules that include each other's headers and fails, passes a tree with
includes in one direction only, and holds an allowed pair to still exist.

  check_include_pairs_test.py CHECK
"""
import os
import subprocess
import sys
import tempfile


def tree(files):
    top = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(top, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as f:
            f.write(text)
    return top


def run(check, top, *args):
    r = subprocess.run([sys.executable, check, '--top', top] + list(args) + ['lib'],
                       stdout=subprocess.PIPE, universal_newlines=True)
    return r.returncode, r.stdout


def main():
    check = sys.argv[1]
    failures = []

    def expect(what, ok):
        if not ok:
            failures.append(what)

    # x.cpp includes y.h, y.h includes x.h: a pair, named once.
    looped = tree({'lib/x.cpp': '#include "lib/x.h"\n#include "lib/y.h"\n', 'lib/x.h': '#pragma once\n',
                   'lib/y.cpp': '#include "lib/y.h"\n', 'lib/y.h': '#pragma once\n  #  include "lib/x.h"\n',
                   'lib/z.cpp': '#include "lib/x.h"\n'})
    rc, out = run(check, looped)
    expect('a pair fails the check', rc == 1)
    expect('the pair is named', 'include pair: lib/x <-> lib/y' in out)
    expect('a one-way include is no pair', 'lib/z' not in out)
    rc, out = run(check, looped, '--allow', 'lib/y:lib/x')
    expect('an allowed pair passes', rc == 0)

    oneway = tree({'lib/x.cpp': '#include "lib/y.h"\n', 'lib/x.h': '', 'lib/y.cpp': '#include <lib/x.h>\n',
                   'lib/y.h': '// #include "lib/x.h" is only a comment here\n'})
    rc, out = run(check, oneway)
    expect('includes in one direction pass (%s)' % out.strip(), rc == 0)
    rc, out = run(check, oneway, '--allow', 'lib/x:lib/y')
    expect('an allowed pair that is gone fails', rc == 1 and 'no longer an include pair' in out)

    for f in failures:
        print('FAILED: ' + f)
    print('%d failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
