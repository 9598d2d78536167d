// Entry-point shape fixture: a generic Main is refused.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly GenericMethod { .ver 1:0:0:0 }
.module GenericMethod.exe
.class public auto ansi Shape.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main<T>() cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
}
