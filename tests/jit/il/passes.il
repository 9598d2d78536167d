// Classes and methods the end-to-end pass tests compile: type checks over a class chain of depth
// 2 to 9 (L1..L8, so targets on both sides of the unchecked supertypes depth), an unrelated chain,
// interfaces, a sealed class, arrays of every element kind and a covariant generic interface.
.assembly extern System.Private.CoreLib {}
.assembly JitE2ePasses {}
.class interface public abstract auto ansi I {}
.class interface public abstract auto ansi IOther {}
.class interface public abstract auto ansi IVar`1<+ T> {}
.class public auto ansi L1 extends [System.Private.CoreLib]System.Object {}
.class public auto ansi L2 extends L1 {}
.class public auto ansi L3 extends L2 {}
.class public auto ansi L4 extends L3 {}
.class public auto ansi L5 extends L4 {}
.class public auto ansi L6 extends L5 {}
.class public auto ansi L7 extends L6 {}
.class public auto ansi L8 extends L7 {}
.class public auto ansi U1 extends [System.Private.CoreLib]System.Object {}
.class public auto ansi U2 extends U1 {}
.class public auto ansi U3 extends U2 {}
.class public auto ansi CI extends [System.Private.CoreLib]System.Object implements I {}
.class public auto ansi CV extends [System.Private.CoreLib]System.Object implements class IVar`1<string> {}
.class public auto ansi sealed S extends [System.Private.CoreLib]System.Object {}
.class public sequential ansi sealed V extends [System.Private.CoreLib]System.ValueType { .field public int32 x }
.class public auto ansi sealed MyEnum extends [System.Private.CoreLib]System.Enum { .field public specialname rtspecialname int32 value__ }
.class public auto ansi abstract sealed Casts extends [System.Private.CoreLib]System.Object
{
  .method public static object IsL1(object o) cil managed { ldarg.0 isinst class L1 ret }
  .method public static object CastL1(object o) cil managed { ldarg.0 castclass class L1 ret }
  .method public static object IsL2(object o) cil managed { ldarg.0 isinst class L2 ret }
  .method public static object CastL2(object o) cil managed { ldarg.0 castclass class L2 ret }
  .method public static object IsL6(object o) cil managed { ldarg.0 isinst class L6 ret }
  .method public static object CastL6(object o) cil managed { ldarg.0 castclass class L6 ret }
  .method public static object IsL7(object o) cil managed { ldarg.0 isinst class L7 ret }
  .method public static object CastL7(object o) cil managed { ldarg.0 castclass class L7 ret }
  .method public static object IsL8(object o) cil managed { ldarg.0 isinst class L8 ret }
  .method public static object CastL8(object o) cil managed { ldarg.0 castclass class L8 ret }
  .method public static object IsU3(object o) cil managed { ldarg.0 isinst class U3 ret }
  .method public static object CastU3(object o) cil managed { ldarg.0 castclass class U3 ret }
  .method public static object IsI(object o) cil managed { ldarg.0 isinst I ret }
  .method public static object CastI(object o) cil managed { ldarg.0 castclass I ret }
  .method public static object IsIOther(object o) cil managed { ldarg.0 isinst IOther ret }
  .method public static object CastIOther(object o) cil managed { ldarg.0 castclass IOther ret }
  .method public static object IsS(object o) cil managed { ldarg.0 isinst class S ret }
  .method public static object CastS(object o) cil managed { ldarg.0 castclass class S ret }
  .method public static object IsStr(object o) cil managed { ldarg.0 isinst [System.Private.CoreLib]System.String ret }
  .method public static object CastStr(object o) cil managed { ldarg.0 castclass [System.Private.CoreLib]System.String ret }
  .method public static object IsStrArr(object o) cil managed { ldarg.0 isinst string[] ret }
  .method public static object CastStrArr(object o) cil managed { ldarg.0 castclass string[] ret }
  .method public static object IsObjArr(object o) cil managed { ldarg.0 isinst object[] ret }
  .method public static object CastObjArr(object o) cil managed { ldarg.0 castclass object[] ret }
  .method public static object IsL1Arr(object o) cil managed { ldarg.0 isinst class L1[] ret }
  .method public static object CastL1Arr(object o) cil managed { ldarg.0 castclass class L1[] ret }
  .method public static object IsIArr(object o) cil managed { ldarg.0 isinst class I[] ret }
  .method public static object CastIArr(object o) cil managed { ldarg.0 castclass class I[] ret }
  .method public static object IsIntArr(object o) cil managed { ldarg.0 isinst int32[] ret }
  .method public static object CastIntArr(object o) cil managed { ldarg.0 castclass int32[] ret }
  .method public static object IsVArr(object o) cil managed { ldarg.0 isinst valuetype V[] ret }
  .method public static object CastVArr(object o) cil managed { ldarg.0 castclass valuetype V[] ret }
  .method public static object IsValueTypeArr(object o) cil managed { ldarg.0 isinst class [System.Private.CoreLib]System.ValueType[] ret }
  .method public static object CastValueTypeArr(object o) cil managed { ldarg.0 castclass class [System.Private.CoreLib]System.ValueType[] ret }
  .method public static object IsEnumArr(object o) cil managed { ldarg.0 isinst class [System.Private.CoreLib]System.Enum[] ret }
  .method public static object CastEnumArr(object o) cil managed { ldarg.0 castclass class [System.Private.CoreLib]System.Enum[] ret }
  .method public static object IsStrArr2(object o) cil managed { ldarg.0 isinst string[0...,0...] ret }
  .method public static object CastStrArr2(object o) cil managed { ldarg.0 castclass string[0...,0...] ret }
  .method public static object IsIVarObj(object o) cil managed { ldarg.0 isinst class IVar`1<object> ret }
  .method public static object CastIVarObj(object o) cil managed { ldarg.0 castclass class IVar`1<object> ret }
  .method public static object IsValueType(object o) cil managed { ldarg.0 isinst [System.Private.CoreLib]System.ValueType ret }
  .method public static object CastValueType(object o) cil managed { ldarg.0 castclass [System.Private.CoreLib]System.ValueType ret }
  // Two checks in one method, the second on the first's result.
  .method public static int32 IsBoth(object o) cil managed { ldarg.0 isinst L2 isinst I ldnull cgt.un ret }
  .method public static int32 CastThenIs(object o) cil managed { ldarg.0 castclass L1 isinst L2 ldnull cgt.un ldc.i4.2 add ret }
}
// Value types as locals, arguments and returns, arrays of them, multi-dimensional arrays and string
// length: each method reduces what it built to one integer the test compares with C++.
.class public sequential ansi sealed P extends [System.Private.CoreLib]System.ValueType
{ .field public int32 x .field public int32 y .field public int64 z }
.class public sequential ansi sealed B3 extends [System.Private.CoreLib]System.ValueType
{ .field public uint8 a .field public uint8 b .field public uint8 c }
.class public sequential ansi sealed W24 extends [System.Private.CoreLib]System.ValueType
{ .field public int64 a .field public int64 b .field public int64 c }
.class public auto ansi abstract sealed VT extends [System.Private.CoreLib]System.Object
{
  // A struct copied from local to local, then read through the copy.
  .method public static int64 CopySum(int32 a, int64 b) cil managed
  {
    .locals init (valuetype P p, valuetype P q)
    ldloca.s p ldarg.0 stfld int32 P::x
    ldloca.s p ldarg.0 ldc.i4.3 mul stfld int32 P::y
    ldloca.s p ldarg.1 stfld int64 P::z
    ldloc.0 stloc.1
    ldloca.s p ldc.i4.0 stfld int32 P::x
    ldloca.s q ldfld int32 P::x conv.i8 ldloca.s q ldfld int32 P::y conv.i8 add ldloca.s q ldfld int64 P::z add ret
  }
  .method public static int64 Take(valuetype P p) cil managed
  { ldarga.s p ldfld int32 P::x conv.i8 ldarga.s p ldfld int32 P::y conv.i8 sub ldarga.s p ldfld int64 P::z add ret }
  // A 16-byte struct passed by value.
  .method public static int64 PassByValue(int32 a, int64 b) cil managed
  {
    .locals init (valuetype P p)
    ldloca.s p ldarg.0 stfld int32 P::x
    ldloca.s p ldc.i4.7 stfld int32 P::y
    ldloca.s p ldarg.1 stfld int64 P::z
    ldloc.0 call int64 VT::Take(valuetype P) ret
  }
  .method public static valuetype B3 Make3(int32 a) cil managed
  {
    .locals init (valuetype B3 v)
    ldloca.s v ldarg.0 stfld uint8 B3::a
    ldloca.s v ldarg.0 ldc.i4.1 add stfld uint8 B3::b
    ldloca.s v ldarg.0 ldc.i4.2 add stfld uint8 B3::c
    ldloc.0 ret
  }
  .method public static valuetype P Make16(int32 a, int64 b) cil managed
  {
    .locals init (valuetype P v)
    ldloca.s v ldarg.0 stfld int32 P::x
    ldloca.s v ldarg.0 neg stfld int32 P::y
    ldloca.s v ldarg.1 stfld int64 P::z
    ldloc.0 ret
  }
  .method public static valuetype W24 Make24(int64 a) cil managed
  {
    .locals init (valuetype W24 v)
    ldloca.s v ldarg.0 stfld int64 W24::a
    ldloca.s v ldarg.0 ldc.i8 2 mul stfld int64 W24::b
    ldloca.s v ldarg.0 ldc.i8 3 mul stfld int64 W24::c
    ldloc.0 ret
  }
  // Returns of 3, 16 and 24 bytes, read back field by field.
  .method public static int32 Ret3(int32 a) cil managed
  {
    .locals init (valuetype B3 v)
    ldarg.0 call valuetype B3 VT::Make3(int32) stloc.0
    ldloca.s v ldfld uint8 B3::a ldc.i4 100 mul ldloca.s v ldfld uint8 B3::b ldc.i4.s 10 mul add ldloca.s v ldfld uint8 B3::c add ret
  }
  .method public static int64 Ret16(int32 a, int64 b) cil managed
  {
    .locals init (valuetype P v)
    ldarg.0 ldarg.1 call valuetype P VT::Make16(int32, int64) stloc.0
    ldloca.s v ldfld int32 P::x conv.i8 ldc.i8 1000 mul ldloca.s v ldfld int32 P::y conv.i8 add ldloca.s v ldfld int64 P::z add ret
  }
  .method public static int64 Ret24(int64 a) cil managed
  {
    .locals init (valuetype W24 v)
    ldarg.0 call valuetype W24 VT::Make24(int64) stloc.0
    ldloca.s v ldfld int64 W24::a ldloca.s v ldfld int64 W24::b ldc.i8 10 mul add ldloca.s v ldfld int64 W24::c ldc.i8 100 mul add ret
  }
  // Arrays made by the test: lengths, elements, struct elements, two dimensions, strings.
  .method public static int32 ArrSum(int32[] a) cil managed
  {
    .locals init (int32 i, int32 s)
    br.s TEST
  BODY:
    ldloc.1 ldarg.0 ldloc.0 ldelem.i4 add stloc.1
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.0 ldlen conv.i4 blt.s BODY
    ldloc.1 ret
  }
  .method public static int32 ArrLen(int32[] a) cil managed { ldarg.0 ldlen conv.i4 ret }
  .method public static int64 StructArrSum(valuetype P[] a) cil managed
  {
    .locals init (int32 i, int64 s)
    br.s TEST
  BODY:
    ldloc.1 ldarg.0 ldloc.0 ldelema P ldfld int64 P::z add
    ldarg.0 ldloc.0 ldelema P ldfld int32 P::y conv.i8 add stloc.1
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.0 ldlen conv.i4 blt.s BODY
    ldloc.1 ret
  }
  // Copies element i to element j whole (ldelem/stelem of a struct), then returns j's z.
  .method public static int64 StructArrCopy(valuetype P[] a, int32 i, int32 j) cil managed
  {
    ldarg.0 ldarg.2 ldarg.0 ldarg.1 ldelem P stelem P
    ldarg.0 ldarg.2 ldelema P ldfld int64 P::z ret
  }
  .method public static int32 Get2D(int32[0...,0...] a, int32 i, int32 j) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call instance int32 int32[0...,0...]::Get(int32, int32) ret }
  .method public static int32 NewArrLen(int32 n) cil managed { ldarg.0 newarr int32 ldlen conv.i4 ret }
  .method public static int32 StrLen(string s) cil managed
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() ret }
}
// Branch optimisation and if-conversion: diamonds and triangles of int32 and int64 values,
// two-sided range checks, decided conditions, branches to branches, empty switch cases, a loop.
.class public auto ansi abstract sealed Branches extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Max(int32 a, int32 b) cil managed
  { ldarg.0 ldarg.1 ble.s B ldarg.0 br.s E B: ldarg.1 E: ret }
  .method public static int32 PickConstant(int32 a, int32 b) cil managed
  { .locals init (int32 r) ldarg.0 ldarg.1 bge.s B ldc.i4 100 stloc.0 br.s E B: ldc.i4.s -7 stloc.0 E: ldloc.0 ret }
  .method public static int32 PickUnsigned(int32 a, int32 b) cil managed
  { ldarg.0 ldarg.1 bgt.un.s B ldc.i4.1 br.s E B: ldc.i4.2 E: ret }
  .method public static int64 LongMin(int64 a, int64 b) cil managed
  { ldarg.0 ldarg.1 bge.s B ldarg.0 br.s E B: ldarg.1 E: ret }
  .method public static int64 LongPickUnsigned(int64 a, int64 b) cil managed
  { ldarg.0 ldarg.1 blt.un.s B ldc.i8 0x100000000 br.s E B: ldc.i8 -3 E: ret }
  .method public static int32 ClampLow(int32 x) cil managed
  { ldarg.0 ldc.i4.0 bge.s E ldc.i4.0 starg.s 0 E: ldarg.0 ret }
  .method public static int64 LongClampHigh(int64 x, int64 hi) cil managed
  { ldarg.0 ldarg.1 ble.s E ldarg.1 starg.s 0 E: ldarg.0 ret }
  .method public static int32 InRange(int32 i) cil managed
  { ldarg.0 ldc.i4.0 blt.s Bad ldarg.0 ldc.i4.s 10 bgt.s Bad ldarg.0 ldc.i4.2 mul ret Bad: ldc.i4.m1 ret }
  .method public static int32 InRangeLe(int32 i) cil managed
  { ldarg.0 ldc.i4.0 blt.s Bad ldarg.0 ldc.i4.s 10 ble.s Good Bad: ldc.i4.m1 ret Good: ldarg.0 ret }
  .method public static int32 LongInRange(int64 i) cil managed
  { ldarg.0 ldc.i8 0 blt.s Bad ldarg.0 ldc.i8 10 bgt.s Bad ldc.i4.1 ret Bad: ldc.i4.0 ret }
  .method public static int32 ConstantCondition(int32 x) cil managed
  { ldc.i4.1 brfalse.s B ldarg.0 ldc.i4.1 add ret B: ldarg.0 ret }
  .method public static int32 Chain(int32 x) cil managed
  {
    ldarg.0 ldc.i4.0 beq.s A
    br.s C
  A: br.s B
  B: ldc.i4.s 11 ret
  C: nop br.s D
  D: ldarg.0 ldc.i4.3 mul ret
  }
  .method public static int32 Cases(int32 x) cil managed
  {
    ldarg.0 switch (L0, L1, L2) br.s Dflt
  L0: br.s L1
  L1: ldc.i4.s 10 ret
  L2: nop br.s Dflt
  Dflt: ldc.i4.s 20 ret
  }
  .method public static int32 Loop(int32 n) cil managed
  {
    .locals init (int32 s, int32 i)
    br.s Cond
  Body: ldloc.1 ldc.i4.1 and brfalse.s Even
    ldloc.0 ldloc.1 add stloc.0 br.s Next
  Even: ldloc.0 ldc.i4.3 sub stloc.0
  Next: ldloc.1 ldc.i4.1 add stloc.1
  Cond: ldloc.1 ldarg.0 blt.s Body
    ldloc.0 ret
  }
}
// Block copies and fills (cpblk, initblk) with constant and variable sizes and both prefixes.
.class public auto ansi abstract sealed Blocks extends [System.Private.CoreLib]System.Object
{
  .method public static void Copy(native int d, native int s, int32 n) cil managed { ldarg.0 ldarg.1 ldarg.2 cpblk ret }
  .method public static void Copy12(native int d, native int s) cil managed { ldarg.0 ldarg.1 ldc.i4.s 12 cpblk ret }
  .method public static void Copy200(native int d, native int s) cil managed { ldarg.0 ldarg.1 ldc.i4 200 cpblk ret }
  .method public static void CopyUnalignedVolatile(native int d, native int s) cil managed
  { ldarg.0 ldarg.1 ldc.i4.7 unaligned. 1 volatile. cpblk ret }
  .method public static void Fill(native int d, int32 v, int32 n) cil managed { ldarg.0 ldarg.1 ldarg.2 initblk ret }
  .method public static void Zero24(native int d) cil managed { ldarg.0 ldc.i4.0 ldc.i4.s 24 initblk ret }
  .method public static void Fill5Volatile(native int d) cil managed { ldarg.0 ldc.i4 0xAB ldc.i4.5 volatile. initblk ret }
  .method public static void BadSize(native int d, native int s) cil managed { ldarg.0 ldarg.1 ldc.r8 1.0 cpblk ret }
  .method public static void BadAddress(int32 d, native int s) cil managed { ldarg.0 ldarg.1 ldc.i4.4 cpblk ret }
}
// Value-type returns the store-width rule of the value-type lowering is checked on: 3 bytes and
// 12 bytes, each read back by its caller.
.class public sequential ansi sealed T12 extends [System.Private.CoreLib]System.ValueType
{ .field public int32 a .field public int32 b .field public int32 c }
.class public auto ansi abstract sealed VRet extends [System.Private.CoreLib]System.Object
{
  .method public static valuetype T12 Make12(int32 a) cil managed
  {
    .locals init (valuetype T12 v)
    ldloca.s v ldarg.0 stfld int32 T12::a
    ldloca.s v ldarg.0 ldc.i4.1 add stfld int32 T12::b
    ldloca.s v ldarg.0 ldc.i4.2 add stfld int32 T12::c
    ldloc.0 ret
  }
  .method public static int32 Ret12(int32 a) cil managed
  {
    .locals init (valuetype T12 v)
    ldarg.0 call valuetype T12 VRet::Make12(int32) stloc.0
    ldloca.s v ldfld int32 T12::c ret
  }
  .method public static int32 Ret3(int32 a) cil managed
  {
    .locals init (valuetype B3 v)
    ldarg.0 call valuetype B3 VT::Make3(int32) stloc.0
    ldloca.s v ldfld uint8 B3::c ret
  }
}
