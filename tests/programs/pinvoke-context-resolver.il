// A load context's LoadUnmanagedDll override answers the platform-invoke libraries of the
// assemblies loaded into it: asked with the library name when neither the context's cache nor a
// DllImport resolver has it, its library is cached for the context (another import of the same
// name does not ask again), and an answer of zero leaves the search to probing, which fails with
// DllNotFoundException naming the library. Each outcome is printed.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-context-resolver' {}

.class public auto ansi SecondContext extends [System.Private.CoreLib]System.Runtime.Loader.AssemblyLoadContext
{
  .field static int32 s_answered
  .field static string s_last

  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    ldstr "second"
    call instance void [System.Private.CoreLib]System.Runtime.Loader.AssemblyLoadContext::.ctor(string)
    ret
  }

  // Prints the library asked for (not again when asked twice in a row for one it refuses);
  // answers the fixture for "from-context" (counting those asks), else zero.
  .method family hidebysig virtual instance native int LoadUnmanagedDll(string name) cil managed
  {
    .maxstack 4
    ldarg.1
    ldstr "from-context"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s Refused
    ldsfld int32 SecondContext::s_answered
    ldc.i4.1
    add
    stsfld int32 SecondContext::s_answered
    ldstr "LoadUnmanagedDll: "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    call string [System.Private.CoreLib]System.AppContext::get_BaseDirectory()
    ldstr "/libpinvoke-fixture.so"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.NativeLibrary::Load(string)
    ret
  Refused:
    ldarg.1
    ldsfld string SecondContext::s_last
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s Zero
    ldarg.1
    stsfld string SecondContext::s_last
    ldstr "LoadUnmanagedDll: "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
  Zero:
    ldc.i4.0
    conv.i
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Calls the static method of Lib named, with the int32 arguments given (null: none); prints
  // its result or the exception it raised.
  .method static void Run(class [System.Private.CoreLib]System.Type lib, string name, object[] args) cil managed
  {
    .maxstack 4
    .try
    {
      ldarg.0
      ldarg.1
      callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Type::GetMethod(string)
      ldnull
      ldarg.2
      callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
      unbox.any [System.Private.CoreLib]System.Int32
      call void [System.Private.CoreLib]System.Console::WriteLine(int32)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Reflection.TargetInvocationException
    {
      callvirt instance class [System.Private.CoreLib]System.Exception [System.Private.CoreLib]System.Exception::get_InnerException()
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
    .maxstack 6
    .locals init (class [System.Private.CoreLib]System.Type V_lib, object[] V_args)
    newobj instance void SecondContext::.ctor()
    call string [System.Private.CoreLib]System.AppContext::get_BaseDirectory()
    ldstr "/ContextLib.dll"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    callvirt instance class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Runtime.Loader.AssemblyLoadContext::LoadFromAssemblyPath(string)
    ldstr "Lib"
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.Assembly::GetType(string)
    stloc.0
    ldc.i4.2
    newarr [System.Private.CoreLib]System.Object
    dup
    ldc.i4.0
    ldc.i4.2
    box [System.Private.CoreLib]System.Int32
    stelem.ref
    dup
    ldc.i4.1
    ldc.i4.3
    box [System.Private.CoreLib]System.Int32
    stelem.ref
    stloc.1
    ldloc.0
    ldstr "Add"
    ldloc.1
    call void Program::Run(class [System.Private.CoreLib]System.Type, string, object[])
    ldloc.0
    ldstr "Add"
    ldloc.1
    call void Program::Run(class [System.Private.CoreLib]System.Type, string, object[])
    ldloc.0
    ldstr "IsNull"
    ldnull
    call void Program::Run(class [System.Private.CoreLib]System.Type, string, object[])
    ldloc.0
    ldstr "Refused"
    ldnull
    call void Program::Run(class [System.Private.CoreLib]System.Type, string, object[])
    ldsfld int32 SecondContext::s_answered
    ldc.i4.1
    bne.un.s Wrong
    ldc.i4.s 100
    ret
  Wrong:
    ldc.i4.1
    ret
  }
}
