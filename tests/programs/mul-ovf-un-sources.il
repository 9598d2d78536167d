// Overflow-checked unsigned multiplications whose sources are read again afterwards: each
// remainder or quotient below divides a source of the multiplication before it, so the
// multiplication must leave every register but its result as it found it (the division wants its
// dividend in the register the multiplication works in). Main returns 100 when all checks pass.
.assembly extern System.Private.CoreLib {}
.assembly 'mul-ovf-un-sources' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // a % ~(a * b), unsigned: the dividend a is the multiplication's first source.
  .method public static int64 RemAfterMul(int64 a, int64 b) cil managed noinlining
  {
    ldarg.0 ldarg.0 ldarg.1 mul.ovf.un not rem.un ret
  }
  // a / ~(b * a), unsigned: the dividend a is the multiplication's second source.
  .method public static int64 DivAfterMul(int64 a, int64 b) cil managed noinlining
  {
    ldarg.0 ldarg.1 ldarg.0 mul.ovf.un not div.un ret
  }
  // The 32-bit form.
  .method public static int32 RemAfterMul32(int32 a, int32 b) cil managed noinlining
  {
    ldarg.0 ldarg.0 ldarg.1 mul.ovf.un not rem.un ret
  }
  // The reduced shape of the failing method: a value kept on the stack across branches, then
  // compared with a % ~(a * b).
  .method public static int32 CompareAfterMul(int64 a, int64 b, float64 f) cil managed noinlining
  {
    .locals init (int64 t)
    ldc.i8 4294967295
    ldarg.2
    ldc.r8 0.0
    blt SMALL
    ldc.i8 3
    stloc.0
    br JOIN
  SMALL:
    ldc.i8 2147483647
    stloc.0
  JOIN:
    ldloc.0
    sub.ovf
    ldarg.0
    ldarg.0
    ldarg.1
    mul.ovf.un
    not
    rem.un
    ble.un LE
    ldc.i4.2
    ret
  LE:
    ldc.i4.1
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 failures)
    ldc.i8 -2147483648 ldc.i8 0 call int64 Program::RemAfterMul(int64, int64)
    ldc.i8 -2147483648 beq OK1
    ldloc.0 ldc.i4.1 add stloc.0
  OK1:
    ldc.i8 -2 ldc.i8 0 call int64 Program::RemAfterMul(int64, int64)
    ldc.i8 -2 beq OK2
    ldloc.0 ldc.i4.1 add stloc.0
  OK2:
    ldc.i8 -2 ldc.i8 0 call int64 Program::DivAfterMul(int64, int64)
    ldc.i8 0 beq OK3
    ldloc.0 ldc.i4.1 add stloc.0
  OK3:
    ldc.i8 -1 ldc.i8 0 call int64 Program::DivAfterMul(int64, int64)
    ldc.i8 1 beq OK4
    ldloc.0 ldc.i4.1 add stloc.0
  OK4:
    ldc.i4 -16 ldc.i4.0 call int32 Program::RemAfterMul32(int32, int32)
    ldc.i4 -16 beq OK5
    ldloc.0 ldc.i4.1 add stloc.0
  OK5:
    ldc.i8 -2147483648 ldc.i8 0 ldc.r8 15026.5 call int32 Program::CompareAfterMul(int64, int64, float64)
    ldc.i4.1 beq OK6
    ldloc.0 ldc.i4.1 add stloc.0
  OK6:
    ldc.i8 3 ldc.i8 5 ldc.r8 1.0 call int32 Program::CompareAfterMul(int64, int64, float64)
    ldc.i4.2 beq OK7
    ldloc.0 ldc.i4.1 add stloc.0
  OK7:
    ldloc.0 brtrue FAIL
    ldc.i4 100 ret
  FAIL:
    ldloc.0 ret
  }
}
