// Arrays that native code passes to managed callbacks: an int32 array counted by a parameter,
// the same plus a constant through a second delegate type over the same method (each type's
// wrapper marshals as its own Invoke describes) (two elements past the count native gave, which the fixture's buffer
// holds), no array (null), strings converted element by element, and an
// out array the callback fills, copied back into the caller's buffer. Each outcome is printed.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-reverse-arrays' {}

.class public auto ansi sealed Ints extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(int32[] marshal(int32[+1]) values, int32 count) runtime managed {}
}

.class public auto ansi sealed IntsPlusTwo extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(int32[] marshal(int32[2+1]) values, int32 count) runtime managed {}
}

.class public auto ansi sealed Strings extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(string[] marshal(lpstr[+1]) texts, int32 count) runtime managed {}
}

.class public auto ansi sealed Fill extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance void Invoke([out] int32[] marshal(int32[+1]) buffer, int32 count) runtime managed {}
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_call_ints(class Ints cb) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" as "fixture_call_ints" cdecl) int32 CallIntsPlusTwo(class IntsPlusTwo cb)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_call_null_ints(class Ints cb) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_call_strings(class Strings cb) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_call_fill(class Fill cb) cil managed preservesig {}

  // length * 1000 + the sum of the elements; -1 for no array.
  .method static int32 Digest(int32[] values, int32 count) cil managed
  {
    .maxstack 4
    .locals init (int32 sum, int32 i)
    ldarg.0
    brtrue.s HAVE
    ldc.i4.m1
    ret
  HAVE:
    ldc.i4.0
    stloc.1
  LOOP:
    ldloc.1
    ldarg.0
    ldlen
    conv.i4
    bge.s DONE
    ldloc.0
    ldarg.0
    ldloc.1
    ldelem.i4
    add
    stloc.0
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s LOOP
  DONE:
    ldarg.0
    ldlen
    conv.i4
    ldc.i4 1000
    mul
    ldloc.0
    add
    ret
  }

  // The texts joined with '+', printed; the result is the array's length.
  .method static int32 Join(string[] texts, int32 count) cil managed
  {
    .maxstack 4
    .locals init (string joined, int32 i)
    ldstr ""
    stloc.0
    ldc.i4.0
    stloc.1
  LOOP:
    ldloc.1
    ldarg.0
    ldlen
    conv.i4
    bge.s DONE
    ldloc.0
    ldarg.0
    ldloc.1
    ldelem.ref
    ldstr "+"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    stloc.0
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s LOOP
  DONE:
    ldloc.0
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldarg.0
    ldlen
    conv.i4
    ret
  }

  // Element i becomes i + 7.
  .method static void Count(int32[] buffer, int32 count) cil managed
  {
    .maxstack 4
    .locals init (int32 i)
  LOOP:
    ldloc.0
    ldarg.0
    ldlen
    conv.i4
    bge.s DONE
    ldarg.0
    ldloc.0
    ldloc.0
    ldc.i4.7
    add
    stelem.i4
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s LOOP
  DONE:
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    ldnull
    ldftn int32 Program::Digest(int32[], int32)
    newobj instance void Ints::.ctor(object, native int)
    call int32 Program::fixture_call_ints(class Ints)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldnull
    ldftn int32 Program::Digest(int32[], int32)
    newobj instance void IntsPlusTwo::.ctor(object, native int)
    call int32 Program::CallIntsPlusTwo(class IntsPlusTwo)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldnull
    ldftn int32 Program::Digest(int32[], int32)
    newobj instance void Ints::.ctor(object, native int)
    call int32 Program::fixture_call_null_ints(class Ints)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldnull
    ldftn int32 Program::Join(string[], int32)
    newobj instance void Strings::.ctor(object, native int)
    call int32 Program::fixture_call_strings(class Strings)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldnull
    ldftn void Program::Count(int32[], int32)
    newobj instance void Fill::.ctor(object, native int)
    call int32 Program::fixture_call_fill(class Fill)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.s 100
    ret
  }
}
