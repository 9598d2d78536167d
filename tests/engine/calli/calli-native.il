// Calls to native functions through unmanaged function pointers (calli with an unmanaged
// signature) from ordinary compiled methods: integer, mixed integer/floating and void shapes,
// two call sites of one signature, and a generic class's method.
.assembly extern System.Private.CoreLib {}
.assembly CalliNative {}
.class public auto ansi abstract sealed Calli extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Int2(native int f, int32 a, int32 b) cil managed
  {
    ldarg.1 ldarg.2 ldarg.0
    calli unmanaged cdecl int32(int32, int32)
    ret
  }
  .method public static float64 Mixed(native int f, int64 a, float64 b, int32 c) cil managed
  {
    ldarg.1 ldarg.2 ldarg.3 ldarg.0
    calli unmanaged cdecl float64(int64, float64, int32)
    ret
  }
  .method public static void Void(native int f) cil managed
  {
    ldarg.0
    calli unmanaged cdecl void()
    ret
  }
  .method public static int32 Twice(native int f, int32 a) cil managed
  {
    ldarg.1 ldc.i4.3 ldarg.0
    calli unmanaged cdecl int32(int32, int32)
    ldc.i4.2 ldarg.0
    calli unmanaged cdecl int32(int32, int32)
    ret
  }
  .method public static int32 Many(native int f) cil managed
  {
    .maxstack 10
    ldc.i4.1 ldc.i4.2 ldc.i4.3 ldc.i4.4 ldc.i4.5 ldc.i4.6 ldc.i4.7 ldc.i4.8
    ldarg.0
    calli unmanaged cdecl int32(int32, int32, int32, int32, int32, int32, int32, int32)
    ret
  }
  .method public static int32 Instance(native int f) cil managed
  {
    ldarg.0 ldarg.0
    calli instance unmanaged cdecl int32()
    ret
  }
}
.class public auto ansi abstract sealed Gen`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Int2(native int f, int32 a, int32 b) cil managed
  {
    ldarg.1 ldarg.2 ldarg.0
    calli unmanaged cdecl int32(int32, int32)
    ret
  }
}
.class public auto ansi abstract sealed CalliUser extends [System.Private.CoreLib]System.Object
{
  .method public static int32 GenInt2(native int f, int32 a, int32 b) cil managed
  {
    ldarg.0 ldarg.1 ldarg.2
    call int32 class Gen`1<string>::Int2(native int, int32, int32)
    ret
  }
}
