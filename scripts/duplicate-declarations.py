#!/usr/bin/env python3
# Lists every function declared in more than one header under src/ (one line each: the name,
# then the headers). A function is declared once, in the header of the subsystem that defines
# it; a second prototype can drift from the definition without the compiler noticing.
# Usage: scripts/duplicate-declarations.py [--check]
#   --check: exit 1 when a function not listed in scripts/duplicate-declarations-allowed.txt
#   (known debt, to shrink) is declared in more than one header, or when a listed one no longer is
#   (the list must shrink with the debt).
# The scan is textual: top-level prototypes ending in ';', comments removed, wrapped parameter
# lists joined. Overloads are told apart by their parameter types, with the simple aliases the
# headers declare (`typedef A B;`, `using B = A;`) resolved, so two headers naming one type two
# ways still count as one function.
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ALLOWED = ROOT / 'scripts' / 'duplicate-declarations-allowed.txt'
PROTOTYPE = re.compile(
    r'^(?!\s*(?:return|#|typedef|using|static_assert)\b)[A-Za-z_][\w\s*&:<>,]*?[\s*&]'
    r'([A-Za-z_]\w*)\s*\(([^;{]*)\)\s*(?:noexcept\s*)?;', re.M)
NOT_FUNCTIONS = {'if', 'while', 'for', 'switch', 'sizeof', 'operator'}
TYPEDEF = re.compile(r'^\s*typedef\s+((?:const\s+)?[A-Za-z_][\w\s]*?)\s+([A-Za-z_]\w*)\s*;', re.M)
USING = re.compile(r'^\s*using\s+([A-Za-z_]\w*)\s*=\s*((?:const\s+)?[A-Za-z_][\w\s]*?)\s*;', re.M)
TYPE_WORDS = {'const', 'volatile', 'unsigned', 'signed', 'struct', 'enum', 'int', 'char', 'short',
              'long', 'float', 'double', 'void', 'bool'}


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r',\s*\n\s*', ', ', text)
    return re.sub(r'\(\s*\n\s*', '(', text)


def parameter_types(params, aliases):
    """The parameter list without names or defaults, aliases resolved: one string per parameter."""
    types = []
    for param in params.split(','):
        param = param.split('=')[0].strip()
        if not param or param == 'void':
            continue
        tokens = re.findall(r'[A-Za-z_]\w*|[*&]+|\.\.\.|\S', param)
        words = [t for t in tokens if re.match(r'[A-Za-z_]', t)]
        if len(words) > 1 and tokens[-1] == words[-1] and words[-1] not in TYPE_WORDS:
            tokens = tokens[:-1]
        types.append(' '.join(resolve(t, aliases) for t in tokens))
    return tuple(types)


def resolve(token, aliases):
    seen = set()
    while token in aliases and token not in seen:
        seen.add(token)
        token = aliases[token]
    return token


def main():
    texts = {p: strip_comments(p.read_text(errors='replace')) for p in sorted((ROOT / 'src').rglob('*.h'))}
    aliases = {}
    for text in texts.values():
        aliases.update({m.group(2): ' '.join(m.group(1).split()) for m in TYPEDEF.finditer(text)})
        aliases.update({m.group(1): ' '.join(m.group(2).split()) for m in USING.finditer(text)})
    headers = collections.defaultdict(set)
    for path, text in texts.items():
        for m in PROTOTYPE.finditer(text):
            if m.group(1) not in NOT_FUNCTIONS:
                headers[(m.group(1), parameter_types(m.group(2), aliases))].add(str(path.relative_to(ROOT)))
    repeated = collections.defaultdict(set)
    for (name, _), paths in headers.items():
        if len(paths) > 1:
            repeated[name] |= paths
    for name in sorted(repeated):
        print(name, ' '.join(sorted(repeated[name])))
    print(f'{len(repeated)} functions declared in more than one header', file=sys.stderr)
    if '--check' not in sys.argv[1:]:
        return 0
    allowed = set()
    if ALLOWED.exists():
        allowed = {line.strip() for line in ALLOWED.read_text().splitlines() if line.strip() and not line.startswith('#')}
    new = sorted(set(repeated) - allowed)
    gone = sorted(allowed - set(repeated))
    for name in new:
        print(f'declared in more than one header: {name} ({" ".join(sorted(repeated[name]))})', file=sys.stderr)
    for name in gone:
        print(f'no longer repeated, remove it from {ALLOWED.relative_to(ROOT)}: {name}', file=sys.stderr)
    return 1 if new or gone else 0


if __name__ == '__main__':
    sys.exit(main())
