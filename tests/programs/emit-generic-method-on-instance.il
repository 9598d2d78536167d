// Calls of generic methods of a generic type built at run time, seen on its instances
// (TypeBuilder.GetMethod(instance, method).MakeGenericMethod): Gen.Box`1<T> has First<U>()
// returning typeof(T) and Second<U>() returning typeof(U); Gen.Caller's A, B, C and D call
// Box<int>.First<string>, Box<int>.Second<string>, Box<Caller>.Second<Caller> and
// Box<Caller>.First<int>, the last two over the type being built. MakeGenericMethod on an
// instance refuses a method that is not generic, an instance already made, null arguments and
// a wrong count. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-generic-method-on-instance' {}

.class public auto ansi Program extends [C]System.Object
{
  .method private static class [C]System.Type Of(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type[] One(class [C]System.Type t) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldarg.0 stelem.ref ret }

  .method private static void Op(class [C]System.Reflection.Emit.ILGenerator il, valuetype [C]System.Reflection.Emit.OpCode op) cil managed
  { .maxstack 8 ldarg.0 ldarg.1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode) ret }

  .method private static class [C]System.Reflection.Emit.MethodBuilder Define(class [C]System.Reflection.Emit.TypeBuilder tb, string name) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 ldc.i4.s 0x16 ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    ret
  }

  // static Type name<U>() => typeof(T) (second false) or typeof(U) (second true).
  .method private static class [C]System.Reflection.Emit.MethodBuilder DefineWhich(class [C]System.Reflection.Emit.TypeBuilder tb, string name, class [C]System.Type t, bool second) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.MethodBuilder mb, class [C]System.Type u, class [C]System.Reflection.Emit.ILGenerator il)
    ldarg.0 ldarg.1 call class [C]System.Reflection.Emit.MethodBuilder Program::Define(class [C]System.Reflection.Emit.TypeBuilder, string) stloc mb
    ldloc mb ldc.i4.1 newarr [C]System.String dup ldc.i4.0 ldstr "U" stelem.ref
    callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.MethodBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc u
    ldloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldarg.3 brfalse.s First
    ldloc u starg.s t
  First:
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldtoken ldarg.2 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Type)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldtoken [C]System.Type call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldstr "GetTypeFromHandle" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldloc mb ret
  }

  // static Type name() => target();
  .method private static void DefineCaller(class [C]System.Reflection.Emit.TypeBuilder tb, string name, class [C]System.Reflection.MethodInfo target) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ILGenerator il)
    ldarg.0 ldarg.1 call class [C]System.Reflection.Emit.MethodBuilder Program::Define(class [C]System.Reflection.Emit.TypeBuilder, string)
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call ldarg.2
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  // m seen on def<arg>.
  .method private static class [C]System.Reflection.MethodInfo On(class [C]System.Type def, class [C]System.Type arg, class [C]System.Reflection.MethodInfo m) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[])
    ldarg.2 call class [C]System.Reflection.MethodInfo [C]System.Reflection.Emit.TypeBuilder::GetMethod(class [C]System.Type, class [C]System.Reflection.MethodInfo)
    ret
  }

  // def<arg>.m<marg>
  .method private static class [C]System.Reflection.MethodInfo OnInstance(class [C]System.Type def, class [C]System.Type arg, class [C]System.Reflection.MethodInfo m, class [C]System.Type marg) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 ldarg.2 call class [C]System.Reflection.MethodInfo Program::On(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo)
    ldarg.3 call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[])
    ret
  }

  // 0 when every refusal holds, else the number of the first that did not.
  .method private static int32 CheckRefusals(class [C]System.Type box, class [C]System.Reflection.MethodInfo plain, class [C]System.Reflection.MethodInfo second) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Type i)
    ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) stloc i
    .try {
      ldarg.0 ldloc i ldarg.1 ldloc i call class [C]System.Reflection.MethodInfo Program::OnInstance(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo, class [C]System.Type) pop
      leave.s PlainAccepted
    } catch [C]System.InvalidOperationException { pop leave.s PlainRefused }
  PlainAccepted:
    ldc.i4.1 ret
  PlainRefused:
    .try {
      ldarg.0 ldloc i ldarg.2 ldloc i call class [C]System.Reflection.MethodInfo Program::OnInstance(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo, class [C]System.Type)
      ldloc i call class [C]System.Type[] Program::One(class [C]System.Type)
      callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop
      leave.s TwiceAccepted
    } catch [C]System.InvalidOperationException { pop leave.s TwiceRefused }
  TwiceAccepted:
    ldc.i4.2 ret
  TwiceRefused:
    .try {
      ldarg.0 ldloc i ldarg.2 call class [C]System.Reflection.MethodInfo Program::On(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo)
      ldnull callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop
      leave.s NullAccepted
    } catch [C]System.ArgumentNullException { pop leave.s NullRefused }
  NullAccepted:
    ldc.i4.3 ret
  NullRefused:
    .try {
      ldarg.0 ldloc i ldarg.2 call class [C]System.Reflection.MethodInfo Program::On(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo)
      ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes
      callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop
      leave.s CountAccepted
    } catch [C]System.ArgumentException { pop leave.s CountRefused }
  CountAccepted:
    ldc.i4.4 ret
  CountRefused:
    ldc.i4.0 ret
  }

  .method private static object Call(class [C]System.Type t, string name) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ModuleBuilder 'module', class [C]System.Reflection.Emit.TypeBuilder box, class [C]System.Type t,
                  class [C]System.Reflection.Emit.MethodBuilder first, class [C]System.Reflection.Emit.MethodBuilder second,
                  class [C]System.Reflection.Emit.MethodBuilder plain, class [C]System.Reflection.Emit.TypeBuilder caller, class [C]System.Type c, int32 r)
    ldstr "GenericOnInstance" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "GenericOnInstance" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string) stloc 'module'
    ldloc 'module' ldstr "Gen.Box`1" ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc box
    ldloc box ldc.i4.1 newarr [C]System.String dup ldc.i4.0 ldstr "T" stelem.ref
    callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc t
    ldloc box ldstr "First" ldloc t ldc.i4.0 call class [C]System.Reflection.Emit.MethodBuilder Program::DefineWhich(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, bool) stloc first
    ldloc box ldstr "Second" ldloc t ldc.i4.1 call class [C]System.Reflection.Emit.MethodBuilder Program::DefineWhich(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, bool) stloc second
    ldloc box ldstr "Plain" call class [C]System.Reflection.Emit.MethodBuilder Program::Define(class [C]System.Reflection.Emit.TypeBuilder, string) stloc plain
    ldloc plain callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator()
    dup ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldnull call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldloc box ldloc plain ldloc second call int32 Program::CheckRefusals(class [C]System.Type, class [C]System.Reflection.MethodInfo, class [C]System.Reflection.MethodInfo) stloc r
    ldloc r brfalse.s Refused
    ldc.i4.s 10 ldloc r add ret
  Refused:
    ldloc 'module' ldstr "Gen.Caller" ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc caller
    ldloc caller ldstr "A"
    ldloc box ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldloc first ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Reflection.MethodInfo Program::OnInstance(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo, class [C]System.Type)
    call void Program::DefineCaller(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Reflection.MethodInfo)
    ldloc caller ldstr "B"
    ldloc box ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldloc second ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Reflection.MethodInfo Program::OnInstance(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo, class [C]System.Type)
    call void Program::DefineCaller(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Reflection.MethodInfo)
    ldloc caller ldstr "C"
    ldloc box ldloc caller ldloc second ldloc caller
    call class [C]System.Reflection.MethodInfo Program::OnInstance(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo, class [C]System.Type)
    call void Program::DefineCaller(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Reflection.MethodInfo)
    ldloc caller ldstr "D"
    ldloc box ldloc caller ldloc first ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Reflection.MethodInfo Program::OnInstance(class [C]System.Type, class [C]System.Type, class [C]System.Reflection.MethodInfo, class [C]System.Type)
    call void Program::DefineCaller(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Reflection.MethodInfo)
    ldloc box callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() pop
    ldloc caller callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc c
    ldloc c ldstr "A" call object Program::Call(class [C]System.Type, string)
    ldtoken [C]System.Int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) beq.s AOk
    ldc.i4.1 ret
  AOk:
    ldloc c ldstr "B" call object Program::Call(class [C]System.Type, string)
    ldtoken [C]System.String call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) beq.s BOk
    ldc.i4.2 ret
  BOk:
    ldloc c ldstr "C" call object Program::Call(class [C]System.Type, string)
    ldloc c beq.s COk
    ldc.i4.3 ret
  COk:
    ldloc c ldstr "D" call object Program::Call(class [C]System.Type, string)
    ldloc c beq.s DOk
    ldc.i4.4 ret
  DOk:
    ldc.i4.s 100 ret
  }
}
