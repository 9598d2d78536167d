// libc-call: calls the C library through platform invoke: strlen of a marshalled string, atoi of
// decimal text, toupper over a string's characters, and qsort of an int32 array with a managed
// comparison function called back from C (descending order, so the callback decides the result).
// Exits 100 when every result is the expected one, 1 otherwise.
.assembly extern System.Private.CoreLib {}
.assembly 'libc-call' {}
.class public auto ansi sealed Comparison extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(native int a, native int b) runtime managed {}
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("libc.so.6" ansi cdecl) native int strlen(string text) cil managed preservesig {}
  .method static pinvokeimpl("libc.so.6" ansi cdecl) int32 atoi(string text) cil managed preservesig {}
  .method static pinvokeimpl("libc.so.6" cdecl) int32 toupper(int32 c) cil managed preservesig {}
  .method static pinvokeimpl("libc.so.6" cdecl) void qsort(int32[] base, native int count, native int size,
      class Comparison compare) cil managed preservesig {}

  // Larger first: the sign of b - a, for the values the two pointers address.
  .method static int32 Descending(native int a, native int b) cil managed
  {
    ldarg.1
    ldind.i4
    ldarg.0
    ldind.i4
    sub
    ret
  }

  .method static string Upper(string text) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Text.StringBuilder sb, int32 i)
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stloc.0
  Loop:
    ldloc.1
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge.s Done
    ldloc.0
    ldarg.0
    ldloc.1
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    call int32 Program::toupper(int32)
    conv.u2
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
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

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 status, int32[] values, int32 i, string upper)
    ldc.i4.s 100
    stloc.0
    ldstr "strlen(\"Hello, world\") = "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldstr "Hello, world"
    call native int Program::strlen(string)
    conv.i4
    dup
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.s 12
    beq.s Atoi
    ldc.i4.1
    stloc.0
  Atoi:
    ldstr "atoi(\"-4096\") = "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldstr "-4096"
    call int32 Program::atoi(string)
    dup
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4 -4096
    beq.s Toupper
    ldc.i4.1
    stloc.0
  Toupper:
    ldstr "toupper over \"platform invoke\" = "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldstr "platform invoke"
    call string Program::Upper(string)
    stloc.3
    ldloc.3
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.3
    ldstr "PLATFORM INVOKE"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s Sort
    ldc.i4.1
    stloc.0
  Sort:
    // 3 1 4 1 5 9 2 6, sorted largest first by the callback
    ldc.i4.8
    newarr [System.Private.CoreLib]System.Int32
    stloc.1
    ldloc.1
    ldc.i4.0
    ldc.i4.3
    stelem.i4
    ldloc.1
    ldc.i4.1
    ldc.i4.1
    stelem.i4
    ldloc.1
    ldc.i4.2
    ldc.i4.4
    stelem.i4
    ldloc.1
    ldc.i4.3
    ldc.i4.1
    stelem.i4
    ldloc.1
    ldc.i4.4
    ldc.i4.5
    stelem.i4
    ldloc.1
    ldc.i4.5
    ldc.i4.s 9
    stelem.i4
    ldloc.1
    ldc.i4.6
    ldc.i4.2
    stelem.i4
    ldloc.1
    ldc.i4.7
    ldc.i4.6
    stelem.i4
    ldloc.1
    ldc.i4.8
    conv.i
    ldc.i4.4
    conv.i
    ldnull
    ldftn int32 Program::Descending(native int, native int)
    newobj instance void Comparison::.ctor(object, native int)
    call void Program::qsort(int32[], native int, native int, class Comparison)
    ldstr "qsort, largest first:"
    call void [System.Private.CoreLib]System.Console::Write(string)
  Print:
    ldloc.2
    ldc.i4.8
    bge.s Check
    ldc.i4.s 32
    call void [System.Private.CoreLib]System.Console::Write(char)
    ldloc.1
    ldloc.2
    ldelem.i4
    call void [System.Private.CoreLib]System.Console::Write(int32)
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Print
  Check:
    call void [System.Private.CoreLib]System.Console::WriteLine()
    // Descending: each value at least the next one; the largest 9 first, the smallest 1 last.
    ldc.i4.0
    stloc.2
  Order:
    ldloc.2
    ldc.i4.7
    bge.s Ends
    ldloc.1
    ldloc.2
    ldelem.i4
    ldloc.1
    ldloc.2
    ldc.i4.1
    add
    ldelem.i4
    bge.s NextPair
    ldc.i4.1
    stloc.0
  NextPair:
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Order
  Ends:
    ldloc.1
    ldc.i4.0
    ldelem.i4
    ldc.i4.s 9
    beq.s Done
    ldc.i4.1
    stloc.0
  Done:
    ldloc.0
    ret
  }
}
