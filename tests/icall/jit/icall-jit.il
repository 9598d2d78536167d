// Internal calls of the core library reached from compiled code: Array.Copy's fast copy (value,
// reference and overlapping ranges, and the ranges it leaves to the managed path), Buffer's
// block move, and Type.GetTypeFromHandle. An internal call whose body has not landed raises
// MissingMethodException in the caller, which a clause catches.
.assembly extern System.Private.CoreLib {}
.assembly IcallJit {}
.class public auto ansi abstract sealed Calls extends [System.Private.CoreLib]System.Object
{
  // {1, 2, 3, 4, 5}
  .method public static int32[] Five() cil managed
  {
    .maxstack 4
    .locals init (int32[] a, int32 i)
    ldc.i4.5 newarr [System.Private.CoreLib]System.Int32 stloc.0
  Loop:
    ldloc.1 ldc.i4.5 bge.s Done
    ldloc.0 ldloc.1 ldloc.1 ldc.i4.1 add stelem.i4
    ldloc.1 ldc.i4.1 add stloc.1 br.s Loop
  Done:
    ldloc.0 ret
  }
  // Digits of a (at most five elements) as one decimal number.
  .method public static int32 Digits(int32[] a) cil managed
  {
    .maxstack 4
    .locals init (int32 r, int32 i)
  Loop:
    ldloc.1 ldarg.0 ldlen conv.i4 bge.s Done
    ldloc.0 ldc.i4.s 10 mul ldarg.0 ldloc.1 ldelem.i4 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s Loop
  Done:
    ldloc.0 ret
  }
  .method public static int32 CopyInts(int32 src, int32 dst, int32 len) cil managed
  {
    .maxstack 8
    .locals init (int32[] b)
    ldc.i4.5 newarr [System.Private.CoreLib]System.Int32 stloc.0
    call int32[] Calls::Five() ldarg.0 ldloc.0 ldarg.1 ldarg.2
    call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
    ldloc.0 call int32 Calls::Digits(int32[]) ret
  }
  .method public static int32 CopyOverlapping(int32 src, int32 dst, int32 len) cil managed
  {
    .maxstack 8
    .locals init (int32[] a)
    call int32[] Calls::Five() stloc.0
    ldloc.0 ldarg.0 ldloc.0 ldarg.1 ldarg.2
    call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
    ldloc.0 call int32 Calls::Digits(int32[]) ret
  }
  // Copies two strings into an object array: 1 when both slots hold the same strings.
  .method public static int32 CopyStrings() cil managed
  {
    .maxstack 8
    .locals init (string[] s, object[] o)
    ldc.i4.2 newarr [System.Private.CoreLib]System.String stloc.0
    ldloc.0 ldc.i4.0 ldstr "alpha" stelem.ref
    ldloc.0 ldc.i4.1 ldstr "beta" stelem.ref
    ldc.i4.3 newarr [System.Private.CoreLib]System.Object stloc.1
    ldloc.0 ldc.i4.0 ldloc.1 ldc.i4.1 ldc.i4.2
    call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
    ldloc.1 ldc.i4.0 ldelem.ref brtrue.s Bad
    ldloc.1 ldc.i4.1 ldelem.ref ldloc.0 ldc.i4.0 ldelem.ref bne.un.s Bad
    ldloc.1 ldc.i4.2 ldelem.ref ldloc.0 ldc.i4.1 ldelem.ref bne.un.s Bad
    ldc.i4.1 ret
  Bad:
    ldc.i4.0 ret
  }
  // 1 when Array.Copy throws ArgumentOutOfRangeException (the range does not fit).
  .method public static int32 CopyOutOfRange(int32 src, int32 dst, int32 len) cil managed
  {
    .maxstack 8
    .locals init (int32 r)
    .try {
      call int32[] Calls::Five() ldarg.0 ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 ldarg.1 ldarg.2
      call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
      leave.s Done
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done:
    ldloc.0 ret
  }
  // Object elements into an int32 array take the element-by-element path, whose element access
  // has no body yet: 1 when that raises MissingMethodException in the caller.
  .method public static int32 CopyObjectsToInts() cil managed
  {
    .maxstack 8
    .locals init (int32 r, object[] o)
    ldc.i4.1 newarr [System.Private.CoreLib]System.Object stloc.1
    ldloc.1 ldc.i4.0 ldc.i4.7 box [System.Private.CoreLib]System.Int32 stelem.ref
    .try {
      ldloc.1 ldc.i4.0 ldc.i4.1 newarr [System.Private.CoreLib]System.Int32 ldc.i4.0 ldc.i4.1
      call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
      leave.s Done
    } catch [System.Private.CoreLib]System.MissingMethodException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done:
    ldloc.0 ret
  }
  .method public static void MemoryCopy(native int src, native int dst, int64 size, int64 count) cil managed
  {
    ldarg.0 ldarg.1 ldarg.2 ldarg.3
    call void [System.Private.CoreLib]System.Buffer::MemoryCopy(void*, void*, int64, int64)
    ret
  }
  // The type object of a handle that went through a local (so no fold applies).
  .method public static class [System.Private.CoreLib]System.Type TypeOf(int32 which) cil managed
  {
    .maxstack 2
    .locals init (valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h)
    ldarg.0 brtrue.s Str
    ldtoken [System.Private.CoreLib]System.Int32 stloc.0 br.s Got
  Str:
    ldtoken [System.Private.CoreLib]System.String stloc.0
  Got:
    ldloc.0
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }
}
