// Type-system fixtures: layouts, failures, nesting, generics, members and arrays.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly TypesysFix { .ver 1:0:0:0 }
.module TypesysFix.dll

.class public auto ansi beforefieldinit Fix.Outer extends [System.Private.CoreLib]System.Object
{
  .class nested public auto ansi beforefieldinit Inner extends [System.Private.CoreLib]System.Object
  {
    .class nested public auto ansi beforefieldinit Deeper extends [System.Private.CoreLib]System.Object
    {
      .field public int32 depth
    }
  }
}

.class public auto ansi beforefieldinit Fix.CycleA extends Fix.CycleB
{
}

// Tests patch CycleB's Extends to name CycleA, which the assembler would refuse to write.
.class public auto ansi beforefieldinit Fix.CycleB extends [System.Private.CoreLib]System.Object
{
}

// Interfaces that name a base type: a value type flagged interface and an interface extending a
// class. Both are type-load failures.
.class interface public sequential ansi sealed abstract Fix.ValueInterface extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 A
}
.class interface public abstract auto ansi Fix.ClassInterface extends [System.Private.CoreLib]System.Object
{
}

.class public auto ansi beforefieldinit Fix.Base`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public !T item
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
  .method public hidebysig instance void Foo(int32 x) cil managed { ret }
  .method public hidebysig instance !T Get() cil managed { ldarg.0 ldfld !0 class Fix.Base`1<!T>::item ret }
}

.class public auto ansi beforefieldinit Fix.SelfRef extends class Fix.Base`1<class Fix.SelfRef>
{
  .field public int32 extra
}

.class public auto ansi beforefieldinit Fix.GenLoop`1<T> extends class Fix.GenLoop`1<int32>
{
}

.class public auto ansi sealed Fix.EmptyEnum extends [System.Private.CoreLib]System.Enum
{
  .field public static literal valuetype Fix.EmptyEnum None = int32(0)
}

.class public auto ansi sealed Fix.Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int16 value__
  .field public static literal valuetype Fix.Color Red = int16(0)
}

.class public auto ansi beforefieldinit Fix.RefFirst extends [System.Private.CoreLib]System.Object
{
  .field public int32 a
  .field public object o
  .field public int32 b
}

.class public sequential ansi beforefieldinit Fix.Seq extends [System.Private.CoreLib]System.Object
{
  .field public int32 a
  .field public object o
  .field public int8 c
}

.class public explicit ansi beforefieldinit Fix.TwoRefs extends [System.Private.CoreLib]System.Object
{
  .field [0] public object first
  .field [0] public string second
}

.class public explicit ansi beforefieldinit Fix.RefOverInt extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 number
  .field [0] public object reference
}

.class public explicit ansi beforefieldinit Fix.Misaligned extends [System.Private.CoreLib]System.Object
{
  .field [4] public object reference
}

.class public sequential ansi sealed beforefieldinit Fix.PackProbe extends [System.Private.CoreLib]System.ValueType
{
  .field public int8 a
}

.class public sequential ansi sealed beforefieldinit Fix.Packed2 extends [System.Private.CoreLib]System.ValueType
{
  .pack 2
  .field public int8 a
  .field public int64 b
}

.class public sequential ansi sealed beforefieldinit Fix.Inline262144 extends [System.Private.CoreLib]System.ValueType
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InlineArrayAttribute::.ctor(int32) = ( 01 00 00 00 04 00 00 00 )
  .field public int32 element
}

.class public sequential ansi sealed beforefieldinit Fix.Inline262145 extends [System.Private.CoreLib]System.ValueType
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InlineArrayAttribute::.ctor(int32) = ( 01 00 01 00 04 00 00 00 )
  .field public int32 element
}

.class public sequential ansi sealed beforefieldinit Fix.InlineTwo extends [System.Private.CoreLib]System.ValueType
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InlineArrayAttribute::.ctor(int32) = ( 01 00 04 00 00 00 00 00 )
  .field public int32 first
  .field public int32 second
}

.class public sequential ansi sealed beforefieldinit Fix.Empty extends [System.Private.CoreLib]System.ValueType
{
  .field private uint8 '$PRIVATE$'
}

.class public auto ansi beforefieldinit Fix.ZeroStatic extends [System.Private.CoreLib]System.Object
{
  .field public static valuetype Fix.Empty nothing
}

.class public sequential ansi sealed beforefieldinit Fix.Mega extends [System.Private.CoreLib]System.ValueType
{
  .size 1048576
}

.class public sequential ansi sealed beforefieldinit Fix.TooBig extends [System.Private.CoreLib]System.ValueType
{
  .size 1048577
}

.class public sequential ansi sealed beforefieldinit Fix.StaticArrayInitTypeSize_1048577 extends [System.Private.CoreLib]System.ValueType
{
  .size 1048577
}

.class public sequential ansi sealed beforefieldinit Fix.Recursive extends [System.Private.CoreLib]System.ValueType
{
  .field public valuetype Fix.Recursive self
}

.class public sequential ansi sealed beforefieldinit Fix.RefLike extends [System.Private.CoreLib]System.ValueType
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.IsByRefLikeAttribute::.ctor() = ( 01 00 00 00 )
  .field public int32 x
}

.class public auto ansi beforefieldinit Fix.HoldsRefLike extends [System.Private.CoreLib]System.Object
{
  .field public valuetype Fix.RefLike inner
}

.class public sequential ansi sealed beforefieldinit Fix.Pair`2<K, V> extends [System.Private.CoreLib]System.ValueType
{
  .field public !K key
  .field public !V 'value'
}

