// A toggle-referenced peer: a native object of a class carrying the bridge's handle, flags,
// retain and release implementations (as the managed registrar installs them) gets a managed
// peer registered with RegisterToggleRef. While native code holds a second reference the peer
// survives collections; after that reference is released, the next collections free it. Exits
// 100 when both happen.
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-toggleref' {}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static pinvokeimpl("__Internal" cdecl) native int objc_allocateClassPair(native int super, int8* name, native int extra) cil managed preservesig {}
  .method public static pinvokeimpl("__Internal" cdecl) void objc_registerClassPair(native int cls) cil managed preservesig {}
  .method public static pinvokeimpl("__Internal" cdecl) uint8 class_addMethod(native int cls, native int sel, native int imp, int8* types) cil managed preservesig {}

  .method private static void AddMethod(native int cls, string selector, int32 slot, string types) cil managed
  {
    ldarg.0
    ldarg.1
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    ldarg.2
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Runtime::Trampoline(int32)
    ldarg.3
    call int8* [Halvergen.MacCatalyst]ObjCRuntime.Runtime::ToUtf8Heap(string)
    call uint8 Program::class_addMethod(native int, native int, native int, int8*)
    pop
    ret
  }

  // A subclass of NSObject with the registrar's six methods.
  .method private static native int UserType() cil managed
  {
    .locals init (native int cls)
    ldstr "NSObject"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "ToggleRefPeer"
    call int8* [Halvergen.MacCatalyst]ObjCRuntime.Runtime::ToUtf8Heap(string)
    ldc.i4.0
    conv.i
    call native int Program::objc_allocateClassPair(native int, int8*, native int)
    stloc.0
    ldloc.0
    ldstr "quorvexGetGCHandle"
    ldc.i4.s 15
    ldstr "Q16@0:8"
    call void Program::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "quorvexSetGCHandle:flags:"
    ldc.i4.s 16
    ldstr "C28@0:8Q16I24"
    call void Program::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "quorvexGetFlags"
    ldc.i4.s 17
    ldstr "I16@0:8"
    call void Program::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "quorvexSetFlags:"
    ldc.i4.s 18
    ldstr "v20@0:8I16"
    call void Program::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "retain"
    ldc.i4.5
    ldstr "@16@0:8"
    call void Program::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "release"
    ldc.i4.4
    ldstr "v16@0:8"
    call void Program::AddMethod(native int, string, int32, string)
    ldloc.0
    call void Program::objc_registerClassPair(native int)
    ldloc.0
    ret
  }

  // The peer of native: a strong handle stored with the managed-reference flag (2), then the
  // toggle registration (which makes it weak); answers a weak handle to the peer.
  .method private static valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle MakePeer(native int native) cil managed noinlining
  {
    .locals init (class [Halvergen.MacCatalyst]Foundation.NSObject peer)
    ldarg.0
    newobj instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor(native int)
    stloc.0
    ldarg.0
    ldloc.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Alloc(object)
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::ToIntPtr(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle)
    ldc.i4.2
    call void [Halvergen.MacCatalyst]ObjCRuntime.Messaging::quorvex_set_gchandle_with_flags_safe(native int, native int, uint32)
    ldloc.0
    ldarg.0
    ldc.i4.1
    call void [Halvergen.MacCatalyst]Foundation.NSObject::RegisterToggleRef(class [Halvergen.MacCatalyst]Foundation.NSObject, native int, bool)
    ldloc.0
    ldc.i4.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Alloc(object, valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandleType)
    ret
  }

  .method private static void CollectTwice() cil managed noinlining
  {
    call void [System.Private.CoreLib]System.GC::Collect()
    call void [System.Private.CoreLib]System.GC::WaitForPendingFinalizers()
    call void [System.Private.CoreLib]System.GC::Collect()
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (native int native, valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle weak)
    call native int Program::UserType()
    ldstr "alloc"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    ldstr "init"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    stloc.0
    ldloc.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle Program::MakePeer(native int)
    stloc.1
    ldloc.0
    ldstr "retain"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    pop
    call void Program::CollectTwice()
    ldloca.s weak
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    brfalse.s Bad
    ldloc.0
    ldstr "release"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    pop
    call void Program::CollectTwice()
    ldloca.s weak
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    brtrue.s Bad
    ldc.i4.s 100
    ret
  Bad:
    ldc.i4.1
    ret
  }
}
