// Types the adapter tests build signatures from (structs of 12, 16 and 24 bytes, a generic class
// whose parameter is shared over value types), and a managed caller that calls an adapter through
// calli and reports a NullReferenceException as -7.
.assembly extern System.Private.CoreLib {}
.assembly GsharedvtFixture {}
.class public sequential ansi sealed S12 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
  .field public int32 c
}
.class public sequential ansi sealed S16 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
}
.class public sequential ansi sealed S24 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
}
.class public auto ansi Gen`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public static !T Id(!T x) cil managed { ldarg.0 ret }
  .method public hidebysig newslot virtual instance !T Self(!T x) cil managed { ldarg.1 ret }
}
.class public auto ansi Holder extends [System.Private.CoreLib]System.Object
{
  .field public int32 v
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
  .method public hidebysig newslot virtual instance int32 Get() cil managed
  {
    ldarg.0
    ldfld int32 Holder::v
    ret
  }
}
.class public auto ansi Calls extends [System.Private.CoreLib]System.Object
{
  // A plain virtual call, which leaves the compiled target in the receiver's vtable slot.
  .method public static int32 Direct(class Holder h) cil managed
  {
    ldarg.0
    callvirt instance int32 Holder::Get()
    ret
  }
  .method public static int32 Through(native int fn, class Holder h) cil managed
  {
    .maxstack 2
    .locals init (int32 r)
    .try {
      ldarg.1
      ldarg.0
      calli int32 (class Holder)
      stloc.0
      leave.s done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop
      ldc.i4.s -7
      stloc.0
      leave.s done
    }
  done:
    ldloc.0
    ret
  }
}
