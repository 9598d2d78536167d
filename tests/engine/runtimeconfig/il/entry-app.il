// An executable whose entry point returns 0 (through the recording double of run-main).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly EntryApp { .ver 1:0:0:0 }
.module EntryApp.exe
.class public auto ansi EntryApp.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
}
