#!/usr/bin/env python3
# Lists every function declared in more than one header under src/ (one line each: the name,
# then the headers). A function is declared once, in the header of the subsystem that defines
# it; a second prototype can drift from the definition without the compiler noticing.
# Usage: scripts/duplicate-declarations.py [--check]   (--check: exit 1 when any is found)
# The scan is textual: top-level prototypes ending in ';', comments removed, wrapped
# parameter lists joined.
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PROTOTYPE = re.compile(
    r'^(?!\s*(?:return|#|typedef|using|static_assert)\b)[A-Za-z_][\w\s*&:<>,]*?[\s*&]'
    r'([A-Za-z_]\w*)\s*\([^;{]*\)\s*(?:noexcept\s*)?;', re.M)
NOT_FUNCTIONS = {'if', 'while', 'for', 'switch', 'sizeof', 'operator'}


def declared_names(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r',\s*\n\s*', ', ', text)
    text = re.sub(r'\(\s*\n\s*', '(', text)
    return {m.group(1) for m in PROTOTYPE.finditer(text)} - NOT_FUNCTIONS


def main():
    headers = collections.defaultdict(set)
    for header in sorted((ROOT / 'src').rglob('*.h')):
        for name in declared_names(header.read_text(errors='replace')):
            headers[name].add(str(header.relative_to(ROOT)))
    repeated = {name: paths for name, paths in headers.items() if len(paths) > 1}
    for name in sorted(repeated):
        print(name, ' '.join(sorted(repeated[name])))
    print(f'{len(repeated)} functions declared in more than one header', file=sys.stderr)
    return 1 if repeated and '--check' in sys.argv[1:] else 0


if __name__ == '__main__':
    sys.exit(main())
