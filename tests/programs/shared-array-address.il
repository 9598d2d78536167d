// Element addresses taken in generic code shared over reference types: ldelema of the type
// parameter and the Address accessor of a two-dimensional array of it check the array's exact
// type against the instantiation's element class (string here), not the shared one; a mismatch
// still raises ArrayTypeMismatchException. Each failed check returns its own number; 100 when all
// pass.
.assembly extern System.Private.CoreLib {}
.assembly shared_array_address {}
.class public auto ansi Cells`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public static !T[] Make(int32 n) cil managed noinlining { ldarg.0 newarr !T ret }
  .method public static void Put(!T[] a, int32 i, !T v) cil managed noinlining
  { ldarg.0 ldarg.1 ldelema !T ldarg.2 stobj !T ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static !!T[] Make<T>(int32 n) cil managed noinlining { ldarg.0 newarr !!T ret }
  .method public static void Put<T>(!!T[] a, int32 i, !!T v) cil managed noinlining
  { ldarg.0 ldarg.1 ldelema !!T ldarg.2 stobj !!T ret }
  .method public static !!T[0...,0...] Make2<T>() cil managed noinlining
  { ldc.i4.2 ldc.i4.2 newobj instance void !!T[0...,0...]::.ctor(int32, int32) ret }
  .method public static void Put2<T>(!!T[0...,0...] a, !!T v) cil managed noinlining
  { ldarg.0 ldc.i4.1 ldc.i4.0 call instance !!T& !!T[0...,0...]::Address(int32, int32) ldarg.1 stobj !!T ret }
  // 0 when Put<object> stores into a, 1 for ArrayTypeMismatchException.
  .method public static int32 PutObject(object[] a) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 ldc.i4.0 ldstr "o" call void Program::Put<object>(!!0[], int32, !!0) leave DONE }
    catch [System.Private.CoreLib]System.ArrayTypeMismatchException { pop ldc.i4.1 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (string[] s, string[] c, string[0...,0...] m)
    ldc.i4.3 call !!0[] Program::Make<string>(int32) stloc.0
    ldloc.0 ldc.i4.1 ldstr "b" call void Program::Put<string>(!!0[], int32, !!0)
    ldloc.0 ldc.i4.1 ldelem.ref ldstr "b" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s C2
    ldc.i4.1 ret
  C2:
    ldc.i4.2 call !0[] class Cells`1<string>::Make(int32) stloc.1
    ldloc.1 ldc.i4.0 ldstr "c" call void class Cells`1<string>::Put(!0[], int32, !0)
    ldloc.1 ldc.i4.0 ldelem.ref ldstr "c" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s C3
    ldc.i4.2 ret
  C3:
    call !!0[0...,0...] Program::Make2<string>() stloc.2
    ldloc.2 ldstr "m" call void Program::Put2<string>(!!0[0...,0...], !!0)
    ldloc.2 ldc.i4.1 ldc.i4.0 call instance string string[0...,0...]::Get(int32, int32)
    ldstr "m" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s C4
    ldc.i4.3 ret
  C4:
    // The exact-type check still refuses a string[] seen as object[].
    ldloc.0 call int32 Program::PutObject(object[]) ldc.i4.1 beq.s C5
    ldc.i4.4 ret
  C5:
    ldc.i4.s 100 ret
  }
}
