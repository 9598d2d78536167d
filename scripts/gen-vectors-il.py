#!/usr/bin/env python3
# Writes managed/System.Private.CoreLib/vectors.il: the software bodies of the vector types
# (Vector128`1, Vector256`1, Vector128, Vector256, System.Numerics Vector`1 and Vector) and the x86
# instruction-set classes. Every generic member asks VectorMath.ElementCode<T>() for the element
# type code (0 for a type no vector holds, which throws through ThrowHelper) and hands the bytes of
# its operands to one non-generic lane worker per operation family, which switches on the code.
# The workers compute what the SSE expansion computes, bit for bit.
import os

CORE = ''
# code, IL type, size, load, store, kind ('s' signed, 'u' unsigned, 'f' float)
TYPES = [
    (4, 'int8', 1, 'ldind.i1', 'stind.i1', 's'), (5, 'uint8', 1, 'ldind.u1', 'stind.i1', 'u'),
    (6, 'int16', 2, 'ldind.i2', 'stind.i2', 's'), (7, 'uint16', 2, 'ldind.u2', 'stind.i2', 'u'),
    (8, 'int32', 4, 'ldind.i4', 'stind.i4', 's'), (9, 'uint32', 4, 'ldind.u4', 'stind.i4', 'u'),
    (10, 'int64', 8, 'ldind.i8', 'stind.i8', 's'), (11, 'uint64', 8, 'ldind.i8', 'stind.i8', 'u'),
    (12, 'float32', 4, 'ldind.r4', 'stind.r4', 'f'), (13, 'float64', 8, 'ldind.r8', 'stind.r8', 'f'),
    (24, 'native int', 8, 'ldind.i', 'stind.i', 's'), (25, 'native uint', 8, 'ldind.i', 'stind.i', 'u'),
]
BITS = {1: ('ldind.u1', 'stind.i1'), 2: ('ldind.u2', 'stind.i2'), 4: ('ldind.i4', 'stind.i4'), 8: ('ldind.i8', 'stind.i8')}
T = 'System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)'
V128 = 'valuetype System.Runtime.Intrinsics.Vector128`1'
V256 = 'valuetype System.Runtime.Intrinsics.Vector256`1'
VT = 'valuetype System.Numerics.Vector`1'
M = 'System.Runtime.Intrinsics.VectorMath'

label_counter = [0]
def lab(p='L'):
    label_counter[0] += 1
    return f'{p}{label_counter[0]}'

def element_code():
    out = ['    .method assembly hidebysig static int32 ElementCode<T>() cil managed aggressiveinlining', '    {',
           '      .maxstack 2', '      .locals init (class System.Type V_type)',
           f'      ldtoken !!T', f'      call class {T}', '      stloc.0']
    for code, il, *_ in TYPES:
        out += ['      ldloc.0', f'      ldtoken {il}', f'      call class {T}',
                '      call bool System.Type::op_Equality(class System.Type, class System.Type)',
                f'      brfalse.s N{code}', f'      ldc.i4.s {code}', '      ret', f'    N{code}:']
    out += ['      ldc.i4.0', '      ret', '    }']
    return out

# Binary operations: op id -> (integer IL, float IL) producing the value; None: not defined.
# Compares produce a bool (0/1) that becomes an all-ones mask of the lane's size.
BIN = ['Add', 'Sub', 'Mul', 'Div', 'Min', 'Max', 'And', 'Or', 'Xor', 'AndNot', 'Eq', 'Gt', 'Ge', 'Lt', 'Le']
CMP = {'Eq', 'Gt', 'Ge', 'Lt', 'Le'}
BITWISE = {'And', 'Or', 'Xor', 'AndNot'}

def value_ops(op, kind):
    un = kind == 'u'
    f = kind == 'f'
    return {
        'Add': ['add'], 'Sub': ['sub'], 'Mul': ['mul'], 'Div': ['div.un' if un else 'div'],
        'Eq': ['ceq'],
        'Gt': ['cgt.un' if un else 'cgt'], 'Lt': ['clt.un' if un else 'clt'],
        'Ge': ['clt.un' if (un or f) else 'clt', 'ldc.i4.0', 'ceq'],
        'Le': ['cgt.un' if (un or f) else 'cgt', 'ldc.i4.0', 'ceq'],
    }[op]

def lane_binary():
    # BinaryLanes(op, code, a, b, r, bytes): r[i] = a[i] op b[i] for every lane.
    o = ['    .method assembly hidebysig static void BinaryLanes(int32 op, int32 code, native int a, native int b,',
         '        native int r, int32 bytes) cil managed', '    {', '      .maxstack 6',
         '      .locals init (int32 i, int32 size, native int pa, native int pb, native int pr)',
         '      ldarg.1', f'      call int32 {M}::ElementSize(int32)', '      stloc.1', '      ldc.i4.0', '      stloc.0',
         '    Loop:', '      ldloc.0', '      ldarg.s bytes', '      bge End',
         '      ldarg.2', '      ldloc.0', '      add', '      stloc.2', '      ldarg.3', '      ldloc.0', '      add', '      stloc.3',
         '      ldarg.s r', '      ldloc.0', '      add', '      stloc.s pr']
    # bitwise ops work on bits whatever the type
    o += ['      ldarg.0', f'      ldc.i4.s {BIN.index("And")}', '      blt NotBitwise']
    o += ['      ldarg.0', f'      ldc.i4.s {BIN.index("AndNot")}', '      bgt NotBitwise']
    o += ['      ldloc.s pr', '      ldloc.2', '      ldind.u1', '      ldloc.3', '      ldind.u1', '      ldarg.0',
          f'      call int32 {M}::Bitwise(int32, int32, int32)', '      stind.i1', '      ldc.i4.1', '      stloc.1', '      br Next',
          '    NotBitwise:']
    o += ['      ldarg.1', '      ldc.i4.4', '      sub', '      switch (' + ', '.join(f'C{c}' if c in [t[0] for t in TYPES] else 'Bad' for c in range(4, 26)) + ')',
          '      br Bad']
    for code, il, size, ld, st, kind in TYPES:
        o.append(f'    C{code}:')
        cases = [lab('O') for _ in BIN]
        o += ['      ldarg.0', '      switch (' + ', '.join(cases) + ')', '      br Bad']
        for op, cl in zip(BIN, cases):
            o.append(f'    {cl}:')
            if op in BITWISE:
                o.append('      br Bad')
                continue
            if op in ('Min', 'Max'):
                # the first operand when it compares below (above) the second, else the second
                take_a = lab('A')
                o += ['      ldloc.2', f'      {ld}', '      ldloc.3', f'      {ld}',
                      ('clt.un' if kind == 'u' else 'clt') if op == 'Min' else ('cgt.un' if kind == 'u' else 'cgt'),
                      f'      brtrue {take_a}', '      ldloc.s pr', '      ldloc.3', f'      {ld}', f'      {st}', '      br Next',
                      f'    {take_a}:', '      ldloc.s pr', '      ldloc.2', f'      {ld}', f'      {st}', '      br Next']
                o = [x if x.startswith(' ') else '      ' + x for x in o]
                continue
            if op in CMP:
                bl, bs = BITS[size]
                o += ['      ldloc.s pr', '      ldloc.2', f'      {ld}', '      ldloc.3', f'      {ld}']
                o += ['      ' + x for x in value_ops(op, kind)]
                o += ['      neg'] + (['      conv.i8'] if size == 8 else []) + [f'      {bs}', '      br Next']
                continue
            o += ['      ldloc.s pr', '      ldloc.2', f'      {ld}', '      ldloc.3', f'      {ld}']
            o += ['      ' + x for x in value_ops(op, kind)]
            o += [f'      {st}', '      br Next']
    o += ['    Next:', '      ldloc.0', '      ldloc.1', '      add', '      stloc.0', '      br Loop',
          '    Bad:', '      call void System.ThrowHelper::ThrowNotSupportedException()',
          '    End:', '      ret', '    }']
    return o

UN = ['Negate', 'Not', 'Abs', 'Sqrt', 'ToInt32', 'ToSingle']
def lane_unary():
    o = ['    .method assembly hidebysig static void UnaryLanes(int32 op, int32 code, native int a, native int r,',
         '        int32 bytes) cil managed', '    {', '      .maxstack 6',
         '      .locals init (int32 i, int32 size, native int pa, native int pr, float64 d)',
         '      ldarg.1', f'      call int32 {M}::ElementSize(int32)', '      stloc.1', '      ldc.i4.0', '      stloc.0',
         '    Loop:', '      ldloc.0', '      ldarg.s bytes', '      bge End',
         '      ldarg.2', '      ldloc.0', '      add', '      stloc.2', '      ldarg.3', '      ldloc.0', '      add', '      stloc.3',
         '      ldarg.0', '      ldc.i4.1', '      bne.un NotNot',
         '      ldloc.3', '      ldloc.2', '      ldind.u1', '      not', '      stind.i1', '      ldc.i4.1', '      stloc.1', '      br Next',
         '    NotNot:',
         '      ldarg.1', '      ldc.i4.4', '      sub', '      switch (' + ', '.join(f'C{c}' if c in [t[0] for t in TYPES] else 'Bad' for c in range(4, 26)) + ')',
         '      br Bad']
    for code, il, size, ld, st, kind in TYPES:
        o.append(f'    C{code}:')
        cases = [lab('U') for _ in UN]
        o += ['      ldarg.0', '      switch (' + ', '.join(cases) + ')', '      br Bad']
        bl, bs = BITS[size]
        for op, cl in zip(UN, cases):
            o.append(f'    {cl}:')
            if op == 'Not':
                o.append('      br Bad')
            elif op == 'Negate' and kind == 'f':
                # flip the sign bit only: zeros and NaN payloads keep their other bits
                sign = 'ldc.i4 0x80000000' if size == 4 else 'ldc.i8 0x8000000000000000'
                o += ['      ldloc.3', '      ldloc.2', f'      {bl}', f'      {sign}', '      xor', f'      {bs}', '      br Next']
            elif op == 'Negate':
                o += ['      ldloc.3', '      ldloc.2', f'      {ld}', '      neg', f'      {st}', '      br Next']
            elif op == 'Abs' and kind == 'f':
                mask = 'ldc.i4 0x7FFFFFFF' if size == 4 else 'ldc.i8 0x7FFFFFFFFFFFFFFF'
                o += ['      ldloc.3', '      ldloc.2', f'      {bl}', f'      {mask}', '      and', f'      {bs}', '      br Next']
            elif op == 'Abs' and kind == 's':
                pos = lab('P')
                widen = ['      conv.i'] if il.startswith('native') else ['      conv.i8'] if size == 8 else []
                o += ['      ldloc.3', '      ldloc.2', f'      {ld}', '      dup', '      ldc.i4.0'] + widen + \
                     [f'      bge {pos}', '      neg', f'    {pos}:', f'      {st}', '      br Next']
            elif op == 'Abs':
                o += ['      ldloc.3', '      ldloc.2', f'      {ld}', f'      {st}', '      br Next']
            elif op == 'Sqrt' and kind == 'f':
                o += ['      ldloc.3', '      ldloc.2', f'      {ld}', '      conv.r8',
                      '      call float64 System.Math::Sqrt(float64)'] + (['      conv.r4'] if size == 4 else []) + [f'      {st}', '      br Next']
            elif op == 'ToInt32' and code == 12:
                # truncation; NaN and values outside int32 give int.MinValue, as cvttps2dq does
                bad = lab('R')
                o += ['      ldloc.2', '      ldind.r4', '      conv.r8', '      stloc.s d',
                      '      ldloc.s d', '      ldc.r8 -2147483648.0', f'      blt.un {bad}',
                      '      ldloc.s d', '      ldc.r8 2147483648.0', f'      bge.un {bad}',
                      '      ldloc.3', '      ldloc.s d', '      conv.i4', '      stind.i4', '      br Next',
                      f'    {bad}:', '      ldloc.3', '      ldc.i4 0x80000000', '      stind.i4', '      br Next']
            elif op == 'ToSingle' and code == 8:
                o += ['      ldloc.3', '      ldloc.2', '      ldind.i4', '      conv.r4', '      stind.r4', '      br Next']
            else:
                o.append('      br Bad')
    o += ['    Next:', '      ldloc.0', '      ldloc.1', '      add', '      stloc.0', '      br Loop',
          '    Bad:', '      call void System.ThrowHelper::ThrowNotSupportedException()',
          '    End:', '      ret', '    }']
    return o

