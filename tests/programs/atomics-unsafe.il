// Interlocked exchanges of doubles and floats, Unsafe.Add with a negative offset and span
// indexing, each called directly (expanded inline) and through a function pointer (the method's
// own body): exchanges work on the bits, so a NaN comparand matches only the same NaN bits;
// Add(-1) steps back one element; a span index of -1 or Length throws IndexOutOfRangeException.
// A mismatch returns its check number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'atomics-unsafe' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static float64 d
  .field public static float32 f
  .method public static int64 Bits(float64 x) cil managed
  {
    .locals init (float64 v)
    ldarg.0 stloc.0 ldloca.s v ldind.i8 ret
  }
  .method public static int32 FBits(float32 x) cil managed
  {
    .locals init (float32 v)
    ldarg.0 stloc.0 ldloca.s v ldind.i4 ret
  }
  // Exchange, then a compare-exchange with a different NaN (no store) and with the same NaN (a
  // store); 0 when every old value and the final contents are right, else the first check number.
  .method public static int32 Doubles(bool pointer) cil managed
  {
    ldc.r8 1.5 stsfld float64 Program::d
    ldsflda float64 Program::d ldc.r8 float64(0x7FF8000000000123)
    ldarg.0 brtrue P1
    call float64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(float64&, float64) br D1
  P1: ldftn float64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(float64&, float64) calli float64(float64&, float64)
  D1: call int64 Program::Bits(float64) ldc.r8 1.5 call int64 Program::Bits(float64) bne.un F11
    ldsflda float64 Program::d ldc.r8 2.0 ldc.r8 float64(0x7FF8000000000000)
    ldarg.0 brtrue P2
    call float64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(float64&, float64, float64) br D2
  P2: ldftn float64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(float64&, float64, float64) calli float64(float64&, float64, float64)
  D2: call int64 Program::Bits(float64) ldc.i8 0x7FF8000000000123 bne.un F12
    ldsfld float64 Program::d call int64 Program::Bits(float64) ldc.i8 0x7FF8000000000123 bne.un F12
    ldsflda float64 Program::d ldc.r8 2.0 ldc.r8 float64(0x7FF8000000000123)
    ldarg.0 brtrue P3
    call float64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(float64&, float64, float64) br D3
  P3: ldftn float64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(float64&, float64, float64) calli float64(float64&, float64, float64)
  D3: call int64 Program::Bits(float64) ldc.i8 0x7FF8000000000123 bne.un F13
    ldsfld float64 Program::d ldc.r8 2.0 bne.un F13
    ldc.i4.0 ret
  F11: ldc.i4.s 11 ret
  F12: ldc.i4.s 12 ret
  F13: ldc.i4.s 13 ret
  }
  .method public static int32 Floats(bool pointer) cil managed
  {
    ldc.r4 -0.0 stsfld float32 Program::f
    ldsflda float32 Program::f ldc.r4 float32(0x7FC00123)
    ldarg.0 brtrue P1
    call float32 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(float32&, float32) br D1
  P1: ldftn float32 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(float32&, float32) calli float32(float32&, float32)
  D1: call int32 Program::FBits(float32) ldc.i4 0x80000000 bne.un F21
    ldsflda float32 Program::f ldc.r4 3.0 ldc.r4 float32(0x7FC00123)
    ldarg.0 brtrue P2
    call float32 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(float32&, float32, float32) br D2
  P2: ldftn float32 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(float32&, float32, float32) calli float32(float32&, float32, float32)
  D2: call int32 Program::FBits(float32) ldc.i4 0x7FC00123 bne.un F22
    ldsfld float32 Program::f ldc.r4 3.0 bne.un F22
    ldc.i4.0 ret
  F21: ldc.i4.s 21 ret
  F22: ldc.i4.s 22 ret
  }
  // Add(ref a[2], -1) is a[1], both ways.
  .method public static int32 AddBack() cil managed
  {
    .locals init (int32[] a)
    ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 stloc.0
    ldloc.0 ldc.i4.1 ldc.i4.s 41 stelem.i4
    ldloc.0 ldc.i4.2 ldelema [System.Private.CoreLib]System.Int32 ldc.i4.m1
    call !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Add<int32>(!!0&, int32) ldind.i4
    ldc.i4.s 41 bne.un F31
    ldloc.0 ldc.i4.2 ldelema [System.Private.CoreLib]System.Int32 ldc.i4.m1
    ldftn !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Add<int32>(!!0&, int32) calli int32&(int32&, int32) ldind.i4
    ldc.i4.s 41 bne.un F31
    call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SizeOf<valuetype Program/Twelve>() ldc.i4.s 12 bne.un F32
    ldc.i4.0 ret
  F31: ldc.i4.s 31 ret
  F32: ldc.i4.s 32 ret
  }
  .class nested public sequential ansi sealed Twelve extends [System.Private.CoreLib]System.ValueType
  {
    .field public int32 a
    .field public int32 b
    .field public int32 c
  }
  // The element at index of a span over a three-element array; true when it throws
  // IndexOutOfRangeException.
  .method public static bool SpanIndexThrows(int32 index) cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.Span`1<int32> s)
    ldloca.s s ldc.i4.3 newarr [System.Private.CoreLib]System.Int32
    call instance void valuetype [System.Private.CoreLib]System.Span`1<int32>::.ctor(!0[])
    .try {
      ldloca.s s ldarg.0 call instance !0& valuetype [System.Private.CoreLib]System.Span`1<int32>::get_Item(int32)
      pop leave NO
    }
    catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave YES }
  NO: ldc.i4.0 ret
  YES: ldc.i4.1 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 r)
    ldc.i4.0 call int32 Program::Doubles(bool) dup stloc.0 brtrue FAIL
    ldc.i4.1 call int32 Program::Doubles(bool) dup stloc.0 brtrue FAIL
    ldc.i4.0 call int32 Program::Floats(bool) dup stloc.0 brtrue FAIL
    ldc.i4.1 call int32 Program::Floats(bool) dup stloc.0 brtrue FAIL
    call int32 Program::AddBack() dup stloc.0 brtrue FAIL
    ldc.i4.m1 call bool Program::SpanIndexThrows(int32) brfalse F41
    ldc.i4.3 call bool Program::SpanIndexThrows(int32) brfalse F42
    ldc.i4.2 call bool Program::SpanIndexThrows(int32) brtrue F43
    ldc.i4.s 100 ret
  F41: ldc.i4.s 41 ret
  F42: ldc.i4.s 42 ret
  F43: ldc.i4.s 43 ret
  FAIL: ldloc.0 ret
  }
}
