#!/usr/bin/env python3
# Writes tests/programs/simd-members.il: the vector members beyond the first differential program.
# Expanded members (reinterpretations, the All / Any compares, scalar multiply and divide,
# CreateScalarUnsafe, Ceiling and Floor, the Vector128<T> scalar operators, Vector<T> conversions,
# and the Vector256 members expanded as two halves: arithmetic and bitwise operators, Create,
# get_Zero, get_AllBitsSet, Sum, Dot, LoadUnsafe, StoreUnsafe and an accumulation loop)
# are called directly and through ldftn / calli and compared byte for byte; the members that are
# never expanded (conversions, narrowing, widening, shuffles, the other Vector256 members, Vector2/3/4)
# are checked lane by lane against scalar IL on the same values; bad indexes, short arrays and
# unsupported element types must throw their exceptions; Vector<T>'s constructor writes receivers
# reached through pointers. Exit code 100 when every case passes, else
# the first case.
import os

CORE = '[System.Private.CoreLib]'
NS = f'{CORE}System.Runtime.Intrinsics'
V128 = f'valuetype {NS}.Vector128`1'
V256 = f'valuetype {NS}.Vector256`1'
VT = f'valuetype {CORE}System.Numerics.Vector`1'
C128 = f'{NS}.Vector128'
C256 = f'{NS}.Vector256'
CVEC = f'{CORE}System.Numerics.Vector'

# Lane bit patterns a, b and c per lane size: zeros, all ones, sign bits, MinValue and MaxValue,
# NaN with payloads of both signs, infinities and the largest finite values.
P1 = ([0, 0xFF, 0x80, 0x7F, 1, 2, 0xFE, 0x81, 5, 0x40, 0xC0, 3, 0x7E, 0x10, 0xF0, 9],
      [0x80, 0x7F, 0, 0xFF, 1, 0xFE, 2, 0x81, 0x80, 0x40, 0x3F, 0xC1, 0x7F, 0x10, 0x0F, 9],
      [9, 0xF0, 0x10, 0x7E, 3, 0xC0, 0x40, 5, 0x81, 0xFE, 2, 1, 0x7F, 0x80, 0xFF, 3])
P2 = ([0, 0xFFFF, 0x8000, 0x7FFF, 1, 0xFFFE, 0x8001, 0x1234], [0x8000, 0x7FFF, 0, 0xFFFF, 1, 2, 0x8001, 0xEDCC],
      [3, 0xFFFD, 0x7FFE, 0x8000, 0, 0x4000, 0xC000, 7])
P4 = ([0, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF], [0x80000000, 0x7FFFFFFF, 0, 5], [1, 0xFFFFFFFE, 0x80000001, 0x7FFFFFFE])
P8 = ([0x8000000000000000, 0x7FFFFFFFFFFFFFFF], [0xFFFFFFFFFFFFFFFF, 0], [1, 0x8000000000000001])
PF = ([0x00000000, 0x80000000, 0x7FC00001, 0xFFC00002], [0x80000000, 0x00000000, 0x7F800000, 0xFF800000],
      [0x7F7FFFFF, 0xFF7FFFFF, 0x3FC00000, 0xC0600000])
PD = ([0x0000000000000000, 0x7FF8000000000123], [0x8000000000000000, 0xFFF0000000000000], [0x7FEFFFFFFFFFFFFF, 0xBFF8000000000000])
# IL type, size, kind ('s' signed, 'u' unsigned, 'f' float), patterns
TYPES = [('int8', 1, 's', P1), ('uint8', 1, 'u', P1), ('int16', 2, 's', P2), ('uint16', 2, 'u', P2), ('int32', 4, 's', P4),
         ('uint32', 4, 'u', P4), ('int64', 8, 's', P8), ('uint64', 8, 'u', P8), ('float32', 4, 'f', PF), ('float64', 8, 'f', PD),
         ('native int', 8, 's', P8), ('native uint', 8, 'u', P8)]
INFO = {t[0]: t for t in TYPES}
NAME = {'native int': 'nint', 'native uint': 'nuint'}
def nm(il): return NAME.get(il, il)
SCALARS = {  # bit patterns of the scalar operands (multiply and divide)
    1: [0xFF, 3], 2: [0xFFFF, 3], 4: [0xFFFFFFFF, 3], 8: [0xFFFFFFFFFFFFFFFF, 3]}
FSCALARS = {'float32': [0x80000000, 0x7FC00005, 0x40400000], 'float64': [0x8000000000000000, 0xFFF8000000000007, 0x4008000000000000]}
LOAD = {'int8': 'ldind.i1', 'uint8': 'ldind.u1', 'int16': 'ldind.i2', 'uint16': 'ldind.u2', 'int32': 'ldind.i4', 'uint32': 'ldind.u4',
        'int64': 'ldind.i8', 'uint64': 'ldind.i8', 'float32': 'ldind.r4', 'float64': 'ldind.r8', 'native int': 'ldind.i', 'native uint': 'ldind.i'}
STORE = {'int8': 'stind.i1', 'uint8': 'stind.i1', 'int16': 'stind.i2', 'uint16': 'stind.i2', 'int32': 'stind.i4', 'uint32': 'stind.i4',
         'int64': 'stind.i8', 'uint64': 'stind.i8', 'float32': 'stind.r4', 'float64': 'stind.r8', 'native int': 'stind.i', 'native uint': 'stind.i'}

class Prog:
    def __init__(self):
        self.locals = {}
        self.body = []
        self.case = 0
        self.methods = []
        self.label = 0
    def local(self, ty):
        if ty not in self.locals:
            self.locals[ty] = f'L{len(self.locals)}'
        return self.locals[ty]
    def temp(self, ty, tag):
        key = (ty, tag)
        if key not in self.locals:
            self.locals[key] = f'L{len(self.locals)}'
        return self.locals[key]
    def lab(self):
        self.label += 1
        return f'K{self.label}'
    def emit(self, *lines):
        self.body += list(lines)
    def next_case(self):
        self.case += 1
        return self.case

def scalar_push(il, bits):
    if il == 'float32':
        return [f'ldc.r4 float32(0x{bits:08X})']
    if il == 'float64':
        return [f'ldc.r8 float64(0x{bits:016X})']
    size = INFO[il][1]
    if size == 8:
        v = bits - (1 << 64) if bits >= 1 << 63 else bits
        return [f'ldc.i8 {v}'] + (['conv.i'] if il.startswith('native') else [])
    v = bits - (1 << 32) if bits >= 1 << 31 else bits
    return [f'ldc.i4 {v}']

