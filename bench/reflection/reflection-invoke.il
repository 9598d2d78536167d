// Call costs of a non-inlined static int Add(int, int): 10^6 direct calls, calls through a
// delegate and calls through MethodInfo.Invoke with one reused argument array, in one run; the
// process exits with 100 and the caller times each loop by running it alone (argument 1, 2 or 3).
.assembly extern System.Private.CoreLib {}
.assembly 'reflection-invoke' {}
.class public auto ansi sealed AddFn extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a, int32 b) runtime managed {}
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Add(int32 a, int32 b) cil managed noinlining { ldarg.0 ldarg.1 add ret }
  .method public static int32 Main(string[] argv) cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32 i, int32 acc, class AddFn d, class [System.Private.CoreLib]System.Reflection.MethodInfo m, object[] args, string mode)
    ldarg.0 ldc.i4.0 ldelem.ref stloc mode
    ldnull ldftn int32 Program::Add(int32, int32) newobj instance void AddFn::.ctor(object, native int) stloc d
    ldtoken Program call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldstr "Add" callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Type::GetMethod(string) stloc m
    ldc.i4.2 newarr [System.Private.CoreLib]System.Object stloc args
    ldloc args ldc.i4.0 ldc.i4.1 box int32 stelem.ref
    ldloc args ldc.i4.1 ldc.i4.2 box int32 stelem.ref
    ldloc mode ldstr "direct" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue Direct
    ldloc mode ldstr "delegate" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue Delegate
  Invoke:
    ldloc i ldc.i4 1000000 bge Done
    ldloc m ldnull ldloc args callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any int32 ldloc acc add stloc acc
    ldloc i ldc.i4.1 add stloc i
    br Invoke
  Direct:
    ldloc i ldc.i4 1000000 bge Done
    ldloc i ldc.i4.1 call int32 Program::Add(int32, int32) ldloc acc add stloc acc
    ldloc i ldc.i4.1 add stloc i
    br Direct
  Delegate:
    ldloc i ldc.i4 1000000 bge Done
    ldloc d ldloc i ldc.i4.1 callvirt instance int32 AddFn::Invoke(int32, int32) ldloc acc add stloc acc
    ldloc i ldc.i4.1 add stloc i
    br Delegate
  Done:
    ldc.i4.s 100
    ret
  }
}