def small_workers():
    o = []
    o += ['    .method assembly hidebysig static int32 ElementSize(int32 code) cil managed', '    {', '      .maxstack 2',
          '      ldarg.0', '      ldc.i4.4', '      sub',
          '      switch (' + ', '.join({1: 'S1', 2: 'S2', 4: 'S4', 8: 'S8'}[next((t[2] for t in TYPES if t[0] == c), 0)] if c in [t[0] for t in TYPES] else 'S0' for c in range(4, 26)) + ')',
          '    S0:', '      call void System.ThrowHelper::ThrowNotSupportedException()', '      ldc.i4.1', '      ret',
          '    S1:', '      ldc.i4.1', '      ret', '    S2:', '      ldc.i4.2', '      ret', '    S4:', '      ldc.i4.4', '      ret',
          '    S8:', '      ldc.i4.8', '      ret', '    }']
    # bitwise op on two bytes: And, Or, Xor, AndNot (a & ~b)
    o += ['    .method assembly hidebysig static int32 Bitwise(int32 a, int32 b, int32 op) cil managed', '    {', '      .maxstack 3',
          '      ldarg.2', f'      ldc.i4.s {BIN.index("And")}', '      sub', '      switch (BA, BO, BX, BN)',
          '    BA:', '      ldarg.0', '      ldarg.1', '      and', '      ret',
          '    BO:', '      ldarg.0', '      ldarg.1', '      or', '      ret',
          '    BX:', '      ldarg.0', '      ldarg.1', '      xor', '      ret',
          '    BN:', '      ldarg.0', '      ldarg.1', '      not', '      and', '      ret', '    }']
    # Sum of the lanes of `bytes` bytes at a into the element at r: integers wrap; float lanes add
    # pairwise, ((e0 + e1) + (e2 + e3)), as the horizontal adds do.
    o += ['    .method assembly hidebysig static void SumLanes(int32 code, native int a, native int r, int32 bytes) cil managed',
          '    {', '      .maxstack 6', '      .locals init (int32 size, int32 n, int32 i)',
          '      ldarg.0', f'      call int32 {M}::ElementSize(int32)', '      stloc.0',
          '    Halve:', '      ldarg.3', '      ldloc.0', '      ble Done',
          '      ldarg.3', '      ldc.i4.1', '      shr', '      stloc.1', '      ldc.i4.0', '      stloc.2',
          '    Pair:', '      ldloc.2', '      ldloc.1', '      bge Halved',
          '      ldarg.1', '      ldloc.2', '      add', '      ldarg.1', '      ldloc.2', '      ldc.i4.1', '      shl', '      add',
          '      ldarg.1', '      ldloc.2', '      ldc.i4.1', '      shl', '      add', '      ldloc.0', '      add',
          '      ldarg.0', f'      call void {M}::AddScalar(native int, native int, native int, int32)',
          '      ldloc.2', '      ldloc.0', '      add', '      stloc.2', '      br Pair',
          '    Halved:', '      ldloc.1', '      starg.s bytes', '      br Halve',
          '    Done:', '      ldarg.2', '      ldarg.1', '      ldloc.0', '      cpblk', '      ret', '    }']
    # r = a + b of one element (pointers may alias).
    o += ['    .method assembly hidebysig static void AddScalar(native int r, native int a, native int b, int32 code) cil managed',
          '    {', '      .maxstack 8', '      .locals init (native int t)', '      ldc.i4.s 16', '      conv.u', '      localloc', '      stloc.0',
          f'      ldc.i4.0', '      ldarg.3', '      ldarg.1', '      ldarg.2', '      ldloc.0',
          f'      call int32 {M}::ElementSize(int32)'.replace('call int32', 'ldarg.3\n      call int32'),
          f'      call void {M}::BinaryLanes(int32, int32, native int, native int, native int, int32)',
          '      ldarg.0', '      ldloc.0', '      ldarg.3', f'      call int32 {M}::ElementSize(int32)', '      cpblk', '      ret', '    }']
    # Every lane equal (float lanes compare as floats: NaN differs, -0 equals 0).
    o += ['    .method assembly hidebysig static bool AllLanesEqual(native int a, native int b, int32 code, int32 bytes) cil managed',
          '    {', '      .maxstack 6', '      .locals init (native int t)', '      ldc.i4.s 32', '      conv.u', '      localloc', '      stloc.0',
          '      ldarg.2', f'      call void {M}::Check(int32)',
          f'      ldc.i4.s {BIN.index("Eq")}', '      ldarg.2', '      ldarg.0', '      ldarg.1', '      ldloc.0', '      ldarg.3',
          f'      call void {M}::BinaryLanes(int32, int32, native int, native int, native int, int32)',
          '      ldc.i4.5', '      ldloc.0', '      ldarg.3', f'      call int32 {M}::MostSignificantBits(int32, native int, int32)',
          '      ldc.i4.1', '      ldarg.3', '      shl', '      ldc.i4.1', '      sub', '      ceq', '      ret', '    }']
    # One bit per lane: the lane's sign bit.
    o += ['    .method assembly hidebysig static int32 MostSignificantBits(int32 code, native int a, int32 bytes) cil managed',
          '    {', '      .maxstack 4', '      .locals init (int32 size, int32 i, int32 bits)',
          '      ldarg.0', f'      call int32 {M}::ElementSize(int32)', '      stloc.0',
          '    Loop:', '      ldloc.1', '      ldarg.2', '      bge End',
          '      ldarg.1', '      ldloc.1', '      add', '      ldloc.0', '      add', '      ldc.i4.1', '      sub', '      ldind.u1',
          '      ldc.i4.7', '      shr.un', '      ldloc.1', '      ldloc.0', '      div', '      shl', '      ldloc.2', '      or', '      stloc.2',
          '      ldloc.1', '      ldloc.0', '      add', '      stloc.1', '      br Loop', '    End:', '      ldloc.2', '      ret', '    }']
    return o

def w(lines): return '\n'.join(lines)

# --- generic wrappers ---------------------------------------------------------------------------
def tp(v, gen): return f'{v}<{gen}>'

def binary_wrapper(name, op, vec, gen, size, static_params=None, ret=None, modifiers='public hidebysig static'):
    ty = tp(vec, gen)
    ret = ret or ty
    return [f'    .method {modifiers} {ret} {name}({ty} left, {ty} right) cil managed', '    {', '      .maxstack 6',
            f'      .locals init ({ty} V_r)',
            f'      ldc.i4.s {BIN.index(op)}', f'      call int32 {M}::ElementCode<{gen}>()', '      dup', f'      call void {M}::Check(int32)',
            '      ldarga.s left', '      conv.u', '      ldarga.s right', '      conv.u', '      ldloca.s V_r', '      conv.u', f'      ldc.i4.s {size}',
            f'      call void {M}::BinaryLanes(int32, int32, native int, native int, native int, int32)',
            '      ldloc.0', '      ret', '    }']

def unary_wrapper(name, op, vec, gen, size, ret=None, arg_ty=None):
    ty = tp(vec, gen)
    ret = ret or ty
    arg_ty = arg_ty or ty
    return [f'    .method public hidebysig static {ret} {name}({arg_ty} vector) cil managed', '    {', '      .maxstack 6',
            f'      .locals init ({ret} V_r)',
            f'      ldc.i4.s {UN.index(op)}', f'      call int32 {M}::ElementCode<{gen}>()', '      dup', f'      call void {M}::Check(int32)',
            '      ldarga.s vector', '      conv.u', '      ldloca.s V_r', '      conv.u', f'      ldc.i4.s {size}',
            f'      call void {M}::UnaryLanes(int32, int32, native int, native int, int32)',
            '      ldloc.0', '      ret', '    }']

def check_method():
    return ['    .method assembly hidebysig static void Check(int32 code) cil managed aggressiveinlining', '    {', '      .maxstack 2',
            '      ldarg.0', '      brtrue.s Ok', '      call void System.ThrowHelper::ThrowNotSupportedException()', '    Ok:', '      ret', '    }']

def is_supported(gen):
    return ['    .method public hidebysig specialname static bool get_IsSupported() cil managed', '    {', '      .maxstack 2',
            f'      call int32 {M}::ElementCode<{gen}>()', '      ldc.i4.0', '      cgt.un', '      ret', '    }']

