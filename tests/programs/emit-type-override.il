// A type built at run time: it derives from the program's Base and overrides its virtual Value
// to return 42, sets a field in its constructor, implements IGreeter.Greet through
// DefineMethodOverride and carries an attribute. It is made with Activator, called through
// Base, the interface and Invoke, found by the module's GetType, and its second CreateType
// gives the same type. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-type-override' {}

.class public auto ansi beforefieldinit Base extends [C]System.Object
{
  .method public hidebysig newslot virtual instance int32 Value() cil managed { .maxstack 8 ldc.i4.1 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { .maxstack 8 ldarg.0 call instance void [C]System.Object::.ctor() ret }
}

.class interface public abstract auto ansi IGreeter
{
  .method public hidebysig newslot abstract virtual instance int32 Greet() cil managed {}
}

.class public auto ansi beforefieldinit MarkAttribute extends [C]System.Attribute
{
  .field public int32 n
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 n) cil managed
  { .maxstack 8 ldarg.0 call instance void [C]System.Attribute::.ctor() ldarg.0 ldarg.1 stfld int32 MarkAttribute::n ret }
}

.class public auto ansi Program extends [C]System.Object
{
  .field private static class [C]System.Reflection.Emit.ModuleBuilder 'module'

  .method private static class [C]System.Type[] None() cil managed
  { .maxstack 8 ldc.i4.0 newarr [C]System.Type ret }

  .method private static class [C]System.Reflection.Emit.TypeBuilder Define() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.AssemblyBuilder ab, class [C]System.Reflection.Emit.ModuleBuilder mb)
    ldstr "Dyn" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    stloc.0
    ldloc.0 ldstr "Dyn" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string) stloc.1
    ldloc.1 stsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
    ldloc.1 ldstr "Gen.Derived" ldc.i4.1 ldtoken Base call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes, class [C]System.Type)
    ret
  }

  // .ctor: base(); this.count = 7
  .method private static void DefineCtor(class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.FieldBuilder count) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ILGenerator il)
    ldarg.0 ldc.i4.6 ldc.i4.1 call class [C]System.Type[] Program::None()
    callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineConstructor(valuetype [C]System.Reflection.MethodAttributes, valuetype [C]System.Reflection.CallingConventions, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.ConstructorBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken Base call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::None() callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[]) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.ConstructorInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4_7 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Stfld ldarg.1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.FieldInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  // int Value() => 42, overriding Base.Value.
  .method private static void DefineValue(class [C]System.Reflection.Emit.TypeBuilder tb) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ILGenerator il)
    ldarg.0 ldstr "Value" ldc.i4 0xC6 ldtoken int32 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::None()
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4_S ldc.i4.s 42 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, uint8)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  // int IGreeter.Greet() => this.count + Helper(), bound by DefineMethodOverride; Helper is a
  // static method of the same type returning 10.
  .method private static void DefineGreet(class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.FieldBuilder count) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ILGenerator il, class [C]System.Reflection.Emit.MethodBuilder greet, class [C]System.Reflection.Emit.MethodBuilder helper)
    ldarg.0 ldstr "Helper" ldc.i4 0x91 ldtoken int32 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::None()
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    stloc helper
    ldloc helper callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4.s 10 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldstr "IGreeter.Greet" ldc.i4 0x1E1 ldtoken int32 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::None()
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    stloc greet
    ldloc greet callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldfld ldarg.1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.FieldInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldloc helper callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Add callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldloc greet ldtoken IGreeter call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ldstr "Greet" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    callvirt instance void [C]System.Reflection.Emit.TypeBuilder::DefineMethodOverride(class [C]System.Reflection.MethodInfo, class [C]System.Reflection.MethodInfo)
    ret
  }

  .method private static void Mark(class [C]System.Reflection.Emit.TypeBuilder tb) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Type[] sig, object[] args)
    ldc.i4.1 newarr [C]System.Type stloc sig
    ldloc sig ldc.i4.0 ldtoken int32 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    ldc.i4.1 newarr [C]System.Object stloc args
    ldloc args ldc.i4.0 ldc.i4.5 box [C]System.Int32 stelem.ref
    ldarg.0
    ldtoken MarkAttribute call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ldloc sig callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[])
    ldloc args newobj instance void [C]System.Reflection.Emit.CustomAttributeBuilder::.ctor(class [C]System.Reflection.ConstructorInfo, object[])
    callvirt instance void [C]System.Reflection.Emit.TypeBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder)
    ret
  }

  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.FieldBuilder count, class [C]System.Type t, object o, object[] marks)
    call class [C]System.Reflection.Emit.TypeBuilder Program::Define() stloc tb
    ldloc tb ldtoken IGreeter call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) callvirt instance void [C]System.Reflection.Emit.TypeBuilder::AddInterfaceImplementation(class [C]System.Type)
    ldloc tb ldstr "count" ldtoken int32 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ldc.i4.6
    callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.TypeBuilder::DefineField(string, class [C]System.Type, valuetype [C]System.Reflection.FieldAttributes)
    stloc count
    ldloc tb ldloc count call void Program::DefineCtor(class [C]System.Reflection.Emit.TypeBuilder, class [C]System.Reflection.Emit.FieldBuilder)
    ldloc tb call void Program::DefineValue(class [C]System.Reflection.Emit.TypeBuilder)
    ldloc tb ldloc count call void Program::DefineGreet(class [C]System.Reflection.Emit.TypeBuilder, class [C]System.Reflection.Emit.FieldBuilder)
    ldloc tb call void Program::Mark(class [C]System.Reflection.Emit.TypeBuilder)
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc t brtrue.s Created
    ldc.i4.1 ret
  Created:
    ldloc t call object [C]System.Activator::CreateInstance(class [C]System.Type) stloc o
    ldloc o castclass Base callvirt instance int32 Base::Value() ldc.i4.s 42 beq.s ValueOk
    ldc.i4.2 ret
  ValueOk:
    ldloc o castclass IGreeter callvirt instance int32 IGreeter::Greet() ldc.i4.s 17 beq.s GreetOk
    ldc.i4.3 ret
  GreetOk:
    ldtoken Base call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ldstr "Value" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldloc o ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any [C]System.Int32 ldc.i4.s 42 beq.s InvokeOk
    ldc.i4.4 ret
  InvokeOk:
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() ldloc t beq.s SameType
    ldc.i4.5 ret
  SameType:
    ldloc t ldtoken MarkAttribute call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ldc.i4.0 callvirt instance object[] [C]System.Reflection.MemberInfo::GetCustomAttributes(class [C]System.Type, bool) stloc marks
    ldloc marks ldlen conv.i4 ldc.i4.1 beq.s OneMark
    ldc.i4.6 ret
  OneMark:
    ldloc marks ldc.i4.0 ldelem.ref castclass MarkAttribute ldfld int32 MarkAttribute::n ldc.i4.5 beq.s MarkOk
    ldc.i4.7 ret
  MarkOk:
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldstr "Gen.Derived"
    callvirt instance class [C]System.Type [C]System.Reflection.Emit.ModuleBuilder::GetType(string) ldloc t beq.s Found
    ldc.i4.8 ret
  Found:
    ldc.i4.s 100 ret
  }
}
