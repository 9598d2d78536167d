// Foundation: managed peers of Objective-C objects. NSObject keeps the native object in its first
// field (object offset 16) and the flags byte the bridge reads at offset 32 (0x01 drop, 0x10
// queued for finalisation, 0x20 handle switched; 0x02, ours, the peer holds the native object's
// reference); every peer made for a native object is in the peer table (peers.il) until it is
// disposed or its native object is deallocated.
// A native object made from managed code belongs to its peer, which releases it when finalized.
// For a class implemented in managed code the native object also holds the peer, by a handle
// stored with flag 2, and the peer is toggle-referenced (RegisterToggleRef, the bridge's
// internal call): the collector keeps it strongly while Objective-C holds references of its own
// (retain count above 1) and weakly otherwise, so a pair released on both sides is freed.
.class public explicit ansi beforefieldinit Foundation.NSObject extends [System.Private.CoreLib]System.Object
  implements ObjCRuntime.INativeObject, [System.Private.CoreLib]System.IDisposable
{
  .field [0] family native int handle
  .field [8] family native int reserved
  .field [16] family uint8 flags

  // A peer of the native object (none for 0), entered in the peer table.
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld native int Foundation.NSObject::handle
    ldarg.1
    brfalse.s Done
    ldarg.1
    ldarg.0
    call void ObjCRuntime.PeerTable::Register(native int, object)
  Done:
    ret
  }

  // A new native object of the type's Objective-C class (registering the class when needed), with
  // this object as its peer; nothing when a handle is already set (a peer made for an object
  // that Objective-C allocated, whose managed constructor runs afterwards). The native object is
  // the peer's handle from its allocation on, so its init (the superclass's: the object already
  // has a peer) may send messages the peer answers.
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    brtrue.s Done
    ldarg.0
    ldarg.0
    call instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    call native int ObjCRuntime.Registrar::ClassFor(class [System.Private.CoreLib]System.Type)
    ldstr "alloc"
    call native int ObjCRuntime.Messaging::Send(native int, string)
    stfld native int Foundation.NSObject::handle
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ldarg.0
    call void ObjCRuntime.PeerTable::Register(native int, object)
    ldarg.0
    ldarg.0
    ldfld uint8 Foundation.NSObject::flags
    ldc.i4.2
    or
    conv.u1
    stfld uint8 Foundation.NSObject::flags
    ldarg.0
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ldc.i4.2
    call void ObjCRuntime.RuntimeCallbacks::StoreHandleOfUserType(object, native int, int32)
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ldstr "init"
    call native int ObjCRuntime.Messaging::Send(native int, string)
    pop
    ldarg.0
    call instance bool Foundation.NSObject::IsUserType()
    brfalse.s Done
    ldarg.0
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ldc.i4.1
    call void Foundation.NSObject::RegisterToggleRef(class Foundation.NSObject, native int, bool)
  Done:
    ret
  }

  // Whether the native object's class is implemented in managed code.
  .method private hidebysig instance bool IsUserType() cil managed
  {
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ldstr "class"
    call native int ObjCRuntime.Messaging::Send(native int, string)
    call uint8 ObjCRuntime.Messaging::quorvex_is_user_type(native int)
    ldc.i4.0
    cgt.un
    ret
  }

  // A peer that holds its native object's reference gives it back.
  .method family hidebysig virtual instance void Finalize() cil managed
  {
    ldarg.0
    ldfld uint8 Foundation.NSObject::flags
    ldc.i4.2
    and
    brfalse.s Done
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    brfalse.s Done
    ldarg.0
    ldarg.0
    ldfld uint8 Foundation.NSObject::flags
    ldc.i4 0xFD
    and
    conv.u1
    stfld uint8 Foundation.NSObject::flags
    ldarg.0
    ldarg.0
    call instance bool Foundation.NSObject::IsUserType()
    call instance void Foundation.NSObject::ReleaseManagedRef(bool)
    ldarg.0
    ldc.i4.0
    conv.i
    stfld native int Foundation.NSObject::handle
  Done:
    ret
  }

  // The native object is gone or no longer this peer's: the peer leaves the table (when it is
  // still the one registered) and forgets the pointer.
  .method public hidebysig newslot virtual instance void Dispose() cil managed
  {
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    brfalse.s Done
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    call object ObjCRuntime.PeerTable::Lookup(native int)
    ldarg.0
    bne.un.s Forget
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    call void ObjCRuntime.PeerTable::Remove(native int)
  Forget:
    ldarg.0
    ldc.i4.0
    conv.i
    stfld native int Foundation.NSObject::handle
  Done:
    ret
  }

  .method public hidebysig newslot specialname virtual final instance native int get_Handle() cil managed
  {
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ret
  }

  .method public hidebysig specialname instance uint8 get_Flags() cil managed
  {
    ldarg.0
    ldfld uint8 Foundation.NSObject::flags
    ret
  }

  .method public hidebysig static void RegisterToggleRef(class Foundation.NSObject obj, native int handle, bool isCustomType)
    cil managed internalcall {}

  // Gives back the peer's reference on the native object.
  .method public hidebysig instance void ReleaseManagedRef(bool userType) cil managed
  {
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ldarg.1
    call void ObjCRuntime.Messaging::quorvex_release_managed_ref(native int, uint8)
    ret
  }

  // The text of an NSString handle; null for nil.
  .method public hidebysig static string TextOf(native int text) cil managed
  {
    ldarg.0
    brtrue.s Some
    ldnull
    ret
  Some:
    ldarg.0
    ldstr "UTF8String"
    call native int ObjCRuntime.Messaging::Send(native int, string)
    newobj instance void [System.Private.CoreLib]System.String::.ctor(int8*)
    ret
  }
}

