// Entry-point shape fixture: a Main taking an int32 is refused.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly IntParam { .ver 1:0:0:0 }
.module IntParam.exe
.class public auto ansi Shape.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(int32 x) cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
}
