// json-pretty: reads one JSON document from standard input, checks it against the JSON grammar
// and prints it again with two spaces of indentation per level (empty objects and arrays stay
// "{}" and "[]", strings and numbers exactly as written), then a count of what it held.
// The input is untrusted: nesting past 512 levels, a stray character, a bad escape or number, a
// control character inside a string, text after the document or an empty input each give one line
// "json-pretty: line L, column C: WHAT" on standard error and exit 2. Exits 100 otherwise.
.assembly extern System.Private.CoreLib {}
.assembly 'json-pretty' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field private static string text
  .field private static int32 pos
  .field private static class [System.Private.CoreLib]System.Text.StringBuilder output
  // objects, arrays, keys, strings, numbers, literals
  .field private static int32[] counts

  .method private static int32 Peek() cil managed
  {
    ldsfld int32 Program::pos
    ldsfld string Program::text
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge.s End
    ldsfld string Program::text
    ldsfld int32 Program::pos
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ret
  End:
    ldc.i4.m1
    ret
  }

  .method private static void Advance() cil managed
  {
    ldsfld int32 Program::pos
    ldc.i4.1
    add
    stsfld int32 Program::pos
    ret
  }

  .method private static void Count(int32 kind) cil managed
  {
    ldsfld int32[] Program::counts
    ldarg.0
    ldelema [System.Private.CoreLib]System.Int32
    dup
    ldind.i4
    ldc.i4.1
    add
    stind.i4
    ret
  }

  .method private static void Emit(string s) cil managed
  {
    ldsfld class [System.Private.CoreLib]System.Text.StringBuilder Program::output
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    pop
    ret
  }

  // The text from start up to the current position, copied to the output.
  .method private static void EmitFrom(int32 start) cil managed
  {
    ldsfld string Program::text
    ldarg.0
    ldsfld int32 Program::pos
    ldarg.0
    sub
    callvirt instance string [System.Private.CoreLib]System.String::Substring(int32, int32)
    call void Program::Emit(string)
    ret
  }

  .method private static void Fail(string what) cil managed
  {
    ldarg.0
    newobj instance void [System.Private.CoreLib]System.FormatException::.ctor(string)
    throw
  }

  // "unexpected end of input" or "unexpected character 'c'" for the character at the position.
  .method private static void Unexpected() cil managed
  {
    call int32 Program::Peek()
    ldc.i4.0
    bge.s Character
    ldstr "unexpected end of input"
    call void Program::Fail(string)
    ret
  Character:
    ldstr "unexpected character '"
    ldsfld string Program::text
    ldsfld int32 Program::pos
    ldc.i4.1
    callvirt instance string [System.Private.CoreLib]System.String::Substring(int32, int32)
    ldstr "'"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    call void Program::Fail(string)
    ret
  }

  .method private static void SkipSpace() cil managed
  {
    .locals init (int32 c)
  Loop:
    call int32 Program::Peek()
    stloc.0
    ldloc.0
    ldc.i4.s 32
    beq.s Skip
    ldloc.0
    ldc.i4.s 9
    beq.s Skip
    ldloc.0
    ldc.i4.s 10
    beq.s Skip
    ldloc.0
    ldc.i4.s 13
    beq.s Skip
    ret
  Skip:
    call void Program::Advance()
    br.s Loop
  }

  // A new line indented for the level.
  .method private static void NewLine(int32 depth) cil managed
  {
    .locals init (int32 i)
    ldsfld class [System.Private.CoreLib]System.Text.StringBuilder Program::output
    ldc.i4.s 10
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    pop
  Loop:
    ldloc.0
    ldarg.0
    bge.s Done
    ldstr "  "
    call void Program::Emit(string)
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Loop
  Done:
    ret
  }

  .method private static bool IsDigit(int32 c) cil managed
  {
    ldarg.0
    ldc.i4.s 48
    sub
    ldc.i4.s 10
    clt.un
    ret
  }

  .method private static bool IsHexDigit(int32 c) cil managed
  {
    ldarg.0
    call bool Program::IsDigit(int32)
    brtrue.s Yes
    ldarg.0
    ldc.i4.s 32
    or
    ldc.i4.s 97
    sub
    ldc.i4.6
    clt.un
    ret
  Yes:
    ldc.i4.1
    ret
  }

  .method private static bool Contains(string set, int32 c) cil managed
  {
    .locals init (int32 i)
  Loop:
    ldloc.0
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge.s No
    ldarg.0
    ldloc.0
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldarg.1
    beq.s Yes
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Loop
  No:
    ldc.i4.0
    ret
  Yes:
    ldc.i4.1
    ret
  }

  // One or more digits.
  .method private static void Digits() cil managed
  {
    call int32 Program::Peek()
    call bool Program::IsDigit(int32)
    brtrue.s Loop
    ldstr "a digit expected in a number"
    call void Program::Fail(string)
  Loop:
    call int32 Program::Peek()
    call bool Program::IsDigit(int32)
    brfalse.s Done
    call void Program::Advance()
    br.s Loop
  Done:
    ret
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  .method private static void Number() cil managed
  {
    .locals init (int32 start)
    ldsfld int32 Program::pos
    stloc.0
    call int32 Program::Peek()
    ldc.i4.s 45
    bne.un.s Integer
    call void Program::Advance()
  Integer:
    call int32 Program::Peek()
    ldc.i4.s 48
    bne.un.s Many
    call void Program::Advance()
    br.s Fraction
  Many:
    call void Program::Digits()
  Fraction:
    call int32 Program::Peek()
    ldc.i4.s 46
    bne.un.s Exponent
    call void Program::Advance()
    call void Program::Digits()
  Exponent:
    call int32 Program::Peek()
    ldc.i4.s 32
    or
    ldc.i4.s 101
    bne.un.s Done
    call void Program::Advance()
    call int32 Program::Peek()
    ldc.i4.s 43
    beq.s Sign
    call int32 Program::Peek()
    ldc.i4.s 45
    bne.un.s ExponentDigits
  Sign:
    call void Program::Advance()
  ExponentDigits:
    call void Program::Digits()
  Done:
    ldloc.0
    call void Program::EmitFrom(int32)
    ldc.i4.4
    call void Program::Count(int32)
    ret
  }

  // A string from its opening quote, escapes checked and kept as written.
  .method private static void String() cil managed
  {
    .locals init (int32 start, int32 c, int32 i)
    ldsfld int32 Program::pos
    stloc.0
    call void Program::Advance()
  Loop:
    call int32 Program::Peek()
    stloc.1
    ldloc.1
    ldc.i4.0
    bge.s NotEnd
    ldstr "unterminated string"
    call void Program::Fail(string)
  NotEnd:
    ldloc.1
    ldc.i4.s 34
    beq Close
    ldloc.1
    ldc.i4.s 32
    bge.s NotControl
    ldstr "control character in a string"
    call void Program::Fail(string)
  NotControl:
    call void Program::Advance()
    ldloc.1
    ldc.i4.s 92
    bne.un.s Loop
    call int32 Program::Peek()
    stloc.1
    ldloc.1
    ldc.i4.s 117
    beq.s Unicode
    ldloc.1
    ldc.i4.0
    blt.s BadEscape
    ldstr "\"\\/bfnrt"
    ldloc.1
    call bool Program::Contains(string, int32)
    brfalse.s BadEscape
    call void Program::Advance()
    br.s Loop
  Unicode:
    call void Program::Advance()
    ldc.i4.0
    stloc.2
  Hex:
    ldloc.2
    ldc.i4.4
    bge.s Loop
    call int32 Program::Peek()
    call bool Program::IsHexDigit(int32)
    brfalse.s BadEscape
    call void Program::Advance()
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Hex
  BadEscape:
    ldstr "bad escape in a string"
    call void Program::Fail(string)
  Close:
    call void Program::Advance()
    ldloc.0
    call void Program::EmitFrom(int32)
    ret
  }

  .method private static void Literal(string word) cil managed
  {
    ldsfld string Program::text
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    ldsfld int32 Program::pos
    sub
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    blt.s Bad
    ldsfld string Program::text
    ldsfld int32 Program::pos
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    callvirt instance string [System.Private.CoreLib]System.String::Substring(int32, int32)
    ldarg.0
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s Bad
    ldsfld int32 Program::pos
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    add
    stsfld int32 Program::pos
    ldarg.0
    call void Program::Emit(string)
    ldc.i4.5
    call void Program::Count(int32)
    ret
  Bad:
    call void Program::Unexpected()
    ret
  }

  // Members (object) or elements (array) up to the closing bracket, one per line.
  .method private static void Container(int32 depth, bool isObject) cil managed
  {
    .locals init (int32 close)
    ldarg.0
    ldc.i4 512
    blt.s Shallow
    ldstr "nesting deeper than 512 levels"
    call void Program::Fail(string)
  Shallow:
    ldc.i4.s 93
    ldarg.1
    ldc.i4.5
    shl
    add
    stloc.0
    ldarg.1
    ldc.i4.0
    ceq
    call void Program::Count(int32)
    ldsfld class [System.Private.CoreLib]System.Text.StringBuilder Program::output
    call int32 Program::Peek()
    conv.u2
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    pop
    call void Program::Advance()
    call void Program::SkipSpace()
    call int32 Program::Peek()
    ldloc.0
    beq Close
  Item:
    ldarg.0
    ldc.i4.1
    add
    call void Program::NewLine(int32)
    ldarg.1
    brfalse.s Element
    call void Program::SkipSpace()
    call int32 Program::Peek()
    ldc.i4.s 34
    beq.s Key
    ldstr "a string key expected"
    call void Program::Fail(string)
  Key:
    call void Program::String()
    ldc.i4.2
    call void Program::Count(int32)
    call void Program::SkipSpace()
    call int32 Program::Peek()
    ldc.i4.s 58
    beq.s Colon
    ldstr "':' expected after a key"
    call void Program::Fail(string)
  Colon:
    call void Program::Advance()
    ldstr ": "
    call void Program::Emit(string)
  Element:
    ldarg.0
    ldc.i4.1
    add
    call void Program::Value(int32)
    call void Program::SkipSpace()
    call int32 Program::Peek()
    ldc.i4.s 44
    bne.un.s NoComma
    call void Program::Advance()
    ldstr ","
    call void Program::Emit(string)
    br.s Item
  NoComma:
    call int32 Program::Peek()
    ldloc.0
    beq.s Last
    call void Program::Unexpected()
  Last:
    ldarg.0
    call void Program::NewLine(int32)
  Close:
    call void Program::Advance()
    ldsfld class [System.Private.CoreLib]System.Text.StringBuilder Program::output
    ldloc.0
    conv.u2
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    pop
    ret
  }

  .method private static void Value(int32 depth) cil managed
  {
    .locals init (int32 c)
    call void Program::SkipSpace()
    call int32 Program::Peek()
    stloc.0
    ldloc.0
    ldc.i4.s 123
    bne.un.s NotObject
    ldarg.0
    ldc.i4.1
    call void Program::Container(int32, bool)
    ret
  NotObject:
    ldloc.0
    ldc.i4.s 91
    bne.un.s NotArray
    ldarg.0
    ldc.i4.0
    call void Program::Container(int32, bool)
    ret
  NotArray:
    ldloc.0
    ldc.i4.s 34
    bne.un.s NotString
    call void Program::String()
    ldc.i4.3
    call void Program::Count(int32)
    ret
  NotString:
    ldloc.0
    ldc.i4.s 45
    beq.s IsNumber
    ldloc.0
    call bool Program::IsDigit(int32)
    brfalse.s NotNumber
  IsNumber:
    call void Program::Number()
    ret
  NotNumber:
    ldloc.0
    ldc.i4.s 116
    bne.un.s NotTrue
    ldstr "true"
    call void Program::Literal(string)
    ret
  NotTrue:
    ldloc.0
    ldc.i4.s 102
    bne.un.s NotFalse
    ldstr "false"
    call void Program::Literal(string)
    ret
  NotFalse:
    ldloc.0
    ldc.i4.s 110
    bne.un.s Other
    ldstr "null"
    call void Program::Literal(string)
    ret
  Other:
    call void Program::Unexpected()
    ret
  }

  // "line L, column C" of the current position (both from 1).
  .method private static string Where() cil managed
  {
    .locals init (int32 i, int32 line, int32 column)
    ldc.i4.1
    stloc.1
    ldc.i4.1
    stloc.2
  Loop:
    ldloc.0
    ldsfld int32 Program::pos
    bge.s Done
    ldloc.0
    ldsfld string Program::text
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge.s Done
    ldsfld string Program::text
    ldloc.0
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4.s 10
    bne.un.s SameLine
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    ldc.i4.0
    stloc.2
  SameLine:
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Loop
  Done:
    ldstr "line "
    ldloca.s line
    call instance string [System.Private.CoreLib]System.Int32::ToString()
    ldstr ", column "
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldloca.s column
    call instance string [System.Private.CoreLib]System.Int32::ToString()
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    ret
  }

  .method private static string Summary() cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Text.StringBuilder sb, int32 i)
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stloc.0
  Loop:
    ldloc.1
    ldc.i4.6
    bge.s Done
    ldloc.1
    brfalse.s First
    ldloc.0
    ldstr ", "
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    pop
  First:
    ldloc.0
    ldsfld int32[] Program::counts
    ldloc.1
    ldelema [System.Private.CoreLib]System.Int32
    call instance string [System.Private.CoreLib]System.Int32::ToString()
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    ldc.i4.s 32
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    ldloc.1
    call string Program::KindName(int32)
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    pop
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Loop
  Done:
    ldloc.0
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ret
  }

  .method private static string KindName(int32 kind) cil managed
  {
    ldarg.0
    switch (Objects, Arrays, Keys, Strings, Numbers)
    ldstr "literals"
    ret
  Objects:
    ldstr "objects"
    ret
  Arrays:
    ldstr "arrays"
    ret
  Keys:
    ldstr "keys"
    ret
  Strings:
    ldstr "strings"
    ret
  Numbers:
    ldstr "numbers"
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Text.StringBuilder input, string line,
                  class [System.Private.CoreLib]System.FormatException e)
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stloc.0
  Read:
    call string [System.Private.CoreLib]System.Console::ReadLine()
    stloc.1
    ldloc.1
    brfalse.s Parse
    ldloc.0
    ldloc.1
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    ldc.i4.s 10
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    pop
    br.s Read
  Parse:
    ldloc.0
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    stsfld string Program::text
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stsfld class [System.Private.CoreLib]System.Text.StringBuilder Program::output
    ldc.i4.6
    newarr [System.Private.CoreLib]System.Int32
    stsfld int32[] Program::counts
    .try
    {
      ldc.i4.0
      call void Program::Value(int32)
      call void Program::SkipSpace()
      call int32 Program::Peek()
      ldc.i4.0
      blt.s Whole
      ldstr "text after the document"
      call void Program::Fail(string)
    Whole:
      leave.s Print
    }
    catch [System.Private.CoreLib]System.FormatException
    {
      stloc.2
      call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Error()
      ldstr "json-pretty: "
      call string Program::Where()
      ldstr ": "
      call string [System.Private.CoreLib]System.String::Concat(string, string, string)
      ldloc.2
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      call string [System.Private.CoreLib]System.String::Concat(string, string)
      callvirt instance void [System.Private.CoreLib]System.IO.TextWriter::WriteLine(string)
      leave.s Refused
    }
  Print:
    ldsfld class [System.Private.CoreLib]System.Text.StringBuilder Program::output
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    call string Program::Summary()
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 100
    ret
  Refused:
    ldc.i4.2
    ret
  }
}
