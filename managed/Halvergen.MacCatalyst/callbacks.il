// The callbacks managed start-up puts in the bridge's callback table, one unmanaged-callers-only
// method per slot, in the table's calling convention: managed objects travel as GC handles
// (AllocHandle, TargetOf), heap strings as UTF-8 on the host's heap, and a managed exception
// never leaves a callback: it goes, as a handle, into the exception slot the bridge passes last
// (slot 2, an uncaught Objective-C exception, has none and swallows what its handlers raise).
// Peers are found in and entered into the peer table (peers.il). Registering an assembly hands
// it to the dynamic registrar (registrar.il), which also answers the selector lookups. Blocks
// and delegates are converted by the block callers their delegate types name (blocks.il), smart
// enums by the NSString constants their members name (smart-enums.il). The slots only managed
// code uses stay empty.
.class public abstract auto ansi sealed beforefieldinit ObjCRuntime.RuntimeCallbacks extends [System.Private.CoreLib]System.Object
{
  // Fills the callback table at `table` (83 pointer-sized slots).
  .method assembly hidebysig static void Fill(native int table) cil managed
  {
    .maxstack 4
    ldarg.0
    ldc.i4 0
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::GCCollect(native int*)
    stind.i
    ldarg.0
    ldc.i4 8
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::RegisterAssembly(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 16
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::OnUnhandledObjectiveCException(native int)
    stind.i
    ldarg.0
    ldc.i4 24
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::GetRethrowException(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 32
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::CreateNSExceptionWrapper(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 40
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::UnwrapNSException(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 56
    add
    ldftn int8* ObjCRuntime.RuntimeCallbacks::PrintAllExceptions(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 64
    add
    ldftn int8* ObjCRuntime.RuntimeCallbacks::GetExceptionTypeName(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 72
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::GetBlockWrapperCreator(native int, int32, native int*)
    stind.i
    ldarg.0
    ldc.i4 80
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::CreateDelegateForBlock(native int, native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 88
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::CreateBlockForDelegate(native int, native int, native int, uint32, native int*)
    stind.i
    ldarg.0
    ldc.i4 96
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::RegisterEntryAssembly(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 104
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::GetClass(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 112
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::GetSelector(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 120
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::GetMethodForSelector(native int, native int, uint8, native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 128
    add
    ldftn uint8 ObjCRuntime.RuntimeCallbacks::HasNSObject(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 136
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::GetHandleForINativeObject(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 144
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::UnregisterNSObject(native int, native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 160
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::GetINativeObjectDynamic(native int, uint8, native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 168
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::GetMethodFromToken(uint32, native int*)
    stind.i
    ldarg.0
    ldc.i4 192
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::GetNSObjectWithType(native int, native int, int32*, native int*)
    stind.i
    ldarg.0
    ldc.i4 200
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::Dispose(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 208
    add
    ldftn uint8 ObjCRuntime.RuntimeCallbacks::IsParameterTransient(native int, int32, native int*)
    stind.i
    ldarg.0
    ldc.i4 216
    add
    ldftn uint8 ObjCRuntime.RuntimeCallbacks::IsParameterOut(native int, int32, native int*)
    stind.i
    ldarg.0
    ldc.i4 224
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::GetMethodAndObjectForSelector(native int, native int, uint8, native int, native int*, native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 232
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::CreateProductException(int32, native int, int8*, native int*)
    stind.i
    ldarg.0
    ldc.i4 240
    add
    ldftn int8* ObjCRuntime.RuntimeCallbacks::GetTypeFullName(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 256
    add
    ldftn int32 ObjCRuntime.RuntimeCallbacks::OnMarshalManagedException(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 264
    add
    ldftn int32 ObjCRuntime.RuntimeCallbacks::OnMarshalObjectiveCException(native int, uint8, native int*)
    stind.i
    ldarg.0
    ldc.i4 272
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::ConvertSmartEnumToNSString(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 280
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::ConvertNSStringToSmartEnum(native int, native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 288
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::CreateRuntimeException(int32, int8*, native int*)
    stind.i
    ldarg.0
    ldc.i4 296
    add
    ldftn native int ObjCRuntime.RuntimeCallbacks::CreateNSObject(native int, native int, int32, native int*)
    stind.i
    ldarg.0
    ldc.i4 632
    add
    ldftn void ObjCRuntime.RuntimeCallbacks::RetainNativeObject(native int, native int*)
    stind.i
    ldarg.0
    ldc.i4 640
    add
    ldftn uint8 ObjCRuntime.RuntimeCallbacks::AttemptRetainNSObject(native int, native int*)
    stind.i
    ret
  }

  // Slot 2: an Objective-C exception nothing caught goes, wrapped, to the handlers of the
  // unhandled-exception event (the process is ending); no exception leaves this callback.
  .method private hidebysig static void OnUnhandledObjectiveCException(native int exception) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.UnhandledExceptionEventHandler handlers)
    .try
    {
      ldsfld class [System.Private.CoreLib]System.UnhandledExceptionEventHandler [System.Private.CoreLib]System.AppContext::UnhandledException
      stloc.0
      ldloc.0
      brfalse.s None
      ldloc.0
      ldnull
      ldarg.0
      newobj instance void Foundation.NSException::.ctor(native int)
      newobj instance void ObjCRuntime.ObjCException::.ctor(class Foundation.NSException)
      ldc.i4.1
      newobj instance void [System.Private.CoreLib]System.UnhandledExceptionEventArgs::.ctor(object, bool)
      callvirt instance void [System.Private.CoreLib]System.UnhandledExceptionEventHandler::Invoke(object, class [System.Private.CoreLib]System.UnhandledExceptionEventArgs)
    None:
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      pop
      leave.s Done
    }
  Done:
    ret
  }

  // The NSException a managed exception wraps; 0 for any other exception.
  .method assembly hidebysig static native int WrappedNSException(object exception) cil managed
  {
    .locals init (class ObjCRuntime.ObjCException wrapper)
    ldarg.0
    isinst ObjCRuntime.ObjCException
    stloc.0
    ldloc.0
    brtrue.s Wrapper
    ldc.i4.0
    conv.i
    ret
  Wrapper:
    ldloc.0
    call instance class Foundation.NSException ObjCRuntime.ObjCException::get_NSException()
    callvirt instance native int Foundation.NSObject::get_Handle()
    ret
  }

  // Slot 0.
  .method private hidebysig static void GCCollect(native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .try
    {
      call void [System.Private.CoreLib]System.GC::Collect()
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 1: the assembly's NSObject subclasses become Objective-C classes.
  .method private hidebysig static void RegisterAssembly(native int 'assembly', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Reflection.Assembly
      call void ObjCRuntime.Registrar::RegisterAssembly(class [System.Private.CoreLib]System.Reflection.Assembly)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 3.
  .method private hidebysig static void GetRethrowException(native int 'exception', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .try
    {
      ldarg.1
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stind.i
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 4.
  .method private hidebysig static native int CreateNSExceptionWrapper(native int 'exception', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      newobj instance void Foundation.NSException::.ctor(native int)
      newobj instance void ObjCRuntime.ObjCException::.ctor(class Foundation.NSException)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 5.
  .method private hidebysig static native int UnwrapNSException(native int 'exception', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      call native int ObjCRuntime.RuntimeCallbacks::WrappedNSException(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 7.
  .method private hidebysig static int8* PrintAllExceptions(native int 'exception', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (int8* result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 8.
  .method private hidebysig static int8* GetExceptionTypeName(native int 'exception', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (int8* result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
      callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
      call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 9: the creator of delegates for a block parameter: the Create of the block callers the
  // parameter's delegate type names.
  .method private hidebysig static native int GetBlockWrapperCreator(native int 'method', int32 'index', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Reflection.MethodBase
      callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
      ldarg.1
      ldelem.ref
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.ParameterInfo::get_ParameterType()
      call class [System.Private.CoreLib]System.Reflection.MethodInfo ObjCRuntime.Blocks::CreatorOf(class [System.Private.CoreLib]System.Type)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 10: a delegate calling the block copy (which it now owns), made by the creator.
  .method private hidebysig static native int CreateDelegateForBlock(native int creator, native int block, native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Reflection.MethodInfo
      ldarg.1
      call class [System.Private.CoreLib]System.Delegate ObjCRuntime.Blocks::DelegateFor(class [System.Private.CoreLib]System.Reflection.MethodInfo, native int)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 11: a heap block calling the delegate, with a copy of the descriptor (the bridge's
  // template when none); the delegate's own type names its block callers, so the method and
  // the token add nothing. The caller owns the block.
  .method private hidebysig static native int CreateBlockForDelegate(native int 'method', native int 'delegate', native int descriptor, uint32 token,
    native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.1
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Delegate
      ldarg.2
      call native int ObjCRuntime.Blocks::BlockFor(class [System.Private.CoreLib]System.Delegate, native int)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 12: the assembly's NSObject subclasses become Objective-C classes.
  .method private hidebysig static void RegisterEntryAssembly(native int 'assembly', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Reflection.Assembly
      call void ObjCRuntime.Registrar::RegisterAssembly(class [System.Private.CoreLib]System.Reflection.Assembly)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 15: the managed method of an exported selector, into the bridge's method description.
  .method private hidebysig static void GetMethodForSelector(native int cls, native int selector, uint8 isStatic, native int description, native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .try
    {
      ldarg.0
      ldarg.1
      ldarg.2
      ldc.i4.0
      cgt.un
      ldarg.3
      call class [System.Private.CoreLib]System.Reflection.MethodBase ObjCRuntime.Registrar::Describe(native int, native int, bool, native int)
      pop
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 26: no parameter is transient, as the binding declares nothing that would mark one; a
  // peer made for an argument stays the object's peer after the call.
  .method private hidebysig static uint8 IsParameterTransient(native int 'method', int32 'index', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    ldc.i4.0
    ret
  }

  // Slot 27: whether the method's parameter (by position; none out of range) is an out one.
  .method private hidebysig static uint8 IsParameterOut(native int 'method', int32 'index', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (uint8 result, class [System.Private.CoreLib]System.Reflection.ParameterInfo[] parameters)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Reflection.MethodBase
      callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
      stloc.1
      ldarg.1
      ldloc.1
      ldlen
      conv.i4
      bge.un.s OutOfRange
      ldloc.1
      ldarg.1
      ldelem.ref
      callvirt instance bool [System.Private.CoreLib]System.Reflection.ParameterInfo::get_IsOut()
      stloc.0
    OutOfRange:
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 28: as slot 15, and a handle to the receiver's peer (made now when it has none) in
  // *objectHandle.
  .method private hidebysig static void GetMethodAndObjectForSelector(native int cls, native int selector, uint8 isStatic, native int self,
    native int* objectHandle, native int description, native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.MethodBase 'method')
    .try
    {
      ldarg.0
      ldarg.1
      ldarg.2
      ldc.i4.0
      cgt.un
      ldarg.s description
      call class [System.Private.CoreLib]System.Reflection.MethodBase ObjCRuntime.Registrar::Describe(native int, native int, bool, native int)
      stloc.0
      ldarg.s objectHandle
      ldarg.3
      ldloc.0
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.MemberInfo::get_DeclaringType()
      ldc.i4.0
      conv.u
      call object ObjCRuntime.Runtime::PeerOfType(native int, class [System.Private.CoreLib]System.Type, int32*)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stind.i
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 16.
  .method private hidebysig static uint8 HasNSObject(native int 'object', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (uint8 result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.PeerTable::Lookup(native int)
      ldnull
      cgt.un
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 17.
  .method private hidebysig static native int GetHandleForINativeObject(native int 'object', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass ObjCRuntime.INativeObject
      callvirt instance native int ObjCRuntime.INativeObject::get_Handle()
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 18.
  .method private hidebysig static void UnregisterNSObject(native int 'object', native int 'peer', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (object registered)
    .try
    {
      ldarg.0
      call object ObjCRuntime.PeerTable::Lookup(native int)
      stloc.0
      ldloc.0
      brfalse.s Forget
      ldloc.0
      isinst Foundation.NSObject
      brfalse.s Forget
      ldloc.0
      castclass Foundation.NSObject
      callvirt instance void Foundation.NSObject::Dispose()
    Forget:
      ldarg.0
      call void ObjCRuntime.PeerTable::Remove(native int)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 25.
  .method private hidebysig static void Dispose(native int 'object', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.IDisposable
      callvirt instance void [System.Private.CoreLib]System.IDisposable::Dispose()
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 29.
  .method private hidebysig static native int CreateProductException(int32 'code', native int 'inner', int8* 'message', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      ldc.i4.1
      ldarg.2
      newobj instance void [System.Private.CoreLib]System.String::.ctor(int8*)
      newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 30.
  .method private hidebysig static int8* GetTypeFullName(native int 'type', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (int8* result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Type
      callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
      call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 32.
  .method private hidebysig static int32 OnMarshalManagedException(native int 'exception', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (int32 result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass class [System.Private.CoreLib]System.Exception
      call int32 ObjCRuntime.Runtime::ManagedExceptionMode(class [System.Private.CoreLib]System.Exception)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 33.
  .method private hidebysig static int32 OnMarshalObjectiveCException(native int 'exception', uint8 'throwManagedAsDefault', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (int32 result)
    .try
    {
      ldarg.0
      newobj instance void Foundation.NSException::.ctor(native int)
      call int32 ObjCRuntime.Runtime::ObjectiveCExceptionMode(class Foundation.NSException)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 34: the NSString constant a smart enum's value stands for (not retained).
  .method private hidebysig static native int ConvertSmartEnumToNSString(native int 'value', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      call native int ObjCRuntime.SmartEnums::ToNSString(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 35: the member of the enumeration type whose constant the string equals, boxed.
  .method private hidebysig static native int ConvertNSStringToSmartEnum(native int text, native int 'type', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      ldarg.1
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Type
      call object ObjCRuntime.SmartEnums::FromNSString(native int, class [System.Private.CoreLib]System.Type)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 36.
  .method private hidebysig static native int CreateRuntimeException(int32 'code', int8* 'message', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      ldc.i4.1
      ldarg.1
      newobj instance void [System.Private.CoreLib]System.String::.ctor(int8*)
      newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 79.
  .method private hidebysig static void RetainNativeObject(native int 'object', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass ObjCRuntime.INativeObject
      callvirt instance native int ObjCRuntime.INativeObject::get_Handle()
      ldstr "retain"
      call native int ObjCRuntime.Messaging::Send(native int, string)
      pop
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ret
  }

  // Slot 80.
  .method private hidebysig static uint8 AttemptRetainNSObject(native int 'object', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (uint8 result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass ObjCRuntime.INativeObject
      callvirt instance native int ObjCRuntime.INativeObject::get_Handle()
      ldstr "retain"
      call native int ObjCRuntime.Messaging::Send(native int, string)
      ldc.i4.0
      conv.i
      cgt.un
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 13.
  .method private hidebysig static native int GetClass(native int klass, native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      newobj instance void ObjCRuntime.Class::.ctor(native int)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 14.
  .method private hidebysig static native int GetSelector(native int selector, native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      newobj instance void ObjCRuntime.Selector::.ctor(native int)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 20: peers hold no native reference, so ownership changes nothing.
  .method private hidebysig static native int GetINativeObjectDynamic(native int pointer, uint8 owns, native int 'type', native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      ldarg.2
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Type
      ldc.i4.0
      conv.u
      call object ObjCRuntime.Runtime::PeerOfType(native int, class [System.Private.CoreLib]System.Type, int32*)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 21: the method a metadata token names in the entry assembly's module (the block
  // creators and conversion methods that tokens name live in the application).
  .method private hidebysig static native int GetMethodFromToken(uint32 token, native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result, class [System.Private.CoreLib]System.Reflection.Assembly entry)
    .try
    {
      call class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Reflection.Assembly::GetEntryAssembly()
      stloc.1
      ldloc.1
      brtrue.s Resolve
      ldstr "A method token cannot be resolved: there is no entry assembly."
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
      throw
    Resolve:
      ldloc.1
      callvirt instance class [System.Private.CoreLib]System.Reflection.Module [System.Private.CoreLib]System.Reflection.Assembly::get_ManifestModule()
      ldarg.0
      callvirt instance class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Reflection.Module::ResolveMethod(int32)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 24.
  .method private hidebysig static native int GetNSObjectWithType(native int 'object', native int 'type', int32* created, native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      ldarg.1
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Type
      ldarg.2
      call object ObjCRuntime.Runtime::PeerOfType(native int, class [System.Private.CoreLib]System.Type, int32*)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Slot 37: a new peer; an instance of a class implemented in managed code also stores a
  // normal handle to it, with the flags, where the bridge looks for it.
  .method private hidebysig static native int CreateNSObject(native int 'type', native int 'object', int32 flags, native int* exceptionSlot) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    .maxstack 8
    .locals init (native int result)
    .try
    {
      ldarg.0
      call object ObjCRuntime.Runtime::TargetOf(native int)
      castclass [System.Private.CoreLib]System.Type
      ldarg.1
      call object ObjCRuntime.Runtime::ConstructPeer(class [System.Private.CoreLib]System.Type, native int)
      dup
      ldarg.1
      ldarg.2
      call void ObjCRuntime.RuntimeCallbacks::StoreHandleOfUserType(object, native int, int32)
      call native int ObjCRuntime.Runtime::AllocHandle(object)
      stloc.0
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldarg.s exceptionSlot
      call void ObjCRuntime.Runtime::Fail(class [System.Private.CoreLib]System.Exception, native int*)
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  .method assembly hidebysig static void StoreHandleOfUserType(object peer, native int 'object', int32 flags) cil managed
  {
    ldarg.1
    ldstr "class"
    call native int ObjCRuntime.Messaging::Send(native int, string)
    call uint8 ObjCRuntime.Messaging::quorvex_is_user_type(native int)
    brfalse.s Done
    ldarg.1
    ldarg.0
    call native int ObjCRuntime.Runtime::AllocHandle(object)
    ldarg.2
    call void ObjCRuntime.Messaging::quorvex_set_gchandle_with_flags_safe(native int, native int, uint32)
  Done:
    ret
  }

}
