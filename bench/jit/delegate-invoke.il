// The loops of the delegate Invoke benchmark: 10^8 steps of an accumulator, each through a direct
// call, an Invoke of a delegate over a static method, an Invoke of a delegate closed over an
// instance, or (mode "none") added in place. The mode is the first argument; the program exits
// 100 when the accumulator ends at 10^8, so a wrong path never passes for a fast one.
.assembly extern System.Private.CoreLib {}
.assembly 'delegate-invoke' {}
.class public auto ansi sealed Step extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a) runtime managed {}
}
.class public auto ansi Adder extends [System.Private.CoreLib]System.Object
{
  .field public int32 By
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 by) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Adder::By ret }
  .method public hidebysig instance int32 Add(int32 a) cil managed noinlining
  { ldarg.1 ldarg.0 ldfld int32 Adder::By add ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Next(int32 a) cil managed noinlining { ldarg.0 ldc.i4.1 add ret }
  .method public static int32 InPlace(int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.0 bge.s D
    ldloc.0 ldc.i4.1 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 Direct(int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.0 bge.s D
    ldloc.0 call int32 Program::Next(int32) stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 Through(class Step step, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 ldloc.0 callvirt instance int32 Step::Invoke(int32) stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (string mode, int32 n, int32 acc)
    ldarg.0 ldlen conv.i4 ldc.i4.1 beq.s HAVE
    ldc.i4.2 ret
  HAVE: ldarg.0 ldc.i4.0 ldelem.ref stloc.0
    ldc.i4 100000000 stloc.1
    ldloc.0 ldstr "none" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brfalse.s NOT_NONE
    ldloc.1 call int32 Program::InPlace(int32) stloc.2 br CHECK
  NOT_NONE: ldloc.0 ldstr "direct" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brfalse.s NOT_DIRECT
    ldloc.1 call int32 Program::Direct(int32) stloc.2 br CHECK
  NOT_DIRECT: ldloc.0 ldstr "static" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brfalse.s NOT_STATIC
    ldnull ldftn int32 Program::Next(int32) newobj instance void Step::.ctor(object, native int)
    ldloc.1 call int32 Program::Through(class Step, int32) stloc.2 br CHECK
  NOT_STATIC: ldloc.0 ldstr "closed" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brfalse.s UNKNOWN
    ldc.i4.1 newobj instance void Adder::.ctor(int32)
    ldftn instance int32 Adder::Add(int32) newobj instance void Step::.ctor(object, native int)
    ldloc.1 call int32 Program::Through(class Step, int32) stloc.2 br CHECK
  UNKNOWN: ldc.i4.3 ret
  CHECK: ldloc.2 ldloc.1 beq.s OK
    ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
}
