// Generic types and methods built at run time. Box`1 keeps a T in a field set by its
// constructor and returns it from Get; its instances over int and string are made, built and
// called through reflection. Util.Which<U> returns typeof(U) from a token of its own parameter
// builder, and Util.BoxOfInt returns the instance Box<int> from a token of the builder's
// instantiation; MakeAndGet and MakeAndRead make a Box<int> and read it through the instance's
// constructor, method and field asked of TypeBuilder, and Wrap<U> returns typeof(Box<U>) for
// its own argument. Constraints hold: a base-type constraint, an interface constraint and a
// reference-type constraint on a method parameter refuse arguments that break them. Misuse is
// refused: null or empty parameter names, defining parameters twice or after CreateType, a
// constraint set after CreateType, the wrong number of type arguments, an instantiation of a
// type never created reached from emitted IL, and members asked on a type that is no instance
// of their definition or for a null member. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-generics' {}

.class public auto ansi beforefieldinit Base extends [C]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { .maxstack 8 ldarg.0 call instance void [C]System.Object::.ctor() ret }
}

.class public auto ansi beforefieldinit Derived extends Base
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { .maxstack 8 ldarg.0 call instance void Base::.ctor() ret }
}

.class interface public abstract auto ansi IMark {}

.class public auto ansi beforefieldinit Marked extends [C]System.Object implements IMark
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { .maxstack 8 ldarg.0 call instance void [C]System.Object::.ctor() ret }
}

