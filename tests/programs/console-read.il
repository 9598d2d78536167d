// Console input: one character through Console.In.Read, then lines through Console.ReadLine:
// a "\r\n" line end, a line longer than one read of the input, a byte that is not UTF-8 (read as
// U+FFFD), an empty line, a last line without a line end, and null at the end of input.
.assembly extern System.Private.CoreLib {}
.assembly 'console-read' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    .locals init (string V_line, int32 V_length)
    call class [System.Private.CoreLib]System.IO.TextReader [System.Private.CoreLib]System.Console::get_In()
    callvirt instance int32 [System.Private.CoreLib]System.IO.TextReader::Read()
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
  Loop:
    call string [System.Private.CoreLib]System.Console::ReadLine()
    dup
    stloc.0
    brfalse.s End
    ldloc.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    dup
    stloc.1
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldloc.1
    ldc.i4.s 100
    bge.s Loop
    ldloc.0
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    br.s Loop
  End:
    // The end of input stays the end.
    call string [System.Private.CoreLib]System.Console::ReadLine()
    brtrue.s Fail
    ldstr "end"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 100
    ret
  Fail:
    ldc.i4.1
    ret
  }
}
