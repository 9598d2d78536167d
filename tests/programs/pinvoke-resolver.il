// The managed resolvers of platform-invoke libraries: an assembly's DllImport resolver is asked
// first for a library the load context has not cached, with the assembly and its search paths
// (the method's DefaultDllImportSearchPaths, else the assembly directory); the library it answers
// is cached in the context, so another import of the same name does not ask again; an answer of
// zero or a resolver that throws leaves the search to probing (a library not found is looked for
// again, so the resolver may be asked more than once for it). SetDllImportResolver refuses a
// null assembly or resolver and a second resolver for one assembly. An "__Internal" entry the
// program lacks is looked for once more in "libzendrix.dylib", which the resolver may answer.
// Each outcome is printed.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-resolver' {}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field static int32 s_calls
  .field static string s_last
  .field static class [System.Private.CoreLib]System.Reflection.Assembly s_assembly

  .method static pinvokeimpl("by-resolver" as "fixture_add" cdecl) int32 ResolvedAdd(int32 a, int32 b)
      cil managed preservesig {}
  .method static pinvokeimpl("by-resolver" as "fixture_is_null" cdecl) int32 ResolvedIsNull(native int p)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" as "fixture_add" cdecl) int32 ProbedAdd(int32 a, int32 b)
      cil managed preservesig {}
  .method static pinvokeimpl("unknown-to-resolver" as "fixture_add" cdecl) int32 UnknownAdd(int32 a, int32 b)
      cil managed preservesig
  {
    // DllImportSearchPath.System32
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.DefaultDllImportSearchPathsAttribute::.ctor(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.DllImportSearchPath) = ( 01 00 00 08 00 00 00 00 )
  }
  .method static pinvokeimpl("throws" as "fixture_add" cdecl) int32 ThrowingAdd(int32 a, int32 b)
      cil managed preservesig {}
  .method static pinvokeimpl("__Internal" as "fixture_add" cdecl) int32 InternalAdd(int32 a, int32 b)
      cil managed preservesig {}

  // The resolver: prints what it was asked (library, search paths or -1, whether the assembly is
  // this one), except when asked again for the library it was last asked for; answers the
  // fixture for "by-resolver" (counting those asks) and "libzendrix.dylib", throws for "throws",
  // else zero.
  .method static native int Resolve(string name, class [System.Private.CoreLib]System.Reflection.Assembly 'assembly',
      valuetype [System.Private.CoreLib]System.Nullable`1<valuetype [System.Private.CoreLib]System.Runtime.InteropServices.DllImportSearchPath> paths)
      cil managed
  {
    .maxstack 4
    ldarg.0
    ldstr "by-resolver"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s Repeated
    ldsfld int32 Program::s_calls
    ldc.i4.1
    add
    stsfld int32 Program::s_calls
    br.s Report
  Repeated:
    ldarg.0
    ldsfld string Program::s_last
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s Answer
  Report:
    ldarg.0
    stsfld string Program::s_last
    ldstr "resolver: "
    ldarg.0
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.m1
    ldarga.s paths
    call instance bool valuetype [System.Private.CoreLib]System.Nullable`1<valuetype [System.Private.CoreLib]System.Runtime.InteropServices.DllImportSearchPath>::get_HasValue()
    brfalse.s NoPaths
    pop
    ldarga.s paths
    call instance !0 valuetype [System.Private.CoreLib]System.Nullable`1<valuetype [System.Private.CoreLib]System.Runtime.InteropServices.DllImportSearchPath>::GetValueOrDefault()
  NoPaths:
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldarg.1
    ldsfld class [System.Private.CoreLib]System.Reflection.Assembly Program::s_assembly
    ceq
    call void [System.Private.CoreLib]System.Console::WriteLine(bool)
  Answer:
    ldarg.0
    ldstr "throws"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s NoThrow
    ldstr "the resolver failed"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  NoThrow:
    ldarg.0
    ldstr "by-resolver"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s Fixture
    ldarg.0
    ldstr "libzendrix.dylib"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s Fixture
    ldc.i4.0
    conv.i
    ret
  Fixture:
    call string [System.Private.CoreLib]System.AppContext::get_BaseDirectory()
    ldstr "/libpinvoke-fixture.so"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::Load(string)
    ret
  }

  // Sets the resolver for the assembly (or null) given; prints "set" or the exception's type.
  .method static void SetResolver(class [System.Private.CoreLib]System.Reflection.Assembly 'assembly',
      bool withResolver) cil managed
  {
    .maxstack 4
    .locals init (class [System.Private.CoreLib]System.Runtime.InteropServices.DllImportResolver V_resolver)
    ldarg.1
    brfalse.s Call
    ldnull
    ldftn native int Program::Resolve(string, class [System.Private.CoreLib]System.Reflection.Assembly,
        valuetype [System.Private.CoreLib]System.Nullable`1<valuetype [System.Private.CoreLib]System.Runtime.InteropServices.DllImportSearchPath>)
    newobj instance void [System.Private.CoreLib]System.Runtime.InteropServices.DllImportResolver::.ctor(object, native int)
    stloc.0
  Call:
    .try
    {
      ldarg.0
      ldloc.0
      call void [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::SetDllImportResolver(
          class [System.Private.CoreLib]System.Reflection.Assembly,
          class [System.Private.CoreLib]System.Runtime.InteropServices.DllImportResolver)
      ldstr "set"
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
      callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave.s Done
    }
  Done:
    ret
  }

  // Each import is called from a method of its own, set up after the resolver, so that no
  // engine looks the import up before the resolver is in place or out of the order shown.
  .method static void CallResolvedAdd(int32 a, int32 b) cil managed noinlining
  {
    ldarg.0
    ldarg.1
    call int32 Program::ResolvedAdd(int32, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ret
  }

  .method static void CallResolvedIsNull() cil managed noinlining
  {
    ldc.i4.0
    conv.i
    call int32 Program::ResolvedIsNull(native int)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ret
  }

  .method static void CallProbedAdd() cil managed noinlining
  {
    ldc.i4.1
    ldc.i4.1
    call int32 Program::ProbedAdd(int32, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ret
  }

  .method static void CallUnknownAdd() cil managed noinlining
  {
    ldc.i4.1
    ldc.i4.2
    call int32 Program::UnknownAdd(int32, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ret
  }

  .method static void CallInternalAdd() cil managed noinlining
  {
    ldc.i4.3
    ldc.i4.4
    call int32 Program::InternalAdd(int32, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ret
  }

  .method static void CallThrowingAdd() cil managed noinlining
  {
    ldc.i4.1
    ldc.i4.2
    call int32 Program::ThrowingAdd(int32, int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ret
  }

  // Runs one call that finds no library and prints the exception's type and message.
  .method static void Failing(int32 which) cil managed noinlining
  {
    .maxstack 4
    .try
    {
      ldarg.0
      brtrue.s Throwing
      call void Program::CallUnknownAdd()
      leave.s Done
    Throwing:
      call void Program::CallThrowingAdd()
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      dup
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
      callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
      ldstr ": "
      call string [System.Private.CoreLib]System.String::Concat(string, string)
      call void [System.Private.CoreLib]System.Console::Write(string)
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
    .maxstack 4
    ldtoken Program
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Type::get_Assembly()
    stsfld class [System.Private.CoreLib]System.Reflection.Assembly Program::s_assembly
    ldnull
    ldc.i4.1
    call void Program::SetResolver(class [System.Private.CoreLib]System.Reflection.Assembly, bool)
    ldsfld class [System.Private.CoreLib]System.Reflection.Assembly Program::s_assembly
    ldc.i4.0
    call void Program::SetResolver(class [System.Private.CoreLib]System.Reflection.Assembly, bool)
    ldsfld class [System.Private.CoreLib]System.Reflection.Assembly Program::s_assembly
    ldc.i4.1
    call void Program::SetResolver(class [System.Private.CoreLib]System.Reflection.Assembly, bool)
    ldsfld class [System.Private.CoreLib]System.Reflection.Assembly Program::s_assembly
    ldc.i4.1
    call void Program::SetResolver(class [System.Private.CoreLib]System.Reflection.Assembly, bool)
    // The resolver's library, then the same import again and another of the same library: the
    // resolver is asked once.
    ldc.i4.2
    ldc.i4.3
    call void Program::CallResolvedAdd(int32, int32)
    ldc.i4.4
    ldc.i4.5
    call void Program::CallResolvedAdd(int32, int32)
    call void Program::CallResolvedIsNull()
    // The resolver answers zero: probing finds the fixture.
    call void Program::CallProbedAdd()
    ldc.i4.0
    call void Program::Failing(int32)
    ldc.i4.1
    call void Program::Failing(int32)
    call void Program::CallInternalAdd()
    ldsfld int32 Program::s_calls
    ldc.i4.1
    bne.un.s Wrong
    ldc.i4.s 100
    ret
  Wrong:
    ldc.i4.1
    ret
  }
}
