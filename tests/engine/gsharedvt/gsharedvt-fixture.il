// Types the adapter tests build signatures from (structs of 12, 16 and 24 bytes, the first and
// last of which mix with another of their kind, a generic class
// whose parameter is shared over value types), a managed caller that calls an adapter through
// calli and reports a NullReferenceException as -7, generic code the precompilation tests compile
// shared over value types (Shared, Bag`1, BagUser) or partially (Partial), and ordinary callers
// of that code.
.assembly extern System.Private.CoreLib {}
.assembly GsharedvtFixture {}
.class interface public abstract auto ansi IMix`1<U>
{
  .method public hidebysig newslot abstract virtual instance !U Mix(!U other) cil managed {}
}
.class interface public abstract auto ansi IKey`1<U>
{
  .method public hidebysig static abstract virtual int32 Key() cil managed {}
}
.class public sequential ansi sealed S12 extends [System.Private.CoreLib]System.ValueType
       implements class IMix`1<valuetype S12>, class IKey`1<valuetype S12>
{
  .field public int32 a
  .field public int32 b
  .field public int32 c
  .method public hidebysig static int32 Key() cil managed { .override method int32 class IKey`1<valuetype S12>::Key() ldc.i4.s 12 ret }
  // The other value with this one's first field.
  .method public hidebysig newslot virtual final instance valuetype S12 Mix(valuetype S12 other) cil managed
  {
    .maxstack 2
    ldarga.s other
    ldarg.0
    ldfld int32 S12::a
    stfld int32 S12::a
    ldarg.1
    ret
  }
}
.class public sequential ansi sealed S16 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
}
.class public sequential ansi sealed S24 extends [System.Private.CoreLib]System.ValueType
       implements class IMix`1<valuetype S24>
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
  // The other value with this one's first field.
  .method public hidebysig newslot virtual final instance valuetype S24 Mix(valuetype S24 other) cil managed
  {
    .maxstack 2
    ldarga.s other
    ldarg.0
    ldfld int64 S24::a
    stfld int64 S24::a
    ldarg.1
    ret
  }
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
// Generic code compiled once for every value-type instantiation: variable-size arguments, locals
// and returns, a call of another shared method, sizeof and initobj of the parameter, a local whose
// address is the only use of the locals area, boxing, casts and unboxing of the parameter, statics
// of a class over it, constrained calls on it, and constructs such code cannot compile (cpobj,
// unbox to the payload's address, a constrained call of sixteen parameters).
.class public auto ansi Shared extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Count<T>(int32 n) cil managed
  {
    ldarg.0
    ldc.i4.1
    add
    ret
  }
  .method public static !!T Pick<T>(!!T a, !!T b, bool first) cil managed
  {
    .maxstack 1
    .locals init (!!T r)
    ldarg.0
    stloc.0
    ldarg.2
    brtrue.s done
    ldarg.1
    stloc.0
  done:
    ldloc.0
    ret
  }
  .method public static !!T Second<T>(!!T a, !!T b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.0
    ldc.i4.0
    call !!0 Shared::Pick<!!T>(!!0, !!0, bool)
    ret
  }
  // An array of three made from a, b, a (stored at constant and computed indexes); element 1.
  .method public static !!T Third<T>(!!T a, !!T b) cil managed
  {
    .maxstack 4
    .locals init (!!T[] arr, int32 i)
    ldc.i4.3
    newarr !!T
    stloc.0
    ldloc.0
    ldc.i4.0
    ldarg.0
    stelem !!T
    ldc.i4.1
    stloc.1
    ldloc.0
    ldloc.1
    ldarg.1
    stelem !!T
    ldloc.0
    ldc.i4.2
    ldarg.0
    stelem !!T
    ldloc.0
    ldloc.1
    ldelem !!T
    ret
  }
  // A static interface member through the parameter, called and loaded.
  .method public static int32 KeyOf<(class IKey`1<!!T>) T>() cil managed
  {
    .maxstack 1
    constrained. !!T call int32 class IKey`1<!!T>::Key()
    ret
  }
  .method public static int32 KeyByPointer<(class IKey`1<!!T>) T>() cil managed
  {
    .maxstack 1
    constrained. !!T ldftn int32 class IKey`1<!!T>::Key()
    calli int32()
    ret
  }
  .method public static int32 Size<T>() cil managed
  {
    sizeof !!T
    ret
  }
  .method public static void Clear<T>(!!T& p) cil managed
  {
    ldarg.0
    initobj !!T
    ret
  }
  .method public static void Keep<T>(!!T& p) cil managed
  {
    ret
  }
  .method public static void AddressOnly<T>() cil managed
  {
    .locals (!!T r)
    ldloca.s 0
    call void Shared::Keep<!!T>(!!0&)
    ret
  }
  // Boxing, casts and unboxing of the parameter: a when its box is an instance of T, an object
  // is not, and the value comes back out of the box unchanged; b otherwise.
  .method public static !!T Boxes<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    .locals init (object o)
    ldarg.0
    box !!T
    stloc.0
    ldloc.0
    isinst !!T
    brfalse.s fail
    newobj instance void [System.Private.CoreLib]System.Object::.ctor()
    isinst !!T
    brtrue.s fail
    ldloc.0
    castclass !!T
    unbox.any !!T
    ret
  fail:
    ldarg.1
    ret
  }
  // A box and unbox.any of the parameter, which a Nullable instance passes through its own
  // routines (an empty one boxes to null).
  .method public static !!T Rebox<T>(!!T a, !!T b) cil managed
  {
    .maxstack 1
    ldarg.0
    box !!T
    unbox.any !!T
    ret
  }
  // Statics of a class over the parameter, whose layout differs per instantiation: a is stored,
  // the count after it is bumped, and a is read back through the static's address.
  .method public static !!T Stash<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    ldarg.0
    stsfld !0 class Slot`1<!!T>::held
    ldsfld int32 class Slot`1<!!T>::stores
    ldc.i4.1
    add
    stsfld int32 class Slot`1<!!T>::stores
    ldsflda !0 class Slot`1<!!T>::held
    ldobj !!T
    ret
  }
  // Thread statics of a class over the parameter: a is stored, the count after it is bumped, and
  // a is read back through the static's address.
  .method public static !!T Local<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    ldarg.0
    stsfld !0 class TSlot`1<!!T>::held
    ldsfld int32 class TSlot`1<!!T>::stores
    ldc.i4.1
    add
    stsfld int32 class TSlot`1<!!T>::stores
    ldsflda !0 class TSlot`1<!!T>::held
    ldobj !!T
    ret
  }
  // The calling thread's value of the thread static.
  .method public static !!T Peek<T>() cil managed
  {
    ldsfld !0 class TSlot`1<!!T>::held
    ret
  }
  // Constrained calls on the parameter: a when a equals its own box and not b's, b otherwise.
  .method public static !!T Same<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    ldarga.s 0
    ldarg.0
    box !!T
    constrained. !!T
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    brfalse.s fail
    ldarga.s 0
    ldarg.1
    box !!T
    constrained. !!T
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    brtrue.s fail
    ldarg.0
    ret
  fail:
    ldarg.1
    ret
  }
  // A constrained call whose parameter and result are the parameter itself (no fast form): b
  // with a's first field, for the structs that implement IMix`1.
  .method public static !!T Mixed<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    ldarga.s 0
    ldarg.1
    constrained. !!T
    callvirt instance !0 class IMix`1<!!T>::Mix(!0)
    ret
  }
  // A generic virtual call over the parameter: the override's choice, a.
  .method public static !!T Choose<T>(!!T a, !!T b) cil managed
  {
    .maxstack 3
    newobj instance void FirstChooser::.ctor()
    ldarg.0
    ldarg.1
    callvirt instance !!0 Chooser::Choose<!!T>(!!0, !!0)
    ret
  }
  // A constrained call with more parameters than the run-time helper takes.
  .method public static int32 Wide<T>(!!T a) cil managed
  {
    .maxstack 17
    ldarga.s 0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    constrained. !!T
    callvirt instance int32 IWide::Sixteen(int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32)
    ret
  }
  // The address of a box's payload, which a reference instantiation would not have.
  .method public static !!T UnboxAddress<T>(object o) cil managed
  {
    .maxstack 1
    ldarg.0
    unbox !!T
    ldobj !!T
    ret
  }
  .method public static void Copy<T>(!!T& d, !!T& s) cil managed
  {
    ldarg.0
    ldarg.1
    cpobj !!T
    ret
  }
  // Each typed-reference opcode over the parameter alone.
  .method public static typedref MakeRef<T>(!!T& p) cil managed
  {
    ldarg.0
    mkrefany !!T
    ret
  }
  .method public static !!T OpenRef<T>(typedref r) cil managed
  {
    ldarg.0
    refanyval !!T
    ldobj !!T
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.RuntimeTypeHandle RefType<T>(typedref r, !!T& p) cil managed
  {
    ldarg.0
    refanytype
    ret
  }
}
// A generic virtual method and its override: the override picks the first value.
.class public auto ansi Chooser extends [System.Private.CoreLib]System.Object
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
  .method public hidebysig newslot virtual instance !!U Choose<U>(!!U a, !!U b) cil managed { ldarg.2 ret }
}
.class public auto ansi FirstChooser extends Chooser
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void Chooser::.ctor()
    ret
  }
  .method public hidebysig virtual instance !!U Choose<U>(!!U a, !!U b) cil managed { ldarg.1 ret }
}
.class interface public abstract auto ansi IWide
{
  .method public hidebysig newslot abstract virtual instance int32 Sixteen(int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32, int32) cil managed {}
}
.class public auto ansi Slot`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public static !T held
  .field public static int32 stores
}
// Ordinary callers of shared code: each calls the function pointer it is given with the
// instantiation's own signature (the pointer is an in adapter into gsharedvt code).
.class public auto ansi Callers extends [System.Private.CoreLib]System.Object
{
  .method public static int32 PickI4(native int fn, int32 a, int32 b, bool first) cil managed
  {
    .maxstack 4
    ldarg.1
    ldarg.2
    ldarg.3
    ldarg.0
    calli int32(int32, int32, bool)
    ret
  }
  .method public static int32 SecondI4(native int fn, int32 a, int32 b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli int32(int32, int32)
    ret
  }
  .method public static int64 PickI8(native int fn, int64 a, int64 b, bool first) cil managed
  {
    .maxstack 4
    ldarg.1
    ldarg.2
    ldarg.3
    ldarg.0
    calli int64(int64, int64, bool)
    ret
  }
  .method public static int64 SecondI8(native int fn, int64 a, int64 b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli int64(int64, int64)
    ret
  }
  .method public static valuetype S12 PickS12(native int fn, valuetype S12 a, valuetype S12 b, bool first) cil managed
  {
    .maxstack 4
    ldarg.1
    ldarg.2
    ldarg.3
    ldarg.0
    calli valuetype S12(valuetype S12, valuetype S12, bool)
    ret
  }
  .method public static valuetype S12 SecondS12(native int fn, valuetype S12 a, valuetype S12 b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli valuetype S12(valuetype S12, valuetype S12)
    ret
  }
  // The Nullable result's value, or -99 when it is empty.
  .method public static int32 SecondN(native int fn, valuetype [System.Private.CoreLib]System.Nullable`1<int32> a,
      valuetype [System.Private.CoreLib]System.Nullable`1<int32> b) cil managed
  {
    .maxstack 3
    .locals init (valuetype [System.Private.CoreLib]System.Nullable`1<int32> r)
    ldarg.1
    ldarg.2
    ldarg.0
    calli valuetype [System.Private.CoreLib]System.Nullable`1<int32>(
        valuetype [System.Private.CoreLib]System.Nullable`1<int32>,
        valuetype [System.Private.CoreLib]System.Nullable`1<int32>)
    stloc.0
    ldloca.s 0
    call instance bool valuetype [System.Private.CoreLib]System.Nullable`1<int32>::get_HasValue()
    brfalse.s empty
    ldloca.s 0
    call instance !0 valuetype [System.Private.CoreLib]System.Nullable`1<int32>::GetValueOrDefault()
    ret
  empty:
    ldc.i4.s -99
    ret
  }
  .method public static valuetype S24 PickS24(native int fn, valuetype S24 a, valuetype S24 b, bool first) cil managed
  {
    .maxstack 4
    ldarg.1
    ldarg.2
    ldarg.3
    ldarg.0
    calli valuetype S24(valuetype S24, valuetype S24, bool)
    ret
  }
  .method public static valuetype S24 SecondS24(native int fn, valuetype S24 a, valuetype S24 b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli valuetype S24(valuetype S24, valuetype S24)
    ret
  }
}

// A growable list over any T: an array of T and a count, filled and read through shared code.
.class public auto ansi Bag`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public !T[] items
  .field public int32 count
  .method public specialname rtspecialname instance void .ctor(int32 capacity) cil managed
  {
    .maxstack 3
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    newarr !T
    stfld !0[] class Bag`1<!T>::items
    ret
  }
  .method public instance void Add(!T item) cil managed
  {
    .maxstack 4
    ldarg.0
    ldfld !0[] class Bag`1<!T>::items
    ldarg.0
    ldfld int32 class Bag`1<!T>::count
    ldarg.1
    stelem !T
    ldarg.0
    ldarg.0
    ldfld int32 class Bag`1<!T>::count
    ldc.i4.1
    add
    stfld int32 class Bag`1<!T>::count
    ret
  }
  .method public instance !T Get(int32 i) cil managed
  {
    .maxstack 2
    ldarg.0
    ldfld !0[] class Bag`1<!T>::items
    ldarg.1
    ldelem !T
    ret
  }
}
.class public auto ansi BagUser extends [System.Private.CoreLib]System.Object
{
  // Fills a bag with a, b, a and reads back element 1 (b) and the count (3) through the bag's
  // own shared methods.
  // A new bag over the parameter, returned as it is (a reference).
  .method public static class Bag`1<!!T> Make<T>() cil managed
  {
    .maxstack 1
    ldc.i4.2
    newobj instance void class Bag`1<!!T>::.ctor(int32)
    ret
  }
  .method public static !!T Fill<T>(!!T a, !!T b) cil managed
  {
    .maxstack 3
    .locals init (class Bag`1<!!T> bag)
    ldc.i4.4
    newobj instance void class Bag`1<!!T>::.ctor(int32)
    stloc.0
    ldloc.0
    ldarg.0
    callvirt instance void class Bag`1<!!T>::Add(!0)
    ldloc.0
    ldarg.1
    callvirt instance void class Bag`1<!!T>::Add(!0)
    ldloc.0
    ldarg.0
    callvirt instance void class Bag`1<!!T>::Add(!0)
    ldloc.0
    ldc.i4.1
    callvirt instance !0 class Bag`1<!!T>::Get(int32)
    ret
  }
}
.class public auto ansi BagCallers extends [System.Private.CoreLib]System.Object
{
  .method public static int32 FillI4(native int fn, int32 a, int32 b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli int32(int32, int32)
    ret
  }
  .method public static int64 FillI8(native int fn, int64 a, int64 b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli int64(int64, int64)
    ret
  }
  .method public static valuetype S12 FillS12(native int fn, valuetype S12 a, valuetype S12 b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli valuetype S12(valuetype S12, valuetype S12)
    ret
  }
  .method public static valuetype S24 FillS24(native int fn, valuetype S24 a, valuetype S24 b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli valuetype S24(valuetype S24, valuetype S24)
    ret
  }
}
// Thread statics of a class over a parameter: one field per instantiation and thread.
.class public auto ansi TSlot`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public static !T held
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .field public static int32 stores
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
}
.class public sequential ansi sealed Pair`1<T> extends [System.Private.CoreLib]System.ValueType
{
  .field public !T item
  .field public int32 tag
}
// Generic code compiled once for every reference-type instantiation: boxes and unboxes of a
// struct and of a Nullable over the parameter, and thread statics of a class over it.
.class public auto ansi RefShared extends [System.Private.CoreLib]System.Object
{
  // a when every box opens to the value put in, and an empty Nullable boxes to null; b otherwise.
  .method public static !!T Boxes<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    .locals init (valuetype Pair`1<!!T> p, object o, valuetype Pair`1<!!T> q,
                  valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>> n,
                  valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>> back,
                  valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>> empty)
    ldloca.s p
    ldarg.0
    stfld !0 valuetype Pair`1<!!T>::item
    ldloca.s p
    ldc.i4.s 77
    stfld int32 valuetype Pair`1<!!T>::tag
    ldloc.0
    box valuetype Pair`1<!!T>
    stloc.1
    // unbox.any copies the pair out
    ldloc.1
    unbox.any valuetype Pair`1<!!T>
    stloc.2
    ldloca.s q
    ldfld !0 valuetype Pair`1<!!T>::item
    ldarg.0
    bne.un fail
    ldloca.s q
    ldfld int32 valuetype Pair`1<!!T>::tag
    ldc.i4.s 77
    bne.un fail
    // unbox gives the payload's address
    ldloc.1
    unbox valuetype Pair`1<!!T>
    ldfld !0 valuetype Pair`1<!!T>::item
    ldarg.0
    bne.un fail
    // A Nullable with a value boxes to its payload's box, and that box opens as the Nullable
    ldloca.s n
    ldloc.0
    call instance void valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>>::.ctor(!0)
    ldloc.3
    box valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>>
    stloc.1
    ldloc.1
    unbox.any valuetype Pair`1<!!T>
    stloc.2
    ldloca.s q
    ldfld !0 valuetype Pair`1<!!T>::item
    ldarg.0
    bne.un fail
    ldloc.1
    unbox.any valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>>
    stloc.s back
    ldloca.s back
    call instance !0 valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>>::GetValueOrDefault()
    stloc.2
    ldloca.s q
    ldfld !0 valuetype Pair`1<!!T>::item
    ldarg.0
    bne.un fail
    // One never set boxes to null
    ldloc.s empty
    box valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>>
    brtrue fail
    ldarg.0
    ret
  fail:
    ldarg.1
    ret
  }
  // a when initobj clears the parameter and a pair over it, and a typed reference to a names the
  // instantiation's type and gives a back; b otherwise.
  .method public static !!T Typed<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    .locals init (!!T c, valuetype Pair`1<!!T> p, typedref r)
    ldarg.0
    stloc.0
    ldloca.s c
    initobj !!T
    ldloc.0
    box !!T
    brtrue fail
    ldloca.s p
    ldarg.0
    stfld !0 valuetype Pair`1<!!T>::item
    ldloca.s p
    ldc.i4.5
    stfld int32 valuetype Pair`1<!!T>::tag
    ldloca.s p
    initobj valuetype Pair`1<!!T>
    ldloca.s p
    ldfld !0 valuetype Pair`1<!!T>::item
    box !!T
    brtrue fail
    ldloca.s p
    ldfld int32 valuetype Pair`1<!!T>::tag
    brtrue fail
    ldarga.s a
    mkrefany !!T
    stloc.2
    ldloc.2
    refanytype
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken !!T
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    bne.un fail
    ldloc.2
    refanyval !!T
    ldobj !!T
    ldarg.0
    bne.un fail
    ldarg.0
    ret
  fail:
    ldarg.1
    ret
  }
  // a when Equals through the constraint holds for a with itself and not with b; b otherwise.
  .method public static !!T Same<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    ldarga.s a
    ldarg.0
    box !!T
    constrained. !!T
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    brfalse fail
    ldarga.s a
    ldarg.1
    box !!T
    constrained. !!T
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    brtrue fail
    ldarg.0
    ret
  fail:
    ldarg.1
    ret
  }
  // a when the generic interface's method, called through the constraint, holds for a with
  // itself and not with b; b otherwise.
  .method public static !!T Alike<(class ILike`1<!!T>) T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    ldarga.s a
    ldarg.0
    constrained. !!T
    callvirt instance bool class ILike`1<!!T>::Like(!0)
    brfalse fail
    ldarga.s a
    ldarg.1
    constrained. !!T
    callvirt instance bool class ILike`1<!!T>::Like(!0)
    brtrue fail
    ldarg.0
    ret
  fail:
    ldarg.1
    ret
  }
  // As Alike through a plain interface call on a.
  .method public static !!T AlikeThrough<T>(class ILike`1<!!T> a, !!T b) cil managed
  {
    .maxstack 2
    ldarg.0
    ldarg.0
    callvirt instance bool class ILike`1<!!T>::Like(!0)
    brfalse fail
    ldarg.0
    ldarg.1
    callvirt instance bool class ILike`1<!!T>::Like(!0)
    brtrue fail
    ldarg.0
    ret
  fail:
    ldarg.1
    ret
  }
  // a's text through the constraint: the override of a's own class.
  .method public static string Text<T>(!!T a) cil managed
  {
    .maxstack 1
    ldarga.s a
    constrained. !!T
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ret
  }
  // a when cpobj copies a pair over the parameter and the parameter itself; b otherwise.
  .method public static !!T Copied<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    .locals init (valuetype Pair`1<!!T> p, valuetype Pair`1<!!T> q, !!T c)
    ldloca.s p
    ldarg.0
    stfld !0 valuetype Pair`1<!!T>::item
    ldloca.s p
    ldc.i4.s 9
    stfld int32 valuetype Pair`1<!!T>::tag
    ldloca.s q
    ldloca.s p
    cpobj valuetype Pair`1<!!T>
    ldloca.s c
    ldarga.s a
    cpobj !!T
    ldloca.s q
    ldfld !0 valuetype Pair`1<!!T>::item
    ldloc.2
    bne.un fail
    ldloca.s q
    ldfld int32 valuetype Pair`1<!!T>::tag
    ldc.i4.s 9
    bne.un fail
    ldloc.2
    ret
  fail:
    ldarg.1
    ret
  }
  // The parameter's Code() plus its Twice(10), boxed, through static virtual calls.
  .method public static object Made<(IMake) T>(!!T a, !!T b) cil managed
  {
    .maxstack 3
    constrained. !!T
    call int32 IMake::Code()
    ldc.i4.s 10
    constrained. !!T
    call int32 IMake::Twice(int32)
    add
    box [System.Private.CoreLib]System.Int32
    ret
  }
  // o through a typed reference to an object, opened as the parameter: InvalidCastException
  // unless the parameter is object.
  .method public static !!T Reopen<T>(object o) cil managed
  {
    .maxstack 1
    ldarga.s o
    mkrefany [System.Private.CoreLib]System.Object
    refanyval !!T
    ldobj !!T
    ret
  }
  // The pair's item out of a box, which must hold a pair of this instantiation.
  .method public static !!T Open<T>(object o) cil managed
  {
    .maxstack 1
    ldarg.0
    unbox valuetype Pair`1<!!T>
    ldfld !0 valuetype Pair`1<!!T>::item
    ret
  }
  // The same through a Nullable of the pair.
  .method public static !!T OpenNullable<T>(object o) cil managed
  {
    .maxstack 1
    .locals init (valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>> n)
    ldarg.0
    unbox.any valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>>
    stloc.0
    ldloca.s n
    call instance !0 valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Pair`1<!!T>>::get_Value()
    ldfld !0 valuetype Pair`1<!!T>::item
    ret
  }
  // As Shared::Local, over references.
  .method public static !!T Local<T>(!!T a, !!T b) cil managed
  {
    .maxstack 2
    ldarg.0
    stsfld !0 class TSlot`1<!!T>::held
    ldsfld int32 class TSlot`1<!!T>::stores
    ldc.i4.1
    add
    stsfld int32 class TSlot`1<!!T>::stores
    ldsflda !0 class TSlot`1<!!T>::held
    ldobj !!T
    ret
  }
}
// A generic interface over the implementing class, for constrained calls on a parameter
// shared over references; LoudToken overrides both of Token's methods.
.class interface public abstract auto ansi ILike`1<U>
{
  .method public hidebysig newslot abstract virtual instance bool Like(!U other) cil managed {}
}
.class public auto ansi Token extends [System.Private.CoreLib]System.Object
       implements class ILike`1<class Token>
{
  .field public int32 id
  .method public specialname rtspecialname instance void .ctor(int32 id) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld int32 Token::id
    ret
  }
  .method public hidebysig newslot virtual instance bool Like(class Token other) cil managed
  {
    ldarg.0
    ldfld int32 Token::id
    ldarg.1
    ldfld int32 Token::id
    ceq
    ret
  }
  .method public hidebysig virtual instance string ToString() cil managed { ldstr "token" ret }
  // A Token, or a LoudToken when loud.
  .method public static class Token Make(int32 id, bool loud) cil managed
  {
    ldarg.1
    brtrue loud
    ldarg.0
    newobj instance void Token::.ctor(int32)
    ret
  loud:
    ldarg.0
    newobj instance void LoudToken::.ctor(int32)
    ret
  }
}
// Alike only when the ids are equal modulo 10.
.class public auto ansi LoudToken extends Token
{
  .method public specialname rtspecialname instance void .ctor(int32 id) cil managed
  {
    ldarg.0
    ldarg.1
    call instance void Token::.ctor(int32)
    ret
  }
  .method public hidebysig virtual instance bool Like(class Token other) cil managed
  {
    ldarg.0
    ldfld int32 Token::id
    ldc.i4.s 10
    rem
    ldarg.1
    ldfld int32 Token::id
    ldc.i4.s 10
    rem
    ceq
    ret
  }
  .method public hidebysig virtual instance string ToString() cil managed { ldstr "loud" ret }
}
// Static virtual members: MakerA keeps the default Twice, MakerB overrides it.
.class interface public abstract auto ansi IMake
{
  .method public hidebysig static abstract virtual int32 Code() cil managed {}
  .method public hidebysig static virtual int32 Twice(int32 x) cil managed { ldarg.0 ldc.i4.2 mul ret }
}
.class public auto ansi MakerA extends [System.Private.CoreLib]System.Object implements IMake
{
  .method public hidebysig static int32 Code() cil managed { .override IMake::Code ldc.i4.s 11 ret }
}
.class public auto ansi MakerB extends [System.Private.CoreLib]System.Object implements IMake
{
  .method public hidebysig static int32 Code() cil managed { .override IMake::Code ldc.i4.s 22 ret }
  .method public hidebysig static int32 Twice(int32 x) cil managed { .override IMake::Twice ldarg.0 ldc.i4.3 mul ret }
}
// An ordinary caller of code shared over references, given the code.
.class public auto ansi RefCallers extends [System.Private.CoreLib]System.Object
{
  .method public static object Call(native int fn, object a, object b) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli object(object, object)
    ret
  }
  .method public static object Call1(native int fn, object a) cil managed
  {
    .maxstack 2
    ldarg.1
    ldarg.0
    calli object(object)
    ret
  }
}
// Partially shared code: int32 and Color (an enum over it) share one body, as do the Wrap
// instantiations over reference types; constrained calls on the parameter find the
// instantiation's own method at run time. Each returns 1 for a match, 0 otherwise, or a count.
.class public auto ansi sealed Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Color Red = int32(0)
  .field public static literal valuetype Color Green = int32(1)
}
.class interface public abstract auto ansi IGet`1<U>
{
  .method public hidebysig newslot abstract virtual instance int32 Count() cil managed {}
}
.class public sequential ansi sealed Wrap`1<T> extends [System.Private.CoreLib]System.ValueType
       implements class IGet`1<object>
{
  .field public !T item
  .field public int32 n
  .method public hidebysig newslot virtual final instance int32 Count() cil managed
  {
    ldarg.0
    ldfld int32 valuetype Wrap`1<!T>::n
    ldc.i4.3
    mul
    ret
  }
}
.class public auto ansi Partial extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Hash<T>(!!T a, object o) cil managed
  {
    ldarga.s a
    constrained. !!T
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ret
  }
  .method public static int32 TypeIs<T>(!!T a, object t) cil managed
  {
    ldarga.s a
    constrained. !!T
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ldarg.1
    ceq
    ret
  }
  .method public static int32 EqualsBox<T>(!!T a, object o) cil managed
  {
    ldarga.s a
    ldarg.1
    constrained. !!T
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    ret
  }
  .method public static int32 TextIs<T>(!!T a, object s) cil managed
  {
    ldarga.s a
    constrained. !!T
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldarg.1
    castclass [System.Private.CoreLib]System.String
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ret
  }
  .method public static int32 Counted<(class IGet`1<object>) T>(!!T a, object o) cil managed
  {
    ldarga.s a
    constrained. !!T
    callvirt instance int32 class IGet`1<object>::Count()
    ret
  }
  // 1 when a copied by cpobj into a local, then through a typed reference to that local, names
  // the type t and opens to a; 0 otherwise.
  .method public static int32 Typed<T>(!!T a, object t) cil managed
  {
    .maxstack 2
    .locals init (!!T c, typedref r)
    ldloca.s c
    ldarga.s a
    cpobj !!T
    ldloca.s c
    mkrefany !!T
    stloc.1
    ldloc.1
    refanytype
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldarg.1
    bne.un fail
    ldloc.1
    refanyval !!T
    ldobj !!T
    ldarg.0
    ceq
    ret
  fail:
    ldc.i4.0
    ret
  }
  // A value type's own method named on the parameter: only an exact instantiation can call it.
  .method public static int32 OwnMethod<T>(!!T a, object o) cil managed
  {
    ldarga.s a
    constrained. !!T
    callvirt instance int32 [System.Private.CoreLib]System.Int32::GetHashCode()
    ret
  }
  // 1 when clearing element 0 of an array of the parameter leaves element 1 (also a) as it was.
  .method public static int32 Zero<T>(!!T a, object o) cil managed
  {
    .maxstack 4
    .locals init (!!T[] arr)
    ldc.i4.2
    newarr !!T
    stloc.0
    ldloc.0
    ldc.i4.0
    ldarg.0
    stelem !!T
    ldloc.0
    ldc.i4.1
    ldarg.0
    stelem !!T
    ldloc.0
    ldc.i4.0
    ldelema !!T
    initobj !!T
    ldloc.0
    ldc.i4.1
    ldelem !!T
    ldarg.0
    ceq
    ldloc.0
    ldc.i4.0
    ldelem !!T
    ldarg.0
    ceq
    sub
    ret
  }
}
// The ordinary caller of partially shared code: calls the entry it is given with the
// instantiation's own signature.
.class public auto ansi PartialCaller extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Call<T>(native int fn, !!T a, object o) cil managed
  {
    .maxstack 3
    ldarg.1
    ldarg.2
    ldarg.0
    calli int32(!!T, object)
    ret
  }
}
