// The library assembly-callers.il calls: each method asks for the assembly of a frame of its
// own stack (its own, its caller's, the entry one) and is never inlined, so those frames exist.
.assembly extern System.Private.CoreLib {}
.assembly CallersLib {}

.class public auto ansi Frames extends [System.Private.CoreLib]System.Object
{
  .method public static class [System.Private.CoreLib]System.Reflection.Assembly Executing() cil managed noinlining
  {
    call class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Reflection.Assembly::GetExecutingAssembly()
    ret
  }

  .method public static class [System.Private.CoreLib]System.Reflection.Assembly Calling() cil managed noinlining
  {
    call class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Reflection.Assembly::GetCallingAssembly()
    ret
  }

  // Calling() asked from inside this library: its caller is this library.
  .method public static class [System.Private.CoreLib]System.Reflection.Assembly CallingFromHere() cil managed noinlining
  {
    call class [System.Private.CoreLib]System.Reflection.Assembly Frames::Calling()
    ret
  }

  .method public static class [System.Private.CoreLib]System.Reflection.Assembly Entry() cil managed noinlining
  {
    call class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Reflection.Assembly::GetEntryAssembly()
    ret
  }
}
