// ObjCRuntime: what the bridge's native half relies on. Runtime.Initialize takes the bridge's
// options record (sizes and offsets pinned by the bridge: size 112; callback table at 8,
// trampoline table at 16, Objective-C and managed exception modes at 32 and 36) and fills the
// callback table (callbacks.il). The marshalling events let an application choose, per
// exception, the mode the bridge applies. Messaging holds the native entry points the binding
// calls, all exported by the host's executable ("__Internal").

.class interface public abstract auto ansi ObjCRuntime.INativeObject
{
  .method public hidebysig newslot specialname abstract virtual instance native int get_Handle() cil managed {}
  .property instance native int Handle() { .get instance native int ObjCRuntime.INativeObject::get_Handle() }
}

// A native object pointer as managed code carries it.
.class public sequential ansi sealed beforefieldinit ObjCRuntime.NativeHandle extends [System.Private.CoreLib]System.ValueType
{
  .field private native int handle
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    ldarg.1
    stfld native int ObjCRuntime.NativeHandle::handle
    ret
  }
  .method public hidebysig specialname instance native int get_Handle() cil managed
  {
    ldarg.0
    ldfld native int ObjCRuntime.NativeHandle::handle
    ret
  }
}

// A product exception of the bridge: its code (8028 a missing callback, 8039 an object that
// stands for no native one, ...) and whether it is an error or a warning.
.class public auto ansi beforefieldinit ObjCRuntime.RuntimeException extends [System.Private.CoreLib]System.Exception
{
  .field private int32 code
  .field private bool error
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 code, bool error, string message) cil managed
  {
    ldarg.0
    ldarg.3
    call instance void [System.Private.CoreLib]System.Exception::.ctor(string)
    ldarg.0
    ldarg.1
    stfld int32 ObjCRuntime.RuntimeException::code
    ldarg.0
    ldarg.2
    stfld bool ObjCRuntime.RuntimeException::error
    ret
  }
  .method public hidebysig specialname instance int32 get_Code() cil managed
  {
    ldarg.0
    ldfld int32 ObjCRuntime.RuntimeException::code
    ret
  }
  .method public hidebysig specialname instance bool get_Error() cil managed
  {
    ldarg.0
    ldfld bool ObjCRuntime.RuntimeException::error
    ret
  }
}

// An NSException as managed code sees it: its name and reason, and the native exception itself
// (thrown again as itself when it crosses back into Objective-C).
.class public auto ansi beforefieldinit ObjCRuntime.ObjCException extends [System.Private.CoreLib]System.Exception
{
  .field private class Foundation.NSException native_exception
  .method public hidebysig specialname rtspecialname instance void .ctor(class Foundation.NSException exception) cil managed
  {
    ldarg.0
    ldarg.1
    callvirt instance string Foundation.NSException::get_Reason()
    call instance void [System.Private.CoreLib]System.Exception::.ctor(string)
    ldarg.0
    ldarg.1
    stfld class Foundation.NSException ObjCRuntime.ObjCException::native_exception
    ret
  }
  .method public hidebysig specialname instance class Foundation.NSException get_NSException() cil managed
  {
    ldarg.0
    ldfld class Foundation.NSException ObjCRuntime.ObjCException::native_exception
    ret
  }
  .method public hidebysig specialname instance string get_Name() cil managed
  {
    ldarg.0
    ldfld class Foundation.NSException ObjCRuntime.ObjCException::native_exception
    callvirt instance string Foundation.NSException::get_Name()
    ret
  }
  .method public hidebysig specialname instance string get_Reason() cil managed
  {
    ldarg.0
    ldfld class Foundation.NSException ObjCRuntime.ObjCException::native_exception
    callvirt instance string Foundation.NSException::get_Reason()
    ret
  }
}

// The exception a marshalling event is about and the mode its handlers choose.
.class public auto ansi beforefieldinit ObjCRuntime.MarshalObjectiveCExceptionEventArgs extends [System.Private.CoreLib]System.Object
{
  .field public class Foundation.NSException Exception
  .field public int32 ExceptionMode
  .method public hidebysig specialname rtspecialname instance void .ctor(class Foundation.NSException exception, int32 mode) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld class Foundation.NSException ObjCRuntime.MarshalObjectiveCExceptionEventArgs::Exception
    ldarg.0
    ldarg.2
    stfld int32 ObjCRuntime.MarshalObjectiveCExceptionEventArgs::ExceptionMode
    ret
  }
}

