// Entry-point shape fixture: void Main() is allowed.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VoidNoArgs { .ver 1:0:0:0 }
.module VoidNoArgs.exe
.class public auto ansi Shape.Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Main() cil managed
  {
    .entrypoint
    ret
  }
}