def vec_local(p, il, which, vec=V128):
    # a local vector of il lanes filled from pattern a, b or c (stored as two 64-bit words)
    loc = p.temp(f'{vec}<{il}>', f'in{which}')
    return loc

def fill_vectors(p):
    for il, size, kind, pats in TYPES:
        for wi, which in enumerate('abc'):
            loc = vec_local(p, il, which)
            vals = pats[wi]
            raw = b''.join(v.to_bytes(size, 'little') for v in vals)
            for half in range(2):
                word = int.from_bytes(raw[half * 8:half * 8 + 8], 'little')
                word = word - (1 << 64) if word >= 1 << 63 else word
                p.emit(f'ldloca {loc}', 'conv.u', f'ldc.i4 {half * 8}', 'add', f'ldc.i8 {word}', 'stind.i8')

def same(p, ty, r1, r2, n):
    p.emit(f'ldloca {r1}', 'conv.u', f'ldloca {r2}', 'conv.u', f'sizeof {ty}', f'ldc.i4 {n}', 'call void Program::SameBytes(native int, native int, int32, int32)')

def differential(p, comment, pushes, ret, direct, params):
    # the member called directly and through calli on the same operands
    n = p.next_case()
    r1, r2 = p.temp(ret, 'r1'), p.temp(ret, 'r2')
    p.emit(f'// {n}: {comment}')
    p.emit(*pushes, f'call {direct}', f'stloc {r1}')
    p.emit(*pushes, f'ldftn {direct}', f'calli {ret}({", ".join(params)})', f'stloc {r2}')
    same(p, ret, r1, r2, n)

def sig_generic(ret, cls, name, targs, params):
    t = f'<{", ".join(targs)}>' if targs else ''
    return f'{ret} {cls}::{name}{t}({", ".join(params)})'

def expanded_cases(p, only):
    G = '!!0'
    for il, size, kind, pats in [t for t in TYPES if t[0] == only]:
        vt = f'{V128}<{il}>'
        vg = f'{V128}<{G}>'
        a, b, c = (vec_local(p, il, w) for w in 'abc')
        pairs = [(a, b), (b, a), (a, a), (c, a)]
        for base in ['GreaterThan', 'GreaterThanOrEqual', 'LessThan', 'LessThanOrEqual']:
            for suffix in ['All', 'Any']:
                for x, y in pairs:
                    differential(p, f'{base}{suffix} of {nm(il)}', [f'ldloc {x}', f'ldloc {y}'], 'bool',
                                 sig_generic('bool', C128, base + suffix, [il], [vg, vg]), [vt, vt])
        scal = FSCALARS[il] if kind == 'f' else SCALARS[size]
        for bits in scal:
            s = scalar_push(il, bits)
            for x in [a, b, c]:
                differential(p, f'Multiply(v, s) of {nm(il)}', [f'ldloc {x}'] + s, vt, sig_generic(vg, C128, 'Multiply', [il], [vg, G]), [vt, il])
                differential(p, f'Multiply(s, v) of {nm(il)}', s + [f'ldloc {x}'], vt, sig_generic(vg, C128, 'Multiply', [il], [G, vg]), [il, vt])
                differential(p, f'op_Multiply(v, s) of {nm(il)}', [f'ldloc {x}'] + s, vt, sig_generic(f'{V128}<!0>', vt, 'op_Multiply', [], [f'{V128}<!0>', '!0']), [vt, il])
                differential(p, f'op_Multiply(s, v) of {nm(il)}', s + [f'ldloc {x}'], vt, sig_generic(f'{V128}<!0>', vt, 'op_Multiply', [], ['!0', f'{V128}<!0>']), [il, vt])
                if kind == 'f' or bits == 3:
                    differential(p, f'Divide(v, s) of {nm(il)}', [f'ldloc {x}'] + s, vt, sig_generic(vg, C128, 'Divide', [il], [vg, G]), [vt, il])
                    differential(p, f'op_Division(v, s) of {nm(il)}', [f'ldloc {x}'] + s, vt, sig_generic(f'{V128}<!0>', vt, 'op_Division', [], [f'{V128}<!0>', '!0']), [vt, il])
            for name in ['CreateScalarUnsafe', 'CreateScalar']:
                differential(p, f'{name} of {nm(il)}', s, vt, sig_generic(vt, C128, name, [], [il]), [il])
        if kind == 'f':
            # Ceiling and Floor round every lane (signed zeros, NaN payloads and infinities kept)
            frac = p.temp(vt, 'frac')
            vals = [0.5, -0.5, 2.5, -1.25] if il == 'float32' else [-2.75, 8388608.5]
            p.emit(*[f'ldc.r{4 if il == "float32" else 8} {v}' for v in vals], f'call {vt} {C128}::Create({", ".join([il] * len(vals))})', f'stloc {frac}')
            for name in ['Ceiling', 'Floor']:
                for x in [a, b, c, frac]:
                    differential(p, f'{name} of {nm(il)}', [f'ldloc {x}'], vt, sig_generic(vt, C128, name, [], [vt]), [vt])
        for name, to in [('AsByte', 'uint8'), ('AsDouble', 'float64'), ('AsInt16', 'int16'), ('AsInt32', 'int32'), ('AsInt64', 'int64'),
                         ('AsSByte', 'int8'), ('AsSingle', 'float32'), ('AsUInt16', 'uint16'), ('AsUInt32', 'uint32'), ('AsUInt64', 'uint64')]:
            rt = f'{V128}<{to}>'
            differential(p, f'{name} of {nm(il)}', [f'ldloc {a}'], rt, sig_generic(rt, C128, name, [il], [vg]), [vt])
        for to in ['uint8', 'float32', 'native int']:
            rt = f'{V128}<{to}>'
            differential(p, f'As<{nm(il)}, {nm(to)}>', [f'ldloc {b}'], rt, sig_generic(f'{V128}<!!1>', C128, 'As', [il, to], [vg]), [vt])
        # Vector<T>: the same bytes seen as System.Numerics vectors
        nt = f'{VT}<{il}>'
        nv = p.temp(nt, 'n')
        p.emit(f'ldloca {a}', f'ldobj {nt}', f'stloc {nv}')
        for to in ['uint8', 'float32', 'int64']:
            rt = f'{VT}<{to}>'
            differential(p, f'Vector<{nm(il)}> as Vector<{nm(to)}>', [f'ldloc {nv}'], rt,
                         sig_generic(f'{VT}<{to}>', nt, 'op_Explicit', [], [f'{VT}<!0>']), [nt])

