// Values that live across loop back edges and joins, as SSA form must keep them: the value a
// variable had before its increment, read after the loop ends; two locals swapped on every
// iteration (an odd and an even count); a three-way rotation; a constant condition and a switch
// over a constant index whose other arms must not run; a variable assigned in both arms of an if
// and read after the join; an argument reassigned inside a loop. Each failed check returns its
// own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'ssa-loops' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // x counts up to n; the value before the last increment comes back (n - 1).
  .method public static int32 BeforeIncrement(int32 n) cil managed noinlining
  {
    .locals init (int32 x, int32 before)
  LOOP:
    ldloc.0 stloc.1
    ldloc.0 ldc.i4.1 add stloc.0
    ldloc.0 ldarg.0 blt LOOP
    ldloc.1 ret
  }

  // a and b swapped n times; the result is a * 10 + b.
  .method public static int32 Swap(int32 n) cil managed noinlining
  {
    .locals init (int32 a, int32 b, int32 t, int32 i)
    ldc.i4.1 stloc.0
    ldc.i4.2 stloc.1
    br TEST
  BODY:
    ldloc.0 stloc.2
    ldloc.1 stloc.0
    ldloc.2 stloc.1
    ldloc.3 ldc.i4.1 add stloc.3
  TEST:
    ldloc.3 ldarg.0 blt BODY
    ldloc.0 ldc.i4.s 10 mul ldloc.1 add ret
  }

  // a, b, c rotated left n times; the result is a * 100 + b * 10 + c.
  .method public static int32 Rotate(int32 n) cil managed noinlining
  {
    .locals init (int32 a, int32 b, int32 c, int32 t, int32 i)
    ldc.i4.1 stloc.0
    ldc.i4.2 stloc.1
    ldc.i4.3 stloc.2
    br TEST
  BODY:
    ldloc.0 stloc.3
    ldloc.1 stloc.0
    ldloc.2 stloc.1
    ldloc.3 stloc.2
    ldloc.s 4 ldc.i4.1 add stloc.s 4
  TEST:
    ldloc.s 4 ldarg.0 blt BODY
    ldloc.0 ldc.i4.s 100 mul ldloc.1 ldc.i4.s 10 mul add ldloc.2 add ret
  }

  .field static int32 sideEffects

  // x is 3, so only the first arm runs; the other would count a side effect.
  .method public static int32 ConstantBranch() cil managed noinlining
  {
    .locals init (int32 x, int32 r)
    ldc.i4.3 stloc.0
    ldloc.0 ldc.i4.2 ble OTHER
    ldc.i4.s 7 stloc.1
    br DONE
  OTHER:
    ldsfld int32 Program::sideEffects ldc.i4.1 add stsfld int32 Program::sideEffects
    ldc.i4.s 8 stloc.1
  DONE:
    ldloc.1 ret
  }

  // A switch over the constant 2 takes arm 2; a constant past the table falls through.
  .method public static int32 ConstantSwitch(bool inRange) cil managed noinlining
  {
    .locals init (int32 k)
    ldc.i4.2 stloc.0
    ldarg.0 brtrue.s PICK
    ldc.i4.4 stloc.0
  PICK:
    ldloc.0
    switch (A0, A1, A2, A3)
    ldc.i4.s 50 ret
  A0: ldc.i4.s 40 ret
  A1: ldc.i4.s 41 ret
  A2: ldc.i4.s 42 ret
  A3: ldc.i4.s 43 ret
  }

  .method public static int32 ConstantSwitchOnly() cil managed noinlining
  {
    .locals init (int32 k)
    ldc.i4.2 stloc.0
    ldloc.0
    switch (A0, A1, A2)
    ldc.i4.s 50 ret
  A0: ldc.i4.s 40 ret
  A1: ldc.i4.s 41 ret
  A2: ldc.i4.s 42 ret
  }

  .method public static int32 ConstantSwitchPast() cil managed noinlining
  {
    .locals init (int32 k)
    ldc.i4.3 stloc.0
    ldloc.0
    switch (A0, A1, A2)
    ldc.i4.s 50 ret
  A0: ldc.i4.s 40 ret
  A1: ldc.i4.s 41 ret
  A2: ldc.i4.s 42 ret
  }

  // Assigned in both arms, read after the join.
  .method public static int32 Join(bool which) cil managed noinlining
  {
    .locals init (int32 v)
    ldarg.0 brfalse.s ELSE
    ldc.i4.s 11 stloc.0
    br.s AFTER
  ELSE:
    ldc.i4.s 22 stloc.0
  AFTER:
    ldloc.0 ldc.i4.1 add ret
  }

  // The argument is read before and reassigned inside the loop: the sum n + (n-1) + ... + 1.
  .method public static int32 CountDown(int32 n) cil managed noinlining
  {
    .locals init (int32 sum)
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 add stloc.0
    ldarg.0 ldc.i4.1 sub starg.s n
  TEST:
    ldarg.0 ldc.i4.0 bgt.s BODY
    ldloc.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    ldc.i4.s 10 call int32 Program::BeforeIncrement(int32) ldc.i4.s 9 beq.s C2
    ldc.i4.1 ret
  C2: ldc.i4.5 call int32 Program::Swap(int32) ldc.i4.s 21 beq.s C3
    ldc.i4.2 ret
  C3: ldc.i4.4 call int32 Program::Swap(int32) ldc.i4.s 12 beq.s C4
    ldc.i4.3 ret
  C4: ldc.i4.4 call int32 Program::Rotate(int32) ldc.i4 231 beq.s C5
    ldc.i4.4 ret
  C5: call int32 Program::ConstantBranch() ldc.i4.7 beq.s C6
    ldc.i4.5 ret
  C6: ldsfld int32 Program::sideEffects brfalse.s C7
    ldc.i4.6 ret
  C7: ldc.i4.1 call int32 Program::ConstantSwitch(bool) ldc.i4.s 42 beq.s C8
    ldc.i4.7 ret
  C8: ldc.i4.0 call int32 Program::ConstantSwitch(bool) ldc.i4.s 50 beq.s C9
    ldc.i4.8 ret
  C9: call int32 Program::ConstantSwitchOnly() ldc.i4.s 42 beq.s C10
    ldc.i4.s 9 ret
  C10: call int32 Program::ConstantSwitchPast() ldc.i4.s 50 beq.s C11
    ldc.i4.s 10 ret
  C11: ldc.i4.1 call int32 Program::Join(bool) ldc.i4.s 12 beq.s C12
    ldc.i4.s 11 ret
  C12: ldc.i4.0 call int32 Program::Join(bool) ldc.i4.s 23 beq.s C13
    ldc.i4.s 12 ret
  C13: ldc.i4.s 10 call int32 Program::CountDown(int32) ldc.i4.s 55 beq.s C14
    ldc.i4.s 13 ret
  C14: ldc.i4 100 ret
  }
}
