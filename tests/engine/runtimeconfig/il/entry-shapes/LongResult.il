// Entry-point shape fixture: a Main returning int64 is refused.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly LongResult { .ver 1:0:0:0 }
.module LongResult.exe
.class public auto ansi Shape.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int64 Main() cil managed
  {
    .entrypoint
    ldc.i8 0
    ret
  }
}