def numerics_dot_sum(p):
    # System.Numerics Dot and Sum agree with the Vector128 members over the same bytes
    for il in ['float32', 'float64', 'int32', 'int16', 'uint8']:
        a, b = vec_local(p, il, 'a'), vec_local(p, il, 'c')
        nt = f'{VT}<{il}>'
        na, nb = p.temp(nt, 'na'), p.temp(nt, 'nb')
        p.emit(f'ldloca {a}', f'ldobj {nt}', f'stloc {na}', f'ldloca {b}', f'ldobj {nt}', f'stloc {nb}')
        for name, args, nargs in [('Dot', [a, b], [na, nb]), ('Sum', [a], [na])]:
            n = p.next_case()
            r1, r2 = p.temp(il, 'r1'), p.temp(il, 'r2')
            vg, ng = f'{V128}<!!0>', f'{VT}<!!0>'
            p.emit(f'// {n}: Vector.{name} of {nm(il)}', *[f'ldloc {x}' for x in nargs],
                   f'call !!0 {CVEC}::{name}<{il}>({", ".join([ng] * len(nargs))})', f'stloc {r1}')
            p.emit(*[f'ldloc {x}' for x in args], f'ldftn !!0 {C128}::{name}<{il}>({", ".join([vg] * len(args))})',
                   f'calli {il}({", ".join([f"{V128}<{il}>"] * len(args))})', f'stloc {r2}')
            same(p, il, r1, r2, n)

def lane_of(p, vec_loc, il, i, size):
    return [f'ldloca {vec_loc}', 'conv.u', f'ldc.i4 {i * size}', 'add', LOAD[il]]

def lane_check(p, comment, result_loc, dst, lanes, expected):
    # expected(i) pushes the scalar expected in lane i; compared byte for byte through a scalar local
    n = p.next_case()
    size = INFO[dst][1]
    e, g = p.temp(dst, 'e'), p.temp(dst, 'g')
    p.emit(f'// {n}: {comment}')
    for i in range(lanes):
        p.emit(*expected(i), f'stloc {e}', *lane_of(p, result_loc, dst, i, size), f'stloc {g}')
        same(p, dst, e, g, n)

CONV = {  # name: [(source, destination, IL conversion)]
    'ConvertToDouble': [('int64', 'float64', ['conv.r8']), ('uint64', 'float64', ['conv.r.un', 'conv.r8'])],
    'ConvertToInt64': [('float64', 'int64', ['conv.i8'])], 'ConvertToUInt32': [('float32', 'uint32', ['conv.u4'])],
    'ConvertToUInt64': [('float64', 'uint64', ['conv.u8'])], 'ConvertToSingle': [('uint32', 'float32', ['conv.r.un', 'conv.r4'])],
}
NARROW = [('float64', 'float32', ['conv.r4']), ('int16', 'int8', ['conv.i1']), ('int32', 'int16', ['conv.i2']), ('int64', 'int32', ['conv.i4']),
          ('uint16', 'uint8', ['conv.u1']), ('uint32', 'uint16', ['conv.u2']), ('uint64', 'uint32', ['conv.u4'])]
WIDEN = [('uint8', 'uint16', []), ('int8', 'int16', []), ('int16', 'int32', []), ('uint16', 'uint32', []),
         ('int32', 'int64', ['conv.i8']), ('uint32', 'uint64', ['conv.u8']), ('float32', 'float64', ['conv.r8'])]

def fallback_cases(p):
    for name, pairs in CONV.items():
        for src, dst, conv in pairs:
            a = vec_local(p, src, 'c' if src.startswith('float') else 'a')
            r = p.temp(f'{V128}<{dst}>', 'res')
            p.emit(f'ldloc {a}', f'call {V128}<{dst}> {C128}::{name}({V128}<{src}>)', f'stloc {r}')
            lanes = 16 // INFO[dst][1]
            lane_check(p, f'{name} of {nm(src)}', r, dst, lanes, lambda i, a=a, src=src, conv=conv: lane_of(p, a, src, i, INFO[src][1]) + conv)
    for name, cls in [('Ceiling', 'System.MathF'), ('Floor', 'System.MathF')]:
        for il, klass in [('float32', f'{CORE}System.MathF'), ('float64', f'{CORE}System.Math')]:
            a = p.temp(f'{V128}<{il}>', 'round')
            vals = [1.5, -1.5, 2.5, -0.25] if il == 'float32' else [-2.75, 0.5]
            p.emit(*[f'ldc.r{4 if il == "float32" else 8} {v}' for v in vals], f'call {V128}<{il}> {C128}::Create({", ".join([il] * len(vals))})', f'stloc {a}')
            r = p.temp(f'{V128}<{il}>', 'res')
            p.emit(f'ldloc {a}', f'call {V128}<{il}> {C128}::{name}({V128}<{il}>)', f'stloc {r}')
            lane_check(p, f'{name} of {il}', r, il, len(vals), lambda i, a=a, il=il, klass=klass, name=name:
                       lane_of(p, a, il, i, INFO[il][1]) + [f'call {il} {klass}::{name}({il})'])
    for src, dst, conv in NARROW:
        lo, hi = vec_local(p, src, 'a'), vec_local(p, src, 'b')
        r = p.temp(f'{V128}<{dst}>', 'res')
        per = 16 // INFO[src][1]
        p.emit(f'ldloc {lo}', f'ldloc {hi}', f'call {V128}<{dst}> {C128}::Narrow({V128}<{src}>, {V128}<{src}>)', f'stloc {r}')
        lane_check(p, f'Narrow of {nm(src)}', r, dst, 2 * per, lambda i, lo=lo, hi=hi, src=src, per=per, conv=conv:
                   lane_of(p, lo if i < per else hi, src, i % per, INFO[src][1]) + conv)
        # the 256-bit form narrows each argument's two halves into one half of the result
        v = p.temp(f'{V256}<{src}>', 'wide')
        r2 = p.temp(f'{V256}<{dst}>', 'res')
        p.emit(f'ldloc {lo}', f'ldloc {hi}', f'call {V256}<{src}> {C256}::Create({V128}<{src}>, {V128}<{src}>)', f'stloc {v}',
               f'ldloc {v}', f'ldloc {v}', f'call {V256}<{dst}> {C256}::Narrow({V256}<{src}>, {V256}<{src}>)', f'stloc {r2}')
        lane_check(p, f'Vector256.Narrow of {nm(src)}', r2, dst, 4 * per, lambda i, lo=lo, hi=hi, src=src, per=per, conv=conv:
                   lane_of(p, lo if i % (2 * per) < per else hi, src, i % per, INFO[src][1]) + conv)
    for src, dst, conv in WIDEN:
        a = vec_local(p, src, 'a')
        per = 16 // INFO[dst][1]
        for name, off in [('WidenLower', 0), ('WidenUpper', per)]:
            r = p.temp(f'{V128}<{dst}>', 'res')
            p.emit(f'ldloc {a}', f'call {V128}<{dst}> {C128}::{name}({V128}<{src}>)', f'stloc {r}')
            lane_check(p, f'{name} of {nm(src)}', r, dst, per, lambda i, a=a, src=src, off=off, conv=conv:
                       lane_of(p, a, src, i + off, INFO[src][1]) + conv)
        # Vector.Widen writes both halves
        lo, hi = p.temp(f'{VT}<{dst}>', 'lo'), p.temp(f'{VT}<{dst}>', 'hi')
        nsrc = p.temp(f'{VT}<{src}>', 'n')
        p.emit(f'ldloca {a}', f'ldobj {VT}<{src}>', f'stloc {nsrc}', f'ldloc {nsrc}', f'ldloca {lo}', f'ldloca {hi}',
               f'call void {CVEC}::Widen({VT}<{src}>, {VT}<{dst}>&, {VT}<{dst}>&)')
        lane_check(p, f'Vector.Widen of {nm(src)} (low)', lo, dst, per, lambda i, a=a, src=src, conv=conv: lane_of(p, a, src, i, INFO[src][1]) + conv)
        lane_check(p, f'Vector.Widen of {nm(src)} (high)', hi, dst, per, lambda i, a=a, src=src, conv=conv, per=per: lane_of(p, a, src, i + per, INFO[src][1]) + conv)
    # Shuffle: lane i takes lane idx[i]; an index outside the vector gives zero
    for val, idx, order in [('int32', 'int32', [3, 0, 4, -1]), ('float64', 'int64', [1, 2]), ('uint8', 'uint8', [15 - i for i in range(15)] + [16]),
                            ('int16', 'int16', [7, 7, 0, 1, 8, -1, 2, 3])]:
        a = vec_local(p, val, 'c' if val == 'float64' else 'a')
        ix = p.temp(f'{V128}<{idx}>', 'idx')
        p.emit(*[x for o in order for x in scalar_push(idx, o & ((1 << (8 * INFO[idx][1])) - 1))],
               f'call {V128}<{idx}> {C128}::Create({", ".join([idx] * len(order))})', f'stloc {ix}')
        r = p.temp(f'{V128}<{val}>', 'res')
        p.emit(f'ldloc {a}', f'ldloc {ix}', f'call {V128}<{val}> {C128}::Shuffle({V128}<{val}>, {V128}<{idx}>)', f'stloc {r}')
        lanes = len(order)
        def expect(i, a=a, val=val, order=order, lanes=lanes):
            k = order[i]
            if 0 <= k < lanes:
                return lane_of(p, a, val, k, INFO[val][1])
            return scalar_push(val, 0)
        lane_check(p, f'Shuffle of {nm(val)}', r, val, lanes, expect)

