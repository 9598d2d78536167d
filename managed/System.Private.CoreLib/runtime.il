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

    // The current thread's frames, from this getter outwards.
    .method public hidebysig specialname static string get_StackTrace() cil managed noinlining
    {
      .maxstack 8
      ldc.i4.0
      ldc.i4.1
      newobj instance void System.Diagnostics.StackTrace::.ctor(int32, bool)
      call instance string System.Diagnostics.StackTrace::ToTrimmedString()
      ret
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

  // One frame: of the current thread (GetFrameInfo counts frames from its caller outwards,
  // passing over wrappers other than managed-to-native ones) or of an exception's recorded trace.
  // A frame without a method has unknown offsets (-1); a wrapper frame of a trace has only its
  // wrapper's name, and frame text leaves it out.
  .class public auto ansi serializable beforefieldinit StackFrame extends System.Object
  {
    .field private int32 il_offset
    .field private int32 native_offset
    .field private class System.Reflection.MethodBase 'method'
    .field private string file_name
    .field private int32 line_number
    .field private int32 column_number
    .field private string internal_method_name
    .field public static literal int32 OFFSET_UNKNOWN = int32(-1)

    // The frame of the method that calls the constructor.
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      ldnull
      ldc.i4.0
      call instance void System.Diagnostics.StackFrame::.ctor(class System.Diagnostics.VornStackFrame, bool)
      ldarg.0
      ldc.i4.1
      ldc.i4.0
      call instance bool System.Diagnostics.StackFrame::Fill(int32, bool)
      pop
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(bool needFileInfo) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      ldnull
      ldc.i4.0
      call instance void System.Diagnostics.StackFrame::.ctor(class System.Diagnostics.VornStackFrame, bool)
      ldarg.0
      ldc.i4.1
      ldarg.1
      call instance bool System.Diagnostics.StackFrame::Fill(int32, bool)
      pop
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int32 skipFrames) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      ldnull
      ldc.i4.0
      call instance void System.Diagnostics.StackFrame::.ctor(class System.Diagnostics.VornStackFrame, bool)
      ldarg.0
      ldarg.1
      ldc.i4.1
      add
      ldc.i4.0
      call instance bool System.Diagnostics.StackFrame::Fill(int32, bool)
      pop
      ret
    }

    // The frame skipFrames frames above the method that calls the constructor.
    .method public hidebysig specialname rtspecialname instance void .ctor(int32 skipFrames, bool needFileInfo)
        cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      ldnull
      ldc.i4.0
      call instance void System.Diagnostics.StackFrame::.ctor(class System.Diagnostics.VornStackFrame, bool)
      ldarg.0
      ldarg.1
      ldc.i4.1
      add
      ldarg.2
      call instance bool System.Diagnostics.StackFrame::Fill(int32, bool)
      pop
      ret
    }

    // A frame of a recorded trace (null: a frame with nothing known).
    .method assembly hidebysig specialname rtspecialname instance void .ctor(class System.Diagnostics.VornStackFrame frame,
        bool needFileInfo) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldc.i4.m1
      stfld int32 System.Diagnostics.StackFrame::il_offset
      ldarg.0
      ldc.i4.m1
      stfld int32 System.Diagnostics.StackFrame::native_offset
      ldarg.1
      brfalse.s Done
      ldarg.0
      ldarg.1
      ldfld int32 System.Diagnostics.VornStackFrame::il_offset
      stfld int32 System.Diagnostics.StackFrame::il_offset
      ldarg.0
      ldarg.1
      ldfld int32 System.Diagnostics.VornStackFrame::native_offset
      stfld int32 System.Diagnostics.StackFrame::native_offset
      ldarg.0
      ldarg.1
      ldfld class System.Reflection.MethodBase System.Diagnostics.VornStackFrame::'method'
      stfld class System.Reflection.MethodBase System.Diagnostics.StackFrame::'method'
      ldarg.0
      ldarg.1
      ldfld string System.Diagnostics.VornStackFrame::internal_method_name
      stfld string System.Diagnostics.StackFrame::internal_method_name
      ldarg.2
      brfalse.s Done
      ldarg.0
      ldarg.1
      ldfld string System.Diagnostics.VornStackFrame::file_name
      stfld string System.Diagnostics.StackFrame::file_name
      ldarg.0
      ldarg.1
      ldfld int32 System.Diagnostics.VornStackFrame::line_number
      stfld int32 System.Diagnostics.StackFrame::line_number
      ldarg.0
      ldarg.1
      ldfld int32 System.Diagnostics.VornStackFrame::column_number
      stfld int32 System.Diagnostics.StackFrame::column_number
    Done:
      ret
    }

    // Fills the frame depth frames above Fill's caller (0: the caller itself); false when the
    // thread has no such frame. GetFrameInfo counts two frames below that caller: its own
    // managed-to-native wrapper and Fill.
    .method assembly hidebysig instance bool Fill(int32 depth, bool needFileInfo) cil managed noinlining
    {
      .maxstack 8
      ldarg.1
      ldc.i4.0
      blt.s Missing
      ldarg.1
      ldc.i4.2
      add
      ldarg.2
      ldarg.0
      ldflda class System.Reflection.MethodBase System.Diagnostics.StackFrame::'method'
      ldarg.0
      ldflda string System.Diagnostics.StackFrame::file_name
      ldarg.0
      ldflda int32 System.Diagnostics.StackFrame::il_offset
      ldarg.0
      ldflda int32 System.Diagnostics.StackFrame::native_offset
      ldarg.0
      ldflda int32 System.Diagnostics.StackFrame::line_number
      ldarg.0
      ldflda int32 System.Diagnostics.StackFrame::column_number
      call bool System.Diagnostics.StackFrame::GetFrameInfo(int32, bool, class System.Reflection.MethodBase&,
          string&, int32&, int32&, int32&, int32&)
      ret
    Missing:
      ldc.i4.0
      ret
    }

    .method public hidebysig newslot virtual instance class System.Reflection.MethodBase GetMethod() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Reflection.MethodBase System.Diagnostics.StackFrame::'method'
      ret
    }

    .method public hidebysig newslot virtual instance int32 GetILOffset() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Diagnostics.StackFrame::il_offset
      ret
    }

    .method public hidebysig newslot virtual instance int32 GetNativeOffset() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Diagnostics.StackFrame::native_offset
      ret
    }

    .method public hidebysig newslot virtual instance string GetFileName() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Diagnostics.StackFrame::file_name
      ret
    }

    .method public hidebysig newslot virtual instance int32 GetFileLineNumber() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Diagnostics.StackFrame::line_number
      ret
    }

    .method public hidebysig newslot virtual instance int32 GetFileColumnNumber() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Diagnostics.StackFrame::column_number
      ret
    }

    // "   at " Type.Method[T,U](Type name, ...) [" in FILE:line N"], then "\n"; nothing for a
    // frame without a method (a wrapper's).
    .method assembly hidebysig instance void AppendText(class System.Text.StringBuilder sb) cil managed
    {
      .maxstack 4
      .locals init (class System.Reflection.MethodBase V_method)
      ldarg.0
      ldfld class System.Reflection.MethodBase System.Diagnostics.StackFrame::'method'
      call class System.Reflection.MethodBase System.Diagnostics.StackFrame::Declared(class System.Reflection.MethodBase)
      stloc.0
      ldloc.0
      brfalse Done
      ldarg.1
      ldstr "   at "
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      pop
      ldarg.1
      ldloc.0
      callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType()
      call void System.Diagnostics.StackFrame::AppendDeclaringType(class System.Text.StringBuilder, class System.Type)
      ldarg.1
      ldloc.0
      callvirt instance string System.Reflection.MemberInfo::get_Name()
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      pop
      ldloc.0
      callvirt instance bool System.Reflection.MethodBase::get_IsGenericMethod()
      brfalse.s Parameters
      ldarg.1
      ldloc.0
      callvirt instance class System.Type[] System.Reflection.MethodBase::GetGenericArguments()
      call void System.Diagnostics.StackFrame::AppendGenericArguments(class System.Text.StringBuilder, class System.Type[])
    Parameters:
      ldarg.1
      ldloc.0
      callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters()
      call void System.Diagnostics.StackFrame::AppendParameters(class System.Text.StringBuilder, class System.Reflection.ParameterInfo[])
      ldarg.0
      ldfld string System.Diagnostics.StackFrame::file_name
      brfalse.s EndLine
      ldarg.1
      ldstr " in "
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      ldarg.0
      ldfld string System.Diagnostics.StackFrame::file_name
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      ldstr ":line "
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      ldarg.0
      ldflda int32 System.Diagnostics.StackFrame::line_number
      call instance string System.Int32::ToString()
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      pop
    EndLine:
      ldarg.1
      ldc.i4.s 10
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
    Done:
      ret
    }

    // The method as declared: a generic method's definition, a method of a generic type's
    // instance the same method of the type's definition, so the text names type parameters.
    .method private hidebysig static class System.Reflection.MethodBase Declared(class System.Reflection.MethodBase m)
        cil managed
    {
      .maxstack 8
      .locals init (class System.Type V_type)
      ldarg.0
      brfalse.s Done
      ldarg.0
      callvirt instance bool System.Reflection.MethodBase::get_IsGenericMethod()
      brfalse.s OwnType
      ldarg.0
      callvirt instance bool System.Reflection.MethodBase::get_IsGenericMethodDefinition()
      brtrue.s OwnType
      ldarg.0
      isinst System.Reflection.MethodInfo
      brfalse.s OwnType
      ldarg.0
      castclass System.Reflection.MethodInfo
      callvirt instance class System.Reflection.MethodInfo System.Reflection.MethodInfo::GetGenericMethodDefinition()
      starg.s m
    OwnType:
      ldarg.0
      callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType()
      stloc.0
      ldloc.0
      brfalse.s Done
      ldloc.0
      callvirt instance bool System.Type::get_IsGenericType()
      brfalse.s Done
      ldloc.0
      callvirt instance bool System.Type::get_IsGenericTypeDefinition()
      brtrue.s Done
      ldarg.0
      callvirt instance valuetype System.RuntimeMethodHandle System.Reflection.MethodBase::get_MethodHandle()
      ldloc.0
      callvirt instance class System.Type System.Type::GetGenericTypeDefinition()
      callvirt instance valuetype System.RuntimeTypeHandle System.Type::get_TypeHandle()
      call class System.Reflection.MethodBase System.Reflection.MethodBase::GetMethodFromHandle(
          valuetype System.RuntimeMethodHandle, valuetype System.RuntimeTypeHandle)
      dup
      brfalse.s Keep
      starg.s m
      br.s Done
    Keep:
      pop
    Done:
      ldarg.0
      ret
    }

    // The declaring type's full name ('+' between nested names), then "."; nothing for a
    // method of no type.
    .method private hidebysig static void AppendDeclaringType(class System.Text.StringBuilder sb, class System.Type t)
        cil managed
    {
      .maxstack 8
      ldarg.1
      brfalse.s Done
      ldarg.0
      ldarg.1
      callvirt instance string System.Type::get_FullName()
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      ldc.i4.s 46
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
    Done:
      ret
    }

    // "[T,U]".
    .method private hidebysig static void AppendGenericArguments(class System.Text.StringBuilder sb, class System.Type[] args)
        cil managed
    {
      .maxstack 8
      .locals init (int32 V_index)
      ldarg.0
      ldc.i4.s 91
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
      br.s Next
    Argument:
      ldloc.0
      brfalse.s First
      ldarg.0
      ldc.i4.s 44
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
    First:
      ldarg.0
      ldarg.1
      ldloc.0
      ldelem.ref
      callvirt instance string System.Reflection.MemberInfo::get_Name()
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      pop
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldloc.0
      ldarg.1
      ldlen
      conv.i4
      blt.s Argument
      ldarg.0
      ldc.i4.s 93
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
      ret
    }

    // "(Type name, Type name)".
    .method private hidebysig static void AppendParameters(class System.Text.StringBuilder sb,
        class System.Reflection.ParameterInfo[] parameters) cil managed
    {
      .maxstack 8
      .locals init (int32 V_index, class System.Reflection.ParameterInfo V_parameter)
      ldarg.0
      ldc.i4.s 40
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
      br.s Next
    Parameter:
      ldarg.1
      ldloc.0
      ldelem.ref
      stloc.1
      ldloc.0
      brfalse.s First
      ldarg.0
      ldstr ", "
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      pop
    First:
      ldarg.0
      ldloc.1
      callvirt instance class System.Type System.Reflection.ParameterInfo::get_ParameterType()
      callvirt instance string System.Reflection.MemberInfo::get_Name()
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      ldc.i4.s 32
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      ldloc.1
      callvirt instance string System.Reflection.ParameterInfo::get_Name()
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      pop
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldarg.1
      brfalse.s Close
      ldloc.0
      ldarg.1
      ldlen
      conv.i4
      blt.s Parameter
    Close:
      ldarg.0
      ldc.i4.s 41
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
      ret
    }

    .method assembly hidebysig static bool GetFrameInfo(int32 skip, bool needFileInfo,
        [out] class System.Reflection.MethodBase& 'method', [out] string& file, [out] int32& ilOffset,
        [out] int32& nativeOffset, [out] int32& line, [out] int32& column) cil managed internalcall
    {
    }
  }

  // The frames of the current thread or of an exception's recorded trace.
  .class public auto ansi serializable beforefieldinit StackTrace extends System.Object
  {
    .field private class System.Diagnostics.StackFrame[] frames
    .field private int32 count

    // The frames from the method that calls the constructor outwards.
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldc.i4.1
      ldc.i4.0
      call instance void System.Diagnostics.StackTrace::FillCurrent(int32, bool)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(bool fNeedFileInfo) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldc.i4.1
      ldarg.1
      call instance void System.Diagnostics.StackTrace::FillCurrent(int32, bool)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int32 skipFrames, bool fNeedFileInfo)
        cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.1
      ldc.i4.0
      bge.s Counted
      ldstr "skipFrames"
      ldstr "Non-negative number required."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    Counted:
      ldarg.0
      ldarg.1
      ldc.i4.1
      add
      ldarg.2
      call instance void System.Diagnostics.StackTrace::FillCurrent(int32, bool)
      ret
    }

    // The frames an exception recorded, from where it was thrown to where it was caught.
    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Exception e) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.0
      call instance void System.Diagnostics.StackTrace::.ctor(class System.Exception, bool)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Exception e,
        bool fNeedFileInfo) cil managed
    {
      .maxstack 8
      .locals init (class System.Diagnostics.VornStackFrame[] V_recorded, int32 V_index)
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.1
      brtrue.s Given
      ldstr "e"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Given:
      ldarga.s e
      ldloca.s V_recorded
      ldc.i4.0
      ldarg.2
      call void System.Diagnostics.StackTrace::GetTrace(class System.Exception&,
          class System.Diagnostics.VornStackFrame[]&, int32, bool)
      ldarg.0
      ldloc.0
      ldlen
      conv.i4
      newarr System.Diagnostics.StackFrame
      stfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
      br.s Next
    Frame:
      ldarg.0
      ldfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
      ldloc.1
      ldloc.0
      ldloc.1
      ldelem.ref
      ldarg.2
      newobj instance void System.Diagnostics.StackFrame::.ctor(class System.Diagnostics.VornStackFrame, bool)
      stelem.ref
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Next:
      ldloc.1
      ldloc.0
      ldlen
      conv.i4
      blt.s Frame
      ldarg.0
      ldloc.1
      stfld int32 System.Diagnostics.StackTrace::count
      ret
    }

    // Collects the frames from depth frames above FillCurrent's caller (0: the caller) outwards.
    .method private hidebysig instance void FillCurrent(int32 depth, bool needFileInfo) cil managed noinlining
    {
      .maxstack 8
      .locals init (class System.Diagnostics.StackFrame V_frame, class System.Diagnostics.StackFrame[] V_larger)
      ldarg.0
      ldc.i4.8
      newarr System.Diagnostics.StackFrame
      stfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
    Frame:
      ldnull
      ldarg.2
      newobj instance void System.Diagnostics.StackFrame::.ctor(class System.Diagnostics.VornStackFrame, bool)
      stloc.0
      ldloc.0
      ldarg.1
      ldc.i4.1
      add
      ldarg.2
      callvirt instance bool System.Diagnostics.StackFrame::Fill(int32, bool)
      brfalse.s Done
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      ldarg.0
      ldfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
      ldlen
      conv.i4
      blt.s Room
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      ldc.i4.2
      mul
      newarr System.Diagnostics.StackFrame
      stloc.1
      ldarg.0
      ldfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
      ldloc.1
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldarg.0
      ldloc.1
      stfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
    Room:
      ldarg.0
      ldfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      ldloc.0
      stelem.ref
      ldarg.0
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      ldc.i4.1
      add
      stfld int32 System.Diagnostics.StackTrace::count
      ldarg.1
      ldc.i4.1
      add
      starg.s depth
      br.s Frame
    Done:
      ret
    }

    .method public hidebysig newslot specialname virtual instance int32 get_FrameCount() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      ret
    }

    // Null for an index outside the trace.
    .method public hidebysig newslot virtual instance class System.Diagnostics.StackFrame GetFrame(int32 index) cil managed
    {
      .maxstack 8
      ldarg.1
      ldc.i4.0
      blt.s Outside
      ldarg.1
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      bge.s Outside
      ldarg.0
      ldfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
      ldarg.1
      ldelem.ref
      ret
    Outside:
      ldnull
      ret
    }

    .method public hidebysig newslot virtual instance class System.Diagnostics.StackFrame[] GetFrames() cil managed
    {
      .maxstack 8
      .locals init (class System.Diagnostics.StackFrame[] V_copy)
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      newarr System.Diagnostics.StackFrame
      stloc.0
      ldarg.0
      ldfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
      ldloc.0
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldloc.0
      ret
    }

    // One line per frame with a method, each ending in "\n".
    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      .locals init (class System.Text.StringBuilder V_text, int32 V_index)
      newobj instance void System.Text.StringBuilder::.ctor()
      stloc.0
      br.s Next
    Frame:
      ldarg.0
      ldfld class System.Diagnostics.StackFrame[] System.Diagnostics.StackTrace::frames
      ldloc.1
      ldelem.ref
      ldloc.0
      callvirt instance void System.Diagnostics.StackFrame::AppendText(class System.Text.StringBuilder)
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Next:
      ldloc.1
      ldarg.0
      ldfld int32 System.Diagnostics.StackTrace::count
      blt.s Frame
      ldloc.0
      callvirt instance string System.Object::ToString()
      ret
    }

    // The text without the last line's "\n" (the form of Exception.StackTrace and
    // Environment.StackTrace); null when no frame has a method.
    .method assembly hidebysig instance string ToTrimmedString() cil managed
    {
      .maxstack 8
      .locals init (string V_text)
      ldarg.0
      callvirt instance string System.Object::ToString()
      stloc.0
      ldloc.0
      callvirt instance int32 System.String::get_Length()
      brtrue.s Trim
      ldnull
      ret
    Trim:
      ldloc.0
      ldc.i4.0
      ldloc.0
      callvirt instance int32 System.String::get_Length()
      ldc.i4.1
      sub
      call string System.Diagnostics.StackTrace::Prefix(string, int32, int32)
      ret
    }

    .method private hidebysig static string Prefix(string text, int32 start, int32 length) cil managed
    {
      .maxstack 8
      .locals init (char[] V_chars, int32 V_index)
      ldarg.2
      newarr System.Char
      stloc.0
      br.s Next
    Unit:
      ldloc.0
      ldloc.1
      ldarg.0
      ldarg.1
      ldloc.1
      add
      callvirt instance char System.String::get_Chars(int32)
      stelem.i2
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Next:
      ldloc.1
      ldarg.2
      blt.s Unit
      ldloc.0
      newobj instance void System.String::.ctor(char[])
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
  // Managed side of an assembly load context. Each object attaches to a native context when it
  // is made (the default one for Default, a new one otherwise) through a normal GC handle the
  // native context keeps: contexts are never collected. The runtime calls the static Vorn* and
  // On* methods with that handle (0 for the default context). A context's Load and
  // LoadUnmanagedDll overrides answer the runtime's assembly and native-library resolution;
  // Resolving events and satellite resolution are not provided, so those resolvers find nothing.
  .class public auto ansi beforefieldinit AssemblyLoadContext extends System.Object
  {
    .field private native int native_alc
    .field private string _name
    .field private static class System.Runtime.Loader.AssemblyLoadContext s_default

    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.0 ldc.i4.0 call instance void System.Runtime.Loader.AssemblyLoadContext::.ctor(string, bool, bool) ret }
    .method family hidebysig specialname rtspecialname instance void .ctor(bool isCollectible) cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.0 ldarg.1 call instance void System.Runtime.Loader.AssemblyLoadContext::.ctor(string, bool, bool) ret }
    .method public hidebysig specialname rtspecialname instance void .ctor(string name) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 ldc.i4.0 call instance void System.Runtime.Loader.AssemblyLoadContext::.ctor(string, bool, bool) ret }
    .method public hidebysig specialname rtspecialname instance void .ctor(string name, bool isCollectible) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 ldarg.2 call instance void System.Runtime.Loader.AssemblyLoadContext::.ctor(string, bool, bool) ret }

    .method private hidebysig specialname rtspecialname instance void .ctor(string name, bool isDefault, bool isCollectible)
        cil managed
    {
      .maxstack 8
      .locals init (native int utf8, string text)
      ldarg.0 call instance void System.Object::.ctor()
      ldarg.0 ldarg.1 stfld string System.Runtime.Loader.AssemblyLoadContext::_name
      ldarg.1 stloc text
      ldarg.1 brfalse.s Unnamed
      ldloca.s text call native int Vorn.SafeStringMarshal::StringToUtf8_icall(string&) stloc utf8
    Unnamed:
      ldarg.0
      ldarg.0 ldc.i4.2 call native int System.Runtime.InteropServices.GCHandle::InternalAlloc(object, valuetype System.Runtime.InteropServices.GCHandleType)
      ldloc utf8 ldarg.2 ldarg.3
      call native int System.Runtime.Loader.AssemblyLoadContext::InternalInitializeNativeALC(native int, native int, bool, bool)
      stfld native int System.Runtime.Loader.AssemblyLoadContext::native_alc
      ldloc utf8 brfalse.s Done
      ldloc utf8 call void Vorn.SafeStringMarshal::GFree(native int)
    Done:
      ret
    }

    // The context the runtime loads applications into (made on first use; a race keeps one).
    .method public hidebysig specialname static class System.Runtime.Loader.AssemblyLoadContext get_Default() cil managed
    {
      .maxstack 8
      ldsfld class System.Runtime.Loader.AssemblyLoadContext System.Runtime.Loader.AssemblyLoadContext::s_default brtrue.s Made
      ldsflda class System.Runtime.Loader.AssemblyLoadContext System.Runtime.Loader.AssemblyLoadContext::s_default
      ldnull ldc.i4.1 ldc.i4.0 newobj instance void System.Runtime.Loader.AssemblyLoadContext::.ctor(string, bool, bool)
      ldnull call object System.Threading.Interlocked::CompareExchange(object&, object, object) pop
    Made:
      ldsfld class System.Runtime.Loader.AssemblyLoadContext System.Runtime.Loader.AssemblyLoadContext::s_default ret
    }

    .method public hidebysig specialname instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0 ldfld string System.Runtime.Loader.AssemblyLoadContext::_name dup brtrue.s Named
      pop ldstr "<default>"
    Named:
      ret
    }
    .method public hidebysig specialname instance bool get_IsCollectible() cil managed { .maxstack 8 ldc.i4.0 ret }
    .method public hidebysig virtual instance string ToString() cil managed
    { .maxstack 8 ldstr "\"" ldarg.0 call instance string System.Runtime.Loader.AssemblyLoadContext::get_Name() ldstr "\"" call string System.String::Concat(string, string, string) ret }

    // The context an assembly was loaded into.
    .method public hidebysig static class System.Runtime.Loader.AssemblyLoadContext GetLoadContext(class System.Reflection.Assembly assembly) cil managed
    {
      .maxstack 8
      .locals init (native int 'handle')
      ldarg.0 brtrue.s Have
      ldstr "assembly" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.0 isinst System.Reflection.RuntimeAssembly brtrue.s Runtime
      ldnull ret
    Runtime:
      ldarg.0 castclass System.Reflection.RuntimeAssembly
      call native int System.Runtime.Loader.AssemblyLoadContext::GetLoadContextForAssembly(class System.Reflection.RuntimeAssembly) stloc 'handle'
      ldloc 'handle' call object System.Runtime.InteropServices.GCHandle::InternalGet(native int)
      isinst System.Runtime.Loader.AssemblyLoadContext dup brtrue.s Done
      pop call class System.Runtime.Loader.AssemblyLoadContext System.Runtime.Loader.AssemblyLoadContext::get_Default()
    Done:
      ret
    }

    .method public hidebysig reqsecobj instance class System.Reflection.Assembly LoadFromAssemblyPath(string assemblyPath) cil managed noinlining
    {
      .maxstack 8
      .locals init (valuetype System.Threading.StackCrawlMark mark)
      ldc.i4.1 stloc mark
      ldarg.0 ldfld native int System.Runtime.Loader.AssemblyLoadContext::native_alc ldarg.1 ldloca.s mark
      call class System.Reflection.Assembly System.Runtime.Loader.AssemblyLoadContext::InternalLoadFile(native int, string, valuetype System.Threading.StackCrawlMark&)
      ret
    }

    .method public hidebysig reqsecobj instance class System.Reflection.Assembly LoadFromAssemblyName(class System.Reflection.AssemblyName assemblyName) cil managed noinlining
    {
      .maxstack 8
      .locals init (valuetype System.Threading.StackCrawlMark mark, class System.Reflection.Assembly found)
      ldarg.1 brtrue.s Have
      ldstr "assemblyName" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldc.i4.1 stloc mark
      ldarg.1 callvirt instance string System.Reflection.AssemblyName::get_FullName() ldloca.s mark
      ldarg.0 ldfld native int System.Runtime.Loader.AssemblyLoadContext::native_alc
      call class System.Reflection.Assembly System.Reflection.Assembly::InternalLoad(string, valuetype System.Threading.StackCrawlMark&, native int)
      dup brtrue.s Found
      pop ldstr "Could not load file or assembly '" ldarg.1 callvirt instance string System.Reflection.AssemblyName::get_FullName() ldstr "'."
      call string System.String::Concat(string, string, string)
      newobj instance void System.IO.FileNotFoundException::.ctor(string) throw
    Found:
      ret
    }

    // An assembly from the bytes a stream holds from its position on.
    .method public hidebysig instance class System.Reflection.Assembly LoadFromStream(class System.IO.Stream assembly) cil managed
    {
      .maxstack 8
      .locals init (uint8[] bytes, int32 length, int32 got, int32 n, uint8& pinned p)
      ldarg.1 brtrue.s Have
      ldstr "assembly" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.1 callvirt instance int64 System.IO.Stream::get_Length() ldarg.1 callvirt instance int64 System.IO.Stream::get_Position() sub
      dup ldc.i4 0x7FFFFFFF conv.i8 ble.s Fits
      pop ldstr "assembly" ldstr "The stream is too long." newobj instance void System.ArgumentException::.ctor(string, string) throw
    Fits:
      conv.i4 stloc length
      ldloc length newarr System.Byte stloc bytes
    Read:
      ldloc got ldloc length bge.s Loaded
      ldarg.1 ldloc bytes ldloc got ldloc length ldloc got sub callvirt instance int32 System.IO.Stream::Read(uint8[], int32, int32) stloc n
      ldloc n brfalse.s Loaded
      ldloc got ldloc n add stloc got br.s Read
    Loaded:
      ldloc got brfalse.s Empty
      ldloc bytes ldc.i4.0 ldelema System.Byte stloc p
      ldarg.0 ldfld native int System.Runtime.Loader.AssemblyLoadContext::native_alc
      ldloc p conv.u ldloc got ldc.i4.0 conv.i ldc.i4.0
      call class System.Reflection.Assembly System.Runtime.Loader.AssemblyLoadContext::InternalLoadFromStream(native int, native int, int32, native int, int32)
      ret
    Empty:
      ldstr "Bad IL format: the stream holds no bytes."
      newobj instance void System.BadImageFormatException::.ctor(string) throw
    }

    // What a context answers for a native library before the runtime probes for it: nothing,
    // unless a derived context overrides it.
    .method family hidebysig newslot virtual instance native int LoadUnmanagedDll(string unmanagedDllName) cil managed
    { .maxstack 8 ldc.i4.0 conv.i ret }
    .method family hidebysig instance native int LoadUnmanagedDllFromPath(string unmanagedDllPath) cil managed
    { .maxstack 8 ldarg.1 call native int System.Runtime.InteropServices.NativeLibrary::Load(string) ret }

    .property class System.Runtime.Loader.AssemblyLoadContext Default() { .get class System.Runtime.Loader.AssemblyLoadContext System.Runtime.Loader.AssemblyLoadContext::get_Default() }
    .property instance string Name() { .get instance string System.Runtime.Loader.AssemblyLoadContext::get_Name() }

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

    // The library a non-default context's LoadUnmanagedDll override answers (0: none).
    .method private hidebysig static void VornResolveUnmanagedDll(string unmanagedDllName, native int gchandle,
        [out] native int& dll) cil managed
    {
      .maxstack 8
      .locals init (class System.Runtime.Loader.AssemblyLoadContext context)
      ldarg.2 ldc.i4.0 conv.i stind.i
      ldarg.1 brfalse.s Done
      ldarg.1 call object System.Runtime.InteropServices.GCHandle::InternalGet(native int)
      isinst System.Runtime.Loader.AssemblyLoadContext stloc context
      ldloc context brfalse.s Done
      ldarg.2 ldloc context ldarg.0 callvirt instance native int System.Runtime.Loader.AssemblyLoadContext::LoadUnmanagedDll(string) stind.i
    Done:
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
  // sessions never start and every query answers "nothing". Provider and event handles passed
  // to DefineEvent and WriteEventData are the non-zero ones CreateProvider and DefineEvent gave.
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

    // The runtime's counter of that id (0 assemblies loaded, 1 exceptions thrown, 2 to 4
    // generation sizes, 5 percentage of time in the collector, 6 to 8 compiled IL bytes, methods
    // and compilation time); 0 for any other id.
    .method assembly hidebysig static uint64 GetRuntimeCounterValue(int32 id) cil managed internalcall
    {
    }
  }

  // The runtime's thread-pool and lock-contention events; each answers whether the event pipe
  // took the event. The handles and identifiers are the caller's, passed on unchanged.
  .class assembly abstract auto ansi sealed beforefieldinit NativeRuntimeEventSource extends System.Object
  {
    .method assembly hidebysig static bool LogThreadPoolWorkerThreadStart(uint32 activeWorkerThreadCount,
        uint32 retiredWorkerThreadCount, uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolWorkerThreadStop(uint32 activeWorkerThreadCount,
        uint32 retiredWorkerThreadCount, uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolWorkerThreadWait(uint32 activeWorkerThreadCount,
        uint32 retiredWorkerThreadCount, uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolMinMaxThreads(uint16 minWorkerThreads, uint16 maxWorkerThreads,
        uint16 minIOCompletionThreads, uint16 maxIOCompletionThreads, uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolWorkerThreadAdjustmentSample(float64 throughput,
        uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolWorkerThreadAdjustmentAdjustment(float64 averageThroughput,
        uint32 newWorkerThreadCount, uint32 reason, uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolWorkerThreadAdjustmentStats(float64 duration,
        float64 throughput, float64 threadPoolWorkerThreadWait, float64 throughputWave,
        float64 throughputErrorEstimate, float64 averageThroughputErrorEstimate, float64 throughputRatio,
        float64 confidence, float64 newControlSetting, uint16 newThreadWaveMagnitude, uint16 clrInstanceID)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolIOEnqueue(native int nativeOverlapped, native int overlapped,
        bool multiDequeues, uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolIODequeue(native int nativeOverlapped, native int overlapped,
        uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolWorkingThreadCount(uint16 count, uint16 clrInstanceID)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogThreadPoolIOPack(native int nativeOverlapped, native int overlapped,
        uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogContentionLockCreated(native int lockID, native int associatedObjectID,
        uint16 clrInstanceID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogContentionStart(uint8 contentionFlags, uint16 clrInstanceID,
        native int lockID, native int associatedObjectID, uint64 lockOwnerThreadID) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool LogContentionStop(uint8 contentionFlags, uint16 clrInstanceID,
        float64 durationNs) cil managed internalcall
    {
    }
  }
}
