// Runtime-core fixtures: classes for vtable geometry, static storage, IMT slots, failures,
// boxing and arrays.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VmFix { .ver 1:0:0:0 }
.module VmFix.dll

.class public auto ansi beforefieldinit Vm.Plain extends [System.Private.CoreLib]System.Object
{
  .field public int32 a
  .field public object b
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
  .method public hidebysig newslot virtual instance void V1() cil managed { ret }
}

.class public auto ansi beforefieldinit Vm.WithStatics extends [System.Private.CoreLib]System.Object
{
  .field public static int64 counter
  .field public static object cached
  .field public static string name
  .field public static int32* pointer at D_POINTER
  .field public static valuetype Vm.Pair pair at D_PAIR
}

// Methods answering native pointers, for reflection's invocation.
.class public auto ansi beforefieldinit Vm.Pointers extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32* Address() cil managed { ldc.i4 0x1234 conv.i ret }
  .method public hidebysig static int32* NoAddress() cil managed { ldc.i4.0 conv.i ret }
}

// RVA data its static cannot hold: a reference and an array.
.class public auto ansi beforefieldinit Vm.RvaString extends [System.Private.CoreLib]System.Object
{
  .field public static string text at D_POINTER
}
.class public auto ansi beforefieldinit Vm.RvaArray extends [System.Private.CoreLib]System.Object
{
  .field public static int32[] items at D_POINTER
}

.data D_POINTER = bytearray (11 22 33 44 55 66 77 08)
.data D_PAIR = bytearray (01 00 00 00 02 00 00 00)

.class public sequential ansi sealed beforefieldinit Vm.Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public int32 y
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 x, int32 y) cil managed { ret }
}

.class public sequential ansi sealed beforefieldinit Vm.RefPair extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 n
  .field public object o
  .field public string s
}

.class public sequential ansi sealed beforefieldinit Vm.RefsNeverBoxed extends [System.Private.CoreLib]System.ValueType
{
  .field public object o
  .field public int64 n
}

.class public sequential ansi sealed beforefieldinit Vm.HoldsRefPair extends [System.Private.CoreLib]System.Object
{
  .field public int32 k
  .field public valuetype Vm.RefPair inner
}

.class public sequential ansi sealed beforefieldinit Vm.Spanlike extends [System.Private.CoreLib]System.ValueType
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.IsByRefLikeAttribute::.ctor() = (01 00 00 00)
  .field public int32 x
}

.class interface public abstract auto ansi Vm.ISmall
{
  .method public hidebysig newslot abstract virtual instance void Only() cil managed { }
}

.class interface public abstract auto ansi Vm.IBig
{
    .method public hidebysig newslot abstract virtual instance void M0() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M1() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M2() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M3() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M4() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M5() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M6() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M7() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M8() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M9() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M10() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M11() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M12() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M13() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M14() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M15() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M16() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M17() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M18() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M19() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M20() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M21() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M22() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M23() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M24() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M25() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M26() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M27() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M28() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M29() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M30() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M31() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M32() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M33() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M34() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M35() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M36() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M37() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M38() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M39() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M40() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M41() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M42() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M43() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M44() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M45() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M46() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M47() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M48() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M49() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M50() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M51() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M52() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M53() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M54() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M55() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M56() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M57() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M58() cil managed { }
    .method public hidebysig newslot abstract virtual instance void M59() cil managed { }
}

.class public auto ansi beforefieldinit Vm.SmallImpl extends [System.Private.CoreLib]System.Object implements Vm.ISmall
{
  .method public hidebysig newslot virtual final instance void Only() cil managed { ret }
}

.class public auto ansi beforefieldinit Vm.BigImpl extends [System.Private.CoreLib]System.Object implements Vm.IBig
{
  .method public hidebysig newslot virtual final instance void M0() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M1() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M2() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M3() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M4() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M5() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M6() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M7() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M8() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M9() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M10() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M11() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M12() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M13() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M14() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M15() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M16() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M17() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M18() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M19() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M20() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M21() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M22() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M23() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M24() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M25() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M26() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M27() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M28() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M29() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M30() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M31() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M32() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M33() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M34() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M35() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M36() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M37() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M38() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M39() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M40() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M41() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M42() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M43() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M44() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M45() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M46() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M47() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M48() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M49() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M50() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M51() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M52() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M53() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M54() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M55() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M56() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M57() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M58() cil managed { ret }
  .method public hidebysig newslot virtual final instance void M59() cil managed { ret }
}

.class public explicit ansi beforefieldinit Vm.Overlap extends [System.Private.CoreLib]System.Object
{
  .field [0] public object r
  .field [0] public int64 i
}

.class public auto ansi beforefieldinit Vm.Literals extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static string Shared() cil managed { ldstr "shared literal" ret }
}

// Classes whose constructors the tests replace with C++ stand-ins.
.class public auto ansi Vm.CctorSelf extends [System.Private.CoreLib]System.Object
{
  .field public static int32 touched
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CctorA extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CctorB extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CctorSlow extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CctorThrows extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CctorDies extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.NoCctor extends [System.Private.CoreLib]System.Object
{
}

.class public auto ansi beforefieldinit Vm.BadToString extends [System.Private.CoreLib]System.Exception
{
  .method public hidebysig virtual instance string ToString() cil managed { ldnull ret }
}

.class public auto ansi beforefieldinit Vm.Generic extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void M<T, U>(int32 a, string b) cil managed { ret }
}

.class public auto ansi beforefieldinit Vm.Nullables extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Takes(valuetype [System.Private.CoreLib]System.Nullable`1<int32> n) cil managed { ret }
  .method public hidebysig static void TakesRef(valuetype [System.Private.CoreLib]System.Nullable`1<int32>& n) cil managed { ret }
}

.class public auto ansi beforefieldinit Vm.ThreadStatics extends [System.Private.CoreLib]System.Object
{
  .field public static object perThread
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .field public static valuetype Vm.RefPair perThreadPair
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .field public static int32 perThreadCount
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .field public static object shared
}

// Pairs of classes whose constructors need each other, for the cycle stress test.
.class public auto ansi Vm.CycleA0 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB0 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA1 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB1 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA2 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB2 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA3 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB3 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA4 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB4 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA5 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB5 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA6 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB6 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA7 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB7 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA8 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB8 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA9 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB9 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA10 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB10 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA11 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB11 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA12 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB12 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA13 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB13 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA14 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB14 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA15 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB15 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA16 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB16 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA17 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB17 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA18 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB18 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA19 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB19 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA20 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB20 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA21 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB21 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA22 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB22 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleA23 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi Vm.CycleB23 extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}

// A class that fails to load: a reference field outside a ByRefLike type.
.class public auto ansi beforefieldinit Vm.RefFieldInClass extends [System.Private.CoreLib]System.Object
{
  .field public int32& target
}
