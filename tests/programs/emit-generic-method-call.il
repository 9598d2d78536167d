// Calls of a generic method builder's instances (MethodBuilder.MakeGenericMethod) from emitted
// IL: Gen.Calls has Which<U>() returning typeof(U), and Str() and Self() calling Which<string>
// and Which<Calls>, the second over the type being built. MakeGenericMethod refuses a method
// that is not generic, null or missing arguments and a wrong count. Each failed check returns its
// own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-generic-method-call' {}

.class public auto ansi Program extends [C]System.Object
{
  .method private static class [C]System.Type Of(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type[] One(class [C]System.Type t) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldarg.0 stelem.ref ret }

  .method private static class [C]System.Reflection.Emit.MethodBuilder Define(class [C]System.Reflection.Emit.TypeBuilder tb, string name) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 ldc.i4.s 0x16 ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    ret
  }

  // static Type name() => Which<arg>();
  .method private static void DefineCaller(class [C]System.Reflection.Emit.TypeBuilder tb, string name, class [C]System.Reflection.Emit.MethodBuilder which,
      class [C]System.Type arg) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ILGenerator il)
    ldarg.0 ldarg.1 call class [C]System.Reflection.Emit.MethodBuilder Program::Define(class [C]System.Reflection.Emit.TypeBuilder, string)
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call
    ldarg.2 ldarg.3 call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[])
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  // 0 when MakeGenericMethod refuses a method that is not generic, null arguments, a null
  // argument and a wrong count.
  .method private static int32 CheckRefusals(class [C]System.Reflection.Emit.MethodBuilder plain, class [C]System.Reflection.Emit.MethodBuilder which) cil managed
  {
    .maxstack 8
    .try {
      ldarg.0 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type)
      callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop
      leave.s PlainAccepted
    } catch [C]System.InvalidOperationException { pop leave.s PlainRefused }
  PlainAccepted:
    ldc.i4.1 ret
  PlainRefused:
    .try {
      ldarg.1 ldnull callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop
      leave.s NullAccepted
    } catch [C]System.ArgumentNullException { pop leave.s NullRefused }
  NullAccepted:
    ldc.i4.2 ret
  NullRefused:
    .try {
      ldarg.1 ldnull call class [C]System.Type[] Program::One(class [C]System.Type)
      callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop
      leave.s NullArgAccepted
    } catch [C]System.ArgumentException { pop leave.s NullArgRefused }
  NullArgAccepted:
    ldc.i4.3 ret
  NullArgRefused:
    .try {
      ldarg.1 ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
      callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop
      leave.s CountAccepted
    } catch [C]System.ArgumentException { pop leave.s CountRefused }
  CountAccepted:
    ldc.i4.4 ret
  CountRefused:
    ldc.i4.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.MethodBuilder which, class [C]System.Type u,
                  class [C]System.Reflection.Emit.ILGenerator il, class [C]System.Reflection.Emit.MethodBuilder plain, class [C]System.Type t, int32 r)
    ldstr "GenericCalls" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "GenericCalls" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string)
    ldstr "Gen.Calls" ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb
    // Which<U>() => typeof(U)
    ldloc tb ldstr "Which" call class [C]System.Reflection.Emit.MethodBuilder Program::Define(class [C]System.Reflection.Emit.TypeBuilder, string) stloc which
    ldloc which ldc.i4.1 newarr [C]System.String dup ldc.i4.0 ldstr "U" stelem.ref
    callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.MethodBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc u
    ldloc which callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldloc u callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldstr "GetTypeFromHandle" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "Str" ldloc which ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle)
    call void Program::DefineCaller(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Reflection.Emit.MethodBuilder, class [C]System.Type)
    ldloc tb ldstr "Self" ldloc which ldloc tb
    call void Program::DefineCaller(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Reflection.Emit.MethodBuilder, class [C]System.Type)
    ldloc tb ldstr "Plain" call class [C]System.Reflection.Emit.MethodBuilder Program::Define(class [C]System.Reflection.Emit.TypeBuilder, string) stloc plain
    ldloc plain callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldnull callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc plain ldloc which call int32 Program::CheckRefusals(class [C]System.Reflection.Emit.MethodBuilder, class [C]System.Reflection.Emit.MethodBuilder) stloc r
    ldloc r brfalse.s Refused
    ldc.i4.s 10 ldloc r add ret
  Refused:
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc t ldstr "Str" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) beq.s StrOk
    ldc.i4.1 ret
  StrOk:
    ldloc t ldstr "Self" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    ldloc t beq.s SelfOk
    ldc.i4.2 ret
  SelfOk:
    ldc.i4.s 100 ret
  }
}
