// Runtime services reached by name: AppContext (start-up properties, process exit, the
// unhandled/first-chance exception events), Environment, GC and its weak references and
// ephemerons, RuntimeHelpers, RuntimeFeature, Unsafe, JitHelpers, ThrowHelper, Debugger,
// StackFrame/StackTrace/VornStackFrame, CriticalFinalizerObject, StartupHookProvider,
// AssemblyLoadContext, the Vorn helper types and the event-pipe entry points.
// Invariants:
//  - AppContext.Setup receives UTF-16 key and value arrays from the runtime; a key given twice
//    resolves to its last value.
//  - WeakReference* (namespace System, name starting with WeakReference) keep the runtime GC
//    handle in their first field with bit 0 set for resurrection tracking, and are finalizable.
//  - Ephemeron is a pair of references the collector scans weakly.
//  - RawData / RawArrayData give the address of an object's first field (16) and of an array's
//    first element (32) without a runtime call.

.namespace System
{
  .class public abstract auto ansi sealed beforefieldinit AppContext extends System.Object
  {
    .field private static string[] property_keys
    .field private static string[] property_values
    .field public static class System.UnhandledExceptionEventHandler UnhandledException
    .field public static class System.EventHandler`1<class System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs> FirstChanceException
    .field public static class System.EventHandler ProcessExit

    // Called once at start-up with the host's and the configuration file's properties.
    .method private hidebysig static void Setup(char** pNames, char** pValues, int32 count) cil managed
    {
      .maxstack 5
      .locals init (int32 V_index)
      ldarg.2
      newarr System.String
      stsfld string[] System.AppContext::property_keys
      ldarg.2
      newarr System.String
      stsfld string[] System.AppContext::property_values
      br.s Test
    Loop:
      ldsfld string[] System.AppContext::property_keys
      ldloc.0
      ldarg.0
      ldloc.0
      conv.i
      sizeof native int
      mul
      add
      ldind.i
      newobj instance void System.String::.ctor(char*)
      stelem.ref
      ldsfld string[] System.AppContext::property_values
      ldloc.0
      ldarg.1
      ldloc.0
      conv.i
      sizeof native int
      mul
      add
      ldind.i
      newobj instance void System.String::.ctor(char*)
      stelem.ref
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Test:
      ldloc.0
      ldarg.2
      blt.s Loop
      ret
    }

    .method public hidebysig static object GetData(string name) cil managed
    {
      .maxstack 3
      .locals init (int32 V_index)
      ldarg.0
      brtrue.s HaveName
      ldstr "name"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveName:
      ldsfld string[] System.AppContext::property_keys
      brfalse.s Missing
      ldsfld string[] System.AppContext::property_keys
      ldlen
      conv.i4
      stloc.0
    Loop:
      ldloc.0
      ldc.i4.1
      sub
      stloc.0
      ldloc.0
      ldc.i4.0
      blt.s Missing
      ldsfld string[] System.AppContext::property_keys
      ldloc.0
      ldelem.ref
      ldarg.0
      call bool System.String::Equals(string, string)
      brfalse.s Loop
      ldsfld string[] System.AppContext::property_values
      ldloc.0
      ldelem.ref
      ret
    Missing:
      ldnull
      ret
    }

    // The directory the runtime probes first for assemblies.
    .method public hidebysig specialname static string get_BaseDirectory() cil managed
    {
      .maxstack 8
      ldstr "APP_CONTEXT_BASE_DIRECTORY"
      call object System.AppContext::GetData(string)
      isinst System.String
      dup
      brtrue.s Done
      pop
      ldsfld string System.String::Empty
    Done:
      ret
    }

    // Called once when the process exits.
    .method private hidebysig static void OnProcessExit() cil managed
    {
      .maxstack 8
      ldsfld class System.EventHandler System.AppContext::ProcessExit
      dup
      brfalse.s None
      ldnull
      ldsfld class System.EventArgs System.EventArgs::Empty
      callvirt instance void System.EventHandler::Invoke(object, class System.EventArgs)
      ret
    None:
      pop
      ret
    }

    .method public hidebysig specialname static void add_UnhandledException(class System.UnhandledExceptionEventHandler 'value')
        cil managed
    {
      .maxstack 8
      ldsfld class System.UnhandledExceptionEventHandler System.AppContext::UnhandledException
      ldarg.0
      call class System.Delegate System.Delegate::Combine(class System.Delegate, class System.Delegate)
      castclass System.UnhandledExceptionEventHandler
      stsfld class System.UnhandledExceptionEventHandler System.AppContext::UnhandledException
      ret
    }

    .method public hidebysig specialname static void add_FirstChanceException(
        class System.EventHandler`1<class System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs> 'value') cil managed
    {
      .maxstack 8
      ldsfld class System.EventHandler`1<class System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs> System.AppContext::FirstChanceException
      ldarg.0
      call class System.Delegate System.Delegate::Combine(class System.Delegate, class System.Delegate)
      castclass class System.EventHandler`1<class System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs>
      stsfld class System.EventHandler`1<class System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs> System.AppContext::FirstChanceException
      ret
    }

    .method public hidebysig specialname static void add_ProcessExit(class System.EventHandler 'value') cil managed
    {
      .maxstack 8
      ldsfld class System.EventHandler System.AppContext::ProcessExit
      ldarg.0
      call class System.Delegate System.Delegate::Combine(class System.Delegate, class System.Delegate)
      castclass System.EventHandler
      stsfld class System.EventHandler System.AppContext::ProcessExit
      ret
    }
  }

  // Start-up hooks named by the environment would run arbitrary code; none are run.
  .class assembly abstract auto ansi sealed beforefieldinit StartupHookProvider extends System.Object
  {
    .method private hidebysig static void ProcessStartupHooks(string diagnosticStartupHooks) cil managed
    {
      .maxstack 8
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit Environment extends System.Object
  {
    .method public hidebysig static void Exit(int32 exitCode) cil managed internalcall
    {
    }

    .method assembly hidebysig static void FailFast(string message, class System.Exception exception,
        string errorSource) cil managed internalcall
    {
    }

    .method public hidebysig static string[] GetCommandLineArgs() cil managed internalcall
    {
    }

    .method private hidebysig static int32 GetProcessorCount() cil managed internalcall
    {
    }

    .method public hidebysig specialname static int32 get_ExitCode() cil managed internalcall
    {
    }

    .method public hidebysig specialname static void set_ExitCode(int32 'value') cil managed internalcall
    {
    }

    .method public hidebysig specialname static int32 get_TickCount() cil managed internalcall
    {
    }

    .method public hidebysig specialname static int64 get_TickCount64() cil managed internalcall
    {
    }

    .method public hidebysig static void FailFast(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldnull
      ldnull
      call void System.Environment::FailFast(string, class System.Exception, string)
      ret
    }

    .method public hidebysig specialname static int32 get_ProcessorCount() cil managed
    {
      .maxstack 8
      call int32 System.Environment::GetProcessorCount()
      ret
    }

    .method public hidebysig specialname static string get_NewLine() cil managed
    {
      .maxstack 8
      ldstr "\n"
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit GC extends System.Object
  {
    .method private hidebysig static void InternalCollect(int32 generation) cil managed internalcall
    {
    }

    .method private hidebysig static int64 GetTotalMemory(bool forceFullCollection) cil managed internalcall
    {
    }

    .method public hidebysig static void WaitForPendingFinalizers() cil managed internalcall
    {
    }

    .method private hidebysig static void _SuppressFinalize(object o) cil managed internalcall
    {
    }

    .method private hidebysig static void _ReRegisterForFinalize(object o) cil managed internalcall
    {
    }

    .method private hidebysig static int32 GetGeneration(object obj) cil managed internalcall
    {
    }

    .method private hidebysig static int32 GetMaxGeneration() cil managed internalcall
    {
    }

    .method private hidebysig static int32 GetCollectionCount(int32 generation) cil managed internalcall
    {
    }

    .method private hidebysig static void AddPressure(uint64 bytesAllocated) cil managed internalcall
    {
    }

    .method private hidebysig static void RemovePressure(uint64 bytesAllocated) cil managed internalcall
    {
    }

    .method public hidebysig static int64 GetAllocatedBytesForCurrentThread() cil managed internalcall
    {
    }

    .method public hidebysig static int64 GetTotalAllocatedBytes(bool precise) cil managed internalcall
    {
    }

    .method private hidebysig static void _GetGCMemoryInfo([out] int64& highMemoryLoadThresholdBytes,
        [out] int64& memoryLoadBytes, [out] int64& totalAvailableMemoryBytes,
        [out] int64& totalCommittedBytes, [out] int64& heapSizeBytes, [out] int64& fragmentedBytes)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Array AllocPinnedArray(class System.Type t, int32 length)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static object get_ephemeron_tombstone() cil managed internalcall
    {
    }

    .method assembly hidebysig static void register_ephemeron_array(
        valuetype System.Runtime.CompilerServices.Ephemeron[] 'array') cil managed internalcall
    {
    }

    .method public hidebysig static void Collect() cil managed
    {
      .maxstack 8
      call int32 System.GC::GetMaxGeneration()
      call void System.GC::InternalCollect(int32)
      ret
    }

    .method public hidebysig static void Collect(int32 generation) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      bge.s Valid
      ldstr "generation"
      ldstr "Value must be positive."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    Valid:
      ldarg.0
      call void System.GC::InternalCollect(int32)
      ret
    }

    .method public hidebysig static void SuppressFinalize(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Go
      ldstr "obj"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Go:
      ldarg.0
      call void System.GC::_SuppressFinalize(object)
      ret
    }

    .method public hidebysig static void ReRegisterForFinalize(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Go
      ldstr "obj"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Go:
      ldarg.0
      call void System.GC::_ReRegisterForFinalize(object)
      ret
    }

    // Keeps obj reachable up to this call.
    .method public hidebysig static void KeepAlive(object obj) cil managed noinlining
    {
      .maxstack 8
      ret
    }

    .method public hidebysig static int64 GetTotalMemoryBytes(bool forceFullCollection) cil managed
    {
      .maxstack 8
      ldarg.0
      call int64 System.GC::GetTotalMemory(bool)
      ret
    }

    .method public hidebysig static int32 GetGenerationOf(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      call int32 System.GC::GetGeneration(object)
      ret
    }

    .method public hidebysig specialname static int32 get_MaxGeneration() cil managed
    {
      .maxstack 8
      call int32 System.GC::GetMaxGeneration()
      ret
    }

    .method public hidebysig static int32 CollectionCount(int32 generation) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      bge.s Valid
      ldstr "generation"
      ldstr "Value must be positive."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    Valid:
      ldarg.0
      call int32 System.GC::GetCollectionCount(int32)
      ret
    }

    .method public hidebysig static void AddMemoryPressure(int64 bytesAllocated) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      conv.i8
      bgt.s Valid
      ldstr "bytesAllocated"
      ldstr "Value must be positive."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    Valid:
      ldarg.0
      call void System.GC::AddPressure(uint64)
      ret
    }

    .method public hidebysig static void RemoveMemoryPressure(int64 bytesAllocated) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      conv.i8
      bgt.s Valid
      ldstr "bytesAllocated"
      ldstr "Value must be positive."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    Valid:
      ldarg.0
      call void System.GC::RemovePressure(uint64)
      ret
    }
  }

  .class public auto ansi serializable beforefieldinit WeakReference extends System.Object
  {
    .field private native int handle

    .method public hidebysig specialname rtspecialname instance void .ctor(object target) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.0
      call instance void System.WeakReference::.ctor(object, bool)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(object target, bool trackResurrection) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldarg.1
      ldarg.2
      call native int System.Runtime.InteropServices.GCHandle::InternalAlloc(object, valuetype System.Runtime.InteropServices.GCHandleType)
      ldarg.2
      conv.i
      or
      stfld native int System.WeakReference::handle
      ret
    }

    .method public hidebysig newslot specialname virtual instance object get_Target() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.WeakReference::handle
      ldc.i4.m1
      conv.i
      ldc.i4.1
      conv.i
      xor
      and
      dup
      brtrue.s Alive
      pop
      ldnull
      ret
    Alive:
      call object System.Runtime.InteropServices.GCHandle::InternalGet(native int)
      ret
    }

    .method public hidebysig newslot specialname virtual instance void set_Target(object 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.WeakReference::handle
      ldc.i4.m1
      conv.i
      ldc.i4.1
      conv.i
      xor
      and
      ldarg.1
      call void System.Runtime.InteropServices.GCHandle::InternalSet(native int, object)
      ret
    }

    .method public hidebysig newslot specialname virtual instance bool get_IsAlive() cil managed
    {
      .maxstack 8
      ldarg.0
      callvirt instance object System.WeakReference::get_Target()
      ldnull
      cgt.un
      ret
    }

    .method public hidebysig newslot specialname virtual instance bool get_TrackResurrection() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.WeakReference::handle
      ldc.i4.1
      conv.i
      and
      ldc.i4.0
      conv.i
      cgt.un
      ret
    }

    .method family hidebysig virtual instance void Finalize() cil managed
    {
      .maxstack 3
      .locals init (native int V_handle)
      ldarg.0
      ldfld native int System.WeakReference::handle
      ldc.i4.m1
      conv.i
      ldc.i4.1
      conv.i
      xor
      and
      stloc.0
      ldloc.0
      brfalse.s Done
      ldarg.0
      ldarg.0
      ldfld native int System.WeakReference::handle
      ldc.i4.1
      conv.i
      and
      stfld native int System.WeakReference::handle
      ldloc.0
      call void System.Runtime.InteropServices.GCHandle::InternalFree(native int)
    Done:
      ret
    }
  }

  .class public auto ansi sealed serializable beforefieldinit WeakReference`1<class T> extends System.Object
  {
    .field private native int handle

    .method public hidebysig specialname rtspecialname instance void .ctor(!0 target) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.0
      call instance void class System.WeakReference`1<!0>::.ctor(!0, bool)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(!0 target, bool trackResurrection) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldarg.1
      box !0
      ldarg.2
      call native int System.Runtime.InteropServices.GCHandle::InternalAlloc(object, valuetype System.Runtime.InteropServices.GCHandleType)
      ldarg.2
      conv.i
      or
      stfld native int class System.WeakReference`1<!0>::handle
      ret
    }

    .method public hidebysig instance bool TryGetTarget([out] !0& target) cil managed
    {
      .maxstack 3
      .locals init (native int V_handle, object V_value)
      ldarg.0
      ldfld native int class System.WeakReference`1<!0>::handle
      ldc.i4.m1
      conv.i
      ldc.i4.1
      conv.i
      xor
      and
      stloc.0
      ldloc.0
      brfalse.s Dead
      ldloc.0
      call object System.Runtime.InteropServices.GCHandle::InternalGet(native int)
      stloc.1
      ldloc.1
      brfalse.s Dead
      ldarg.1
      ldloc.1
      unbox.any !0
      stobj !0
      ldc.i4.1
      ret
    Dead:
      ldarg.1
      initobj !0
      ldc.i4.0
      ret
    }

    .method public hidebysig instance void SetTarget(!0 target) cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int class System.WeakReference`1<!0>::handle
      ldc.i4.m1
      conv.i
      ldc.i4.1
      conv.i
      xor
      and
      ldarg.1
      box !0
      call void System.Runtime.InteropServices.GCHandle::InternalSet(native int, object)
      ret
    }

    .method family hidebysig virtual instance void Finalize() cil managed
    {
      .maxstack 3
      .locals init (native int V_handle)
      ldarg.0
      ldfld native int class System.WeakReference`1<!0>::handle
      ldc.i4.m1
      conv.i
      ldc.i4.1
      conv.i
      xor
      and
      stloc.0
      ldloc.0
      brfalse.s Done
      ldarg.0
      ldarg.0
      ldfld native int class System.WeakReference`1<!0>::handle
      ldc.i4.1
      conv.i
      and
      stfld native int class System.WeakReference`1<!0>::handle
      ldloc.0
      call void System.Runtime.InteropServices.GCHandle::InternalFree(native int)
    Done:
      ret
    }
  }

  // Static non-generic methods named Throw* never return; compiled callers rely on it.
  .class assembly abstract auto ansi sealed beforefieldinit ThrowHelper extends System.Object
  {
    .method assembly hidebysig static void ThrowArgumentNullException(string paramName) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    }

    .method assembly hidebysig static void ThrowArgumentOutOfRangeException(string paramName) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    }

    .method assembly hidebysig static void ThrowIndexOutOfRangeException() cil managed noinlining
    {
      .maxstack 8
      newobj instance void System.IndexOutOfRangeException::.ctor()
      throw
    }

    .method assembly hidebysig static void ThrowInvalidOperationException(string message) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    }

    .method assembly hidebysig static void ThrowNotSupportedException() cil managed noinlining
    {
      .maxstack 8
      newobj instance void System.NotSupportedException::.ctor()
      throw
    }

    // NotSupportedException unless T is one of the twelve element types of the vector types
    // (the signed and unsigned integers of 8 to 64 bits, Single, Double and the native integers).
    .method private hidebysig static void ThrowIfUnsupportedVectorBaseType<T>() cil managed
    {
      .maxstack 2
      .locals init (class System.Type V_type)
      ldtoken !!T
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      stloc.0
      ldloc.0
      ldtoken int8
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken uint8
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken int16
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken uint16
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken int32
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken uint32
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken int64
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken uint64
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken float32
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken float64
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken native int
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldloc.0
      ldtoken native uint
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue Supported
      ldstr "Specified type is not supported"
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    Supported:
      ret
    }

    .method assembly hidebysig static void ThrowForUnsupportedNumericsVectorBaseType<T>() cil managed
    {
      .maxstack 8
      call void System.ThrowHelper::ThrowIfUnsupportedVectorBaseType<!!T>()
      ret
    }

    .method assembly hidebysig static void ThrowForUnsupportedIntrinsicsVector64BaseType<T>() cil managed
    {
      .maxstack 8
      call void System.ThrowHelper::ThrowIfUnsupportedVectorBaseType<!!T>()
      ret
    }

    .method assembly hidebysig static void ThrowForUnsupportedIntrinsicsVector128BaseType<T>() cil managed
    {
      .maxstack 8
      call void System.ThrowHelper::ThrowIfUnsupportedVectorBaseType<!!T>()
      ret
    }

    .method assembly hidebysig static void ThrowForUnsupportedIntrinsicsVector256BaseType<T>() cil managed
    {
      .maxstack 8
      call void System.ThrowHelper::ThrowIfUnsupportedVectorBaseType<!!T>()
      ret
    }
  }
}

.namespace System.Runtime.ConstrainedExecution
{
  // Objects of its subclasses are finalized after ordinary finalizable objects.
  .class public abstract auto ansi beforefieldinit CriticalFinalizerObject extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method family hidebysig virtual instance void Finalize() cil managed
    {
      .maxstack 8
      ret
    }
  }
}

.namespace System.Runtime.CompilerServices
{
  // Key and value of one slot of an ephemeron table; the collector treats the value as live
  // only while the key is.
  .class assembly sequential ansi sealed beforefieldinit Ephemeron extends System.ValueType
  {
    .field assembly object key
    .field assembly object 'value'
  }

  // Views an object's data: Data sits at the first field offset of any object.
  .class assembly sequential ansi sealed beforefieldinit RawData extends System.Object
  {
    .field assembly uint8 Data
  }

  // Views an array's data: bounds pointer, element count, then Data at the first element.
  .class assembly sequential ansi sealed beforefieldinit RawArrayData extends System.Object
  {
    .field assembly native int Bounds
    .field assembly native uint Count
    .field assembly uint8 Data
  }

  // This runtime compiles code at run time, so dynamic code is both supported and compiled.
  .class public abstract auto ansi sealed beforefieldinit RuntimeFeature extends System.Object
  {
    .method public hidebysig specialname static bool get_IsDynamicCodeSupported() cil managed
    {
      .maxstack 8
      ldc.i4.1
      ret
    }

    .method public hidebysig specialname static bool get_IsDynamicCodeCompiled() cil managed
    {
      .maxstack 8
      ldc.i4.1
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit RuntimeHelpers extends System.Object
  {
    .method public hidebysig static void InitializeArray(class System.Array 'array',
        valuetype System.RuntimeFieldHandle fldHandle) cil managed internalcall
    {
    }

    .method public hidebysig static object GetObjectValue(object obj) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 InternalGetHashCode(object o) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 InternalTryGetHashCode(object o) cil managed internalcall
    {
    }

    .method private hidebysig static void RunClassConstructor(native int 'type') cil managed internalcall
    {
    }

    .method private hidebysig static void RunModuleConstructor(native int 'module') cil managed internalcall
    {
    }

    .method private hidebysig static void PrepareMethod(native int 'method', native int* instantiations,
        int32 ninst) cil managed internalcall
    {
    }

    .method private hidebysig static object GetUninitializedObjectInternal(native int 'type') cil managed internalcall
    {
    }

    .method private hidebysig static void* GetSpanDataFrom(valuetype System.RuntimeFieldHandle fldHandle,
        valuetype System.RuntimeTypeHandle targetTypeHandle, int32& count) cil managed internalcall
    {
    }

    .method public hidebysig static bool SufficientExecutionStack() cil managed internalcall
    {
    }

    .method public hidebysig static int32 GetHashCode(object o) cil managed
    {
      .maxstack 8
      ldarg.0
      call int32 System.Runtime.CompilerServices.RuntimeHelpers::InternalGetHashCode(object)
      ret
    }

    .method public hidebysig static bool Equals(object o1, object o2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call bool System.Object::Equals(object, object)
      ret
    }

    .method public hidebysig specialname static int32 get_OffsetToStringData() cil managed
    {
      .maxstack 8
      ldc.i4.s 20
      ret
    }

    .method public hidebysig static void RunClassConstructor(valuetype System.RuntimeTypeHandle 'type') cil managed
    {
      .maxstack 8
      ldarga.s 0
      call instance native int System.RuntimeTypeHandle::get_Value()
      call void System.Runtime.CompilerServices.RuntimeHelpers::RunClassConstructor(native int)
      ret
    }

    .method public hidebysig static void EnsureSufficientExecutionStack() cil managed
    {
      .maxstack 8
      call bool System.Runtime.CompilerServices.RuntimeHelpers::SufficientExecutionStack()
      brtrue.s Enough
      newobj instance void System.InsufficientExecutionStackException::.ctor()
      throw
    Enough:
      ret
    }

    .method assembly hidebysig static uint8& GetRawData(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      ldflda uint8 System.Runtime.CompilerServices.RawData::Data
      ret
    }

    .method public hidebysig static bool IsReferenceOrContainsReferences<T>() cil managed
    {
      .maxstack 8
      ldtoken !!T
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      callvirt instance bool System.Type::get_IsValueType()
      brtrue.s ValueType
      ldc.i4.1
      ret
    ValueType:
      ldtoken !!T
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      castclass System.RuntimeType
      call bool System.RuntimeTypeHandle::HasReferences(class System.RuntimeType)
      ret
    }

    // Values compare by their bits when the type is a primitive integer, bool, char or native
    // integer, or an enum over one of them; any other type (floating point included) does not.
    .method assembly hidebysig static bool IsBitwiseEquatable<T>() cil managed
    {
      .maxstack 2
      .locals init (uint8 V_code)
      ldtoken !!T
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      dup
      callvirt instance bool System.Type::get_IsValueType()
      brtrue.s ValueType
      pop
      ldc.i4.0
      ret
    ValueType:
      castclass System.RuntimeType
      call uint8 System.Enum::InternalGetCorElementType(class System.RuntimeType)
      stloc.0
      ldloc.0
      ldc.i4.2
      blt.un.s No
      ldloc.0
      ldc.i4.s 0x0b
      ble.un.s Yes
      ldloc.0
      ldc.i4.s 0x18
      beq.s Yes
      ldloc.0
      ldc.i4.s 0x19
      beq.s Yes
    No:
      ldc.i4.0
      ret
    Yes:
      ldc.i4.1
      ret
    }

    .method assembly hidebysig static bool ObjectHasComponentSize(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      isinst System.Array
      brtrue.s Yes
      ldarg.0
      isinst System.String
      ldnull
      cgt.un
      ret
    Yes:
      ldc.i4.1
      ret
    }

    .method assembly hidebysig static bool ObjectHasReferences(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.Type System.Object::GetType()
      castclass System.RuntimeType
      call bool System.RuntimeTypeHandle::HasReferences(class System.RuntimeType)
      ret
    }

    .method public hidebysig static valuetype System.ReadOnlySpan`1<!!T> CreateSpan<T>(
        valuetype System.RuntimeFieldHandle fldHandle) cil managed
    {
      .maxstack 4
      .locals init (int32 V_count, void* V_data)
      ldarg.0
      ldtoken !!T
      ldloca.s V_count
      call void* System.Runtime.CompilerServices.RuntimeHelpers::GetSpanDataFrom(valuetype System.RuntimeFieldHandle,
          valuetype System.RuntimeTypeHandle, int32&)
      stloc.1
      ldloc.1
      ldloc.0
      newobj instance void valuetype System.ReadOnlySpan`1<!!T>::.ctor(void*, int32)
      ret
    }
  }

  // Pointer and reference reinterpretation; the compilers expand most of these inline.
  .class public abstract auto ansi sealed beforefieldinit Unsafe extends System.Object
  {
    .method public hidebysig static !!T As<class T>(object o) cil managed
    {
      .maxstack 8
      ldarg.0
      ret
    }

    .method public hidebysig static !!TTo& As<TFrom, TTo>(!!TFrom& source) cil managed
    {
      .maxstack 8
      ldarg.0
      ret
    }

    .method public hidebysig static !!T& AsRef<T>(void* source) cil managed
    {
      .maxstack 8
      ldarg.0
      ret
    }

    .method public hidebysig static void* AsPointer<T>(!!T& 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.u
      ret
    }

    .method public hidebysig static bool AreSame<T>(!!T& left, !!T& right) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ceq
      ret
    }

    .method public hidebysig static bool IsAddressLessThan<T>(!!T& left, !!T& right) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      clt.un
      ret
    }

    .method public hidebysig static bool IsAddressGreaterThan<T>(!!T& left, !!T& right) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      cgt.un
      ret
    }

    .method public hidebysig static !!T& Add<T>(!!T& source, int32 elementOffset) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      conv.i
      sizeof !!T
      conv.i
      mul
      add
      ret
    }

    .method public hidebysig static !!T& AddByteOffset<T>(!!T& source, native int byteOffset) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      add
      ret
    }

    .method public hidebysig static !!T& SubtractByteOffset<T>(!!T& source, native int byteOffset) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      sub
      ret
    }

    .method public hidebysig static native int ByteOffset<T>(!!T& origin, !!T& target) cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      sub
      ret
    }

    .method public hidebysig static int32 SizeOf<T>() cil managed
    {
      .maxstack 8
      sizeof !!T
      ret
    }

    .method public hidebysig static !!T ReadUnaligned<T>(void* source) cil managed
    {
      .maxstack 8
      ldarg.0
      unaligned. 1
      ldobj !!T
      ret
    }

    .method public hidebysig static void WriteUnaligned<T>(void* destination, !!T 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      unaligned. 1
      stobj !!T
      ret
    }

    .method public hidebysig static !!T& Unbox<valuetype .ctor T>(object box) cil managed
    {
      .maxstack 8
      ldarg.0
      unbox !!T
      ret
    }

    .method public hidebysig static void Copy<T>(void* destination, !!T& source) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldobj !!T
      stobj !!T
      ret
    }

    .method public hidebysig static void CopyBlock(void* destination, void* source, uint32 byteCount) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      cpblk
      ret
    }

    .method public hidebysig static void CopyBlockUnaligned(void* destination, void* source, uint32 byteCount) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      unaligned. 1
      cpblk
      ret
    }

    .method public hidebysig static void InitBlock(void* startAddress, uint8 'value', uint32 byteCount) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      initblk
      ret
    }

    .method public hidebysig static void InitBlockUnaligned(void* startAddress, uint8 'value', uint32 byteCount) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      unaligned. 1
      initblk
      ret
    }

    .method public hidebysig static void SkipInit<T>([out] !!T& 'value') cil managed
    {
      .maxstack 8
      ret
    }

    .method public hidebysig static bool IsNullRef<T>(!!T& source) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      conv.u
      ceq
      ret
    }

    .method public hidebysig static !!T& NullRef<T>() cil managed
    {
      .maxstack 8
      ldc.i4.0
      conv.u
      ret
    }
  }

  .class assembly abstract auto ansi sealed beforefieldinit JitHelpers extends System.Object
  {
    // Compiled code treats a call to this as "do not inline the caller".
    .method assembly hidebysig static void DisableInline() cil managed noinlining
    {
      .maxstack 8
      ret
    }

    .method assembly hidebysig static bool EnumEquals<T>(!!T x, !!T y) cil managed
    {
      .maxstack 8
      ldarg.0
      box !!T
      castclass System.Enum
      call instance uint64 System.Enum::ToUInt64Bits()
      ldarg.1
      box !!T
      castclass System.Enum
      call instance uint64 System.Enum::ToUInt64Bits()
      ceq
      ret
    }

    // -1, 0 or 1: the widened values compared as unsigned 64-bit numbers for the unsigned 64-bit
    // and native unsigned bases, as signed ones otherwise (narrower unsigned bases widen with
    // zeros, so both orders agree there).
    .method assembly hidebysig static int32 EnumCompareTo<T>(!!T x, !!T y) cil managed
    {
      .maxstack 3
      .locals init (int64 V_x, int64 V_y, uint8 V_code)
      ldarg.0
      box !!T
      castclass System.Enum
      call instance uint64 System.Enum::ToUInt64Bits()
      stloc.0
      ldarg.1
      box !!T
      castclass System.Enum
      call instance uint64 System.Enum::ToUInt64Bits()
      stloc.1
      ldtoken !!T
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      castclass System.RuntimeType
      call uint8 System.Enum::InternalGetCorElementType(class System.RuntimeType)
      stloc.2
      ldloc.2
      ldc.i4.s 0x0b
      beq.s Unsigned
      ldloc.2
      ldc.i4.s 0x19
      beq.s Unsigned
      ldloc.0
      ldloc.1
      cgt
      ldloc.0
      ldloc.1
      clt
      sub
      ret
    Unsigned:
      ldloc.0
      ldloc.1
      cgt.un
      ldloc.0
      ldloc.1
      clt.un
      sub
      ret
    }
  }
}

.namespace System.Diagnostics
{
  .class public abstract auto ansi sealed beforefieldinit Debugger extends System.Object
  {
    .method private hidebysig static bool IsAttached_internal() cil managed internalcall
    {
    }

    .method private hidebysig static bool IsLogging() cil managed internalcall
    {
    }

    .method private hidebysig static void Log_icall(int32 level, string& category, string& message) cil managed internalcall
    {
    }

    .method public hidebysig static void Break() cil managed
    {
      .maxstack 8
      break
      ret
    }

    .method public hidebysig specialname static bool get_IsAttached() cil managed
    {
      .maxstack 8
      call bool System.Diagnostics.Debugger::IsAttached_internal()
      ret
    }
  }

  .class public auto ansi serializable beforefieldinit StackFrame extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method assembly hidebysig static bool GetFrameInfo(int32 skip, bool needFileInfo,
        [out] class System.Reflection.MethodBase& 'method', [out] string& file, [out] int32& ilOffset,
        [out] int32& nativeOffset, [out] int32& line, [out] int32& column) cil managed internalcall
    {
    }
  }

  .class public auto ansi serializable beforefieldinit StackTrace extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method assembly hidebysig static void GetTrace(class System.Exception& exc,
        [out] class System.Diagnostics.VornStackFrame[]& res, int32 skipFrames, bool needFileInfo)
        cil managed internalcall
    {
    }
  }

  // One frame of a stack trace as the runtime fills it.
  .class assembly sequential ansi sealed beforefieldinit VornStackFrame extends System.Object
  {
    .field assembly int32 il_offset
    .field assembly int32 native_offset
    .field assembly int64 method_address
    .field assembly uint32 method_index
    .field assembly class System.Reflection.MethodBase 'method'
    .field assembly string internal_method_name
    .field assembly string file_name
    .field assembly int32 line_number
    .field assembly int32 column_number

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }
}

.namespace System.Runtime.Loader
{
  // Managed side of an assembly load context. The runtime calls the static Vorn* and On*
  // methods with the context's GC handle (0 for the default context). A context's Load override
  // answers the runtime's Load callback; Resolving events and satellite resolution are not
  // provided yet, so those resolvers find nothing.
  .class public auto ansi beforefieldinit AssemblyLoadContext extends System.Object
  {
    .field private native int native_alc

    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method private hidebysig static native int InternalInitializeNativeALC(native int thisHandlePtr,
        native int name, bool representsTPALoadContext, bool isCollectible) cil managed internalcall
    {
    }

    .method private hidebysig static void PrepareForAssemblyLoadContextRelease(native int nativeAssemblyLoadContext,
        native int assemblyLoadContextStrong) cil managed internalcall
    {
    }

    .method private hidebysig static native int GetLoadContextForAssembly(
        class System.Reflection.RuntimeAssembly rtAsm) cil managed internalcall
    {
    }

    .method private hidebysig static class System.Reflection.Assembly[] InternalGetLoadedAssemblies()
        cil managed internalcall
    {
    }

    .method private hidebysig static class System.Reflection.Assembly InternalLoadFile(native int nativeAssemblyLoadContext,
        string assemblyFile, valuetype System.Threading.StackCrawlMark& stackMark) cil managed internalcall
    {
    }

    .method private hidebysig static class System.Reflection.Assembly InternalLoadFromStream(native int nativeAssemblyLoadContext,
        native int assm, int32 assmLength, native int pdb, int32 pdbLength) cil managed internalcall
    {
    }

    .method public hidebysig static class System.Reflection.Assembly[] GetLoadedAssemblies() cil managed
    {
      .maxstack 8
      call class System.Reflection.Assembly[] System.Runtime.Loader.AssemblyLoadContext::InternalGetLoadedAssemblies()
      ret
    }

    // ---- entry points the runtime calls ----

    // The assembly the context's Load override answers for the name; null for the default
    // context or a handle that names no context.
    .method private hidebysig static class System.Reflection.Assembly VornResolveUsingLoad(native int gchandle,
        string assemblyName) cil managed
    {
      .maxstack 3
      .locals init (class System.Runtime.Loader.AssemblyLoadContext V_context)
      ldarg.0
      brfalse.s NONE
      ldarg.0
      call object System.Runtime.InteropServices.GCHandle::InternalGet(native int)
      isinst System.Runtime.Loader.AssemblyLoadContext
      stloc.0
      ldloc.0
      brfalse.s NONE
      ldloc.0
      ldarg.1
      newobj instance void System.Reflection.AssemblyName::.ctor(string)
      callvirt instance class System.Reflection.Assembly System.Runtime.Loader.AssemblyLoadContext::Load(
          class System.Reflection.AssemblyName)
      ret
    NONE:
      ldnull
      ret
    }

    // What a context answers for a name before the runtime looks elsewhere: nothing, unless a
    // derived context overrides it.
    .method family hidebysig newslot virtual instance class System.Reflection.Assembly Load(
        class System.Reflection.AssemblyName assemblyName) cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method private hidebysig static class System.Reflection.Assembly VornResolveUsingResolvingEvent(native int gchandle,
        string assemblyName) cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method private hidebysig static class System.Reflection.Assembly VornResolveUsingResolveSatelliteAssembly(
        native int gchandle, string assemblyName) cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method private hidebysig static void OnAssemblyLoad(class System.Reflection.Assembly assembly_object) cil managed
    {
      .maxstack 8
      ret
    }

    .method private hidebysig static class System.Reflection.Assembly OnAssemblyResolve(
        class System.Reflection.Assembly assembly_object, string assemblyFullName) cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method private hidebysig static class System.Reflection.Assembly OnTypeResolve(
        class System.Reflection.Assembly assembly_object, string typeName) cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method private hidebysig static void VornResolveUnmanagedDll(string unmanagedDllName, native int gchandle,
        [out] native int& dll) cil managed
    {
      .maxstack 8
      ldarg.2
      ldc.i4.0
      conv.i
      stind.i
      ret
    }

    .method private hidebysig static void VornResolveUnmanagedDllUsingEvent(string unmanagedDllName,
        class System.Reflection.Assembly assembly_object, native int gchandle, [out] native int& dll) cil managed
    {
      .maxstack 8
      ldarg.3
      ldc.i4.0
      conv.i
      stind.i
      ret
    }
  }
}

.namespace Vorn
{
  .class assembly sequential ansi sealed beforefieldinit RuntimeClassHandle extends System.ValueType
  {
    .field private native int klass

    .method assembly hidebysig static native int GetTypeFromClass(native int klass) cil managed internalcall
    {
    }
  }

  .class assembly sequential ansi sealed beforefieldinit RuntimeGPtrArrayHandle extends System.ValueType
  {
    .field private native int 'array'

    .method assembly hidebysig static void GPtrArrayFree(native int ptr_array) cil managed internalcall
    {
    }
  }

  .class assembly sequential ansi sealed beforefieldinit SafeStringMarshal extends System.ValueType
  {
    .field private string str
    .field private native int marshaled_string

    .method assembly hidebysig static native int StringToUtf8_icall(string& str) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GFree(native int ptr) cil managed internalcall
    {
    }
  }

  // Canonical tuple shapes the runtime uses for its wrappers' value-type signatures.
  .class public sequential ansi sealed beforefieldinit ValueTuple extends System.ValueType
  {
  }

  .class public sequential ansi sealed beforefieldinit ValueTuple`1<T1> extends System.ValueType
  {
    .field public !0 Item1
  }

  .class public sequential ansi sealed beforefieldinit ValueTuple`2<T1, T2> extends System.ValueType
  {
    .field public !0 Item1
    .field public !1 Item2
  }

  .class public sequential ansi sealed beforefieldinit ValueTuple`3<T1, T2, T3> extends System.ValueType
  {
    .field public !0 Item1
    .field public !1 Item2
    .field public !2 Item3
  }

  .class public sequential ansi sealed beforefieldinit ValueTuple`4<T1, T2, T3, T4> extends System.ValueType
  {
    .field public !0 Item1
    .field public !1 Item2
    .field public !2 Item3
    .field public !3 Item4
  }

  .class public sequential ansi sealed beforefieldinit ValueTuple`5<T1, T2, T3, T4, T5> extends System.ValueType
  {
    .field public !0 Item1
    .field public !1 Item2
    .field public !2 Item3
    .field public !3 Item4
    .field public !4 Item5
  }

  .class public sequential ansi sealed beforefieldinit ValueTuple`6<T1, T2, T3, T4, T5, T6> extends System.ValueType
  {
    .field public !0 Item1
    .field public !1 Item2
    .field public !2 Item3
    .field public !3 Item4
    .field public !4 Item5
    .field public !5 Item6
  }

  .class public sequential ansi sealed beforefieldinit ValueTuple`7<T1, T2, T3, T4, T5, T6, T7> extends System.ValueType
  {
    .field public !0 Item1
    .field public !1 Item2
    .field public !2 Item3
    .field public !3 Item4
    .field public !4 Item5
    .field public !5 Item6
    .field public !6 Item7
  }
}

.namespace System.Diagnostics.Tracing
{
  // Event-pipe entry points; the runtime's diagnostics component behind them is a stub, so
  // sessions never start and every query answers "nothing".
  .class assembly abstract auto ansi sealed beforefieldinit EventPipeInternal extends System.Object
  {
    .method assembly hidebysig static native int CreateProvider(string providerName, native int callbackFunc,
        native int callbackContext) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int DefineEvent(native int provHandle, uint32 eventID, int64 keywords,
        uint32 eventVersion, uint32 level, void* pMetadata, uint32 metadataLength) cil managed internalcall
    {
    }

    .method assembly hidebysig static void DeleteProvider(native int provHandle) cil managed internalcall
    {
    }

    .method assembly hidebysig static uint64 Enable(char* outputFile, int32 format, uint32 circularBufferSizeInMB,
        void* providers, uint32 numProviders) cil managed internalcall
    {
    }

    .method assembly hidebysig static void Disable(uint64 sessionID) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 EventActivityIdControl(uint32 controlCode, void* activityId)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static bool GetNextEvent(uint64 sessionID, void* instance) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int GetProvider(char* providerName) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool GetSessionInfo(uint64 sessionID, void* pSessionInfo) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool SignalSession(uint64 sessionID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool WaitForSessionSignal(uint64 sessionID, int32 timeoutMs) cil managed internalcall
    {
    }

    .method assembly hidebysig static void WriteEventData(native int eventHandle, void* pEventData, uint32 dataCount,
        void* activityId, void* relatedActivityId) cil managed internalcall
    {
    }

    .method assembly hidebysig static float64 GetRuntimeCounterValue(int32 id) cil managed internalcall
    {
    }
  }
}
