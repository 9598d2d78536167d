// A load from address 4,097 in compiled code: not a null reference (beyond the first page), so no
// managed exception is raised: the engine prints its native crash report and the process ends by
// a signal (run by run-crash.cmake, which checks both).
.assembly extern System.Private.CoreLib {}
.assembly 'native-crash' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Load(native int p) cil managed noinlining
  { ldarg.0 ldind.i4 ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .try {
      ldc.i4 4097 conv.i call int32 Program::Load(native int) pop leave DONE
    }
    catch [System.Private.CoreLib]System.Exception { pop leave CAUGHT }
  DONE: ldc.i4.1 ret
  CAUGHT: ldc.i4.2 ret
  }
}
