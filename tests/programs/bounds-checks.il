// Array accesses whose bounds checks a compiler may or may not prove redundant, with the results
// and exceptions every build must give: loops bounded by the length (up and down), constant
// indexes into a fresh array, the same element read twice, an unsigned remainder by the length,
// an unsigned guard, accesses inside a try, and the accesses that must still throw
// IndexOutOfRangeException: i <= a.Length at the length, an unsigned test failing for -1 followed
// by a signed one that passes (b[-1]), an unsigned remainder by a divisor above 2^31 - 1, and a
// counter that wraps from int.MaxValue. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'bounds-checks' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // a[i] = i + 1 for every i < a.Length, then the sum counting down from a.Length - 1.
  .method public static int32 UpThenDown(int32 n) cil managed noinlining
  {
    .locals init (int32[] a, int32 i, int32 s)
    ldarg.0 newarr [System.Private.CoreLib]System.Int32 stloc.0
    br.s T1
  B1: ldloc.0 ldloc.1 ldloc.1 ldc.i4.1 add stelem.i4
    ldloc.1 ldc.i4.1 add stloc.1
  T1: ldloc.1 ldloc.0 ldlen conv.i4 blt.s B1
    ldloc.0 ldlen conv.i4 ldc.i4.1 sub stloc.1
    br.s T2
  B2: ldloc.2 ldloc.0 ldloc.1 ldelem.i4 add stloc.2
    ldloc.1 ldc.i4.1 sub stloc.1
  T2: ldloc.1 ldc.i4.0 bge.s B2
    ldloc.2 ret
  }
  // new int[10]: a[9] = 7, read back twice.
  .method public static int32 Constant() cil managed noinlining
  {
    .locals init (int32[] a)
    ldc.i4.s 10 newarr [System.Private.CoreLib]System.Int32 stloc.0
    ldloc.0 ldc.i4.s 9 ldc.i4.7 stelem.i4
    ldloc.0 ldc.i4.s 9 ldelem.i4 ldloc.0 ldc.i4.s 9 ldelem.i4 add ret
  }
  // a[10] of new int[10].
  .method public static int32 ConstantPastEnd() cil managed noinlining
  {
    ldc.i4.s 10 newarr [System.Private.CoreLib]System.Int32
    ldc.i4.s 10 ldelem.i4 ret
  }
  // a[i] + a[i].
  .method public static int32 Twice(int32[] a, int32 i) cil managed noinlining
  {
    ldarg.0 ldarg.1 ldelem.i4 ldarg.0 ldarg.1 ldelem.i4 add ret
  }
  // a[i] = 0 for every i <= a.Length: throws at the length.
  .method public static void LoopLe(int32[] a) cil managed noinlining
  {
    .locals init (int32 i)
    br.s T
  B: ldarg.0 ldloc.0 ldc.i4.0 stelem.i4
    ldloc.0 ldc.i4.1 add stloc.0
  T: ldloc.0 ldarg.0 ldlen conv.i4 ble.s B
    ret
  }
  // if ((uint)i < (uint)a.Length) a[i] else if (i < b.Length) b[i] else -1.
  .method public static int32 UnsignedThenSigned(int32[] a, int32[] b, int32 i) cil managed noinlining
  {
    ldarg.2 ldarg.0 ldlen conv.i4 bge.un.s ELSE
    ldarg.0 ldarg.2 ldelem.i4 ret
  ELSE:
    ldarg.2 ldarg.1 ldlen conv.i4 bge.s NONE
    ldarg.1 ldarg.2 ldelem.i4 ret
  NONE:
    ldc.i4.m1 ret
  }
  // a[h %un a.Length].
  .method public static int32 RemLength(int32[] a, int32 h) cil managed noinlining
  {
    ldarg.0 ldarg.1 ldarg.0 ldlen conv.i4 rem.un ldelem.i4 ret
  }
  // a[h %un n] when n < a.Length.
  .method public static int32 RemBelow(int32[] a, int32 h, int32 n) cil managed noinlining
  {
    ldarg.2 ldarg.0 ldlen conv.i4 bge.s OUT
    ldarg.0 ldarg.1 ldarg.2 rem.un ldelem.i4 ret
  OUT:
    ldc.i4.m1 ret
  }
  // x = i + 1 with i from start upwards; a[x] while x < a.Length, until i passes limit.
  .method public static int32 Shifted(int32[] a, int32 start, int32 limit) cil managed noinlining
  {
    .locals init (int32 i, int32 x, int32 s)
    ldarg.1 stloc.0
  L: ldloc.0 ldc.i4.1 add stloc.1
    ldloc.1 ldarg.0 ldlen conv.i4 bge.s NEXT
    ldloc.2 ldarg.0 ldloc.1 ldelem.i4 add stloc.2
  NEXT:
    ldloc.0 ldarg.2 beq.s DONE
    ldloc.0 ldc.i4.1 add stloc.0
    br.s L
  DONE:
    ldloc.2 ret
  }
  // The sum of a[i] for i < a.Length inside a try.
  .method public static int32 InTry(int32[] a) cil managed noinlining
  {
    .locals init (int32 i, int32 s)
    .try {
      br.s T
    B: ldloc.1 ldarg.0 ldloc.0 ldelem.i4 add stloc.1
      ldloc.0 ldc.i4.1 add stloc.0
    T: ldloc.0 ldarg.0 ldlen conv.i4 blt.s B
      leave.s DONE
    } finally {
      endfinally
    }
  DONE:
    ldloc.1 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32[] a, int32[] b)
    ldc.i4.4 newarr [System.Private.CoreLib]System.Int32 stloc.0
    ldc.i4.8 newarr [System.Private.CoreLib]System.Int32 stloc.1
    ldloc.0 ldc.i4.0 ldc.i4.s 10 stelem.i4
    ldloc.0 ldc.i4.3 ldc.i4.s 13 stelem.i4
    ldloc.1 ldc.i4.7 ldc.i4.s 17 stelem.i4

    ldc.i4.s 100 call int32 Program::UpThenDown(int32) ldc.i4 5050 beq.s C2
    ldc.i4.1 ret
  C2: call int32 Program::Constant() ldc.i4.s 14 beq.s C3
    ldc.i4.2 ret
  C3: .try {
      call int32 Program::ConstantPastEnd() pop
      leave.s F3
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C4
    }
  F3: ldc.i4.3 ret
  C4: ldloc.0 ldc.i4.3 call int32 Program::Twice(int32[], int32) ldc.i4.s 26 beq.s C5
    ldc.i4.4 ret
  C5: .try {
      ldloc.0 ldc.i4.4 call int32 Program::Twice(int32[], int32) pop
      leave.s F5
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C6
    }
  F5: ldc.i4.5 ret
  C6: .try {
      ldc.i4.4 newarr [System.Private.CoreLib]System.Int32 call void Program::LoopLe(int32[])
      leave.s F6
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C7
    }
  F6: ldc.i4.6 ret
  C7: ldloc.0 ldloc.1 ldc.i4.3 call int32 Program::UnsignedThenSigned(int32[], int32[], int32) ldc.i4.s 13 beq.s C8
    ldc.i4.7 ret
  C8: ldloc.0 ldloc.1 ldc.i4.7 call int32 Program::UnsignedThenSigned(int32[], int32[], int32) ldc.i4.s 17 beq.s C9
    ldc.i4.8 ret
  C9: .try {
      ldloc.0 ldloc.1 ldc.i4.m1 call int32 Program::UnsignedThenSigned(int32[], int32[], int32) pop
      leave.s F9
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C10
    }
  F9: ldc.i4.s 9 ret
  C10: ldloc.0 ldc.i4.s 7 call int32 Program::RemLength(int32[], int32) ldc.i4.s 13 beq.s C11
    ldc.i4.s 10 ret
  C11: ldloc.0 ldc.i4.3 ldc.i4.3 call int32 Program::RemBelow(int32[], int32, int32) ldc.i4.s 10 beq.s C12
    ldc.i4.s 11 ret
    // -1 as the divisor is 2^32 - 1: 0x80000000 % it stays 0x80000000, a negative index.
  C12: .try {
      ldloc.0 ldc.i4 0x80000000 ldc.i4.m1 call int32 Program::RemBelow(int32[], int32, int32) pop
      leave.s F12
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C13
    }
  F12: ldc.i4.s 12 ret
    // From int.MaxValue - 1: x is int.MaxValue, then int.MinValue, which a[x] must reject.
  C13: .try {
      ldloc.0 ldc.i4 0x7ffffffe ldc.i4 0x80000000 call int32 Program::Shifted(int32[], int32, int32) pop
      leave.s F13
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C14
    }
  F13: ldc.i4.s 13 ret
  C14: ldloc.0 ldc.i4.m1 ldc.i4.2 call int32 Program::Shifted(int32[], int32, int32) ldc.i4.s 23 beq.s C15
    ldc.i4.s 14 ret
  C15: ldloc.1 call int32 Program::InTry(int32[]) ldc.i4.s 17 beq.s OK
    ldc.i4.s 15 ret
  OK: ldc.i4.s 100 ret
  }
}
