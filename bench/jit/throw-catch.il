// The loops of the IL throw benchmark: 10^5 rounds of a call 10 compiled frames deep, caught by
// the frame above them. Mode "throw": the innermost frame throws a new Exception, caught at the
// top; mode "none": the same calls return normally. The mode is the first argument; the program
// exits 100 only when every round took its path (all caught, or all returned 10), so a wrong path
// never passes for a fast one.
.assembly extern System.Private.CoreLib {}
.assembly 'throw-catch' {}
.class public auto ansi abstract sealed Frames extends [System.Private.CoreLib]System.Object
{
  .method public static int32 F0(int32 t) cil managed noinlining
  {
    ldarg.0 brfalse.s R
    newobj instance void [System.Private.CoreLib]System.Exception::.ctor() throw
  R: ldc.i4.1 ret
  }
  .method public static int32 F1(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F0(int32) ldc.i4.1 add ret }
  .method public static int32 F2(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F1(int32) ldc.i4.1 add ret }
  .method public static int32 F3(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F2(int32) ldc.i4.1 add ret }
  .method public static int32 F4(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F3(int32) ldc.i4.1 add ret }
  .method public static int32 F5(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F4(int32) ldc.i4.1 add ret }
  .method public static int32 F6(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F5(int32) ldc.i4.1 add ret }
  .method public static int32 F7(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F6(int32) ldc.i4.1 add ret }
  .method public static int32 F8(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F7(int32) ldc.i4.1 add ret }
  .method public static int32 F9(int32 t) cil managed noinlining { ldarg.0 call int32 Frames::F8(int32) ldc.i4.1 add ret }
  // 10 when the calls returned, -1 when the throw was caught here.
  .method public static int32 Round(int32 t) cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      ldarg.0 call int32 Frames::F9(int32) stloc.0
      leave.s D
    } catch [System.Private.CoreLib]System.Exception { pop ldc.i4.m1 stloc.0 leave.s D }
  D: ldloc.0 ret
  }
}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (int32 t, int32 i, int32 want)
    ldarg.0 ldlen conv.i4 ldc.i4.1 beq.s HAVE
    ldc.i4.2 ret
  HAVE: ldarg.0 ldc.i4.0 ldelem.ref ldstr "throw" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) stloc.0
    ldc.i4.s 10 stloc.2
    ldloc.0 brfalse.s L
    ldc.i4.m1 stloc.2
  L: ldloc.1 ldc.i4 100000 bge.s OK
    ldloc.0 call int32 Frames::Round(int32) ldloc.2 bne.un.s BAD
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  BAD: ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
}
