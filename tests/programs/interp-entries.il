// Compiled code (Jitted) entering interpreted methods (Program) through their entry addresses:
// every parameter count from 0 to 10, static and instance, each integer-like, floating-point,
// structure, string and by-reference kind of result and argument, exceptions leaving the
// interpreted method into compiled handlers, and recursion through both sides. Argument i is
// weighted by i + 1, so a lost or swapped argument changes the result. Returns 100 when every
// check passes, else the number of the failed check.
.assembly extern System.Private.CoreLib {}
.assembly interp_entries {}

.class public sequential ansi sealed Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}

.class public sequential ansi sealed Triple extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 x
  .field public int64 y
  .field public int64 z
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public int64 bias
  .field public static int64 last
  .method public specialname rtspecialname instance void .ctor(int64 bias) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int64 Program::bias
    ret
  }
  .method public static int64 S0() cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ret
  }
  .method public instance int64 I0() cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V0() cil managed noinlining
  {
    ldc.i4.0 conv.i8
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S1(int64 a0) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ret
  }
  .method public instance int64 I1(int64 a0) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V1(int64 a0) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S2(int64 a0, int64 a1) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ret
  }
  .method public instance int64 I2(int64 a0, int64 a1) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V2(int64 a0, int64 a1) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S3(int64 a0, int64 a1, int64 a2) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ret
  }
  .method public instance int64 I3(int64 a0, int64 a1, int64 a2) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V3(int64 a0, int64 a1, int64 a2) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S4(int64 a0, int64 a1, int64 a2, int64 a3) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ret
  }
  .method public instance int64 I4(int64 a0, int64 a1, int64 a2, int64 a3) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V4(int64 a0, int64 a1, int64 a2, int64 a3) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S5(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ret
  }
  .method public instance int64 I5(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V5(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S6(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ret
  }
  .method public instance int64 I6(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V6(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S7(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ret
  }
  .method public instance int64 I7(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 7 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V7(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S8(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ret
  }
  .method public instance int64 I8(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 8 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V8(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S9(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    ret
  }
  .method public instance int64 I9(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 9 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V9(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  .method public static int64 S10(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, int64 a9) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 10 conv.i8 mul add
    ret
  }
  .method public instance int64 I10(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, int64 a9) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 9 conv.i8 mul add
    ldarg.s 10 ldc.i4.s 10 conv.i8 mul add
    ldarg.0 ldfld int64 Program::bias add
    ret
  }
  .method public static void V10(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, int64 a9) cil managed noinlining
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 10 conv.i8 mul add
    stsfld int64 Program::last
    ret
  }
  // Nine mixed arguments (more than a thunk takes) and eight (a thunk): integer and floating
  // point registers and the stack all carry some.
  .method public static float64 Mixed9(int32 a, float64 b, int8 c, float32 d, int64 e, uint16 f, native int g,
                                       float64 h, int32 i) cil managed noinlining
  {
    ldarg.0 conv.r8
    ldarg.1 ldc.r8 2 mul add
    ldarg.2 conv.r8 ldc.r8 3 mul add
    ldarg.3 conv.r8 ldc.r8 4 mul add
    ldarg.s 4 conv.r8 ldc.r8 5 mul add
    ldarg.s 5 conv.r8 ldc.r8 6 mul add
    ldarg.s 6 conv.r8 ldc.r8 7 mul add
    ldarg.s 7 ldc.r8 8 mul add
    ldarg.s 8 conv.r8 ldc.r8 9 mul add
    ret
  }
  .method public static float32 Mixed8(float32 a, int32 b, float64 c, int16 d, float32 e, int64 f, float64 g,
                                       float32 h) cil managed noinlining
  {
    ldarg.0
    ldarg.1 conv.r4 ldc.r4 2 mul add
    ldarg.2 conv.r4 ldc.r4 3 mul add
    ldarg.3 conv.r4 ldc.r4 4 mul add
    ldarg.s 4 ldc.r4 5 mul add
    ldarg.s 5 conv.r4 ldc.r4 6 mul add
    ldarg.s 6 conv.r4 ldc.r4 7 mul add
    ldarg.s 7 ldc.r4 8 mul add
    ret
  }
  // Small results come back as their own type (the caller widens nothing).
  .method public static int8 RetI1(int32 v) cil managed noinlining { ldarg.0 conv.i1 ret }
  .method public static uint8 RetU1(int32 v) cil managed noinlining { ldarg.0 conv.u1 ret }
  .method public static int16 RetI2(int32 v) cil managed noinlining { ldarg.0 conv.i2 ret }
  .method public static uint16 RetU2(int32 v) cil managed noinlining { ldarg.0 conv.u2 ret }
  .method public static char RetChar(int32 v) cil managed noinlining { ldarg.0 conv.u2 ret }
  .method public static bool RetBool(int32 v) cil managed noinlining { ldarg.0 ldc.i4.0 cgt.un ret }
  .method public static uint32 RetU4(int32 v) cil managed noinlining { ldarg.0 ret }
  .method public static float32 RetR4(float32 v) cil managed noinlining { ldarg.0 ldc.r4 0.5 add ret }
  .method public static float64 RetR8(float64 v) cil managed noinlining { ldarg.0 ldc.r8 0.25 add ret }
  .method public static string RetString(string s) cil managed noinlining { ldarg.0 ret }
  .method public static valuetype Pair RetPair(int32 a, int32 b) cil managed noinlining
  {
    .locals init (valuetype Pair p)
    ldloca.s p ldarg.0 stfld int32 Pair::a
    ldloca.s p ldarg.1 stfld int32 Pair::b
    ldloc.0 ret
  }
  .method public static valuetype Triple RetTriple(int64 x, int64 y, int64 z) cil managed noinlining
  {
    .locals init (valuetype Triple t)
    ldloca.s t ldarg.0 stfld int64 Triple::x
    ldloca.s t ldarg.1 stfld int64 Triple::y
    ldloca.s t ldarg.2 stfld int64 Triple::z
    ldloc.0 ret
  }
  // A structure argument by value and one by reference.
  .method public static int64 SumTriple(valuetype Triple t, int32 k) cil managed noinlining
  {
    ldarg.0 ldfld int64 Triple::x
    ldarg.0 ldfld int64 Triple::y ldc.i4.2 conv.i8 mul add
    ldarg.0 ldfld int64 Triple::z ldc.i4.3 conv.i8 mul add
    ldarg.1 conv.i8 ldc.i4.4 conv.i8 mul add
    ret
  }
  .method public static void Bump(valuetype Pair& p, int64& n) cil managed noinlining
  {
    ldarg.0 ldarg.0 ldfld int32 Pair::a ldc.i4.1 add stfld int32 Pair::a
    ldarg.1 ldarg.1 ldind.i8 ldc.i4.2 conv.i8 mul stind.i8
    ret
  }
  // Throws when v is negative, from under a finally that notes 1 in last.
  .method public static int32 Throws(int32 v) cil managed noinlining
  {
    .try {
      ldarg.0 ldc.i4.0 bge.s fine
      ldstr "negative"
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
      throw
    fine:
      leave.s done
    } finally {
      ldsfld int64 Program::last ldc.i4.1 conv.i8 add stsfld int64 Program::last
      endfinally
    }
  done:
    ldarg.0 ret
  }
  // Ten arguments, then the same throw.
  .method public static int64 Throws10(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, int64 a9) cil managed noinlining
  {
    .maxstack 16
    ldarg.s 9 conv.i4 call int32 Program::Throws(int32) conv.i8
    ret
  }
  // Recursion alternating with Jitted::Down; the bottom throws when told to.
  .method public static int32 Down(int32 n, bool throw_at_bottom) cil managed noinlining
  {
    ldarg.0 ldc.i4.0 bgt.s deeper
    ldarg.1 brfalse.s bottom
    ldstr "bottom"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  bottom:
    ldc.i4.0 ret
  deeper:
    ldarg.0 ldc.i4.1 sub ldarg.1 call int32 Jitted::Down(int32, bool)
    ldarg.0 add ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    call int32 Jitted::Run()
    ret
  }
}

.class public auto ansi Jitted extends [System.Private.CoreLib]System.Object
{
  // Sum of (i + 1) * (i + 1) for i below n: the weighted sum of the arguments 1 .. n.
  .method public static int64 Expected(int32 n) cil managed
  {
    .locals init (int64 sum, int32 i)
  next:
    ldloc.1 ldarg.0 bge.s done
    ldloc.0 ldloc.1 ldc.i4.1 add ldloc.1 ldc.i4.1 add mul conv.i8 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
    br.s next
  done:
    ldloc.0 ret
  }
  .method public static int32 Down(int32 n, bool throw_at_bottom) cil managed noinlining
  {
    ldarg.0 ldc.i4.1 sub ldarg.1 call int32 Program::Down(int32, bool)
    ldarg.0 add ret
  }
  .method public static int32 Run() cil managed
  {
    .maxstack 32
    .locals init (class Program obj, valuetype Pair p, int64 n, valuetype Triple t, int32 caught)
    ldc.i4 1000 conv.i8 newobj instance void Program::.ctor(int64) stloc.0
    // Check 1: 0 parameters, static, instance and void.
     call int64 Program::S0()
    ldc.i4.s 0 call int64 Jitted::Expected(int32)
    beq.s s0_ok
    ldc.i4.s 1 ret
  s0_ok:
    ldloc.0  callvirt instance int64 Program::I0()
    ldc.i4.s 0 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i0_ok
    ldc.i4.s 1 ret
  i0_ok:
     call void Program::V0()
    ldsfld int64 Program::last ldc.i4.s 0 call int64 Jitted::Expected(int32)
    beq.s v0_ok
    ldc.i4.s 1 ret
  v0_ok:
    // Check 2: 1 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 call int64 Program::S1(int64)
    ldc.i4.s 1 call int64 Jitted::Expected(int32)
    beq.s s1_ok
    ldc.i4.s 2 ret
  s1_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 callvirt instance int64 Program::I1(int64)
    ldc.i4.s 1 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i1_ok
    ldc.i4.s 2 ret
  i1_ok:
    ldc.i4.s 1 conv.i8 call void Program::V1(int64)
    ldsfld int64 Program::last ldc.i4.s 1 call int64 Jitted::Expected(int32)
    beq.s v1_ok
    ldc.i4.s 2 ret
  v1_ok:
    // Check 3: 2 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 call int64 Program::S2(int64, int64)
    ldc.i4.s 2 call int64 Jitted::Expected(int32)
    beq.s s2_ok
    ldc.i4.s 3 ret
  s2_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 callvirt instance int64 Program::I2(int64, int64)
    ldc.i4.s 2 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i2_ok
    ldc.i4.s 3 ret
  i2_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 call void Program::V2(int64, int64)
    ldsfld int64 Program::last ldc.i4.s 2 call int64 Jitted::Expected(int32)
    beq.s v2_ok
    ldc.i4.s 3 ret
  v2_ok:
    // Check 4: 3 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 call int64 Program::S3(int64, int64, int64)
    ldc.i4.s 3 call int64 Jitted::Expected(int32)
    beq.s s3_ok
    ldc.i4.s 4 ret
  s3_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 callvirt instance int64 Program::I3(int64, int64, int64)
    ldc.i4.s 3 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i3_ok
    ldc.i4.s 4 ret
  i3_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 call void Program::V3(int64, int64, int64)
    ldsfld int64 Program::last ldc.i4.s 3 call int64 Jitted::Expected(int32)
    beq.s v3_ok
    ldc.i4.s 4 ret
  v3_ok:
    // Check 5: 4 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 call int64 Program::S4(int64, int64, int64, int64)
    ldc.i4.s 4 call int64 Jitted::Expected(int32)
    beq.s s4_ok
    ldc.i4.s 5 ret
  s4_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 callvirt instance int64 Program::I4(int64, int64, int64, int64)
    ldc.i4.s 4 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i4_ok
    ldc.i4.s 5 ret
  i4_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 call void Program::V4(int64, int64, int64, int64)
    ldsfld int64 Program::last ldc.i4.s 4 call int64 Jitted::Expected(int32)
    beq.s v4_ok
    ldc.i4.s 5 ret
  v4_ok:
    // Check 6: 5 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 call int64 Program::S5(int64, int64, int64, int64, int64)
    ldc.i4.s 5 call int64 Jitted::Expected(int32)
    beq.s s5_ok
    ldc.i4.s 6 ret
  s5_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 callvirt instance int64 Program::I5(int64, int64, int64, int64, int64)
    ldc.i4.s 5 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i5_ok
    ldc.i4.s 6 ret
  i5_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 call void Program::V5(int64, int64, int64, int64, int64)
    ldsfld int64 Program::last ldc.i4.s 5 call int64 Jitted::Expected(int32)
    beq.s v5_ok
    ldc.i4.s 6 ret
  v5_ok:
    // Check 7: 6 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 call int64 Program::S6(int64, int64, int64, int64, int64, int64)
    ldc.i4.s 6 call int64 Jitted::Expected(int32)
    beq.s s6_ok
    ldc.i4.s 7 ret
  s6_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 callvirt instance int64 Program::I6(int64, int64, int64, int64, int64, int64)
    ldc.i4.s 6 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i6_ok
    ldc.i4.s 7 ret
  i6_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 call void Program::V6(int64, int64, int64, int64, int64, int64)
    ldsfld int64 Program::last ldc.i4.s 6 call int64 Jitted::Expected(int32)
    beq.s v6_ok
    ldc.i4.s 7 ret
  v6_ok:
    // Check 8: 7 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 call int64 Program::S7(int64, int64, int64, int64, int64, int64, int64)
    ldc.i4.s 7 call int64 Jitted::Expected(int32)
    beq.s s7_ok
    ldc.i4.s 8 ret
  s7_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 callvirt instance int64 Program::I7(int64, int64, int64, int64, int64, int64, int64)
    ldc.i4.s 7 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i7_ok
    ldc.i4.s 8 ret
  i7_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 call void Program::V7(int64, int64, int64, int64, int64, int64, int64)
    ldsfld int64 Program::last ldc.i4.s 7 call int64 Jitted::Expected(int32)
    beq.s v7_ok
    ldc.i4.s 8 ret
  v7_ok:
    // Check 9: 8 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 call int64 Program::S8(int64, int64, int64, int64, int64, int64, int64, int64)
    ldc.i4.s 8 call int64 Jitted::Expected(int32)
    beq.s s8_ok
    ldc.i4.s 9 ret
  s8_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 callvirt instance int64 Program::I8(int64, int64, int64, int64, int64, int64, int64, int64)
    ldc.i4.s 8 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i8_ok
    ldc.i4.s 9 ret
  i8_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 call void Program::V8(int64, int64, int64, int64, int64, int64, int64, int64)
    ldsfld int64 Program::last ldc.i4.s 8 call int64 Jitted::Expected(int32)
    beq.s v8_ok
    ldc.i4.s 9 ret
  v8_ok:
    // Check 10: 9 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 ldc.i4.s 9 conv.i8 call int64 Program::S9(int64, int64, int64, int64, int64, int64, int64, int64, int64)
    ldc.i4.s 9 call int64 Jitted::Expected(int32)
    beq.s s9_ok
    ldc.i4.s 10 ret
  s9_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 ldc.i4.s 9 conv.i8 callvirt instance int64 Program::I9(int64, int64, int64, int64, int64, int64, int64, int64, int64)
    ldc.i4.s 9 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i9_ok
    ldc.i4.s 10 ret
  i9_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 ldc.i4.s 9 conv.i8 call void Program::V9(int64, int64, int64, int64, int64, int64, int64, int64, int64)
    ldsfld int64 Program::last ldc.i4.s 9 call int64 Jitted::Expected(int32)
    beq.s v9_ok
    ldc.i4.s 10 ret
  v9_ok:
    // Check 11: 10 parameters, static, instance and void.
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 ldc.i4.s 9 conv.i8 ldc.i4.s 10 conv.i8 call int64 Program::S10(int64, int64, int64, int64, int64, int64, int64, int64, int64, int64)
    ldc.i4.s 10 call int64 Jitted::Expected(int32)
    beq.s s10_ok
    ldc.i4.s 11 ret
  s10_ok:
    ldloc.0 ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 ldc.i4.s 9 conv.i8 ldc.i4.s 10 conv.i8 callvirt instance int64 Program::I10(int64, int64, int64, int64, int64, int64, int64, int64, int64, int64)
    ldc.i4.s 10 call int64 Jitted::Expected(int32) ldc.i4 1000 conv.i8 add
    beq.s i10_ok
    ldc.i4.s 11 ret
  i10_ok:
    ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 ldc.i4.s 9 conv.i8 ldc.i4.s 10 conv.i8 call void Program::V10(int64, int64, int64, int64, int64, int64, int64, int64, int64, int64)
    ldsfld int64 Program::last ldc.i4.s 10 call int64 Jitted::Expected(int32)
    beq.s v10_ok
    ldc.i4.s 11 ret
  v10_ok:
    // Check 20: mixed arguments, nine and eight.
    ldc.i4.1 ldc.r8 2 ldc.i4.3 ldc.r4 4 ldc.i4.5 conv.i8 ldc.i4.6 ldc.i4.7 conv.i ldc.r8 8 ldc.i4.s 9
    call float64 Program::Mixed9(int32, float64, int8, float32, int64, uint16, native int, float64, int32)
    ldc.r8 285 beq.s mixed9_ok
    ldc.i4.s 20 ret
  mixed9_ok:
    ldc.r4 1 ldc.i4.2 ldc.r8 3 ldc.i4.4 ldc.r4 5 ldc.i4.6 conv.i8 ldc.r8 7 ldc.r4 8
    call float32 Program::Mixed8(float32, int32, float64, int16, float32, int64, float64, float32)
    ldc.r4 204 beq.s mixed8_ok
    ldc.i4.s 20 ret
  mixed8_ok:
    // Check 21: small integer results keep their sign or lose it as their type says.
    ldc.i4 255 call int8 Program::RetI1(int32) ldc.i4.m1 beq.s ret_i1_ok
    ldc.i4.s 21 ret
  ret_i1_ok:
    ldc.i4.m1 call uint8 Program::RetU1(int32) ldc.i4 255 beq.s ret_u1_ok
    ldc.i4.s 21 ret
  ret_u1_ok:
    ldc.i4 65535 call int16 Program::RetI2(int32) ldc.i4.m1 beq.s ret_i2_ok
    ldc.i4.s 21 ret
  ret_i2_ok:
    ldc.i4.m1 call uint16 Program::RetU2(int32) ldc.i4 65535 beq.s ret_u2_ok
    ldc.i4.s 21 ret
  ret_u2_ok:
    ldc.i4.m1 call char Program::RetChar(int32) ldc.i4 65535 beq.s ret_char_ok
    ldc.i4.s 21 ret
  ret_char_ok:
    ldc.i4.7 call bool Program::RetBool(int32) ldc.i4.1 beq.s ret_bool_ok
    ldc.i4.s 21 ret
  ret_bool_ok:
    ldc.i4.m1 call uint32 Program::RetU4(int32) conv.u8 ldc.i4.m1 conv.u4 conv.u8 beq.s ret_u4_ok
    ldc.i4.s 21 ret
  ret_u4_ok:
    // Check 22: floating-point, string and structure results.
    ldc.r4 1.5 call float32 Program::RetR4(float32) ldc.r4 2 beq.s ret_r4_ok
    ldc.i4.s 22 ret
  ret_r4_ok:
    ldc.r8 1.5 call float64 Program::RetR8(float64) ldc.r8 1.75 beq.s ret_r8_ok
    ldc.i4.s 22 ret
  ret_r8_ok:
    ldstr "entry" dup call string Program::RetString(string) beq.s ret_str_ok
    ldc.i4.s 22 ret
  ret_str_ok:
    ldc.i4.s 11 ldc.i4.s -12 call valuetype Pair Program::RetPair(int32, int32) stloc.1
    ldloca.s p ldfld int32 Pair::a ldc.i4.s 11 bne.un.s pair_bad
    ldloca.s p ldfld int32 Pair::b ldc.i4.s -12 beq.s pair_ok
  pair_bad:
    ldc.i4.s 22 ret
  pair_ok:
    ldc.i4.1 conv.i8 ldc.i4.2 conv.i8 ldc.i4.3 conv.i8 call valuetype Triple Program::RetTriple(int64, int64, int64)
    stloc.3
    // Check 23: a structure argument by value (1 + 2*2 + 3*3 + 4*5 = 34).
    ldloc.3 ldc.i4.5 call int64 Program::SumTriple(valuetype Triple, int32) ldc.i4.s 34 conv.i8 beq.s triple_ok
    ldc.i4.s 23 ret
  triple_ok:
    // Check 24: arguments by reference are changed in place.
    ldloca.s p ldc.i4.s 21 conv.i8 stloc.2 ldloca.s n call void Program::Bump(valuetype Pair&, int64&)
    ldloca.s p ldfld int32 Pair::a ldc.i4.s 12 bne.un.s bump_bad
    ldloc.2 ldc.i4.s 42 conv.i8 beq.s bump_ok
  bump_bad:
    ldc.i4.s 24 ret
  bump_ok:
    // Check 25: an exception leaves the interpreted method (its finally ran) into this handler;
    // the same through the entry of ten arguments.
    ldc.i4.0 conv.i8 stsfld int64 Program::last
    .try {
      ldc.i4.m1 call int32 Program::Throws(int32) pop
      leave.s not_thrown
    } catch [System.Private.CoreLib]System.InvalidOperationException {
      pop
      ldloc.s caught ldc.i4.1 add stloc.s caught
      leave.s thrown
    }
  not_thrown:
    ldc.i4.s 25 ret
  thrown:
    .try {
      ldc.i4.s 1 conv.i8 ldc.i4.s 2 conv.i8 ldc.i4.s 3 conv.i8 ldc.i4.s 4 conv.i8 ldc.i4.s 5 conv.i8 ldc.i4.s 6 conv.i8 ldc.i4.s 7 conv.i8 ldc.i4.s 8 conv.i8 ldc.i4.s 9 conv.i8 ldc.i4.m1 conv.i8
      call int64 Program::Throws10(int64, int64, int64, int64, int64, int64, int64, int64, int64, int64) pop
      leave.s not_thrown10
    } catch [System.Private.CoreLib]System.InvalidOperationException {
      pop
      ldloc.s caught ldc.i4.1 add stloc.s caught
      leave.s thrown10
    }
  not_thrown10:
    ldc.i4.s 25 ret
  thrown10:
    ldloc.s caught ldc.i4.2 bne.un.s throws_bad
    ldsfld int64 Program::last ldc.i4.2 conv.i8 beq.s throws_ok
  throws_bad:
    ldc.i4.s 25 ret
  throws_ok:
    // Check 26: recursion alternating between both sides, 200 deep, returns and throws.
    ldc.i4 200 ldc.i4.0 call int32 Jitted::Down(int32, bool) ldc.i4 20100 beq.s down_ok
    ldc.i4.s 26 ret
  down_ok:
    .try {
      ldc.i4 200 ldc.i4.1 call int32 Jitted::Down(int32, bool) pop
      leave.s down_not_thrown
    } catch [System.Private.CoreLib]System.InvalidOperationException {
      pop
      leave.s down_thrown
    }
  down_not_thrown:
    ldc.i4.s 26 ret
  down_thrown:
    ldc.i4.s 100
    ret
  }
}
