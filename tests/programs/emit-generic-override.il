// Overrides declared on generic instances over builders: Gen.Base`1<T> is built at run time with
// an abstract T Get(); Gen.Number derives from Base<int> and Gen.Node from Base<Node> (an
// instance over the type being built), and each overrides Get with a differently named private
// method bound by DefineMethodOverride with TypeBuilder.GetMethod(instance, Get). Get, called
// through reflection on the created instance types, runs the bodies. Each failed check returns
// its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-generic-override' {}

.class public auto ansi Program extends [C]System.Object
{
  .field private static class [C]System.Reflection.Emit.ModuleBuilder 'module'
  .field private static class [C]System.Reflection.Emit.TypeBuilder base
  .field private static class [C]System.Reflection.Emit.ConstructorBuilder baseCtor
  .field private static class [C]System.Reflection.Emit.MethodBuilder baseGet

  .method private static class [C]System.Type Of(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type[] One(class [C]System.Type t) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldarg.0 stelem.ref ret }

  .method private static void Op(class [C]System.Reflection.Emit.ILGenerator il, valuetype [C]System.Reflection.Emit.OpCode op) cil managed
  { .maxstack 8 ldarg.0 ldarg.1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode) ret }

  // Base`1<T>: public .ctor() { base(); }  public abstract T Get();
  .method private static void DefineBase() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Type t, class [C]System.Reflection.Emit.ILGenerator il)
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldstr "Gen.Base`1" ldc.i4 0x81
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb
    ldloc tb stsfld class [C]System.Reflection.Emit.TypeBuilder Program::base
    ldloc tb ldc.i4.1 newarr [C]System.String dup ldc.i4.0 ldstr "T" stelem.ref
    callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc t
    ldloc tb ldc.i4.6 ldc.i4.1 ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
    callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineConstructor(valuetype [C]System.Reflection.MethodAttributes, valuetype [C]System.Reflection.CallingConventions, class [C]System.Type[])
    dup stsfld class [C]System.Reflection.Emit.ConstructorBuilder Program::baseCtor
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.ConstructorBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Object call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[]) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.ConstructorInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "Get" ldc.i4 0x5C6 ldloc t ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    stsfld class [C]System.Reflection.Emit.MethodBuilder Program::baseGet
    ret
  }

  // A type deriving from Base<arg> (arg null: the type itself) whose private GetImpl overrides
  // Get: it returns 42 for Base<int>, else this.
  .method private static class [C]System.Type DefineDerived(string name, class [C]System.Type arg) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Type inst, class [C]System.Reflection.Emit.ILGenerator il,
                  class [C]System.Reflection.Emit.MethodBuilder impl)
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldarg.0 ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb
    ldarg.1 brtrue.s HasArg
    ldloc tb starg.s arg
  HasArg:
    ldsfld class [C]System.Reflection.Emit.TypeBuilder Program::base ldarg.1 call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) stloc inst
    ldloc tb ldloc inst callvirt instance void [C]System.Reflection.Emit.TypeBuilder::SetParent(class [C]System.Type)
    ldloc tb ldc.i4.6 ldc.i4.1 ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
    callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineConstructor(valuetype [C]System.Reflection.MethodAttributes, valuetype [C]System.Reflection.CallingConventions, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.ConstructorBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call
    ldloc inst ldsfld class [C]System.Reflection.Emit.ConstructorBuilder Program::baseCtor call class [C]System.Reflection.ConstructorInfo [C]System.Reflection.Emit.TypeBuilder::GetConstructor(class [C]System.Type, class [C]System.Reflection.ConstructorInfo)
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.ConstructorInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldstr "GetImpl" ldc.i4 0x1E1 ldarg.1 ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    stloc impl
    ldloc impl callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldarg.1 ldloc tb beq.s Self
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4_S ldc.i4.s 42
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, uint8)
    br.s Return
  Self:
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
  Return:
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldloc tb ldloc impl
    ldloc inst ldsfld class [C]System.Reflection.Emit.MethodBuilder Program::baseGet call class [C]System.Reflection.MethodInfo [C]System.Reflection.Emit.TypeBuilder::GetMethod(class [C]System.Type, class [C]System.Reflection.MethodInfo)
    callvirt instance void [C]System.Reflection.Emit.TypeBuilder::DefineMethodOverride(class [C]System.Reflection.MethodInfo, class [C]System.Reflection.MethodInfo)
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType()
    ret
  }

  // Base<arg>.Get called through reflection on a new instance of t.
  .method private static object CallGet(class [C]System.Type created_base, class [C]System.Type t, class [C]System.Type arg, object o) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.2 call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[])
    ldstr "Get" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldarg.3 ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Type b, class [C]System.Type number, class [C]System.Type node, object o)
    ldstr "GenericOverride" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "GenericOverride" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string)
    stsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
    call void Program::DefineBase()
    ldsfld class [C]System.Reflection.Emit.TypeBuilder Program::base callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc b
    ldstr "Gen.Number" ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Type Program::DefineDerived(string, class [C]System.Type) stloc number
    ldloc number brtrue.s NumberMade
    ldc.i4.1 ret
  NumberMade:
    ldloc b ldloc number ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle)
    ldloc number call object [C]System.Activator::CreateInstance(class [C]System.Type)
    call object Program::CallGet(class [C]System.Type, class [C]System.Type, class [C]System.Type, object)
    unbox.any [C]System.Int32 ldc.i4.s 42 beq.s NumberOk
    ldc.i4.2 ret
  NumberOk:
    ldstr "Gen.Node" ldnull call class [C]System.Type Program::DefineDerived(string, class [C]System.Type) stloc node
    ldloc node brtrue.s NodeMade
    ldc.i4.3 ret
  NodeMade:
    ldloc node call object [C]System.Activator::CreateInstance(class [C]System.Type) stloc o
    ldloc b ldloc node ldloc node ldloc o call object Program::CallGet(class [C]System.Type, class [C]System.Type, class [C]System.Type, object)
    ldloc o beq.s NodeOk
    ldc.i4.4 ret
  NodeOk:
    ldc.i4.s 100 ret
  }
}
