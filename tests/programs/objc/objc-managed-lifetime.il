// Lifetimes of objects made from managed code, of a class implemented in managed code: the
// peer holds the native object's reference and is toggle-referenced. A watch (objc-callers.m)
// counts the native deallocations.
//   1. dropped by managed code, never retained by Objective-C: the collections free both;
//   2. retained by Objective-C and dropped by managed code: both survive collections, and the
//      native object still reaches its managed methods;
//   3. then released by Objective-C as well: the next collections free both.
// Returns 100 when every check passes (1 + the number of the first failed check otherwise).
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-managed-lifetime' {}

.class public auto ansi beforefieldinit Lifetime.Peer extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 0C 4C 69 66 65 74 69 6D 65 50 65 65 72 00 00 )
  .field public int64 answer
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor()
    ldarg.0
    ldc.i4.s 42
    conv.i8
    stfld int64 Lifetime.Peer::answer
    ret
  }
  .method public hidebysig instance int64 Answer() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 06 61 6E 73 77 65 72 00 00 )
    ldarg.0
    ldfld int64 Lifetime.Peer::answer
    ret
  }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("objc-callers" cdecl) void callers_watch_dealloc(native int 'object') cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) int32 callers_deallocated() cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) void callers_retain(native int 'object') cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) void callers_release(native int 'object') cil managed preservesig {}
  .method static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    int64 SendAnswer(native int receiver, native int selector) cil managed preservesig {}

  .method private hidebysig static bool Report(bool passed, string what) cil managed
  {
    ldarg.0
    brfalse.s Failed
    ldstr "passed: "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.1
    ret
  Failed:
    ldstr "FAILED: "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.0
    ret
  }

  // A watched peer made from managed code: answers its native object, and a weak handle to it.
  .method private hidebysig static native int Make(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle& weak) cil managed noinlining
  {
    .locals init (class Lifetime.Peer peer)
    newobj instance void Lifetime.Peer::.ctor()
    stloc.0
    ldloc.0
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    call void Program::callers_watch_dealloc(native int)
    ldarg.0
    ldloc.0
    ldc.i4.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Alloc(object, valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandleType)
    stobj [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle
    ldloc.0
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    ret
  }

  .method private hidebysig static void Collect() cil managed noinlining
  {
    call void [System.Private.CoreLib]System.GC::Collect()
    call void [System.Private.CoreLib]System.GC::WaitForPendingFinalizers()
    call void [System.Private.CoreLib]System.GC::Collect()
    call void [System.Private.CoreLib]System.GC::WaitForPendingFinalizers()
    ret
  }

  .method public hidebysig static int32 Main() cil managed
  {
    .entrypoint
    .locals init (native int dropped, valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle dropped_peer,
      native int kept, valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle kept_peer)
    ldloca.s dropped_peer
    call native int Program::Make(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle&)
    stloc.0
    call void Program::Collect()
    call int32 Program::callers_deallocated()
    ldc.i4.1
    ceq
    ldloca.s dropped_peer
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    ldnull
    ceq
    and
    ldstr "made from managed code and dropped on both sides: peer and native object freed"
    call bool Program::Report(bool, string)
    brfalse Failed1
    ldloca.s kept_peer
    call native int Program::Make(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle&)
    stloc.2
    ldloc.2
    call void Program::callers_retain(native int)
    call void Program::Collect()
    call void Program::Collect()
    call int32 Program::callers_deallocated()
    ldc.i4.1
    ceq
    ldloca.s kept_peer
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    ldnull
    cgt.un
    and
    ldloc.2
    ldstr "answer"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    call int64 Program::SendAnswer(native int, native int)
    ldc.i4.s 42
    conv.i8
    ceq
    and
    ldstr "kept by Objective-C: survives collections and still answers 42"
    call bool Program::Report(bool, string)
    brfalse Failed2
    ldloc.2
    call void Program::callers_release(native int)
    call void Program::Collect()
    call int32 Program::callers_deallocated()
    ldc.i4.2
    ceq
    ldloca.s kept_peer
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    ldnull
    ceq
    and
    ldstr "released by Objective-C too: peer and native object freed"
    call bool Program::Report(bool, string)
    brfalse Failed3
    ldc.i4.s 100
    ret
  Failed1:
    ldc.i4.2
    ret
  Failed2:
    ldc.i4.3
    ret
  Failed3:
    ldc.i4.4
    ret
  }
}
