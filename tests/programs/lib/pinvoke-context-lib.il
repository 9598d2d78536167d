// Loaded into a second load context by pinvoke-context-resolver: imports of libraries that only
// that context's LoadUnmanagedDll override knows.
.assembly extern System.Private.CoreLib {}
.assembly ContextLib {}

.class public auto ansi Lib extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("from-context" as "fixture_add" cdecl) int32 ContextAdd(int32 a, int32 b)
      cil managed preservesig {}
  .method static pinvokeimpl("from-context" as "fixture_is_null" cdecl) int32 ContextIsNull(native int p)
      cil managed preservesig {}
  .method static pinvokeimpl("refused-by-context" as "fixture_add" cdecl) int32 RefusedAdd(int32 a, int32 b)
      cil managed preservesig {}

  .method public static int32 Add(int32 a, int32 b) cil managed noinlining
  {
    ldarg.0
    ldarg.1
    call int32 Lib::ContextAdd(int32, int32)
    ret
  }

  .method public static int32 IsNull() cil managed noinlining
  {
    ldc.i4.0
    conv.i
    call int32 Lib::ContextIsNull(native int)
    ret
  }

  .method public static int32 Refused() cil managed noinlining
  {
    ldc.i4.1
    ldc.i4.2
    call int32 Lib::RefusedAdd(int32, int32)
    ret
  }
}
