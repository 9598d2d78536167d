// Counted loops whose int32 index addresses elements without a sign extension, and the loops that
// must keep it: sums up and down, a bottom-tested loop, a start below zero, a bound past the end
// (int32.MaxValue and Length itself), an index that wraps from int32.MaxValue to MinValue, and
// constants stored into byte, int16, int32 and int64 elements (neighbours untouched, an index
// out of range rejected), and a bottom test of the counter's value before its increment, which
// lets the last increment wrap; a sieve whose int64 inner counter is truncated to the index
// (counts right, and marks past a short array rejected). Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'index-extension' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // The sum of a's elements, into an int64.
  .method public static int64 Sum(int32[] a) cil managed noinlining
  {
    .locals init (int64 s, int32 i)
    ldc.i4.0 stloc.1
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 conv.i8 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.0 ldlen conv.i4 blt.s BODY
    ldloc.0 ret
  }

  // The sum of a[start..n).
  .method public static int64 SumRange(int32[] a, int32 start, int32 n) cil managed noinlining
  {
    .locals init (int64 s, int32 i)
    ldarg.1 stloc.1
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 conv.i8 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.2 blt.s BODY
    ldloc.0 ret
  }

  // The sum of a[0..a.Length] inclusive: the last read is out of range.
  .method public static int64 SumOnePast(int32[] a) cil managed noinlining
  {
    .locals init (int64 s, int32 i)
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 conv.i8 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.0 ldlen conv.i4 ble.s BODY
    ldloc.0 ret
  }

  // do { s += a[i]; i++; } while (i < a.Length), from i = 0.
  .method public static int64 SumBottomTested(int32[] a) cil managed noinlining
  {
    .locals init (int64 s, int32 i)
  TOP:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 conv.i8 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
    ldloc.1 ldarg.0 ldlen conv.i4 blt.s TOP
    ldloc.0 ret
  }

  // The sum from the last element down to the first.
  .method public static int64 SumDown(int32[] a) cil managed noinlining
  {
    .locals init (int64 s, int32 i)
    ldarg.0 ldlen conv.i4 ldc.i4.1 sub stloc.1
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 conv.i8 add stloc.0
    ldloc.1 ldc.i4.1 sub stloc.1
  TEST:
    ldloc.1 ldc.i4.0 bge.s BODY
    ldloc.0 ret
  }

  // i starts at int32.MaxValue and is incremented before its first read: the read is a[MinValue].
  .method public static int64 SumWrapped(int32[] a) cil managed noinlining
  {
    .locals init (int64 s, int32 i)
    ldc.i4 0x7fffffff stloc.1
  TOP:
    ldloc.1 ldc.i4.1 add stloc.1
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 conv.i8 add stloc.0
    ldloc.1 ldc.i4.s 10 blt.s TOP
    ldloc.0 ret
  }

  // do { t = i; i++; } while (t < int32.MaxValue), from int32.MaxValue - 3: the test reads the
  // value before the increment, so the last increment wraps i to MinValue, read after the loop.
  .method public static int64 ReadAfterCopyTestedLoop(int32[] a) cil managed noinlining
  {
    .locals init (int32 i)
    ldc.i4 0x7ffffffc stloc.0
  TOP:
    ldloc.0 dup ldc.i4.1 add stloc.0
    ldc.i4 0x7fffffff blt.s TOP
    ldarg.0 ldloc.0 ldelem.i4 conv.i8 ret
  }

  // The primes below n by a sieve over `size` bytes whose inner loop runs an int64 j = i * i, i * i + i,
  // ... while j < n, truncated to the index: with size < n the marks run past the end.
  .method public static int32 CountPrimes(int32 n, int32 size) cil managed noinlining
  {
    .locals init (uint8[] composite, int32 i, int64 j, int32 count)
    ldarg.1 newarr [System.Private.CoreLib]System.Byte stloc.0
    ldc.i4.2 stloc.1
    br.s TEST
  BODY:
    ldloc.0 ldloc.1 ldelem.u1 brtrue.s NEXT
    ldloc.3 ldc.i4.1 add stloc.3
    ldloc.1 conv.i8 ldloc.1 conv.i8 mul stloc.2
    br.s INNER_TEST
  INNER:
    ldloc.0 ldloc.2 conv.i4 ldc.i4.1 stelem.i1
    ldloc.2 ldloc.1 conv.i8 add stloc.2
  INNER_TEST:
    ldloc.2 ldarg.0 conv.i8 blt.s INNER
  NEXT:
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.0 blt.s BODY
    ldloc.3 ret
  }

  // Constants stored at every index below n of four element widths; each array has n + 2
  // elements, the last two left alone.
  .method public static void Fill(uint8[] b, int16[] h, int32[] w, int64[] l, int32 n) cil managed noinlining
  {
    .locals init (int32 i)
    br.s TEST
  BODY:
    ldarg.0 ldloc.0 ldc.i4 0x1ff stelem.i1
    ldarg.1 ldloc.0 ldc.i4.s -2 stelem.i2
    ldarg.2 ldloc.0 ldc.i4 -123456789 stelem.i4
    ldarg.3 ldloc.0 ldc.i8 -5 stelem.i8
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.s n blt.s BODY
    ret
  }

  // A byte constant stored at index i of b.
  .method public static void StoreAt(uint8[] b, int32 i) cil managed noinlining
  {
    ldarg.0 ldarg.1 ldc.i4.7 stelem.i1
    ret
  }

  // Whether Fill wrote its constants at 0..n-1 and left n and n + 1 at zero.
  .method public static bool Filled(uint8[] b, int16[] h, int32[] w, int64[] l, int32 n) cil managed noinlining
  {
    .locals init (int32 i)
    br.s TEST
  BODY:
    ldarg.0 ldloc.0 ldelem.u1 ldc.i4 0xff bne.un.s NO
    ldarg.1 ldloc.0 ldelem.i2 ldc.i4.s -2 bne.un.s NO
    ldarg.2 ldloc.0 ldelem.i4 ldc.i4 -123456789 bne.un.s NO
    ldarg.3 ldloc.0 ldelem.i8 ldc.i8 -5 bne.un.s NO
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.s n blt.s BODY
  REST:
    ldarg.0 ldloc.0 ldelem.u1 brtrue.s NO
    ldarg.1 ldloc.0 ldelem.i2 brtrue.s NO
    ldarg.2 ldloc.0 ldelem.i4 brtrue.s NO
    ldarg.3 ldloc.0 ldelem.i8 brtrue.s NO
    ldloc.0 ldc.i4.1 add stloc.0
    ldloc.0 ldarg.s n ldc.i4.2 add blt.s REST
    ldc.i4.1 ret
  NO: ldc.i4.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32[] a, int32 i, uint8[] b, int16[] h, int32[] w, int64[] l)
    ldc.i4.s 40 newarr [System.Private.CoreLib]System.Int32 stloc.0
    br.s FILL_TEST
  FILL:
    ldloc.0 ldloc.1 ldloc.1 ldc.i4.5 mul ldc.i4.s 90 sub stelem.i4
    ldloc.1 ldc.i4.1 add stloc.1
  FILL_TEST:
    ldloc.1 ldc.i4.s 40 blt.s FILL

    // 5 * (0 + ... + 39) - 90 * 40
    ldloc.0 call int64 Program::Sum(int32[]) ldc.i8 300 beq.s C2
    ldc.i4.1 ret
  C2: ldloc.0 call int64 Program::SumDown(int32[]) ldc.i8 300 beq.s C3
    ldc.i4.2 ret
  C3: ldloc.0 call int64 Program::SumBottomTested(int32[]) ldc.i8 300 beq.s C4
    ldc.i4.3 ret
    // a[2] + ... + a[39]: 300 - (-90) - (-85)
  C4: ldloc.0 ldc.i4.2 ldc.i4.s 40 call int64 Program::SumRange(int32[], int32, int32) ldc.i8 475 beq.s C5
    ldc.i4.4 ret
  C5: .try {
      ldloc.0 ldc.i4.m1 ldc.i4.s 40 call int64 Program::SumRange(int32[], int32, int32) pop
      leave.s F5
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C6
    }
  F5: ldc.i4.5 ret
  C6: .try {
      ldloc.0 ldc.i4 0x80000000 ldc.i4.s 40 call int64 Program::SumRange(int32[], int32, int32) pop
      leave.s F6
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C7
    }
  F6: ldc.i4.6 ret
  C7: .try {
      ldloc.0 ldc.i4.0 ldc.i4 0x7fffffff call int64 Program::SumRange(int32[], int32, int32) pop
      leave.s F7
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C8
    }
  F7: ldc.i4.7 ret
  C8: .try {
      ldloc.0 call int64 Program::SumOnePast(int32[]) pop
      leave.s F8
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C9
    }
  F8: ldc.i4.8 ret
  C9: .try {
      ldloc.0 call int64 Program::SumWrapped(int32[]) pop
      leave.s F9
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C10
    }
  F9: ldc.i4.s 9 ret
  C10:
    ldc.i4.s 7 newarr [System.Private.CoreLib]System.Byte stloc.2
    ldc.i4.s 7 newarr [System.Private.CoreLib]System.Int16 stloc.3
    ldc.i4.s 7 newarr [System.Private.CoreLib]System.Int32 stloc.s w
    ldc.i4.s 7 newarr [System.Private.CoreLib]System.Int64 stloc.s l
    ldloc.2 ldloc.3 ldloc.s w ldloc.s l ldc.i4.5 call void Program::Fill(uint8[], int16[], int32[], int64[], int32)
    ldloc.2 ldloc.3 ldloc.s w ldloc.s l ldc.i4.5 call bool Program::Filled(uint8[], int16[], int32[], int64[], int32)
    brtrue.s C11
    ldc.i4.s 10 ret
  C11: ldloc.2 ldc.i4.6 call void Program::StoreAt(uint8[], int32)
    ldloc.2 ldc.i4.6 ldelem.u1 ldc.i4.7 beq.s C12
    ldc.i4.s 11 ret
  C12: .try {
      ldloc.2 ldc.i4.7 call void Program::StoreAt(uint8[], int32)
      leave.s F12
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C13
    }
  F12: ldc.i4.s 12 ret
  C13: .try {
      ldloc.2 ldc.i4.m1 call void Program::StoreAt(uint8[], int32)
      leave.s F13
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C14
    }
  F13: ldc.i4.s 13 ret
  C14: .try {
      ldloc.0 call int64 Program::ReadAfterCopyTestedLoop(int32[]) pop
      leave.s F14
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C15
    }
  F14: ldc.i4.s 14 ret
  C15: ldc.i4.s 100 ldc.i4.s 100 call int32 Program::CountPrimes(int32, int32) ldc.i4.s 25 beq.s C16
    ldc.i4.s 15 ret
  C16: ldc.i4 100000 ldc.i4 100000 call int32 Program::CountPrimes(int32, int32) ldc.i4 9592 beq.s C17
    ldc.i4.s 16 ret
  C17: .try {
      ldc.i4.s 100 ldc.i4.s 50 call int32 Program::CountPrimes(int32, int32) pop
      leave.s F17
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C18
    }
  F17: ldc.i4.s 17 ret
  C18: ldc.i4.s 100 ret
  }
}
