// Sends through the catching quorvex_dyn_objc_msgSend build an NSMutableArray of two NSStrings
// and read it back: its count and its second element's text. Exits 100 when both match.
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-array' {}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (native int 'array')
    ldstr "NSMutableArray"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "alloc"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    ldstr "init"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    stloc.0
    ldloc.0
    ldstr "addObject:"
    ldstr "first"
    call native int [Halvergen.MacCatalyst]Foundation.NSString::Create(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    pop
    ldloc.0
    ldstr "addObject:"
    ldstr "second"
    call native int [Halvergen.MacCatalyst]Foundation.NSString::Create(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    pop
    ldloc.0
    ldstr "count"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    call native uint [Halvergen.MacCatalyst]ObjCRuntime.Messaging::UIntPtr_objc_msgSend(native int, native int)
    ldc.i4.2
    conv.u
    bne.un.s Bad
    ldloc.0
    ldstr "objectAtIndex:"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    ldc.i4.1
    conv.u
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::IntPtr_objc_msgSend_UIntPtr(native int, native int, native uint)
    call string [Halvergen.MacCatalyst]Foundation.NSObject::TextOf(native int)
    ldstr "second"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s Bad
    ldc.i4.s 100
    ret
  Bad:
    ldc.i4.1
    ret
  }
}
