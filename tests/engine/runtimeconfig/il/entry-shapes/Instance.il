// Entry-point shape fixture: an instance method as entry point is refused. The assembler only
// marks static methods, so the test rewrites the entry-point token from Main (method 1) to
// Other (method 2).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly Instance { .ver 1:0:0:0 }
.module Instance.exe
.class public auto ansi Shape.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
  .method public instance int32 Other() cil managed
  {
    ldc.i4.0
    ret
  }
}