.class public auto ansi beforefieldinit ObjCRuntime.MarshalManagedExceptionEventArgs extends [System.Private.CoreLib]System.Object
{
  .field public class [System.Private.CoreLib]System.Exception Exception
  .field public int32 ExceptionMode
  .method public hidebysig specialname rtspecialname instance void .ctor(class [System.Private.CoreLib]System.Exception exception, int32 mode) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld class [System.Private.CoreLib]System.Exception ObjCRuntime.MarshalManagedExceptionEventArgs::Exception
    ldarg.0
    ldarg.2
    stfld int32 ObjCRuntime.MarshalManagedExceptionEventArgs::ExceptionMode
    ret
  }
}

.class public auto ansi sealed ObjCRuntime.MarshalObjectiveCExceptionHandler extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke(object sender, class ObjCRuntime.MarshalObjectiveCExceptionEventArgs args) runtime managed {}
}

.class public auto ansi sealed ObjCRuntime.MarshalManagedExceptionHandler extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke(object sender, class ObjCRuntime.MarshalManagedExceptionEventArgs args) runtime managed {}
}

// The native entry points of the host's executable the binding calls.
.class public abstract auto ansi sealed beforefieldinit ObjCRuntime.Messaging extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("__Internal" cdecl) native int objc_getClass(int8* name) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" cdecl) native int sel_registerName(int8* name) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    native int IntPtr_objc_msgSend(native int receiver, native int selector) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    native int IntPtr_objc_msgSend_IntPtr(native int receiver, native int selector, native int argument) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    native int IntPtr_objc_msgSend_UIntPtr(native int receiver, native int selector, native uint argument) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    native uint UIntPtr_objc_msgSend(native int receiver, native int selector) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    void void_objc_msgSend(native int receiver, native int selector) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" cdecl) void* quorvex_calloc(native uint size) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" cdecl) void quorvex_free(void* memory) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" cdecl) uint8 quorvex_is_user_type(native int cls) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" cdecl)
    void quorvex_release_managed_ref(native int 'object', uint8 user_type) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("__Internal" cdecl)
    void quorvex_set_gchandle_with_flags_safe(native int 'object', native int handle, uint32 flags) cil managed preservesig {}

  // A selector or class by its name (the runtime keeps its own copy of a new selector's name).
  .method public hidebysig static native int Selector(string name) cil managed
  {
    .locals init (int8* text, native int result)
    ldarg.0
    call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
    stloc.0
    ldloc.0
    call native int ObjCRuntime.Messaging::sel_registerName(int8*)
    stloc.1
    ldloc.0
    call void ObjCRuntime.Messaging::quorvex_free(void*)
    ldloc.1
    ret
  }
  .method public hidebysig static native int Class(string name) cil managed
  {
    .locals init (int8* text, native int result)
    ldarg.0
    call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
    stloc.0
    ldloc.0
    call native int ObjCRuntime.Messaging::objc_getClass(int8*)
    stloc.1
    ldloc.0
    call void ObjCRuntime.Messaging::quorvex_free(void*)
    ldloc.1
    ret
  }
  // [receiver selector] for an object result.
  .method public hidebysig static native int Send(native int receiver, string selector) cil managed
  {
    ldarg.0
    ldarg.1
    call native int ObjCRuntime.Messaging::Selector(string)
    call native int ObjCRuntime.Messaging::IntPtr_objc_msgSend(native int, native int)
    ret
  }
  .method public hidebysig static native int Send(native int receiver, string selector, native int argument) cil managed
  {
    ldarg.0
    ldarg.1
    call native int ObjCRuntime.Messaging::Selector(string)
    ldarg.2
    call native int ObjCRuntime.Messaging::IntPtr_objc_msgSend_IntPtr(native int, native int, native int)
    ret
  }
}

