// Integer edge values: int32, int64 and unsigned arithmetic at the limits, and every
// overflow-checked operation and conversion both where it passes and where it throws, and
// Math.Min and Max of signed and unsigned 32- and 64-bit values (conditional moves).
// Operands pass through non-inlined identity methods so the checks run on compiled code, not
// on constants folded away. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly integers {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 I4(int32 x) cil managed noinlining { ldarg.0 ret }
  .method public static int64 I8(int64 x) cil managed noinlining { ldarg.0 ret }

  // 1 when the operation throws OverflowException, 2 for DivideByZeroException, 0 otherwise.
  .method public static int32 AddOvf(int32 a, int32 b) cil managed
  {
    .try { ldarg.0 ldarg.1 add.ovf pop leave NONE }
    catch [System.Private.CoreLib]System.OverflowException { pop leave OVF }
  NONE: ldc.i4.0 ret
  OVF: ldc.i4.1 ret
  }
  .method public static int32 AddOvfUn(int32 a, int32 b) cil managed
  {
    .try { ldarg.0 ldarg.1 add.ovf.un pop leave NONE }
    catch [System.Private.CoreLib]System.OverflowException { pop leave OVF }
  NONE: ldc.i4.0 ret
  OVF: ldc.i4.1 ret
  }
  .method public static int32 SubOvf(int64 a, int64 b) cil managed
  {
    .try { ldarg.0 ldarg.1 sub.ovf pop leave NONE }
    catch [System.Private.CoreLib]System.OverflowException { pop leave OVF }
  NONE: ldc.i4.0 ret
  OVF: ldc.i4.1 ret
  }
  .method public static int32 SubOvfUn(int32 a, int32 b) cil managed
  {
    .try { ldarg.0 ldarg.1 sub.ovf.un pop leave NONE }
    catch [System.Private.CoreLib]System.OverflowException { pop leave OVF }
  NONE: ldc.i4.0 ret
  OVF: ldc.i4.1 ret
  }
  .method public static int32 MulOvf(int64 a, int64 b) cil managed
  {
    .try { ldarg.0 ldarg.1 mul.ovf pop leave NONE }
    catch [System.Private.CoreLib]System.OverflowException { pop leave OVF }
  NONE: ldc.i4.0 ret
  OVF: ldc.i4.1 ret
  }
  .method public static int32 MulOvfUn(int64 a, int64 b) cil managed
  {
    .try { ldarg.0 ldarg.1 mul.ovf.un pop leave NONE }
    catch [System.Private.CoreLib]System.OverflowException { pop leave OVF }
  NONE: ldc.i4.0 ret
  OVF: ldc.i4.1 ret
  }
  .method public static int32 Div(int32 a, int32 b) cil managed
  {
    .try { ldarg.0 ldarg.1 div pop leave NONE }
    catch [System.Private.CoreLib]System.DivideByZeroException { pop leave DBZ }
    catch [System.Private.CoreLib]System.ArithmeticException { pop leave OVF }
  NONE: ldc.i4.0 ret
  OVF: ldc.i4.1 ret
  DBZ: ldc.i4.2 ret
  }
  .method public static int32 DivL(int64 a, int64 b) cil managed
  {
    .try { ldarg.0 ldarg.1 div pop leave NONE }
    catch [System.Private.CoreLib]System.DivideByZeroException { pop leave DBZ }
    catch [System.Private.CoreLib]System.ArithmeticException { pop leave OVF }
  NONE: ldc.i4.0 ret
  OVF: ldc.i4.1 ret
  DBZ: ldc.i4.2 ret
  }
  .method public static int32 RemUn(int32 a, int32 b) cil managed
  {
    .try { ldarg.0 ldarg.1 rem.un pop leave NONE }
    catch [System.Private.CoreLib]System.DivideByZeroException { pop leave DBZ }
  NONE: ldc.i4.0 ret
  DBZ: ldc.i4.2 ret
  }
  // The checked conversions of an int64 value: bit k set when conversion k throws, in the order
  // i1 u1 i2 u2 i4 u4 i8 u8, then the .un forms of the same eight from bit 8.
  .method public static int32 ConvOvfMask(int64 v) cil managed
  {
    .locals init (int32 mask)
    .try { ldarg.0 conv.ovf.i1 pop leave A1 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x1 or stloc.0 leave A1 }
  A1: .try { ldarg.0 conv.ovf.u1 pop leave A2 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x2 or stloc.0 leave A2 }
  A2: .try { ldarg.0 conv.ovf.i2 pop leave A3 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x4 or stloc.0 leave A3 }
  A3: .try { ldarg.0 conv.ovf.u2 pop leave A4 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x8 or stloc.0 leave A4 }
  A4: .try { ldarg.0 conv.ovf.i4 pop leave A5 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x10 or stloc.0 leave A5 }
  A5: .try { ldarg.0 conv.ovf.u4 pop leave A6 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x20 or stloc.0 leave A6 }
  A6: .try { ldarg.0 conv.ovf.i8 pop leave A7 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x40 or stloc.0 leave A7 }
  A7: .try { ldarg.0 conv.ovf.u8 pop leave B0 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x80 or stloc.0 leave B0 }
  B0: .try { ldarg.0 conv.ovf.i1.un pop leave B1 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x100 or stloc.0 leave B1 }
  B1: .try { ldarg.0 conv.ovf.u1.un pop leave B2 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x200 or stloc.0 leave B2 }
  B2: .try { ldarg.0 conv.ovf.i2.un pop leave B3 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x400 or stloc.0 leave B3 }
  B3: .try { ldarg.0 conv.ovf.u2.un pop leave B4 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x800 or stloc.0 leave B4 }
  B4: .try { ldarg.0 conv.ovf.i4.un pop leave B5 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x1000 or stloc.0 leave B5 }
  B5: .try { ldarg.0 conv.ovf.u4.un pop leave B6 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x2000 or stloc.0 leave B6 }
  B6: .try { ldarg.0 conv.ovf.i8.un pop leave B7 } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x4000 or stloc.0 leave B7 }
  B7: .try { ldarg.0 conv.ovf.u8.un pop leave DONE } catch [System.Private.CoreLib]System.OverflowException { pop ldloc.0 ldc.i4 0x8000 or stloc.0 leave DONE }
  DONE:
    ldloc.0
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    // Wrapping arithmetic at the edges.
    ldc.i4 0x7FFFFFFF call int32 Program::I4(int32) ldc.i4.1 add
    ldc.i4 0x80000000 beq C2
    ldc.i4.1 ret
  C2: ldc.i8 0x7FFFFFFFFFFFFFFF call int64 Program::I8(int64) ldc.i8 1 add
    ldc.i8 0x8000000000000000 beq C3
    ldc.i4.2 ret
  C3: ldc.i4 0x80000000 call int32 Program::I4(int32) neg
    ldc.i4 0x80000000 beq C4
    ldc.i4.3 ret
  C4: ldc.i4.s -7 call int32 Program::I4(int32) ldc.i4.2 div
    ldc.i4.s -3 beq C5
    ldc.i4.4 ret
  C5: ldc.i4.s -7 call int32 Program::I4(int32) ldc.i4.2 rem
    ldc.i4.m1 beq C6
    ldc.i4.5 ret
  C6: ldc.i4.s -7 call int32 Program::I4(int32) ldc.i4.2 div.un
    ldc.i4 0x7FFFFFFC beq C7
    ldc.i4.6 ret
  C7: ldc.i4.s -7 call int32 Program::I4(int32) ldc.i4.2 rem.un
    ldc.i4.1 beq C8
    ldc.i4.7 ret
  C8: ldc.i4.m1 call int32 Program::I4(int32) ldc.i4.s 28 shr.un
    ldc.i4.s 15 beq C9
    ldc.i4.8 ret
  C9: ldc.i8 -1 call int64 Program::I8(int64) ldc.i4.s 60 shr
    ldc.i8 -1 beq C10
    ldc.i4.s 9 ret
  C10: ldc.i8 1 call int64 Program::I8(int64) ldc.i4.s 63 shl
    ldc.i8 0x8000000000000000 beq C11
    ldc.i4.s 10 ret
  C11: ldc.i4.m1 call int32 Program::I4(int32) ldc.i4.1 cgt.un
    brtrue C12
    ldc.i4.s 11 ret
  C12: ldc.i4.m1 call int32 Program::I4(int32) ldc.i4.1 clt
    brtrue C13
    ldc.i4.s 12 ret
  C13: ldc.i8 0x8000000000000000 call int64 Program::I8(int64) ldc.i8 0x7FFFFFFFFFFFFFFF clt
    brtrue C14
    ldc.i4.s 13 ret
  C14: ldc.i4 0x12345678 call int32 Program::I4(int32) not
    ldc.i4 0xEDCBA987 beq C15
    ldc.i4.s 14 ret
  // Truncating conversions.
  C15: ldc.i4 0x1FF call int32 Program::I4(int32) conv.i1
    ldc.i4.m1 beq C16
    ldc.i4.s 15 ret
  C16: ldc.i4 0x1FF call int32 Program::I4(int32) conv.u1
    ldc.i4 0xFF beq C17
    ldc.i4.s 16 ret
  C17: ldc.i4 0x18000 call int32 Program::I4(int32) conv.i2
    ldc.i4 0xFFFF8000 beq C18
    ldc.i4.s 17 ret
  C18: ldc.i4 0x18000 call int32 Program::I4(int32) conv.u2
    ldc.i4 0x8000 beq C19
    ldc.i4.s 18 ret
  C19: ldc.i4.m1 call int32 Program::I4(int32) conv.u8
    ldc.i8 0xFFFFFFFF beq C20
    ldc.i4.s 19 ret
  C20: ldc.i4.m1 call int32 Program::I4(int32) conv.i8
    ldc.i8 -1 beq C21
    ldc.i4.s 20 ret
  C21: ldc.i8 0x123456789 call int64 Program::I8(int64) conv.i4
    ldc.i4 0x23456789 beq C22
    ldc.i4.s 21 ret
  // Checked arithmetic: passes at the edge, throws one past it.
  C22: ldc.i4 0x7FFFFFFE ldc.i4.1 call int32 Program::AddOvf(int32, int32)
    brfalse C23
    ldc.i4.s 22 ret
  C23: ldc.i4 0x7FFFFFFF ldc.i4.1 call int32 Program::AddOvf(int32, int32)
    ldc.i4.1 beq C24
    ldc.i4.s 23 ret
  C24: ldc.i4 0x80000000 ldc.i4.m1 call int32 Program::AddOvf(int32, int32)
    ldc.i4.1 beq C25
    ldc.i4.s 24 ret
  C25: ldc.i4 0xFFFFFFFE ldc.i4.1 call int32 Program::AddOvfUn(int32, int32)
    brfalse C26
    ldc.i4.s 25 ret
  C26: ldc.i4.m1 ldc.i4.1 call int32 Program::AddOvfUn(int32, int32)
    ldc.i4.1 beq C27
    ldc.i4.s 26 ret
  C27: ldc.i8 0x8000000000000000 ldc.i8 1 call int32 Program::SubOvf(int64, int64)
    ldc.i4.1 beq C28
    ldc.i4.s 27 ret
  C28: ldc.i8 0x8000000000000001 ldc.i8 1 call int32 Program::SubOvf(int64, int64)
    brfalse C29
    ldc.i4.s 28 ret
  C29: ldc.i4.0 ldc.i4.1 call int32 Program::SubOvfUn(int32, int32)
    ldc.i4.1 beq C30
    ldc.i4.s 29 ret
  C30: ldc.i4.1 ldc.i4.1 call int32 Program::SubOvfUn(int32, int32)
    brfalse C31
    ldc.i4.s 30 ret
  C31: ldc.i8 0x100000000 ldc.i8 0x80000000 call int32 Program::MulOvf(int64, int64)
    ldc.i4.1 beq C32
    ldc.i4.s 31 ret
  C32: ldc.i8 0x100000000 ldc.i8 0x7FFFFFFF call int32 Program::MulOvf(int64, int64)
    brfalse C33
    ldc.i4.s 32 ret
  C33: ldc.i8 -4294967296 ldc.i8 0x80000000 call int32 Program::MulOvf(int64, int64)
    brfalse C34
    ldc.i4.s 33 ret
  C34: ldc.i8 0x100000000 ldc.i8 0x100000000 call int32 Program::MulOvfUn(int64, int64)
    ldc.i4.1 beq C35
    ldc.i4.s 34 ret
  C35: ldc.i8 0x100000000 ldc.i8 0xFFFFFFFF call int32 Program::MulOvfUn(int64, int64)
    brfalse C36
    ldc.i4.s 35 ret
  // Division faults.
  C36: ldc.i4 0x80000000 ldc.i4.m1 call int32 Program::Div(int32, int32)
    ldc.i4.1 beq C37
    ldc.i4.s 36 ret
  C37: ldc.i4.5 ldc.i4.0 call int32 Program::Div(int32, int32)
    ldc.i4.2 beq C38
    ldc.i4.s 37 ret
  C38: ldc.i8 0x8000000000000000 ldc.i8 -1 call int32 Program::DivL(int64, int64)
    ldc.i4.1 beq C39
    ldc.i4.s 38 ret
  C39: ldc.i8 5 ldc.i8 0 call int32 Program::DivL(int64, int64)
    ldc.i4.2 beq C40
    ldc.i4.s 39 ret
  C40: ldc.i4.5 ldc.i4.0 call int32 Program::RemUn(int32, int32)
    ldc.i4.2 beq C41
    ldc.i4.s 40 ret
  // Checked conversions: which of the sixteen throw for each edge value.
  C41: ldc.i8 127 call int32 Program::ConvOvfMask(int64)
    ldc.i4 0x0000 beq C42
    ldc.i4.s 41 ret
  C42: ldc.i8 128 call int32 Program::ConvOvfMask(int64)
    ldc.i4 0x0101 beq C43
    ldc.i4.s 42 ret
  C43: ldc.i8 -1 call int32 Program::ConvOvfMask(int64)
    // signed: u1 u2 u4 u8 throw; unsigned (0xFFFFFFFFFFFFFFFF): all but u8.un throw
    ldc.i4 0x7FAA beq C44
    ldc.i4.s 43 ret
  C44: ldc.i8 0x80000000 call int32 Program::ConvOvfMask(int64)
    // i1 u1 i2 u2 i4 throw (signed); i1 u1 i2 u2 i4 throw (.un)
    ldc.i4 0x1F1F beq C45
    ldc.i4.s 44 ret
  C45: ldc.i8 0x100000000 call int32 Program::ConvOvfMask(int64)
    ldc.i4 0x3F3F beq C46
    ldc.i4.s 45 ret
  C46: ldc.i8 0x8000000000000000 call int32 Program::ConvOvfMask(int64)
    // signed: everything but i8 throws; .un: everything but u8.un throws
    ldc.i4 0x7FBF beq C47
    ldc.i4.s 46 ret
  C47: ldc.i8 -129 call int32 Program::ConvOvfMask(int64)
    ldc.i4 0x7FAB beq C48
    ldc.i4.s 47 ret
  C48: ldc.i8 65535 call int32 Program::ConvOvfMask(int64)
    ldc.i4 0x0707 beq C49
    ldc.i4.s 48 ret
  C49:
    ldc.i4 -5 call int32 Program::I4(int32) ldc.i4.3 call int32 Program::I4(int32) call int32 [System.Private.CoreLib]System.Math::Min(int32, int32) ldc.i4 -5 beq C50
    ldc.i4.s 50 ret
  C50:
    ldc.i4 -5 call int32 Program::I4(int32) ldc.i4.3 call int32 Program::I4(int32) call int32 [System.Private.CoreLib]System.Math::Max(int32, int32) ldc.i4.3 beq C51
    ldc.i4.s 51 ret
  C51:
    ldc.i4 -5 call int32 Program::I4(int32) ldc.i4.3 call int32 Program::I4(int32) call uint32 [System.Private.CoreLib]System.Math::Min(uint32, uint32) ldc.i4.3 beq C52
    ldc.i4.s 52 ret
  C52:
    ldc.i4 -5 call int32 Program::I4(int32) ldc.i4.3 call int32 Program::I4(int32) call uint32 [System.Private.CoreLib]System.Math::Max(uint32, uint32) ldc.i4 -5 beq C53
    ldc.i4.s 53 ret
  C53:
    ldc.i8 -5 call int64 Program::I8(int64) ldc.i8 3 call int64 Program::I8(int64) call int64 [System.Private.CoreLib]System.Math::Min(int64, int64) ldc.i8 -5 beq C54
    ldc.i4.s 54 ret
  C54:
    ldc.i8 -5 call int64 Program::I8(int64) ldc.i8 3 call int64 Program::I8(int64) call uint64 [System.Private.CoreLib]System.Math::Max(uint64, uint64) ldc.i8 -5 beq C55
    ldc.i4.s 55 ret
  C55:
    ldc.i8 -5 call int64 Program::I8(int64) ldc.i8 3 call int64 Program::I8(int64) call uint64 [System.Private.CoreLib]System.Math::Min(uint64, uint64) ldc.i8 3 beq C56
    ldc.i4.s 56 ret
  C56:
    ldc.i4.s 100
    ret
  }
}
