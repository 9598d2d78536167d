// The bridge's peer and exception services answered by the platform binding's callbacks, called
// through the bridge's exported wrappers: the peer table behind has_nsobject, a deallocated
// user-type object unregistering its peer, peer look-ups by type (a fitting registered peer, a
// new one, a type the binding cannot make), full type names and product exceptions with their
// text. Exits 100 when every check passes, else the number of the first failing check.
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-peers' {}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static pinvokeimpl("__Internal" cdecl) uint8 quorvex_has_nsobject(native int 'object', native int* exception) cil managed preservesig {}
  .method public static pinvokeimpl("__Internal" cdecl) native int quorvex_create_product_exception(int32 code, int8* message) cil managed preservesig {}
  .method public static pinvokeimpl("__Internal" cdecl) native int quorvex_print_all_exceptions(native int exception) cil managed preservesig {}
  .method public static pinvokeimpl("__Internal" cdecl) native int quorvex_get_nsobject_with_type_for_ptr_created(native int 'object',
    uint8 owns, native int 'type', int32* created, native int* exception) cil managed preservesig {}
  .method public static pinvokeimpl("__Internal" cdecl) int8* quorvex_type_get_full_name(native int 'type', native int* exception) cil managed preservesig {}

  // Whether the binding knows a peer of the object; an exception counts as a failed check (-1).
  .method private static int32 Has(native int 'object') cil managed
  {
    .locals init (native int exception, uint8 found)
    ldarg.0
    ldloca.s exception
    call uint8 Program::quorvex_has_nsobject(native int, native int*)
    stloc.1
    ldloc.0
    brfalse.s Answer
    ldc.i4.m1
    ret
  Answer:
    ldloc.1
    ret
  }

  .method private static native int TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle token) cil managed
  {
    ldarga.s token
    call instance native int [System.Private.CoreLib]System.RuntimeTypeHandle::get_Value()
    ret
  }

  .method private static object TargetOf(native int handle) cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle gchandle)
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::FromIntPtr(native int)
    stloc.0
    ldloca.s gchandle
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    ldloca.s gchandle
    call instance void [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Free()
    ret
  }

  // 1: a peer is in the table from its construction until it is disposed, which also clears
  // its handle.
  .method private static bool TableFollowsThePeer() cil managed
  {
    .locals init (native int 'object', class [Halvergen.MacCatalyst]Foundation.NSObject peer)
    ldstr "NSObject"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "new"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    stloc.0
    ldloc.0
    call int32 Program::Has(native int)
    brtrue.s Bad
    ldloc.0
    newobj instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor(native int)
    stloc.1
    ldloc.0
    call int32 Program::Has(native int)
    ldc.i4.1
    bne.un.s Bad
    ldloc.1
    callvirt instance void [Halvergen.MacCatalyst]Foundation.NSObject::Dispose()
    ldloc.0
    call int32 Program::Has(native int)
    brtrue.s Bad
    ldloc.1
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    ldc.i4.0
    conv.i
    ceq
    ret
  Bad:
    ldc.i4.0
    ret
  }

  // 2: when a user-type object storing its peer's handle is deallocated, the dealloc notice
  // unregisters the peer: it leaves the table and forgets the pointer.
  .method private static bool DeallocUnregistersThePeer() cil managed
  {
    .locals init (native int 'object', class [Halvergen.MacCatalyst]Foundation.NSObject peer)
    ldstr "PeersUserType"
    call native int UserType::Create(string)
    ldstr "new"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    stloc.0
    ldloc.0
    newobj instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor(native int)
    stloc.1
    ldloc.0
    ldloc.1
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Alloc(object)
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::ToIntPtr(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle)
    ldc.i4.0
    call void [Halvergen.MacCatalyst]ObjCRuntime.Messaging::quorvex_set_gchandle_with_flags_safe(native int, native int, uint32)
    ldloc.0
    call int32 Program::Has(native int)
    ldc.i4.1
    bne.un.s Bad
    ldloc.0
    ldstr "release"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    pop
    ldloc.1
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    brtrue.s Bad
    ldloc.0
    call int32 Program::Has(native int)
    ldc.i4.0
    ceq
    ret
  Bad:
    ldc.i4.0
    ret
  }

  // 3, 4, 5: a registered peer that is an instance of the type is answered as it is; for a type
  // it does not fit, a new peer is made; a type the binding cannot make is an exception.
  .method private static int32 LookUp(native int 'object', native int 'type') cil managed
  {
    .locals init (int32 created, native int exception, native int found)
    ldc.i4.m1
    stloc.0
    ldarg.0
    ldc.i4.0
    ldarg.1
    ldloca.s created
    ldloca.s exception
    call native int Program::quorvex_get_nsobject_with_type_for_ptr_created(native int, uint8, native int, int32*, native int*)
    stloc.2
    ldloc.1
    brtrue.s Raised
    ldloc.2
    brfalse.s Raised
    ldloc.0
    ret
  Raised:
    ldloc.1
    brfalse.s Nothing
    ldloc.1
    call object Program::TargetOf(native int)
    isinst [System.Private.CoreLib]System.NotSupportedException
    brfalse.s Nothing
    ldc.i4.2
    ret
  Nothing:
    ldc.i4.m1
    ret
  }

  // 6: the full name of a type comes from the binding.
  .method private static bool FullNameOfAType() cil managed
  {
    .locals init (native int exception, int8* name, string text)
    ldtoken [Halvergen.MacCatalyst]Foundation.NSString
    call native int Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldloca.s exception
    call int8* Program::quorvex_type_get_full_name(native int, native int*)
    stloc.1
    ldloc.0
    brtrue.s Bad
    ldloc.1
    newobj instance void [System.Private.CoreLib]System.String::.ctor(int8*)
    stloc.2
    ldloc.1
    call void [Halvergen.MacCatalyst]ObjCRuntime.Messaging::quorvex_free(void*)
    ldloc.2
    ldstr "Foundation.NSString"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ret
  Bad:
    ldc.i4.0
    ret
  }

  // 7: a product exception carries its code and message, and its text for the log is the
  // exception's own.
  .method private static bool ProductException() cil managed
  {
    .locals init (int8* message, native int handle, string text, class [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException exception)
    ldstr "The runtime function register_assembly has been linked away."
    call int8* [Halvergen.MacCatalyst]ObjCRuntime.Runtime::ToUtf8Heap(string)
    stloc.0
    ldc.i4 8028
    ldloc.0
    call native int Program::quorvex_create_product_exception(int32, int8*)
    stloc.1
    ldloc.0
    call void [Halvergen.MacCatalyst]ObjCRuntime.Messaging::quorvex_free(void*)
    ldloc.1
    call native int Program::quorvex_print_all_exceptions(native int)
    call string [Halvergen.MacCatalyst]Foundation.NSObject::TextOf(native int)
    stloc.2
    ldloc.1
    call object Program::TargetOf(native int)
    isinst [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException
    stloc.3
    ldloc.3
    brfalse.s Bad
    ldloc.3
    call instance int32 [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException::get_Code()
    ldc.i4 8028
    bne.un.s Bad
    ldloc.3
    callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
    ldstr "The runtime function register_assembly has been linked away."
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s Bad
    ldloc.2
    ldloc.3
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ret
  Bad:
    ldc.i4.0
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (native int text, class [Halvergen.MacCatalyst]Foundation.NSString peer)
    call bool Program::TableFollowsThePeer()
    brtrue.s Two
    ldc.i4.1
    ret
  Two:
    call bool Program::DeallocUnregistersThePeer()
    brtrue.s Three
    ldc.i4.2
    ret
  Three:
    ldstr "peer"
    call native int [Halvergen.MacCatalyst]Foundation.NSString::Create(string)
    stloc.0
    ldloc.0
    newobj instance void [Halvergen.MacCatalyst]Foundation.NSString::.ctor(native int)
    stloc.1
    ldloc.0
    ldtoken [Halvergen.MacCatalyst]Foundation.NSObject
    call native int Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call int32 Program::LookUp(native int, native int)
    brfalse.s Four
    ldc.i4.3
    ret
  Four:
    ldloc.0
    ldtoken [Halvergen.MacCatalyst]Foundation.NSException
    call native int Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call int32 Program::LookUp(native int, native int)
    ldc.i4.1
    beq.s Five
    ldc.i4.4
    ret
  Five:
    ldloc.0
    ldtoken Program
    call native int Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call int32 Program::LookUp(native int, native int)
    ldc.i4.2
    beq.s Six
    ldc.i4.5
    ret
  Six:
    call bool Program::FullNameOfAType()
    brtrue.s Seven
    ldc.i4.6
    ret
  Seven:
    call bool Program::ProductException()
    brtrue.s Passed
    ldc.i4.7
    ret
  Passed:
    ldloc.1
    call void [System.Private.CoreLib]System.GC::KeepAlive(object)
    ldc.i4.s 100
    ret
  }
}
