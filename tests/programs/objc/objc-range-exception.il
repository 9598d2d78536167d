// objectAtIndex: past the end of an empty NSMutableArray, sent through the catching send,
// arrives in managed code as an ObjCException named "NSRangeException". Exits 100 then.
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-range-exception' {}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (native int 'array', int32 result)
    ldc.i4.1
    stloc.1
    ldstr "NSMutableArray"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "new"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    stloc.0
    .try
    {
      ldloc.0
      ldstr "objectAtIndex:"
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
      ldc.i4.5
      conv.u
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::IntPtr_objc_msgSend_UIntPtr(native int, native int, native uint)
      pop
      leave.s Done
    }
    catch [Halvergen.MacCatalyst]ObjCRuntime.ObjCException
    {
      call instance string [Halvergen.MacCatalyst]ObjCRuntime.ObjCException::get_Name()
      ldstr "NSRangeException"
      call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
      brfalse.s Wrong
      ldc.i4.s 100
      stloc.1
    Wrong:
      leave.s Done
    }
  Done:
    ldloc.1
    ret
  }
}
