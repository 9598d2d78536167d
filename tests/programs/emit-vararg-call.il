// Calls of a variable-argument method from a method of a type built at run time, made with
// ILGenerator.EmitCall and optional parameter types: each call site passes its own extra
// arguments, which the callee counts and reads. Extra arguments for a method that takes none,
// and extra arguments from a dynamic method, are refused. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-vararg-call' {}

.class public auto ansi Program extends [C]System.Object
{
  // base * 100 + (count of extra arguments) * 10 + the first extra argument, an int32.
  .method public static vararg int32 Tally(int32 base) cil managed
  {
    .maxstack 8
    .locals init (valuetype [C]System.ArgIterator it, int32 count)
    ldloca.s it arglist call instance void [C]System.ArgIterator::.ctor(valuetype [C]System.RuntimeArgumentHandle)
    ldloca.s it call instance int32 [C]System.ArgIterator::GetRemainingCount() stloc.1
    ldarg.0 ldc.i4.s 100 mul ldloc.1 ldc.i4.s 10 mul add
    ldloca.s it call instance typedref [C]System.ArgIterator::GetNextArg() refanyval [C]System.Int32 ldind.i4 add
    ret
  }

  .method public static int32 Plain(int32 a) cil managed { .maxstack 8 ldarg.0 ret }

  .method private static class [C]System.Type T(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Reflection.MethodInfo M(string name) cil managed
  { .maxstack 8 ldtoken Program call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldarg.0 callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ret }

  .method private static void Int(class [C]System.Reflection.Emit.ILGenerator il, int32 v) cil managed
  {
    .maxstack 8
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4 ldarg.1
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ret
  }

  .method private static void CallTally(class [C]System.Reflection.Emit.ILGenerator il, class [C]System.Type[] extra) cil managed
  {
    .maxstack 8
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call
    ldstr "Tally" call class [C]System.Reflection.MethodInfo Program::M(string) ldarg.1
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::EmitCall(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo, class [C]System.Type[])
    ret
  }

  // Tally(5, __arglist(4)) + Tally(7, __arglist(2, 9, 3L)) = 514 + 732
  .method private static void EmitCalls(class [C]System.Reflection.Emit.ILGenerator il) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Type[] one, class [C]System.Type[] three)
    ldc.i4.1 newarr [C]System.Type stloc one
    ldloc one ldc.i4.0 ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    ldc.i4.3 newarr [C]System.Type stloc three
    ldloc three ldc.i4.0 ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    ldloc three ldc.i4.1 ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    ldloc three ldc.i4.2 ldtoken int64 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    ldarg.0 ldc.i4.5 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.4 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldloc one call void Program::CallTally(class [C]System.Reflection.Emit.ILGenerator, class [C]System.Type[])
    ldarg.0 ldc.i4.7 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.2 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.s 9 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I8 ldc.i8 3
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int64)
    ldarg.0 ldloc three call void Program::CallTally(class [C]System.Reflection.Emit.ILGenerator, class [C]System.Type[])
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Add callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  .method private static class [C]System.Type[] OneInt() cil managed
  {
    .maxstack 8
    ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    ret
  }

  // 0 when extra arguments for a method without variable arguments, and from a dynamic method,
  // are refused.
  .method private static int32 CheckRefusals(class [C]System.Reflection.Emit.ILGenerator il) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.DynamicMethod dm)
    .try {
      ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call
      ldstr "Plain" call class [C]System.Reflection.MethodInfo Program::M(string) call class [C]System.Type[] Program::OneInt()
      callvirt instance void [C]System.Reflection.Emit.ILGenerator::EmitCall(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo, class [C]System.Type[])
      leave.s PlainAccepted
    } catch [C]System.InvalidOperationException { pop leave.s PlainRefused }
  PlainAccepted:
    ldc.i4.1 ret
  PlainRefused:
    ldstr "D" ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldc.i4.0 newarr [C]System.Type
    newobj instance void [C]System.Reflection.Emit.DynamicMethod::.ctor(string, class [C]System.Type, class [C]System.Type[]) stloc dm
    .try {
      ldloc dm callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.DynamicMethod::GetILGenerator()
      ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call
      ldstr "Tally" call class [C]System.Reflection.MethodInfo Program::M(string) call class [C]System.Type[] Program::OneInt()
      callvirt instance void [C]System.Reflection.Emit.ILGenerator::EmitCall(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo, class [C]System.Type[])
      leave.s DynamicAccepted
    } catch [C]System.NotSupportedException { pop leave.s DynamicRefused }
  DynamicAccepted:
    ldc.i4.2 ret
  DynamicRefused:
    ldc.i4.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ModuleBuilder mb, class [C]System.Reflection.Emit.TypeBuilder tb,
                  class [C]System.Reflection.Emit.ILGenerator il, class [C]System.Type t, int32 r)
    ldstr "Varargs" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "Varargs" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string) stloc mb
    ldloc mb ldstr "Gen.Caller" ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes)
    stloc tb
    ldloc tb ldstr "Calls" ldc.i4.s 0x16 ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldc.i4.0 newarr [C]System.Type
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il call void Program::EmitCalls(class [C]System.Reflection.Emit.ILGenerator)
    ldloc tb ldstr "Unused" ldc.i4.s 0x16 ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldc.i4.0 newarr [C]System.Type
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il call int32 Program::CheckRefusals(class [C]System.Reflection.Emit.ILGenerator) stloc r
    ldloc r brfalse.s Refused
    ldc.i4.s 10 ldloc r add ret
  Refused:
    ldloc il ldc.i4.0 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc t ldstr "Calls" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any [C]System.Int32 ldc.i4 1246 beq.s Sum
    ldc.i4.1 ret
  Sum:
    ldc.i4.s 100 ret
  }
}