def vector256_cases(p):
    # every binary member over halves: each result half equals the Vector128 member on those halves
    for il in ['float32', 'int32', 'uint16', 'float64']:
        a, b, c = (vec_local(p, il, w) for w in 'abc')
        w1, w2 = p.temp(f'{V256}<{il}>', 'w1'), p.temp(f'{V256}<{il}>', 'w2')
        h = f'{V128}<{il}>'
        p.emit(f'ldloc {a}', f'ldloc {b}', f'call {V256}<{il}> {C256}::Create({h}, {h})', f'stloc {w1}',
               f'ldloc {c}', f'ldloc {a}', f'call {V256}<{il}> {C256}::Create({h}, {h})', f'stloc {w2}')
        for name in ['Add', 'Subtract', 'Multiply', 'Min', 'Max', 'BitwiseAnd', 'Xor', 'AndNot', 'Equals', 'GreaterThan', 'LessThanOrEqual']:
            r = p.temp(f'{V256}<{il}>', 'res')
            p.emit(f'ldloc {w1}', f'ldloc {w2}', f'call {V256}<!!0> {C256}::{name}<{il}>({V256}<!!0>, {V256}<!!0>)', f'stloc {r}')
            for half, (x, y) in [('GetLower', (a, c)), ('GetUpper', (b, a))]:
                n = p.next_case()
                r1, r2 = p.temp(h, 'r1'), p.temp(h, 'r2')
                p.emit(f'// {n}: Vector256.{name} of {il}, {half}', f'ldloc {r}', f'call {V128}<!!0> {C256}::{half}<{il}>({V256}<!!0>)', f'stloc {r1}',
                       f'ldloc {x}', f'ldloc {y}', f'ldftn {V128}<!!0> {C128}::{name}<{il}>({V128}<!!0>, {V128}<!!0>)', f'calli {h}({h}, {h})', f'stloc {r2}')
                same(p, h, r1, r2, n)
        # the generic struct's operators agree with the static members
        r1, r2 = p.temp(f'{V256}<{il}>', 'r1'), p.temp(f'{V256}<{il}>', 'r2')
        n = p.next_case()
        p.emit(f'// {n}: Vector256<{il}> + equals Vector256.Add', f'ldloc {w1}', f'ldloc {w2}',
               f'call {V256}<!0> {V256}<{il}>::op_Addition({V256}<!0>, {V256}<!0>)', f'stloc {r1}',
               f'ldloc {w1}', f'ldloc {w2}', f'call {V256}<!!0> {C256}::Add<{il}>({V256}<!!0>, {V256}<!!0>)', f'stloc {r2}')
        same(p, f'{V256}<{il}>', r1, r2, n)
        # lane access across the halves
        lanes = 32 // INFO[il][1]
        g = p.temp(il, 'g')
        lane_check(p, f'Vector256.GetElement of {il}', w1, il, lanes, lambda i, il=il, w1=w1:
                   [f'ldloc {w1}', f'ldc.i4 {i}', f'call !!0 {C256}::GetElement<{il}>({V256}<!!0>, int32)'])

