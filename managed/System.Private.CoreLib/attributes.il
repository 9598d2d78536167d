// System.Attribute and the attribute classes the metadata reader, the type loader, the
// compilers, marshalling and reflection recognise by namespace and name, with the enums their
// constructors take. Attribute classes hold their constructor arguments in private fields and
// expose them through getters; named arguments the runtime reads are public fields or
// properties of the names it uses. Enums declare one instance field value__.

.namespace System
{
  .class public abstract auto ansi serializable beforefieldinit Attribute extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    // The attributes of a member, assembly, module or parameter of the runtime's reflection
    // (inherited ones of classes from their base classes).
    .method public hidebysig static class System.Attribute[] GetCustomAttributes(class System.Reflection.MemberInfo element)
        cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.1 call object[] System.Reflection.CustomAttribute::GetCustomAttributes(object, class System.Type, bool) castclass class System.Attribute[] ret }
    .method public hidebysig static class System.Attribute[] GetCustomAttributes(class System.Reflection.MemberInfo element,
        bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldnull ldarg.1 call object[] System.Reflection.CustomAttribute::GetCustomAttributes(object, class System.Type, bool) castclass class System.Attribute[] ret }
    .method public hidebysig static class System.Attribute[] GetCustomAttributes(class System.Reflection.MemberInfo element,
        class System.Type attributeType) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.1 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) castclass class System.Attribute[] ret }
    .method public hidebysig static class System.Attribute[] GetCustomAttributes(class System.Reflection.MemberInfo element,
        class System.Type attributeType, bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) castclass class System.Attribute[] ret }
    .method public hidebysig static class System.Attribute[] GetCustomAttributes(class System.Reflection.Assembly element)
        cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributes(object, class System.Type, bool) castclass class System.Attribute[] ret }
    .method public hidebysig static class System.Attribute[] GetCustomAttributes(class System.Reflection.ParameterInfo element)
        cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributes(object, class System.Type, bool) castclass class System.Attribute[] ret }

    .method public hidebysig static class System.Attribute GetCustomAttribute(class System.Reflection.MemberInfo element,
        class System.Type attributeType) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.1 call class System.Attribute System.Attribute::GetCustomAttribute(class System.Reflection.MemberInfo, class System.Type, bool) ret }
    // The one attribute of that type; null for none, AmbiguousMatchException for several.
    .method public hidebysig static class System.Attribute GetCustomAttribute(class System.Reflection.MemberInfo element,
        class System.Type attributeType, bool inherit) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool)
      call class System.Attribute System.Attribute::OneOf(object[])
      ret
    }
    .method public hidebysig static class System.Attribute GetCustomAttribute(class System.Reflection.Assembly element,
        class System.Type attributeType) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool)
      call class System.Attribute System.Attribute::OneOf(object[])
      ret
    }
    .method private hidebysig static class System.Attribute OneOf(object[] found) cil managed
    {
      .maxstack 8
      ldarg.0 ldlen conv.i4 switch (None, One)
      ldstr "Multiple custom attributes of the same type found."
      newobj instance void System.Reflection.AmbiguousMatchException::.ctor(string) throw
    None:
      ldnull ret
    One:
      ldarg.0 ldc.i4.0 ldelem.ref castclass System.Attribute ret
    }

    .method public hidebysig static bool IsDefined(class System.Reflection.MemberInfo element, class System.Type attributeType)
        cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.1 call bool System.Attribute::IsDefined(class System.Reflection.MemberInfo, class System.Type, bool) ret }
    .method public hidebysig static bool IsDefined(class System.Reflection.MemberInfo element, class System.Type attributeType,
        bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) ldlen ldc.i4.0 cgt.un ret }
    .method public hidebysig static bool IsDefined(class System.Reflection.Assembly element, class System.Type attributeType)
        cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) ldlen ldc.i4.0 cgt.un ret }
  }

  .class public auto ansi sealed AttributeTargets extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.AttributeTargets Assembly = int32(0x1)
    .field public static literal valuetype System.AttributeTargets Module = int32(0x2)
    .field public static literal valuetype System.AttributeTargets Class = int32(0x4)
    .field public static literal valuetype System.AttributeTargets Struct = int32(0x8)
    .field public static literal valuetype System.AttributeTargets Enum = int32(0x10)
    .field public static literal valuetype System.AttributeTargets Constructor = int32(0x20)
    .field public static literal valuetype System.AttributeTargets Method = int32(0x40)
    .field public static literal valuetype System.AttributeTargets Property = int32(0x80)
    .field public static literal valuetype System.AttributeTargets Field = int32(0x100)
    .field public static literal valuetype System.AttributeTargets Event = int32(0x200)
    .field public static literal valuetype System.AttributeTargets Interface = int32(0x400)
    .field public static literal valuetype System.AttributeTargets Parameter = int32(0x800)
    .field public static literal valuetype System.AttributeTargets Delegate = int32(0x1000)
    .field public static literal valuetype System.AttributeTargets ReturnValue = int32(0x2000)
    .field public static literal valuetype System.AttributeTargets GenericParameter = int32(0x4000)
    .field public static literal valuetype System.AttributeTargets All = int32(0x7FFF)
  }

  .class public auto ansi sealed beforefieldinit AttributeUsageAttribute extends System.Attribute
  {
    .field private valuetype System.AttributeTargets valid_on

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.AttributeTargets valid_on_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld valuetype System.AttributeTargets System.AttributeUsageAttribute::valid_on
      ldarg.0
      ldc.i4.1
      stfld bool System.AttributeUsageAttribute::inherited
      ret
    }

    .method public hidebysig specialname instance valuetype System.AttributeTargets get_ValidOn() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld valuetype System.AttributeTargets System.AttributeUsageAttribute::valid_on
      ret
    }

    .field private bool allow_multiple

    .method public hidebysig specialname instance bool get_AllowMultiple() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool System.AttributeUsageAttribute::allow_multiple
      ret
    }

    .method public hidebysig specialname instance void set_AllowMultiple(bool 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld bool System.AttributeUsageAttribute::allow_multiple
      ret
    }

    .property instance bool AllowMultiple()
    {
      .get instance bool System.AttributeUsageAttribute::get_AllowMultiple()
      .set instance void System.AttributeUsageAttribute::set_AllowMultiple(bool)
    }

    .field private bool inherited

    .method public hidebysig specialname instance bool get_Inherited() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool System.AttributeUsageAttribute::inherited
      ret
    }

    .method public hidebysig specialname instance void set_Inherited(bool 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld bool System.AttributeUsageAttribute::inherited
      ret
    }

    .property instance bool Inherited()
    {
      .get instance bool System.AttributeUsageAttribute::get_Inherited()
      .set instance void System.AttributeUsageAttribute::set_Inherited(bool)
    }
  }

  .class public auto ansi sealed beforefieldinit FlagsAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit SerializableAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit NonSerializedAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit ParamArrayAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  // On Main: the main thread starts single-threaded apartment.
  .class public auto ansi sealed beforefieldinit STAThreadAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit MTAThreadAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  // Marks a static field as having one value per thread.
  .class public auto ansi sealed beforefieldinit ThreadStaticAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit CLSCompliantAttribute extends System.Attribute
  {
    .field private bool is_compliant

    .method public hidebysig specialname rtspecialname instance void .ctor(bool is_compliant_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld bool System.CLSCompliantAttribute::is_compliant
      ret
    }

    .method public hidebysig specialname instance bool get_IsCompliant() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool System.CLSCompliantAttribute::is_compliant
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit ObsoleteAttribute extends System.Attribute
  {
    .field private string message
    .field private bool is_error

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.1
      stfld string System.ObsoleteAttribute::message
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message, bool error) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.ObsoleteAttribute::.ctor(string)
      ldarg.0
      ldarg.2
      stfld bool System.ObsoleteAttribute::is_error
      ret
    }

    .method public hidebysig specialname instance string get_Message() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.ObsoleteAttribute::message
      ret
    }

    .method public hidebysig specialname instance bool get_IsError() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool System.ObsoleteAttribute::is_error
      ret
    }
  }

}

