// A generic type built at run time whose parent is an instance over its own parameter:
// Box`1<T> : Base<T>, the parent set after the parameter was used (which already set the type
// up), with a default constructor calling Base's protected one. Box<int> is made early, as the
// field type of a type created before Box, and later through the created type; both derive
// from Base<int> and run its virtual method. Sub, derived from the builder instance Box<int>,
// is created after Box and is a Base<int> too. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-generic-parent' {}
.class public auto ansi beforefieldinit Base`1<T> extends [C]System.Object
{
  .method public hidebysig newslot virtual instance int32 Kind() cil managed { .maxstack 8 ldc.i4.1 ret }
  .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
  { .maxstack 8 ldarg.0 call instance void [C]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [C]System.Object
{
  .method private static class [C]System.Type Of(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }
  .method private static class [C]System.Type[] One(class [C]System.Type t) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldarg.0 stelem.ref ret }
  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ModuleBuilder mb, class [C]System.Reflection.Emit.TypeBuilder box, class [C]System.Reflection.Emit.TypeBuilder other,
                  class [C]System.Type[] ps, class [C]System.Type boxType, class [C]System.Type inst, object o, class [C]System.Reflection.FieldInfo f,
                  class [C]System.Reflection.Emit.TypeBuilder sub, class [C]System.Type subType)
    ldstr "EarlyDyn" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "EarlyDyn" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string) stloc mb
    ldloc mb ldstr "Dyn.Box`1" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc box
    ldloc box ldc.i4.1 newarr [C]System.String dup ldc.i4.0 ldstr "T" stelem.ref
    callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) stloc ps
    ldloc box ldtoken class Base`1 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldloc ps ldc.i4.0 ldelem.ref call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) callvirt instance void [C]System.Reflection.Emit.TypeBuilder::SetParent(class [C]System.Type)
    ldloc box ldstr "value" ldloc ps ldc.i4.0 ldelem.ref ldc.i4.6
    callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.TypeBuilder::DefineField(string, class [C]System.Type, valuetype [C]System.Reflection.FieldAttributes) pop
    ldloc box ldc.i4.6 callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineDefaultConstructor(valuetype [C]System.Reflection.MethodAttributes) pop
    ldloc mb ldstr "Dyn.Other" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc other
    ldloc other ldstr "b" ldloc box ldtoken int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) ldc.i4.6
    callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.TypeBuilder::DefineField(string, class [C]System.Type, valuetype [C]System.Reflection.FieldAttributes) pop
    ldloc mb ldstr "Dyn.Sub" ldc.i4.1 ldloc box ldtoken int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes, class [C]System.Type) stloc sub
    ldloc sub ldc.i4.6 callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineDefaultConstructor(valuetype [C]System.Reflection.MethodAttributes) pop
    ldloc other callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() pop
    ldloc box callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc boxType
    ldloc sub callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc subType
    ldloc boxType ldtoken int32 call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Program::One(class [C]System.Type)
    callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) stloc inst
    ldloc inst call object [C]System.Activator::CreateInstance(class [C]System.Type) stloc o
    ldloc o brtrue.s Made
    ldc.i4.1 ret
  Made:
    ldloc inst ldstr "value" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string) stloc f
    ldloc f ldloc o ldc.i4.7 box int32 callvirt instance void [C]System.Reflection.FieldInfo::SetValue(object, object)
    ldloc f ldloc o callvirt instance object [C]System.Reflection.FieldInfo::GetValue(object) unbox.any int32 ldc.i4.7 beq.s Ok
    ldc.i4.2 ret
  Ok:
    ldloc o isinst class Base`1<int32> brtrue.s IsBase
    ldc.i4.3 ret
  IsBase:
    ldloc o castclass class Base`1<int32> callvirt instance int32 class Base`1<int32>::Kind() ldc.i4.1 beq.s KindOk
    ldc.i4.4 ret
  KindOk:
    ldloc inst callvirt instance class [C]System.Type [C]System.Type::get_BaseType() ldtoken class Base`1<int32> call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) beq.s BaseOk
    ldc.i4.5 ret
  BaseOk:
    ldloc subType call object [C]System.Activator::CreateInstance(class [C]System.Type) isinst class Base`1<int32> brtrue.s SubOk
    ldc.i4.6 ret
  SubOk:
    ldc.i4.s 100 ret
  }
}
