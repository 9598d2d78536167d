// Compares of a value with a constant, as a branch and as ceq: with the machine description in
// place the compare carries the constant as its immediate.
.class public auto ansi abstract sealed CmpImm.K extends [System.Private.CoreLib]System.Object
{
  .method public static int32 GtK(int32 x) cil managed noinlining { ldarg.0 ldc.i4 1000 bgt.s A ldc.i4.0 ret A: ldc.i4.1 ret }
  .method public static int32 LongLtK(int64 x) cil managed noinlining { ldarg.0 ldc.i8 -5 blt.s A ldc.i4.0 ret A: ldc.i4.1 ret }
  .method public static int32 EqK(int32 x) cil managed noinlining { ldarg.0 ldc.i4 77 ceq ret }
}
