// Resolution of platform-invoke targets and its failures: an export of the executable through
// "__Internal" and the class library's native library; the fixture library found by probing
// beside the program; a missing "__Internal" entry and any "QCall" entry fail with
// EntryPointNotFoundException naming the entry; a missing library fails with
// DllNotFoundException naming it on every call; an absolute path is not probed elsewhere;
// Prelink raises the failure before any call; NativeLibrary loads a path twice (two frees),
// probes a name, finds and misses exports. Each outcome is printed.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-resolve' {}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("__Internal" as "SystemNative_GetPid" cdecl) int32 InternalPid()
      cil managed preservesig {}
  .method static pinvokeimpl("libSystem.Native" as "SystemNative_GetPid" cdecl) int32 LibraryPid()
      cil managed preservesig {}
  .method static pinvokeimpl("__Internal" cdecl) int32 no_such_internal_entry() cil managed preservesig {}
  .method static pinvokeimpl("QCall" cdecl) int32 SomeQCall() cil managed preservesig {}
  .method static pinvokeimpl("no-such-library" cdecl) int32 fixture_add(int32 a, int32 b) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" as "fixture_add" cdecl) int32 Add(int32 a, int32 b)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 no_such_fixture_entry() cil managed preservesig {}
  .method static pinvokeimpl("/nonexistent-directory/libpinvoke-fixture.so" as "fixture_add" cdecl) int32
      AbsoluteAdd(int32 a, int32 b) cil managed preservesig {}

  .method static void Print(string label, string text) cil managed
  {
    ldarg.0
    ldstr ": "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ret
  }

  // Runs one failing call and prints the exception's type and message.
  .method static void Failing(int32 which) cil managed
  {
    .maxstack 4
    .try
    {
      ldarg.0
      switch (Internal, QCall, Library, Entry, Absolute)
      br.s Done
    Internal:
      call int32 Program::no_such_internal_entry()
      pop
      br.s Done
    QCall:
      call int32 Program::SomeQCall()
      pop
      br.s Done
    Library:
      ldc.i4.1
      ldc.i4.2
      call int32 Program::fixture_add(int32, int32)
      pop
      br.s Done
    Entry:
      call int32 Program::no_such_fixture_entry()
      pop
      br.s Done
    Absolute:
      ldc.i4.1
      ldc.i4.2
      call int32 Program::AbsoluteAdd(int32, int32)
      pop
    Done:
      ldstr "no exception"
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave.s End
    }
    catch [System.Private.CoreLib]System.Exception
    {
      dup
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      call void [System.Private.CoreLib]System.Console::Write(string)
      ldstr ": "
      call void [System.Private.CoreLib]System.Console::Write(string)
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave.s End
    }
  End:
    ret
  }

  .method static void Libraries() cil managed
  {
    .maxstack 4
    .locals init (string V_path, native int V_first, native int V_second, native int V_export, native int V_probed)
    call string [System.Private.CoreLib]System.AppContext::get_BaseDirectory()
    ldstr "/libpinvoke-fixture.so"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    stloc.0
    ldloc.0
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::Load(string)
    stloc.1
    ldloc.0
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::Load(string)
    stloc.2
    ldloc.1
    ldloc.2
    ceq
    call void [System.Private.CoreLib]System.Console::WriteLine(bool)
    ldloc.1
    call void [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::Free(native int)
    // One free of two loads keeps the library.
    ldloc.1
    ldstr "fixture_add"
    ldloca.s V_export
    call bool [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::TryGetExport(native int, string,
        native int&)
    call void [System.Private.CoreLib]System.Console::WriteLine(bool)
    ldloc.1
    ldstr "no_such_export"
    ldloca.s V_export
    call bool [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::TryGetExport(native int, string,
        native int&)
    call void [System.Private.CoreLib]System.Console::WriteLine(bool)
    .try
    {
      ldloc.1
      ldstr "no_such_export"
      call native int [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::GetExport(native int, string)
      pop
      leave.s Freed
    }
    catch [System.Private.CoreLib]System.EntryPointNotFoundException
    {
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      ldloc.0
      ldstr ": no_such_export"
      call string [System.Private.CoreLib]System.String::Concat(string, string)
      call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
      call void [System.Private.CoreLib]System.Console::WriteLine(bool)
      leave.s Freed
    }
  Freed:
    ldloc.2
    call void [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::Free(native int)
    ldstr "no-such-library.so"
    ldloca.s V_probed
    call bool [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::TryLoad(string, native int&)
    call void [System.Private.CoreLib]System.Console::WriteLine(bool)
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    call int32 Program::InternalPid()
    call int32 Program::LibraryPid()
    ceq
    call void [System.Private.CoreLib]System.Console::WriteLine(bool)
    ldc.i4.2
    ldc.i4.3
    call int32 Program::Add(int32, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.0
    call void Program::Failing(int32)
    ldc.i4.1
    call void Program::Failing(int32)
    ldc.i4.2
    call void Program::Failing(int32)
    // The same failure on every call.
    ldc.i4.2
    call void Program::Failing(int32)
    ldc.i4.3
    call void Program::Failing(int32)
    ldc.i4.4
    call void Program::Failing(int32)
    call void Program::Libraries()
    ldc.i4.s 100
    ret
  }
}
