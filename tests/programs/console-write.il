// Console output: every Write and WriteLine overload, surrogate pairs split over two
// Write(char) calls and lone surrogates, standard error, and the writers' identities.
.assembly extern System.Private.CoreLib {}
.assembly 'console-write' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    ldc.i4.1
    call void [System.Private.CoreLib]System.Console::WriteLine(bool)
    ldc.i4.0
    call void [System.Private.CoreLib]System.Console::Write(bool)
    call void [System.Private.CoreLib]System.Console::WriteLine()
    ldc.i4.s 120
    call void [System.Private.CoreLib]System.Console::WriteLine(char)
    ldc.i4 -2147483648
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.m1
    call void [System.Private.CoreLib]System.Console::WriteLine(uint32)
    ldc.i8 0x8000000000000000
    call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldc.i8 -1
    call void [System.Private.CoreLib]System.Console::WriteLine(uint64)
    ldc.r8 0.1
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 1.
    ldc.r8 3.
    div
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 1e15
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 1e14
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 1e-5
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 0.0001
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 -0.0
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 0.0
    ldc.r8 0.0
    div
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 1.0
    ldc.r8 0.0
    div
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 -1.0
    ldc.r8 0.0
    div
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 123456789012345680.
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 1.5e-300
    call void [System.Private.CoreLib]System.Console::WriteLine(float64)
    ldc.r8 -2.5
    call void [System.Private.CoreLib]System.Console::Write(float64)
    ldnull
    call void [System.Private.CoreLib]System.Console::Write(object)
    ldnull
    call void [System.Private.CoreLib]System.Console::WriteLine(object)
    ldc.i4.7
    box [System.Private.CoreLib]System.Int32
    call void [System.Private.CoreLib]System.Console::WriteLine(object)
    ldnull
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    // A pair over two calls, a lone high surrogate before 'a', a lone low one.
    ldc.i4 0xD83D
    call void [System.Private.CoreLib]System.Console::Write(char)
    ldc.i4 0xDE00
    call void [System.Private.CoreLib]System.Console::Write(char)
    ldc.i4 0xD800
    call void [System.Private.CoreLib]System.Console::Write(char)
    ldc.i4.s 97
    call void [System.Private.CoreLib]System.Console::Write(char)
    ldc.i4 0xDC00
    call void [System.Private.CoreLib]System.Console::Write(char)
    ldstr bytearray (68 00 E9 00 6C 00 6C 00 6F 00)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Error()
    ldstr "to standard error"
    callvirt instance void [System.Private.CoreLib]System.IO.TextWriter::WriteLine(string)
    call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Out()
    call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Error()
    beq FAIL
    ldc.i4.s 100
    ret
  FAIL:
    ldc.i4.1
    ret
  }
}