.class public auto ansi Program extends [C]System.Object
{
  .field private static class [C]System.Reflection.Emit.ModuleBuilder 'module'
  .field private static class [C]System.Reflection.Emit.ConstructorBuilder boxCtor
  .field private static class [C]System.Reflection.Emit.MethodBuilder boxGet
  .field private static class [C]System.Reflection.Emit.FieldBuilder boxValue

  .method private static class [C]System.Type Of(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type[] One(class [C]System.Type t) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldarg.0 stelem.ref ret }

  .method private static string[] Names(string n) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.String dup ldc.i4.0 ldarg.0 stelem.ref ret }

  .method private static object[] Args(object o) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Object dup ldc.i4.0 ldarg.0 stelem.ref ret }

  // Box`1: public T value; .ctor(T v) { base(); value = v; }; public T Get() => value.
  .method private static class [C]System.Reflection.Emit.TypeBuilder DefineBox() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Type t, class [C]System.Reflection.Emit.FieldBuilder fb, class [C]System.Reflection.Emit.ILGenerator il)
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldstr "Gen.Box`1" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb
    ldloc tb ldstr "T" call string[] Program::Names(string) callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc t
    ldloc tb ldstr "value" ldloc t ldc.i4.6 callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.TypeBuilder::DefineField(string, class [C]System.Type, valuetype [C]System.Reflection.FieldAttributes) dup stloc fb
    stsfld class [C]System.Reflection.Emit.FieldBuilder Program::boxValue
    ldloc tb ldc.i4.6 ldc.i4.1 ldloc t call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineConstructor(valuetype [C]System.Reflection.MethodAttributes, valuetype [C]System.Reflection.CallingConventions, class [C]System.Type[])
    dup stsfld class [C]System.Reflection.Emit.ConstructorBuilder Program::boxCtor
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.ConstructorBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Object call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[]) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.ConstructorInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Stfld ldloc fb callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.FieldInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "Get" ldc.i4.6 ldloc t ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    dup stsfld class [C]System.Reflection.Emit.MethodBuilder Program::boxGet
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldfld ldloc fb callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.FieldInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ret
  }

  // Util: static Type Which<U>() => typeof(U); static Type BoxOfInt() => typeof(Box<int>);
  // static Type Ref<U>() where U : class => typeof(U).
  .method private static class [C]System.Reflection.Emit.TypeBuilder DefineUtil(class [C]System.Reflection.Emit.TypeBuilder box) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.MethodBuilder mb, class [C]System.Type u, class [C]System.Reflection.Emit.ILGenerator il, class [C]System.Reflection.Emit.GenericTypeParameterBuilder p)
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldstr "Gen.Util" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb
    ldloc tb ldstr "Which" ldc.i4.s 0x16 ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[]) stloc mb
    ldloc mb ldstr "U" call string[] Program::Names(string) callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.MethodBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc u
    ldloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldloc u callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldstr "GetTypeFromHandle" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "BoxOfInt" ldc.i4.s 0x16 ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldarg.0 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldstr "GetTypeFromHandle" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "Ref" ldc.i4.s 0x16 ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[]) stloc mb
    ldloc mb ldstr "U" call string[] Program::Names(string) callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.MethodBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref dup stloc p stloc u
    ldloc p ldc.i4.4 callvirt instance void [C]System.Reflection.Emit.GenericTypeParameterBuilder::SetGenericParameterAttributes(valuetype [C]System.Reflection.GenericParameterAttributes)
    ldloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldloc u callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldstr "GetTypeFromHandle" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "MakeAndGet" ldc.i4.s 0x16 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4_S ldc.i4.s 9 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, uint8)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Newobj ldarg.0 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) ldsfld class [C]System.Reflection.Emit.ConstructorBuilder Program::boxCtor call class [C]System.Reflection.ConstructorInfo [C]System.Reflection.Emit.TypeBuilder::GetConstructor(class [C]System.Type, class [C]System.Reflection.ConstructorInfo) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.ConstructorInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Callvirt ldarg.0 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) ldsfld class [C]System.Reflection.Emit.MethodBuilder Program::boxGet call class [C]System.Reflection.MethodInfo [C]System.Reflection.Emit.TypeBuilder::GetMethod(class [C]System.Type, class [C]System.Reflection.MethodInfo) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "MakeAndRead" ldc.i4.s 0x16 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4_S ldc.i4.s 11 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, uint8)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Newobj ldarg.0 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) ldsfld class [C]System.Reflection.Emit.ConstructorBuilder Program::boxCtor call class [C]System.Reflection.ConstructorInfo [C]System.Reflection.Emit.TypeBuilder::GetConstructor(class [C]System.Type, class [C]System.Reflection.ConstructorInfo) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.ConstructorInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldfld ldarg.0 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) ldsfld class [C]System.Reflection.Emit.FieldBuilder Program::boxValue call class [C]System.Reflection.FieldInfo [C]System.Reflection.Emit.TypeBuilder::GetField(class [C]System.Type, class [C]System.Reflection.FieldInfo) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.FieldInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "Wrap" ldc.i4.s 0x16 ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[]) stloc mb
    ldloc mb ldstr "U" call string[] Program::Names(string) callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.MethodBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc u
    ldloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldarg.0 ldloc u call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldstr "GetTypeFromHandle" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ret
  }

  // A generic type whose single parameter carries a base-type constraint (iface false) or an
  // interface constraint (iface true).
  .method private static class [C]System.Type Constrained(string name, bool iface) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.GenericTypeParameterBuilder p)
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldarg.0 ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb
    ldloc tb ldstr "T" call string[] Program::Names(string) callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc p
    ldarg.1 brtrue.s Iface
    ldloc p ldtoken Base call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) callvirt instance void [C]System.Reflection.Emit.GenericTypeParameterBuilder::SetBaseTypeConstraint(class [C]System.Type)
    br.s Create
  Iface:
    ldloc p ldtoken IMark call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance void [C]System.Reflection.Emit.GenericTypeParameterBuilder::SetInterfaceConstraints(class [C]System.Type[])
  Create:
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() ret
  }

  // A type whose method refers to the instance over int of a generic type never created.
  .method private static class [C]System.Type Early() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder pending, class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.ILGenerator il)
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldstr "Gen.Pending`1" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc pending
    ldloc pending ldstr "T" call string[] Program::Names(string) callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) pop
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldstr "Gen.Early" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb
    ldloc tb ldstr "Touch" ldc.i4.s 0x16 ldnull ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldloc pending ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Pop callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() ret
  }
  .method private static bool MakeTypeThrows(class [C]System.Type t, class [C]System.Type arg) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldarg.1 call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) pop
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
  .method private static bool MakeMethodThrows(class [C]System.Reflection.MethodInfo m, class [C]System.Type arg) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldarg.1 call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop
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
  .method private static bool NullNamesThrow(class [C]System.Reflection.Emit.TypeBuilder tb) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldnull callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) pop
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
  .method private static bool EmptyNamesThrow(class [C]System.Reflection.Emit.TypeBuilder tb) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldc.i4.0 newarr [C]System.String callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) pop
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
  .method private static bool DefineAgainThrows(class [C]System.Reflection.Emit.TypeBuilder tb) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldstr "V" call string[] Program::Names(string) callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) pop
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
  .method private static bool ConstraintAfterCreateThrows(class [C]System.Reflection.Emit.GenericTypeParameterBuilder p) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldtoken Base call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) callvirt instance void [C]System.Reflection.Emit.GenericTypeParameterBuilder::SetBaseTypeConstraint(class [C]System.Type)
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
  .method private static bool WrongArityThrows(class [C]System.Reflection.Emit.TypeBuilder tb) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldc.i4.2 newarr [C]System.Type dup ldc.i4.0 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) stelem.ref dup ldc.i4.1 ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) stelem.ref callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) pop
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
  .method private static bool MemberOnNonInstanceThrows() cil managed
  {
    .maxstack 8
    .try
    {
      ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Reflection.Emit.MethodBuilder Program::boxGet call class [C]System.Reflection.MethodInfo [C]System.Reflection.Emit.TypeBuilder::GetMethod(class [C]System.Type, class [C]System.Reflection.MethodInfo) pop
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
  .method private static bool NullMemberThrows(class [C]System.Type inst) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldnull call class [C]System.Reflection.FieldInfo [C]System.Reflection.Emit.TypeBuilder::GetField(class [C]System.Type, class [C]System.Reflection.FieldInfo) pop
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
  .method private static bool ForeignInstanceThrows(class [C]System.Type inst) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldsfld class [C]System.Reflection.Emit.ConstructorBuilder Program::boxCtor call class [C]System.Reflection.ConstructorInfo [C]System.Reflection.Emit.TypeBuilder::GetConstructor(class [C]System.Type, class [C]System.Reflection.ConstructorInfo) pop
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

  // Whether calling the static method Touch of t throws a TypeLoadException.
  .method private static bool TouchThrowsTypeLoad(class [C]System.Type t) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Exception e)
    .try
    {
      ldarg.0 ldstr "Touch" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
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
    ldloc e isinst [C]System.TypeLoadException ldnull cgt.un ret
  }

  // Box<arg>(v).Get() through reflection.
  .method private static object RoundTrip(class [C]System.Type box, class [C]System.Type arg, object v) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Type closed, object o)
    ldarg.0 ldarg.1 call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) stloc closed
    ldloc closed ldarg.1 call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[])
    ldarg.2 call object[] Program::Args(object) callvirt instance object [C]System.Reflection.ConstructorInfo::Invoke(object[]) stloc o
    ldloc closed ldstr "Get" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldloc o ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) ret
  }

  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder boxb, class [C]System.Type box, class [C]System.Reflection.Emit.TypeBuilder utilb, class [C]System.Type util, class [C]System.Reflection.MethodInfo m,
        class [C]System.Type c, class [C]System.Reflection.Emit.GenericTypeParameterBuilder p, class [C]System.Reflection.Emit.TypeBuilder fresh)
    ldstr "Generics" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "Generics" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string)
    stsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'

    call class [C]System.Reflection.Emit.TypeBuilder Program::DefineBox() stloc boxb
    ldloc boxb call class [C]System.Reflection.Emit.TypeBuilder Program::DefineUtil(class [C]System.Reflection.Emit.TypeBuilder) stloc utilb
    ldloc boxb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc box
    ldloc utilb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc util

    ldloc box ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldc.i4.5 box [C]System.Int32 call object Program::RoundTrip(class [C]System.Type, class [C]System.Type, object)
    unbox.any [C]System.Int32 ldc.i4.5 beq.s Ok1
    ldc.i4.1 ret
  Ok1:
    ldloc box ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldstr "five" call object Program::RoundTrip(class [C]System.Type, class [C]System.Type, object)
    ldstr "five" call bool [C]System.String::op_Equality(string, string) brtrue.s Ok2
    ldc.i4.2 ret
  Ok2:
    ldloc util ldstr "Which" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) beq.s Ok3
    ldc.i4.3 ret
  Ok3:
    ldloc util ldstr "Which" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) beq.s Ok4
    ldc.i4.4 ret
  Ok4:
    ldloc util ldstr "BoxOfInt" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    ldloc box ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) beq.s Ok5
    ldc.i4.5 ret
  Ok5:
    ldstr "Gen.OnlyBase`1" ldc.i4.0 call class [C]System.Type Program::Constrained(string, bool) stloc c
    ldloc c ldtoken Derived call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call bool Program::MakeTypeThrows(class [C]System.Type, class [C]System.Type) brfalse.s Ok6
    ldc.i4.6 ret
  Ok6:
    ldloc c ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call bool Program::MakeTypeThrows(class [C]System.Type, class [C]System.Type) brtrue.s Ok7
    ldc.i4.7 ret
  Ok7:
    ldstr "Gen.OnlyMarked`1" ldc.i4.1 call class [C]System.Type Program::Constrained(string, bool) stloc c
    ldloc c ldtoken Marked call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call bool Program::MakeTypeThrows(class [C]System.Type, class [C]System.Type) brfalse.s Ok8
    ldc.i4.8 ret
  Ok8:
    ldloc c ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call bool Program::MakeTypeThrows(class [C]System.Type, class [C]System.Type) brtrue.s Ok9
    ldc.i4.s 9 ret
  Ok9:
    ldloc util ldstr "Ref" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) stloc m
    ldloc m ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call bool Program::MakeMethodThrows(class [C]System.Reflection.MethodInfo, class [C]System.Type) brfalse.s Ok10
    ldc.i4.s 10 ret
  Ok10:
    ldloc m ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call bool Program::MakeMethodThrows(class [C]System.Reflection.MethodInfo, class [C]System.Type) brtrue.s Ok11
    ldc.i4.s 11 ret
  Ok11:
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldstr "Gen.Fresh" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc fresh
    ldloc fresh call bool Program::NullNamesThrow(class [C]System.Reflection.Emit.TypeBuilder) brtrue.s Ok12
    ldc.i4.s 12 ret
  Ok12:
    ldloc fresh call bool Program::EmptyNamesThrow(class [C]System.Reflection.Emit.TypeBuilder) brtrue.s Ok13
    ldc.i4.s 13 ret
  Ok13:
    ldloc fresh ldstr "A" call string[] Program::Names(string) callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc p
    ldloc fresh call bool Program::DefineAgainThrows(class [C]System.Reflection.Emit.TypeBuilder) brtrue.s Ok14
    ldc.i4.s 14 ret
  Ok14:
    ldloc fresh call bool Program::WrongArityThrows(class [C]System.Reflection.Emit.TypeBuilder) brtrue.s Ok15
    ldc.i4.s 15 ret
  Ok15:
    ldloc fresh callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() pop
    ldloc p call bool Program::ConstraintAfterCreateThrows(class [C]System.Reflection.Emit.GenericTypeParameterBuilder) brtrue.s Ok16
    ldc.i4.s 16 ret
  Ok16:
    ldloc boxb call bool Program::DefineAgainThrows(class [C]System.Reflection.Emit.TypeBuilder) brtrue.s Ok17
    ldc.i4.s 17 ret
  Ok17:
    call class [C]System.Type Program::Early() call bool Program::TouchThrowsTypeLoad(class [C]System.Type) brtrue.s Ok18
    ldc.i4.s 18 ret
  Ok18:
    ldloc util ldstr "MakeAndGet" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) unbox.any [C]System.Int32 ldc.i4.s 9 beq.s Ok19
    ldc.i4.s 19 ret
  Ok19:
    ldloc util ldstr "MakeAndRead" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) unbox.any [C]System.Int32 ldc.i4.s 11 beq.s Ok20
    ldc.i4.s 20 ret
  Ok20:
    ldloc util ldstr "Wrap" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ldtoken [C]System.Int64 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    ldloc box ldtoken [C]System.Int64 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) beq.s Ok21
    ldc.i4.s 21 ret
  Ok21:
    call bool Program::MemberOnNonInstanceThrows() brtrue.s Ok22
    ldc.i4.s 22 ret
  Ok22:
    ldloc boxb ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) call bool Program::NullMemberThrows(class [C]System.Type) brtrue.s Ok23
    ldc.i4.s 23 ret
  Ok23:
    ldloc fresh ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type) callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) call bool Program::ForeignInstanceThrows(class [C]System.Type) brtrue.s Ok24
    ldc.i4.s 24 ret
  Ok24:
    ldc.i4.s 100 ret
  }
}
