// An executable whose entry point counts its runs and returns 17.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly EntryApp { .ver 1:0:0:0 }
.module EntryApp.exe
.class public auto ansi EntryApp.Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 runs
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldsfld int32 EntryApp.Program::runs
    ldc.i4.1
    add
    stsfld int32 EntryApp.Program::runs
    ldc.i4.s 17
    ret
  }
}