.class public abstract auto ansi sealed beforefieldinit ObjCRuntime.Runtime extends [System.Private.CoreLib]System.Object
{
  // The bridge's options record, read and written at the offsets the bridge pins.
  .class nested public explicit ansi sealed beforefieldinit InitializationOptions extends [System.Private.CoreLib]System.ValueType
  {
    .size 112
    .field [0] public int32 Size
    .field [8] public native int Delegates
    .field [16] public native int Trampolines
    .field [24] public native int RegistrationMap
    .field [32] public int32 MarshalObjectiveCExceptionMode
    .field [36] public int32 MarshalManagedExceptionMode
    .field [40] public native int AssemblyLocations
  }

  .field static assembly valuetype ObjCRuntime.Runtime/InitializationOptions* options
  .field static private class ObjCRuntime.MarshalObjectiveCExceptionHandler objc_exception_handlers
  .field static private class ObjCRuntime.MarshalManagedExceptionHandler managed_exception_handlers

  // Managed start-up: keeps the options record and fills the bridge's callback table.
  .method public hidebysig static void Initialize(valuetype ObjCRuntime.Runtime/InitializationOptions* options) cil managed
  {
    ldarg.0
    stsfld valuetype ObjCRuntime.Runtime/InitializationOptions* ObjCRuntime.Runtime::options
    ldarg.0
    ldfld native int ObjCRuntime.Runtime/InitializationOptions::Delegates
    call void ObjCRuntime.RuntimeCallbacks::Fill(native int)
    ret
  }

  // The bridge's method implementations for classes implemented in managed code, by slot.
  .method public hidebysig static native int Trampoline(int32 slot) cil managed
  {
    ldsfld valuetype ObjCRuntime.Runtime/InitializationOptions* ObjCRuntime.Runtime::options
    ldfld native int ObjCRuntime.Runtime/InitializationOptions::Trampolines
    ldarg.0
    conv.i
    sizeof [System.Private.CoreLib]System.IntPtr
    mul
    add
    ldind.i
    ret
  }

  .event ObjCRuntime.MarshalObjectiveCExceptionHandler MarshalObjectiveCException
  {
    .addon void ObjCRuntime.Runtime::add_MarshalObjectiveCException(class ObjCRuntime.MarshalObjectiveCExceptionHandler)
    .removeon void ObjCRuntime.Runtime::remove_MarshalObjectiveCException(class ObjCRuntime.MarshalObjectiveCExceptionHandler)
  }
  .event ObjCRuntime.MarshalManagedExceptionHandler MarshalManagedException
  {
    .addon void ObjCRuntime.Runtime::add_MarshalManagedException(class ObjCRuntime.MarshalManagedExceptionHandler)
    .removeon void ObjCRuntime.Runtime::remove_MarshalManagedException(class ObjCRuntime.MarshalManagedExceptionHandler)
  }

  .method public hidebysig specialname static void add_MarshalObjectiveCException(class ObjCRuntime.MarshalObjectiveCExceptionHandler 'value') cil managed
  {
    ldsfld class ObjCRuntime.MarshalObjectiveCExceptionHandler ObjCRuntime.Runtime::objc_exception_handlers
    ldarg.0
    call class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Delegate::Combine(class [System.Private.CoreLib]System.Delegate, class [System.Private.CoreLib]System.Delegate)
    castclass ObjCRuntime.MarshalObjectiveCExceptionHandler
    stsfld class ObjCRuntime.MarshalObjectiveCExceptionHandler ObjCRuntime.Runtime::objc_exception_handlers
    ret
  }
  .method public hidebysig specialname static void remove_MarshalObjectiveCException(class ObjCRuntime.MarshalObjectiveCExceptionHandler 'value') cil managed
  {
    ldsfld class ObjCRuntime.MarshalObjectiveCExceptionHandler ObjCRuntime.Runtime::objc_exception_handlers
    ldarg.0
    call class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Delegate::Remove(class [System.Private.CoreLib]System.Delegate, class [System.Private.CoreLib]System.Delegate)
    castclass ObjCRuntime.MarshalObjectiveCExceptionHandler
    stsfld class ObjCRuntime.MarshalObjectiveCExceptionHandler ObjCRuntime.Runtime::objc_exception_handlers
    ret
  }
  .method public hidebysig specialname static void add_MarshalManagedException(class ObjCRuntime.MarshalManagedExceptionHandler 'value') cil managed
  {
    ldsfld class ObjCRuntime.MarshalManagedExceptionHandler ObjCRuntime.Runtime::managed_exception_handlers
    ldarg.0
    call class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Delegate::Combine(class [System.Private.CoreLib]System.Delegate, class [System.Private.CoreLib]System.Delegate)
    castclass ObjCRuntime.MarshalManagedExceptionHandler
    stsfld class ObjCRuntime.MarshalManagedExceptionHandler ObjCRuntime.Runtime::managed_exception_handlers
    ret
  }
  .method public hidebysig specialname static void remove_MarshalManagedException(class ObjCRuntime.MarshalManagedExceptionHandler 'value') cil managed
  {
    ldsfld class ObjCRuntime.MarshalManagedExceptionHandler ObjCRuntime.Runtime::managed_exception_handlers
    ldarg.0
    call class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Delegate::Remove(class [System.Private.CoreLib]System.Delegate, class [System.Private.CoreLib]System.Delegate)
    castclass ObjCRuntime.MarshalManagedExceptionHandler
    stsfld class ObjCRuntime.MarshalManagedExceptionHandler ObjCRuntime.Runtime::managed_exception_handlers
    ret
  }

  // The mode for an NSException crossing into managed code: the process's, as the handlers of
  // MarshalObjectiveCException leave it.
  .method assembly hidebysig static int32 ObjectiveCExceptionMode(class Foundation.NSException exception) cil managed
  {
    .locals init (class ObjCRuntime.MarshalObjectiveCExceptionEventArgs args)
    ldarg.0
    ldsfld valuetype ObjCRuntime.Runtime/InitializationOptions* ObjCRuntime.Runtime::options
    ldfld int32 ObjCRuntime.Runtime/InitializationOptions::MarshalObjectiveCExceptionMode
    newobj instance void ObjCRuntime.MarshalObjectiveCExceptionEventArgs::.ctor(class Foundation.NSException, int32)
    stloc.0
    ldsfld class ObjCRuntime.MarshalObjectiveCExceptionHandler ObjCRuntime.Runtime::objc_exception_handlers
    brfalse.s Done
    ldsfld class ObjCRuntime.MarshalObjectiveCExceptionHandler ObjCRuntime.Runtime::objc_exception_handlers
    ldnull
    ldloc.0
    callvirt instance void ObjCRuntime.MarshalObjectiveCExceptionHandler::Invoke(object, class ObjCRuntime.MarshalObjectiveCExceptionEventArgs)
  Done:
    ldloc.0
    ldfld int32 ObjCRuntime.MarshalObjectiveCExceptionEventArgs::ExceptionMode
    ret
  }

  .method assembly hidebysig static int32 ManagedExceptionMode(class [System.Private.CoreLib]System.Exception exception) cil managed
  {
    .locals init (class ObjCRuntime.MarshalManagedExceptionEventArgs args)
    ldarg.0
    ldsfld valuetype ObjCRuntime.Runtime/InitializationOptions* ObjCRuntime.Runtime::options
    ldfld int32 ObjCRuntime.Runtime/InitializationOptions::MarshalManagedExceptionMode
    newobj instance void ObjCRuntime.MarshalManagedExceptionEventArgs::.ctor(class [System.Private.CoreLib]System.Exception, int32)
    stloc.0
    ldsfld class ObjCRuntime.MarshalManagedExceptionHandler ObjCRuntime.Runtime::managed_exception_handlers
    brfalse.s Done
    ldsfld class ObjCRuntime.MarshalManagedExceptionHandler ObjCRuntime.Runtime::managed_exception_handlers
    ldnull
    ldloc.0
    callvirt instance void ObjCRuntime.MarshalManagedExceptionHandler::Invoke(object, class ObjCRuntime.MarshalManagedExceptionEventArgs)
  Done:
    ldloc.0
    ldfld int32 ObjCRuntime.MarshalManagedExceptionEventArgs::ExceptionMode
    ret
  }

  // The binding class a type is, by its index in this list: NSObject, NSString, NSException,
  // NSNumber, NSValue, Class, Selector; -1 for any other type.
  .method private hidebysig static int32 KindOf(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    ldarg.0
    ldtoken Foundation.NSObject
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s Not0
    ldc.i4.0
    ret
  Not0:
    ldarg.0
    ldtoken Foundation.NSString
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s Not1
    ldc.i4.1
    ret
  Not1:
    ldarg.0
    ldtoken Foundation.NSException
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s Not2
    ldc.i4.2
    ret
  Not2:
    ldarg.0
    ldtoken Foundation.NSNumber
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s Not3
    ldc.i4.3
    ret
  Not3:
    ldarg.0
    ldtoken Foundation.NSValue
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s Not4
    ldc.i4.4
    ret
  Not4:
    ldarg.0
    ldtoken ObjCRuntime.Class
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s Not5
    ldc.i4.5
    ret
  Not5:
    ldarg.0
    ldtoken ObjCRuntime.Selector
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s Not6
    ldc.i4.6
    ret
  Not6:
    ldc.i4.m1
    ret
  }

  // A new peer of the type for the native object. The binding's own classes are made here; any
  // other type by its public constructor taking the native handle (as native int).
  .method assembly hidebysig static object ConstructPeer(class [System.Private.CoreLib]System.Type 'type', native int 'native') cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Type[] signature, class [System.Private.CoreLib]System.Reflection.ConstructorInfo 'constructor', object[] arguments)
    ldarg.0
    call int32 ObjCRuntime.Runtime::KindOf(class [System.Private.CoreLib]System.Type)
    switch (Make0, Make1, Make2, Make3, Make4, Make5, Make6)
    ldc.i4.1
    newarr [System.Private.CoreLib]System.Type
    stloc.0
    ldloc.0
    ldc.i4.0
    ldtoken [System.Private.CoreLib]System.IntPtr
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    ldarg.0
    ldloc.0
    callvirt instance class [System.Private.CoreLib]System.Reflection.ConstructorInfo [System.Private.CoreLib]System.Type::GetConstructor(class [System.Private.CoreLib]System.Type[])
    stloc.1
    ldloc.1
    brtrue.s Construct
    ldstr "Creating a peer of "
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    ldstr " needs a public constructor taking the native handle (native int)."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void [System.Private.CoreLib]System.NotSupportedException::.ctor(string)
    throw
  Construct:
    ldc.i4.1
    newarr [System.Private.CoreLib]System.Object
    stloc.2
    ldloc.2
    ldc.i4.0
    ldarg.1
    box [System.Private.CoreLib]System.IntPtr
    stelem.ref
    ldloc.1
    ldloc.2
    callvirt instance object [System.Private.CoreLib]System.Reflection.ConstructorInfo::Invoke(object[])
    ret
  Make0:
    ldarg.1
    newobj instance void Foundation.NSObject::.ctor(native int)
    ret
  Make1:
    ldarg.1
    newobj instance void Foundation.NSString::.ctor(native int)
    ret
  Make2:
    ldarg.1
    newobj instance void Foundation.NSException::.ctor(native int)
    ret
  Make3:
    ldarg.1
    newobj instance void Foundation.NSNumber::.ctor(native int)
    ret
  Make4:
    ldarg.1
    newobj instance void Foundation.NSValue::.ctor(native int)
    ret
  Make5:
    ldarg.1
    newobj instance void ObjCRuntime.Class::.ctor(native int)
    ret
  Make6:
    ldarg.1
    newobj instance void ObjCRuntime.Selector::.ctor(native int)
    ret
  }

  // Whether the peer is an instance of the type or of a subclass of it.
  .method private hidebysig static bool Fits(object peer, class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    ldarg.1
    call int32 ObjCRuntime.Runtime::KindOf(class [System.Private.CoreLib]System.Type)
    switch (Is0, Is1, Is2, Is3, Is4, Is5, Is6)
    ldarg.1
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Type::IsInstanceOfType(object)
    ret
  Is0:
    ldarg.0
    isinst Foundation.NSObject
    br.s Answer
  Is1:
    ldarg.0
    isinst Foundation.NSString
    br.s Answer
  Is2:
    ldarg.0
    isinst Foundation.NSException
    br.s Answer
  Is3:
    ldarg.0
    isinst Foundation.NSNumber
    br.s Answer
  Is4:
    ldarg.0
    isinst Foundation.NSValue
    br.s Answer
  Is5:
    ldarg.0
    isinst ObjCRuntime.Class
    br.s Answer
  Is6:
    ldarg.0
    isinst ObjCRuntime.Selector
    br.s Answer
  Answer:
    ldnull
    cgt.un
    ret
  }

  // The registered peer of the native object when it is an instance of the type; otherwise a new
  // peer, with `created` (when given) set to 1. Null for a null pointer.
  .method assembly hidebysig static object PeerOfType(native int 'native', class [System.Private.CoreLib]System.Type 'type', int32* created) cil managed
  {
    .locals init (object peer)
    ldarg.0
    brtrue.s Some
    ldnull
    ret
  Some:
    ldarg.0
    call object ObjCRuntime.PeerTable::Lookup(native int)
    stloc.0
    ldloc.0
    brfalse.s Create
    ldloc.0
    ldarg.1
    call bool ObjCRuntime.Runtime::Fits(object, class [System.Private.CoreLib]System.Type)
    brfalse.s Create
    ldloc.0
    ret
  Create:
    ldarg.2
    brfalse.s Make
    ldarg.2
    ldc.i4.1
    stind.i4
  Make:
    ldarg.1
    ldarg.0
    call object ObjCRuntime.Runtime::ConstructPeer(class [System.Private.CoreLib]System.Type, native int)
    ret
  }

  // A normal GC handle to the object, as the bridge carries it.
  .method assembly hidebysig static native int AllocHandle(object 'value') cil managed
  {
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Alloc(object)
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::ToIntPtr(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle)
    ret
  }

  // The target of a bridge handle; null for 0.
  .method assembly hidebysig static object TargetOf(native int handle) cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle gchandle)
    ldarg.0
    brtrue.s Some
    ldnull
    ret
  Some:
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::FromIntPtr(native int)
    stloc.0
    ldloca.s gchandle
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    ret
  }

  // Stores a handle to the exception in the callback's exception slot.
  .method assembly hidebysig static void Fail(class [System.Private.CoreLib]System.Exception exception, native int* slot) cil managed
  {
    ldarg.1
    ldarg.0
    call native int ObjCRuntime.Runtime::AllocHandle(object)
    stind.i
    ret
  }

  // The string as NUL-terminated UTF-8 on the host's heap (the bridge frees it with free).
  .method public hidebysig static int8* ToUtf8Heap(string text) cil managed
  {
    .locals init (uint8* buffer, int32 i, int32 at, int32 c)
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    ldc.i4.3
    mul
    ldc.i4.1
    add
    conv.u
    call void* ObjCRuntime.Messaging::quorvex_calloc(native uint)
    stloc.0
  Next:
    ldloc.1
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge Done
    ldarg.0
    ldloc.1
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    stloc.3
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    ldloc.3
    ldc.i4 0x80
    bge.s TwoOrThree
    ldloc.0
    ldloc.2
    add
    ldloc.3
    stind.i1
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Next
  TwoOrThree:
    ldloc.3
    ldc.i4 0x800
    bge.s Three
    ldloc.0
    ldloc.2
    add
    ldloc.3
    ldc.i4.6
    shr
    ldc.i4 0xC0
    or
    stind.i1
    ldloc.0
    ldloc.2
    add
    ldc.i4.1
    add
    ldloc.3
    ldc.i4.s 0x3F
    and
    ldc.i4 0x80
    or
    stind.i1
    ldloc.2
    ldc.i4.2
    add
    stloc.2
    br Next
  Three:
    ldloc.0
    ldloc.2
    add
    ldloc.3
    ldc.i4.s 12
    shr
    ldc.i4 0xE0
    or
    stind.i1
    ldloc.0
    ldloc.2
    add
    ldc.i4.1
    add
    ldloc.3
    ldc.i4.6
    shr
    ldc.i4.s 0x3F
    and
    ldc.i4 0x80
    or
    stind.i1
    ldloc.0
    ldloc.2
    add
    ldc.i4.2
    add
    ldloc.3
    ldc.i4.s 0x3F
    and
    ldc.i4 0x80
    or
    stind.i1
    ldloc.2
    ldc.i4.3
    add
    stloc.2
    br Next
  Done:
    ldloc.0
    ret
  }
}
