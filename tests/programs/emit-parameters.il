// Parameter builders of a type built at run time. Calc.Add(int a, int b) names both parameters
// and its return value, marks a as In and gives b Optional with the default 5; Calc's
// constructor names its parameter seed. Reflection over the created type reads the names, the
// attributes and b's default back, and Add still adds. Misuse is refused: a position past the
// parameters or below 0, a parameter defined or given a constant after CreateType, a null
// attribute builder. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-parameters' {}

.class public auto ansi Program extends [C]System.Object
{
  .method private static class [C]System.Type Of(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type[] Ints(int32 n) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Type[] a, int32 i)
    ldarg.0 newarr [C]System.Type stloc a
    br.s Test
  Next:
    ldloc a ldloc i ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    ldloc i ldc.i4.1 add stloc i
  Test:
    ldloc i ldarg.0 blt.s Next
    ldloc a ret
  }

  .method private static object[] Args(object x, object y) cil managed
  { .maxstack 8 ldc.i4.2 newarr [C]System.Object dup ldc.i4.0 ldarg.0 stelem.ref dup ldc.i4.1 ldarg.1 stelem.ref ret }
  .method private static bool DefineThrowsOutOfRange(class [C]System.Reflection.Emit.MethodBuilder mb, int32 position) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldarg.1 ldc.i4.0 ldstr "x" callvirt instance class [C]System.Reflection.Emit.ParameterBuilder [C]System.Reflection.Emit.MethodBuilder::DefineParameter(int32, valuetype [C]System.Reflection.ParameterAttributes, string) pop
      leave.s No
    }
    catch [C]System.ArgumentOutOfRangeException
    {
      pop leave.s Yes
    }
  No:
    ldc.i4.0 ret
  Yes:
    ldc.i4.1 ret
  }
  .method private static bool DefineAfterCreateThrows(class [C]System.Reflection.Emit.MethodBuilder mb) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldc.i4.1 ldc.i4.0 ldstr "late" callvirt instance class [C]System.Reflection.Emit.ParameterBuilder [C]System.Reflection.Emit.MethodBuilder::DefineParameter(int32, valuetype [C]System.Reflection.ParameterAttributes, string) pop
      leave.s No
    }
    catch [C]System.InvalidOperationException
    {
      pop leave.s Yes
    }
  No:
    ldc.i4.0 ret
  Yes:
    ldc.i4.1 ret
  }
  .method private static bool ConstantAfterCreateThrows(class [C]System.Reflection.Emit.ParameterBuilder pb) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldc.i4.1 box [C]System.Int32 callvirt instance void [C]System.Reflection.Emit.ParameterBuilder::SetConstant(object)
      leave.s No
    }
    catch [C]System.InvalidOperationException
    {
      pop leave.s Yes
    }
  No:
    ldc.i4.0 ret
  Yes:
    ldc.i4.1 ret
  }
  .method private static bool NullAttributeThrows(class [C]System.Reflection.Emit.ParameterBuilder pb) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldnull callvirt instance void [C]System.Reflection.Emit.ParameterBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder)
      leave.s No
    }
    catch [C]System.ArgumentNullException
    {
      pop leave.s Yes
    }
  No:
    ldc.i4.0 ret
  Yes:
    ldc.i4.1 ret
  }

  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.MethodBuilder mb, class [C]System.Reflection.Emit.ConstructorBuilder cb, class [C]System.Reflection.Emit.ILGenerator il, class [C]System.Reflection.Emit.ParameterBuilder pa, class [C]System.Reflection.Emit.ParameterBuilder pb, class [C]System.Type t,
        class [C]System.Reflection.ParameterInfo[] ps)
    ldstr "Params" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "Params" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string)
    ldstr "P.Calc" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb

    ldloc tb ldstr "Add" ldc.i4.s 0x16 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldc.i4.2 call class [C]System.Type[] Program::Ints(int32)
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[]) stloc mb
    ldloc mb ldc.i4.1 ldc.i4.1 ldstr "a" callvirt instance class [C]System.Reflection.Emit.ParameterBuilder [C]System.Reflection.Emit.MethodBuilder::DefineParameter(int32, valuetype [C]System.Reflection.ParameterAttributes, string) stloc pa
    ldloc mb ldc.i4.2 ldc.i4.s 0x10 ldstr "b" callvirt instance class [C]System.Reflection.Emit.ParameterBuilder [C]System.Reflection.Emit.MethodBuilder::DefineParameter(int32, valuetype [C]System.Reflection.ParameterAttributes, string) stloc pb
    ldloc pb ldc.i4.5 box [C]System.Int32 callvirt instance void [C]System.Reflection.Emit.ParameterBuilder::SetConstant(object)
    ldloc mb ldc.i4.0 ldc.i4.0 ldstr "sum" callvirt instance class [C]System.Reflection.Emit.ParameterBuilder [C]System.Reflection.Emit.MethodBuilder::DefineParameter(int32, valuetype [C]System.Reflection.ParameterAttributes, string) pop
    ldloc pa call bool Program::NullAttributeThrows(class [C]System.Reflection.Emit.ParameterBuilder) brtrue.s Ok1
    ldc.i4.1 ret
  Ok1:
    ldloc mb ldc.i4.3 call bool Program::DefineThrowsOutOfRange(class [C]System.Reflection.Emit.MethodBuilder, int32) brtrue.s Ok2
    ldc.i4.2 ret
  Ok2:
    ldloc mb ldc.i4.m1 call bool Program::DefineThrowsOutOfRange(class [C]System.Reflection.Emit.MethodBuilder, int32) brtrue.s Ok3
    ldc.i4.3 ret
  Ok3:
    ldloc pb callvirt instance string [C]System.Reflection.Emit.ParameterBuilder::get_Name() ldstr "b" call bool [C]System.String::op_Equality(string, string) brfalse.s Bad4
    ldloc pb callvirt instance int32 [C]System.Reflection.Emit.ParameterBuilder::get_Position() ldc.i4.2 bne.un.s Bad4
    ldloc pb callvirt instance valuetype [C]System.Reflection.ParameterAttributes [C]System.Reflection.Emit.ParameterBuilder::get_Attributes() ldc.i4 0x1010 beq.s Ok4
  Bad4:
    ldc.i4.4 ret
  Ok4:
    ldloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Add callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)

    ldloc tb ldc.i4.6 ldc.i4.1 ldc.i4.1 call class [C]System.Type[] Program::Ints(int32)
    callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineConstructor(valuetype [C]System.Reflection.MethodAttributes, valuetype [C]System.Reflection.CallingConventions, class [C]System.Type[]) stloc cb
    ldloc cb ldc.i4.1 ldc.i4.0 ldstr "seed" callvirt instance class [C]System.Reflection.Emit.ParameterBuilder [C]System.Reflection.Emit.ConstructorBuilder::DefineParameter(int32, valuetype [C]System.Reflection.ParameterAttributes, string) pop
    ldloc cb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.ConstructorBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Object call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
    callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[])
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.ConstructorInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)

    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc t ldstr "Add" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) callvirt instance class [C]System.Reflection.ParameterInfo[] [C]System.Reflection.MethodBase::GetParameters() stloc ps
    ldloc ps ldlen conv.i4 ldc.i4.2 beq.s Ok5
    ldc.i4.5 ret
  Ok5:
    ldloc ps ldc.i4.0 ldelem.ref callvirt instance string [C]System.Reflection.ParameterInfo::get_Name() ldstr "a" call bool [C]System.String::op_Equality(string, string) brtrue.s Ok6
    ldc.i4.6 ret
  Ok6:
    ldloc ps ldc.i4.1 ldelem.ref callvirt instance string [C]System.Reflection.ParameterInfo::get_Name() ldstr "b" call bool [C]System.String::op_Equality(string, string) brtrue.s Ok7
    ldc.i4.7 ret
  Ok7:
    ldloc ps ldc.i4.0 ldelem.ref callvirt instance valuetype [C]System.Reflection.ParameterAttributes [C]System.Reflection.ParameterInfo::get_Attributes() ldc.i4.1 beq.s Ok8
    ldc.i4.8 ret
  Ok8:
    ldloc ps ldc.i4.1 ldelem.ref callvirt instance valuetype [C]System.Reflection.ParameterAttributes [C]System.Reflection.ParameterInfo::get_Attributes() ldc.i4.s 0x10 and brtrue.s Ok9
    ldc.i4.s 9 ret
  Ok9:
    ldloc ps ldc.i4.1 ldelem.ref callvirt instance object [C]System.Reflection.ParameterInfo::get_DefaultValue()
    isinst [C]System.Int32 brfalse.s Bad14
    ldloc ps ldc.i4.1 ldelem.ref callvirt instance object [C]System.Reflection.ParameterInfo::get_DefaultValue()
    unbox.any [C]System.Int32 ldc.i4.5 beq.s Ok14
  Bad14:
    ldc.i4.s 14 ret
  Ok14:
    ldloc t ldc.i4.1 call class [C]System.Type[] Program::Ints(int32)
    callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[]) callvirt instance class [C]System.Reflection.ParameterInfo[] [C]System.Reflection.MethodBase::GetParameters()
    ldc.i4.0 ldelem.ref callvirt instance string [C]System.Reflection.ParameterInfo::get_Name() ldstr "seed" call bool [C]System.String::op_Equality(string, string) brtrue.s Ok10
    ldc.i4.s 10 ret
  Ok10:
    ldloc t ldstr "Add" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldnull ldc.i4.3 box [C]System.Int32 ldc.i4.4 box [C]System.Int32 call object[] Program::Args(object, object)
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) unbox.any [C]System.Int32 ldc.i4.7 beq.s Ok11
    ldc.i4.s 11 ret
  Ok11:
    ldloc mb call bool Program::DefineAfterCreateThrows(class [C]System.Reflection.Emit.MethodBuilder) brtrue.s Ok12
    ldc.i4.s 12 ret
  Ok12:
    ldloc pb call bool Program::ConstantAfterCreateThrows(class [C]System.Reflection.Emit.ParameterBuilder) brtrue.s Ok13
    ldc.i4.s 13 ret
  Ok13:
    ldc.i4.s 100 ret
  }
}
