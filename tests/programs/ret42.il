// Main returns 42: the exit code of the process.
.assembly extern System.Private.CoreLib {}
.assembly ret42 {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.s 42
    ret
  }
}
