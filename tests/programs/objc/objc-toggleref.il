// A toggle-referenced peer: a native object of a class carrying the bridge's handle, flags,
// retain and release implementations (user-type.il) gets a managed peer registered with
// RegisterToggleRef. While native code holds a second reference the peer
// survives collections; after that reference is released, the next collections free it. Exits
// 100 when both happen.
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-toggleref' {}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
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
    ldstr "ToggleRefPeer"
    call native int UserType::Create(string)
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
