// `leave` used as a branch inside a method inlined into a try/finally of its caller: the leave
// exits no clause of its own method, so no finally block runs for it; the caller's finally
// still runs exactly once per call. The callee's leave offsets fall inside the caller's try
// range, so reading the caller's clauses with them would call the caller's finally block from
// the inlined body. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'inline-leave' {}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .field static int32 finallies

  .method public static int32 Pick(int32 x) cil managed aggressiveinlining
  {
    .locals init (int32 r)
    ldarg.0
    brfalse.s ZERO
    ldc.i4.s 7
    stloc.0
    leave.s END
  ZERO:
    ldc.i4.s 9
    stloc.0
    leave.s END
  END:
    ldloc.0
    ret
  }

  // Pick inside a try/finally whose range covers Pick's leave offsets but not their target.
  .method static int32 Guarded(int32 x) cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      ldarg.0
      call int32 Program::Pick(int32)
      stloc.0
      leave.s AFTER
    } finally {
      ldsfld int32 Program::finallies ldc.i4.1 add stsfld int32 Program::finallies
      endfinally
    }
  AFTER:
    ldloc.0
    ret
  }

  // The same inside a catch and a nested try/finally.
  .method static int32 Nested(int32 x) cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      .try {
        ldarg.0
        call int32 Program::Pick(int32)
        stloc.0
        leave.s AFTER
      } finally {
        ldsfld int32 Program::finallies ldc.i4.1 add stsfld int32 Program::finallies
        endfinally
      }
    } catch [System.Private.CoreLib]System.Exception {
      pop
      ldc.i4.m1 stloc.0
      leave.s AFTER
    }
  AFTER:
    ldloc.0
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.1 call int32 Program::Guarded(int32) ldc.i4.7 beq.s G2
    ldc.i4.1 ret
  G2:
    ldc.i4.0 call int32 Program::Guarded(int32) ldc.i4.s 9 beq.s G3
    ldc.i4.2 ret
  G3:
    ldsfld int32 Program::finallies ldc.i4.2 beq.s N1
    ldc.i4.3 ret
  N1:
    ldc.i4.1 call int32 Program::Nested(int32) ldc.i4.7 beq.s N2
    ldc.i4.4 ret
  N2:
    ldc.i4.0 call int32 Program::Nested(int32) ldc.i4.s 9 beq.s N3
    ldc.i4.5 ret
  N3:
    ldsfld int32 Program::finallies ldc.i4.4 beq.s OK
    ldc.i4.6 ret
  OK:
    ldc.i4.s 100 ret
  }
}
