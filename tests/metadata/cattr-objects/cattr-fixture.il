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

// Named fields and properties of every kind a blob can set. Its constructors and setters keep
// what they receive (CtorLabel, the property's value, WriteOnlyText) and note each call in Trace,
// one decimal digit per call in call order: 1 .ctor(string), 2 .ctor(), 3 set_Value,
// 4 set_WriteOnly.
.class public auto ansi beforefieldinit Cattr.NamedAttribute extends [System.Private.CoreLib]System.Attribute
{
  .field public int32 Count
  .field public string Label
  .field public object Any
  .field public class [System.Private.CoreLib]System.Type Kind
  .field public valuetype Cattr.Color Shade
  .field public int32[] Numbers
  .field public string CtorLabel
  .field public int32 Trace
  .field public int32 ValueSet
  .field public string WriteOnlyText
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 ldarg.0 ldfld int32 Cattr.NamedAttribute::Trace ldc.i4.s 10 mul ldc.i4.2 add stfld int32 Cattr.NamedAttribute::Trace
    ret
  }
  .method public hidebysig specialname rtspecialname instance void .ctor(string label) cil managed
  {
    ldarg.0 ldarg.1 stfld string Cattr.NamedAttribute::CtorLabel
    ldarg.0 ldarg.0 ldfld int32 Cattr.NamedAttribute::Trace ldc.i4.s 10 mul ldc.i4.1 add stfld int32 Cattr.NamedAttribute::Trace
    ret
  }
  .method public hidebysig specialname instance int32 get_Value() cil managed { ldarg.0 ldfld int32 Cattr.NamedAttribute::ValueSet ret }
  .method public hidebysig specialname instance void set_Value(int32 v) cil managed
  {
    ldarg.0 ldarg.1 stfld int32 Cattr.NamedAttribute::ValueSet
    ldarg.0 ldarg.0 ldfld int32 Cattr.NamedAttribute::Trace ldc.i4.s 10 mul ldc.i4.3 add stfld int32 Cattr.NamedAttribute::Trace
    ret
  }
  .method public hidebysig specialname instance int32 get_ReadOnly() cil managed { ldc.i4.0 ret }
  .method public hidebysig specialname instance void set_WriteOnly(string v) cil managed
  {
    ldarg.0 ldarg.1 stfld string Cattr.NamedAttribute::WriteOnlyText
    ldarg.0 ldarg.0 ldfld int32 Cattr.NamedAttribute::Trace ldc.i4.s 10 mul ldc.i4.4 add stfld int32 Cattr.NamedAttribute::Trace
    ret
  }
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
  .field public int32 RootsDuringCall
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 i, string s, bool b, float64 d, object o) cil managed
  {
    ldarg.0 call int32 Cattr.Probe::ParameterRoots() stfld int32 Cattr.MixedAttribute::RootsDuringCall
    ret
  }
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
  .field public int32[] Values
  .field public int32 RootsDuringCall
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 a0, int32 a1, int32 a2, int32 a3, int32 a4, int32 a5, int32 a6, int32 a7, int32 a8, int32 a9, int32 a10, int32 a11, int32 a12, int32 a13, int32 a14, int32 a15, int32 a16, int32 a17, int32 a18, int32 a19, int32 a20, int32 a21, int32 a22, int32 a23, int32 a24, int32 a25, int32 a26, int32 a27, int32 a28, int32 a29, int32 a30, int32 a31) cil managed
  {
    .maxstack 4
    ldarg.0 call int32 Cattr.Probe::ParameterRoots() stfld int32 Cattr.ManyAttribute::RootsDuringCall
    ldarg.0 ldc.i4.s 32 newarr [System.Private.CoreLib]System.Int32 stfld int32[] Cattr.ManyAttribute::Values
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 0 ldarg.s 1 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 1 ldarg.s 2 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 2 ldarg.s 3 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 3 ldarg.s 4 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 4 ldarg.s 5 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 5 ldarg.s 6 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 6 ldarg.s 7 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 7 ldarg.s 8 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 8 ldarg.s 9 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 9 ldarg.s 10 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 10 ldarg.s 11 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 11 ldarg.s 12 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 12 ldarg.s 13 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 13 ldarg.s 14 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 14 ldarg.s 15 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 15 ldarg.s 16 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 16 ldarg.s 17 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 17 ldarg.s 18 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 18 ldarg.s 19 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 19 ldarg.s 20 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 20 ldarg.s 21 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 21 ldarg.s 22 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 22 ldarg.s 23 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 23 ldarg.s 24 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 24 ldarg.s 25 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 25 ldarg.s 26 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 26 ldarg.s 27 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 27 ldarg.s 28 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 28 ldarg.s 29 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 29 ldarg.s 30 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 30 ldarg.s 31 stelem.i4
    ldarg.0 ldfld int32[] Cattr.ManyAttribute::Values ldc.i4.s 31 ldarg.s 32 stelem.i4
    ret
  }
}

// The collector roots registered for attribute constructor arguments, counted by the test.
.class public auto ansi abstract sealed beforefieldinit Cattr.Probe extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 ParameterRoots() cil managed internalcall {}
}

// A constructor that throws.
.class public auto ansi beforefieldinit Cattr.ThrowingAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldstr "constructor failed"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  }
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
