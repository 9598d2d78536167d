// An executable whose entry-point token the test rewrites to name no method.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly BadEntryApp { .ver 1:0:0:0 }
.module BadEntryApp.exe
.class public auto ansi BadEntryApp.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
}
