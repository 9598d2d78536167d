// Dynamic methods die with their objects: ten thousand are made, called once and dropped; a weak
// reference to one sees it gone after a collection, the finalizer and another collection; one
// reachable only through its delegate survives the same and still runs. Each failed check
// returns its own number.
.assembly extern System.Private.CoreLib {}
.assembly 'emit-collect' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method private static class [System.Private.CoreLib]System.Type T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  {
    .maxstack 8
    ldarg.0 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }

  // x => x + k
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod AddK(int32 k) cil managed noinlining
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm,
                  class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il,
                  class [System.Private.CoreLib]System.Type[] params)
    ldc.i4.1 newarr [System.Private.CoreLib]System.Type stloc.2
    ldloc.2 ldc.i4.0 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) stelem.ref
    ldstr "AddK"
    ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldloc.2
    newobj instance void [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::.ctor(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type[])
    stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldarg.0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Add
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0
    ret
  }

  .method private static class [System.Private.CoreLib]System.Func`2<int32, int32> DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm) cil managed noinlining
  {
    .maxstack 8
    ldarg.0
    ldtoken class [System.Private.CoreLib]System.Func`2<int32, int32>
    call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::CreateDelegate(class [System.Private.CoreLib]System.Type)
    castclass class [System.Private.CoreLib]System.Func`2<int32, int32>
    ret
  }

  // Makes, calls and drops one method; true when it answered right.
  .method private static bool MakeCallDrop(int32 k) cil managed noinlining
  {
    .maxstack 8
    ldarg.0 call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::AddK(int32)
    call class [System.Private.CoreLib]System.Func`2<int32, int32> Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod)
    ldc.i4.1 callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ldarg.0 ldc.i4.1 add ceq
    ret
  }

  .method private static class [System.Private.CoreLib]System.WeakReference WeakToCalledMethod() cil managed noinlining
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm)
    ldc.i4.7 call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::AddK(int32) stloc.0
    ldloc.0 call class [System.Private.CoreLib]System.Func`2<int32, int32> Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod)
    ldc.i4.1 callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0) pop
    ldloc.0 newobj instance void [System.Private.CoreLib]System.WeakReference::.ctor(object)
    ret
  }

  .method private static class [System.Private.CoreLib]System.Func`2<int32, int32> DelegateOnly() cil managed noinlining
  {
    .maxstack 8
    ldc.i4 1000 call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::AddK(int32)
    call class [System.Private.CoreLib]System.Func`2<int32, int32> Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod)
    ret
  }

  .method private static void FullCollection() cil managed noinlining
  {
    .maxstack 8
    call void [System.Private.CoreLib]System.GC::Collect()
    call void [System.Private.CoreLib]System.GC::WaitForPendingFinalizers()
    call void [System.Private.CoreLib]System.GC::Collect()
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32 i, class [System.Private.CoreLib]System.WeakReference weak,
                  class [System.Private.CoreLib]System.Func`2<int32, int32> survivor, int32 round)
  Loop:
    ldloc.0 call bool Program::MakeCallDrop(int32) brtrue.s Right
    ldc.i4.1 ret
  Right:
    ldloc.0 ldc.i4.1 add stloc.0
    ldloc.0 ldc.i4 10000 blt.s Loop
    call class [System.Private.CoreLib]System.WeakReference Program::WeakToCalledMethod() stloc.1
    call class [System.Private.CoreLib]System.Func`2<int32, int32> Program::DelegateOnly() stloc.2
    // A stale copy of the pointer on the stack may keep the object one more round.
  Collect:
    call void Program::FullCollection()
    ldloc.1 callvirt instance bool [System.Private.CoreLib]System.WeakReference::get_IsAlive() brfalse.s Died
    ldloc.3 ldc.i4.1 add stloc.3
    ldloc.3 ldc.i4.5 blt.s Collect
    ldc.i4.2 ret
  Died:
    ldloc.2 ldc.i4.5 callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ldc.i4 1005 beq.s SurvivorOk
    ldc.i4.3 ret
  SurvivorOk:
    ldc.i4 100
    ret
  }
}
