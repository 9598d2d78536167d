// Entry-point shape fixture: a Main taking one string (not string[]) is refused.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly StringParam { .ver 1:0:0:0 }
.module StringParam.exe
.class public auto ansi Shape.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string x) cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
}
