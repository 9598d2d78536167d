// One MiB through the pipe to the test runner: half as one Write of 512 KiB (more than a pipe
// holds at once), half as 8192 lines of 64 bytes; every byte arrives.
.assembly extern System.Private.CoreLib {}
.assembly 'console-pipe' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    .locals init (string V_line, int32 V_i)
    ldc.i4.s 122
    ldc.i4 524287
    newobj instance void [System.Private.CoreLib]System.String::.ctor(char, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 97
    ldc.i4.s 63
    newobj instance void [System.Private.CoreLib]System.String::.ctor(char, int32)
    stloc.0
  Loop:
    ldloc.0
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.1
    ldc.i4.1
    add
    dup
    stloc.1
    ldc.i4 8192
    blt.s Loop
    ldc.i4.s 100
    ret
  }
}
