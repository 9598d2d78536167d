// A dynamic method summing an int[] (a local, labels, a loop) run through a delegate and through
// Invoke; a second dynamic method calls the first; a call of a dynamic method not created yet is
// invalid until that method is created, which patches it in. Each failed check returns its own number.
.assembly extern System.Private.CoreLib {}
.assembly 'emit-dynamic-sum' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method private static class [System.Private.CoreLib]System.Type T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  {
    .maxstack 8
    ldarg.0 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }

  // int32 (int32[]) as a parameter array.
  .method private static class [System.Private.CoreLib]System.Type[] IntArrayParam() cil managed
  {
    .maxstack 8
    ldc.i4.1 newarr [System.Private.CoreLib]System.Type
    dup ldc.i4.0 ldtoken int32[] call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) stelem.ref
    ret
  }

  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod NewIntArrayMethod(string name) cil managed
  {
    .maxstack 8
    ldarg.0
    ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call class [System.Private.CoreLib]System.Type[] Program::IntArrayParam()
    newobj instance void [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::.ctor(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type[])
    ret
  }

  // s = 0; for (i = 0; i < a.Length; i++) s += a[i]; return s;
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod MakeSum() cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm,
                  class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il,
                  class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder s,
                  class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder i,
                  valuetype [System.Private.CoreLib]System.Reflection.Emit.Label loop,
                  valuetype [System.Private.CoreLib]System.Reflection.Emit.Label test)
    ldstr "Sum" call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewIntArrayMethod(string) stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DeclareLocal(class [System.Private.CoreLib]System.Type) stloc.2
    ldloc.1 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DeclareLocal(class [System.Private.CoreLib]System.Type) stloc.3
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DefineLabel() stloc.s loop
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DefineLabel() stloc.s test
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.2
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc_S ldloc.3
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Br ldloc.s test
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, valuetype [System.Private.CoreLib]System.Reflection.Emit.Label)
    ldloc.1 ldloc.s loop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::MarkLabel(valuetype [System.Private.CoreLib]System.Reflection.Emit.Label)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.2
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc_S ldloc.3
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldelem_I4
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Add
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.2
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.3
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_S ldc.i4.1 conv.u1
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, uint8)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Add
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.3
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldloc.s test callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::MarkLabel(valuetype [System.Private.CoreLib]System.Reflection.Emit.Label)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.3
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldlen
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Conv_I4
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Blt_S ldloc.s loop
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, valuetype [System.Private.CoreLib]System.Reflection.Emit.Label)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.2
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0
    ret
  }

  // Twice(a) = callee(a) * 2, with callee a dynamic method (created or not yet).
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod MakeTwice(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod callee) cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm,
                  class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il)
    ldstr "Twice" call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewIntArrayMethod(string) stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Call ldarg.0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.MethodInfo)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_2
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Mul
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0
    ret
  }

  .method private static class [System.Private.CoreLib]System.Func`2<int32[], int32> DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm) cil managed
  {
    .maxstack 8
    ldarg.0
    ldtoken class [System.Private.CoreLib]System.Func`2<int32[], int32>
    call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::CreateDelegate(class [System.Private.CoreLib]System.Type)
    castclass class [System.Private.CoreLib]System.Func`2<int32[], int32>
    ret
  }

  .method private static int32 CallThrough(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, int32[] a) cil managed
  {
    .maxstack 8
    ldarg.0 call class [System.Private.CoreLib]System.Func`2<int32[], int32> Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod)
    ldarg.1
    callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32[], int32>::Invoke(!0)
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32[] a, class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod sum,
                  class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod twice,
                  class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod later,
                  class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod early)
    ldc.i4.5 newarr int32 stloc.0
    ldloc.0 ldc.i4.0 ldc.i4.1 stelem.i4
    ldloc.0 ldc.i4.1 ldc.i4.2 stelem.i4
    ldloc.0 ldc.i4.2 ldc.i4.3 stelem.i4
    ldloc.0 ldc.i4.3 ldc.i4.4 stelem.i4
    ldloc.0 ldc.i4.4 ldc.i4.5 stelem.i4
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::MakeSum() stloc.1
    // Through a delegate.
    ldloc.1 ldloc.0 call int32 Program::CallThrough(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32[])
    ldc.i4.s 15 beq.s DelegateOk
    ldc.i4.1 ret
  DelegateOk:
    // Through Invoke, boxed.
    ldloc.1 ldnull ldc.i4.1 newarr [System.Private.CoreLib]System.Object dup ldc.i4.0 ldloc.0 stelem.ref
    callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any int32 ldc.i4.s 15 beq.s InvokeOk
    ldc.i4.2 ret
  InvokeOk:
    // A second method calling the first.
    ldloc.1 call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::MakeTwice(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod) stloc.2
    ldloc.2 ldloc.0 call int32 Program::CallThrough(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32[])
    ldc.i4.s 30 beq.s TwiceOk
    ldc.i4.3 ret
  TwiceOk:
    // A caller created before its callee: its call is invalid until the callee is created,
    // which patches the callee in.
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::MakeSum() stloc.3
    ldloc.3 call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::MakeTwice(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod) stloc.s early
    .try
    {
      ldloc.s early call class [System.Private.CoreLib]System.Func`2<int32[], int32> Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod) pop
      leave.s NotRefused
    }
    catch [System.Private.CoreLib]System.InvalidProgramException
    {
      pop leave.s Refused
    }
  NotRefused:
    ldc.i4.4 ret
  Refused:
    ldloc.3 call class [System.Private.CoreLib]System.Func`2<int32[], int32> Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod) pop
    ldloc.s early ldloc.0 call int32 Program::CallThrough(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32[])
    ldc.i4.s 30 beq.s PatchedOk
    ldc.i4.5 ret
  PatchedOk:
    ldc.i4 100
    ret
  }
}
