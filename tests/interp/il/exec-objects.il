// Bodies the execution tests of objects, fields, statics, arrays, strings, boxes and type tests
// run: each returns a value computed from its arguments or raises the exception under test.
.class public Itp.Cell extends [System.Private.CoreLib]System.Object
{
  .field public int32 small
  .field public int64 wide
  .field public object ref
  .field public static int32 shared
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 v) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld int32 Itp.Cell::small
    ret
  }
}
.class public sealed Itp.Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public object y
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 v) cil managed
  {
    ldarg.0
    ldarg.1
    stfld int32 Itp.Pair::x
    ret
  }
}
// A class whose initialiser divides by zero.
.class public Itp.Failing extends [System.Private.CoreLib]System.Object
{
  .field public static int32 value
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldc.i4.1
    ldc.i4.0
    div
    stsfld int32 Itp.Failing::value
    ret
  }
}
.class public abstract sealed Itp.Objects extends [System.Private.CoreLib]System.Object
{
  // Builds a chain of n cells, newest first, held only in a local and in localloc memory (the
  // chain's head is stored there each round); then walks it: 1 when every cell holds its index
  // in order, 0 otherwise.
  .method public static int32 ChainSurvives(int32 n) cil managed
  {
    .locals init (class Itp.Cell head, class Itp.Cell c, int32 i, object* slot)
    ldc.i4.8 conv.u localloc stloc.3
    br.s TEST
  BUILD:
    ldloc.2 newobj instance void Itp.Cell::.ctor(int32) stloc.1
    ldloc.1 ldloc.3 ldind.ref stfld object Itp.Cell::ref
    ldloc.3 ldloc.1 stind.ref
    ldnull stloc.1
    ldloc.2 ldc.i4.1 add stloc.2
  TEST:
    ldloc.2 ldarg.0 blt.s BUILD
    ldloc.3 ldind.ref castclass Itp.Cell stloc.0
  WALK:
    ldloc.2 ldc.i4.1 sub stloc.2
    ldloc.0 ldfld int32 Itp.Cell::small ldloc.2 bne.un.s BROKEN
    ldloc.0 ldfld object Itp.Cell::ref castclass Itp.Cell stloc.0
    ldloc.0 brtrue.s WALK
    ldloc.2 brtrue.s BROKEN
    ldc.i4.1 ret
  BROKEN:
    ldc.i4.0 ret
  }
  // newobj, then a 32-bit and a 64-bit field stored and read back: v + 5.
  .method public static int32 FieldRoundTrip(int32 v) cil managed
  {
    .locals init (class Itp.Cell c)
    ldarg.0
    newobj instance void Itp.Cell::.ctor(int32)
    stloc.0
    ldloc.0
    ldc.i8 5
    stfld int64 Itp.Cell::wide
    ldloc.0
    ldfld int32 Itp.Cell::small
    ldloc.0
    ldfld int64 Itp.Cell::wide
    conv.i4
    add
    ret
  }
  .method public static int32 NullField() cil managed { ldnull ldfld int32 Itp.Cell::small ret }
  .method public static int32 StaticRoundTrip(int32 v) cil managed
  {
    ldarg.0 stsfld int32 Itp.Cell::shared ldsfld int32 Itp.Cell::shared ret
  }
  .method public static int32 FailingStatic() cil managed { ldsfld int32 Itp.Failing::value ret }
  // A value type made by newobj into a local, its field read: v.
  .method public static int32 ValueCtor(int32 v) cil managed
  {
    .locals init (valuetype Itp.Pair p)
    ldarg.0
    newobj instance void Itp.Pair::.ctor(int32)
    stloc.0
    ldloca.s 0
    ldfld int32 Itp.Pair::x
    ret
  }
  // A three-element vector with element 1 set to 7, read at i.
  .method public static int32 ElementAt(int32 i) cil managed
  {
    ldc.i4.3
    newarr [System.Private.CoreLib]System.Int32
    dup
    ldc.i4.1
    ldc.i4.7
    stelem.i4
    ldarg.0
    ldelem.i4
    ret
  }
  .method public static int32 ElementAtNative(int64 i) cil managed
  {
    ldc.i4.3
    newarr [System.Private.CoreLib]System.Int32
    ldarg.0
    conv.i
    ldelem.i4
    ret
  }
  .method public static int32 NewArrayLength(int32 n) cil managed
  {
    ldarg.0 newarr [System.Private.CoreLib]System.Byte ldlen conv.i4 ret
  }
  // A 2 x 3 array with lower bounds (1, 1): the distance in elements from (1, 1) to (i, j).
  .method public static int32 MultiPosition(int32 i, int32 j) cil managed
  {
    .locals init (int32[0...,0...] m)
    ldc.i4.1 ldc.i4.2 ldc.i4.1 ldc.i4.3
    newobj instance void int32[0...,0...]::.ctor(int32, int32, int32, int32)
    stloc.0
    ldloc.0 ldarg.0 ldarg.1
    call instance int32& int32[0...,0...]::Address(int32, int32)
    ldloc.0 ldc.i4.1 ldc.i4.1
    call instance int32& int32[0...,0...]::Address(int32, int32)
    sub
    ldc.i4.4
    div
    conv.i4
    ret
  }
  .method public static int32 MultiNegative(int32 n) cil managed
  {
    ldc.i4.2 ldarg.0
    newobj instance void int32[0...,0...]::.ctor(int32, int32)
    call instance int32 [System.Private.CoreLib]System.Array::get_Rank()
    ret
  }
  // Stores into an object[] that is a string[]: a string (0), an object (mismatch) or null (1).
  .method public static int32 CovariantStore(int32 kind) cil managed
  {
    .locals init (object[] a)
    ldc.i4.1
    newarr [System.Private.CoreLib]System.String
    stloc.0
    ldarg.0
    switch (STR, OBJ)
    ldloc.0 ldc.i4.0 ldnull stelem.ref
    ldc.i4.1 ret
  STR:
    ldloc.0 ldc.i4.0 ldstr "s" stelem.ref
    ldc.i4.0 ret
  OBJ:
    ldloc.0 ldc.i4.0 newobj instance void [System.Private.CoreLib]System.Object::.ctor() stelem.ref
    ldc.i4.2 ret
  }
  // The character of "abc" at i.
  .method public static int32 CharAt(int32 i) cil managed
  {
    ldstr "abc" ldarg.0 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) ret
  }
  .method public static int32 StringLength() cil managed
  {
    ldstr "hello" callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() ret
  }
  // Boxes v, unboxes it: v; isinst of the box as string: 0 when null.
  .method public static int32 BoxUnbox(int32 v) cil managed
  {
    ldarg.0 box [System.Private.CoreLib]System.Int32 unbox.any [System.Private.CoreLib]System.Int32 ret
  }
  .method public static int32 BoxIsString(int32 v) cil managed
  {
    ldarg.0 box [System.Private.CoreLib]System.Int32 isinst [System.Private.CoreLib]System.String ldnull cgt.un ret
  }
  .method public static int32 UnboxWrong(int32 v) cil managed
  {
    ldarg.0 box [System.Private.CoreLib]System.Int32 unbox [System.Private.CoreLib]System.Int64 ldind.i8 conv.i4 ret
  }
  .method public static int32 UnboxArray() cil managed
  {
    ldc.i4.1 newarr [System.Private.CoreLib]System.Int32 unbox [System.Private.CoreLib]System.Int32 ldind.i4 ret
  }
  .method public static int32 CastNull() cil managed
  {
    ldnull castclass [System.Private.CoreLib]System.String ldnull ceq ret
  }
  .method public static int32 CastWrong() cil managed
  {
    newobj instance void [System.Private.CoreLib]System.Object::.ctor()
    castclass [System.Private.CoreLib]System.String
    pop ldc.i4.1 ret
  }
  // localloc of n bytes (init_locals on): 1 when all n rounded up to 8 are zero; 2 for null.
  .method public static int32 LocallocZeroed(int32 n) cil managed
  {
    .locals init (uint8* p, int32 i)
    ldarg.0 conv.u localloc stloc.0
    ldloc.0 brtrue.s SCAN
    ldc.i4.2 ret
  SCAN:
    ldloc.1 ldarg.0 ldc.i4.7 add ldc.i4.s -8 and bge.s DONE
    ldloc.0 ldloc.1 add ldind.u1 brtrue.s DIRTY
    ldloc.1 ldc.i4.1 add stloc.1
    br.s SCAN
  DONE:
    ldc.i4.1 ret
  DIRTY:
    ldc.i4.0 ret
  }
  // Fills a localloc of n bytes with 0xFF (initblk), leaving dirty frame data behind: 1.
  .method public static int32 LocallocDirty(int32 n) cil managed
  {
    ldarg.0 conv.u localloc ldc.i4 0xff ldarg.0 initblk ldc.i4.1 ret
  }
  .method public static int32 LocallocHuge() cil managed
  {
    ldc.i4 0x7fffffff conv.u localloc pop ldc.i4.1 ret
  }
  // ldind.i1 and ldind.u1 of the byte 0x80, packed: (i1 << 16) + u1.
  .method public static int32 ByteLoads() cil managed
  {
    .locals init (int32 v)
    ldc.i4 0x80 stloc.0
    ldloca.s 0 ldind.i1 ldc.i4.s 16 shl
    ldloca.s 0 ldind.u1 add ret
  }
  // cpblk of count bytes between null pointers: 0 returns 1; others raise.
  .method public static int32 CopyNull(int32 count) cil managed
  {
    ldc.i4.0 conv.u ldc.i4.0 conv.u ldarg.0 cpblk ldc.i4.1 ret
  }
  // A typed reference to a local, read back through refanyval: v.
  .method public static int32 TypedRef(int32 v) cil managed
  {
    .locals init (int32 x)
    ldarg.0 stloc.0
    ldloca.s 0 mkrefany [System.Private.CoreLib]System.Int32
    refanyval [System.Private.CoreLib]System.Int32 ldind.i4 ret
  }
  .method public static int32 TypedRefWrong() cil managed
  {
    .locals init (int32 x)
    ldloca.s 0 mkrefany [System.Private.CoreLib]System.Int32
    refanyval [System.Private.CoreLib]System.Int64 ldind.i4 ret
  }
  // A value type stored into an object's field and into a vector element, read back: 2v.
  .method public static int32 StructStores(int32 v) cil managed
  {
    .locals init (valuetype Itp.Pair p, valuetype Itp.Pair[] a)
    ldloca.s 0 ldarg.0 stfld int32 Itp.Pair::x
    ldloca.s 0 ldstr "y" stfld object Itp.Pair::y
    ldc.i4.2 newarr Itp.Pair stloc.1
    ldloc.1 ldc.i4.1 ldloc.0 stelem Itp.Pair
    ldloc.1 ldc.i4.1 ldelema Itp.Pair ldfld int32 Itp.Pair::x
    ldloc.1 ldc.i4.1 ldelem Itp.Pair stloc.0
    ldloca.s 0 ldfld int32 Itp.Pair::x
    add ret
  }
}
