// StringBuilder growth and block copies, and three-way concatenation: a builder of capacity 0 and
// one of the default capacity grown by many appends (strings of several lengths, chars, empty
// and null strings) keep every char in order; Concat of three strings with null, empty and
// non-empty parts. The texts are printed; 100 when the lengths check too.
.assembly extern System.Private.CoreLib {}
.assembly 'string-building' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Appends i.ToString() and a comma for i in [0, count) to sb, with an empty and a null string
  // between them.
  .method public static void Fill(class [System.Private.CoreLib]System.Text.StringBuilder sb, int32 count) cil managed
  {
    .locals init (int32 i)
    br TEST
  LOOP:
    ldarg.0 ldloca.s i call instance string [System.Private.CoreLib]System.Int32::ToString()
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    ldstr "" callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    ldnull callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    ldc.i4.s 44 callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    pop
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.1 blt LOOP
    ret
  }
  // Writes text from index start to its end, and a new line.
  .method public static void WriteFrom(string text, int32 start) cil managed
  {
    br TEST
  LOOP:
    ldarg.0 ldarg.1 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    call void [System.Private.CoreLib]System.Console::Write(char)
    ldarg.1 ldc.i4.1 add starg.s start
  TEST:
    ldarg.1 ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() blt LOOP
    call void [System.Private.CoreLib]System.Console::WriteLine()
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Text.StringBuilder sb, string text)
    ldc.i4.0 newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor(int32) stloc.0
    ldloc.0 ldc.i4.s 40 call void Program::Fill(class [System.Private.CoreLib]System.Text.StringBuilder, int32)
    ldloc.0 ldstr "a longer tail than any chunk grown so far, copied whole" callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string) pop
    ldloc.0 callvirt instance string [System.Private.CoreLib]System.Object::ToString() dup stloc.1
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.1 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() ldc.i4 165 beq C2
    ldc.i4.1 ret
  C2:
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor() stloc.0
    ldloc.0 ldc.i4 1000 call void Program::Fill(class [System.Private.CoreLib]System.Text.StringBuilder, int32)
    ldloc.0 callvirt instance int32 [System.Private.CoreLib]System.Text.StringBuilder::get_Length() ldc.i4 3890 beq C3
    ldc.i4.2 ret
  C3:
    ldloc.0 callvirt instance string [System.Private.CoreLib]System.Object::ToString() ldc.i4 3860
    call void Program::WriteFrom(string, int32)
    ldstr "one" ldnull ldstr "three" call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldnull ldstr "" ldnull call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() brfalse C4
    ldc.i4.3 ret
  C4:
    ldstr "[" ldstr "é世" ldstr "]" call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 100 ret
  }
}
