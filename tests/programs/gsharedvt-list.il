// A growable list over any T (an array of T and a count) and generic methods over it, run over
// int32, int64, a 12-byte and a 24-byte struct: adds past several growths, reversal through locals
// of T, filling through a generic method, removal and reads; and static interface members of the
// structs reached through a type parameter. In precompiled-only runs every list method runs as
// code shared over value types (the static members' callers, which such code cannot share, have
// code of their own). Returns 100 when every check passes, else the number of the first failed
// check.
.assembly extern System.Private.CoreLib {}
.assembly 'gsharedvt-list' {}
// Static members reached through a type parameter (code over such a parameter is not shared).
.class public interface abstract auto ansi IKey`1<T>
{
  .method public hidebysig static abstract virtual int32 Key() cil managed {}
  .method public hidebysig static abstract virtual !T Twice(!T x) cil managed {}
}
.class public sequential ansi sealed S12 extends [System.Private.CoreLib]System.ValueType
       implements class IKey`1<valuetype S12>
{
  .field public int32 a
  .field public int32 b
  .field public int32 c
  .method public hidebysig static int32 Key() cil managed { .override method int32 class IKey`1<valuetype S12>::Key() ldc.i4.s 12 ret }
  // The value with its last part doubled.
  .method public hidebysig static valuetype S12 Twice(valuetype S12 x) cil managed
  {
    .override method !0 class IKey`1<valuetype S12>::Twice(!0)
    .maxstack 3
    ldarga.s x
    ldarg.0
    ldfld int32 S12::c
    ldc.i4.2
    mul
    stfld int32 S12::c
    ldarg.0
    ret
  }
}
.class public sequential ansi sealed S24 extends [System.Private.CoreLib]System.ValueType
       implements class IKey`1<valuetype S24>
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
  .method public hidebysig static int32 Key() cil managed { .override method int32 class IKey`1<valuetype S24>::Key() ldc.i4.s 24 ret }
  .method public hidebysig static valuetype S24 Twice(valuetype S24 x) cil managed
  {
    .override method !0 class IKey`1<valuetype S24>::Twice(!0)
    .maxstack 3
    ldarga.s x
    ldarg.0
    ldfld int64 S24::c
    ldc.i4.2
    conv.i8
    mul
    stfld int64 S24::c
    ldarg.0
    ret
  }
}
.class public auto ansi Bag`1<T> extends [System.Private.CoreLib]System.Object
{
  .field private !T[] items
  .field private int32 count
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
  .method public instance int32 get_Count() cil managed
  {
    .maxstack 1
    ldarg.0
    ldfld int32 class Bag`1<!T>::count
    ret
  }
  // Doubles the array when full, copying element by element.
  .method public instance void Add(!T item) cil managed
  {
    .maxstack 4
    .locals init (!T[] bigger, int32 i)
    ldarg.0
    ldfld int32 class Bag`1<!T>::count
    ldarg.0
    ldfld !0[] class Bag`1<!T>::items
    ldlen
    conv.i4
    blt.s Store
    ldarg.0
    ldfld !0[] class Bag`1<!T>::items
    ldlen
    conv.i4
    ldc.i4.2
    mul
    ldc.i4.1
    add
    newarr !T
    stloc.0
  Copy:
    ldloc.1
    ldarg.0
    ldfld int32 class Bag`1<!T>::count
    bge.s Copied
    ldloc.0
    ldloc.1
    ldarg.0
    ldfld !0[] class Bag`1<!T>::items
    ldloc.1
    ldelem !T
    stelem !T
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Copy
  Copied:
    ldarg.0
    ldloc.0
    stfld !0[] class Bag`1<!T>::items
  Store:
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
  .method public instance !T RemoveLast() cil managed
  {
    .maxstack 4
    ldarg.0
    ldarg.0
    ldfld int32 class Bag`1<!T>::count
    ldc.i4.1
    sub
    stfld int32 class Bag`1<!T>::count
    ldarg.0
    ldfld !0[] class Bag`1<!T>::items
    ldarg.0
    ldfld int32 class Bag`1<!T>::count
    ldelem !T
    ret
  }
  // Swaps from both ends through a local of T.
  .method public instance void Reverse() cil managed
  {
    .maxstack 5
    .locals init (int32 lo, int32 hi, !T held, !T[] a)
    ldarg.0
    ldfld !0[] class Bag`1<!T>::items
    stloc.3
    ldarg.0
    ldfld int32 class Bag`1<!T>::count
    ldc.i4.1
    sub
    stloc.1
  Loop:
    ldloc.0
    ldloc.1
    bge.s Done
    ldloc.3
    ldloc.0
    ldelem !T
    stloc.2
    ldloc.3
    ldloc.0
    ldloc.3
    ldloc.1
    ldelem !T
    stelem !T
    ldloc.3
    ldloc.1
    ldloc.2
    stelem !T
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    ldloc.1
    ldc.i4.1
    sub
    stloc.1
    br.s Loop
  Done:
    ret
  }
}
.class public auto ansi BagOps extends [System.Private.CoreLib]System.Object
{
  // Adds n copies of v to the bag; returns the count after.
  .method public static int32 Fill<T>(class Bag`1<!!T> bag, !!T v, int32 n) cil managed
  {
    .maxstack 2
  Loop:
    ldarg.2
    ldc.i4.0
    ble.s Done
    ldarg.0
    ldarg.1
    callvirt instance void class Bag`1<!!T>::Add(!0)
    ldarg.2
    ldc.i4.1
    sub
    starg.s n
    br.s Loop
  Done:
    ldarg.0
    callvirt instance int32 class Bag`1<!!T>::get_Count()
    ret
  }
  .method public static !!T Pick<T>(!!T a, !!T b, bool first) cil managed
  {
    .maxstack 1
    .locals init (!!T chosen)
    ldarg.1
    stloc.0
    ldarg.2
    brfalse.s Done
    ldarg.0
    stloc.0
  Done:
    ldloc.0
    ret
  }
  .method public static int32 KeyOf<(class IKey`1<!!T>) T>() cil managed
  {
    .maxstack 1
    constrained. !!T call int32 class IKey`1<!!T>::Key()
    ret
  }
  .method public static !!T TwiceOf<(class IKey`1<!!T>) T>(!!T x) cil managed
  {
    .maxstack 1
    ldarg.0
    constrained. !!T call !0 class IKey`1<!!T>::Twice(!0)
    ret
  }
  // A bag of the values first, then first + 1, ... count of them, built in shared code calling
  // shared code.
  .method public static class Bag`1<!!T> Build<T>(!!T[] values) cil managed
  {
    .maxstack 3
    .locals init (class Bag`1<!!T> bag, int32 i, !!T item)
    ldc.i4.1
    newobj instance void class Bag`1<!!T>::.ctor(int32)
    stloc.0
  Loop:
    ldloc.1
    ldarg.0
    ldlen
    conv.i4
    bge.s Done
    ldarg.0
    ldloc.1
    ldelem !!T
    stloc.2
    ldloc.0
    ldloc.2
    callvirt instance void class Bag`1<!!T>::Add(!0)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Loop
  Done:
    ldloc.0
    ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 MakeI4(int32 i) cil managed
  {
    .maxstack 3
    ldarg.0
    ret
  }
  // The number a value was made from; -1 when its parts disagree.
  .method public static int32 KeyI4(int32 v) cil managed
  {
    .maxstack 3
    ldarg.0
    ret
  }
  // 0 when the bag of int32 behaves; else the number of the failed check.
  .method public static int32 RunI4() cil managed
  {
    .maxstack 4
    .locals init (class Bag`1<int32> bag, int32 i, int32[] values, class Bag`1<int32> built)
    ldc.i4.2
    newobj instance void class Bag`1<int32>::.ctor(int32)
    stloc.0
    ldc.i4.1
    stloc.1
  AddLoop:
    ldloc.1
    ldc.i4.s 20
    bgt.s Added
    ldloc.0
    ldloc.1
    call int32 Program::MakeI4(int32)
    callvirt instance void class Bag`1<int32>::Add(!0)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s AddLoop
  Added:
    ldloc.0
    callvirt instance int32 class Bag`1<int32>::get_Count()
    ldc.i4.s 20
    beq.s C1
    ldc.i4 1
    ret
  C1:
    // Elements 1..20 at 0..19.
    ldc.i4.0
    stloc.1
  ReadLoop:
    ldloc.1
    ldc.i4.s 20
    bge.s Read
    ldloc.0
    ldloc.1
    callvirt instance !0 class Bag`1<int32>::Get(int32)
    call int32 Program::KeyI4(int32)
    ldloc.1
    ldc.i4.1
    add
    beq.s ReadNext
    ldc.i4 2
    ret
  ReadNext:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s ReadLoop
  Read:
    ldloc.0
    callvirt instance void class Bag`1<int32>::Reverse()
    ldloc.0
    ldc.i4.0
    callvirt instance !0 class Bag`1<int32>::Get(int32)
    call int32 Program::KeyI4(int32)
    ldc.i4.s 20
    beq.s C3
    ldc.i4 3
    ret
  C3:
    ldloc.0
    ldc.i4.s 19
    callvirt instance !0 class Bag`1<int32>::Get(int32)
    call int32 Program::KeyI4(int32)
    ldc.i4.1
    beq.s C4
    ldc.i4 4
    ret
  C4:
    ldloc.0
    ldc.i4.s 77
    call int32 Program::MakeI4(int32)
    ldc.i4.3
    call int32 BagOps::Fill<int32>(class Bag`1<!!0>, !!0, int32)
    ldc.i4.s 23
    beq.s C5
    ldc.i4 5
    ret
  C5:
    ldloc.0
    callvirt instance !0 class Bag`1<int32>::RemoveLast()
    call int32 Program::KeyI4(int32)
    ldc.i4.s 77
    beq.s C6
    ldc.i4 6
    ret
  C6:
    ldloc.0
    callvirt instance int32 class Bag`1<int32>::get_Count()
    ldc.i4.s 22
    beq.s C7
    ldc.i4 7
    ret
  C7:
    ldloc.0
    ldc.i4.s 20
    callvirt instance !0 class Bag`1<int32>::Get(int32)
    call int32 Program::KeyI4(int32)
    ldc.i4.s 77
    beq.s C8
    ldc.i4 8
    ret
  C8:
    ldc.i4.5
    call int32 Program::MakeI4(int32)
    ldc.i4.6
    call int32 Program::MakeI4(int32)
    ldc.i4.0
    call !!0 BagOps::Pick<int32>(!!0, !!0, bool)
    call int32 Program::KeyI4(int32)
    ldc.i4.6
    beq.s C9
    ldc.i4 9
    ret
  C9:
    ldc.i4.5
    call int32 Program::MakeI4(int32)
    ldc.i4.6
    call int32 Program::MakeI4(int32)
    ldc.i4.1
    call !!0 BagOps::Pick<int32>(!!0, !!0, bool)
    call int32 Program::KeyI4(int32)
    ldc.i4.5
    beq.s C10
    ldc.i4 10
    ret
  C10:
    ldc.i4.3
    newarr int32
    stloc.2
    ldloc.2
    ldc.i4.0
    ldc.i4.s 40
    call int32 Program::MakeI4(int32)
    stelem int32
    ldloc.2
    ldc.i4.1
    ldc.i4.s 41
    call int32 Program::MakeI4(int32)
    stelem int32
    ldloc.2
    ldc.i4.2
    ldc.i4.s 42
    call int32 Program::MakeI4(int32)
    stelem int32
    ldloc.2
    call class Bag`1<!!0> BagOps::Build<int32>(!!0[])
    stloc.3
    ldloc.3
    callvirt instance int32 class Bag`1<int32>::get_Count()
    ldc.i4.3
    beq.s C11
    ldc.i4 11
    ret
  C11:
    ldloc.3
    ldc.i4.2
    callvirt instance !0 class Bag`1<int32>::Get(int32)
    call int32 Program::KeyI4(int32)
    ldc.i4.s 42
    beq.s C12
    ldc.i4 12
    ret
  C12:
    ldc.i4.0
    ret
  }
  .method public static int64 MakeI8(int32 i) cil managed
  {
    .maxstack 3
    ldarg.0
    conv.i8
    ldc.i8 0x100000000
    mul
    ldarg.0
    conv.i8
    add
    ret
  }
  // The number a value was made from; -1 when its parts disagree.
  .method public static int32 KeyI8(int64 v) cil managed
  {
    .maxstack 3
    // The low half must equal the high half.
    ldarg.0
    ldc.i4.s 32
    shr
    conv.i4
    ldarg.0
    conv.i4
    beq.s Same
    ldc.i4.m1
    ret
  Same:
    ldarg.0
    conv.i4
    ret
  }
  // 0 when the bag of int64 behaves; else the number of the failed check.
  .method public static int32 RunI8() cil managed
  {
    .maxstack 4
    .locals init (class Bag`1<int64> bag, int32 i, int64[] values, class Bag`1<int64> built)
    ldc.i4.2
    newobj instance void class Bag`1<int64>::.ctor(int32)
    stloc.0
    ldc.i4.1
    stloc.1
  AddLoop:
    ldloc.1
    ldc.i4.s 20
    bgt.s Added
    ldloc.0
    ldloc.1
    call int64 Program::MakeI8(int32)
    callvirt instance void class Bag`1<int64>::Add(!0)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s AddLoop
  Added:
    ldloc.0
    callvirt instance int32 class Bag`1<int64>::get_Count()
    ldc.i4.s 20
    beq.s C1
    ldc.i4 21
    ret
  C1:
    // Elements 1..20 at 0..19.
    ldc.i4.0
    stloc.1
  ReadLoop:
    ldloc.1
    ldc.i4.s 20
    bge.s Read
    ldloc.0
    ldloc.1
    callvirt instance !0 class Bag`1<int64>::Get(int32)
    call int32 Program::KeyI8(int64)
    ldloc.1
    ldc.i4.1
    add
    beq.s ReadNext
    ldc.i4 22
    ret
  ReadNext:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s ReadLoop
  Read:
    ldloc.0
    callvirt instance void class Bag`1<int64>::Reverse()
    ldloc.0
    ldc.i4.0
    callvirt instance !0 class Bag`1<int64>::Get(int32)
    call int32 Program::KeyI8(int64)
    ldc.i4.s 20
    beq.s C3
    ldc.i4 23
    ret
  C3:
    ldloc.0
    ldc.i4.s 19
    callvirt instance !0 class Bag`1<int64>::Get(int32)
    call int32 Program::KeyI8(int64)
    ldc.i4.1
    beq.s C4
    ldc.i4 24
    ret
  C4:
    ldloc.0
    ldc.i4.s 77
    call int64 Program::MakeI8(int32)
    ldc.i4.3
    call int32 BagOps::Fill<int64>(class Bag`1<!!0>, !!0, int32)
    ldc.i4.s 23
    beq.s C5
    ldc.i4 25
    ret
  C5:
    ldloc.0
    callvirt instance !0 class Bag`1<int64>::RemoveLast()
    call int32 Program::KeyI8(int64)
    ldc.i4.s 77
    beq.s C6
    ldc.i4 26
    ret
  C6:
    ldloc.0
    callvirt instance int32 class Bag`1<int64>::get_Count()
    ldc.i4.s 22
    beq.s C7
    ldc.i4 27
    ret
  C7:
    ldloc.0
    ldc.i4.s 20
    callvirt instance !0 class Bag`1<int64>::Get(int32)
    call int32 Program::KeyI8(int64)
    ldc.i4.s 77
    beq.s C8
    ldc.i4 28
    ret
  C8:
    ldc.i4.5
    call int64 Program::MakeI8(int32)
    ldc.i4.6
    call int64 Program::MakeI8(int32)
    ldc.i4.0
    call !!0 BagOps::Pick<int64>(!!0, !!0, bool)
    call int32 Program::KeyI8(int64)
    ldc.i4.6
    beq.s C9
    ldc.i4 29
    ret
  C9:
    ldc.i4.5
    call int64 Program::MakeI8(int32)
    ldc.i4.6
    call int64 Program::MakeI8(int32)
    ldc.i4.1
    call !!0 BagOps::Pick<int64>(!!0, !!0, bool)
    call int32 Program::KeyI8(int64)
    ldc.i4.5
    beq.s C10
    ldc.i4 30
    ret
  C10:
    ldc.i4.3
    newarr int64
    stloc.2
    ldloc.2
    ldc.i4.0
    ldc.i4.s 40
    call int64 Program::MakeI8(int32)
    stelem int64
    ldloc.2
    ldc.i4.1
    ldc.i4.s 41
    call int64 Program::MakeI8(int32)
    stelem int64
    ldloc.2
    ldc.i4.2
    ldc.i4.s 42
    call int64 Program::MakeI8(int32)
    stelem int64
    ldloc.2
    call class Bag`1<!!0> BagOps::Build<int64>(!!0[])
    stloc.3
    ldloc.3
    callvirt instance int32 class Bag`1<int64>::get_Count()
    ldc.i4.3
    beq.s C11
    ldc.i4 31
    ret
  C11:
    ldloc.3
    ldc.i4.2
    callvirt instance !0 class Bag`1<int64>::Get(int32)
    call int32 Program::KeyI8(int64)
    ldc.i4.s 42
    beq.s C12
    ldc.i4 32
    ret
  C12:
    ldc.i4.0
    ret
  }
  .method public static valuetype S12 MakeS12(int32 i) cil managed
  {
    .maxstack 3
    .locals init (valuetype S12 s)
    ldloca.s s
    ldarg.0
    stfld int32 S12::a
    ldloca.s s
    ldarg.0
    ldc.i4.2
    mul
    stfld int32 S12::b
    ldloca.s s
    ldarg.0
    ldc.i4.3
    mul
    stfld int32 S12::c
    ldloc.0
    ret
  }
  // The number a value was made from; -1 when its parts disagree.
  .method public static int32 KeyS12(valuetype S12 s) cil managed
  {
    .maxstack 3
    ldarga.s s
    ldfld int32 S12::a
    ldc.i4.2
    mul
    ldarga.s s
    ldfld int32 S12::b
    bne.un.s Bad
    ldarga.s s
    ldfld int32 S12::a
    ldc.i4.3
    mul
    ldarga.s s
    ldfld int32 S12::c
    bne.un.s Bad
    ldarga.s s
    ldfld int32 S12::a
    conv.i4
    ret
  Bad:
    ldc.i4.m1
    ret
  }
  // 0 when the bag of valuetype S12 behaves; else the number of the failed check.
  .method public static int32 RunS12() cil managed
  {
    .maxstack 4
    .locals init (class Bag`1<valuetype S12> bag, int32 i, valuetype S12[] values, class Bag`1<valuetype S12> built)
    ldc.i4.2
    newobj instance void class Bag`1<valuetype S12>::.ctor(int32)
    stloc.0
    ldc.i4.1
    stloc.1
  AddLoop:
    ldloc.1
    ldc.i4.s 20
    bgt.s Added
    ldloc.0
    ldloc.1
    call valuetype S12 Program::MakeS12(int32)
    callvirt instance void class Bag`1<valuetype S12>::Add(!0)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s AddLoop
  Added:
    ldloc.0
    callvirt instance int32 class Bag`1<valuetype S12>::get_Count()
    ldc.i4.s 20
    beq.s C1
    ldc.i4 41
    ret
  C1:
    // Elements 1..20 at 0..19.
    ldc.i4.0
    stloc.1
  ReadLoop:
    ldloc.1
    ldc.i4.s 20
    bge.s Read
    ldloc.0
    ldloc.1
    callvirt instance !0 class Bag`1<valuetype S12>::Get(int32)
    call int32 Program::KeyS12(valuetype S12)
    ldloc.1
    ldc.i4.1
    add
    beq.s ReadNext
    ldc.i4 42
    ret
  ReadNext:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s ReadLoop
  Read:
    ldloc.0
    callvirt instance void class Bag`1<valuetype S12>::Reverse()
    ldloc.0
    ldc.i4.0
    callvirt instance !0 class Bag`1<valuetype S12>::Get(int32)
    call int32 Program::KeyS12(valuetype S12)
    ldc.i4.s 20
    beq.s C3
    ldc.i4 43
    ret
  C3:
    ldloc.0
    ldc.i4.s 19
    callvirt instance !0 class Bag`1<valuetype S12>::Get(int32)
    call int32 Program::KeyS12(valuetype S12)
    ldc.i4.1
    beq.s C4
    ldc.i4 44
    ret
  C4:
    ldloc.0
    ldc.i4.s 77
    call valuetype S12 Program::MakeS12(int32)
    ldc.i4.3
    call int32 BagOps::Fill<valuetype S12>(class Bag`1<!!0>, !!0, int32)
    ldc.i4.s 23
    beq.s C5
    ldc.i4 45
    ret
  C5:
    ldloc.0
    callvirt instance !0 class Bag`1<valuetype S12>::RemoveLast()
    call int32 Program::KeyS12(valuetype S12)
    ldc.i4.s 77
    beq.s C6
    ldc.i4 46
    ret
  C6:
    ldloc.0
    callvirt instance int32 class Bag`1<valuetype S12>::get_Count()
    ldc.i4.s 22
    beq.s C7
    ldc.i4 47
    ret
  C7:
    ldloc.0
    ldc.i4.s 20
    callvirt instance !0 class Bag`1<valuetype S12>::Get(int32)
    call int32 Program::KeyS12(valuetype S12)
    ldc.i4.s 77
    beq.s C8
    ldc.i4 48
    ret
  C8:
    ldc.i4.5
    call valuetype S12 Program::MakeS12(int32)
    ldc.i4.6
    call valuetype S12 Program::MakeS12(int32)
    ldc.i4.0
    call !!0 BagOps::Pick<valuetype S12>(!!0, !!0, bool)
    call int32 Program::KeyS12(valuetype S12)
    ldc.i4.6
    beq.s C9
    ldc.i4 49
    ret
  C9:
    ldc.i4.5
    call valuetype S12 Program::MakeS12(int32)
    ldc.i4.6
    call valuetype S12 Program::MakeS12(int32)
    ldc.i4.1
    call !!0 BagOps::Pick<valuetype S12>(!!0, !!0, bool)
    call int32 Program::KeyS12(valuetype S12)
    ldc.i4.5
    beq.s C10
    ldc.i4 50
    ret
  C10:
    ldc.i4.3
    newarr valuetype S12
    stloc.2
    ldloc.2
    ldc.i4.0
    ldc.i4.s 40
    call valuetype S12 Program::MakeS12(int32)
    stelem valuetype S12
    ldloc.2
    ldc.i4.1
    ldc.i4.s 41
    call valuetype S12 Program::MakeS12(int32)
    stelem valuetype S12
    ldloc.2
    ldc.i4.2
    ldc.i4.s 42
    call valuetype S12 Program::MakeS12(int32)
    stelem valuetype S12
    ldloc.2
    call class Bag`1<!!0> BagOps::Build<valuetype S12>(!!0[])
    stloc.3
    ldloc.3
    callvirt instance int32 class Bag`1<valuetype S12>::get_Count()
    ldc.i4.3
    beq.s C11
    ldc.i4 51
    ret
  C11:
    ldloc.3
    ldc.i4.2
    callvirt instance !0 class Bag`1<valuetype S12>::Get(int32)
    call int32 Program::KeyS12(valuetype S12)
    ldc.i4.s 42
    beq.s C12
    ldc.i4 52
    ret
  C12:
    ldc.i4.0
    ret
  }
  .method public static valuetype S24 MakeS24(int32 i) cil managed
  {
    .maxstack 3
    .locals init (valuetype S24 s)
    ldloca.s s
    ldarg.0
    conv.i8
    stfld int64 S24::a
    ldloca.s s
    ldarg.0
    conv.i8
    ldc.i8 2
    mul
    stfld int64 S24::b
    ldloca.s s
    ldarg.0
    conv.i8
    ldc.i8 3
    mul
    stfld int64 S24::c
    ldloc.0
    ret
  }
  // The number a value was made from; -1 when its parts disagree.
  .method public static int32 KeyS24(valuetype S24 s) cil managed
  {
    .maxstack 3
    ldarga.s s
    ldfld int64 S24::a
    ldc.i8 2
    mul
    ldarga.s s
    ldfld int64 S24::b
    bne.un.s Bad
    ldarga.s s
    ldfld int64 S24::a
    ldc.i8 3
    mul
    ldarga.s s
    ldfld int64 S24::c
    bne.un.s Bad
    ldarga.s s
    ldfld int64 S24::a
    conv.i4
    ret
  Bad:
    ldc.i4.m1
    ret
  }
  // 0 when the bag of valuetype S24 behaves; else the number of the failed check.
  .method public static int32 RunS24() cil managed
  {
    .maxstack 4
    .locals init (class Bag`1<valuetype S24> bag, int32 i, valuetype S24[] values, class Bag`1<valuetype S24> built)
    ldc.i4.2
    newobj instance void class Bag`1<valuetype S24>::.ctor(int32)
    stloc.0
    ldc.i4.1
    stloc.1
  AddLoop:
    ldloc.1
    ldc.i4.s 20
    bgt.s Added
    ldloc.0
    ldloc.1
    call valuetype S24 Program::MakeS24(int32)
    callvirt instance void class Bag`1<valuetype S24>::Add(!0)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s AddLoop
  Added:
    ldloc.0
    callvirt instance int32 class Bag`1<valuetype S24>::get_Count()
    ldc.i4.s 20
    beq.s C1
    ldc.i4 61
    ret
  C1:
    // Elements 1..20 at 0..19.
    ldc.i4.0
    stloc.1
  ReadLoop:
    ldloc.1
    ldc.i4.s 20
    bge.s Read
    ldloc.0
    ldloc.1
    callvirt instance !0 class Bag`1<valuetype S24>::Get(int32)
    call int32 Program::KeyS24(valuetype S24)
    ldloc.1
    ldc.i4.1
    add
    beq.s ReadNext
    ldc.i4 62
    ret
  ReadNext:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s ReadLoop
  Read:
    ldloc.0
    callvirt instance void class Bag`1<valuetype S24>::Reverse()
    ldloc.0
    ldc.i4.0
    callvirt instance !0 class Bag`1<valuetype S24>::Get(int32)
    call int32 Program::KeyS24(valuetype S24)
    ldc.i4.s 20
    beq.s C3
    ldc.i4 63
    ret
  C3:
    ldloc.0
    ldc.i4.s 19
    callvirt instance !0 class Bag`1<valuetype S24>::Get(int32)
    call int32 Program::KeyS24(valuetype S24)
    ldc.i4.1
    beq.s C4
    ldc.i4 64
    ret
  C4:
    ldloc.0
    ldc.i4.s 77
    call valuetype S24 Program::MakeS24(int32)
    ldc.i4.3
    call int32 BagOps::Fill<valuetype S24>(class Bag`1<!!0>, !!0, int32)
    ldc.i4.s 23
    beq.s C5
    ldc.i4 65
    ret
  C5:
    ldloc.0
    callvirt instance !0 class Bag`1<valuetype S24>::RemoveLast()
    call int32 Program::KeyS24(valuetype S24)
    ldc.i4.s 77
    beq.s C6
    ldc.i4 66
    ret
  C6:
    ldloc.0
    callvirt instance int32 class Bag`1<valuetype S24>::get_Count()
    ldc.i4.s 22
    beq.s C7
    ldc.i4 67
    ret
  C7:
    ldloc.0
    ldc.i4.s 20
    callvirt instance !0 class Bag`1<valuetype S24>::Get(int32)
    call int32 Program::KeyS24(valuetype S24)
    ldc.i4.s 77
    beq.s C8
    ldc.i4 68
    ret
  C8:
    ldc.i4.5
    call valuetype S24 Program::MakeS24(int32)
    ldc.i4.6
    call valuetype S24 Program::MakeS24(int32)
    ldc.i4.0
    call !!0 BagOps::Pick<valuetype S24>(!!0, !!0, bool)
    call int32 Program::KeyS24(valuetype S24)
    ldc.i4.6
    beq.s C9
    ldc.i4 69
    ret
  C9:
    ldc.i4.5
    call valuetype S24 Program::MakeS24(int32)
    ldc.i4.6
    call valuetype S24 Program::MakeS24(int32)
    ldc.i4.1
    call !!0 BagOps::Pick<valuetype S24>(!!0, !!0, bool)
    call int32 Program::KeyS24(valuetype S24)
    ldc.i4.5
    beq.s C10
    ldc.i4 70
    ret
  C10:
    ldc.i4.3
    newarr valuetype S24
    stloc.2
    ldloc.2
    ldc.i4.0
    ldc.i4.s 40
    call valuetype S24 Program::MakeS24(int32)
    stelem valuetype S24
    ldloc.2
    ldc.i4.1
    ldc.i4.s 41
    call valuetype S24 Program::MakeS24(int32)
    stelem valuetype S24
    ldloc.2
    ldc.i4.2
    ldc.i4.s 42
    call valuetype S24 Program::MakeS24(int32)
    stelem valuetype S24
    ldloc.2
    call class Bag`1<!!0> BagOps::Build<valuetype S24>(!!0[])
    stloc.3
    ldloc.3
    callvirt instance int32 class Bag`1<valuetype S24>::get_Count()
    ldc.i4.3
    beq.s C11
    ldc.i4 71
    ret
  C11:
    ldloc.3
    ldc.i4.2
    callvirt instance !0 class Bag`1<valuetype S24>::Get(int32)
    call int32 Program::KeyS24(valuetype S24)
    ldc.i4.s 42
    beq.s C12
    ldc.i4 72
    ret
  C12:
    ldc.i4.0
    ret
  }
  // 0 when the static members reached through the parameter answer for each struct; else the
  // number of the failed check.
  .method public static int32 StaticMembers() cil managed
  {
    .maxstack 2
    call int32 BagOps::KeyOf<valuetype S12>()
    ldc.i4.s 12
    beq.s K1
    ldc.i4.s 91
    ret
  K1:
    call int32 BagOps::KeyOf<valuetype S24>()
    ldc.i4.s 24
    beq.s K2
    ldc.i4.s 92
    ret
  K2:
    ldc.i4.s 21
    call valuetype S12 Program::MakeS12(int32)
    call !!0 BagOps::TwiceOf<valuetype S12>(!!0)
    ldfld int32 S12::c
    ldc.i4.s 126
    beq.s K3
    ldc.i4.s 93
    ret
  K3:
    ldc.i4.s 21
    call valuetype S24 Program::MakeS24(int32)
    call !!0 BagOps::TwiceOf<valuetype S24>(!!0)
    ldfld int64 S24::c
    ldc.i8 126
    beq.s K4
    ldc.i4.s 94
    ret
  K4:
    ldc.i4.0
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 2
    .locals init (int32 r)
    call int32 Program::RunI4()
    dup
    stloc.0
    brtrue.s Failed
    call int32 Program::RunI8()
    dup
    stloc.0
    brtrue.s Failed
    call int32 Program::RunS12()
    dup
    stloc.0
    brtrue.s Failed
    call int32 Program::RunS24()
    dup
    stloc.0
    brtrue.s Failed
    call int32 Program::StaticMembers()
    dup
    stloc.0
    brtrue.s Failed
    ldc.i4.s 100
    ret
  Failed:
    ldloc.0
    ret
  }
}
