// Entry-point shape fixture: a Main taking two string[] is refused.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly TwoParams { .ver 1:0:0:0 }
.module TwoParams.exe
.class public auto ansi Shape.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] a, string[] b) cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
}
