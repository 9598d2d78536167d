// Classes, nesting, generics, fields, layout, properties, events, overrides and custom
// attributes.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 .publickeytoken = (7C EC 85 D7 BE A7 79 8E) }
.assembly extern Other as OtherAlias { .ver 2:1:0:3 .culture "fr" }
.assembly Types
{
  .ver 1:2:3:4
  .publickey = (00 24 00 00 04 80 00 00)
  .custom instance void [System.Private.CoreLib]System.Reflection.AssemblyTitleAttribute::.ctor(string) = ( 01 00 05 54 79 70 65 73 00 00 )
}
.module Types.dll
.module extern native.so

.class interface public abstract auto ansi IShape
{
  .method public hidebysig newslot abstract virtual instance float64 Area() cil managed { }
  .property instance float64 Size() { .get instance float64 IShape::get_Size() }
  .method public hidebysig newslot specialname abstract virtual instance float64 get_Size() cil managed { }
}

.class interface public abstract auto ansi IProducer`1<+ T>
{
  .method public hidebysig newslot abstract virtual instance !T Produce() cil managed { }
}

.class interface public abstract auto ansi IConsumer`1<- T>
{
  .method public hidebysig newslot abstract virtual instance void Consume(!T item) cil managed { }
}

.class public sequential ansi sealed beforefieldinit Point extends [System.Private.CoreLib]System.ValueType
{
  .pack 4
  .size 16
  .field public int32 X
  .field public int32 Y
}

.class public explicit ansi sealed Union extends [System.Private.CoreLib]System.ValueType
{
  .field [0] public int32 AsInt
  .field [0] public float32 AsFloat
  .field [4] public int64 AsLong
}

.class public auto ansi sealed Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Color Red = int32(0)
  .field public static literal valuetype Color Green = int32(1)
  .field public static literal valuetype Color Blue = int32(2)
}

.class public auto ansi beforefieldinit Circle extends [System.Private.CoreLib]System.Object implements IShape
{
  .custom instance void [System.Private.CoreLib]System.SerializableAttribute::.ctor() = ( 01 00 00 00 )
  .permissionset demand = (2E 01 80 84 53 79 73 74 65 6D)
  .interfaceimpl type IShape
  .custom instance void [System.Private.CoreLib]System.ObsoleteAttribute::.ctor() = ( 01 00 00 00 )
  .field private float64 radius
  .field public static initonly string Name
  .field public static literal string Label = "circle"
  .field public static literal float64 Pi = float64(3.14159)
  .field public static literal bool Flag = bool(true)
  .field public static literal char Letter = char(65)
  .field public static literal int64 Big = int64(0x123456789)
  .field public static literal object Nothing = nullref
  .field public marshal(lpwstr) string NativeName
  .field public marshal(fixed array[8] int32) int32[] Fixed
  .field public static int32 Table at TableData
  .data TableData = { int32(1), int32(2), int32(3), int32(4) }
  .data Bytes = bytearray(DE AD BE EF)

  .method public hidebysig specialname rtspecialname instance void .ctor(float64 r) cil managed
  {
    .param [1] = float64(1.0)
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld float64 Circle::radius
    ret
  }
  .method public hidebysig newslot virtual final instance float64 Area() cil managed
  {
    ldc.r8 3.14159
    ldarg.0
    ldfld float64 Circle::radius
    dup
    mul
    mul
    ret
  }
  .method private hidebysig newslot virtual final instance float64 IShape.get_Size() cil managed
  {
    .override IShape::get_Size
    ldarg.0
    call instance float64 Circle::Area()
    ret
  }
  .method public hidebysig specialname instance float64 get_Radius() cil managed
  {
    ldarg.0
    ldfld float64 Circle::radius
    ret
  }
  .method public hidebysig specialname instance void set_Radius(float64 'value') cil managed
  {
    ldarg.0
    ldarg.1
    stfld float64 Circle::radius
    ret
  }
  .property instance float64 Radius()
  {
    .custom instance void [System.Private.CoreLib]System.ObsoleteAttribute::.ctor() = ( 01 00 00 00 )
    .get instance float64 Circle::get_Radius()
    .set instance void Circle::set_Radius(float64)
  }
  .field private class [System.Private.CoreLib]System.EventHandler Changed
  .method public hidebysig specialname instance void add_Changed(class [System.Private.CoreLib]System.EventHandler h) cil managed { ret }
  .method public hidebysig specialname instance void remove_Changed(class [System.Private.CoreLib]System.EventHandler h) cil managed { ret }
  .event [System.Private.CoreLib]System.EventHandler Changed
  {
    .addon instance void Circle::add_Changed(class [System.Private.CoreLib]System.EventHandler)
    .removeon instance void Circle::remove_Changed(class [System.Private.CoreLib]System.EventHandler)
  }

  .class nested public auto ansi Inner extends [System.Private.CoreLib]System.Object
  {
    .class nested private auto ansi Deeper extends [System.Private.CoreLib]System.Object { }
    .field public class Circle/Inner/Deeper Link
  }
}

.class public auto ansi Box`1<class (IShape, [System.Private.CoreLib]System.IComparable) .ctor T> extends [System.Private.CoreLib]System.Object
{
  .param type T
  .custom instance void [System.Private.CoreLib]System.ObsoleteAttribute::.ctor() = ( 01 00 00 00 )
  .param constraint T, IShape
  .custom instance void [System.Private.CoreLib]System.ObsoleteAttribute::.ctor() = ( 01 00 00 00 )
  .field public !T Value
  .field public static class Box`1<!T> Empty
  .method public hidebysig instance !!U Convert<valuetype .ctor U>(!T input, !!U fallback) cil managed
  {
    ldarg.2
    ret
  }
  .method public hidebysig instance void Store(!0 v) cil managed
  {
    ldarg.0
    ldarg.1
    stfld !0 class Box`1<!T>::Value
    ret
  }
}

.class public auto ansi Shapes extends class Box`1<class Circle> implements class IProducer`1<class Circle>, class IConsumer`1<class IShape>
{
  .method public hidebysig newslot virtual final instance class Circle Produce() cil managed
  {
    ldnull
    ret
  }
  .method public hidebysig newslot virtual final instance void Consume(class IShape item) cil managed { ret }
  .method public hidebysig instance int32 UseGenerics() cil managed
  {
    ldarg.0
    ldc.i4.1
    ldc.i4.2
    call instance !!0 class Box`1<class Circle>::Convert<int32>(!0, !!0)
    ret
  }
  .override class IConsumer`1<class IShape>::Consume with instance void Shapes::Consume(class IShape)
}

.class public auto ansi Remote extends [OtherAlias]Other.Base
{
  .method public static void Use() cil managed
  {
    newobj instance void [OtherAlias]Other.Base/Nested::.ctor()
    pop
    ldsfld int32 [OtherAlias]Other.Base::Count
    pop
    ret
  }
}

.method public static void GlobalHelper() cil managed { ret }
.field public static int32 GlobalCounter
