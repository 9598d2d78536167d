// Array's GetGenericValueImpl and SetGenericValueImpl, which the compiler expands inline (and the
// nointrins run leaves to their bodies): an element read into a local and written from one, for
// int32, int64 and object elements; an index past the end or below zero raises
// IndexOutOfRangeException and leaves the array as it was; a null array raises
// NullReferenceException. A failed check returns its number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'array-generic-values'
{
  // The core library's assembly-internal methods are called directly.
  .custom instance void System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::.ctor(string) = ( 01 00 16 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 00 00 )
}
.class public auto ansi System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(string assemblyName) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Attribute::.ctor() ret }
}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  // The element at i, or -2 for IndexOutOfRangeException, -3 for NullReferenceException.
  .method static int32 GetInt(int32[] a, int32 i) cil managed noinlining
  {
    .locals init (int32 v, int32 r)
    .try {
      ldarg.0 ldarg.1 ldloca.s v
      call instance void [System.Private.CoreLib]System.Array::GetGenericValueImpl<int32>(int32, !!0&)
      ldloc.0 stloc.1 leave.s Done
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop ldc.i4.s -2 stloc.1 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i4.s -3 stloc.1 leave.s Done
    }
  Done: ldloc.1 ret
  }
  // 0 when v was stored at i, -2 / -3 as above.
  .method static int32 SetLong(int64[] a, int32 i, int64 v) cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      ldarg.0 ldarg.1 ldarga.s v
      call instance void [System.Private.CoreLib]System.Array::SetGenericValueImpl<int64>(int32, !!0&)
      ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop ldc.i4.s -2 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i4.s -3 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 SetObject(object[] a, int32 i, object v) cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      ldarg.0 ldarg.1 ldarga.s v
      call instance void [System.Private.CoreLib]System.Array::SetGenericValueImpl<object>(int32, !!0&)
      ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop ldc.i4.s -2 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static object GetObject(object[] a, int32 i) cil managed noinlining
  {
    .locals init (object v)
    ldarg.0 ldarg.1 ldloca.s v
    call instance void [System.Private.CoreLib]System.Array::GetGenericValueImpl<object>(int32, !!0&)
    ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    .locals init (int32[] a, int64[] l, object[] o, object x)
    ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 stloc.0
    ldloc.0 ldc.i4.0 ldc.i4.s 10 stelem.i4
    ldloc.0 ldc.i4.1 ldc.i4.s 20 stelem.i4
    ldloc.0 ldc.i4.2 ldc.i4.s 30 stelem.i4
    ldloc.0 ldc.i4.1 call int32 Program::GetInt(int32[], int32) ldc.i4.s 20 beq.s C2
    ldc.i4.1 ret
  C2: ldloc.0 ldc.i4.2 call int32 Program::GetInt(int32[], int32) ldc.i4.s 30 beq.s C3
    ldc.i4.2 ret
  C3: ldloc.0 ldc.i4.3 call int32 Program::GetInt(int32[], int32) ldc.i4.s -2 beq.s C4
    ldc.i4.3 ret
  C4: ldloc.0 ldc.i4.m1 call int32 Program::GetInt(int32[], int32) ldc.i4.s -2 beq.s C5
    ldc.i4.4 ret
  C5: ldnull ldc.i4.0 call int32 Program::GetInt(int32[], int32) ldc.i4.s -3 beq.s C6
    ldc.i4.5 ret
  C6: ldc.i4.2 newarr [System.Private.CoreLib]System.Int64 stloc.1
    ldloc.1 ldc.i4.1 ldc.i8 0x7FFFFFFF00000001 call int32 Program::SetLong(int64[], int32, int64) brfalse.s C7
    ldc.i4.6 ret
  C7: ldloc.1 ldc.i4.1 ldelem.i8 ldc.i8 0x7FFFFFFF00000001 beq.s C8
    ldc.i4.7 ret
  C8: ldloc.1 ldc.i4.2 ldc.i8 5 call int32 Program::SetLong(int64[], int32, int64) ldc.i4.s -2 beq.s C9
    ldc.i4.8 ret
  C9: ldloc.1 ldc.i4 0x80000000 ldc.i8 5 call int32 Program::SetLong(int64[], int32, int64) ldc.i4.s -2 beq.s C10
    ldc.i4.s 9 ret
  C10: ldloc.1 ldc.i4.0 ldelem.i8 brfalse.s C11
    ldc.i4.s 10 ret
  C11: ldnull ldc.i4.0 ldc.i8 5 call int32 Program::SetLong(int64[], int32, int64) ldc.i4.s -3 beq.s C12
    ldc.i4.s 11 ret
  C12: ldc.i4.3 newarr [System.Private.CoreLib]System.Object stloc.2
    newobj instance void [System.Private.CoreLib]System.Object::.ctor() stloc.3
    ldloc.2 ldc.i4.2 ldloc.3 call int32 Program::SetObject(object[], int32, object) brfalse.s C13
    ldc.i4.s 12 ret
  C13: ldloc.2 ldc.i4.2 call object Program::GetObject(object[], int32) ldloc.3 beq.s C14
    ldc.i4.s 13 ret
  C14: ldloc.2 ldc.i4.3 ldloc.3 call int32 Program::SetObject(object[], int32, object) ldc.i4.s -2 beq.s C15
    ldc.i4.s 14 ret
  C15: ldloc.2 ldc.i4.1 ldelem.ref brfalse.s Pass
    ldc.i4.s 15 ret
  Pass:
    ldc.i4.s 100 ret
  }
}
