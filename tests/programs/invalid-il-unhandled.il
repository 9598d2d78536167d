// An invalid method that nobody catches: vorn reports the unhandled InvalidProgramException
// and exits with 1, without a crash.
.assembly extern System.Private.CoreLib {}
.assembly 'invalid-il-unhandled' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Underflow() cil managed { .maxstack 2 ldc.i4.1 add ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    call int32 Program::Underflow()
    ret
  }
}
