// Entry-point shape fixture: a Main in a generic class is refused.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly GenericClass { .ver 1:0:0:0 }
.module GenericClass.exe
.class public auto ansi Shape.Program`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
}