def constant_vector(name, vec, gen, size, fill):
    ty = tp(vec, gen)
    o = [f'    .method public hidebysig specialname static {ty} {name}() cil managed', '    {', '      .maxstack 6',
         f'      .locals init ({ty} V_r)', f'      call int32 {M}::ElementCode<{gen}>()', f'      call void {M}::Check(int32)']
    if fill == 'ones':
        o += ['      ldloca.s V_r', '      ldc.i4 0xFF', f'      ldc.i4.s {size}', '      initblk']
    elif fill == 'one':
        o += [f'      call int32 {M}::ElementCode<{gen}>()', '      ldloca.s V_r', '      conv.u', f'      ldc.i4.s {size}',
              f'      call void {M}::FillOne(int32, native int, int32)']
    o += ['      ldloc.0', '      ret', '    }']
    return o

def fill_one():
    o = ['    .method assembly hidebysig static void FillOne(int32 code, native int r, int32 bytes) cil managed', '    {',
         '      .maxstack 4', '      .locals init (int32 size, int32 i)',
         '      ldarg.0', f'      call int32 {M}::ElementSize(int32)', '      stloc.0',
         '    Loop:', '      ldloc.1', '      ldarg.2', '      bge End',
         '      ldarg.1', '      ldloc.1', '      add', '      ldarg.0', f'      call void {M}::StoreOne(native int, int32)',
         '      ldloc.1', '      ldloc.0', '      add', '      stloc.1', '      br Loop', '    End:', '      ret', '    }']
    o += ['    .method assembly hidebysig static void StoreOne(native int p, int32 code) cil managed', '    {', '      .maxstack 3',
          '      ldarg.1', '      ldc.i4.s 12', '      beq R4', '      ldarg.1', '      ldc.i4.s 13', '      beq R8',
          '      ldarg.0', '      ldc.i4.1', '      stind.i1', '      ret',
          '    R4:', '      ldarg.0', '      ldc.r4 1.0', '      stind.r4', '      ret',
          '    R8:', '      ldarg.0', '      ldc.r8 1.0', '      stind.r8', '      ret', '    }']
    return o

# --- members beyond the expanded ones ----------------------------------------------------------------
# The overloads below are never expanded or are expanded elsewhere; their bodies are what callers get
# when the compiler calls them: conversions, narrowing, widening and shuffles lane by lane, the
# 256-bit vector over its two 128-bit halves, and the object members of each vector struct.
V64 = 'valuetype System.Runtime.Intrinsics.Vector64`1'
C128 = 'System.Runtime.Intrinsics.Vector128'
C256 = 'System.Runtime.Intrinsics.Vector256'
CVEC = 'System.Numerics.Vector'
IL_OF = {t[1]: t for t in TYPES}

def method(head, body, maxstack=8, locals_=None, impl=''):
    o = [f'    .method {head} cil managed{impl}', '    {', f'      .maxstack {maxstack}']
    if locals_:
        o.append(f'      .locals init ({locals_})')
    return o + [('    ' + b) if b.endswith(':') else ('      ' + b) for b in body] + ['    }']

def check(gen):
    return [f'call int32 {M}::ElementCode<{gen}>()', f'call void {M}::Check(int32)']

def throw_range(name):
    return [f'ldstr "{name}"', 'call void System.ThrowHelper::ThrowArgumentOutOfRangeException(string)']

def lane_ptr(base, offset):
    # the address of the byte `offset` of a local or argument vector
    return [base, 'conv.u'] + ([f'ldc.i4 {offset}', 'add'] if offset else [])