.namespace System.Runtime.CompilerServices
{
  // Grants the named assembly access to this assembly's internal members.
  .class public auto ansi sealed beforefieldinit InternalsVisibleToAttribute extends System.Attribute
  {
    .field private string assembly_name

    .method public hidebysig specialname rtspecialname instance void .ctor(string assembly_name_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld string System.Runtime.CompilerServices.InternalsVisibleToAttribute::assembly_name
      ret
    }

    .method public hidebysig specialname instance string get_AssemblyName() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Runtime.CompilerServices.InternalsVisibleToAttribute::assembly_name
      ret
    }
  }

  // Lets the assembly carrying it access the named assembly's non-public members.
  .class public auto ansi sealed beforefieldinit IgnoresAccessChecksToAttribute extends System.Attribute
  {
    .field private string assembly_name

    .method public hidebysig specialname rtspecialname instance void .ctor(string assembly_name_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld string System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::assembly_name
      ret
    }

    .method public hidebysig specialname instance string get_AssemblyName() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::assembly_name
      ret
    }
  }

  // Marks a value type that may live only on the stack.
  .class public auto ansi sealed beforefieldinit IsByRefLikeAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  // Repeats the struct's single field the given number of times.
  .class public auto ansi sealed beforefieldinit InlineArrayAttribute extends System.Attribute
  {
    .field private int32 length

    .method public hidebysig specialname rtspecialname instance void .ctor(int32 length_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld int32 System.Runtime.CompilerServices.InlineArrayAttribute::length
      ret
    }

    .method public hidebysig specialname instance int32 get_Length() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Runtime.CompilerServices.InlineArrayAttribute::length
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit ReferenceAssemblyAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit PreserveBaseOverridesAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit IntrinsicAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit CompilerGeneratedAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit ExtensionAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit IsReadOnlyAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit IsUnmanagedAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit DisableRuntimeMarshallingAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit FixedBufferAttribute extends System.Attribute
  {
    .field private class System.Type element_type
    .field private int32 length

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Type element_type_arg, int32 length_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld class System.Type System.Runtime.CompilerServices.FixedBufferAttribute::element_type
      ldarg.0
      ldarg.s 2
      stfld int32 System.Runtime.CompilerServices.FixedBufferAttribute::length
      ret
    }

    .method public hidebysig specialname instance class System.Type get_ElementType() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Type System.Runtime.CompilerServices.FixedBufferAttribute::element_type
      ret
    }

    .method public hidebysig specialname instance int32 get_Length() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Runtime.CompilerServices.FixedBufferAttribute::length
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit VornDirectICallSymbolNameAttribute extends System.Attribute
  {
    .field private string symbol

    .method public hidebysig specialname rtspecialname instance void .ctor(string symbol_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld string System.Runtime.CompilerServices.VornDirectICallSymbolNameAttribute::symbol
      ret
    }

    .method public hidebysig specialname instance string get_Symbol() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Runtime.CompilerServices.VornDirectICallSymbolNameAttribute::symbol
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit TypeForwardedToAttribute extends System.Attribute
  {
    .field private class System.Type destination

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Type destination_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld class System.Type System.Runtime.CompilerServices.TypeForwardedToAttribute::destination
      ret
    }

    .method public hidebysig specialname instance class System.Type get_Destination() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Type System.Runtime.CompilerServices.TypeForwardedToAttribute::destination
      ret
    }
  }

  .class public auto ansi sealed UnsafeAccessorKind extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Runtime.CompilerServices.UnsafeAccessorKind Constructor = int32(0)
    .field public static literal valuetype System.Runtime.CompilerServices.UnsafeAccessorKind Method = int32(1)
    .field public static literal valuetype System.Runtime.CompilerServices.UnsafeAccessorKind StaticMethod = int32(2)
    .field public static literal valuetype System.Runtime.CompilerServices.UnsafeAccessorKind Field = int32(3)
    .field public static literal valuetype System.Runtime.CompilerServices.UnsafeAccessorKind StaticField = int32(4)
  }

  // Binds an extern method to a member it may otherwise not access; Name names the member.
  .class public auto ansi sealed beforefieldinit UnsafeAccessorAttribute extends System.Attribute
  {
    .field private valuetype System.Runtime.CompilerServices.UnsafeAccessorKind kind

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.Runtime.CompilerServices.UnsafeAccessorKind kind_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld valuetype System.Runtime.CompilerServices.UnsafeAccessorKind System.Runtime.CompilerServices.UnsafeAccessorAttribute::kind
      ret
    }

    .method public hidebysig specialname instance valuetype System.Runtime.CompilerServices.UnsafeAccessorKind get_Kind() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld valuetype System.Runtime.CompilerServices.UnsafeAccessorKind System.Runtime.CompilerServices.UnsafeAccessorAttribute::kind
      ret
    }

    .field private string name

    .method public hidebysig specialname instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Runtime.CompilerServices.UnsafeAccessorAttribute::name
      ret
    }

    .method public hidebysig specialname instance void set_Name(string 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld string System.Runtime.CompilerServices.UnsafeAccessorAttribute::name
      ret
    }

    .property instance string Name()
    {
      .get instance string System.Runtime.CompilerServices.UnsafeAccessorAttribute::get_Name()
      .set instance void System.Runtime.CompilerServices.UnsafeAccessorAttribute::set_Name(string)
    }
  }

  // Assembly attribute; the blob carries the named property WrapNonExceptionThrows.
  .class public auto ansi sealed beforefieldinit RuntimeCompatibilityAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }

    .field private bool wrap_non_exception_throws

    .method public hidebysig specialname instance bool get_WrapNonExceptionThrows() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool System.Runtime.CompilerServices.RuntimeCompatibilityAttribute::wrap_non_exception_throws
      ret
    }

    .method public hidebysig specialname instance void set_WrapNonExceptionThrows(bool 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld bool System.Runtime.CompilerServices.RuntimeCompatibilityAttribute::wrap_non_exception_throws
      ret
    }

    .property instance bool WrapNonExceptionThrows()
    {
      .get instance bool System.Runtime.CompilerServices.RuntimeCompatibilityAttribute::get_WrapNonExceptionThrows()
      .set instance void System.Runtime.CompilerServices.RuntimeCompatibilityAttribute::set_WrapNonExceptionThrows(bool)
    }
  }

  .class public auto ansi sealed MethodImplOptions extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions Unmanaged = int32(0x4)
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions NoInlining = int32(0x8)
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions ForwardRef = int32(0x10)
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions Synchronized = int32(0x20)
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions NoOptimization = int32(0x40)
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions PreserveSig = int32(0x80)
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions AggressiveInlining = int32(0x100)
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions AggressiveOptimization = int32(0x200)
    .field public static literal valuetype System.Runtime.CompilerServices.MethodImplOptions InternalCall = int32(0x1000)
  }

  .class public auto ansi sealed beforefieldinit MethodImplAttribute extends System.Attribute
  {
    .field private valuetype System.Runtime.CompilerServices.MethodImplOptions options

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.Runtime.CompilerServices.MethodImplOptions options_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld valuetype System.Runtime.CompilerServices.MethodImplOptions System.Runtime.CompilerServices.MethodImplAttribute::options
      ret
    }

    .method public hidebysig specialname instance valuetype System.Runtime.CompilerServices.MethodImplOptions get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld valuetype System.Runtime.CompilerServices.MethodImplOptions System.Runtime.CompilerServices.MethodImplAttribute::options
      ret
    }
  }

  // Calling-convention markers used as modifiers on function-pointer and unmanaged signatures.

  .class public auto ansi beforefieldinit CallConvCdecl extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

  .class public auto ansi beforefieldinit CallConvStdcall extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

  .class public auto ansi beforefieldinit CallConvThiscall extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

  .class public auto ansi beforefieldinit CallConvFastcall extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

  .class public auto ansi beforefieldinit CallConvSuppressGCTransition extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

  .class public auto ansi beforefieldinit CallConvMemberFunction extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

}