def vector256_expanded_cases(p, only):
    # the Vector256 members that expand as two 128-bit halves, called directly and through
    # ldftn / calli (the managed body), for one element type
    il, size, kind, pats = INFO[only]
    G = '!!0'
    vt, h, vg = f'{V256}<{il}>', f'{V128}<{il}>', f'{V256}<{G}>'
    a, b, c = (vec_local(p, il, w) for w in 'abc')
    w1, w2 = p.temp(vt, 'w1'), p.temp(vt, 'w2')
    p.emit(f'ldloc {a}', f'ldloc {b}', f'call {vt} {C256}::Create({h}, {h})', f'stloc {w1}',
           f'ldloc {c}', f'ldloc {a}', f'call {vt} {C256}::Create({h}, {h})', f'stloc {w2}')
    pairs = [(w1, w2), (w2, w1), (w1, w1)]
    names = ['Add', 'Subtract', 'Multiply', 'BitwiseAnd', 'BitwiseOr', 'Xor'] + (['Divide'] if kind == 'f' else [])
    ops = ['op_Addition', 'op_Subtraction', 'op_Multiply', 'op_BitwiseAnd', 'op_BitwiseOr', 'op_ExclusiveOr'] + (['op_Division'] if kind == 'f' else [])
    for x, y in pairs:
        pushes = [f'ldloc {x}', f'ldloc {y}']
        for name in names:
            differential(p, f'Vector256.{name} of {nm(il)}', pushes, vt, sig_generic(vg, C256, name, [il], [vg, vg]), [vt, vt])
        for name in ops:
            differential(p, f'Vector256<{nm(il)}>.{name}', pushes, vt, sig_generic(f'{V256}<!0>', vt, name, [], [f'{V256}<!0>', f'{V256}<!0>']), [vt, vt])
        differential(p, f'Vector256.Dot of {nm(il)}', pushes, il, sig_generic(G, C256, 'Dot', [il], [vg, vg]), [vt, vt])
    for x in [w1, w2]:
        differential(p, f'Vector256.Sum of {nm(il)}', [f'ldloc {x}'], il, sig_generic(G, C256, 'Sum', [il], [vg]), [vt])
    for name in ['get_Zero', 'get_AllBitsSet']:
        differential(p, f'Vector256<{nm(il)}>.{name}', [], vt, sig_generic(f'{V256}<!0>', vt, name, [], []), [])
    for bits in (FSCALARS[il] if kind == 'f' else SCALARS[size]):
        differential(p, f'Vector256.Create of {nm(il)}', scalar_push(il, bits), vt, sig_generic(vt, C256, 'Create', [], [il]), [il])
    # loads and stores through an array of twice the lane count, at element offsets 0 and lanes / 2
    lanes = 32 // size
    arr = p.temp(f'{il}[]', 'arr')
    elem = lambda i: [f'ldloc {arr}', f'ldc.i4 {i}', f'ldelema {il}']
    p.emit(f'ldc.i4 {2 * lanes}', f'newarr {il}', f'stloc {arr}', *elem(0), f'ldloca {w1}', 'ldc.i4 32', 'cpblk',
           *elem(lanes), f'ldloca {w2}', 'ldc.i4 32', 'cpblk')
    for offset in [0, lanes // 2]:
        differential(p, f'Vector256.LoadUnsafe(ref, {offset}) of {nm(il)}', elem(0) + [f'ldc.i4 {offset}', 'conv.u'], vt,
                     sig_generic(vg, C256, 'LoadUnsafe', [il], [f'{G}&', 'native uint']), [f'{il}&', 'native uint'])
    differential(p, f'Vector256.LoadUnsafe(ref) of {nm(il)}', elem(lanes // 2), vt, sig_generic(vg, C256, 'LoadUnsafe', [il], [f'{G}&']), [f'{il}&'])
    for offset in [0, lanes // 2]:
        n = p.next_case()
        r1, r2 = p.temp(vt, 'r1'), p.temp(vt, 'r2')
        back = elem(0) + [f'ldc.i4 {offset}', 'conv.u', f'ldftn {vg} {C256}::LoadUnsafe<{il}>({G}&, native uint)', f'calli {vt}({il}&, native uint)']
        p.emit(f'// {n}: Vector256.StoreUnsafe(v, ref, {offset}) of {nm(il)}',
               f'ldloc {w2}', *elem(0), f'ldc.i4 {offset}', 'conv.u', f'call void {C256}::StoreUnsafe<{il}>({vg}, {G}&, native uint)', *back, f'stloc {r1}',
               f'ldloc {w1}', *elem(0), f'ldc.i4 {offset}', 'conv.u', f'ldftn void {C256}::StoreUnsafe<{il}>({vg}, {G}&, native uint)',
               f'calli void({vt}, {il}&, native uint)', f'ldloc {w2}', *elem(0), f'ldc.i4 {offset}', 'conv.u',
               f'ldftn void {C256}::StoreUnsafe<{il}>({vg}, {G}&, native uint)', f'calli void({vt}, {il}&, native uint)', *back, f'stloc {r2}')
        same(p, vt, r1, r2, n)
    n = p.next_case()
    r1, r2 = p.temp(vt, 'r1'), p.temp(vt, 'r2')
    back = elem(1) + [f'ldftn {vg} {C256}::LoadUnsafe<{il}>({G}&)', f'calli {vt}({il}&)']
    p.emit(f'// {n}: Vector256.StoreUnsafe(v, ref) of {nm(il)}',
           f'ldloc {w1}', *elem(1), f'call void {C256}::StoreUnsafe<{il}>({vg}, {G}&)', *back, f'stloc {r1}',
           f'ldloc {w2}', *elem(1), f'ldftn void {C256}::StoreUnsafe<{il}>({vg}, {G}&)', f'calli void({vt}, {il}&)',
           f'ldloc {w1}', *elem(1), f'ldftn void {C256}::StoreUnsafe<{il}>({vg}, {G}&)', f'calli void({vt}, {il}&)', *back, f'stloc {r2}')
    same(p, vt, r1, r2, n)
    # a running accumulator over the array, as loops keep one: direct members against calli
    acc1, acc2, k = p.temp(vt, 'acc1'), p.temp(vt, 'acc2'), p.temp('int32', 'k')
    n = p.next_case()
    top, test = p.lab(), p.lab()
    p.emit(f'// {n}: Vector256 accumulation loop of {nm(il)}', f'call {V256}<!0> {vt}::get_Zero()', f'stloc {acc1}',
           f'ldloc {w2}', f'stloc {acc2}', 'ldc.i4.0', f'stloc {k}', f'br {test}', f'{top}:',
           f'ldloc {acc1}', *elem(0), f'ldloc {k}', 'conv.u', f'call {vg} {C256}::LoadUnsafe<{il}>({G}&, native uint)',
           f'call {vg} {C256}::Add<{il}>({vg}, {vg})', f'ldloc {acc2}', f'call {vg} {C256}::Xor<{il}>({vg}, {vg})', f'stloc {acc1}',
           f'ldloc {k}', 'ldc.i4.1', 'add', f'stloc {k}', f'{test}:', f'ldloc {k}', f'ldc.i4 {lanes}', f'blt {top}')
    r1, r2 = p.temp(vt, 'r1'), p.temp(vt, 'r2')
    p.emit(f'ldloc {acc1}', f'stloc {r1}')
    p.emit(f'ldftn {V256}<!0> {vt}::get_Zero()', f'calli {vt}()', f'stloc {acc1}', 'ldc.i4.0', f'stloc {k}')
    top2, test2 = p.lab(), p.lab()
    p.emit(f'br {test2}', f'{top2}:', f'ldloc {acc1}', *elem(0), f'ldloc {k}', 'conv.u', f'ldftn {vg} {C256}::LoadUnsafe<{il}>({G}&, native uint)',
           f'calli {vt}({il}&, native uint)', f'ldftn {vg} {C256}::Add<{il}>({vg}, {vg})', f'calli {vt}({vt}, {vt})', f'ldloc {acc2}',
           f'ldftn {vg} {C256}::Xor<{il}>({vg}, {vg})', f'calli {vt}({vt}, {vt})', f'stloc {acc1}',
           f'ldloc {k}', 'ldc.i4.1', 'add', f'stloc {k}', f'{test2}:', f'ldloc {k}', f'ldc.i4 {lanes}', f'blt {top2}', f'ldloc {acc1}', f'stloc {r2}')
    same(p, vt, r1, r2, n)

def equality_cases(p):
    # Equals holds for a vector with NaN lanes and itself; == does not when a lane is NaN
    for il in ['float32', 'float64', 'int32']:
        a, b = vec_local(p, il, 'a'), vec_local(p, il, 'b')
        vt = f'{V128}<{il}>'
        for comment, pushes, expect in [
                ('Equals(self)', [f'ldloca {a}', f'ldloc {a}', f'call instance bool {vt}::Equals({V128}<!0>)'], 1),
                ('Equals(other)', [f'ldloca {a}', f'ldloc {b}', f'call instance bool {vt}::Equals({V128}<!0>)'], 0),
                ('Equals(boxed self)', [f'ldloca {a}', f'ldloc {a}', f'box {vt}', f'call instance bool {vt}::Equals(object)'], 1),
                ('Equals(a string)', [f'ldloca {a}', 'ldstr "x"', f'call instance bool {vt}::Equals(object)'], 0),
                ('== self', [f'ldloc {a}', f'ldloc {a}', f'call bool {vt}::op_Equality({V128}<!0>, {V128}<!0>)'], 0 if il != 'int32' else 1),
                ('hash of equal vectors', [f'ldloca {a}', f'call instance int32 {vt}::GetHashCode()', f'ldloc {a}', f'stloc {p.temp(vt, "copy")}',
                                           f'ldloca {p.temp(vt, "copy")}', f'call instance int32 {vt}::GetHashCode()', 'ceq'], 1)]:
            n = p.next_case()
            ok = p.lab()
            p.emit(f'// {n}: {comment} of {il}', *pushes, f'ldc.i4 {expect}', f'beq {ok}', f'ldc.i4 {n}', 'call void Program::Fail(int32)', f'{ok}:')
    n = p.next_case()
    ok = p.lab()
    vt = f'{V128}<int32>'
    p.emit(f'// {n}: ToString', *scalar_push('int32', 0), *scalar_push('int32', 0xFFFFFFFF), *scalar_push('int32', 0x80000000), *scalar_push('int32', 0x7FFFFFFF),
           f'call {vt} {C128}::Create(int32, int32, int32, int32)', f'stloc {p.temp(vt, "s")}', f'ldloca {p.temp(vt, "s")}',
           f'constrained. {vt}', f'callvirt instance string {CORE}System.Object::ToString()', 'ldstr "<0, -1, -2147483648, 2147483647>"',
           f'call bool {CORE}System.String::op_Equality(string, string)', f'brtrue {ok}', f'ldc.i4 {n}', 'call void Program::Fail(int32)', f'{ok}:')

def array_cases(p):
    arr = p.temp('int32[]', 'arr')
    vt = f'{V128}<int32>'
    p.emit('ldc.i4.6', f'newarr {CORE}System.Int32', f'stloc {arr}')
    for i in range(6):
        p.emit(f'ldloc {arr}', f'ldc.i4 {i}', f'ldc.i4 {i * 7 - 9}', 'stelem.i4')
    r = p.temp(vt, 'res')
    e = lambda i: [f'ldloc {arr}', f'ldc.i4 {i}', 'ldelem.i4']
    p.emit(f'ldloc {arr}', 'ldc.i4.2', f'call {V128}<!!0> {C128}::Create<int32>(!!0[], int32)', f'stloc {r}')
    lane_check(p, 'Create(array, 2)', r, 'int32', 4, lambda i: e(i + 2))
    p.emit(f'ldloc {arr}', 'ldc.i4.1', 'ldelema int32', 'ldc.i4.1', 'conv.u', f'call {V128}<!!0> {C128}::LoadUnsafe<int32>(!!0&, native uint)', f'stloc {r}')
    lane_check(p, 'LoadUnsafe(ref a[1], 1)', r, 'int32', 4, lambda i: e(i + 2))
    src = vec_local(p, 'int32', 'c')
    p.emit(f'ldloc {src}', f'ldloc {arr}', 'ldc.i4.0', 'ldelema int32', 'ldc.i4.2', 'conv.u',
           f'call void {C128}::StoreUnsafe<int32>({V128}<!!0>, !!0&, native uint)')
    lane_check(p, 'StoreUnsafe(v, ref a[0], 2)', src, 'int32', 4, lambda i: e(i + 2))
    p.emit(f'ldloc {src}', f'ldloc {arr}', f'call void {C128}::CopyTo<int32>({V128}<!!0>, !!0[])')
    lane_check(p, 'CopyTo(v, array)', src, 'int32', 4, e)

    # bad input throws the argument exceptions, expanded or not
    short = p.temp('int32[]', 'short')
    p.emit('ldc.i4.3', f'newarr {CORE}System.Int32', f'stloc {short}')
    v = vec_local(p, 'int32', 'a')
    nv = p.temp(f'{VT}<int32>', 'n')
    w = p.temp(f'{V256}<int32>', 'w1')
    AOORE, AE, NSE = f'{CORE}System.ArgumentOutOfRangeException', f'{CORE}System.ArgumentException', f'{CORE}System.NotSupportedException'
    cases = [
        ('Create(short array)', AOORE, [f'ldloc {short}', f'call {V128}<!!0> {C128}::Create<int32>(!!0[])', 'pop']),
        ('Create(array, 3)', AOORE, [f'ldloc {arr}', 'ldc.i4.3', f'call {V128}<!!0> {C128}::Create<int32>(!!0[], int32)', 'pop']),
        ('Create(array, -1)', AOORE, [f'ldloc {arr}', 'ldc.i4.m1', f'call {V128}<!!0> {C128}::Create<int32>(!!0[], int32)', 'pop']),
        ('CopyTo(short array)', AE, [f'ldloc {v}', f'ldloc {short}', f'call void {C128}::CopyTo<int32>({V128}<!!0>, !!0[])']),
        ('Vector128<int>[4]', AOORE, [f'ldloca {v}', 'ldc.i4.4', f'call instance !0 {vt}::get_Item(int32)', 'pop']),
        ('Vector128<int>[-1]', AOORE, [f'ldloca {v}', 'ldc.i4.m1', f'call instance !0 {vt}::get_Item(int32)', 'pop']),
        ('Vector<int>[4]', AOORE, [f'ldloca {v}', f'ldobj {VT}<int32>', f'stloc {nv}', f'ldloca {nv}', 'ldc.i4.4', f'call instance !0 {VT}<int32>::get_Item(int32)', 'pop']),
        ('Vector256.GetElement(v, 8)', AOORE, [f'ldloc {w}', 'ldc.i4.8', f'call !!0 {C256}::GetElement<int32>({V256}<!!0>, int32)', 'pop']),
        ('Vector256.WithElement(v, 8, 0)', AOORE, [f'ldloc {w}', 'ldc.i4.8', 'ldc.i4.0', f'call {V256}<!!0> {C256}::WithElement<int32>({V256}<!!0>, int32, !!0)', 'pop']),
        ('Vector256<int>[-1]', AOORE, [f'ldloca {w}', 'ldc.i4.m1', f'call instance !0 {V256}<int32>::get_Item(int32)', 'pop']),
        ('As<int, bool>', NSE, [f'ldloc {v}', f'call {V128}<!!1> {C128}::As<int32, bool>({V128}<!!0>)', 'pop']),
        ('Vector128<bool>.Count', NSE, [f'call int32 {V128}<bool>::get_Count()', 'pop']),
    ]
    for comment, exc, body in cases:
        n = p.next_case()
        done = p.lab()
        p.emit(f'// {n}: {comment} throws', '.try {', *body, f'ldc.i4 {n}', 'call void Program::Fail(int32)', f'leave {done}',
               f'}} catch {exc} {{', 'pop', f'leave {done}', '}', f'{done}:')
    p.emit(f'ldloc {nv}', 'pop')

def small_vector_cases(p):
    # Vector2/3/4 arithmetic is float arithmetic per component
    for name, fields in [('Vector2', 'XY'), ('Vector3', 'XYZ'), ('Vector4', 'XYZW')]:
        ty = f'valuetype {CORE}System.Numerics.{name}'
        a, b, r = p.temp(ty, 'a'), p.temp(ty, 'b'), p.temp(ty, 'r')
        av = [1.5, -0.0, 3.25, -7.0][:len(fields)]
        bv = [-2.0, 0.0, 0.5, 1e30][:len(fields)]
        for loc, vals in [(a, av), (b, bv)]:
            p.emit(f'ldloca {loc}', *[f'ldc.r4 {v!r}' for v in vals], f'call instance void {ty}::.ctor({", ".join(["float32"] * len(fields))})')
        fld = lambda loc, c: [f'ldloca {loc}', f'ldfld float32 {ty}::{c}']
        for op, il in [('op_Addition', 'add'), ('op_Subtraction', 'sub'), ('op_Multiply', 'mul'), ('op_Division', 'div')]:
            p.emit(f'ldloc {a}', f'ldloc {b}', f'call {ty} {ty}::{op}({ty}, {ty})', f'stloc {r}')
            for c in fields:
                n = p.next_case()
                e, g = p.temp('float32', 'e'), p.temp('float32', 'g')
                p.emit(f'// {n}: {name}.{op} {c}', *fld(a, c), *fld(b, c), il, f'stloc {e}', *fld(r, c), f'stloc {g}')
                same(p, 'float32', e, g, n)
        for op, pushes, per in [('op_Multiply', [f'ldloc {a}', 'ldc.r4 -3.0'], lambda c: fld(a, c) + ['ldc.r4 -3.0', 'mul']),
                                ('op_Division', [f'ldloc {a}', 'ldc.r4 4.0'], lambda c: fld(a, c) + ['ldc.r4 4.0', 'div']),
                                ('op_UnaryNegation', [f'ldloc {a}'], lambda c: fld(a, c) + ['neg'])]:
            params = f'{ty}, float32' if len(pushes) == 2 else ty
            p.emit(*pushes, f'call {ty} {ty}::{op}({params})', f'stloc {r}')
            for c in fields:
                n = p.next_case()
                e, g = p.temp('float32', 'e'), p.temp('float32', 'g')
                p.emit(f'// {n}: {name}.{op} {c}', *per(c), f'stloc {e}', *fld(r, c), f'stloc {g}')
                same(p, 'float32', e, g, n)
        n = p.next_case()
        e, g = p.temp('float32', 'e'), p.temp('float32', 'g')
        dot = []
        for i, c in enumerate(fields):
            dot += fld(a, c) + fld(b, c) + ['mul'] + (['add'] if i else [])
        p.emit(f'// {n}: {name}.Dot', *dot, f'stloc {e}', f'ldloc {a}', f'ldloc {b}', f'call float32 {ty}::Dot({ty}, {ty})', f'stloc {g}')
        same(p, 'float32', e, g, n)
        n = p.next_case()
        sq = []
        for i, c in enumerate(fields):
            sq += fld(a, c) + fld(a, c) + ['mul'] + (['add'] if i else [])
        p.emit(f'// {n}: {name}.Length', *sq, 'conv.r8', f'call float64 {CORE}System.Math::Sqrt(float64)', 'conv.r4', f'stloc {e}',
               f'ldloca {a}', f'call instance float32 {ty}::Length()', f'stloc {g}')
        same(p, 'float32', e, g, n)
        for comment, pushes, expect in [('a == a', [f'ldloc {a}', f'ldloc {a}', f'call bool {ty}::op_Equality({ty}, {ty})'], 1),
                                        ('a != b', [f'ldloc {a}', f'ldloc {b}', f'call bool {ty}::op_Inequality({ty}, {ty})'], 1),
                                        ('One.X', [f'call {ty} {ty}::get_One()', f'stloc {r}'] + fld(r, 'X') + ['ldc.r4 1.0', 'ceq'], 1),
                                        ('Zero == -Zero', [f'call {ty} {ty}::get_Zero()', f'call {ty} {ty}::get_Zero()',
                                                           f'call {ty} {ty}::op_UnaryNegation({ty})', f'call bool {ty}::op_Equality({ty}, {ty})'], 1)]:
            n = p.next_case()
            ok = p.lab()
            p.emit(f'// {n}: {name} {comment}', *pushes, f'ldc.i4 {expect}', f'beq {ok}', f'ldc.i4 {n}', 'call void Program::Fail(int32)', f'{ok}:')

# new Vector<T>(s) into receivers reached through a pointer: the scalar's bits per element type
RECEIVERS = [('int32', 0x12345678), ('float32', 0xC0490FDB), ('uint8', 0xA5), ('int64', 0x0123456789ABCDEF)]

def receiver_members():
    # a static field per type and a constructor call through a by-reference parameter (not inlined)
    out = []
    for il, _ in RECEIVERS:
        nt = f'{VT}<{il}>'
        out += [f'  .field static {nt} field_{nm(il)}',
                f'  .method public static void CtorThrough_{nm(il)}({nt}& d, {il} v) cil managed noinlining',
                '  {', '    .maxstack 2', '    ldarg.0', '    ldarg.1', f'    call instance void {nt}::.ctor(!0)', '    ret', '  }']
    return out

def receiver_cases(p):
    # a by-reference argument, a static field and an array element hold the bytes of the vector
    # built in a local
    for il, bits in RECEIVERS:
        nt = f'{VT}<{il}>'
        s = scalar_push(il, bits)
        e, g, arr = p.temp(nt, 'ctor_e'), p.temp(nt, 'ctor_g'), p.temp(f'{nt}[]', 'ctor_arr')
        p.emit(f'ldloca {e}', *s, f'call instance void {nt}::.ctor(!0)')
        n = p.next_case()
        p.emit(f'// {n}: Vector<{nm(il)}>(s) through a by-reference argument', f'ldloca {g}', f'initobj {nt}',
               f'ldloca {g}', *s, f'call void Program::CtorThrough_{nm(il)}({nt}&, {il})')
        same(p, nt, e, g, n)
        n = p.next_case()
        p.emit(f'// {n}: Vector<{nm(il)}>(s) into a static field', f'ldsflda {nt} Program::field_{nm(il)}', *s,
               f'call instance void {nt}::.ctor(!0)', f'ldsfld {nt} Program::field_{nm(il)}', f'stloc {g}')
        same(p, nt, e, g, n)
        n = p.next_case()
        p.emit(f'// {n}: Vector<{nm(il)}>(s) into an array element', 'ldc.i4.2', f'newarr {nt}', f'stloc {arr}',
               f'ldloc {arr}', 'ldc.i4.1', f'ldelema {nt}', *s, f'call instance void {nt}::.ctor(!0)',
               f'ldloc {arr}', 'ldc.i4.1', f'ldelem {nt}', f'stloc {g}')
        same(p, nt, e, g, n)

HEADER = '''// Generated by scripts/gen-simd-members-il.py. The vector members beyond simd-differential: expanded
// members against their own bodies (direct call against ldftn / calli, byte for byte), the members
// that are never expanded against scalar IL lane by lane, and the exceptions of bad indexes, short
// arrays and element types no vector holds, and Vector<T>'s constructor into receivers reached through
// pointers. Run with and without the simd and intrins optimisations.
.assembly extern System.Private.CoreLib {}
.assembly simd_members {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field static int32 failed
  // Prints every failed case; the exit code is the first.
  .method public static void Fail(int32 n) cil managed
  {
    .maxstack 2
    ldstr "failed case "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldarg.0
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldsfld int32 Program::failed
    brtrue.s Done
    ldarg.0
    stsfld int32 Program::failed
  Done:
    ret
  }
  // Records case n as failed unless the `size` bytes at a and b are equal.
  .method public static void SameBytes(native int a, native int b, int32 size, int32 n) cil managed
  {
    .maxstack 3
    .locals init (int32 i)
  Loop:
    ldloc.0
    ldarg.2
    bge.s Done
    ldarg.0
    ldloc.0
    add
    ldind.u1
    ldarg.1
    ldloc.0
    add
    ldind.u1
    bne.un.s Bad
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Loop
  Bad:
    ldarg.3
    call void Program::Fail(int32)
  Done:
    ret
  }
'''

def generate():
    p = Prog()
    fill_vectors(p)
    parts = [(f'Expanded_{nm(t[0]).replace(" ", "_")}', lambda p, il=t[0]: expanded_cases(p, il)) for t in TYPES]
    parts += [(f'Vector256Expanded_{nm(t[0]).replace(" ", "_")}', lambda p, il=t[0]: vector256_expanded_cases(p, il)) for t in TYPES]
    parts += [('NumericsDotAndSum', numerics_dot_sum), ('Fallbacks', fallback_cases), ('Vector256Halves', vector256_cases),
              ('Equality', equality_cases), ('ArraysAndBadInput', array_cases), ('SmallVectors', small_vector_cases),
              ('ConstructorReceivers', receiver_cases)]
    bodies = []
    for name, part in parts:
        p.body = []
        part(p)
        bodies.append((name, p.body))
    # the vectors are filled once per method: each part is its own method over the same locals
    out = [HEADER] + receiver_members()
    fill = Prog()
    fill.locals = p.locals
    fill_vectors(fill)
    decl = ',\n      '.join(f'{ty if isinstance(ty, str) else ty[0]} {name}' for ty, name in p.locals.items())
    for name, body in bodies:
        out += [f'  .method public static void {name}() cil managed', '  {', '    .maxstack 40', f'    .locals init ({decl})']
        out += ['    ' + x if not x.endswith(':') or x.startswith('//') else '  ' + x for x in fill.body + body]
        out += ['    ret', '  }']
    out += ['  .method public static int32 Main() cil managed', '  {', '    .entrypoint', '    .maxstack 2']
    out += [f'    call void Program::{name}()' for name, _ in bodies]
    out += ['    ldsfld int32 Program::failed', '    brtrue.s Failed', '    ldc.i4.s 100', '    ret', '  Failed:', '    ldsfld int32 Program::failed', '    ret', '  }', '}', '']
    return '\n'.join(out)

if __name__ == '__main__':
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    with open(os.path.join(root, 'tests/programs/simd-members.il'), 'w') as f:
        f.write(generate())
