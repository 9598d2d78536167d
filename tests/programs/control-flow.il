// Control flow: switch in and out of range (negative and past the end fall through), nested
// loops, short and long branches of every condition, recursion (fib(25) = 75025,
// Ackermann(2,3) = 9) and a deep but bounded recursion. Each failed check returns its own
// number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'control-flow' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // 10 + the case taken, or 99 when the value falls through.
  .method public static int32 Pick(int32 x) cil managed noinlining
  {
    ldarg.0
    switch (CASE0, CASE1, CASE2, CASE3)
    ldc.i4.s 99 ret
  CASE0: ldc.i4.s 10 ret
  CASE1: ldc.i4.s 11 ret
  CASE2: ldc.i4.s 12 ret
  CASE3: ldc.i4.s 13 ret
  }
  .method public static int32 Fib(int32 n) cil managed
  {
    ldarg.0 ldc.i4.2 bge.s REC
    ldarg.0 ret
  REC:
    ldarg.0 ldc.i4.1 sub call int32 Program::Fib(int32)
    ldarg.0 ldc.i4.2 sub call int32 Program::Fib(int32)
    add ret
  }
  .method public static int32 Ack(int32 m, int32 n) cil managed
  {
    ldarg.0 brtrue.s M_NZ
    ldarg.1 ldc.i4.1 add ret
  M_NZ:
    ldarg.1 brtrue.s N_NZ
    ldarg.0 ldc.i4.1 sub ldc.i4.1 call int32 Program::Ack(int32, int32) ret
  N_NZ:
    ldarg.0 ldc.i4.1 sub
    ldarg.0 ldarg.1 ldc.i4.1 sub call int32 Program::Ack(int32, int32)
    call int32 Program::Ack(int32, int32) ret
  }
  // Sum of 1..n through n frames.
  .method public static int64 Depth(int32 n) cil managed
  {
    ldarg.0 brtrue.s MORE
    ldc.i8 0 ret
  MORE:
    ldarg.0 ldc.i4.1 sub call int64 Program::Depth(int32)
    ldarg.0 conv.i8 add ret
  }
  // Counts the (i, j, k) with i < j < k < n and i + j + k even, by three nested loops.
  .method public static int32 Triples(int32 n) cil managed
  {
    .locals init (int32 i, int32 j, int32 k, int32 count)
    ldc.i4.0 stloc.0
    br.s I_TEST
  I_BODY:
    ldloc.0 ldc.i4.1 add stloc.1
    br.s J_TEST
  J_BODY:
    ldloc.1 ldc.i4.1 add stloc.2
    br.s K_TEST
  K_BODY:
    ldloc.0 ldloc.1 add ldloc.2 add ldc.i4.1 and
    brtrue.s K_NEXT
    ldloc.3 ldc.i4.1 add stloc.3
  K_NEXT:
    ldloc.2 ldc.i4.1 add stloc.2
  K_TEST:
    ldloc.2 ldarg.0 blt.s K_BODY
    ldloc.1 ldc.i4.1 add stloc.1
  J_TEST:
    ldloc.1 ldarg.0 blt.s J_BODY
    ldloc.0 ldc.i4.1 add stloc.0
  I_TEST:
    ldloc.0 ldarg.0 blt.s I_BODY
    ldloc.3 ret
  }
  // Each unsigned condition branch against the signed one on (-1, 1): a bit per branch taken.
  .method public static int32 Conditions(int32 a, int32 b) cil managed noinlining
  {
    .locals init (int32 bits)
    ldarg.0 ldarg.1 bgt.un B1
    br B1N
  B1: ldloc.0 ldc.i4.1 or stloc.0
  B1N: ldarg.0 ldarg.1 bge.un B2
    br B2N
  B2: ldloc.0 ldc.i4.2 or stloc.0
  B2N: ldarg.0 ldarg.1 blt.un B3
    br B3N
  B3: ldloc.0 ldc.i4.4 or stloc.0
  B3N: ldarg.0 ldarg.1 ble.un B4
    br B4N
  B4: ldloc.0 ldc.i4.8 or stloc.0
  B4N: ldarg.0 ldarg.1 bgt B5
    br B5N
  B5: ldloc.0 ldc.i4.s 16 or stloc.0
  B5N: ldarg.0 ldarg.1 ble B6
    br B6N
  B6: ldloc.0 ldc.i4.s 32 or stloc.0
  B6N: ldarg.0 ldarg.1 bne.un B7
    br B7N
  B7: ldloc.0 ldc.i4.s 64 or stloc.0
  B7N: ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    ldc.i4.0 call int32 Program::Pick(int32) ldc.i4.s 10 beq C2
    ldc.i4.1 ret
  C2: ldc.i4.3 call int32 Program::Pick(int32) ldc.i4.s 13 beq C3
    ldc.i4.2 ret
  C3: ldc.i4.4 call int32 Program::Pick(int32) ldc.i4.s 99 beq C4
    ldc.i4.3 ret
  C4: ldc.i4.m1 call int32 Program::Pick(int32) ldc.i4.s 99 beq C5
    ldc.i4.4 ret
  C5: ldc.i4 0x80000000 call int32 Program::Pick(int32) ldc.i4.s 99 beq C6
    ldc.i4.5 ret
  C6: ldc.i4.s 25 call int32 Program::Fib(int32) ldc.i4 75025 beq C7
    ldc.i4.6 ret
  C7: ldc.i4.2 ldc.i4.3 call int32 Program::Ack(int32, int32) ldc.i4.s 9 beq C8
    ldc.i4.7 ret
  C8: ldc.i4 10000 call int64 Program::Depth(int32) ldc.i8 50005000 beq C9
    ldc.i4.8 ret
    // C(20,3) = 1140 triples; those with an even sum: 570.
  C9: ldc.i4.s 20 call int32 Program::Triples(int32) ldc.i4 570 beq C10
    ldc.i4.s 9 ret
    // a = -1 (0xFFFFFFFF unsigned), b = 1: bgt.un, bge.un, ble, bne.un taken.
  C10: ldc.i4.m1 ldc.i4.1 call int32 Program::Conditions(int32, int32) ldc.i4.s 99 beq C11
    ldc.i4.s 10 ret
  C11:
    ldc.i4.s 100
    ret
  }
}