.namespace System.Runtime.InteropServices
{
  .class public auto ansi sealed CallingConvention extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Runtime.InteropServices.CallingConvention Winapi = int32(1)
    .field public static literal valuetype System.Runtime.InteropServices.CallingConvention Cdecl = int32(2)
    .field public static literal valuetype System.Runtime.InteropServices.CallingConvention StdCall = int32(3)
    .field public static literal valuetype System.Runtime.InteropServices.CallingConvention ThisCall = int32(4)
    .field public static literal valuetype System.Runtime.InteropServices.CallingConvention FastCall = int32(5)
  }

  .class public auto ansi sealed CharSet extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Runtime.InteropServices.CharSet None = int32(1)
    .field public static literal valuetype System.Runtime.InteropServices.CharSet Ansi = int32(2)
    .field public static literal valuetype System.Runtime.InteropServices.CharSet Unicode = int32(3)
    .field public static literal valuetype System.Runtime.InteropServices.CharSet Auto = int32(4)
  }

  .class public auto ansi sealed DllImportSearchPath extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Runtime.InteropServices.DllImportSearchPath LegacyBehavior = int32(0x0)
    .field public static literal valuetype System.Runtime.InteropServices.DllImportSearchPath AssemblyDirectory = int32(0x2)
    .field public static literal valuetype System.Runtime.InteropServices.DllImportSearchPath UseDllDirectoryForDependencies = int32(0x100)
    .field public static literal valuetype System.Runtime.InteropServices.DllImportSearchPath ApplicationDirectory = int32(0x200)
    .field public static literal valuetype System.Runtime.InteropServices.DllImportSearchPath UserDirectories = int32(0x400)
    .field public static literal valuetype System.Runtime.InteropServices.DllImportSearchPath System32 = int32(0x800)
    .field public static literal valuetype System.Runtime.InteropServices.DllImportSearchPath SafeDirectories = int32(0x1000)
  }

  .class public auto ansi sealed UnmanagedType extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType Bool = int32(2)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType I1 = int32(3)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType U1 = int32(4)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType I2 = int32(5)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType U2 = int32(6)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType I4 = int32(7)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType U4 = int32(8)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType I8 = int32(9)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType U8 = int32(10)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType R4 = int32(11)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType R8 = int32(12)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType Currency = int32(15)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType BStr = int32(19)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType LPStr = int32(20)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType LPWStr = int32(21)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType LPTStr = int32(22)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType ByValTStr = int32(23)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType IUnknown = int32(25)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType IDispatch = int32(26)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType Struct = int32(27)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType Interface = int32(28)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType SafeArray = int32(29)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType ByValArray = int32(30)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType SysInt = int32(31)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType SysUInt = int32(32)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType FunctionPtr = int32(38)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType AsAny = int32(40)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType LPArray = int32(42)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType LPStruct = int32(43)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType CustomMarshaler = int32(44)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType Error = int32(45)
    .field public static literal valuetype System.Runtime.InteropServices.UnmanagedType LPUTF8Str = int32(48)
  }

  .class public auto ansi sealed LayoutKind extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Runtime.InteropServices.LayoutKind Sequential = int32(0)
    .field public static literal valuetype System.Runtime.InteropServices.LayoutKind Explicit = int32(2)
    .field public static literal valuetype System.Runtime.InteropServices.LayoutKind Auto = int32(3)
  }

  // Reflection fills an instance from a field's or parameter's marshalling descriptor: the
  // unmanaged type, then the public fields in this order.
  .class public auto ansi sealed beforefieldinit MarshalAsAttribute extends System.Attribute
  {
    .field private valuetype System.Runtime.InteropServices.UnmanagedType utype
    .field public int32 SizeConst
    .field public valuetype System.Runtime.InteropServices.UnmanagedType ArraySubType
    .field public int16 SizeParamIndex
    .field public class System.Type MarshalTypeRef
    .field public string MarshalType
    .field public string MarshalCookie
    .field public int32 IidParameterIndex
    .field public class System.Type SafeArrayUserDefinedSubType

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.Runtime.InteropServices.UnmanagedType unmanagedType) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.1
      stfld valuetype System.Runtime.InteropServices.UnmanagedType System.Runtime.InteropServices.MarshalAsAttribute::utype
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int16 unmanagedType) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.1
      stfld valuetype System.Runtime.InteropServices.UnmanagedType System.Runtime.InteropServices.MarshalAsAttribute::utype
      ret
    }

    .method public hidebysig specialname instance valuetype System.Runtime.InteropServices.UnmanagedType get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld valuetype System.Runtime.InteropServices.UnmanagedType System.Runtime.InteropServices.MarshalAsAttribute::utype
      ret
    }
  }

  // The calling convention of a delegate's native function pointer, with the named fields
  // marshalling reads.
  .class public auto ansi sealed beforefieldinit UnmanagedFunctionPointerAttribute extends System.Attribute
  {
    .field private valuetype System.Runtime.InteropServices.CallingConvention call_conv
    .field public valuetype System.Runtime.InteropServices.CharSet CharSet
    .field public bool SetLastError
    .field public bool BestFitMapping
    .field public bool ThrowOnUnmappableChar

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.Runtime.InteropServices.CallingConvention callingConvention) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.1
      stfld valuetype System.Runtime.InteropServices.CallingConvention System.Runtime.InteropServices.UnmanagedFunctionPointerAttribute::call_conv
      ret
    }

    .method public hidebysig specialname instance valuetype System.Runtime.InteropServices.CallingConvention get_CallingConvention() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld valuetype System.Runtime.InteropServices.CallingConvention System.Runtime.InteropServices.UnmanagedFunctionPointerAttribute::call_conv
      ret
    }
  }

  // A method callable only from native code; CallConvs names the calling convention classes.
  .class public auto ansi sealed beforefieldinit UnmanagedCallersOnlyAttribute extends System.Attribute
  {
    .field public class System.Type[] CallConvs
    .field public string EntryPoint

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit UnmanagedCallConvAttribute extends System.Attribute
  {
    .field public class System.Type[] CallConvs

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  // A platform call that stays in cooperative mode.
  .class public auto ansi sealed beforefieldinit SuppressGCTransitionAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit DefaultDllImportSearchPathsAttribute extends System.Attribute
  {
    .field private valuetype System.Runtime.InteropServices.DllImportSearchPath paths

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.Runtime.InteropServices.DllImportSearchPath paths_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld valuetype System.Runtime.InteropServices.DllImportSearchPath System.Runtime.InteropServices.DefaultDllImportSearchPathsAttribute::paths
      ret
    }

    .method public hidebysig specialname instance valuetype System.Runtime.InteropServices.DllImportSearchPath get_Paths() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld valuetype System.Runtime.InteropServices.DllImportSearchPath System.Runtime.InteropServices.DefaultDllImportSearchPathsAttribute::paths
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit StructLayoutAttribute extends System.Attribute
  {
    .field private valuetype System.Runtime.InteropServices.LayoutKind layout_kind

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.Runtime.InteropServices.LayoutKind layout_kind_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld valuetype System.Runtime.InteropServices.LayoutKind System.Runtime.InteropServices.StructLayoutAttribute::layout_kind
      ret
    }

    .method public hidebysig specialname instance valuetype System.Runtime.InteropServices.LayoutKind get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld valuetype System.Runtime.InteropServices.LayoutKind System.Runtime.InteropServices.StructLayoutAttribute::layout_kind
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit FieldOffsetAttribute extends System.Attribute
  {
    .field private int32 offset

    .method public hidebysig specialname rtspecialname instance void .ctor(int32 offset_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld int32 System.Runtime.InteropServices.FieldOffsetAttribute::offset
      ret
    }

    .method public hidebysig specialname instance int32 get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Runtime.InteropServices.FieldOffsetAttribute::offset
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit DllImportAttribute extends System.Attribute
  {
    .field private string dll_name

    .method public hidebysig specialname rtspecialname instance void .ctor(string dll_name_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld string System.Runtime.InteropServices.DllImportAttribute::dll_name
      ret
    }

    .method public hidebysig specialname instance string get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Runtime.InteropServices.DllImportAttribute::dll_name
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit InAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit OutAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit OptionalAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit PreserveSigAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit ComVisibleAttribute extends System.Attribute
  {
    .field private bool visible

    .method public hidebysig specialname rtspecialname instance void .ctor(bool visible_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld bool System.Runtime.InteropServices.ComVisibleAttribute::visible
      ret
    }

    .method public hidebysig specialname instance bool get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool System.Runtime.InteropServices.ComVisibleAttribute::visible
      ret
    }
  }

}

.namespace System.Diagnostics
{
  // On an assembly: bit 0x100 of the modes (or the second bool) turns optimisation off.
  .class public auto ansi sealed beforefieldinit DebuggableAttribute extends System.Attribute
  {
    .class nested public auto ansi sealed DebuggingModes extends System.Enum
    {
      .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
      .field public specialname rtspecialname int32 value__
      .field public static literal valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes None = int32(0x0)
      .field public static literal valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes Default = int32(0x1)
      .field public static literal valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes IgnoreSymbolStoreSequencePoints = int32(0x2)
      .field public static literal valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes EnableEditAndContinue = int32(0x4)
      .field public static literal valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes DisableOptimizations = int32(0x100)
    }

    .field private valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes modes

    .method public hidebysig specialname rtspecialname instance void .ctor(bool isJITTrackingEnabled,
        bool isJITOptimizerDisabled) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.2
      brfalse.s Done
      ldarg.0
      ldc.i4 0x100
      stfld valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes System.Diagnostics.DebuggableAttribute::modes
    Done:
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes modes) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.1
      stfld valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes System.Diagnostics.DebuggableAttribute::modes
      ret
    }

    .method public hidebysig specialname instance valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes get_DebuggingFlags() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld valuetype System.Diagnostics.DebuggableAttribute/DebuggingModes System.Diagnostics.DebuggableAttribute::modes
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit ConditionalAttribute extends System.Attribute
  {
    .field private string condition

    .method public hidebysig specialname rtspecialname instance void .ctor(string condition_arg) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ldarg.0
      ldarg.s 1
      stfld string System.Diagnostics.ConditionalAttribute::condition
      ret
    }

    .method public hidebysig specialname instance string get_ConditionString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Diagnostics.ConditionalAttribute::condition
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit DebuggerHiddenAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit DebuggerStepThroughAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit DebuggerNonUserCodeAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

}

.namespace System.Diagnostics.CodeAnalysis
{
  // The method never returns normally.
  .class public auto ansi sealed beforefieldinit DoesNotReturnAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

}

.namespace System.Security
{
  .class public auto ansi sealed beforefieldinit SuppressUnmanagedCodeSecurityAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

  .class public auto ansi sealed beforefieldinit DynamicSecurityMethodAttribute extends System.Attribute
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Attribute::.ctor()
      ret
    }
  }

}
