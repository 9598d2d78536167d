// Loops whose array length and sign-extended bounds are read once before the loop: the sums they
// compute, a null array raising NullReferenceException where the loop first reads its length (and
// not before a store the loop makes first), a loop that never runs over a null array, an array
// replaced inside its own loop, a negative invariant widened to int64, a nested sieve, and the
// index one past the end still rejected. Each failed check returns its own number; 100 when all
// pass.
.assembly extern System.Private.CoreLib {}
.assembly 'loop-invariants' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 visits

  // The sum of a's elements, bounded by a.Length.
  .method public static int32 Sum(int32[] a) cil managed noinlining
  {
    .locals init (int32 s, int32 i)
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.0 ldlen conv.i4 blt.s BODY
    ldloc.0 ret
  }

  // A do-while loop that counts its visit in a static field before it reads a.Length.
  .method public static int32 VisitThenLength(int32[] a) cil managed noinlining
  {
    .locals init (int32 i)
  TOP:
    ldsfld int32 Program::visits ldc.i4.1 add stsfld int32 Program::visits
    ldloc.0 ldc.i4.1 add stloc.0
    ldloc.0 ldarg.0 ldlen conv.i4 blt.s TOP
    ldloc.0 ret
  }

  // The sum of a[0..n): a is read only when n > 0.
  .method public static int32 SumFirst(int32[] a, int32 n) cil managed noinlining
  {
    .locals init (int32 s, int32 i)
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.1 blt.s BODY
    ldloc.0 ret
  }

  // Counts steps while i < a.Length, where a becomes a 10-element array at i = 2.
  .method public static int32 Replaced(int32[] a) cil managed noinlining
  {
    .locals init (int32 i)
    br.s TEST
  BODY:
    ldloc.0 ldc.i4.2 bne.un.s NEXT
    ldc.i4.s 10 newarr [System.Private.CoreLib]System.Int32 starg.s a
  NEXT:
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.0 ldlen conv.i4 blt.s BODY
    ldloc.0 ret
  }

  // n times (int64)k, k unchanged by the loop.
  .method public static int64 Widened(int32 k, int32 n) cil managed noinlining
  {
    .locals init (int64 s, int32 i)
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 conv.i8 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.1 blt.s BODY
    ldloc.0 ret
  }

  // The primes below n by the sieve of Eratosthenes: an inner loop over int64 multiples.
  .method public static int32 Primes(int32 n) cil managed noinlining
  {
    .locals init (uint8[] composite, int32 i, int64 j, int32 count)
    ldarg.0 newarr [System.Private.CoreLib]System.Byte stloc.0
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

  // Reads a[0..a.Length] inclusive: the last read is out of range.
  .method public static int32 OnePast(int32[] a) cil managed noinlining
  {
    .locals init (int32 s, int32 i)
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.0 ldlen conv.i4 ble.s BODY
    ldloc.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32[] a, int32 i)
    ldc.i4.s 50 newarr [System.Private.CoreLib]System.Int32 stloc.0
    br.s FILL_TEST
  FILL:
    ldloc.0 ldloc.1 ldloc.1 ldc.i4.3 mul ldc.i4.7 sub stelem.i4
    ldloc.1 ldc.i4.1 add stloc.1
  FILL_TEST:
    ldloc.1 ldc.i4.s 50 blt.s FILL

    // 3 * (0 + ... + 49) - 7 * 50
    ldloc.0 call int32 Program::Sum(int32[]) ldc.i4 3325 beq.s C2
    ldc.i4.1 ret
  C2: ldc.i4.0 newarr [System.Private.CoreLib]System.Int32 call int32 Program::Sum(int32[]) brfalse.s C3
    ldc.i4.2 ret
  C3: .try {
      ldnull call int32 Program::Sum(int32[]) pop
      leave.s F3
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop leave.s C4
    }
  F3: ldc.i4.3 ret
  C4: .try {
      ldnull call int32 Program::VisitThenLength(int32[]) pop
      leave.s F4
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop leave.s C5
    }
  F4: ldc.i4.4 ret
  C5: ldsfld int32 Program::visits ldc.i4.1 beq.s C6
    ldc.i4.5 ret
  C6: ldc.i4.5 newarr [System.Private.CoreLib]System.Int32 call int32 Program::VisitThenLength(int32[])
    ldc.i4.5 beq.s C7
    ldc.i4.6 ret
  C7: ldnull ldc.i4.0 call int32 Program::SumFirst(int32[], int32) brfalse.s C8
    ldc.i4.7 ret
  C8: ldloc.0 ldc.i4.4 call int32 Program::SumFirst(int32[], int32) ldc.i4.s -10 beq.s C9
    ldc.i4.8 ret
  C9: ldc.i4.4 newarr [System.Private.CoreLib]System.Int32 call int32 Program::Replaced(int32[]) ldc.i4.s 10 beq.s C10
    ldc.i4.s 9 ret
  C10: ldc.i4.s -5 ldc.i4 1000 call int64 Program::Widened(int32, int32) ldc.i8 -5000 beq.s C11
    ldc.i4.s 10 ret
  C11: ldc.i4 0x80000000 ldc.i4.3 call int64 Program::Widened(int32, int32) ldc.i8 -6442450944 beq.s C12
    ldc.i4.s 11 ret
  C12: ldc.i4 1000 call int32 Program::Primes(int32) ldc.i4 168 beq.s C13
    ldc.i4.s 12 ret
  C13: .try {
      ldloc.0 call int32 Program::OnePast(int32[]) pop
      leave.s F13
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop leave.s C14
    }
  F13: ldc.i4.s 13 ret
  C14: ldc.i4.s 100 ret
  }
}