.class public auto ansi beforefieldinit Fix.Holder extends [System.Private.CoreLib]System.Object
{
  .field public valuetype Fix.Pair`2<int8, int64> small
  .field public valuetype Fix.Pair`2<string, int32> mixed
  .field public static int32 counter
  .field public static string label
}

.class interface public abstract auto ansi Fix.IShape
{
  .method public hidebysig newslot abstract virtual instance float64 Area() cil managed { }
  .method public hidebysig newslot abstract virtual instance float64 Perimeter() cil managed { }
}

.class public auto ansi beforefieldinit Fix.Widget extends [System.Private.CoreLib]System.Object
{
  .field private int32 size
  .method public hidebysig specialname instance int32 get_Size() cil managed { ldarg.0 ldfld int32 Fix.Widget::size ret }
  .method public hidebysig specialname instance void set_Size(int32 v) cil managed { ret }
  .method public hidebysig specialname instance void add_Changed(class [System.Private.CoreLib]System.Object h) cil managed { ret }
  .method public hidebysig specialname instance void remove_Changed(class [System.Private.CoreLib]System.Object h) cil managed { ret }
  .method public hidebysig instance void Other() cil managed { ret }
  .property instance int32 Size() { .get instance int32 Fix.Widget::get_Size() .set instance void Fix.Widget::set_Size(int32) }
  .event [System.Private.CoreLib]System.Object Changed
  {
    .addon instance void Fix.Widget::add_Changed(class [System.Private.CoreLib]System.Object)
    .removeon instance void Fix.Widget::remove_Changed(class [System.Private.CoreLib]System.Object)
    .other instance void Fix.Widget::Other()
  }
  .method public hidebysig static !!T Id<T>(!!T x) cil managed { ldarg.0 ret }
  .method public hidebysig static void UseId() cil managed
  {
    ldc.i4.1
    call !!0 Fix.Widget::Id<int32>(!!0)
    pop
    ret
  }
}

.class public auto ansi beforefieldinit Fix.Derived extends class Fix.Base`1<string>
{
  .method public hidebysig static void Calls() cil managed
  {
    ldnull
    ldc.i4.0
    call instance void class Fix.Base`1<string>::Foo(int32)
    ret
  }
}

.class public auto ansi beforefieldinit Fix.Natives extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("native" cdecl) int32 marshal(int32) Call(string marshal(lpwstr) text, int32 n) cil managed preservesig { }
  .method public hidebysig static pinvokeimpl("native" fastcall) void Fast() cil managed preservesig { }
  .method public hidebysig static void Plain(int32 n) cil managed { ret }
}

// Classes whose field layout breaks one rule each.
.class public explicit ansi beforefieldinit Fix.NegativeOffset extends [System.Private.CoreLib]System.Object
{
  .field [0xFFFFFFF0] public int32 below
}

.class public explicit ansi beforefieldinit Fix.ExplicitGeneric`1<T> extends [System.Private.CoreLib]System.Object
{
  .field [0] public int32 x
}

.class public auto ansi beforefieldinit Fix.RefFieldInClass extends [System.Private.CoreLib]System.Object
{
  .field public int32& target
}

.class public explicit ansi sealed beforefieldinit Fix.MisplacedRefField extends [System.Private.CoreLib]System.ValueType
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.IsByRefLikeAttribute::.ctor() = ( 01 00 00 00 )
  .field [4] public int32& target
}

.class public auto ansi beforefieldinit Fix.StaticRefLike extends [System.Private.CoreLib]System.Object
{
  .field public static valuetype Fix.RefLike shared
}

.class public auto ansi sealed Fix.SelfEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname valuetype Fix.SelfEnum value__
}

// Methods whose signature blobs the tests swap to disagree with the GenericParam rows. An
// interface names no other assembly, so a patched copy of the image loads it on its own.
.class interface public abstract auto ansi Fix.GenericCounts
{
  .method public hidebysig newslot abstract virtual instance void One<T>() cil managed { }
  .method public hidebysig newslot abstract virtual instance void Two<T, U>() cil managed { }
  .method public hidebysig newslot abstract virtual instance void Plain() cil managed { }
}

// Field data: ten bytes of image data that start one byte past the start of the data area, read
// in whole elements of 1, 2, 4 and 8 bytes; a literal with its Constant row. The interface's
// field is flagged HasDefault in a patched copy, which has no Constant row for it (an interface
// names no other assembly, so the copy loads it on its own).
.class public explicit ansi sealed Fix.Ten extends [System.Private.CoreLib]System.ValueType
{
  .size 10
}
.class public auto ansi abstract sealed Fix.FieldData extends [System.Private.CoreLib]System.Object
{
  .field public static valuetype Fix.Ten ten at D_TEN
  .field public static literal int32 answer = int32(42)
}
.class interface public abstract auto ansi Fix.IFieldData
{
  .field public static int32 unset
}
.data D_PAD = bytearray (7F)
.data D_TEN = bytearray (01 02 03 04 05 06 07 08 09 0A)

// A field declared in a base class, named by its FieldDef token from the derived class.
.class public auto ansi beforefieldinit Fix.FieldBase extends [System.Private.CoreLib]System.Object
{
  .field public int32 inherited
}
.class public auto ansi beforefieldinit Fix.FieldChild extends Fix.FieldBase
{
  .field public int32 own
}

// Enums whose validity depends on their one instance field and on having no methods.
.class public auto ansi sealed Fix.FloatEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname float32 value__
}
.class public auto ansi sealed Fix.StringEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname string value__
}
.class public auto ansi sealed Fix.MethodEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .method public static void Touch() cil managed { ret }
}
.class public auto ansi sealed Fix.TwoFieldEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public int32 second
}