.class public auto ansi beforefieldinit Foundation.NSString extends Foundation.NSObject
{
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    ldarg.1
    call instance void Foundation.NSObject::.ctor(native int)
    ret
  }

  // [NSString stringWithUTF8String:text], autoreleased.
  .method public hidebysig static native int Create(string text) cil managed
  {
    .locals init (int8* utf8, native int result)
    ldarg.0
    call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
    stloc.0
    ldstr "NSString"
    call native int ObjCRuntime.Messaging::Class(string)
    ldstr "stringWithUTF8String:"
    ldloc.0
    call native int ObjCRuntime.Messaging::Send(native int, string, native int)
    stloc.1
    ldloc.0
    call void ObjCRuntime.Messaging::quorvex_free(void*)
    ldloc.1
    ret
  }

  .method public hidebysig virtual instance string ToString() cil managed
  {
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    call string Foundation.NSObject::TextOf(native int)
    ret
  }
}

.class public auto ansi beforefieldinit Foundation.NSException extends Foundation.NSObject
{
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    ldarg.1
    call instance void Foundation.NSObject::.ctor(native int)
    ret
  }

  .method public hidebysig newslot specialname virtual instance string get_Name() cil managed
  {
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ldstr "name"
    call native int ObjCRuntime.Messaging::Send(native int, string)
    call string Foundation.NSObject::TextOf(native int)
    ret
  }

  .method public hidebysig newslot specialname virtual instance string get_Reason() cil managed
  {
    ldarg.0
    ldfld native int Foundation.NSObject::handle
    ldstr "reason"
    call native int ObjCRuntime.Messaging::Send(native int, string)
    call string Foundation.NSObject::TextOf(native int)
    ret
  }
}

.class public auto ansi beforefieldinit Foundation.NSNumber extends Foundation.NSObject
{
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    ldarg.1
    call instance void Foundation.NSObject::.ctor(native int)
    ret
  }
}

.class public auto ansi beforefieldinit Foundation.NSValue extends Foundation.NSObject
{
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    ldarg.1
    call instance void Foundation.NSObject::.ctor(native int)
    ret
  }
}
