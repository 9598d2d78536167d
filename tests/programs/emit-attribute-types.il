// Attributes whose type is itself built at run time, and attributes of a dynamic assembly. Tag
// derives from System.Attribute with a default constructor; a Holder type carrying a Tag made
// through the constructor builder finds it by reflection once both are created. A type whose
// attribute's type was never created refuses CreateType with an exception instead of stopping
// the process. The assembly builder keeps its attributes (a null one is an
// ArgumentNullException), reflection on the assembly finds them, and the assembly finds its
// module's types by name. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-attribute-types' {}

.class public auto ansi beforefieldinit MarkAttribute extends [C]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { .maxstack 8 ldarg.0 call instance void [C]System.Attribute::.ctor() ret }
}

.class public auto ansi Program extends [C]System.Object
{
  .method private static class [C]System.Type Of(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Reflection.Emit.CustomAttributeBuilder Attr(class [C]System.Reflection.ConstructorInfo ctor) cil managed
  {
    .maxstack 8
    ldarg.0 ldc.i4.0 newarr [C]System.Object
    newobj instance void [C]System.Reflection.Emit.CustomAttributeBuilder::.ctor(class [C]System.Reflection.ConstructorInfo, object[])
    ret
  }

  // A public attribute type of the module with a public default constructor.
  .method private static class [C]System.Reflection.Emit.TypeBuilder DefineTag(class [C]System.Reflection.Emit.ModuleBuilder mb, string name, [out] class [C]System.Reflection.Emit.ConstructorBuilder& ctor) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb)
    ldarg.0 ldarg.1 ldc.i4.1 ldtoken [C]System.Attribute call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle)
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes, class [C]System.Type)
    stloc tb
    ldarg.2 ldloc tb ldc.i4.6 callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineDefaultConstructor(valuetype [C]System.Reflection.MethodAttributes)
    stind.ref
    ldloc tb ret
  }

  // Whether CreateType of a type carrying the attribute throws.
  .method private static bool CreateThrows(class [C]System.Reflection.Emit.ModuleBuilder mb, string name, class [C]System.Reflection.Emit.CustomAttributeBuilder attr) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb)
    ldarg.0 ldarg.1 ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes)
    stloc tb
    ldloc tb ldarg.2 callvirt instance void [C]System.Reflection.Emit.TypeBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder)
    .try
    {
      ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() pop
      leave.s No
    }
    catch [C]System.Exception
    {
      pop leave.s Yes
    }
  Yes:
    ldc.i4.1 ret
  No:
    ldc.i4.0 ret
  }

  .method private static bool NullAssemblyAttributeThrows(class [C]System.Reflection.Emit.AssemblyBuilder ab) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.0 ldnull callvirt instance void [C]System.Reflection.Emit.AssemblyBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder)
      leave.s No
    }
    catch [C]System.ArgumentNullException
    {
      pop leave.s Yes
    }
  Yes:
    ldc.i4.1 ret
  No:
    ldc.i4.0 ret
  }

  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.AssemblyBuilder ab, class [C]System.Reflection.Emit.ModuleBuilder mb,
                  class [C]System.Reflection.Emit.TypeBuilder tagb, class [C]System.Reflection.Emit.ConstructorBuilder tagCtor,
                  class [C]System.Reflection.Emit.TypeBuilder holderb, class [C]System.Type tag, class [C]System.Type holder,
                  object[] found, class [C]System.Reflection.Emit.TypeBuilder pendingb, class [C]System.Reflection.Emit.ConstructorBuilder pendingCtor)
    ldstr "AttrDyn" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    stloc ab
    ldloc ab ldstr "AttrDyn" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string) stloc mb

    ldloc mb ldstr "Dyn.TagAttribute" ldloca tagCtor call class [C]System.Reflection.Emit.TypeBuilder Program::DefineTag(class [C]System.Reflection.Emit.ModuleBuilder, string, class [C]System.Reflection.Emit.ConstructorBuilder&) stloc tagb
    ldloc mb ldstr "Dyn.Holder" ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc holderb
    ldloc holderb ldloc tagCtor call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Attr(class [C]System.Reflection.ConstructorInfo)
    callvirt instance void [C]System.Reflection.Emit.TypeBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder)
    ldloc tagb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc tag
    ldloc holderb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc holder
    ldloc holder brtrue.s Created
    ldc.i4.1 ret
  Created:
    ldloc holder ldc.i4.0 callvirt instance object[] [C]System.Reflection.MemberInfo::GetCustomAttributes(bool) stloc found
    ldloc found ldlen conv.i4 ldc.i4.1 beq.s OneFound
    ldc.i4.2 ret
  OneFound:
    ldloc found ldc.i4.0 ldelem.ref callvirt instance class [C]System.Type [C]System.Object::GetType() ldloc tag beq.s IsTag
    ldc.i4.3 ret
  IsTag:
    // The attribute's type was never created: CreateType refuses.
    ldloc mb ldstr "Dyn.PendingAttribute" ldloca pendingCtor call class [C]System.Reflection.Emit.TypeBuilder Program::DefineTag(class [C]System.Reflection.Emit.ModuleBuilder, string, class [C]System.Reflection.Emit.ConstructorBuilder&) stloc pendingb
    ldloc mb ldstr "Dyn.Early" ldloc pendingCtor call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Attr(class [C]System.Reflection.ConstructorInfo)
    call bool Program::CreateThrows(class [C]System.Reflection.Emit.ModuleBuilder, string, class [C]System.Reflection.Emit.CustomAttributeBuilder) brtrue.s EarlyRefused
    ldc.i4.4 ret
  EarlyRefused:
    // Assembly attributes.
    ldloc ab call bool Program::NullAssemblyAttributeThrows(class [C]System.Reflection.Emit.AssemblyBuilder) brtrue.s NullRefused
    ldc.i4.5 ret
  NullRefused:
    ldloc ab ldtoken MarkAttribute call class [C]System.Type Program::Of(valuetype [C]System.RuntimeTypeHandle) ldc.i4.0 newarr [C]System.Type
    callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[])
    call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Attr(class [C]System.Reflection.ConstructorInfo)
    callvirt instance void [C]System.Reflection.Emit.AssemblyBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder)
    ldloc ab ldc.i4.0 callvirt instance object[] [C]System.Reflection.Assembly::GetCustomAttributes(bool) stloc found
    ldloc found ldlen conv.i4 ldc.i4.1 beq.s AssemblyOne
    ldc.i4.6 ret
  AssemblyOne:
    ldloc found ldc.i4.0 ldelem.ref isinst MarkAttribute brtrue.s AssemblyMark
    ldc.i4.7 ret
  AssemblyMark:
    // The assembly finds its module's types by name.
    ldloc ab ldstr "Dyn.Holder" callvirt instance class [C]System.Type [C]System.Reflection.Assembly::GetType(string) ldloc holder beq.s FoundByName
    ldc.i4.8 ret
  FoundByName:
    ldloc ab ldstr "Dyn.Missing" callvirt instance class [C]System.Type [C]System.Reflection.Assembly::GetType(string) brfalse.s MissingIsNull
    ldc.i4.s 9 ret
  MissingIsNull:
    ldc.i4.s 100 ret
  }
}
