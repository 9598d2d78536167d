// Delegate construction sites the importer tests compile: ldftn or dup;ldvirtftn followed by the
// delegate's newobj (built inline), the forms that must take the helpers instead, and targets the
// inline constructor must refuse.
.class public auto ansi sealed Imp.IntFunc extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 x) runtime managed {}
}

.class public auto ansi Imp.DlgTarget extends [System.Private.CoreLib]System.Object
{
  .field public int32 k
  .method public hidebysig instance int32 Add(int32 x) cil managed { ldarg.0 ldfld int32 Imp.DlgTarget::k ldarg.1 add ret }
  .method public hidebysig newslot virtual instance int32 VAdd(int32 x) cil managed { ldarg.1 ret }
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
}

.class public abstract sealed Imp.Delegates extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Twice(int32 x) cil managed { ldarg.0 ldc.i4.2 mul ret }
  .method public static int32 Unmanaged(int32 x) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    ldarg.0 ret
  }
  .method public static pinvokeimpl("libnative" cdecl) int32 UnmanagedNative(int32 x) cil managed preservesig
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
  }

  .method public static class Imp.IntFunc StaticNull() cil managed
  {
    ldnull ldftn int32 Imp.Delegates::Twice(int32) newobj instance void Imp.IntFunc::.ctor(object, native int) ret
  }
  .method public static class Imp.IntFunc ClosedInstance(class Imp.DlgTarget t) cil managed
  {
    ldarg.0 ldftn instance int32 Imp.DlgTarget::Add(int32) newobj instance void Imp.IntFunc::.ctor(object, native int) ret
  }
  .method public static class Imp.IntFunc VirtualDup(class Imp.DlgTarget t) cil managed
  {
    ldarg.0 dup ldvirtftn instance int32 Imp.DlgTarget::VAdd(int32)
    newobj instance void Imp.IntFunc::.ctor(object, native int) ret
  }
  .method public static class Imp.IntFunc VirtualNoDup(class Imp.DlgTarget t) cil managed
  {
    ldarg.0 ldarg.0 ldvirtftn instance int32 Imp.DlgTarget::VAdd(int32)
    newobj instance void Imp.IntFunc::.ctor(object, native int) ret
  }
  // The byte before ldvirtftn is 0x25 (ldloc.s 37), which is not a dup.
  .method public static class Imp.IntFunc OperandLikeDup(class Imp.DlgTarget t) cil managed
  {
    .locals init (object l0, object l1, object l2, object l3, object l4, object l5, object l6, object l7, object l8, object l9, object l10, object l11, object l12, object l13, object l14, object l15, object l16, object l17, object l18, object l19, object l20, object l21, object l22, object l23, object l24, object l25, object l26, object l27, object l28, object l29, object l30, object l31, object l32, object l33, object l34, object l35, object l36, class Imp.DlgTarget l37)
    ldarg.0 stloc.s 37
    ldarg.0 ldloc.s 37 ldvirtftn instance int32 Imp.DlgTarget::VAdd(int32)
    newobj instance void Imp.IntFunc::.ctor(object, native int) ret
  }
  .method public static native int LoneLdftn() cil managed
  {
    ldftn int32 Imp.Delegates::Twice(int32) ret
  }
  // A 32-bit integer as the target: never stored into the delegate.
  .method public static class Imp.IntFunc IntTarget() cil managed
  {
    ldc.i4.5 ldftn int32 Imp.Delegates::Twice(int32) newobj instance void Imp.IntFunc::.ctor(object, native int) ret
  }
  .method public static class Imp.IntFunc UnmanagedDelegate() cil managed
  {
    ldnull ldftn int32 Imp.Delegates::Unmanaged(int32) newobj instance void Imp.IntFunc::.ctor(object, native int) ret
  }
  .method public static native int UnmanagedNativePtr() cil managed
  {
    ldftn int32 Imp.Delegates::UnmanagedNative(int32) ret
  }
}
