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
