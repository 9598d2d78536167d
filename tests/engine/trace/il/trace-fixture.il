// Methods the call-trace and profiler-instrumentation tests compile, call and describe: classes
// in two namespaces for the trace filter, signatures of each value kind for the printers, a
// small callee the JIT inlines and an instance method for `this`.
.assembly extern System.Private.CoreLib {}
.assembly TraceFixture {}
.class public auto ansi beforefieldinit Alpha.Widget extends [System.Private.CoreLib]System.Object
{
  .field public int32 seed
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldc.i4.3
    stfld int32 Alpha.Widget::seed
    ret
  }
  .method public instance int32 Scaled(int32 k) cil managed noinlining
  {
    ldarg.0
    ldfld int32 Alpha.Widget::seed
    ldarg.1
    mul
    ret
  }
  .method public static int32 Small(int32 x) cil managed aggressiveinlining
  {
    ldarg.0
    ldc.i4.1
    add
    ret
  }
  .method public static int32 CallsSmall(int32 x) cil managed noinlining
  {
    ldarg.0
    call int32 Alpha.Widget::Small(int32)
    ret
  }
  .method public static int32 Pair(int32 a, int32& b, int32 c) cil managed noinlining
  {
    ldarg.0
    ret
  }
  .method public static int32 Five() cil managed noinlining
  {
    ldc.i4.5
    ret
  }
  .method public static int64 Long() cil managed noinlining
  {
    ldc.i8 0x1122334455
    ret
  }
  .method public static void Nothing(string s, object o) cil managed noinlining
  {
    ret
  }
  // An argument and a local, for the variable locations a profiler with call contexts reads.
  .method public static int32 WithLocal(int32 x) cil managed noinlining
  {
    .locals init (int32 v)
    ldloca.s 0
    ldarg.0
    ldc.i4.7
    mul
    stind.i4
    ldloc.0
    ret
  }
  .method public static int32 Throws(int32 x) cil managed noinlining
  {
    ldstr "boom"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  }
}
.class public auto ansi beforefieldinit Beta.Gadget extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Run(int32 x) cil managed noinlining
  {
    ldarg.0
    ret
  }
}
.class public auto ansi beforefieldinit Alpha.Traced extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Twice(int32 x) cil managed noinlining
  {
    ldarg.0
    ldc.i4.2
    mul
    ret
  }
}
// The clause events: a leave through a finally; an exception thrown through a finally, caught and
// left through an outer finally; a filter that accepts.
.class public auto ansi beforefieldinit Gamma.Clauses extends [System.Private.CoreLib]System.Object
{
  .method public static int32 LeaveTry(int32 x) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 stloc.0 leave.s Out }
    finally { ldloc.0 ldc.i4.1 add stloc.0 endfinally }
  Out:
    ldloc.0
    ret
  }
  // Clause 0 the inner finally (run by dispatch), 1 the catch, 2 the outer finally (run by the
  // catch's leave, which passes the caught exception): 1 + 10 + 100.
  .method public static int32 LeaveCatch(int32 x) cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      .try {
        .try { ldstr "boom" newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string) throw }
        finally { ldloc.0 ldc.i4.1 add stloc.0 endfinally }
      }
      catch [System.Private.CoreLib]System.InvalidOperationException { pop ldloc.0 ldc.i4.s 10 add stloc.0 leave.s Out }
    }
    finally { ldloc.0 ldc.i4.s 100 add stloc.0 endfinally }
  Out:
    ldloc.0
    ret
  }
  .method public static int32 Filtered(int32 x) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldstr "boom" newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string) throw }
    filter { pop ldc.i4.1 endfilter }
    { pop ldarg.0 stloc.0 leave.s Out }
  Out:
    ldloc.0
    ret
  }
}

// Source positions, one of them in code that never runs (its point has no native code), for the
// line table of the native debugger records.
.class public auto ansi beforefieldinit Delta.Lines extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Dead() cil managed noinlining
  {
    .maxstack 8
    .line 10:5 'src/dead.cs'
    ldc.i4.7
    .line 11:5
    ret
    .line 12:5
    ldc.i4.8
    .line 13:5
    ret
  }
}
