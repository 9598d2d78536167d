// Emitted IL is untrusted: a type built at run time whose methods carry an unregistered
// MemberRef, a method token where a field belongs, a string token where a type belongs, an
// unregistered ldtoken, a type token where a method belongs, and a reference to a type builder
// never created. Each method, compiled on its first call, throws InvalidProgramException (the
// uncreated type TypeLoadException) instead of ending the process; a well-formed sibling runs.
// Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-bad-il' {}

.class public auto ansi Program extends [C]System.Object
{
  .method private static void Define(class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Type uncreated) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ILGenerator il, class [C]System.Reflection.Emit.MethodBuilder mb, class [C]System.Reflection.Emit.MethodBuilder mb_helper)
    ldarg.0 ldstr "Helper" ldc.i4.s 0x16 ldnull ldnull
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il

    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc mb stloc mb_helper
    ldarg.0 ldstr "CallsHelper" ldc.i4.s 0x16 ldnull ldnull
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldloc mb_helper callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldstr "UnknownMemberRef" ldc.i4.s 0x16 ldnull ldnull
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldc.i4 0x0A00FFFF callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldstr "FieldTokenOfAMethod" ldc.i4.s 0x16 ldnull ldnull
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldsfld ldc.i4 0x06000001 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Pop callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldstr "TypeTokenOfAString" ldc.i4.s 0x16 ldnull ldnull
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Newarr ldc.i4 0x70000001 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Pop callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldstr "LdtokenUnregistered" ldc.i4.s 0x16 ldnull ldnull
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldc.i4 0x02000FFF callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Pop callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldstr "MethodTokenOfAType" ldc.i4.s 0x16 ldnull ldnull
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldc.i4 0x02000002 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldstr "UncreatedType" ldc.i4.s 0x16 ldnull ldnull
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldarg.1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Pop callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  // Whether calling the static method name of t throws an exception of class expected.
  .method private static bool Throws(class [C]System.Type t, string name, class [C]System.Type expected) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Exception e)
    .try
    {
      ldarg.0 ldarg.1 callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
      ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
      leave.s NoThrow
    }
    catch [C]System.Exception
    {
      stloc e
      ldloc e isinst [C]System.Reflection.TargetInvocationException brfalse.s Direct
      ldloc e callvirt instance class [C]System.Exception [C]System.Exception::get_InnerException() stloc e
    Direct:
      leave.s Caught
    }
  NoThrow:
    ldc.i4.0 ret
  Caught:
    ldloc e callvirt instance class [C]System.Type [C]System.Object::GetType() ldarg.2 ceq ret
  }

  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ModuleBuilder m, class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.TypeBuilder never, class [C]System.Type t)
    ldstr "BadIL" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "BadIL" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string) stloc m
    ldloc m ldstr "Bad" callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string) stloc tb
    ldloc m ldstr "Never" callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string) stloc never
    ldloc tb ldloc never call void Program::Define(class [C]System.Reflection.Emit.TypeBuilder, class [C]System.Type)
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc t ldstr "CallsHelper" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc t ldstr "UnknownMemberRef" ldtoken [C]System.InvalidProgramException call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    call bool Program::Throws(class [C]System.Type, string, class [C]System.Type) brtrue.s Ok0
    ldc.i4.s 10 ret
  Ok0:
    ldloc t ldstr "FieldTokenOfAMethod" ldtoken [C]System.InvalidProgramException call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    call bool Program::Throws(class [C]System.Type, string, class [C]System.Type) brtrue.s Ok1
    ldc.i4.s 11 ret
  Ok1:
    ldloc t ldstr "TypeTokenOfAString" ldtoken [C]System.InvalidProgramException call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    call bool Program::Throws(class [C]System.Type, string, class [C]System.Type) brtrue.s Ok2
    ldc.i4.s 12 ret
  Ok2:
    ldloc t ldstr "LdtokenUnregistered" ldtoken [C]System.InvalidProgramException call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    call bool Program::Throws(class [C]System.Type, string, class [C]System.Type) brtrue.s Ok3
    ldc.i4.s 13 ret
  Ok3:
    ldloc t ldstr "MethodTokenOfAType" ldtoken [C]System.InvalidProgramException call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    call bool Program::Throws(class [C]System.Type, string, class [C]System.Type) brtrue.s Ok4
    ldc.i4.s 14 ret
  Ok4:
    ldloc t ldstr "UncreatedType" ldtoken [C]System.TypeLoadException call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    call bool Program::Throws(class [C]System.Type, string, class [C]System.Type) brtrue.s Ok5
    ldc.i4.s 15 ret
  Ok5:
    ldc.i4.s 100 ret
  }
}
