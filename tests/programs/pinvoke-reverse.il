// Native code calling managed code: static and closed delegates taking and returning strings;
// a delegate's pointer kept by native code while the callback collects; 8 native threads making
// 1000 callbacks each while collections run; qsort and strlen of the C library ("libc.so.6",
// found by the platform's own search) with a managed comparer; the pointer of an
// UnmanagedCallersOnly method taken by ldftn equal to GetFunctionPointer's and callable from C;
// an instance UnmanagedCallersOnly method refused when the ldftn runs; a delegate with a
// SafeHandle parameter refused. Each outcome is printed.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-reverse' {}

.class public auto ansi sealed StringMap extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance string Invoke(string text) runtime managed {}
}

.class public auto ansi sealed IntMap extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(int32 'value') runtime managed {}
}

.class public auto ansi sealed Compare extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(native int a, native int b) runtime managed {}
}

.class public auto ansi sealed HandleUser extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance void Invoke(class [System.Private.CoreLib]System.Runtime.InteropServices.SafeHandle h)
      runtime managed {}
}

.class public auto ansi Prefixer extends [System.Private.CoreLib]System.Object
{
  .field private string prefix

  .method public specialname rtspecialname instance void .ctor(string prefix) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld string Prefixer::prefix
    ret
  }

  .method public instance string Apply(string text) cil managed
  {
    ldarg.0
    ldfld string Prefixer::prefix
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    ret
  }

  .method public instance int32 InstanceEntry(int32 'value') cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    ldarg.1
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field static int32 calls

  .method static pinvokeimpl("pinvoke-fixture" ansi cdecl) string fixture_call_string(class StringMap cb, string text)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_call_twice(class IntMap cb) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int64 fixture_threads(class IntMap cb, int32 threads, int32 count)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" as "fixture_call_int" cdecl) int32 CallPointer(native int f, int32 v)
      cil managed preservesig {}
  .method static pinvokeimpl("libc.so.6" cdecl) void qsort(int32[] base, native int count, native int size,
      class Compare compare) cil managed preservesig {}
  .method static pinvokeimpl("libc.so.6" ansi cdecl) native int strlen(string text) cil managed preservesig {}

  .method static string Shout(string text) cil managed
  {
    ldarg.0
    ldstr "!"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    ret
  }

  // Collects while native code holds the delegate's pointer.
  .method static int32 CollectAndReturn(int32 'value') cil managed
  {
    call void [System.Private.CoreLib]System.GC::Collect()
    ldarg.0
    ret
  }

  // Allocates on every call and collects now and then, from whichever native thread calls.
  .method static int32 Count(int32 'value') cil managed
  {
    .maxstack 3
    ldc.i4.s 16
    newarr [System.Private.CoreLib]System.Object
    pop
    ldsflda int32 Program::calls
    call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&)
    ldc.i4 500
    rem
    brtrue.s Done
    call void [System.Private.CoreLib]System.GC::Collect()
  Done:
    ldarg.0
    ret
  }

  .method static int32 Ascending(native int a, native int b) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.i4
    ldarg.1
    ldind.i4
    sub
    ret
  }

  .method public static int32 Twice(int32 'value') cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    ldarg.0
    ldc.i4.2
    mul
    ret
  }

  .method static void UseHandle(class [System.Private.CoreLib]System.Runtime.InteropServices.SafeHandle h) cil managed
  {
    ret
  }

  .method static void Delegates() cil managed
  {
    .maxstack 4
    ldnull
    ldftn string Program::Shout(string)
    newobj instance void StringMap::.ctor(object, native int)
    ldstr "static"
    call string Program::fixture_call_string(class StringMap, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldstr "closed "
    newobj instance void Prefixer::.ctor(string)
    ldftn instance string Prefixer::Apply(string)
    newobj instance void StringMap::.ctor(object, native int)
    ldstr "delegate"
    call string Program::fixture_call_string(class StringMap, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldnull
    ldftn int32 Program::CollectAndReturn(int32)
    newobj instance void IntMap::.ctor(object, native int)
    call int32 Program::fixture_call_twice(class IntMap)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldnull
    ldftn int32 Program::Count(int32)
    newobj instance void IntMap::.ctor(object, native int)
    ldc.i4.8
    ldc.i4 1000
    call int64 Program::fixture_threads(class IntMap, int32, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldsfld int32 Program::calls
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ret
  }

  .method static void CLibrary() cil managed
  {
    .maxstack 5
    .locals init (int32[] V_values, int32 V_i)
    ldc.i4.5
    newarr [System.Private.CoreLib]System.Int32
    stloc.0
    ldloc.0
    ldc.i4.0
    ldc.i4.5
    stelem.i4
    ldloc.0
    ldc.i4.1
    ldc.i4.3
    stelem.i4
    ldloc.0
    ldc.i4.2
    ldc.i4.s 9
    stelem.i4
    ldloc.0
    ldc.i4.3
    ldc.i4.1
    stelem.i4
    ldloc.0
    ldc.i4.4
    ldc.i4.7
    stelem.i4
    ldloc.0
    ldc.i4.5
    conv.i
    ldc.i4.4
    conv.i
    ldnull
    ldftn int32 Program::Ascending(native int, native int)
    newobj instance void Compare::.ctor(object, native int)
    call void Program::qsort(int32[], native int, native int, class Compare)
  Loop:
    ldloc.0
    ldloc.1
    ldelem.i4
    call void [System.Private.CoreLib]System.Console::Write(int32)
    ldstr " "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.1
    ldc.i4.1
    add
    dup
    stloc.1
    ldc.i4.5
    blt.s Loop
    call void [System.Private.CoreLib]System.Console::WriteLine()
    ldstr "strlen"
    call native int Program::strlen(string)
    conv.i8
    call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ret
  }

  .method static void EntryPoints() cil managed
  {
    .maxstack 4
    .locals init (native int V_ftn, valuetype [System.Private.CoreLib]System.RuntimeMethodHandle V_handle)
    ldftn int32 Program::Twice(int32)
    stloc.0
    ldtoken method int32 Program::Twice(int32)
    stloc.1
    ldloca.s V_handle
    call instance native int [System.Private.CoreLib]System.RuntimeMethodHandle::GetFunctionPointer()
    ldloc.0
    ceq
    call void [System.Private.CoreLib]System.Console::WriteLine(bool)
    ldloc.0
    ldc.i4.s 21
    call int32 Program::CallPointer(native int, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ret
  }

  .method static void InstanceEntry() cil managed
  {
    .maxstack 2
    .try
    {
      ldftn instance int32 Prefixer::InstanceEntry(int32)
      pop
      ldstr "no exception"
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.InvalidProgramException
    {
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave.s Done
    }
  Done:
    ret
  }

  .method static void HandleParameter() cil managed
  {
    .maxstack 2
    .try
    {
      ldnull
      ldftn void Program::UseHandle(class [System.Private.CoreLib]System.Runtime.InteropServices.SafeHandle)
      newobj instance void HandleUser::.ctor(object, native int)
      call native int [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::GetFunctionPointerForDelegate(class [System.Private.CoreLib]System.Delegate)
      pop
      ldstr "no exception"
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Runtime.InteropServices.MarshalDirectiveException
    {
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave.s Done
    }
  Done:
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    call void Program::Delegates()
    call void Program::CLibrary()
    call void Program::EntryPoints()
    call void Program::InstanceEntry()
    call void Program::HandleParameter()
    ldc.i4.s 100
    ret
  }
}
