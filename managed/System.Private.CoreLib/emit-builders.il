// System.Reflection.Emit's public builders: dynamic assemblies and modules, types, methods,
// constructors, fields, properties and events defined at run time. Each public class is abstract, holds no fields
// and sits between a Runtime* class of emit.il and its base, so the runtime reads the same
// layouts; every method here works on the Runtime* object it is. Invariant: a type builder's
// member arrays hold exactly its members (ctors, interfaces, overrides and attribute lists are
// exact-length; methods and fields are counted by num_methods and num_fields), and nothing may
// be defined on a type after CreateType.

.namespace System.Reflection.Emit
{
  .class public auto ansi sealed AssemblyBuilderAccess extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.Emit.AssemblyBuilderAccess Run = int32(1)
    .field public static literal valuetype System.Reflection.Emit.AssemblyBuilderAccess RunAndCollect = int32(9)
  }

  .class public abstract sequential ansi beforefieldinit AssemblyBuilder extends System.Reflection.RuntimeAssembly
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Reflection.RuntimeAssembly::.ctor() ret }

    .method public hidebysig static class System.Reflection.Emit.AssemblyBuilder DefineDynamicAssembly(
        class System.Reflection.AssemblyName name, valuetype System.Reflection.Emit.AssemblyBuilderAccess access) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeAssemblyBuilder ab, class System.Version v)
      ldarg.0 brtrue.s HasName
      ldstr "name" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.0 call instance string System.Reflection.AssemblyName::get_Name() brtrue.s Named
      ldstr "The assembly name has no name" ldstr "name" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Named:
      newobj instance void System.Reflection.Emit.RuntimeAssemblyBuilder::.ctor() stloc.0
      ldloc.0 ldarg.0 call instance string System.Reflection.AssemblyName::get_Name() stfld string System.Reflection.Emit.RuntimeAssemblyBuilder::name
      ldloc.0 ldarg.0 call instance string System.Reflection.AssemblyName::get_CultureName() stfld string System.Reflection.Emit.RuntimeAssemblyBuilder::culture
      ldloc.0 ldarg.0 call instance uint8[] System.Reflection.AssemblyName::GetPublicKeyToken() stfld uint8[] System.Reflection.Emit.RuntimeAssemblyBuilder::public_key_token
      ldarg.0 call instance class System.Version System.Reflection.AssemblyName::get_Version() stloc.1
      ldloc.1 brfalse.s NoVersion
      ldloc.0 ldloc.1 callvirt instance string System.Object::ToString() stfld string System.Reflection.Emit.RuntimeAssemblyBuilder::version
    NoVersion:
      ldloc.0 call void System.Reflection.Emit.RuntimeAssemblyBuilder::basic_init(class System.Reflection.Emit.RuntimeAssemblyBuilder)
      ldloc.0 ret
    }

    .method public hidebysig instance class System.Reflection.Emit.ModuleBuilder DefineDynamicModule(string name) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeModuleBuilder mb, int32[] rows, int32 i)
      ldarg.1 brtrue.s HasName
      ldstr "name" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.1 callvirt instance int32 System.String::get_Length() brtrue.s Named
      ldstr "The module name is empty" ldstr "name" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Named:
      newobj instance void System.Reflection.Emit.RuntimeModuleBuilder::.ctor() stloc.0
      ldloc.0 ldarg.0 castclass System.Reflection.Emit.RuntimeAssemblyBuilder stfld class System.Reflection.Emit.RuntimeAssemblyBuilder System.Reflection.Emit.RuntimeModuleBuilder::assemblyb
      ldloc.0 ldarg.0 stfld class System.Reflection.Assembly System.Reflection.RuntimeModule::owner_assembly
      ldloc.0 ldarg.1 stfld string System.Reflection.RuntimeModule::fqname
      ldloc.0 ldarg.1 stfld string System.Reflection.RuntimeModule::name
      ldloc.0 ldarg.1 stfld string System.Reflection.RuntimeModule::scopename
      // Row indexes start at 1; TypeDef rows at 2 (row 1 is the module's global type).
      ldc.i4.s 64 newarr System.Int32 stloc.1
    Fill:
      ldloc.1 ldloc.2 ldc.i4.1 stelem.i4
      ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4.s 64 blt.s Fill
      ldloc.1 ldc.i4.2 ldc.i4.2 stelem.i4
      ldloc.0 ldloc.1 stfld int32[] System.Reflection.Emit.RuntimeModuleBuilder::table_indexes
      ldloc.0 ldc.i4.4 newarr System.Reflection.Emit.RuntimeTypeBuilder stfld class System.Reflection.Emit.RuntimeTypeBuilder[] System.Reflection.Emit.RuntimeModuleBuilder::types
      ldloc.0 call void System.Reflection.Emit.RuntimeModuleBuilder::basic_init(class System.Reflection.Emit.RuntimeModuleBuilder)
      ldloc.0 ret
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.0 castclass System.Reflection.Emit.RuntimeAssemblyBuilder
      ldarg.0 castclass System.Reflection.Emit.RuntimeAssemblyBuilder ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeAssemblyBuilder::cattrs
      ldarg.1 call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeAssemblyBuilder::cattrs
      ldarg.0 castclass System.Reflection.Emit.RuntimeAssemblyBuilder
      call void System.Reflection.Emit.RuntimeAssemblyBuilder::UpdateNativeCustomAttributes(class System.Reflection.Emit.RuntimeAssemblyBuilder)
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit ModuleBuilder extends System.Reflection.RuntimeModule
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Reflection.RuntimeModule::.ctor() ret }

    .method public hidebysig instance class System.Reflection.Emit.TypeBuilder DefineType(string name) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.1 ldnull ldnull callvirt instance class System.Reflection.Emit.TypeBuilder System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype System.Reflection.TypeAttributes, class System.Type, class System.Type[]) ret }
    .method public hidebysig instance class System.Reflection.Emit.TypeBuilder DefineType(string name, valuetype System.Reflection.TypeAttributes attr) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldnull ldnull callvirt instance class System.Reflection.Emit.TypeBuilder System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype System.Reflection.TypeAttributes, class System.Type, class System.Type[]) ret }
    .method public hidebysig instance class System.Reflection.Emit.TypeBuilder DefineType(string name, valuetype System.Reflection.TypeAttributes attr, class System.Type parent) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldarg.3 ldnull callvirt instance class System.Reflection.Emit.TypeBuilder System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype System.Reflection.TypeAttributes, class System.Type, class System.Type[]) ret }

    .method public hidebysig instance class System.Reflection.Emit.TypeBuilder DefineType(string name, valuetype System.Reflection.TypeAttributes attr,
        class System.Type parent, class System.Type[] interfaces) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeModuleBuilder mb)
      ldarg.0 castclass System.Reflection.Emit.RuntimeModuleBuilder stloc.0
      ldarg.1 ldnull ldarg.2 ldarg.3 ldarg.s interfaces ldloc.0
      call class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Make(string, class System.Reflection.Emit.RuntimeTypeBuilder,
          valuetype System.Reflection.TypeAttributes, class System.Type, class System.Type[], class System.Reflection.Emit.RuntimeModuleBuilder)
      ret
    }

    // A sealed type deriving from Enum whose instance field value__ has the underlying type;
    // only visibility attributes may be given.
    .method public hidebysig instance class System.Reflection.Emit.EnumBuilder DefineEnum(string name, valuetype System.Reflection.TypeAttributes visibility,
        class System.Type underlyingType) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb, class System.Reflection.Emit.RuntimeEnumBuilder eb)
      ldarg.3 brtrue.s HasType
      ldstr "underlyingType" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasType:
      ldarg.2 ldc.i4.s -8 and brfalse.s Visibility
      ldstr "Only visibility attributes can be given to an enum" ldstr "visibility" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Visibility:
      ldarg.1 ldnull ldarg.2 ldc.i4 0x100 or
      ldtoken System.Enum call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      ldnull ldarg.0 castclass System.Reflection.Emit.RuntimeModuleBuilder
      call class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Make(string, class System.Reflection.Emit.RuntimeTypeBuilder,
          valuetype System.Reflection.TypeAttributes, class System.Type, class System.Type[], class System.Reflection.Emit.RuntimeModuleBuilder)
      stloc.0
      ldloc.0 ldstr "value__" ldarg.3 ldc.i4 0x606
      callvirt instance class System.Reflection.Emit.FieldBuilder System.Reflection.Emit.TypeBuilder::DefineField(string, class System.Type, valuetype System.Reflection.FieldAttributes) pop
      newobj instance void System.Reflection.Emit.RuntimeEnumBuilder::.ctor() stloc.1
      ldloc.1 ldloc.0 stfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeEnumBuilder::tb
      ldloc.1 ret
    }

    // A method of an array class (Get, Set, Address or a constructor) for emitted IL to call;
    // its token is a MemberRef on the array type, shared by equal requests.
    .method public hidebysig instance class System.Reflection.MethodInfo GetArrayMethod(class System.Type arrayClass, string methodName,
        valuetype System.Reflection.CallingConventions callingConvention, class System.Type returnType, class System.Type[] parameterTypes) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.VornArrayMethod am)
      ldarg.1 brtrue.s HasClass
      ldstr "arrayClass" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasClass:
      ldarg.2 brtrue.s HasName
      ldstr "methodName" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.1 isinst System.RuntimeType brfalse.s Checked
      ldarg.1 call instance bool System.Type::get_IsArray() brtrue.s Checked
      ldstr "The type is not an array type" ldstr "arrayClass" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Checked:
      newobj instance void System.Reflection.Emit.VornArrayMethod::.ctor() stloc.0
      ldloc.0 ldarg.1 stfld class System.Type System.Reflection.Emit.VornArrayMethod::parent
      ldloc.0 ldarg.2 stfld string System.Reflection.Emit.VornArrayMethod::name
      ldloc.0 ldarg.3 stfld int32 System.Reflection.Emit.VornArrayMethod::call_conv
      ldloc.0 ldarg.s returnType stfld class System.Type System.Reflection.Emit.VornArrayMethod::ret
      ldloc.0 ldarg.s parameterTypes stfld class System.Type[] System.Reflection.Emit.VornArrayMethod::parameters
      ldloc.0 ret
    }

    // The type of this module with that full name: the created type, else its builder; null
    // when there is none.
    .method public hidebysig instance class System.Type GetType(string className) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeModuleBuilder mb, int32 i, class System.Reflection.Emit.RuntimeTypeBuilder tb)
      ldarg.1 brtrue.s HasName
      ldstr "className" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.0 castclass System.Reflection.Emit.RuntimeModuleBuilder stloc.0
      br.s Test
    Next:
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeTypeBuilder[] System.Reflection.Emit.RuntimeModuleBuilder::types ldloc.1 ldelem.ref stloc.2
      ldloc.2 callvirt instance string System.Type::get_FullName() ldarg.1 call bool System.String::op_Equality(string, string) brfalse.s Step
      ldloc.2 ldfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::created brfalse.s Builder
      ldloc.2 ldfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::created ret
    Builder:
      ldloc.2 ret
    Step:
      ldloc.1 ldc.i4.1 add stloc.1
    Test:
      ldloc.1 ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeModuleBuilder::num_types blt.s Next
      ldnull ret
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.0 castclass System.Reflection.Emit.RuntimeModuleBuilder
      ldarg.0 castclass System.Reflection.Emit.RuntimeModuleBuilder ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeModuleBuilder::cattrs
      ldarg.1 call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeModuleBuilder::cattrs
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit EnumBuilder extends System.Type
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Type::.ctor() ret }

    .method assembly hidebysig instance class System.Reflection.Emit.RuntimeTypeBuilder Builder() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeEnumBuilder ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeEnumBuilder::tb ret }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.EnumBuilder::Builder() callvirt instance string System.Reflection.MemberInfo::get_Name() ret }
    .method public hidebysig specialname virtual instance string get_FullName() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.EnumBuilder::Builder() callvirt instance string System.Type::get_FullName() ret }

    // A public static literal of the enum's own type with the given value.
    .method public hidebysig instance class System.Reflection.Emit.FieldBuilder DefineLiteral(string literalName, object literalValue) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.FieldBuilder fb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.EnumBuilder::Builder() ldarg.1 ldarg.0 ldc.i4.s 0x56
      callvirt instance class System.Reflection.Emit.FieldBuilder System.Reflection.Emit.TypeBuilder::DefineField(string, class System.Type, valuetype System.Reflection.FieldAttributes) stloc.0
      ldloc.0 ldarg.2 callvirt instance void System.Reflection.Emit.FieldBuilder::SetConstant(object)
      ldloc.0 ret
    }

    // The enum's attributes are those of the type builder behind it.
    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.EnumBuilder::Builder() ldarg.1
      callvirt instance void System.Reflection.Emit.TypeBuilder::SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder)
      ret
    }

    // The finished enum type; the builder stands for it from then on.
    .method public hidebysig instance class System.Type CreateType() cil managed
    {
      .maxstack 8
      .locals init (class System.Type t)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.EnumBuilder::Builder() callvirt instance class System.Type System.Reflection.Emit.TypeBuilder::CreateType() stloc.0
      ldarg.0 castclass System.Reflection.Emit.RuntimeEnumBuilder ldloc.0 call instance void System.Reflection.Emit.RuntimeEnumBuilder::setup_enum_type(class System.Type)
      ldloc.0 ret
    }
  }

  .class public abstract sequential ansi beforefieldinit ParameterBuilder extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Object::.ctor() ret }

    // A builder for the parameter at position (0 the return value) of a method or constructor
    // builder with the given parameter types, kept in its parameter-builder array.
    .method assembly hidebysig static class System.Reflection.Emit.RuntimeParameterBuilder Make(object methodb, class System.Type[] parameters,
        class System.Reflection.Emit.RuntimeParameterBuilder[]& pinfo, int32 position, valuetype System.Reflection.ParameterAttributes attributes,
        string strParamName) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeParameterBuilder pb, int32 count)
      ldarg.1 call int32 System.Reflection.Emit.TypeBuilder::CountOf(class System.Type[]) stloc.1
      ldarg.3 ldc.i4.0 blt.s Outside
      ldarg.3 ldloc.1 ble.s Inside
    Outside:
      ldstr "position" ldstr "The position names no parameter of the method" newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string) throw
    Inside:
      ldarg.2 ldind.ref brtrue.s HasArray
      ldarg.2 ldloc.1 ldc.i4.1 add newarr System.Reflection.Emit.RuntimeParameterBuilder stind.ref
    HasArray:
      newobj instance void System.Reflection.Emit.RuntimeParameterBuilder::.ctor() stloc.0
      ldloc.0 ldarg.s strParamName stfld string System.Reflection.Emit.RuntimeParameterBuilder::name
      ldloc.0 ldarg.s attributes stfld int32 System.Reflection.Emit.RuntimeParameterBuilder::attrs
      ldloc.0 ldarg.3 stfld int32 System.Reflection.Emit.RuntimeParameterBuilder::position
      ldloc.0 ldarg.0 stfld object System.Reflection.Emit.RuntimeParameterBuilder::methodb
      ldarg.2 ldind.ref ldarg.3 ldloc.0 stelem.ref
      ldloc.0 ret
    }

    // The builder while its method can still change.
    .method assembly hidebysig instance class System.Reflection.Emit.RuntimeParameterBuilder Open() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeParameterBuilder pb, object m)
      ldarg.0 castclass System.Reflection.Emit.RuntimeParameterBuilder stloc.0
      ldloc.0 ldfld object System.Reflection.Emit.RuntimeParameterBuilder::methodb stloc.1
      ldloc.1 isinst System.Reflection.Emit.RuntimeMethodBuilder brfalse.s NotMethod
      ldloc.1 castclass System.Reflection.Emit.RuntimeMethodBuilder ldfld native int System.Reflection.Emit.RuntimeMethodBuilder::mhandle brtrue.s Closed
      ldloc.0 ret
    NotMethod:
      ldloc.1 isinst System.Reflection.Emit.RuntimeConstructorBuilder brfalse.s Ok
      ldloc.1 castclass System.Reflection.Emit.RuntimeConstructorBuilder ldfld native int System.Reflection.Emit.RuntimeConstructorBuilder::mhandle brtrue.s Closed
    Ok:
      ldloc.0 ret
    Closed:
      ldstr "The parameter's method has been created" newobj instance void System.InvalidOperationException::.ctor(string) throw
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeParameterBuilder ldfld string System.Reflection.Emit.RuntimeParameterBuilder::name ret }
    .method public hidebysig specialname virtual instance int32 get_Position() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeParameterBuilder ldfld int32 System.Reflection.Emit.RuntimeParameterBuilder::position ret }
    .method public hidebysig specialname virtual instance valuetype System.Reflection.ParameterAttributes get_Attributes() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeParameterBuilder ldfld int32 System.Reflection.Emit.RuntimeParameterBuilder::attrs ret }
    .property instance string Name() { .get instance string System.Reflection.Emit.ParameterBuilder::get_Name() }
    .property instance int32 Position() { .get instance int32 System.Reflection.Emit.ParameterBuilder::get_Position() }
    .property instance valuetype System.Reflection.ParameterAttributes Attributes() { .get instance valuetype System.Reflection.ParameterAttributes System.Reflection.Emit.ParameterBuilder::get_Attributes() }

    // The parameter's default value; the parameter gets HasDefault.
    .method public hidebysig instance void SetConstant(object defaultValue) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeParameterBuilder pb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeParameterBuilder System.Reflection.Emit.ParameterBuilder::Open() stloc.0
      ldloc.0 ldarg.1 stfld object System.Reflection.Emit.RuntimeParameterBuilder::def_value
      ldloc.0 ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeParameterBuilder::attrs ldc.i4 0x1000 or stfld int32 System.Reflection.Emit.RuntimeParameterBuilder::attrs
      ret
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeParameterBuilder pb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeParameterBuilder System.Reflection.Emit.ParameterBuilder::Open() stloc.0
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeParameterBuilder::cattrs ldarg.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeParameterBuilder::cattrs
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit GenericTypeParameterBuilder extends System.Type
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Type::.ctor() ret }

    // Builders for the named parameters of a type (mb null) or of a method; each name is
    // checked and the count fits the 16-bit parameter number.
    .method assembly hidebysig static class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] Make(string[] names,
        class System.Reflection.Emit.RuntimeMethodBuilder mb, class System.Reflection.Emit.RuntimeTypeBuilder tb) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] ps, int32 i,
          class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder p)
      ldarg.0 brtrue.s HasNames
      ldstr "names" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasNames:
      ldarg.0 ldlen conv.i4 brtrue.s Some
      ldstr "At least one generic parameter name is needed" ldstr "names" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Some:
      ldarg.0 ldlen conv.i4 ldc.i4 0xFFFF ble.s Fits
      ldstr "Too many generic parameters" ldstr "names" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Fits:
      ldarg.0 ldlen conv.i4 newarr System.Reflection.Emit.RuntimeGenericTypeParameterBuilder stloc.0
      br.s Test
    Next:
      ldarg.0 ldloc.1 ldelem.ref ldstr "names" call void System.Reflection.Emit.TypeBuilder::CheckName(string, string)
      newobj instance void System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::.ctor() stloc.2
      ldloc.2 ldarg.2 stfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::tbuilder
      ldloc.2 ldarg.1 stfld class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::mbuilder
      ldloc.2 ldarg.0 ldloc.1 ldelem.ref stfld string System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::name
      ldloc.2 ldloc.1 stfld int32 System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::index
      ldloc.0 ldloc.1 ldloc.2 stelem.ref
      ldloc.1 ldc.i4.1 add stloc.1
    Test:
      ldloc.1 ldloc.0 ldlen conv.i4 blt.s Next
      ldloc.0 ret
    }

    // The builder while its declaring type or method can still change.
    .method assembly hidebysig instance class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder Open() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder p)
      ldarg.0 castclass System.Reflection.Emit.RuntimeGenericTypeParameterBuilder stloc.0
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::mbuilder brfalse.s OfType
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::mbuilder
      ldfld native int System.Reflection.Emit.RuntimeMethodBuilder::mhandle brtrue.s Closed
    OfType:
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::tbuilder
      ldfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::created brtrue.s Closed
      ldloc.0 ret
    Closed:
      ldstr "The generic parameter's type has been created" newobj instance void System.InvalidOperationException::.ctor(string) throw
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeGenericTypeParameterBuilder ldfld string System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::name ret }

    .method public hidebysig instance void SetBaseTypeConstraint(class System.Type baseTypeConstraint) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder System.Reflection.Emit.GenericTypeParameterBuilder::Open()
      ldarg.1 stfld class System.Type System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::base_type
      ret
    }

    .method public hidebysig instance void SetInterfaceConstraints(class System.Type[] interfaceConstraints) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder p)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder System.Reflection.Emit.GenericTypeParameterBuilder::Open() stloc.0
      ldarg.1 ldstr "interfaceConstraints" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      ldarg.1 brfalse.s Store
      ldarg.1 callvirt instance object System.Array::Clone() castclass class System.Type[] starg.s interfaceConstraints
    Store:
      ldloc.0 ldarg.1 stfld class System.Type[] System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::iface_constraints
      ret
    }

    .method public hidebysig instance void SetGenericParameterAttributes(valuetype System.Reflection.GenericParameterAttributes genericParameterAttributes) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder System.Reflection.Emit.GenericTypeParameterBuilder::Open()
      ldarg.1 stfld int32 System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::attrs
      ret
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder b)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder System.Reflection.Emit.GenericTypeParameterBuilder::Open() stloc.0
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::cattrs ldarg.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeGenericTypeParameterBuilder::cattrs
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit TypeBuilder extends System.Type
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Type::.ctor() ret }

    // The array with one more element at its end (a new array of one for null).
    .method assembly hidebysig static !!T[] Append<T>(!!T[] a, !!T item) cil managed
    {
      .maxstack 8
      .locals init (!!T[] b, int32 n)
      ldarg.0 brfalse.s Empty
      ldarg.0 ldlen conv.i4 stloc.1
    Empty:
      ldloc.1 ldc.i4.1 add newarr !!T stloc.0
      ldarg.0 brfalse.s Put
      ldarg.0 ldloc.0 ldloc.1 call void System.Array::Copy(class System.Array, class System.Array, int32)
    Put:
      ldloc.0 ldloc.1 ldarg.1 stelem !!T
      ldloc.0 ret
    }

    .method assembly hidebysig static int32 CountOf(class System.Type[] a) cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s Some
      ldc.i4.0 ret
    Some:
      ldarg.0 ldlen conv.i4 ret
    }

    // The next index of one of the module's tables.
    .method assembly hidebysig static int32 NextRow(class System.Reflection.Emit.RuntimeModuleBuilder mb, int32 table) cil managed
    {
      .maxstack 8
      ldarg.0 ldfld int32[] System.Reflection.Emit.RuntimeModuleBuilder::table_indexes ldarg.1 ldelema System.Int32
      call int32 System.Threading.Interlocked::Increment(int32&) ldc.i4.1 sub
      ret
    }

    .method assembly hidebysig static void CheckType(class System.Type t, string param) cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s Ok
      ldarg.1 newobj instance void System.ArgumentNullException::.ctor(string) throw
    Ok:
      ret
    }

    .method assembly hidebysig static void CheckName(string name, string param) cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s HasName
      ldarg.1 newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.0 callvirt instance int32 System.String::get_Length() brtrue.s Named
      ldstr "The name is empty" ldarg.1 newobj instance void System.ArgumentException::.ctor(string, string) throw
    Named:
      ret
    }

    // A method builder declared by the type builder tb; anything else is an argument error.
    .method assembly hidebysig static class System.Reflection.Emit.RuntimeMethodBuilder MemberMethod(class System.Reflection.Emit.MethodBuilder m,
        class System.Reflection.Emit.RuntimeTypeBuilder tb, string param) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeMethodBuilder mb)
      ldarg.0 brtrue.s Has
      ldarg.2 newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.0 isinst System.Reflection.Emit.RuntimeMethodBuilder stloc.0
      ldloc.0 brfalse.s NotOurs
      ldloc.0 ldfld class System.Type System.Reflection.Emit.RuntimeMethodBuilder::'type' ldarg.1 beq.s Ours
    NotOurs:
      ldstr "The method must be a method builder of the same type" ldarg.2 newobj instance void System.ArgumentException::.ctor(string, string) throw
    Ours:
      ldloc.0 ret
    }

    .method assembly hidebysig static void CheckTypes(class System.Type[] types, string param) cil managed
    {
      .maxstack 8
      .locals init (int32 i)
      ldarg.0 brfalse.s Done
      br.s Test
    Next:
      ldarg.0 ldloc.0 ldelem.ref brtrue.s Step
      ldstr "A type of the array is null" ldarg.1 newobj instance void System.ArgumentException::.ctor(string, string) throw
    Step:
      ldloc.0 ldc.i4.1 add stloc.0
    Test:
      ldloc.0 ldarg.0 ldlen conv.i4 blt.s Next
    Done:
      ret
    }

    .method assembly hidebysig static class System.Reflection.Emit.RuntimeTypeBuilder Make(string name, class System.Reflection.Emit.RuntimeTypeBuilder nesting,
        valuetype System.Reflection.TypeAttributes attr, class System.Type parent, class System.Type[] interfaces,
        class System.Reflection.Emit.RuntimeModuleBuilder mb) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb, int32 dot)
      ldarg.0 brtrue.s HasName
      ldstr "name" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.0 callvirt instance int32 System.String::get_Length() brtrue.s Named
      ldstr "The type name is empty" ldstr "name" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Named:
      ldarg.s interfaces ldstr "interfaces" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      newobj instance void System.Reflection.Emit.RuntimeTypeBuilder::.ctor() stloc.0
      ldarg.0 callvirt instance int32 System.String::get_Length() stloc.1
    Scan:
      ldloc.1 ldc.i4.1 sub dup stloc.1 ldc.i4.0 blt.s Scanned
      ldarg.0 ldloc.1 callvirt instance char System.String::get_Chars(int32) ldc.i4.s 46 bne.un.s Scan
    Scanned:
      ldloc.1 ldc.i4.0 bge.s Split
      ldloc.0 ldarg.0 stfld string System.Reflection.Emit.RuntimeTypeBuilder::tname
      ldloc.0 ldstr "" stfld string System.Reflection.Emit.RuntimeTypeBuilder::nspace
      br.s NameSet
    Split:
      ldloc.0 ldarg.0 ldc.i4.0 ldloc.1 callvirt instance string System.String::Substring(int32, int32) stfld string System.Reflection.Emit.RuntimeTypeBuilder::nspace
      ldloc.0 ldarg.0 ldloc.1 ldc.i4.1 add callvirt instance string System.String::Substring(int32) stfld string System.Reflection.Emit.RuntimeTypeBuilder::tname
    NameSet:
      ldarg.3 brtrue.s HasParent
      ldarg.2 ldc.i4.s 0x20 and brtrue.s HasParent
      ldtoken System.Object call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle) starg.s parent
    HasParent:
      ldloc.0 ldarg.1 stfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeTypeBuilder::nesting_type
      ldloc.0 ldarg.2 stfld int32 System.Reflection.Emit.RuntimeTypeBuilder::attrs
      ldloc.0 ldarg.3 stfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::parent
      ldloc.0 ldarg.s interfaces stfld class System.Type[] System.Reflection.Emit.RuntimeTypeBuilder::interfaces
      ldloc.0 ldarg.s mb stfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.RuntimeTypeBuilder::pmodule
      ldloc.0 ldarg.s mb ldc.i4.2 call int32 System.Reflection.Emit.TypeBuilder::NextRow(class System.Reflection.Emit.RuntimeModuleBuilder, int32)
      stfld int32 System.Reflection.Emit.RuntimeTypeBuilder::table_idx
      ldloc.0 ldc.i4.4 newarr System.Reflection.Emit.RuntimeMethodBuilder stfld class System.Reflection.Emit.RuntimeMethodBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::methods
      ldloc.0 ldc.i4.4 newarr System.Reflection.Emit.RuntimeFieldBuilder stfld class System.Reflection.Emit.RuntimeFieldBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::fields
      ldloc.0 ldc.i4.m1 stfld int32 System.Reflection.Emit.RuntimeTypeBuilder::packing_size
      ldarg.s mb ldloc.0 call void System.Reflection.Emit.TypeBuilder::AddType(class System.Reflection.Emit.RuntimeModuleBuilder, class System.Reflection.Emit.RuntimeTypeBuilder)
      ldloc.0 ret
    }

    // Threads may define types in one module at once: the append is made under the module
    // builder's lock, so no type is lost and the count never runs past the array.
    .method assembly hidebysig static void AddType(class System.Reflection.Emit.RuntimeModuleBuilder mb, class System.Reflection.Emit.RuntimeTypeBuilder tb) cil managed
    {
      .maxstack 8
      .locals init (bool taken)
      .try {
        ldarg.0 ldloca.s taken call void System.Threading.Monitor::Enter(object, bool&)
        ldarg.0 ldfld int32 System.Reflection.Emit.RuntimeModuleBuilder::num_types
        ldarg.0 ldfld class System.Reflection.Emit.RuntimeTypeBuilder[] System.Reflection.Emit.RuntimeModuleBuilder::types ldlen conv.i4 blt.s Room
        ldarg.0 ldarg.0 ldfld class System.Reflection.Emit.RuntimeTypeBuilder[] System.Reflection.Emit.RuntimeModuleBuilder::types ldarg.1
        call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.RuntimeTypeBuilder>(!!0[], !!0)
        stfld class System.Reflection.Emit.RuntimeTypeBuilder[] System.Reflection.Emit.RuntimeModuleBuilder::types
        br.s Count
      Room:
        ldarg.0 ldfld class System.Reflection.Emit.RuntimeTypeBuilder[] System.Reflection.Emit.RuntimeModuleBuilder::types
        ldarg.0 ldfld int32 System.Reflection.Emit.RuntimeModuleBuilder::num_types ldarg.1 stelem.ref
      Count:
        ldarg.0 ldarg.0 ldfld int32 System.Reflection.Emit.RuntimeModuleBuilder::num_types ldc.i4.1 add stfld int32 System.Reflection.Emit.RuntimeModuleBuilder::num_types
        leave.s Done
      } finally {
        ldloc.0 brfalse.s NotTaken
        ldarg.0 call void System.Threading.Monitor::Exit(object)
      NotTaken:
        endfinally
      }
    Done:
      ret
    }

    .method assembly hidebysig instance class System.Reflection.Emit.RuntimeTypeBuilder Open() cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimeTypeBuilder ldfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::created brfalse.s Ok
      ldstr "The type has been created" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Ok:
      ldarg.0 castclass System.Reflection.Emit.RuntimeTypeBuilder ret
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeTypeBuilder ldfld string System.Reflection.Emit.RuntimeTypeBuilder::tname ret }
    .method public hidebysig specialname virtual instance string get_Namespace() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeTypeBuilder ldfld string System.Reflection.Emit.RuntimeTypeBuilder::nspace ret }
    .method public hidebysig specialname virtual instance string get_FullName() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb)
      ldarg.0 castclass System.Reflection.Emit.RuntimeTypeBuilder stloc.0
      ldloc.0 ldfld string System.Reflection.Emit.RuntimeTypeBuilder::nspace callvirt instance int32 System.String::get_Length() brtrue.s Qualified
      ldloc.0 ldfld string System.Reflection.Emit.RuntimeTypeBuilder::tname ret
    Qualified:
      ldloc.0 ldfld string System.Reflection.Emit.RuntimeTypeBuilder::nspace ldstr "." ldloc.0 ldfld string System.Reflection.Emit.RuntimeTypeBuilder::tname
      call string System.String::Concat(string, string, string) ret
    }

    .method public hidebysig instance class System.Reflection.Emit.MethodBuilder DefineMethod(string name, valuetype System.Reflection.MethodAttributes attributes) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldc.i4.1 ldnull ldnull callvirt instance class System.Reflection.Emit.MethodBuilder System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype System.Reflection.MethodAttributes, valuetype System.Reflection.CallingConventions, class System.Type, class System.Type[]) ret }
    .method public hidebysig instance class System.Reflection.Emit.MethodBuilder DefineMethod(string name, valuetype System.Reflection.MethodAttributes attributes,
        valuetype System.Reflection.CallingConventions callingConvention) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldarg.3 ldnull ldnull callvirt instance class System.Reflection.Emit.MethodBuilder System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype System.Reflection.MethodAttributes, valuetype System.Reflection.CallingConventions, class System.Type, class System.Type[]) ret }
    .method public hidebysig instance class System.Reflection.Emit.MethodBuilder DefineMethod(string name, valuetype System.Reflection.MethodAttributes attributes,
        class System.Type returnType, class System.Type[] parameterTypes) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldc.i4.1 ldarg.3 ldarg.s parameterTypes callvirt instance class System.Reflection.Emit.MethodBuilder System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype System.Reflection.MethodAttributes, valuetype System.Reflection.CallingConventions, class System.Type, class System.Type[]) ret }

    .method public hidebysig instance class System.Reflection.Emit.MethodBuilder DefineMethod(string name, valuetype System.Reflection.MethodAttributes attributes,
        valuetype System.Reflection.CallingConventions callingConvention, class System.Type returnType, class System.Type[] parameterTypes) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb, class System.Reflection.Emit.RuntimeMethodBuilder mb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() stloc.0
      ldarg.1 brtrue.s HasName
      ldstr "name" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.1 callvirt instance int32 System.String::get_Length() brtrue.s Named
      ldstr "The method name is empty" ldstr "name" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Named:
      ldarg.s parameterTypes ldstr "parameterTypes" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      newobj instance void System.Reflection.Emit.RuntimeMethodBuilder::.ctor() stloc.1
      ldloc.1 ldarg.1 stfld string System.Reflection.Emit.RuntimeMethodBuilder::name
      ldloc.1 ldarg.2 stfld int32 System.Reflection.Emit.RuntimeMethodBuilder::attrs
      ldloc.1 ldarg.3 stfld int32 System.Reflection.Emit.RuntimeMethodBuilder::call_conv
      ldloc.1 ldarg.s returnType stfld class System.Type System.Reflection.Emit.RuntimeMethodBuilder::rtype
      ldloc.1 ldarg.s parameterTypes stfld class System.Type[] System.Reflection.Emit.RuntimeMethodBuilder::parameters
      ldloc.1 ldloc.0 stfld class System.Type System.Reflection.Emit.RuntimeMethodBuilder::'type'
      ldloc.1 ldc.i4.1 stfld bool System.Reflection.Emit.RuntimeMethodBuilder::init_locals
      ldloc.1 ldloc.0 ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.RuntimeTypeBuilder::pmodule ldc.i4.6
      call int32 System.Reflection.Emit.TypeBuilder::NextRow(class System.Reflection.Emit.RuntimeModuleBuilder, int32)
      stfld int32 System.Reflection.Emit.RuntimeMethodBuilder::table_idx
      ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeTypeBuilder::num_methods
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeMethodBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::methods ldlen conv.i4 blt.s Room
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.RuntimeMethodBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::methods ldloc.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.RuntimeMethodBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.RuntimeMethodBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::methods
      br.s Count
    Room:
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeMethodBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::methods
      ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeTypeBuilder::num_methods ldloc.1 stelem.ref
    Count:
      ldloc.0 ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeTypeBuilder::num_methods ldc.i4.1 add stfld int32 System.Reflection.Emit.RuntimeTypeBuilder::num_methods
      ldloc.1 ret
    }

    .method public hidebysig instance class System.Reflection.Emit.ConstructorBuilder DefineConstructor(valuetype System.Reflection.MethodAttributes attributes,
        valuetype System.Reflection.CallingConventions callingConvention, class System.Type[] parameterTypes) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb, class System.Reflection.Emit.RuntimeConstructorBuilder cb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() stloc.0
      ldarg.3 ldstr "parameterTypes" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      newobj instance void System.Reflection.Emit.RuntimeConstructorBuilder::.ctor() stloc.1
      ldloc.1 ldarg.1 ldc.i4 0x1800 or stfld int32 System.Reflection.Emit.RuntimeConstructorBuilder::attrs
      ldloc.1 ldarg.2 stfld int32 System.Reflection.Emit.RuntimeConstructorBuilder::call_conv
      ldloc.1 ldarg.3 stfld class System.Type[] System.Reflection.Emit.RuntimeConstructorBuilder::parameters
      ldloc.1 ldloc.0 stfld class System.Type System.Reflection.Emit.RuntimeConstructorBuilder::'type'
      ldloc.1 ldc.i4.1 stfld bool System.Reflection.Emit.RuntimeConstructorBuilder::init_locals
      ldloc.1 ldloc.0 ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.RuntimeTypeBuilder::pmodule ldc.i4.6
      call int32 System.Reflection.Emit.TypeBuilder::NextRow(class System.Reflection.Emit.RuntimeModuleBuilder, int32)
      stfld int32 System.Reflection.Emit.RuntimeConstructorBuilder::table_idx
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.RuntimeConstructorBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::ctors ldloc.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.RuntimeConstructorBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.RuntimeConstructorBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::ctors
      ldloc.1 ret
    }

    // The parameterless instance constructor a parent built here offers its derived types (not
    // private): a type builder's own, or for an instance over a type builder, that constructor
    // on the instance. Null when there is none, or when the parent is neither.
    .method assembly hidebysig static class System.Reflection.ConstructorInfo BuilderDefaultCtor(class System.Type parent) cil managed
    {
      .maxstack 8
      .locals init (class System.Type def, class System.Reflection.Emit.RuntimeConstructorBuilder[] cs, int32 i, class System.Reflection.Emit.RuntimeConstructorBuilder c)
      ldarg.0 stloc.0
      ldarg.0 isinst System.Reflection.Emit.TypeBuilderInstantiation brfalse.s Def
      ldarg.0 castclass System.Reflection.Emit.TypeBuilderInstantiation ldfld class System.Type System.Reflection.Emit.TypeBuilderInstantiation::generic_type stloc.0
    Def:
      ldloc.0 isinst System.Reflection.Emit.RuntimeTypeBuilder brtrue.s IsBuilder
      ldnull ret
    IsBuilder:
      ldloc.0 castclass System.Reflection.Emit.RuntimeTypeBuilder ldfld class System.Reflection.Emit.RuntimeConstructorBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::ctors stloc.1
      ldloc.1 brfalse.s None
      br.s Test
    Next:
      ldloc.1 ldloc.2 ldelem.ref stloc.3
      ldloc.2 ldc.i4.1 add stloc.2
      // Static (0x10) and private (access 1) constructors are no candidates.
      ldloc.3 ldfld int32 System.Reflection.Emit.RuntimeConstructorBuilder::attrs ldc.i4.s 0x10 and brtrue.s Test
      ldloc.3 ldfld int32 System.Reflection.Emit.RuntimeConstructorBuilder::attrs ldc.i4.7 and ldc.i4.1 beq.s Test
      ldloc.3 ldfld class System.Type[] System.Reflection.Emit.RuntimeConstructorBuilder::parameters brfalse.s Found
      ldloc.3 ldfld class System.Type[] System.Reflection.Emit.RuntimeConstructorBuilder::parameters ldlen brfalse.s Found
    Test:
      ldloc.2 ldloc.1 ldlen conv.i4 blt.s Next
    None:
      ldnull ret
    Found:
      ldarg.0 ldloc.0 beq.s Own
      ldarg.0 ldloc.3 call class System.Reflection.ConstructorInfo System.Reflection.Emit.TypeBuilder::GetConstructor(class System.Type, class System.Reflection.ConstructorInfo) ret
    Own:
      ldloc.3 ret
    }

    // A constructor that calls the parent's parameterless constructor; a runtime parent's may be
    // protected (family or family-or-assembly), as a derived type in another assembly can call
    // it; a parent built here offers its constructor builder.
    .method public hidebysig instance class System.Reflection.Emit.ConstructorBuilder DefineDefaultConstructor(valuetype System.Reflection.MethodAttributes attributes) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.ConstructorBuilder cb, class System.Reflection.ConstructorInfo parent, class System.Reflection.Emit.ILGenerator il, class System.Type ptype)
      ldarg.0 castclass System.Reflection.Emit.RuntimeTypeBuilder ldfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::parent stloc.3
      ldloc.3 brtrue.s HasParent
      ldstr "An interface has no constructor" newobj instance void System.InvalidOperationException::.ctor(string) throw
    HasParent:
      ldloc.3 isinst System.RuntimeType brfalse.s Builder
      // Instance | Public | NonPublic constructors; accessible ones only (family, family-or-assembly, public).
      ldloc.3 castclass System.RuntimeType ldnull ldc.i4.s 52 ldc.i4.5 ldsfld class System.Type[] System.Type::EmptyTypes
      call class System.Reflection.MethodBase System.RuntimeType::SelectByParameters(class System.RuntimeType, string, int32, int32, class System.Type[])
      castclass System.Reflection.ConstructorInfo stloc.1
      ldloc.1 brfalse.s Missing
      ldloc.1 callvirt instance valuetype System.Reflection.MethodAttributes System.Reflection.MethodBase::get_Attributes() ldc.i4.7 and ldc.i4.4 bge.s Found
      ldnull stloc.1
      br.s Missing
    Builder:
      ldloc.3 call class System.Reflection.ConstructorInfo System.Reflection.Emit.TypeBuilder::BuilderDefaultCtor(class System.Type) stloc.1
    Missing:
      ldloc.1 brtrue.s Found
      ldstr "The parent has no parameterless constructor" newobj instance void System.NotSupportedException::.ctor(string) throw
    Found:
      ldarg.0 ldarg.1 ldc.i4.1 ldsfld class System.Type[] System.Type::EmptyTypes
      callvirt instance class System.Reflection.Emit.ConstructorBuilder System.Reflection.Emit.TypeBuilder::DefineConstructor(valuetype System.Reflection.MethodAttributes, valuetype System.Reflection.CallingConventions, class System.Type[])
      stloc.0
      ldloc.0 callvirt instance class System.Reflection.Emit.ILGenerator System.Reflection.Emit.ConstructorBuilder::GetILGenerator() stloc.2
      ldloc.2 ldsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void System.Reflection.Emit.ILGenerator::Emit(valuetype System.Reflection.Emit.OpCode)
      ldloc.2 ldsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Call ldloc.1 callvirt instance void System.Reflection.Emit.ILGenerator::Emit(valuetype System.Reflection.Emit.OpCode, class System.Reflection.ConstructorInfo)
      ldloc.2 ldsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ret callvirt instance void System.Reflection.Emit.ILGenerator::Emit(valuetype System.Reflection.Emit.OpCode)
      ldloc.0 ret
    }

    .method public hidebysig instance class System.Reflection.Emit.FieldBuilder DefineField(string fieldName, class System.Type 'type',
        valuetype System.Reflection.FieldAttributes attributes) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldnull ldnull ldarg.3 callvirt instance class System.Reflection.Emit.FieldBuilder System.Reflection.Emit.TypeBuilder::DefineField(string, class System.Type, class System.Type[], class System.Type[], valuetype System.Reflection.FieldAttributes) ret }

    .method public hidebysig instance class System.Reflection.Emit.FieldBuilder DefineField(string fieldName, class System.Type 'type',
        class System.Type[] requiredCustomModifiers, class System.Type[] optionalCustomModifiers, valuetype System.Reflection.FieldAttributes attributes) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb, class System.Reflection.Emit.RuntimeFieldBuilder fb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() stloc.0
      ldarg.1 brtrue.s HasName
      ldstr "fieldName" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.2 ldstr "type" call void System.Reflection.Emit.TypeBuilder::CheckType(class System.Type, string)
      ldarg.3 ldstr "requiredCustomModifiers" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      ldarg.s optionalCustomModifiers ldstr "optionalCustomModifiers" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      newobj instance void System.Reflection.Emit.RuntimeFieldBuilder::.ctor() stloc.1
      ldloc.1 ldarg.1 stfld string System.Reflection.Emit.RuntimeFieldBuilder::name
      ldloc.1 ldarg.2 stfld class System.Type System.Reflection.Emit.RuntimeFieldBuilder::'type'
      ldloc.1 ldarg.s attributes stfld int32 System.Reflection.Emit.RuntimeFieldBuilder::attrs
      ldloc.1 ldc.i4.m1 stfld int32 System.Reflection.Emit.RuntimeFieldBuilder::offset
      ldloc.1 ldloc.0 stfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeFieldBuilder::typeb
      ldloc.1 ldarg.3 stfld class System.Type[] System.Reflection.Emit.RuntimeFieldBuilder::required_modifiers
      ldloc.1 ldarg.s optionalCustomModifiers stfld class System.Type[] System.Reflection.Emit.RuntimeFieldBuilder::optional_modifiers
      ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeTypeBuilder::num_fields
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeFieldBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::fields ldlen conv.i4 blt.s Room
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.RuntimeFieldBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::fields ldloc.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.RuntimeFieldBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.RuntimeFieldBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::fields
      br.s Count
    Room:
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeFieldBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::fields
      ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeTypeBuilder::num_fields ldloc.1 stelem.ref
    Count:
      ldloc.0 ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeTypeBuilder::num_fields ldc.i4.1 add stfld int32 System.Reflection.Emit.RuntimeTypeBuilder::num_fields
      ldloc.1 ret
    }

    // A property of this type; its accessors are method builders of this type, set later.
    .method public hidebysig instance class System.Reflection.Emit.PropertyBuilder DefineProperty(string name, valuetype System.Reflection.PropertyAttributes attributes,
        class System.Type returnType, class System.Type[] parameterTypes) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb, class System.Reflection.Emit.RuntimePropertyBuilder pb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() stloc.0
      ldarg.1 ldstr "name" call void System.Reflection.Emit.TypeBuilder::CheckName(string, string)
      ldarg.3 ldstr "returnType" call void System.Reflection.Emit.TypeBuilder::CheckType(class System.Type, string)
      ldarg.s parameterTypes ldstr "parameterTypes" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      newobj instance void System.Reflection.Emit.RuntimePropertyBuilder::.ctor() stloc.1
      ldloc.1 ldarg.1 stfld string System.Reflection.Emit.RuntimePropertyBuilder::name
      ldloc.1 ldarg.2 stfld int32 System.Reflection.Emit.RuntimePropertyBuilder::attrs
      ldloc.1 ldarg.3 stfld class System.Type System.Reflection.Emit.RuntimePropertyBuilder::'type'
      ldloc.1 ldarg.s parameterTypes stfld class System.Type[] System.Reflection.Emit.RuntimePropertyBuilder::parameters
      ldloc.1 ldloc.0 stfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimePropertyBuilder::typeb
      ldloc.1 ldloc.0 ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.RuntimeTypeBuilder::pmodule ldc.i4.s 0x17
      call int32 System.Reflection.Emit.TypeBuilder::NextRow(class System.Reflection.Emit.RuntimeModuleBuilder, int32)
      stfld int32 System.Reflection.Emit.RuntimePropertyBuilder::table_idx
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.RuntimePropertyBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::properties ldloc.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.RuntimePropertyBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.RuntimePropertyBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::properties
      ldloc.1 ret
    }

    // An event of this type; its methods are method builders of this type, set later.
    .method public hidebysig instance class System.Reflection.Emit.EventBuilder DefineEvent(string name, valuetype System.Reflection.EventAttributes attributes,
        class System.Type eventtype) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb, class System.Reflection.Emit.RuntimeEventBuilder eb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() stloc.0
      ldarg.1 ldstr "name" call void System.Reflection.Emit.TypeBuilder::CheckName(string, string)
      ldarg.3 ldstr "eventtype" call void System.Reflection.Emit.TypeBuilder::CheckType(class System.Type, string)
      newobj instance void System.Reflection.Emit.RuntimeEventBuilder::.ctor() stloc.1
      ldloc.1 ldarg.1 stfld string System.Reflection.Emit.RuntimeEventBuilder::name
      ldloc.1 ldarg.2 stfld int32 System.Reflection.Emit.RuntimeEventBuilder::attrs
      ldloc.1 ldarg.3 stfld class System.Type System.Reflection.Emit.RuntimeEventBuilder::'type'
      ldloc.1 ldloc.0 stfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeEventBuilder::typeb
      ldloc.1 ldloc.0 ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.RuntimeTypeBuilder::pmodule ldc.i4.s 0x14
      call int32 System.Reflection.Emit.TypeBuilder::NextRow(class System.Reflection.Emit.RuntimeModuleBuilder, int32)
      stfld int32 System.Reflection.Emit.RuntimeEventBuilder::table_idx
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.RuntimeEventBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::events ldloc.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.RuntimeEventBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.RuntimeEventBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::events
      ldloc.1 ret
    }

    // The body (a method builder of this type) implements or overrides the declaration.
    .method public hidebysig instance void DefineMethodOverride(class System.Reflection.MethodInfo methodInfoBody, class System.Reflection.MethodInfo methodInfoDeclaration) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeMethodBuilder body)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() pop
      ldarg.2 brtrue.s HasDeclaration
      ldstr "methodInfoDeclaration" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasDeclaration:
      ldarg.1 isinst System.Reflection.Emit.RuntimeMethodBuilder stloc.0
      ldloc.0 brfalse.s NotOurs
      ldloc.0 ldfld class System.Type System.Reflection.Emit.RuntimeMethodBuilder::'type' ldarg.0 beq.s Ours
    NotOurs:
      ldstr "The body must be a method builder of this type" ldstr "methodInfoBody" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Ours:
      ldloc.0 ldloc.0 ldfld class System.Reflection.MethodInfo[] System.Reflection.Emit.RuntimeMethodBuilder::override_methods ldarg.2
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.MethodInfo>(!!0[], !!0)
      stfld class System.Reflection.MethodInfo[] System.Reflection.Emit.RuntimeMethodBuilder::override_methods
      ret
    }

    .method public hidebysig instance void AddInterfaceImplementation(class System.Type interfaceType) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() stloc.0
      ldarg.1 ldstr "interfaceType" call void System.Reflection.Emit.TypeBuilder::CheckType(class System.Type, string)
      ldloc.0 ldloc.0 ldfld class System.Type[] System.Reflection.Emit.RuntimeTypeBuilder::interfaces ldarg.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Type>(!!0[], !!0)
      stfld class System.Type[] System.Reflection.Emit.RuntimeTypeBuilder::interfaces
      ret
    }

    .method public hidebysig instance void SetParent(class System.Type parent) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open()
      ldarg.1 stfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::parent
      ret
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() stloc.0
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::cattrs ldarg.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::cattrs
      ret
    }

    // The instance over builders that a member of its generic definition is asked on.
    .method assembly hidebysig static class System.Reflection.Emit.TypeBuilderInstantiation Instance(class System.Type 'type', class System.Type declaring) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.TypeBuilderInstantiation inst)
      ldarg.0 brtrue.s Has
      ldstr "type" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.0 isinst System.Reflection.Emit.TypeBuilderInstantiation stloc.0
      ldloc.0 brfalse.s Bad
      ldloc.0 ldfld class System.Type System.Reflection.Emit.TypeBuilderInstantiation::generic_type ldarg.1 beq.s Ok
    Bad:
      ldstr "The type must be an instance of the member's generic type builder" ldstr "type" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Ok:
      ldloc.0 ret
    }

    .method assembly hidebysig static void NotABuilder(string param) cil managed
    {
      .maxstack 8
      ldstr "The member must be a builder of the generic type definition" ldarg.0 newobj instance void System.ArgumentException::.ctor(string, string) throw
    }

    // The method of an instance over builders that stands for a method builder of its definition.
    .method public hidebysig static class System.Reflection.MethodInfo GetMethod(class System.Type 'type', class System.Reflection.MethodInfo 'method') cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.MethodOnTypeBuilderInstantiation r, class System.Reflection.Emit.RuntimeMethodBuilder mb)
      ldarg.1 brtrue.s Has
      ldstr "method" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.1 isinst System.Reflection.Emit.RuntimeMethodBuilder stloc.1
      ldloc.1 brtrue.s Builder
      ldstr "method" call void System.Reflection.Emit.TypeBuilder::NotABuilder(string)
    Builder:
      newobj instance void System.Reflection.Emit.MethodOnTypeBuilderInstantiation::.ctor() stloc.0
      ldloc.0 ldarg.0 ldloc.1 ldfld class System.Type System.Reflection.Emit.RuntimeMethodBuilder::'type'
      call class System.Reflection.Emit.TypeBuilderInstantiation System.Reflection.Emit.TypeBuilder::Instance(class System.Type, class System.Type)
      stfld class System.Type System.Reflection.Emit.MethodOnTypeBuilderInstantiation::instantiation
      ldloc.0 ldarg.1 stfld class System.Reflection.MethodInfo System.Reflection.Emit.MethodOnTypeBuilderInstantiation::base_method
      ldloc.0 ret
    }

    .method public hidebysig static class System.Reflection.ConstructorInfo GetConstructor(class System.Type 'type', class System.Reflection.ConstructorInfo 'constructor') cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.ConstructorOnTypeBuilderInstantiation r, class System.Reflection.Emit.RuntimeConstructorBuilder cb)
      ldarg.1 brtrue.s Has
      ldstr "constructor" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.1 isinst System.Reflection.Emit.RuntimeConstructorBuilder stloc.1
      ldloc.1 brtrue.s Builder
      ldstr "constructor" call void System.Reflection.Emit.TypeBuilder::NotABuilder(string)
    Builder:
      newobj instance void System.Reflection.Emit.ConstructorOnTypeBuilderInstantiation::.ctor() stloc.0
      ldloc.0 ldarg.0 ldloc.1 ldfld class System.Type System.Reflection.Emit.RuntimeConstructorBuilder::'type'
      call class System.Reflection.Emit.TypeBuilderInstantiation System.Reflection.Emit.TypeBuilder::Instance(class System.Type, class System.Type)
      stfld class System.Type System.Reflection.Emit.ConstructorOnTypeBuilderInstantiation::instantiation
      ldloc.0 ldarg.1 stfld class System.Reflection.ConstructorInfo System.Reflection.Emit.ConstructorOnTypeBuilderInstantiation::cb
      ldloc.0 ret
    }

    .method public hidebysig static class System.Reflection.FieldInfo GetField(class System.Type 'type', class System.Reflection.FieldInfo 'field') cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.FieldOnTypeBuilderInstantiation r, class System.Reflection.Emit.RuntimeFieldBuilder fb)
      ldarg.1 brtrue.s Has
      ldstr "field" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.1 isinst System.Reflection.Emit.RuntimeFieldBuilder stloc.1
      ldloc.1 brtrue.s Builder
      ldstr "field" call void System.Reflection.Emit.TypeBuilder::NotABuilder(string)
    Builder:
      newobj instance void System.Reflection.Emit.FieldOnTypeBuilderInstantiation::.ctor() stloc.0
      ldloc.0 ldarg.0 ldloc.1 ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeFieldBuilder::typeb
      call class System.Reflection.Emit.TypeBuilderInstantiation System.Reflection.Emit.TypeBuilder::Instance(class System.Type, class System.Type)
      stfld class System.Type System.Reflection.Emit.FieldOnTypeBuilderInstantiation::instantiation
      ldloc.0 ldarg.1 stfld class System.Reflection.FieldInfo System.Reflection.Emit.FieldOnTypeBuilderInstantiation::fb
      ldloc.0 ret
    }

    // The type's generic parameters; only once, and only before the runtime has met the type.
    .method public hidebysig instance class System.Reflection.Emit.GenericTypeParameterBuilder[] DefineGenericParameters(string[] names) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb, class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] ps)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() stloc.0
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::generic_params brtrue.s Defined
      ldloc.0 ldfld int32 System.Reflection.Emit.RuntimeTypeBuilder::state brtrue.s InUse
      ldarg.1 ldnull ldloc.0
      call class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.GenericTypeParameterBuilder::Make(string[], class System.Reflection.Emit.RuntimeMethodBuilder, class System.Reflection.Emit.RuntimeTypeBuilder)
      stloc.1
      ldloc.0 ldloc.1 stfld class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::generic_params
      ldloc.1 ret
    Defined:
      ldstr "The generic parameters are already defined" newobj instance void System.InvalidOperationException::.ctor(string) throw
    InUse:
      ldstr "The type is already in use by the runtime" newobj instance void System.InvalidOperationException::.ctor(string) throw
    }

    // The instance of this generic type builder over the given arguments.
    .method public hidebysig virtual instance class System.Type MakeGenericType(class System.Type[] typeArguments) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.TypeBuilderInstantiation inst, class System.Reflection.Emit.RuntimeTypeBuilder tb)
      ldarg.0 castclass System.Reflection.Emit.RuntimeTypeBuilder stloc.1
      ldarg.1 brtrue.s Has
      ldstr "typeArguments" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.1 ldstr "typeArguments" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      ldloc.1 ldfld class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::generic_params brfalse.s Mismatch
      ldarg.1 ldlen conv.i4
      ldloc.1 ldfld class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.RuntimeTypeBuilder::generic_params ldlen conv.i4
      beq.s Arity
    Mismatch:
      ldstr "The type arguments do not match the type's generic parameters" ldstr "typeArguments" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Arity:
      newobj instance void System.Reflection.Emit.TypeBuilderInstantiation::.ctor() stloc.0
      ldloc.0 ldarg.0 stfld class System.Type System.Reflection.Emit.TypeBuilderInstantiation::generic_type
      ldloc.0 ldarg.1 callvirt instance object System.Array::Clone() castclass class System.Type[]
      stfld class System.Type[] System.Reflection.Emit.TypeBuilderInstantiation::type_arguments
      ldloc.0 ret
    }

    // The finished runtime type; a second call returns the same type.
    .method public hidebysig instance class System.Type CreateType() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb)
      ldarg.0 castclass System.Reflection.Emit.RuntimeTypeBuilder stloc.0
      ldloc.0 ldfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::created brtrue.s Done
      ldloc.0 ldloc.0 call instance class System.Type System.Reflection.Emit.RuntimeTypeBuilder::create_runtime_class()
      stfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::created
    Done:
      ldloc.0 ldfld class System.Type System.Reflection.Emit.RuntimeTypeBuilder::created ret
    }
  }

  .class public abstract sequential ansi beforefieldinit MethodBuilder extends System.Reflection.MethodInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Reflection.MethodInfo::.ctor() ret }

    .method assembly hidebysig instance class System.Reflection.Emit.RuntimeMethodBuilder Open() cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimeMethodBuilder ldfld native int System.Reflection.Emit.RuntimeMethodBuilder::mhandle brfalse.s Ok
      ldstr "The method's type has been created" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Ok:
      ldarg.0 castclass System.Reflection.Emit.RuntimeMethodBuilder ret
    }

    .method public hidebysig virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeMethodBuilder ldfld string System.Reflection.Emit.RuntimeMethodBuilder::name ret }

    .method public hidebysig instance class System.Reflection.Emit.ILGenerator GetILGenerator() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeMethodBuilder mb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.MethodBuilder::Open() stloc.0
      ldloc.0 ldfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.RuntimeMethodBuilder::ilgen brtrue.s Made
      ldloc.0
      ldloc.0 ldfld class System.Type System.Reflection.Emit.RuntimeMethodBuilder::'type' castclass System.Reflection.Emit.RuntimeTypeBuilder
      ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.RuntimeTypeBuilder::pmodule ldc.i4.s 64
      newobj instance void System.Reflection.Emit.ILGenerator::.ctor(class System.Reflection.Emit.RuntimeModuleBuilder, int32)
      stfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.RuntimeMethodBuilder::ilgen
    Made:
      ldloc.0 ldfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.RuntimeMethodBuilder::ilgen ret
    }

    // The builder of the parameter at position (0 the return value).
    .method public hidebysig instance class System.Reflection.Emit.ParameterBuilder DefineParameter(int32 position,
        valuetype System.Reflection.ParameterAttributes attributes, string strParamName) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeMethodBuilder mb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.MethodBuilder::Open() stloc.0
      ldloc.0 ldloc.0 ldfld class System.Type[] System.Reflection.Emit.RuntimeMethodBuilder::parameters
      ldloc.0 ldflda class System.Reflection.Emit.RuntimeParameterBuilder[] System.Reflection.Emit.RuntimeMethodBuilder::pinfo
      ldarg.1 ldarg.2 ldarg.3
      call class System.Reflection.Emit.RuntimeParameterBuilder System.Reflection.Emit.ParameterBuilder::Make(object, class System.Type[], class System.Reflection.Emit.RuntimeParameterBuilder[]&, int32, valuetype System.Reflection.ParameterAttributes, string)
      ret
    }

    // The instance of this generic method builder over the given arguments, for emitted IL to call.
    .method public hidebysig virtual instance class System.Reflection.MethodInfo MakeGenericMethod(class System.Type[] typeArguments) cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimeMethodBuilder ldnull ldarg.1
      call class System.Reflection.MethodInfo System.Reflection.Emit.MethodBuilder::Instantiate(class System.Reflection.Emit.RuntimeMethodBuilder, class System.Type, class System.Type[])
      ret
    }

    // The instance of a generic method builder over typeArguments, seen on the generic type
    // instance 'instantiation' (null: on its own type). Refuses a method that is not generic and
    // arguments that are null or do not match its generic parameters.
    .method assembly hidebysig static class System.Reflection.MethodInfo Instantiate(class System.Reflection.Emit.RuntimeMethodBuilder mb, class System.Type 'instantiation', class System.Type[] typeArguments) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.MethodOnTypeBuilderInstantiation r)
      ldarg.0 brfalse.s NotGeneric
      ldarg.0 ldfld class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.RuntimeMethodBuilder::generic_params brtrue.s Generic
    NotGeneric:
      ldstr "The method is not a generic method definition." newobj instance void System.InvalidOperationException::.ctor(string) throw
    Generic:
      ldarg.2 brtrue.s Has
      ldstr "typeArguments" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.2 ldstr "typeArguments" call void System.Reflection.Emit.TypeBuilder::CheckTypes(class System.Type[], string)
      ldarg.2 ldlen conv.i4
      ldarg.0 ldfld class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.RuntimeMethodBuilder::generic_params ldlen conv.i4
      beq.s Arity
      ldstr "The type arguments do not match the method's generic parameters" ldstr "typeArguments" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Arity:
      newobj instance void System.Reflection.Emit.MethodOnTypeBuilderInstantiation::.ctor() stloc.0
      ldloc.0 ldarg.0 stfld class System.Reflection.MethodInfo System.Reflection.Emit.MethodOnTypeBuilderInstantiation::base_method
      ldloc.0 ldarg.1 stfld class System.Type System.Reflection.Emit.MethodOnTypeBuilderInstantiation::instantiation
      ldloc.0 ldarg.2 callvirt instance object System.Array::Clone() castclass class System.Type[]
      stfld class System.Type[] System.Reflection.Emit.MethodOnTypeBuilderInstantiation::method_arguments
      ldloc.0 ret
    }

    // The method's generic parameters; only once, and only before its type is created.
    .method public hidebysig instance class System.Reflection.Emit.GenericTypeParameterBuilder[] DefineGenericParameters(string[] names) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeMethodBuilder mb, class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] ps)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.MethodBuilder::Open() stloc.0
      ldloc.0 ldfld class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.RuntimeMethodBuilder::generic_params brfalse.s Fresh
      ldstr "The generic parameters are already defined" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Fresh:
      ldarg.1 ldloc.0
      ldloc.0 ldfld class System.Type System.Reflection.Emit.RuntimeMethodBuilder::'type' castclass System.Reflection.Emit.RuntimeTypeBuilder
      call class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.GenericTypeParameterBuilder::Make(string[], class System.Reflection.Emit.RuntimeMethodBuilder, class System.Reflection.Emit.RuntimeTypeBuilder)
      stloc.1
      ldloc.0 ldloc.1 stfld class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] System.Reflection.Emit.RuntimeMethodBuilder::generic_params
      ldloc.1 ret
    }

    .method public hidebysig instance void SetImplementationFlags(valuetype System.Reflection.MethodImplAttributes attributes) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.MethodBuilder::Open()
      ldarg.1 stfld int32 System.Reflection.Emit.RuntimeMethodBuilder::iattrs
      ret
    }

    .method public hidebysig specialname instance bool get_InitLocals() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeMethodBuilder ldfld bool System.Reflection.Emit.RuntimeMethodBuilder::init_locals ret }
    .method public hidebysig specialname instance void set_InitLocals(bool 'value') cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.MethodBuilder::Open() ldarg.1 stfld bool System.Reflection.Emit.RuntimeMethodBuilder::init_locals ret }
    .property instance bool InitLocals()
    {
      .get instance bool System.Reflection.Emit.MethodBuilder::get_InitLocals()
      .set instance void System.Reflection.Emit.MethodBuilder::set_InitLocals(bool)
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeMethodBuilder mb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.MethodBuilder::Open() stloc.0
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeMethodBuilder::cattrs ldarg.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeMethodBuilder::cattrs
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit ConstructorBuilder extends System.Reflection.ConstructorInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Reflection.ConstructorInfo::.ctor() ret }

    .method public hidebysig instance class System.Reflection.Emit.ILGenerator GetILGenerator() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeConstructorBuilder cb)
      ldarg.0 castclass System.Reflection.Emit.RuntimeConstructorBuilder stloc.0
      ldloc.0 ldfld native int System.Reflection.Emit.RuntimeConstructorBuilder::mhandle brfalse.s Open
      ldstr "The constructor's type has been created" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Open:
      ldloc.0 ldfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.RuntimeConstructorBuilder::ilgen brtrue.s Made
      ldloc.0
      ldloc.0 ldfld class System.Type System.Reflection.Emit.RuntimeConstructorBuilder::'type' castclass System.Reflection.Emit.RuntimeTypeBuilder
      ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.RuntimeTypeBuilder::pmodule ldc.i4.s 64
      newobj instance void System.Reflection.Emit.ILGenerator::.ctor(class System.Reflection.Emit.RuntimeModuleBuilder, int32)
      stfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.RuntimeConstructorBuilder::ilgen
    Made:
      ldloc.0 ldfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.RuntimeConstructorBuilder::ilgen ret
    }
    // The builder of the parameter at position (0 the return value).
    .method public hidebysig instance class System.Reflection.Emit.ParameterBuilder DefineParameter(int32 iSequence,
        valuetype System.Reflection.ParameterAttributes attributes, string strParamName) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeConstructorBuilder cb)
      ldarg.0 castclass System.Reflection.Emit.RuntimeConstructorBuilder stloc.0
      ldloc.0 ldfld native int System.Reflection.Emit.RuntimeConstructorBuilder::mhandle brfalse.s Open
      ldstr "The constructor's type has been created" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Open:
      ldloc.0 ldloc.0 ldfld class System.Type[] System.Reflection.Emit.RuntimeConstructorBuilder::parameters
      ldloc.0 ldflda class System.Reflection.Emit.RuntimeParameterBuilder[] System.Reflection.Emit.RuntimeConstructorBuilder::pinfo
      ldarg.1 ldarg.2 ldarg.3
      call class System.Reflection.Emit.RuntimeParameterBuilder System.Reflection.Emit.ParameterBuilder::Make(object, class System.Type[], class System.Reflection.Emit.RuntimeParameterBuilder[]&, int32, valuetype System.Reflection.ParameterAttributes, string)
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit FieldBuilder extends System.Reflection.FieldInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Reflection.FieldInfo::.ctor() ret }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeFieldBuilder ldfld string System.Reflection.Emit.RuntimeFieldBuilder::name ret }

    .method public hidebysig instance void SetConstant(object defaultValue) cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimeFieldBuilder ldarg.1 stfld object System.Reflection.Emit.RuntimeFieldBuilder::def_value
      ldarg.0 castclass System.Reflection.Emit.RuntimeFieldBuilder
      ldarg.0 castclass System.Reflection.Emit.RuntimeFieldBuilder ldfld int32 System.Reflection.Emit.RuntimeFieldBuilder::attrs ldc.i4 0x8000 or
      stfld int32 System.Reflection.Emit.RuntimeFieldBuilder::attrs
      ret
    }

    .method public hidebysig instance void SetOffset(int32 iOffset) cil managed
    {
      .maxstack 8
      ldarg.1 ldc.i4.0 bge.s Ok
      ldstr "The offset is negative" ldstr "iOffset" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Ok:
      ldarg.0 castclass System.Reflection.Emit.RuntimeFieldBuilder ldarg.1 stfld int32 System.Reflection.Emit.RuntimeFieldBuilder::offset
      ret
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldarg.0 castclass System.Reflection.Emit.RuntimeFieldBuilder
      ldarg.0 castclass System.Reflection.Emit.RuntimeFieldBuilder ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeFieldBuilder::cattrs ldarg.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeFieldBuilder::cattrs
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit PropertyBuilder extends System.Reflection.PropertyInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Reflection.PropertyInfo::.ctor() ret }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimePropertyBuilder ldfld string System.Reflection.Emit.RuntimePropertyBuilder::name ret }

    // The builder while its type is open; changes after CreateType are refused.
    .method assembly hidebysig instance class System.Reflection.Emit.RuntimePropertyBuilder Open() cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimePropertyBuilder ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimePropertyBuilder::typeb
      call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() pop
      ldarg.0 castclass System.Reflection.Emit.RuntimePropertyBuilder ret
    }

    .method public hidebysig instance void SetGetMethod(class System.Reflection.Emit.MethodBuilder mdBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimePropertyBuilder pb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimePropertyBuilder System.Reflection.Emit.PropertyBuilder::Open() stloc.0
      ldloc.0 ldarg.1 ldloc.0 ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimePropertyBuilder::typeb ldstr "mdBuilder"
      call class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.TypeBuilder::MemberMethod(class System.Reflection.Emit.MethodBuilder, class System.Reflection.Emit.RuntimeTypeBuilder, string)
      stfld class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.RuntimePropertyBuilder::get_method
      ret
    }

    .method public hidebysig instance void SetSetMethod(class System.Reflection.Emit.MethodBuilder mdBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimePropertyBuilder pb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimePropertyBuilder System.Reflection.Emit.PropertyBuilder::Open() stloc.0
      ldloc.0 ldarg.1 ldloc.0 ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimePropertyBuilder::typeb ldstr "mdBuilder"
      call class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.TypeBuilder::MemberMethod(class System.Reflection.Emit.MethodBuilder, class System.Reflection.Emit.RuntimeTypeBuilder, string)
      stfld class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.RuntimePropertyBuilder::set_method
      ret
    }

    // The value is checked when the type is created: one the constant encoding cannot carry
    // fails CreateType with an ArgumentException.
    .method public hidebysig instance void SetConstant(object defaultValue) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimePropertyBuilder pb)
      ldarg.0 call instance class System.Reflection.Emit.RuntimePropertyBuilder System.Reflection.Emit.PropertyBuilder::Open() stloc.0
      ldloc.0 ldarg.1 stfld object System.Reflection.Emit.RuntimePropertyBuilder::def_value
      ldloc.0 ldloc.0 ldfld int32 System.Reflection.Emit.RuntimePropertyBuilder::attrs ldc.i4 0x1000 or
      stfld int32 System.Reflection.Emit.RuntimePropertyBuilder::attrs
      ret
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimePropertyBuilder b)
      ldarg.0 call instance class System.Reflection.Emit.RuntimePropertyBuilder System.Reflection.Emit.PropertyBuilder::Open() stloc.0
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimePropertyBuilder::cattrs ldarg.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimePropertyBuilder::cattrs
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit EventBuilder extends System.Reflection.EventInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Reflection.EventInfo::.ctor() ret }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.Emit.RuntimeEventBuilder ldfld string System.Reflection.Emit.RuntimeEventBuilder::name ret }

    // The event's method builder m after the open and ownership checks.
    .method assembly hidebysig instance class System.Reflection.Emit.RuntimeMethodBuilder Member(class System.Reflection.Emit.MethodBuilder m) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeTypeBuilder tb)
      ldarg.0 castclass System.Reflection.Emit.RuntimeEventBuilder ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeEventBuilder::typeb stloc.0
      ldloc.0 call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() pop
      ldarg.1 ldloc.0 ldstr "mdBuilder"
      call class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.TypeBuilder::MemberMethod(class System.Reflection.Emit.MethodBuilder, class System.Reflection.Emit.RuntimeTypeBuilder, string)
      ret
    }

    .method public hidebysig instance void SetAddOnMethod(class System.Reflection.Emit.MethodBuilder mdBuilder) cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimeEventBuilder
      ldarg.0 ldarg.1 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.EventBuilder::Member(class System.Reflection.Emit.MethodBuilder)
      stfld class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.RuntimeEventBuilder::add_method
      ret
    }

    .method public hidebysig instance void SetRemoveOnMethod(class System.Reflection.Emit.MethodBuilder mdBuilder) cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimeEventBuilder
      ldarg.0 ldarg.1 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.EventBuilder::Member(class System.Reflection.Emit.MethodBuilder)
      stfld class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.RuntimeEventBuilder::remove_method
      ret
    }

    .method public hidebysig instance void SetRaiseMethod(class System.Reflection.Emit.MethodBuilder mdBuilder) cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimeEventBuilder
      ldarg.0 ldarg.1 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.EventBuilder::Member(class System.Reflection.Emit.MethodBuilder)
      stfld class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.RuntimeEventBuilder::raise_method
      ret
    }

    .method public hidebysig instance void AddOtherMethod(class System.Reflection.Emit.MethodBuilder mdBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeMethodBuilder mb, class System.Reflection.Emit.RuntimeEventBuilder eb)
      ldarg.0 ldarg.1 call instance class System.Reflection.Emit.RuntimeMethodBuilder System.Reflection.Emit.EventBuilder::Member(class System.Reflection.Emit.MethodBuilder) stloc.0
      ldarg.0 castclass System.Reflection.Emit.RuntimeEventBuilder stloc.1
      ldloc.1 ldloc.1 ldfld class System.Reflection.Emit.RuntimeMethodBuilder[] System.Reflection.Emit.RuntimeEventBuilder::other_methods ldloc.0
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.RuntimeMethodBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.RuntimeMethodBuilder[] System.Reflection.Emit.RuntimeEventBuilder::other_methods
      ret
    }

    // The builder while its type is open; changes after CreateType are refused.
    .method assembly hidebysig instance class System.Reflection.Emit.RuntimeEventBuilder Open() cil managed
    {
      .maxstack 8
      ldarg.0 castclass System.Reflection.Emit.RuntimeEventBuilder ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeEventBuilder::typeb
      call instance class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.TypeBuilder::Open() pop
      ldarg.0 castclass System.Reflection.Emit.RuntimeEventBuilder ret
    }

    .method public hidebysig instance void SetCustomAttribute(class System.Reflection.Emit.CustomAttributeBuilder customBuilder) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.RuntimeEventBuilder b)
      ldarg.0 call instance class System.Reflection.Emit.RuntimeEventBuilder System.Reflection.Emit.EventBuilder::Open() stloc.0
      ldarg.1 brtrue.s Has
      ldstr "customBuilder" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Has:
      ldloc.0 ldloc.0 ldfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeEventBuilder::cattrs ldarg.1
      call !!0[] System.Reflection.Emit.TypeBuilder::Append<class System.Reflection.Emit.CustomAttributeBuilder>(!!0[], !!0)
      stfld class System.Reflection.Emit.CustomAttributeBuilder[] System.Reflection.Emit.RuntimeEventBuilder::cattrs
      ret
    }
  }
}