def lanewise(head, src_il, dst_il, src_args, dst_lanes, conv):
    # dst lane i from lane i of the source argument that covers it, through `conv`; a source lane
    # count below dst_lanes takes the following arguments in order (narrowing).
    s = IL_OF[src_il]
    d = IL_OF[dst_il]
    per_src = 16 // s[2]
    dst_ty = tp(V128, dst_il)
    body = []
    for i in range(dst_lanes):
        arg = src_args[i // per_src]
        body += lane_ptr('ldloca.s V_r', i * d[2]) + lane_ptr(f'ldarga.s {arg}', (i % per_src) * s[2]) + [s[3]] + conv + [d[4]]
    return method(head, body + ['ldloc.0', 'ret'], 4, f'{dst_ty} V_r')

def widen(head, src_il, dst_il, upper, conv):
    s, d = IL_OF[src_il], IL_OF[dst_il]
    lanes = 16 // d[2]
    body = []
    for i in range(lanes):
        body += lane_ptr('ldloca.s V_r', i * d[2]) + lane_ptr('ldarga.s source', (i + (lanes if upper else 0)) * s[2]) + [s[3]] + conv + [d[4]]
    return method(head, body + ['ldloc.0', 'ret'], 4, f'{tp(V128, dst_il)} V_r')

CONVERSIONS = [  # name, source, destination, IL conversion
    ('ConvertToDouble', 'int64', 'float64', ['conv.r8']), ('ConvertToDouble', 'uint64', 'float64', ['conv.r.un', 'conv.r8']),
    ('ConvertToInt64', 'float64', 'int64', ['conv.i8']), ('ConvertToUInt32', 'float32', 'uint32', ['conv.u4']),
    ('ConvertToUInt64', 'float64', 'uint64', ['conv.u8']), ('ConvertToSingle', 'uint32', 'float32', ['conv.r.un', 'conv.r4']),
]
NARROW = [('float64', 'float32', ['conv.r4']), ('int16', 'int8', ['conv.i1']), ('int32', 'int16', ['conv.i2']), ('int64', 'int32', ['conv.i4']),
          ('uint16', 'uint8', ['conv.u1']), ('uint32', 'uint16', ['conv.u2']), ('uint64', 'uint32', ['conv.u4'])]
WIDEN = [('uint8', 'uint16', []), ('int8', 'int16', []), ('int16', 'int32', []), ('uint16', 'uint32', []),
         ('int32', 'int64', ['conv.i8']), ('uint32', 'uint64', ['conv.u8']), ('float32', 'float64', ['conv.r8'])]
SHUFFLE = [('uint8', 'uint8'), ('int8', 'int8'), ('int16', 'int16'), ('uint16', 'uint16'), ('int32', 'int32'), ('uint32', 'uint32'),
           ('float32', 'int32'), ('int64', 'int64'), ('uint64', 'uint64'), ('float64', 'int64')]
AS = [('AsByte', 'uint8'), ('AsDouble', 'float64'), ('AsInt16', 'int16'), ('AsInt32', 'int32'), ('AsInt64', 'int64'), ('AsSByte', 'int8'),
      ('AsSingle', 'float32'), ('AsUInt16', 'uint16'), ('AsUInt32', 'uint32'), ('AsUInt64', 'uint64')]
REDUCTIONS = ['GreaterThan', 'GreaterThanOrEqual', 'LessThan', 'LessThanOrEqual']

def shuffle_worker():
    # r lane i = v lane idx[i] when idx[i], read unsigned, is below the lane count; else zero.
    body = ['ldc.i4.0', 'stloc.0',
            'Loop:', 'ldloc.0', 'ldarg.s bytes', 'bge End',
            'ldarg.1', 'ldloc.0', 'add', 'ldarg.3', 'ldc.i4.1', 'beq.s B1', 'ldarg.3', 'ldc.i4.2', 'beq.s B2', 'ldarg.3', 'ldc.i4.4', 'beq.s B4',
            'ldind.i8', 'br.s Have', 'B1:', 'ldind.u1', 'conv.u8', 'br.s Have', 'B2:', 'ldind.u2', 'conv.u8', 'br.s Have', 'B4:', 'ldind.u4', 'conv.u8',
            'Have:', 'stloc.1',
            'ldloc.1', 'ldarg.s bytes', 'ldarg.3', 'div', 'conv.u8', 'bge.un.s Zero',
            'ldarg.2', 'ldloc.0', 'add', 'ldarg.0', 'ldloc.1', 'conv.i4', 'ldarg.3', 'mul', 'add', 'ldarg.3', 'cpblk', 'br.s Next',
            'Zero:', 'ldarg.2', 'ldloc.0', 'add', 'ldc.i4.0', 'ldarg.3', 'initblk',
            'Next:', 'ldloc.0', 'ldarg.3', 'add', 'stloc.0', 'br Loop', 'End:', 'ret']
    return method('assembly hidebysig static void ShuffleLanes(native int v, native int idx, native int r, int32 size, int32 bytes)', body, 6,
                  'int32 i, uint64 lane')

def shuffle(vec, size, val_il, idx_il):
    vt, it = tp(vec, val_il), tp(vec, idx_il)
    body = lane_ptr('ldarga.s vector', 0) + lane_ptr('ldarga.s indices', 0) + lane_ptr('ldloca.s V_r', 0) + \
           [f'ldc.i4.s {IL_OF[val_il][2]}', f'ldc.i4.s {size}', f'call void {M}::ShuffleLanes(native int, native int, native int, int32, int32)', 'ldloc.0', 'ret']
    return method(f'public hidebysig static {vt} Shuffle({vt} vector, {it} indices)', body, 6, f'{vt} V_r')

def object_members(vec, gen, equals_body):
    # get_Item, Equals, GetHashCode and ToString of a generic vector struct `cls` (its own type `vec<gen>`).
    ty = tp(vec, gen)
    count = f'call int32 {ty}::get_Count()'
    item = f'call instance !0 {ty}::get_Item(int32)'
    o = method('public hidebysig specialname instance !T get_Item(int32 index)',
               check(gen) + ['ldarg.1', count, 'blt.un.s InRange'] + throw_range('index') +
               ['InRange:', 'ldarg.0', 'ldarg.1', 'sizeof !0', 'mul', 'add', 'ldobj !0', 'ret'], 4)
    o += method('public hidebysig virtual instance bool Equals(object obj)',
                ['ldarg.1', f'isinst {ty}', 'brfalse.s No', 'ldarg.0', 'ldarg.1', f'unbox.any {ty}', f'call instance bool {ty}::Equals({ty})', 'ret',
                 'No:', 'ldc.i4.0', 'ret'], 3)
    o += method(f'public hidebysig instance bool Equals({ty} other)', equals_body, 6, f'{tp(V128, gen)} V_a')
    o += method('public hidebysig virtual instance int32 GetHashCode()',
                check(gen) + ['Loop:', 'ldloc.0', count, 'bge.s End', 'ldloc.1', 'ldc.i4.s 31', 'mul',
                 'ldarg.0', 'ldloc.0', item, 'stloc.2', 'ldloca.s e', 'constrained. !0', 'callvirt instance int32 System.Object::GetHashCode()',
                 'add', 'stloc.1', 'ldloc.0', 'ldc.i4.1', 'add', 'stloc.0', 'br.s Loop', 'End:', 'ldloc.1', 'ret'], 4, 'int32 i, int32 h, !T e')
    o += method('public hidebysig virtual instance string ToString()',
                check(gen) + ['ldstr "<"', 'stloc.1', 'Loop:', 'ldloc.0', count, 'bge.s End',
                 'ldloc.0', 'brfalse.s First', 'ldloc.1', 'ldstr ", "', 'call string System.String::Concat(string, string)', 'stloc.1',
                 'First:', 'ldarg.0', 'ldloc.0', item, 'stloc.2', 'ldloc.1', 'ldloca.s e', 'constrained. !0', 'callvirt instance string System.Object::ToString()',
                 'call string System.String::Concat(string, string)', 'stloc.1', 'ldloc.0', 'ldc.i4.1', 'add', 'stloc.0', 'br.s Loop',
                 'End:', 'ldloc.1', 'ldstr ">"', 'call string System.String::Concat(string, string)', 'ret'], 4, 'int32 i, string s, !T e')
    return o

def scalar_operators(vec, gen, cls_static):
    # op_Multiply(v, T), op_Multiply(T, v) and op_Division(v, T) through a broadcast of the scalar;
    # the vector stays the first operand either way, as in the expansion (it decides which NaN of two
    # comes out).
    ty = tp(vec, gen)
    bc = f'call {tp(vec, "!!0")} {cls_static}::Broadcast<{gen}>(!!0)'
    o = []
    for name, scalar_first in [('op_Multiply', False), ('op_Multiply', True), ('op_Division', False)]:
        params = f'!T left, {ty} right' if scalar_first else f'{ty} left, !T right'
        body = (['ldarg.1', 'ldarg.0', bc] if scalar_first else ['ldarg.0', 'ldarg.1', bc]) + [f'call {ty} {ty}::{name}({ty}, {ty})', 'ret']
        o += method(f'public hidebysig specialname static {ty} {name}({params})', body, 4)
    return o

def broadcast(vec, size):
    ty = tp(vec, '!!0')
    return method(f'assembly hidebysig static {ty} Broadcast<T>(!!T \'value\')',
                  check('!!0') + ['Loop:', 'ldloc.1', f'ldc.i4.s {size}', 'bge.s End', 'ldloca.s V_r', 'conv.u', 'ldloc.1', 'add', 'ldarg.0', 'stobj !!0',
                   'ldloc.1', 'sizeof !!0', 'add', 'stloc.1', 'br.s Loop', 'End:', 'ldloc.0', 'ret'], 4, f'{ty} V_r, int32 i')

def static_scalar_ops(vec, cls):
    ty = tp(vec, '!!0')
    bc = f'call {ty} {cls}::Broadcast<!!0>(!!0)'
    o = []
    for name, scalar_first in [('Multiply', False), ('Multiply', True), ('Divide', False)]:
        params = f'!!T left, {ty} right' if scalar_first else f'{ty} left, !!T right'
        body = (['ldarg.1', 'ldarg.0', bc] if scalar_first else ['ldarg.0', 'ldarg.1', bc]) + [f'call {ty} {cls}::{name}<!!0>({ty}, {ty})', 'ret']
        o += method(f'public hidebysig static {ty} {name}<T>({params})', body, 4)
    return o

def reinterpret_members(vec, cls, size):
    ty = tp(vec, '!!0')
    o = method(f'public hidebysig static {tp(vec, "!!1")} As<TFrom, TTo>({ty} vector)',
               check('!!0') + check('!!1') + ['ldarga.s vector', f'ldobj {tp(vec, "!!1")}', 'ret'], 2)
    for name, il in AS:
        o += method(f'public hidebysig static {tp(vec, il)} {name}<T>({ty} vector)', check('!!0') + ['ldarga.s vector', f'ldobj {tp(vec, il)}', 'ret'], 2)
    return o

def reductions(vec, cls):
    ty = tp(vec, '!!0')
    o = []
    for base in REDUCTIONS:
        for suffix, worker in [('All', 'AllSet'), ('Any', 'AnySet')]:
            o += method(f'public hidebysig static bool {base}{suffix}<T>({ty} left, {ty} right)',
                        ['ldarg.0', 'ldarg.1', f'call {ty} {cls}::{base}<!!0>({ty}, {ty})', f'call bool {cls}::{worker}<!!0>({ty})', 'ret'], 3)
    return o

def array_members(vec, cls):
    # LoadUnsafe / StoreUnsafe with an element offset, Create from an array (and index) and CopyTo.
    ty = tp(vec, '!!0')
    count = f'call int32 {ty}::get_Count()'
    o = method(f'public hidebysig static {ty} LoadUnsafe<T>(!!T& source, native uint elementOffset)',
               ['ldarg.0', 'ldarg.1', 'sizeof !!0', 'conv.u', 'mul', 'add', f'ldobj {ty}', 'ret'], 3, impl=' aggressiveinlining')
    o += method(f'public hidebysig static void StoreUnsafe<T>({ty} source, !!T& destination, native uint elementOffset)',
                ['ldarg.1', 'ldarg.2', 'sizeof !!0', 'conv.u', 'mul', 'add', 'ldarg.0', f'stobj {ty}', 'ret'], 3, impl=' aggressiveinlining')
    o += method(f'public hidebysig static {ty} Create<T>(!!T[] values)',
                ['ldarg.0', 'ldc.i4.0', f'call {ty} {cls}::Create<!!0>(!!0[], int32)', 'ret'], 2)
    o += method(f'public hidebysig static {ty} Create<T>(!!T[] values, int32 index)',
                check('!!0') + ['ldarg.1', 'ldc.i4.0', 'blt.s Bad', 'ldarg.0', 'ldlen', 'conv.i4', 'ldarg.1', 'sub', count, 'blt.s Bad',
                 'ldarg.0', 'ldarg.1', 'ldelema !!0', f'ldobj {ty}', 'ret', 'Bad:'] + throw_range('index') + ['ldloc.0', 'ret'], 3, f'{ty} V_r')
    o += method(f'public hidebysig static void CopyTo<T>({ty} vector, !!T[] destination)',
                check('!!0') + ['ldarg.1', 'ldlen', 'conv.i4', count, 'bge.s Copy',
                 'newobj instance void System.ArgumentException::.ctor()', 'throw',
                 'Copy:', 'ldarg.1', 'ldc.i4.0', 'ldelema !!0', 'ldarg.0', f'stobj {ty}', 'ret'], 3)
    return o

def halves128_statics():
    # Vector128 members that split into or join Vector64 halves.
    ty = tp(V128, '!!0')
    h = tp(V64, '!!0')
    o = []
    for name, off in [('GetLower', 0), ('GetUpper', 8)]:
        o += method(f'public hidebysig static {h} {name}<T>({ty} vector)', check('!!0') + lane_ptr('ldarga.s vector', off) + [f'ldobj {h}', 'ret'], 3)
    for name, off in [('WithLower', 0), ('WithUpper', 8)]:
        o += method(f'public hidebysig static {ty} {name}<T>({ty} vector, {h} \'value\')',
                    check('!!0') + lane_ptr('ldarga.s vector', off) + ['ldarg.1', f'stobj {h}', 'ldarg.0', 'ret'], 3)
    for code, il, size, *_ in TYPES:
        vt, ht = tp(V128, il), tp(V64, il)
        o += method(f'public hidebysig static {vt} Create({ht} lower, {ht} upper)',
                    lane_ptr('ldloca.s V_r', 0) + ['ldarg.0', f'stobj {ht}'] + lane_ptr('ldloca.s V_r', 8) + ['ldarg.1', f'stobj {ht}', 'ldloc.0', 'ret'], 3, f'{vt} V_r')
    return o

def vector128_extras():
    o = broadcast(V128, 16) + static_scalar_ops(V128, C128) + reinterpret_members(V128, C128, 16) + reductions(V128, C128)
    for name, conv in [('Ceiling', 'Ceiling'), ('Floor', 'Floor')]:
        for il, cls in [('float32', 'System.MathF'), ('float64', 'System.Math')]:
            o += lanewise(f'public hidebysig static {tp(V128, il)} {name}({tp(V128, il)} vector)', il, il, ['vector'], 16 // IL_OF[il][2],
                          [f'call {il} {cls}::{conv}({il})'])
    for name, src, dst, conv in CONVERSIONS:
        o += lanewise(f'public hidebysig static {tp(V128, dst)} {name}({tp(V128, src)} vector)', src, dst, ['vector'], 16 // IL_OF[dst][2], conv)
    for src, dst, conv in NARROW:
        o += lanewise(f'public hidebysig static {tp(V128, dst)} Narrow({tp(V128, src)} lower, {tp(V128, src)} upper)', src, dst,
                      ['lower', 'upper'], 16 // IL_OF[dst][2], conv)
    for src, dst, conv in WIDEN:
        for name, upper in [('WidenLower', False), ('WidenUpper', True)]:
            o += widen(f'public hidebysig static {tp(V128, dst)} {name}({tp(V128, src)} source)', src, dst, upper, conv)
    for val, idx in SHUFFLE:
        o += shuffle(V128, 16, val, idx)
    for code, il, size, ld, st, kind in TYPES:
        vt = tp(V128, il)
        o += method(f'public hidebysig static {vt} CreateScalarUnsafe({il} \'value\')',
                    ['ldarg.0', f'call {vt} {C128}::CreateScalar({il})', 'ret'], 2)
    return o + halves128_statics() + array_members(V128, C128)

# --- Vector256: every member over its two Vector128 halves ------------------------------------------
def fld(gen, half, cls_gen=None):
    return f'{tp(V128, "!0")} {tp(V256, gen)}::_{half}'

def over_halves(head, gen, args, call, ret_vec=True, locals_extra=None):
    # result half = call(argument halves); an argument ('v', name) gives its half, ('s', name) itself.
    body = []
    for half in ['lower', 'upper']:
        if ret_vec:
            body += ['ldloca.s V_r']
        for kind, name in args:
            body += [f'ldarga.s {name}', f'ldfld {fld(gen, half)}'] if kind == 'v' else [f'ldarg.s {name}']
        body += [call] + ([f'stfld {fld(gen, half)}'] if ret_vec else [])
    ty = tp(V256, gen)
    return body

def v256_binary(head, gen, call, scalar=None):
    ty = tp(V256, gen)
    args = [('v', 'left'), ('v', 'right')]
    if scalar == 'second':
        args = [('v', 'left'), ('s', 'right')]
    elif scalar == 'first':
        args = [('s', 'left'), ('v', 'right')]
    return method(head, over_halves(head, gen, args, call) + ['ldloc.0', 'ret'], 4, f'{ty} V_r')

def vector256_t_members():
    g = '!0'
    ty, h = tp(V256, g), tp(V128, g)
    o = []
    for name in ['get_Zero', 'get_AllBitsSet', 'get_One']:
        body = []
        for half in ['lower', 'upper']:
            body += ['ldloca.s V_r', f'call {h} {h}::{name}()', f'stfld {fld(g, half)}']
        o += method(f'public hidebysig specialname static {ty} {name}()', body + ['ldloc.0', 'ret'], 3, f'{ty} V_r')
    for name in ['op_Addition', 'op_Subtraction', 'op_Multiply', 'op_Division', 'op_BitwiseAnd', 'op_BitwiseOr', 'op_ExclusiveOr']:
        o += v256_binary(f'public hidebysig specialname static {ty} {name}({ty} left, {ty} right)', g, f'call {h} {h}::{name}({h}, {h})')
    o += v256_binary(f'public hidebysig specialname static {ty} op_Multiply({ty} left, !T right)', g, f'call {h} {h}::op_Multiply({h}, !0)', 'second')
    o += v256_binary(f'public hidebysig specialname static {ty} op_Multiply(!T left, {ty} right)', g, f'call {h} {h}::op_Multiply(!0, {h})', 'first')
    o += v256_binary(f'public hidebysig specialname static {ty} op_Division({ty} left, !T right)', g, f'call {h} {h}::op_Division({h}, !0)', 'second')
    for name in ['op_UnaryNegation', 'op_OnesComplement', 'op_UnaryPlus']:
        o += method(f'public hidebysig specialname static {ty} {name}({ty} vector)',
                    over_halves(None, g, [('v', 'vector')], f'call {h} {h}::{name}({h})') + ['ldloc.0', 'ret'], 3, f'{ty} V_r')
    o += method(f'public hidebysig specialname static bool op_Equality({ty} left, {ty} right)',
                over_halves(None, g, [('v', 'left'), ('v', 'right')], f'call bool {h}::op_Equality({h}, {h})', ret_vec=False) + ['and', 'ret'], 4)
    o += method(f'public hidebysig specialname static bool op_Inequality({ty} left, {ty} right)',
                ['ldarg.0', 'ldarg.1', f'call bool {ty}::op_Equality({ty}, {ty})', 'ldc.i4.0', 'ceq', 'ret'], 3)
    eq = ['ldarg.0', f'ldflda {fld(g, "lower")}', 'ldarga.s other', f'ldfld {fld(g, "lower")}', f'call instance bool {h}::Equals({h})',
          'ldarg.0', f'ldflda {fld(g, "upper")}', 'ldarga.s other', f'ldfld {fld(g, "upper")}', f'call instance bool {h}::Equals({h})', 'and', 'ret']
    return o + object_members(V256, g, eq)

def vector256_statics():
    g = '!!0'
    ty, h = tp(V256, g), tp(V128, g)
    o = [x for x in method('public hidebysig specialname static bool get_IsHardwareAccelerated()', ['ldc.i4.0', 'ret'], 1)]
    o += broadcast(V256, 32)
    for name in ['Add', 'Subtract', 'Multiply', 'Divide', 'Min', 'Max', 'BitwiseAnd', 'BitwiseOr', 'Xor', 'AndNot', 'Equals',
                 'GreaterThan', 'GreaterThanOrEqual', 'LessThan', 'LessThanOrEqual']:
        o += v256_binary(f'public hidebysig static {ty} {name}<T>({ty} left, {ty} right)', g, f'call {h} {C128}::{name}<!!0>({h}, {h})')
    o += static_scalar_ops(V256, C256)
    for name in ['Negate', 'OnesComplement', 'Abs', 'Sqrt']:
        o += method(f'public hidebysig static {ty} {name}<T>({ty} vector)',
                    over_halves(None, g, [('v', 'vector')], f'call {h} {C128}::{name}<!!0>({h})') + ['ldloc.0', 'ret'], 3, f'{ty} V_r')
    unary_pairs = [('Ceiling', 'float32', 'float32'), ('Ceiling', 'float64', 'float64'), ('Floor', 'float32', 'float32'), ('Floor', 'float64', 'float64'),
                   ('ConvertToInt32', 'float32', 'int32'), ('ConvertToSingle', 'int32', 'float32')] + [(n, s, d) for n, s, d, _ in CONVERSIONS]
    for name, src, dst in unary_pairs:
        st, dt = tp(V256, src), tp(V256, dst)
        sh, dh = tp(V128, src), tp(V128, dst)
        body = []
        for half in ['lower', 'upper']:
            body += ['ldloca.s V_r', 'ldarga.s vector', f'ldfld {tp(V128, "!0")} {st}::_{half}', f'call {dh} {C128}::{name}({sh})',
                     f'stfld {tp(V128, "!0")} {dt}::_{half}']
        o += method(f'public hidebysig static {dt} {name}({st} vector)', body + ['ldloc.0', 'ret'], 3, f'{dt} V_r')
    for base in ['Equals'] + REDUCTIONS:
        for suffix, join in [('All', 'and'), ('Any', 'or')]:
            o += method(f'public hidebysig static bool {base}{suffix}<T>({ty} left, {ty} right)',
                        over_halves(None, g, [('v', 'left'), ('v', 'right')], f'call bool {C128}::{base}{suffix}<!!0>({h}, {h})', ret_vec=False) + [join, 'ret'], 4)
    o += method(f'public hidebysig static {ty} ConditionalSelect<T>({ty} condition, {ty} left, {ty} right)',
                over_halves(None, g, [('v', 'condition'), ('v', 'left'), ('v', 'right')], f'call {h} {C128}::ConditionalSelect<!!0>({h}, {h}, {h})') +
                ['ldloc.0', 'ret'], 5, f'{ty} V_r')
    o += method(f'public hidebysig static uint32 ExtractMostSignificantBits<T>({ty} vector)',
                ['ldarga.s vector', f'ldfld {fld(g, "lower")}', f'call uint32 {C128}::ExtractMostSignificantBits<!!0>({h})',
                 'ldarga.s vector', f'ldfld {fld(g, "upper")}', f'call uint32 {C128}::ExtractMostSignificantBits<!!0>({h})',
                 f'call int32 {h}::get_Count()', 'shl', 'or', 'ret'], 4)
    o += method(f'public hidebysig static !!T Sum<T>({ty} vector)',
                ['ldarga.s vector', f'ldfld {fld(g, "lower")}', 'ldarga.s vector', f'ldfld {fld(g, "upper")}',
                 f'call {h} {C128}::Add<!!0>({h}, {h})', f'call !!0 {C128}::Sum<!!0>({h})', 'ret'], 3)
    o += method(f'public hidebysig static !!T Dot<T>({ty} left, {ty} right)',
                ['ldarg.0', 'ldarg.1', f'call {ty} {C256}::Multiply<!!0>({ty}, {ty})', f'call !!0 {C256}::Sum<!!0>({ty})', 'ret'], 3)
    count = f'call int32 {ty}::get_Count()'
    o += method(f'public hidebysig static !!T GetElement<T>({ty} vector, int32 index)',
                check(g) + ['ldarg.1', count, 'blt.un.s InRange'] + throw_range('index') +
                ['InRange:', 'ldarga.s vector', 'conv.u', 'ldarg.1', 'sizeof !!0', 'mul', 'add', 'ldobj !!0', 'ret'], 4)
    o += method(f'public hidebysig static {ty} WithElement<T>({ty} vector, int32 index, !!T \'value\')',
                check(g) + ['ldarg.1', count, 'blt.un.s InRange'] + throw_range('index') +
                ['InRange:', 'ldarga.s vector', 'conv.u', 'ldarg.1', 'sizeof !!0', 'mul', 'add', 'ldarg.2', 'stobj !!0', 'ldarg.0', 'ret'], 4)
    o += method(f'public hidebysig static !!T ToScalar<T>({ty} vector)', ['ldarg.0', 'ldc.i4.0', f'call !!0 {C256}::GetElement<!!0>({ty}, int32)', 'ret'], 2)
    o += reinterpret_members(V256, C256, 32)
    for code, il, size, ld, st, kind in TYPES:
        vt, hv = tp(V256, il), tp(V128, il)
        lanes = 32 // size
        fl = lambda half: f'{tp(V128, "!0")} {vt}::_{half}'
        o += method(f'public hidebysig static {vt} Create({il} \'value\')',
                    ['ldloca.s V_r', 'ldarg.0', f'call {hv} {C128}::Create({il})', f'stfld {fl("lower")}',
                     'ldloca.s V_r', 'ldarg.0', f'call {hv} {C128}::Create({il})', f'stfld {fl("upper")}', 'ldloc.0', 'ret'], 3, f'{vt} V_r')
        half_params = ', '.join([il] * (lanes // 2))
        body = []
        for hi, half in enumerate(['lower', 'upper']):
            body += ['ldloca.s V_r'] + [f'ldarg.s e{i}' for i in range(hi * lanes // 2, (hi + 1) * lanes // 2)] + \
                    [f'call {hv} {C128}::Create({half_params})', f'stfld {fl(half)}']
        o += method(f'public hidebysig static {vt} Create({", ".join(f"{il} e{i}" for i in range(lanes))})', body + ['ldloc.0', 'ret'], lanes // 2 + 2, f'{vt} V_r')
        for name in ['CreateScalar', 'CreateScalarUnsafe']:
            o += method(f'public hidebysig static {vt} {name}({il} \'value\')',
                        ['ldloca.s V_r', 'ldarg.0', f'call {hv} {C128}::CreateScalar({il})', f'stfld {fl("lower")}', 'ldloc.0', 'ret'], 3, f'{vt} V_r')
        o += method(f'public hidebysig static {vt} Create({hv} lower, {hv} upper)',
                    ['ldloca.s V_r', 'ldarg.0', f'stfld {fl("lower")}', 'ldloca.s V_r', 'ldarg.1', f'stfld {fl("upper")}', 'ldloc.0', 'ret'], 3, f'{vt} V_r')
    for name, half in [('GetLower', 'lower'), ('GetUpper', 'upper')]:
        o += method(f'public hidebysig static {h} {name}<T>({ty} vector)', check(g) + ['ldarga.s vector', f'ldfld {fld(g, half)}', 'ret'], 2)
    for name, half in [('WithLower', 'lower'), ('WithUpper', 'upper')]:
        o += method(f'public hidebysig static {ty} {name}<T>({ty} vector, {h} \'value\')',
                    check(g) + ['ldarga.s vector', 'ldarg.1', f'stfld {fld(g, half)}', 'ldarg.0', 'ret'], 3)
    for src, dst, conv in NARROW:
        st, dt, sh, dh = tp(V256, src), tp(V256, dst), tp(V128, src), tp(V128, dst)
        fs = lambda half: f'{tp(V128, "!0")} {st}::_{half}'
        fd = lambda half: f'{tp(V128, "!0")} {dt}::_{half}'
        body = []
        for arg, half in [('lower', 'lower'), ('upper', 'upper')]:
            body += ['ldloca.s V_r', f'ldarga.s {arg}', f'ldfld {fs("lower")}', f'ldarga.s {arg}', f'ldfld {fs("upper")}',
                     f'call {dh} {C128}::Narrow({sh}, {sh})', f'stfld {fd(half)}']
        o += method(f'public hidebysig static {dt} Narrow({st} lower, {st} upper)', body + ['ldloc.0', 'ret'], 4, f'{dt} V_r')
    for src, dst, conv in WIDEN:
        st, dt, sh, dh = tp(V256, src), tp(V256, dst), tp(V128, src), tp(V128, dst)
        for name, half in [('WidenLower', 'lower'), ('WidenUpper', 'upper')]:
            body = []
            for part, out in [('WidenLower', 'lower'), ('WidenUpper', 'upper')]:
                body += ['ldloca.s V_r', 'ldarga.s source', f'ldfld {tp(V128, "!0")} {st}::_{half}', f'call {dh} {C128}::{part}({sh})',
                         f'stfld {tp(V128, "!0")} {dt}::_{out}']
            o += method(f'public hidebysig static {dt} {name}({st} source)', body + ['ldloc.0', 'ret'], 3, f'{dt} V_r')
    for val, idx in SHUFFLE:
        o += shuffle(V256, 32, val, idx)
    o += method(f'public hidebysig static {ty} LoadUnsafe<T>(!!T& source)', ['ldarg.0', f'ldobj {ty}', 'ret'], 2, impl=' aggressiveinlining')
    o += method(f'public hidebysig static void StoreUnsafe<T>({ty} source, !!T& destination)', ['ldarg.1', 'ldarg.0', f'stobj {ty}', 'ret'], 2,
                impl=' aggressiveinlining')
    return o + array_members(V256, C256)

# --- System.Numerics Vector`1 and Vector beyond the expanded members ---------------------------------
def numerics_extras():
    o = []
    for name, src, dst, conv in CONVERSIONS:
        body = ['ldarga.s vector', f'ldobj {tp(V128, src)}', f'call {tp(V128, dst)} {C128}::{name}({tp(V128, src)})', 'stloc.0', 'ldloca.s V_t', f'ldobj {tp(VT, dst)}', 'ret']
        o += method(f'public hidebysig static {tp(VT, dst)} {name}({tp(VT, src)} vector)', body, 3, f'{tp(V128, dst)} V_t')
    for src, dst, conv in NARROW:
        body = ['ldarga.s low', f'ldobj {tp(V128, src)}', 'ldarga.s high', f'ldobj {tp(V128, src)}',
                f'call {tp(V128, dst)} {C128}::Narrow({tp(V128, src)}, {tp(V128, src)})', 'stloc.0', 'ldloca.s V_t', f'ldobj {tp(VT, dst)}', 'ret']
        o += method(f'public hidebysig static {tp(VT, dst)} Narrow({tp(VT, src)} low, {tp(VT, src)} high)', body, 3, f'{tp(V128, dst)} V_t')
    for src, dst, conv in WIDEN:
        body = []
        for arg, part in [(1, 'WidenLower'), (2, 'WidenUpper')]:
            body += [f'ldarg.{arg}', 'ldarga.s source', f'ldobj {tp(V128, src)}', f'call {tp(V128, dst)} {C128}::{part}({tp(V128, src)})', f'stobj {tp(V128, dst)}']
        o += method(f'public hidebysig static void Widen({tp(VT, src)} source, [out] {tp(VT, dst)}& low, [out] {tp(VT, dst)}& high)', body + ['ret'], 3)
    g = '!!0'
    ty = tp(VT, g)
    for name in ['GreaterThan', 'GreaterThanOrEqual', 'LessThan', 'LessThanOrEqual', 'Max', 'Min']:
        o += method(f'public hidebysig static {ty} {name}<valuetype .ctor T>({ty} left, {ty} right)',
                    ['ldarg.0', 'ldarg.1', f'call {tp(VT, "!0")} {ty}::{name}({tp(VT, "!0")}, {tp(VT, "!0")})', 'ret'], 3)
    h = tp(V128, g)
    o += method(f'public hidebysig static !!T Dot<valuetype .ctor T>({ty} left, {ty} right)',
                ['ldarga.s left', f'ldobj {h}', 'ldarga.s right', f'ldobj {h}', f'call !!0 {C128}::Dot<!!0>({h}, {h})', 'ret'], 3)
    o += method(f'public hidebysig static !!T Sum<valuetype .ctor T>({ty} vector)',
                ['ldarga.s vector', f'ldobj {h}', f'call !!0 {C128}::Sum<!!0>({h})', 'ret'], 2)
    return o

def vector_t_extras():
    g = '!0'
    ty = tp(VT, g)
    o = []
    for _, il in AS + [(None, 'native int'), (None, 'native uint')]:
        o += method(f'public hidebysig specialname static {tp(VT, il)} op_Explicit({ty} \'value\')',
                    check(g) + ['ldarga.s \'value\'', f'ldobj {tp(VT, il)}', 'ret'], 2)
    h = tp(V128, g)
    eq = ['ldarg.0', f'ldobj {h}', 'stloc.0', 'ldloca.s V_a', 'ldarga.s other', f'ldobj {h}', f'call instance bool {h}::Equals({h})', 'ret']
    return o + object_members(VT, g, eq)

def vector128_t_extras():
    # Equals(other): every lane equal as a value, or NaN in both (so a vector equals itself).
    g = '!0'
    ty, s = tp(V128, g), tp(V128, '!!0')
    eqs = lambda a, b: [a, b, f'call {s} {C128}::Equals<!0>({s}, {s})']
    eq = eqs('ldarg.0\n      ldobj ' + ty, 'ldarg.1') + \
         eqs('ldarg.0\n      ldobj ' + ty, 'ldarg.0\n      ldobj ' + ty) + [f'call {s} {C128}::OnesComplement<!0>({s})'] + \
         eqs('ldarg.1', 'ldarg.1') + [f'call {s} {C128}::OnesComplement<!0>({s})', f'call {s} {C128}::BitwiseAnd<!0>({s}, {s})',
         f'call {s} {C128}::BitwiseOr<!0>({s}, {s})', f'call bool {C128}::AllSet<!0>({s})', 'ret']
    return scalar_operators(V128, g, C128) + object_members(V128, g, eq)

def generate():
    L = []
    L += ['// Generated by scripts/gen-vectors-il.py: the software bodies of the vector types and the x86',
          '// instruction-set classes. A generic member finds its element type code with',
          '// VectorMath.ElementCode<T>() (0 for a type no vector holds, which throws NotSupportedException)',
          '// and hands its operands\' bytes to a lane worker that switches on the code. The workers compute',
          '// what the SSE expansion computes: compares set every bit of a lane, Min / Max return the second',
          '// operand for a NaN lane or two zeros, float sums add pairwise, negation flips only the sign bit.',
          '', '.namespace System.Runtime.Intrinsics', '{',
          '  .class assembly abstract auto ansi sealed beforefieldinit VectorMath extends System.Object', '  {']
    L += element_code() + check_method() + lane_binary() + lane_unary() + small_workers() + fill_one() + shuffle_worker()
    L += ['  }', '']
    # Vector128`1<T>
    L += ['  .class public sequential ansi serializable sealed beforefieldinit Vector128`1<T> extends System.ValueType', '  {',
          '    .field assembly valuetype System.Runtime.Intrinsics.Vector64`1<!0> _lower',
          '    .field assembly valuetype System.Runtime.Intrinsics.Vector64`1<!0> _upper']
    L += ['    .method public hidebysig specialname static int32 get_Count() cil managed', '    {', '      .maxstack 8',
          f'      call int32 {M}::ElementCode<!0>()', f'      call void {M}::Check(int32)', '      ldc.i4.s 16', '      sizeof !0', '      div', '      ret', '    }']
    L += is_supported('!0')
    L += constant_vector('get_Zero', V128, '!0', 16, 'zero') + constant_vector('get_AllBitsSet', V128, '!0', 16, 'ones') + constant_vector('get_One', V128, '!0', 16, 'one')
    for n, op in [('op_Addition', 'Add'), ('op_Subtraction', 'Sub'), ('op_Multiply', 'Mul'), ('op_Division', 'Div'),
                  ('op_BitwiseAnd', 'And'), ('op_BitwiseOr', 'Or'), ('op_ExclusiveOr', 'Xor')]:
        L += binary_wrapper(n, op, V128, '!0', 16, modifiers='public hidebysig specialname static')
    L += unary_wrapper('op_UnaryNegation', 'Negate', V128, '!0', 16) + unary_wrapper('op_OnesComplement', 'Not', V128, '!0', 16)
    L += ['    .method public hidebysig specialname static ' + tp(V128, '!0') + ' op_UnaryPlus(' + tp(V128, '!0') + ' vector) cil managed',
          '    {', '      .maxstack 2', f'      call int32 {M}::ElementCode<!0>()', f'      call void {M}::Check(int32)', '      ldarg.0', '      ret', '    }']
    for n, neg in [('op_Equality', False), ('op_Inequality', True)]:
        L += [f'    .method public hidebysig specialname static bool {n}({tp(V128, "!0")} left, {tp(V128, "!0")} right) cil managed', '    {', '      .maxstack 6',
              '      ldarga.s left', '      conv.u', '      ldarga.s right', '      conv.u', f'      call int32 {M}::ElementCode<!0>()', '      ldc.i4.s 16',
              f'      call bool {M}::AllLanesEqual(native int, native int, int32, int32)'] + (['      ldc.i4.0', '      ceq'] if neg else []) + ['      ret', '    }']
    L += vector128_t_extras()
    L += ['  }', '']
    # Vector256`1<T>: Count and IsSupported by T.
    L += ['  .class public sequential ansi serializable sealed beforefieldinit Vector256`1<T> extends System.ValueType', '  {',
          '    .field assembly valuetype System.Runtime.Intrinsics.Vector128`1<!0> _lower',
          '    .field assembly valuetype System.Runtime.Intrinsics.Vector128`1<!0> _upper',
          '    .method public hidebysig specialname static int32 get_Count() cil managed', '    {', '      .maxstack 8',
          f'      call int32 {M}::ElementCode<!0>()', f'      call void {M}::Check(int32)', '      ldc.i4.s 32', '      sizeof !0', '      div', '      ret', '    }']
    L += is_supported('!0') + vector256_t_members() + ['  }', '']
    # Vector128 statics
    L += ['  .class public abstract auto ansi sealed beforefieldinit Vector128 extends System.Object', '  {',
          '    .method public hidebysig specialname static bool get_IsHardwareAccelerated() cil managed', '    {', '      .maxstack 8',
          '      ldc.i4.0', '      ret', '    }']
    for n, op in [('Add', 'Add'), ('Subtract', 'Sub'), ('Multiply', 'Mul'), ('Divide', 'Div'), ('Min', 'Min'), ('Max', 'Max'),
                  ('BitwiseAnd', 'And'), ('BitwiseOr', 'Or'), ('Xor', 'Xor'), ('AndNot', 'AndNot'), ('Equals', 'Eq'),
                  ('GreaterThan', 'Gt'), ('GreaterThanOrEqual', 'Ge'), ('LessThan', 'Lt'), ('LessThanOrEqual', 'Le')]:
        L += [x.replace(f'.method public hidebysig static {tp(V128, "!!0")} {n}(', f'.method public hidebysig static {tp(V128, "!!0")} {n}<T>(')
              for x in binary_wrapper(n, op, V128, '!!0', 16)]
    for n, op in [('Negate', 'Negate'), ('OnesComplement', 'Not'), ('Abs', 'Abs'), ('Sqrt', 'Sqrt')]:
        L += [x.replace(f' {n}(', f' {n}<T>(') for x in unary_wrapper(n, op, V128, '!!0', 16)]
    L += unary_wrapper('ConvertToInt32', 'ToInt32', V128, 'float32', 16, ret=tp(V128, 'int32'), arg_ty=tp(V128, 'float32'))
    L += unary_wrapper('ConvertToSingle', 'ToSingle', V128, 'int32', 16, ret=tp(V128, 'float32'), arg_ty=tp(V128, 'int32'))
    L = [x.replace(f'ElementCode<float32>()', 'ElementCode<float32>()') for x in L]
    ty = tp(V128, '!!0')
    for n, all_ in [('EqualsAll', True), ('EqualsAny', False)]:
        L += [f'    .method public hidebysig static bool {n}<T>({ty} left, {ty} right) cil managed', '    {', '      .maxstack 4',
              f'      ldarg.0', '      ldarg.1', f'      call {ty} System.Runtime.Intrinsics.Vector128::Equals<!!0>({ty}, {ty})',
              f'      call bool System.Runtime.Intrinsics.Vector128::{"AllSet" if all_ else "AnySet"}<!!0>({ty})', '      ret', '    }']
    for n, all_ in [('AllSet', True), ('AnySet', False)]:
        L += [f'    .method assembly hidebysig static bool {n}<T>({ty} mask) cil managed', '    {', '      .maxstack 4',
              f'      ldc.i4.5', '      ldarga.s mask', '      conv.u', '      ldc.i4.s 16', f'      call int32 {M}::MostSignificantBits(int32, native int, int32)']
        L += (['      ldc.i4 0xFFFF', '      ceq'] if all_ else ['      ldc.i4.0', '      cgt.un']) + ['      ret', '    }']
    L += [f'    .method public hidebysig static {ty} ConditionalSelect<T>({ty} condition, {ty} left, {ty} right) cil managed', '    {', '      .maxstack 4',
          '      ldarg.1', '      ldarg.0', f'      call {ty} System.Runtime.Intrinsics.Vector128::BitwiseAnd<!!0>({ty}, {ty})',
          '      ldarg.2', '      ldarg.0', f'      call {ty} System.Runtime.Intrinsics.Vector128::AndNot<!!0>({ty}, {ty})',
          f'      call {ty} System.Runtime.Intrinsics.Vector128::BitwiseOr<!!0>({ty}, {ty})', '      ret', '    }']
    L += [f'    .method public hidebysig static uint32 ExtractMostSignificantBits<T>({ty} vector) cil managed', '    {', '      .maxstack 4',
          f'      call int32 {M}::ElementCode<!!0>()', '      dup', f'      call void {M}::Check(int32)', '      ldarga.s vector', '      conv.u', '      ldc.i4.s 16',
          f'      call int32 {M}::MostSignificantBits(int32, native int, int32)', '      ret', '    }']
    L += [f'    .method public hidebysig static !!T Sum<T>({ty} vector) cil managed', '    {', '      .maxstack 5', '      .locals init (!!T V_r)',
          f'      call int32 {M}::ElementCode<!!0>()', '      dup', f'      call void {M}::Check(int32)', '      ldarga.s vector', '      conv.u', '      ldloca.s V_r', '      conv.u', '      ldc.i4.s 16',
          f'      call void {M}::SumLanes(int32, native int, native int, int32)', '      ldloc.0', '      ret', '    }']
    L += [f'    .method public hidebysig static !!T Dot<T>({ty} left, {ty} right) cil managed', '    {', '      .maxstack 3',
          '      ldarg.0', '      ldarg.1', f'      call {ty} System.Runtime.Intrinsics.Vector128::Multiply<!!0>({ty}, {ty})',
          f'      call !!0 System.Runtime.Intrinsics.Vector128::Sum<!!0>({ty})', '      ret', '    }']
    for idx_name, body in [('GetElement', 'get'), ('WithElement', 'with')]:
        sig = f'!!T GetElement<T>({ty} vector, int32 index)' if body == 'get' else f'{ty} WithElement<T>({ty} vector, int32 index, !!T \'value\')'
        o = [f'    .method public hidebysig static {sig} cil managed', '    {', '      .maxstack 4',
             f'      call int32 {M}::ElementCode<!!0>()', f'      call void {M}::Check(int32)',
             '      ldarg.1', '      ldc.i4.s 16', '      sizeof !!0', '      div', '      blt.un.s InRange',
             '      ldstr "index"', '      call void System.ThrowHelper::ThrowArgumentOutOfRangeException(string)', '    InRange:',
             '      ldarga.s vector', '      conv.u', '      ldarg.1', '      sizeof !!0', '      mul', '      add']
        o += (['      ldobj !!0', '      ret'] if body == 'get' else ['      ldarg.2', '      stobj !!0', '      ldarg.0', '      ret']) + ['    }']
        L += o
    L += [f'    .method public hidebysig static !!T ToScalar<T>({ty} vector) cil managed', '    {', '      .maxstack 2',
          '      ldarg.0', '      ldc.i4.0', f'      call !!0 System.Runtime.Intrinsics.Vector128::GetElement<!!0>({ty}, int32)', '      ret', '    }']
    for code, il, size, ld, st, kind in TYPES:
        vt = tp(V128, il)
        lanes = 16 // size
        L += [f'    .method public hidebysig static {vt} Create({il} \'value\') cil managed', '    {', '      .maxstack 4', f'      .locals init ({vt} V_r, int32 i)',
              '    Loop:', '      ldloc.1', f'      ldc.i4.s {lanes}', '      bge.s End', '      ldloca.s V_r', '      conv.u', '      ldloc.1', f'      ldc.i4.s {size}', '      mul', '      add',
              '      ldarg.0', f'      {st}', '      ldloc.1', '      ldc.i4.1', '      add', '      stloc.1', '      br.s Loop', '    End:', '      ldloc.0', '      ret', '    }']
        params = ', '.join(f'{il} e{i}' for i in range(lanes))
        o = [f'    .method public hidebysig static {vt} Create({params}) cil managed', '    {', '      .maxstack 4', f'      .locals init ({vt} V_r)']
        for i in range(lanes):
            o += ['      ldloca.s V_r', '      conv.u', f'      ldc.i4.s {i * size}', '      add', f'      ldarg.s e{i}', f'      {st}']
        L += o + ['      ldloc.0', '      ret', '    }']
        L += [f'    .method public hidebysig static {vt} CreateScalar({il} \'value\') cil managed', '    {', '      .maxstack 3', f'      .locals init ({vt} V_r)',
              '      ldloca.s V_r', '      conv.u', '      ldarg.0', f'      {st}', '      ldloc.0', '      ret', '    }']
    L += [f'    .method public hidebysig static {ty} LoadUnsafe<T>(!!T& source) cil managed aggressiveinlining', '    {', '      .maxstack 2',
          '      ldarg.0', f'      ldobj {ty}', '      ret', '    }',
          f'    .method public hidebysig static void StoreUnsafe<T>({ty} source, !!T& destination) cil managed aggressiveinlining', '    {', '      .maxstack 2',
          '      ldarg.1', '      ldarg.0', f'      stobj {ty}', '      ret', '    }']
    L += vector128_extras() + ['  }', '']
    L += ['  .class public abstract auto ansi sealed beforefieldinit Vector256 extends System.Object', '  {'] + vector256_statics() + ['  }', '}', '']
    # System.Numerics
    vt = tp(VT, '!0')
    L += ['.namespace System.Numerics', '{',
          '  .class public sequential ansi serializable sealed beforefieldinit Vector`1<valuetype .ctor T> extends System.ValueType', '  {',
          '    .field private valuetype System.Numerics.Register register',
          '    .method public hidebysig specialname static int32 get_Count() cil managed', '    {', '      .maxstack 8',
          f'      call int32 {M}::ElementCode<!0>()', f'      call void {M}::Check(int32)', '      ldc.i4.s 16', '      sizeof !0', '      div', '      ret', '    }']
    L += is_supported('!0')
    L += constant_vector('get_Zero', VT, '!0', 16, 'zero') + constant_vector('get_AllBitsSet', VT, '!0', 16, 'ones') + constant_vector('get_One', VT, '!0', 16, 'one')
    for n, op in [('op_Addition', 'Add'), ('op_Subtraction', 'Sub'), ('op_Multiply', 'Mul'), ('op_Division', 'Div'),
                  ('op_BitwiseAnd', 'And'), ('op_BitwiseOr', 'Or'), ('op_ExclusiveOr', 'Xor')]:
        L += binary_wrapper(n, op, VT, '!0', 16, modifiers='public hidebysig specialname static')
    for n, op in [('Max', 'Max'), ('Min', 'Min'), ('GreaterThan', 'Gt'), ('GreaterThanOrEqual', 'Ge'), ('LessThan', 'Lt'), ('LessThanOrEqual', 'Le')]:
        L += binary_wrapper(n, op, VT, '!0', 16, modifiers='assembly hidebysig static')
    L += [f'    .method public hidebysig specialname rtspecialname instance void .ctor(!T \'value\') cil managed', '    {', '      .maxstack 4', '      .locals init (int32 i)',
          f'      call int32 {M}::ElementCode<!0>()', f'      call void {M}::Check(int32)',
          '    Loop:', '      ldloc.0', '      ldc.i4.s 16', '      bge.s End', '      ldarg.0', '      conv.u', '      ldloc.0', '      add', '      ldarg.1', '      stobj !0',
          '      ldloc.0', '      sizeof !0', '      add', '      stloc.0', '      br.s Loop', '    End:', '      ret', '    }']
    for with_index in [False, True]:
        params = '!T[] values, int32 index' if with_index else '!T[] values'
        o = [f'    .method public hidebysig specialname rtspecialname instance void .ctor({params}) cil managed', '    {', '      .maxstack 4',
             f'      call int32 {M}::ElementCode<!0>()', f'      call void {M}::Check(int32)']
        idx = ['      ldarg.2'] if with_index else ['      ldc.i4.0']
        o += idx + ['      ldc.i4.0', '      blt.s Bad'] + idx + ['      ldc.i4.s 16', '      sizeof !0', '      div', '      add', '      ldarg.1', '      ldlen', '      conv.i4', '      bgt.s Bad']
        o += ['      ldarg.0', '      ldarg.1'] + idx + ['      ldelema !0', f'      ldobj {vt}', f'      stobj {vt}', '      ret',
              '    Bad:', '      ldstr "index"', '      call void System.ThrowHelper::ThrowArgumentOutOfRangeException(string)', '      ret', '    }']
        L += o
        params = '!T[] destination, int32 startIndex' if with_index else '!T[] destination'
        o = [f'    .method public hidebysig instance void CopyTo({params}) cil managed', '    {', '      .maxstack 4']
        idx = ['      ldarg.2'] if with_index else ['      ldc.i4.0']
        o += idx + ['      ldc.i4.0', '      blt.s Range'] + idx + ['      ldarg.1', '      ldlen', '      conv.i4', '      bge.s Range']
        o += ['      ldarg.1', '      ldlen', '      conv.i4'] + idx + ['      sub', '      ldc.i4.s 16', '      sizeof !0', '      div', '      bge.s Copy',
              '      newobj instance void System.ArgumentException::.ctor()', '      throw', '    Copy:',
              '      ldarg.1'] + idx + ['      ldelema !0', '      ldarg.0', f'      ldobj {vt}', f'      stobj {vt}', '      ret',
              '    Range:', '      ldstr "startIndex"', '      call void System.ThrowHelper::ThrowArgumentOutOfRangeException(string)', '      ret', '    }']
        L += o
    for n, neg in [('op_Equality', False), ('op_Inequality', True)]:
        L += [f'    .method public hidebysig specialname static bool {n}({vt} left, {vt} right) cil managed', '    {', '      .maxstack 6',
              '      ldarga.s left', '      conv.u', '      ldarga.s right', '      conv.u', f'      call int32 {M}::ElementCode<!0>()', '      ldc.i4.s 16',
              f'      call bool {M}::AllLanesEqual(native int, native int, int32, int32)'] + (['      ldc.i4.0', '      ceq'] if neg else []) + ['      ret', '    }']
    L += vector_t_extras()
    L += ['  }', '',
          '  .class public abstract auto ansi sealed beforefieldinit Vector extends System.Object', '  {',
          '    .method public hidebysig specialname static bool get_IsHardwareAccelerated() cil managed', '    {', '      .maxstack 8', '      ldc.i4.0', '      ret', '    }',
          ]
    L += unary_wrapper('ConvertToInt32', 'ToInt32', VT, 'float32', 16, ret=tp(VT, 'int32'), arg_ty=tp(VT, 'float32'))
    L += unary_wrapper('ConvertToSingle', 'ToSingle', VT, 'int32', 16, ret=tp(VT, 'float32'), arg_ty=tp(VT, 'int32'))
    L += numerics_extras() + ['  }', '}', '']
    # x86 instruction-set classes
    L += ['.namespace System.Runtime.Intrinsics.X86', '{']
    groups = [('X86Base', 'System.Object'), ('Sse', 'System.Runtime.Intrinsics.X86.X86Base'), ('Sse2', 'System.Runtime.Intrinsics.X86.Sse'),
              ('Sse3', 'System.Runtime.Intrinsics.X86.Sse2'), ('Ssse3', 'System.Runtime.Intrinsics.X86.Sse3'), ('Sse41', 'System.Runtime.Intrinsics.X86.Ssse3'),
              ('Sse42', 'System.Runtime.Intrinsics.X86.Sse41'), ('Avx', 'System.Runtime.Intrinsics.X86.Sse42'), ('Avx2', 'System.Runtime.Intrinsics.X86.Avx'),
              ('AvxVnni', 'System.Runtime.Intrinsics.X86.Avx2'), ('Fma', 'System.Runtime.Intrinsics.X86.Avx'), ('Aes', 'System.Runtime.Intrinsics.X86.Sse2'),
              ('Pclmulqdq', 'System.Runtime.Intrinsics.X86.Sse2'), ('Bmi1', 'System.Runtime.Intrinsics.X86.X86Base'), ('Bmi2', 'System.Runtime.Intrinsics.X86.X86Base'),
              ('Lzcnt', 'System.Runtime.Intrinsics.X86.X86Base'), ('Popcnt', 'System.Runtime.Intrinsics.X86.Sse42'), ('X86Serialize', 'System.Runtime.Intrinsics.X86.X86Base')]
    false_prop = ['    .method public hidebysig specialname static bool get_IsSupported() cil managed', '    {', '      .maxstack 8', '      ldc.i4.0', '      ret', '    }']
    for name, base in groups:
        nested_base = 'System.Object' if base == 'System.Object' else base + '/X64'
        L += [f'  .class public abstract auto ansi beforefieldinit {name} extends {base}', '  {']
        if name == 'X86Base':
            L += ['    .method assembly hidebysig static void __cpuidex(int32* cpuInfo, int32 functionId, int32 subFunctionId)',
                  '        cil managed internalcall', '    {', '    }']
        L += false_prop
        x64 = [f'    .class nested public abstract auto ansi beforefieldinit X64 extends {nested_base}', '    {'] + ['  ' + x for x in false_prop]
        if name == 'Lzcnt':
            L += lzcnt(32)
            x64 += ['  ' + x for x in lzcnt(64)]
        if name == 'Popcnt':
            L += popcnt(32)
            x64 += ['  ' + x for x in popcnt(64)]
        L += x64 + ['    }', '  }']
    L += ['}', '']
    return '\n'.join(L)

def lzcnt(bits):
    ty = 'uint32' if bits == 32 else 'uint64'
    one = 'ldc.i4.1' if bits == 32 else 'ldc.i8 1'
    zero = ['ldc.i4.0'] + ([] if bits == 32 else ['conv.u8'])
    # count from the top bit down while the bit is clear
    return [f'    .method public hidebysig static {ty} LeadingZeroCount({ty} \'value\') cil managed', '    {', '      .maxstack 4', '      .locals init (int32 n)',
            f'      ldc.i4.s {bits}', '      stloc.0',
            '    Loop:', '      ldarg.0'] + ['      ' + z for z in zero] + ['      beq.s Done',
            '      ldarg.0', '      ldc.i4.1', '      shr.un', '      starg.s \'value\'', '      ldloc.0', '      ldc.i4.1', '      sub', '      stloc.0', '      br.s Loop',
            '    Done:', '      ldloc.0'] + ([] if bits == 32 else ['      conv.u8']) + ['      ret', '    }']

def popcnt(bits):
    ty = 'uint32' if bits == 32 else 'uint64'
    zero = ['ldc.i4.0'] + ([] if bits == 32 else ['conv.u8'])
    one = ['ldc.i4.1'] + ([] if bits == 32 else ['conv.u8'])
    return [f'    .method public hidebysig static {ty} PopCount({ty} \'value\') cil managed', '    {', '      .maxstack 4', '      .locals init (int32 n)',
            '    Loop:', '      ldarg.0'] + ['      ' + z for z in zero] + ['      beq.s Done',
            '      ldloc.0', '      ldarg.0'] + ['      ' + z for z in one] + ['      and', '      conv.i4', '      add', '      stloc.0',
            '      ldarg.0', '      ldc.i4.1', '      shr.un', '      starg.s \'value\'', '      br.s Loop',
            '    Done:', '      ldloc.0'] + ([] if bits == 32 else ['      conv.u8']) + ['      ret', '    }']

if __name__ == '__main__':
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    with open(os.path.join(root, 'managed/System.Private.CoreLib/vectors.il'), 'w') as f:
        f.write(generate())
