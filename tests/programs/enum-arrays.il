// Arrays of enums: an array of an enum implements the generic collection interfaces twice, over
// the enum and over its underlying type. Vectors of an int32 and an int64 enum are created,
// written and read, cast to both interface sets, and called through them (the count, an
// element, a store); a second vector of the same enum shares the layout; the array casts to
// vectors of the same-sized integers and not to object[] or a wider integer. Each failed check
// returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'enum-arrays' {}
.class public auto ansi sealed IntEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype IntEnum A = int32(1)
}
.class public auto ansi sealed LongEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int64 value__
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (valuetype IntEnum[] a, valuetype LongEnum[] l, object o, valuetype IntEnum[] b)
    ldc.i4.3
    newarr IntEnum
    stloc.0
    ldloc.0
    ldlen
    conv.i4
    ldc.i4.3
    beq.s L1
    ldc.i4.1
    ret
  L1:
    ldloc.0
    ldc.i4.2
    ldc.i4.7
    stelem.i4
    ldloc.0
    ldc.i4.2
    ldelem.i4
    ldc.i4.7
    beq.s L2
    ldc.i4.2
    ret
  L2:
    // The enum's own interface set.
    ldloc.0
    isinst class [System.Private.CoreLib]System.Collections.Generic.IList`1<valuetype IntEnum>
    brtrue.s L3
    ldc.i4.3
    ret
  L3:
    // The underlying type's interface set.
    ldloc.0
    isinst class [System.Private.CoreLib]System.Collections.Generic.IList`1<int32>
    brtrue.s L4
    ldc.i4.4
    ret
  L4:
    ldloc.0
    castclass class [System.Private.CoreLib]System.Collections.Generic.IReadOnlyCollection`1<int32>
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.IReadOnlyCollection`1<int32>::get_Count()
    ldc.i4.3
    beq.s L5
    ldc.i4.5
    ret
  L5:
    ldloc.0
    castclass class [System.Private.CoreLib]System.Collections.Generic.IReadOnlyCollection`1<valuetype IntEnum>
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.IReadOnlyCollection`1<valuetype IntEnum>::get_Count()
    ldc.i4.3
    beq.s L6
    ldc.i4.6
    ret
  L6:
    ldloc.0
    castclass class [System.Private.CoreLib]System.Collections.Generic.IList`1<int32>
    ldc.i4.2
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.IList`1<int32>::get_Item(int32)
    ldc.i4.7
    beq.s L7
    ldc.i4.7
    ret
  L7:
    ldloc.0
    castclass class [System.Private.CoreLib]System.Collections.Generic.IList`1<valuetype IntEnum>
    ldc.i4.0
    ldc.i4.5
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.IList`1<valuetype IntEnum>::set_Item(int32, !0)
    ldloc.0
    ldc.i4.0
    ldelem.i4
    ldc.i4.5
    beq.s L8
    ldc.i4.8
    ret
  L8:
    // A vector of an int64 enum: a different underlying type, the same kind of layout.
    ldc.i4.2
    newarr LongEnum
    stloc.1
    ldloc.1
    ldc.i4.1
    ldc.i8 0x100000000
    stelem.i8
    ldloc.1
    castclass class [System.Private.CoreLib]System.Collections.Generic.IList`1<int64>
    ldc.i4.1
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.IList`1<int64>::get_Item(int32)
    ldc.i8 0x100000000
    beq.s L9
    ldc.i4.s 9
    ret
  L9:
    ldloc.1
    isinst class [System.Private.CoreLib]System.Collections.Generic.IList`1<int32>
    brfalse.s L10
    ldc.i4.s 10
    ret
  L10:
    // A second vector of the same enum, and an object view of the first.
    ldc.i4.1
    newarr IntEnum
    stloc.3
    ldloc.3
    ldlen
    conv.i4
    ldc.i4.1
    beq.s L11
    ldc.i4.s 11
    ret
  L11:
    ldloc.0
    stloc.2
    ldloc.2
    isinst valuetype IntEnum[]
    brtrue.s L12
    ldc.i4.s 12
    ret
  L12:
    ldloc.2
    isinst object[]
    brfalse.s L13
    ldc.i4.s 13
    ret
  L13:
    ldloc.2
    isinst int32[]
    brtrue.s L14
    ldc.i4.s 14
    ret
  L14:
    ldloc.2
    isinst uint32[]
    brtrue.s L15
    ldc.i4.s 15
    ret
  L15:
    ldloc.2
    isinst int64[]
    brfalse.s L16
    ldc.i4.s 16
    ret
  L16:
    ldc.i4.s 100
    ret
  }
}
