// Floating point: NaN compares with and without .un, conversions both ways (rounding,
// truncation, unsigned sources), ckfinite on finite and non-finite values, rem of signed
// operands and its NaN cases, float32 rounding, Math's internal calls (rounding half to even,
// floor, ceiling, power, square root) and the same calls folded on constants. Operands pass through non-inlined identity
// methods. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly floats {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static float64 R8(float64 x) cil managed noinlining { ldarg.0 ret }
  .method public static float32 R4(float32 x) cil managed noinlining { ldarg.0 ret }
  .method public static int32 I4(int32 x) cil managed noinlining { ldarg.0 ret }
  .method public static int64 I8(int64 x) cil managed noinlining { ldarg.0 ret }
  .method public static float64 NaN() cil managed noinlining { ldc.r8 0 ldc.r8 0 div ret }

  // 1 when ckfinite throws ArithmeticException, 0 when it passes the value on.
  .method public static int32 Finite(float64 x) cil managed
  {
    .try { ldarg.0 ckfinite pop leave OK }
    catch [System.Private.CoreLib]System.ArithmeticException { pop leave BAD }
  OK: ldc.i4.0 ret
  BAD: ldc.i4.1 ret
  }
  // 1 when conv.ovf.i4 of x throws OverflowException.
  .method public static int32 OvfI4(float64 x) cil managed
  {
    .try { ldarg.0 conv.ovf.i4 pop leave OK }
    catch [System.Private.CoreLib]System.OverflowException { pop leave BAD }
  OK: ldc.i4.0 ret
  BAD: ldc.i4.1 ret
  }
  .method public static int32 OvfU8(float64 x) cil managed
  {
    .try { ldarg.0 conv.ovf.u8 pop leave OK }
    catch [System.Private.CoreLib]System.OverflowException { pop leave BAD }
  OK: ldc.i4.0 ret
  BAD: ldc.i4.1 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (float64 nan, float64 one)
    call float64 Program::NaN()
    stloc.0
    ldc.r8 1 call float64 Program::R8(float64)
    stloc.1
    // NaN is unordered: every ordered compare is false, every .un compare true.
    ldloc.0 ldloc.0 ceq
    brfalse C2
    ldc.i4.1 ret
  C2: ldloc.0 ldloc.1 clt
    brfalse C3
    ldc.i4.2 ret
  C3: ldloc.0 ldloc.1 cgt
    brfalse C4
    ldc.i4.3 ret
  C4: ldloc.0 ldloc.1 clt.un
    brtrue C5
    ldc.i4.4 ret
  C5: ldloc.0 ldloc.1 cgt.un
    brtrue C6
    ldc.i4.5 ret
  C6: ldloc.0 ldloc.1 blt C6F
    ldloc.0 ldloc.1 bge C6F
    ldloc.0 ldloc.1 beq C6F
    ldloc.0 ldloc.1 bge.un C7
  C6F: ldc.i4.6 ret
  C7: ldloc.0 ldloc.1 bne.un C8
    ldc.i4.7 ret
  C8: ldloc.0 ldloc.1 ble.un C9
    ldc.i4.8 ret
  // Conversions from floating point truncate toward zero.
  C9: ldc.r8 -2.75 call float64 Program::R8(float64) conv.i4
    ldc.i4.s -2 beq C10
    ldc.i4.s 9 ret
  C10: ldc.r8 2.75 call float64 Program::R8(float64) conv.u1
    ldc.i4.2 beq C11
    ldc.i4.s 10 ret
  C11: ldc.r8 1e15 call float64 Program::R8(float64) conv.i8
    ldc.i8 1000000000000000 beq C12
    ldc.i4.s 11 ret
  C12: ldc.r8 1.8446744073709550e19 call float64 Program::R8(float64) conv.u8
    ldc.i8 0xFFFFFFFFFFFFF800 beq C13
    ldc.i4.s 12 ret
  // Conversions to floating point: signed, unsigned (conv.r.un) and float32 rounding.
  C13: ldc.i4.m1 call int32 Program::I4(int32) conv.r8
    ldc.r8 -1 beq C14
    ldc.i4.s 13 ret
  C14: ldc.i4.m1 call int32 Program::I4(int32) conv.r.un
    ldc.r8 4294967295 beq C15
    ldc.i4.s 14 ret
  C15: ldc.i8 -1 call int64 Program::I8(int64) conv.r.un
    ldc.r8 1.8446744073709552e19 beq C16
    ldc.i4.s 15 ret
  C16: ldc.i4 16777217 call int32 Program::I4(int32) conv.r4
    ldc.r8 16777216 beq C17
    ldc.i4.s 16 ret
  C17: ldc.r8 0.1 call float64 Program::R8(float64) conv.r4 conv.r8
    ldc.r8 0.1 beq C17F
    ldc.r8 0.1 conv.r4 ldc.r4 0.1 beq C18
  C17F: ldc.i4.s 17 ret
  C18: ldc.r8 1e300 call float64 Program::R8(float64) conv.r4
    ldc.r4 (00 00 80 7F) beq C19
    ldc.i4.s 18 ret
  // ckfinite
  C19: ldc.r8 1.5 call int32 Program::Finite(float64)
    brfalse C20
    ldc.i4.s 19 ret
  C20: ldloc.0 call int32 Program::Finite(float64)
    ldc.i4.1 beq C21
    ldc.i4.s 20 ret
  C21: ldc.r8 (00 00 00 00 00 00 F0 FF) call int32 Program::Finite(float64)
    ldc.i4.1 beq C22
    ldc.i4.s 21 ret
  // rem: sign of the dividend; NaN for a zero divisor or infinite dividend; x for infinite divisor.
  C22: ldc.r8 -10 call float64 Program::R8(float64) ldc.r8 6 rem
    ldc.r8 -4 beq C23
    ldc.i4.s 22 ret
  C23: ldc.r8 10 call float64 Program::R8(float64) ldc.r8 -6 rem
    ldc.r8 4 beq C24
    ldc.i4.s 23 ret
  C24: ldc.r8 5.5 call float64 Program::R8(float64) ldc.r8 0 rem
    dup ceq brfalse C25
    ldc.i4.s 24 ret
  C25: ldc.r8 (00 00 00 00 00 00 F0 7F) call float64 Program::R8(float64) ldc.r8 2 rem
    dup ceq brfalse C26
    ldc.i4.s 25 ret
  C26: ldc.r8 3.25 call float64 Program::R8(float64) ldc.r8 (00 00 00 00 00 00 F0 7F) rem
    ldc.r8 3.25 beq C27
    ldc.i4.s 26 ret
  C27: ldc.r4 -7.5 call float32 Program::R4(float32) ldc.r4 2 rem
    ldc.r4 -1.5 beq C28
    ldc.i4.s 27 ret
  // Division by zero gives signed infinities; 0/0 is NaN; negation of zero gives -0.
  C28: ldc.r8 -1 call float64 Program::R8(float64) ldc.r8 0 div
    ldc.r8 (00 00 00 00 00 00 F0 FF) beq C29
    ldc.i4.s 28 ret
  C29: ldc.r8 1 ldc.r8 0 call float64 Program::R8(float64) neg div
    ldc.r8 (00 00 00 00 00 00 F0 FF) beq C30
    ldc.i4.s 29 ret
  // Checked conversions of floating point.
  C30: ldc.r8 2147483647.9 call int32 Program::OvfI4(float64)
    brfalse C31
    ldc.i4.s 30 ret
  C31: ldc.r8 2147483648 call int32 Program::OvfI4(float64)
    ldc.i4.1 beq C32
    ldc.i4.s 31 ret
  C32: ldloc.0 call int32 Program::OvfI4(float64)
    ldc.i4.1 beq C33
    ldc.i4.s 32 ret
  C33: ldc.r8 -0.5 call int32 Program::OvfU8(float64)
    brfalse C34
    ldc.i4.s 33 ret
  C34: ldc.r8 -1 call int32 Program::OvfU8(float64)
    ldc.i4.1 beq C35
    ldc.i4.s 34 ret
  C35: ldc.r8 1.8446744073709552e19 call int32 Program::OvfU8(float64)
    ldc.i4.1 beq C36
    ldc.i4.s 35 ret
  // float32 arithmetic stays float32-rounded when stored.
  C36: ldc.r4 16777216 call float32 Program::R4(float32) ldc.r4 1 add conv.r4
    ldc.r4 16777216 beq C37
    ldc.i4.s 36 ret
  C37:
    ldc.r8 2.5 call float64 Program::R8(float64) call float64 [System.Private.CoreLib]System.Math::Round(float64) ldc.r8 2 beq C38
    ldc.i4.s 37 ret
  C38:
    ldc.r8 -3.5 call float64 Program::R8(float64) call float64 [System.Private.CoreLib]System.Math::Round(float64) ldc.r8 -4 beq C39
    ldc.i4.s 38 ret
  C39:
    ldc.r8 -2.25 call float64 Program::R8(float64) call float64 [System.Private.CoreLib]System.Math::Floor(float64) ldc.r8 -3 beq C40
    ldc.i4.s 39 ret
  C40:
    ldc.r8 2.25 call float64 Program::R8(float64) call float64 [System.Private.CoreLib]System.Math::Ceiling(float64) ldc.r8 3 beq C41
    ldc.i4.s 40 ret
  C41:
    ldc.r8 2 call float64 Program::R8(float64) ldc.r8 10 call float64 [System.Private.CoreLib]System.Math::Pow(float64, float64) ldc.r8 1024 beq C42
    ldc.i4.s 41 ret
  C42:
    ldc.r8 6.25 call float64 Program::R8(float64) call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) ldc.r8 2.5 beq C43
    ldc.i4.s 42 ret
  C43:
    ldc.r8 2.5 call float64 [System.Private.CoreLib]System.Math::Round(float64) ldc.r8 2 beq C44
    ldc.i4.s 43 ret
  C44:
    ldc.r8 6.25 call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) ldc.r8 2.5 beq C45
    ldc.i4.s 44 ret
  C45:
    ldc.r8 -1.5 call float64 Program::R8(float64) call float64 [System.Private.CoreLib]System.Math::Abs(float64) ldc.r8 1.5 beq C46
    ldc.i4.s 45 ret
  C46:
    ldc.i4.s 100
    ret
  }
}
