// Attribute classes and members carrying attributes for the custom attribute object tests.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly CattrFix
{
  .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 03 61 73 6D 00 00 )
  .ver 1:0:0:0
}
.module CattrFix.dll
.custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 03 6D 6F 64 00 00 )

.class public auto ansi sealed Cattr.Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Cattr.Color Red = int32(0)
  .field public static literal valuetype Cattr.Color Green = int32(1)
  .field public static literal valuetype Cattr.Color Blue = int32(2)
}

.class public auto ansi sealed Cattr.Tiny extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint8 value__
}

.class public sequential ansi sealed beforefieldinit Cattr.Point extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public int32 y
}

// Named fields and properties of every kind a blob can set.
.class public auto ansi beforefieldinit Cattr.NamedAttribute extends [System.Private.CoreLib]System.Attribute
{
  .field public int32 Count
  .field public string Label
  .field public object Any
  .field public class [System.Private.CoreLib]System.Type Kind
  .field public valuetype Cattr.Color Shade
  .field public int32[] Numbers
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(string label) cil managed { ret }
  .method public hidebysig specialname instance int32 get_Value() cil managed { ldc.i4.0 ret }
  .method public hidebysig specialname instance void set_Value(int32 v) cil managed { ret }
  .method public hidebysig specialname instance int32 get_ReadOnly() cil managed { ldc.i4.0 ret }
  .method public hidebysig specialname instance void set_WriteOnly(string v) cil managed { ret }
  .property instance int32 Value() { .get instance int32 Cattr.NamedAttribute::get_Value() .set instance void Cattr.NamedAttribute::set_Value(int32) }
  .property instance int32 ReadOnly() { .get instance int32 Cattr.NamedAttribute::get_ReadOnly() }
  .property instance string WriteOnly() { .set instance void Cattr.NamedAttribute::set_WriteOnly(string) }
}

.class public auto ansi beforefieldinit Cattr.DerivedAttribute extends Cattr.NamedAttribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}

.class interface public abstract auto ansi Cattr.IMarker
{
}

.class public auto ansi beforefieldinit Cattr.MarkedAttribute extends [System.Private.CoreLib]System.Attribute implements Cattr.IMarker
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}

.class public auto ansi beforefieldinit Cattr.GenericAttribute`1<T> extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}

.class private auto ansi beforefieldinit Cattr.HiddenAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}

// One constructor shape per class, so tests find each by parameter count.
.class public auto ansi beforefieldinit Cattr.ObjectArgAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o) cil managed { ret }
}

.class public auto ansi beforefieldinit Cattr.TypeArgAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(class [System.Private.CoreLib]System.Type t) cil managed { ret }
}

.class public auto ansi beforefieldinit Cattr.EnumArgAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(valuetype Cattr.Color c) cil managed { ret }
}

.class public auto ansi beforefieldinit Cattr.IntArrayAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(int32[] a) cil managed { ret }
}

.class public auto ansi beforefieldinit Cattr.MixedAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 i, string s, bool b, float64 d, object o) cil managed { ret }
}

.class public auto ansi beforefieldinit Cattr.PointArgAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(valuetype Cattr.Point p) cil managed { ret }
}

.class public auto ansi beforefieldinit Cattr.NativeArrayAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(native int[] a) cil managed { ret }
}

.class public auto ansi beforefieldinit Cattr.ManyAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 a0, int32 a1, int32 a2, int32 a3, int32 a4, int32 a5, int32 a6, int32 a7, int32 a8, int32 a9, int32 a10, int32 a11, int32 a12, int32 a13, int32 a14, int32 a15, int32 a16, int32 a17, int32 a18, int32 a19, int32 a20, int32 a21, int32 a22, int32 a23, int32 a24, int32 a25, int32 a26, int32 a27, int32 a28, int32 a29, int32 a30, int32 a31) cil managed { ret }
}

// Members carrying attributes.
.class public auto ansi beforefieldinit Cattr.Target extends [System.Private.CoreLib]System.Object
{
  .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 05 68 65 6C 6C 6F 00 00 )
  .custom instance void Cattr.DerivedAttribute::.ctor() = ( 01 00 00 00 )
  .custom instance void class Cattr.GenericAttribute`1<int32>::.ctor() = ( 01 00 00 00 )
  .custom instance void Cattr.MarkedAttribute::.ctor() = ( 01 00 00 00 )
  .field public int32 marked
  .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 05 66 69 65 6C 64 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 04 63 74 6F 72 00 00 )
    ret
  }
  .method public hidebysig instance int32 M(int32 a) cil managed
  {
    .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 06 6D 65 74 68 6F 64 00 00 )
    .param [0]
    .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 06 72 65 74 75 72 6E 00 00 )
    .param [1]
    .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 05 70 61 72 61 6D 00 00 )
    ldarg.1
    ret
  }
  .method public hidebysig specialname instance int32 get_P() cil managed { ldc.i4.0 ret }
  .method public hidebysig specialname instance void add_E(object h) cil managed { ret }
  .method public hidebysig specialname instance void remove_E(object h) cil managed { ret }
  .property instance int32 P()
  {
    .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 04 70 72 6F 70 00 00 )
    .get instance int32 Cattr.Target::get_P()
  }
  .event [System.Private.CoreLib]System.Object E
  {
    .custom instance void Cattr.NamedAttribute::.ctor(string) = ( 01 00 05 65 76 65 6E 74 00 00 )
    .addon instance void Cattr.Target::add_E(object)
    .removeon instance void Cattr.Target::remove_E(object)
  }
}

.class public auto ansi beforefieldinit Cattr.Plain extends [System.Private.CoreLib]System.Object
{
}

// An attribute whose blob is empty, and one whose class lives in an assembly that is absent.
.class public auto ansi beforefieldinit Cattr.EmptyBlob extends [System.Private.CoreLib]System.Object
{
  .custom instance void Cattr.NamedAttribute::.ctor() = ( )
}

.assembly extern CattrGone { .ver 1:0:0:0 }

.class public auto ansi beforefieldinit Cattr.Broken extends [System.Private.CoreLib]System.Object
{
  .custom instance void Cattr.DerivedAttribute::.ctor() = ( 01 00 00 00 )
  .custom instance void [CattrGone]Gone.GoneAttribute::.ctor() = ( 01 00 00 00 )
}

// A class named as the reflection object of a generic class is.
.class public auto ansi beforefieldinit Cattr.VornGenericClass extends [System.Private.CoreLib]System.Type
{
}
