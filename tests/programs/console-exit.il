// The command line seen through Environment.GetCommandLineArgs, then text without a line end
// written just before Environment.Exit: it reaches standard output, and the exit code is Exit's.
.assembly extern System.Private.CoreLib {}
.assembly 'console-exit' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    .locals init (string[] V_args, int32 V_i)
    call string[] [System.Private.CoreLib]System.Environment::GetCommandLineArgs()
    stloc.0
    ldloc.0
    ldlen
    conv.i4
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.1
    stloc.1
    br.s Test
  Loop:
    ldloc.0
    ldloc.1
    ldelem.ref
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  Test:
    ldloc.1
    ldloc.0
    ldlen
    conv.i4
    blt.s Loop
    ldstr "partial"
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldc.i4.3
    call void [System.Private.CoreLib]System.Environment::Exit(int32)
    ldc.i4.1
    ret
  }
}
