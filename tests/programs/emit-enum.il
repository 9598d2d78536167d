// An enum built at run time: E.Color over int with the literals Red = 0 and Blue = 7. The
// created type is a value type whose Blue field reads 7 and whose default instance is 0, and a
// method of another emitted type boxes 7 as the enum through a token of the enum builder.
// Misuse is refused: a null underlying type, attributes other than visibility, a literal
// defined after CreateType, and an enum over string, which is no valid enumeration. Each
// failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-enum' {}

.class public auto ansi Program extends [C]System.Object
{
  .method private static class [C]System.Type Of(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }
  .method private static bool NullUnderlyingThrows(class [C]System.Reflection.Emit.ModuleBuilder m) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldstr "E.NoType" ldc.i4.1 ldnull callvirt instance class [C]System.Reflection.Emit.EnumBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineEnum(string, valuetype [C]System.Reflection.TypeAttributes, class [C]System.Type) pop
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
  .method private static bool NonVisibilityThrows(class [C]System.Reflection.Emit.ModuleBuilder m) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldstr "E.Abstract" ldc.i4 0x81 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) callvirt instance class [C]System.Reflection.Emit.EnumBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineEnum(string, valuetype [C]System.Reflection.TypeAttributes, class [C]System.Type) pop
      leave.s No
    }
    catch [C]System.ArgumentException
    {
      pop leave.s Yes
    }
  No:
    ldc.i4.0 ret
  Yes:
    ldc.i4.1 ret
  }
  .method private static bool LateLiteralThrows(class [C]System.Reflection.Emit.EnumBuilder eb) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldstr "Late" ldc.i4.3 box [C]System.Int32 callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.EnumBuilder::DefineLiteral(string, object) pop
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
  .method private static bool StringEnumThrows(class [C]System.Reflection.Emit.ModuleBuilder m) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldstr "E.Text" ldc.i4.1 ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) callvirt instance class [C]System.Reflection.Emit.EnumBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineEnum(string, valuetype [C]System.Reflection.TypeAttributes, class [C]System.Type) callvirt instance class [C]System.Type [C]System.Reflection.Emit.EnumBuilder::CreateType() pop
      leave.s No
    }
    catch [C]System.TypeLoadException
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
    .locals init (class [C]System.Reflection.Emit.ModuleBuilder m, class [C]System.Reflection.Emit.EnumBuilder eb, class [C]System.Type t, class [C]System.Reflection.Emit.TypeBuilder user, class [C]System.Reflection.Emit.ILGenerator il, class [C]System.Type u)
    ldstr "Enums" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "Enums" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string) stloc m
    ldloc m ldstr "E.Color" ldc.i4.1 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) callvirt instance class [C]System.Reflection.Emit.EnumBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineEnum(string, valuetype [C]System.Reflection.TypeAttributes, class [C]System.Type) stloc eb
    ldloc eb ldstr "Red" ldc.i4.0 box [C]System.Int32 callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.EnumBuilder::DefineLiteral(string, object) pop
    ldloc eb ldstr "Blue" ldc.i4.7 box [C]System.Int32 callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.EnumBuilder::DefineLiteral(string, object) pop
    ldloc eb callvirt instance string [C]System.Reflection.MemberInfo::get_Name() ldstr "Color" call bool [C]System.String::op_Equality(string, string) brtrue.s Ok1
    ldc.i4.1 ret
  Ok1:
    ldloc eb callvirt instance class [C]System.Type [C]System.Reflection.Emit.EnumBuilder::CreateType() stloc t
    ldloc t callvirt instance bool [C]System.Type::get_IsValueType() brtrue.s Ok2
    ldc.i4.2 ret
  Ok2:
    ldloc t ldstr "Blue" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string)
    ldnull callvirt instance object [C]System.Reflection.FieldInfo::GetValue(object) unbox.any [C]System.Int32 ldc.i4.7 beq.s Ok3
    ldc.i4.3 ret
  Ok3:
    ldloc t call object [C]System.Activator::CreateInstance(class [C]System.Type) unbox.any [C]System.Int32 brfalse.s Ok4
    ldc.i4.4 ret
  Ok4:
    ldloc m ldstr "E.User" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc user
    ldloc user ldstr "Boxed" ldc.i4.s 0x16 ldtoken [C]System.Object call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4_7 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Box ldloc eb callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc user callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc u
    ldloc u ldstr "Boxed" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    dup callvirt instance class [C]System.Type [C]System.Object::GetType() ldloc t beq.s SameType
    pop ldc.i4.5 ret
  SameType:
    unbox.any [C]System.Int32 ldc.i4.7 beq.s Ok6
    ldc.i4.6 ret
  Ok6:
    ldloc m call bool Program::NullUnderlyingThrows(class [C]System.Reflection.Emit.ModuleBuilder) brtrue.s Ok7
    ldc.i4.7 ret
  Ok7:
    ldloc m call bool Program::NonVisibilityThrows(class [C]System.Reflection.Emit.ModuleBuilder) brtrue.s Ok8
    ldc.i4.8 ret
  Ok8:
    ldloc eb call bool Program::LateLiteralThrows(class [C]System.Reflection.Emit.EnumBuilder) brtrue.s Ok9
    ldc.i4.s 9 ret
  Ok9:
    ldloc m call bool Program::StringEnumThrows(class [C]System.Reflection.Emit.ModuleBuilder) brtrue.s Ok10
    ldc.i4.s 10 ret
  Ok10:
    ldc.i4.s 100 ret
  }
}
