// Constrained call sites the importer tests compile: each receiver form (a value type's own
// method, an inherited one that needs a box, a class behind the managed pointer, an enum's hash
// code), and malformed sites that must end as invalid IL or a load failure.
.class public sequential ansi sealed Imp.PlainStruct extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 v
}

.class public sequential ansi sealed Imp.OwnStruct extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 v
  .method public hidebysig virtual instance string ToString() cil managed
  {
    ldnull
    ret
  }
}

.class public auto ansi sealed Imp.Shade extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Imp.Shade Red = int32(1)
}

.class public auto ansi Imp.RefClass extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig virtual instance int32 Answer() cil managed
  {
    ldc.i4.s 42
    ret
  }
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
}

.class public sequential ansi sealed Imp.EqStruct extends [System.Private.CoreLib]System.ValueType
       implements class [System.Private.CoreLib]System.IEquatable`1<valuetype Imp.EqStruct>
{
  .field public int32 v
  .method public hidebysig newslot virtual final instance bool Equals(valuetype Imp.EqStruct other) cil managed
  {
    ldarg.0 ldfld int32 Imp.EqStruct::v ldarga.s other ldfld int32 Imp.EqStruct::v ceq ret
  }
}

.class public abstract sealed Imp.Constrained extends [System.Private.CoreLib]System.Object
{
  .method public static string IntToString(int32 x) cil managed
  {
    ldarga.s x
    constrained. [System.Private.CoreLib]System.Int32
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ret
  }
  .method public static string OwnToString(valuetype Imp.OwnStruct s) cil managed
  {
    ldarga.s s
    constrained. Imp.OwnStruct
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ret
  }
  .method public static string PlainToString(valuetype Imp.PlainStruct s) cil managed
  {
    ldarga.s s
    constrained. Imp.PlainStruct
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ret
  }
  .method public static int32 ClassAnswer(class Imp.RefClass c) cil managed
  {
    ldarga.s c
    constrained. Imp.RefClass
    callvirt instance int32 Imp.RefClass::Answer()
    ret
  }
  .method public static int32 EnumHash(valuetype Imp.Shade c) cil managed
  {
    ldarga.s c
    constrained. Imp.Shade
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ret
  }
  // EqualityComparer<T>.Default over an IEquatable<T> struct, string and a plain struct.
  .method public static object DefaultOfEquatable() cil managed
  {
    call class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<!0> class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<valuetype Imp.EqStruct>::get_Default()
    ret
  }
  .method public static object DefaultOfString() cil managed
  {
    call class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<!0> class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<string>::get_Default()
    ret
  }
  .method public static object DefaultOfPlain() cil managed
  {
    call class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<!0> class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<valuetype Imp.PlainStruct>::get_Default()
    ret
  }
  // The receiver is an object reference, not a managed pointer.
  .method public static int32 ObjectReceiver(class Imp.RefClass c) cil managed
  {
    ldarg.0
    constrained. Imp.RefClass
    callvirt instance int32 Imp.RefClass::Answer()
    ret
  }
  // The receiver is a 32-bit integer.
  .method public static string IntReceiver() cil managed
  {
    ldc.i4.5
    constrained. [System.Private.CoreLib]System.Int32
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ret
  }
  // A value type that does not derive from the method's class.
  .method public static int32 NotAssignable(valuetype Imp.PlainStruct s) cil managed
  {
    ldarga.s s
    constrained. Imp.PlainStruct
    callvirt instance int32 Imp.RefClass::Answer()
    ret
  }
  // constrained. with a TypeDef token past the table's end.
  .method public static int32 BadToken(valuetype Imp.PlainStruct s) cil managed
  {
    ldarga.s s
    .emitbyte 0xFE
    .emitbyte 0x16
    .emitbyte 0xFF
    .emitbyte 0xFF
    .emitbyte 0x00
    .emitbyte 0x02
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    pop
    ldc.i4.0
    ret
  }
}
