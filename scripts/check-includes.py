#!/usr/bin/env python3
"""Counts #include lines that reach from a library's directory into the directory of a library
above it (the bottom-up order is VORN_LAYERS in cmake/Vorn.cmake). The symbol check holds every
library to that order for calls; this one holds headers to it, so no lower layer reads a higher
one's record layout or inline code either. --check fails when the count exceeds CEILING (none is
allowed)."""
import collections
import os
import re
import sys

CEILING = 0

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYERS = re.compile(r'^set\(VORN_LAYERS\s+([^)]*)\)', re.M)
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')
SOURCES = ('.c', '.cpp', '.h', '.m', '.mm')


def layer_dirs():
    """The layers' source directories, bottom up, from the "directory library" pairs."""
    with open(os.path.join(ROOT, 'cmake', 'Vorn.cmake')) as f:
        words = LAYERS.search(f.read()).group(1).split()
    return ['src/' + d for d in words[0::2]]


def upward_includes():
    order = layer_dirs()
    rank = {d: i for i, d in enumerate(order)}
    longest_first = sorted(order, key=len, reverse=True)

    def layer_of(path):
        return next((d for d in longest_first if path.startswith(d + '/')), None)

    found = []
    for directory, _, files in os.walk(os.path.join(ROOT, 'src')):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.relpath(os.path.join(directory, name), ROOT)
            own = layer_of(path)
            if own is None:
                continue
            with open(os.path.join(ROOT, path), errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    target = m and layer_of('src/' + m.group(1))
                    if target and rank[target] > rank[own]:
                        found.append((path, number, m.group(1), own, target))
    return found


def main():
    found = upward_includes()
    pairs = collections.Counter((own, target) for _, _, _, own, target in found)
    for (own, target), count in pairs.most_common():
        print(f'{count:4} {own} -> {target}')
    print(f'{len(found)} upward includes (ceiling {CEILING})')
    if '--list' in sys.argv:
        for path, number, header, _, _ in found:
            print(f'{path}:{number}: {header}')
    if '--check' in sys.argv and len(found) > CEILING:
        print(f'check-includes: {len(found)} upward includes, above the ceiling of {CEILING} '
              '(--list shows them)', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
