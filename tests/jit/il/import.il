// Bodies the importer tests compile: well-formed methods whose IR is compared with the golden
// files, and malformed ones (raw bytes through .emitbyte) that must fail as invalid IL.
.assembly extern System.Private.CoreLib {}
.assembly JitImport {}
.module JitImport.dll

.class public sequential ansi sealed Imp.Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}

.class public abstract sealed Imp.Golden extends [System.Private.CoreLib]System.Object
{
  .method public static void StlocConst() cil managed
  {
    .locals init (int32 v)
    ldc.i4 5
    stloc.0
    ret
  }
  .method public static int64 ConvU8() cil managed
  {
    ldc.i4.m1
    conv.u8
    ret
  }
  .method public static int64 ConvI8() cil managed
  {
    ldc.i4.m1
    conv.i8
    ret
  }
  .method public static void ByteLocal300() cil managed
  {
    .locals init (uint8 b)
    ldc.i4 300
    stloc.0
    ret
  }
  .method public static void ByteLocalConvU1(int32 x) cil managed
  {
    .locals init (uint8 b)
    ldarg.0
    conv.u1
    stloc.0
    ret
  }
  .method public static int32 AddImm(int32 x) cil managed
  {
    ldarg.0
    ldc.i4.1
    add
    ret
  }
  .method public static native int NativeAddImm(native int x) cil managed
  {
    ldarg.0
    ldc.i4.1
    add
    ret
  }
  .method public static int32 FloatCeq(float64 a, float64 b) cil managed
  {
    ldarg.0
    ldarg.1
    ceq
    ret
  }
  .method public static int32 IntCeq(int32 a, int32 b) cil managed
  {
    ldarg.0
    ldarg.1
    ceq
    ret
  }
  .method public static uint32 ConvOvfU4(float64 a) cil managed
  {
    ldarg.0
    conv.ovf.u4
    ret
  }
  .method public static void LdlocaInitobj() cil managed
  {
    .locals init (valuetype Imp.Pair p)
    ldloca.s 0
    initobj Imp.Pair
    ret
  }
  .method public static void LdlocaInitobjAcrossBlocks(int32 x) cil managed
  {
    .locals init (valuetype Imp.Pair p)
    ldarg.0
    brfalse.s L0
    ldloca.s 0
    br.s L1
  L0:
    ldloca.s 0
  L1:
    initobj Imp.Pair
    ret
  }
  .method public static int32 Beq(int32 a, int32 b) cil managed
  {
    ldarg.0
    ldarg.1
    beq L1
    ldc.i4.0
    ret
  L1:
    ldc.i4.1
    ret
  }
  .method public static int32 BeqS(int32 a, int32 b) cil managed
  {
    ldarg.0
    ldarg.1
    beq.s L1
    ldc.i4.0
    ret
  L1:
    ldc.i4.1
    ret
  }
  .method public static int32 SpillBeforeCompare(int32 a, int32 b, int32 c) cil managed
  {
    ldarg.2
    ldarg.0
    ldarg.1
    beq.s L1
    ldc.i4.1
    add
  L1:
    ret
  }
  .method public static void Switch0(int32 a) cil managed
  {
    ldarg.0
    switch ()
    ret
  }
  .method public static int32 Switch2(int32 a) cil managed
  {
    ldarg.0
    switch (L0, L1)
    ldc.i4.0
    ret
  L0:
    ldc.i4.1
    ret
  L1:
    ldc.i4.2
    ret
  }
  .method public static int32 Costs(int32 a) cil managed
  {
    ldarg.0
    brtrue.s L1
    ldarg.0
    brfalse.s L1
  L1:
    ldarg.0
    ldc.i4.3
    bgt.s L2
  L2:
    ldarg.0
    switch (L3)
  L3:
    ldc.i4.0
    ret
  }
  .method public static void LocalsNoInit() cil managed
  {
    .locals (int32 i, string s)
    ret
  }
}

.class public abstract sealed Imp.Bad extends [System.Private.CoreLib]System.Object
{
  .method public static void BranchToEnd() cil managed
  {
    .emitbyte 0x2B
    .emitbyte 0x00
  }
  .method public static void TrailingBrtrue() cil managed
  {
    .emitbyte 0x16
    .emitbyte 0x2D
    .emitbyte 0xFD
  }
  .method public static void DepthMismatch(int32 x) cil managed
  {
    ldc.i4.1
    ldarg.0
    brfalse.s L
    ldc.i4.2
  L:
    pop
    ret
  }
  .method public static void ArgOutOfRange(int32 x) cil managed
  {
    .emitbyte 0x0E
    .emitbyte 0x05
    .emitbyte 0x26
    .emitbyte 0x2A
  }
  .method public static void LocalOutOfRange() cil managed
  {
    .locals init (int32 v)
    .emitbyte 0x11
    .emitbyte 0x03
    .emitbyte 0x26
    .emitbyte 0x2A
  }
  .method public static void ObjectIntoInt32Local() cil managed
  {
    .locals init (int32 v)
    ldnull
    stloc.0
    ret
  }
  .method public static void StindRefInt32(native int p) cil managed
  {
    ldarg.0
    ldc.i4.1
    stind.ref
    ret
  }
  .method public static void AddObjectInt32() cil managed
  {
    ldnull
    ldc.i4.1
    add
    pop
    ret
  }
  .method public static void Op36() cil managed { .emitbyte 0x24 .emitbyte 0x2A }
  .method public static void Op119() cil managed { .emitbyte 0x77 .emitbyte 0x2A }
  .method public static void Op120() cil managed { .emitbyte 0x78 .emitbyte 0x2A }
  .method public static void Op264() cil managed { .emitbyte 0xFE .emitbyte 0x08 .emitbyte 0x2A }
  .method public static void Op272() cil managed { .emitbyte 0xFE .emitbyte 0x10 .emitbyte 0x2A }
  .method public static void Op283() cil managed { .emitbyte 0xFE .emitbyte 0x1B .emitbyte 0x2A }
  .method public static void Op290() cil managed { .emitbyte 0xFE .emitbyte 0x22 .emitbyte 0x2A }
  .method public static void Op300() cil managed { .emitbyte 0xF0 .emitbyte 0x07 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x2A }
  .method public static void Op301() cil managed { .emitbyte 0xF0 .emitbyte 0x08 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x2A }
  .method public static void Op310() cil managed { .emitbyte 0xF0 .emitbyte 0x11 .emitbyte 0x2A }
  .method public static void Op311() cil managed { .emitbyte 0xF0 .emitbyte 0x12 .emitbyte 0x2A }
  .method public static void NotTaken() cil managed { .emitbyte 0xF0 .emitbyte 0x0C .emitbyte 0x2A }
  .method public static void SwitchThirdPastEnd(int32 x) cil managed
  {
    ldarg.0
    .emitbyte 0x45
    .emitbyte 0x03 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00
    .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00
    .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00 .emitbyte 0x00
    .emitbyte 0x00 .emitbyte 0x01 .emitbyte 0x00 .emitbyte 0x00
    ret
  }
  .method public static void BrfalseFloat64() cil managed
  {
    ldc.r8 1.0
    brfalse.s L
  L:
    ret
  }
  .method public static void BrfalseFloat32() cil managed
  {
    ldc.r4 1.0
    brfalse.s L
  L:
    ret
  }
  .method public static void AddOvfFloat32() cil managed
  {
    ldc.r4 1.0
    ldc.r4 2.0
    add.ovf
    pop
    ret
  }
  .method public static void LdcI8Cut() cil managed
  {
    .emitbyte 0x21
    .emitbyte 0x01 .emitbyte 0x02 .emitbyte 0x03 .emitbyte 0x04
  }
  .method public static void PushPastMaxStack() cil managed
  {
    .maxstack 1
    .locals init (int32 v)
    ldc.i4.1
    ldc.i4.2
    pop
    pop
    ret
  }
  .method public static void DupPastMaxStack() cil managed
  {
    .maxstack 1
    .locals init (int32 v)
    ldc.i4.1
    dup
    pop
    pop
    ret
  }
}

// Calls: callees of every return kind, dispatch forms and the call path's special cases.
.class public auto ansi sealed Imp.ByteEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint8 value__
}
.class public auto ansi sealed Imp.LongEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int64 value__
}
.class interface public abstract auto ansi Imp.IFace
{
  .method public hidebysig newslot abstract virtual instance int32 M() cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N() cil managed {}
  .method public hidebysig newslot abstract virtual instance void Abs() cil managed {}
  .method public hidebysig newslot virtual instance void CallsAbstract() cil managed
  {
    ldarg.0
    call instance void Imp.IFace::Abs()
    ret
  }
}
.class public abstract auto ansi Imp.Abs extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot abstract virtual instance void M() cil managed {}
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
  .method public hidebysig instance void CallsAbstract() cil managed
  {
    ldarg.0
    call instance void Imp.Abs::M()
    ret
  }
}
.class public auto ansi Imp.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance int32 V() cil managed { ldc.i4.1 ret }
  .method public hidebysig newslot virtual final instance int32 F() cil managed { ldc.i4.2 ret }
  .method public hidebysig instance int32 NonVirtual() cil managed { ldc.i4.3 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
}
.class public auto ansi sealed Imp.Leaf extends Imp.Base
{
  .method public hidebysig virtual instance int32 V() cil managed { ldc.i4.4 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void Imp.Base::.ctor()
    ret
  }
}
.class public auto ansi sealed Imp.Del extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 x) runtime managed {}
}
.class public abstract sealed Imp.Callee extends [System.Private.CoreLib]System.Object
{
  .method public static bool RetBool() cil managed { ldc.i4.1 ret }
  .method public static char RetChar() cil managed { ldc.i4.s 65 ret }
  .method public static valuetype Imp.ByteEnum RetByteEnum() cil managed { ldc.i4.1 ret }
  .method public static valuetype Imp.LongEnum RetLongEnum() cil managed { ldc.i8 1 ret }
  .method public static int32& RetByref(int32& p) cil managed { ldarg.0 ret }
  .method public static float32 RetFloat32() cil managed { ldc.r4 1.0 ret }
  .method public static float64 RetFloat64() cil managed { ldc.r8 1.0 ret }
  .method public static valuetype Imp.Pair RetPair() cil managed
  {
    .locals init (valuetype Imp.Pair p)
    ldloc.0
    ret
  }
  .method public static uint8 RetByte() cil managed { ldc.i4.1 ret }
  .method public static int32 RetInt() cil managed { ldc.i4.1 ret }
  .method public static int64 RetLong() cil managed { ldc.i8 1 ret }
  .method public static void Nothing() cil managed { ret }
  .method public static int32 Add(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static int32 Many(int32 a, int32 b, int32 c, int32 d, int32 e, int32 f, int32 g, int32 h) cil managed { ldarg.0 ret }
}
.class public abstract sealed Imp.Calls extends [System.Private.CoreLib]System.Object
{
  .method public static void CallBool() cil managed { call bool Imp.Callee::RetBool() pop ret }
  .method public static void CallChar() cil managed { call char Imp.Callee::RetChar() pop ret }
  .method public static void CallByteEnum() cil managed { call valuetype Imp.ByteEnum Imp.Callee::RetByteEnum() pop ret }
  .method public static void CallLongEnum() cil managed { call valuetype Imp.LongEnum Imp.Callee::RetLongEnum() pop ret }
  .method public static void CallByref(int32& p) cil managed { ldarg.0 call int32& Imp.Callee::RetByref(int32&) pop ret }
  .method public static void CallFloat32() cil managed { call float32 Imp.Callee::RetFloat32() pop ret }
  .method public static void CallFloat64() cil managed { call float64 Imp.Callee::RetFloat64() pop ret }
  .method public static void CallPair() cil managed { call valuetype Imp.Pair Imp.Callee::RetPair() pop ret }
  .method public static int32 CallByte() cil managed { call uint8 Imp.Callee::RetByte() ret }
  .method public static int32 CallInt() cil managed { call int32 Imp.Callee::RetInt() ret }
  .method public static int64 CallLong() cil managed { call int64 Imp.Callee::RetLong() ret }
  .method public static void CallVoid() cil managed { call void Imp.Callee::Nothing() ret }
  .method public static int32 CallAdd(int32 a) cil managed { ldarg.0 ldc.i4.2 call int32 Imp.Callee::Add(int32, int32) ret }
  .method public static int32 CallMany() cil managed
  {
    ldc.i4.1 ldc.i4.2 ldc.i4.3 ldc.i4.4 ldc.i4.5 ldc.i4.6 ldc.i4.7 ldc.i4.8
    call int32 Imp.Callee::Many(int32, int32, int32, int32, int32, int32, int32, int32)
    ret
  }
  .method public static int32 VirtualSealed(class Imp.Leaf l) cil managed { ldarg.0 callvirt instance int32 Imp.Base::V() ldarg.0 pop ret }
  .method public static int32 VirtualOnLeaf(class Imp.Leaf l) cil managed { ldarg.0 callvirt instance int32 Imp.Leaf::V() ret }
  .method public static int32 VirtualFinal(class Imp.Base b) cil managed { ldarg.0 callvirt instance int32 Imp.Base::F() ret }
  .method public static int32 VirtualNonVirtual(class Imp.Base b) cil managed { ldarg.0 callvirt instance int32 Imp.Base::NonVirtual() ret }
  .method public static int32 VirtualSlot(class Imp.Base b) cil managed { ldarg.0 callvirt instance int32 Imp.Base::V() ret }
  .method public static int32 Interface(class Imp.IFace i) cil managed { ldarg.0 callvirt instance int32 Imp.IFace::N() ret }
  .method public static int32 DelegateInvoke(class Imp.Del d) cil managed { ldarg.0 ldc.i4.7 callvirt instance int32 Imp.Del::Invoke(int32) ret }
  .method public static void TwoCalls() cil managed { call void Imp.Callee::Nothing() call void Imp.Callee::Nothing() ret }
  .method public static void ThreeCalls() cil managed
  {
    call void Imp.Callee::Nothing() call void Imp.Callee::Nothing() call void Imp.Callee::Nothing() ret
  }
  .method public static int32 SelfTail(int32 n) cil managed
  {
    ldarg.0
    brfalse.s done
    ldarg.0 ldc.i4.1 sub
    call int32 Imp.Calls::SelfTail(int32)
    ret
  done:
    ldc.i4.0
    ret
  }
  .method public static int32 SelfTailPair(valuetype Imp.Pair p, int32 n) cil managed
  {
    ldarg.1
    brfalse.s done
    ldarg.0 ldarg.1 ldc.i4.1 sub
    call int32 Imp.Calls::SelfTailPair(valuetype Imp.Pair, int32)
    ret
  done:
    ldc.i4.0
    ret
  }
  .method public static void Throws() cil managed
  {
    ldnull
    call void [System.Private.CoreLib]System.ThrowHelper::ThrowArgumentNullException(string)
    ret
  }
  .method public static int32 CalliNative(native int f) cil managed
  {
    ldc.i4.1 ldarg.0
    calli unmanaged cdecl int32(int32)
    ret
  }
  .method public static int32 CalliConst(native int f) cil managed
  {
    ldc.i4.1 ldarg.0
    calli int32(int32)
    ret
  }
}
.class public abstract auto ansi Imp.Gen`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public static void M() cil managed { ret }
}
.class public abstract sealed Imp.BadCalls extends [System.Private.CoreLib]System.Object
{
  .method public static void CallOpen<T>() cil managed { call void class Imp.Gen`1<!!T>::M() ret }
  .method public static void CallDefinition() cil managed { call void Imp.Gen`1::M() ret }
  .method public static void TooFewArgs() cil managed { ldc.i4.1 call int32 Imp.Callee::Add(int32, int32) pop ret }
  .method public static void WrongArgKind() cil managed { ldc.r8 1.0 ldc.i4.1 call int32 Imp.Callee::Add(int32, int32) pop ret }
  .method public static void ThiscallNoArgs(native int f) cil managed { ldarg.0 calli unmanaged thiscall void() ret }
  .method public static int32 ExtraAtRet() cil managed { ldc.i4.1 ldc.i4.2 ret }
  .method public static void JmpNonEmpty(int32 a) cil managed { ldc.i4.1 jmp void Imp.BadCalls::JmpTarget(int32) }
  .method public static void JmpOtherSig(int32 a) cil managed { jmp void Imp.BadCalls::JmpTargetTwo(int32, int32) }
  .method public static void JmpSame(int32 a) cil managed { jmp void Imp.BadCalls::JmpTarget(int32) }
  .method public static void JmpTarget(int32 a) cil managed { ret }
  .method public static void JmpTargetTwo(int32 a, int32 b) cil managed { ret }
  .method public static void CallStringCtor() cil managed
  {
    ldnull ldc.i4.s 32 ldc.i4.2
    call instance void [System.Private.CoreLib]System.String::.ctor(char, int32)
    ret
  }
  .method public static void CallStaticViaCallvirt() cil managed { callvirt void Imp.Callee::Nothing() ret }
  .method public static void BadToken() cil managed { .emitbyte 0x28 .emitbyte 0xFF .emitbyte 0xFF .emitbyte 0x00 .emitbyte 0x0A .emitbyte 0x2A }
}

// Classes whose static data the field emitters reach: a precise-init class with a constructor,
// a beforefieldinit one, and one with no constructor.
.class public auto ansi Imp.Precise extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldc.i4.7
    stsfld int32 Imp.Precise::Value
    ret
  }
  .method public static int32 Read() cil managed
  {
    ldc.i4.0
    ret
  }
  .method public instance int32 Own() cil managed
  {
    ldc.i4.0
    ret
  }
}
.class public auto ansi beforefieldinit Imp.Relaxed extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldc.i4.5
    stsfld int32 Imp.Relaxed::Value
    ret
  }
}
.class public auto ansi Imp.Plain extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
}

// Object creation: a struct with a constructor, classes, arrays, strings and cold exceptions.
.class public sequential ansi sealed Imp.Point extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 x) cil managed { ret }
}
.class public abstract auto ansi Imp.AbstractThing extends [System.Private.CoreLib]System.Object
{
  .method family hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}
.class public auto ansi Imp.WithCctor extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}
.class public abstract sealed Imp.New extends [System.Private.CoreLib]System.Object
{
  .method public static object TwoWithCctor() cil managed
  {
    newobj instance void Imp.WithCctor::.ctor()
    pop
    newobj instance void Imp.WithCctor::.ctor()
    ret
  }
  .method public static valuetype Imp.Point Struct() cil managed
  {
    ldc.i4.3
    newobj instance void Imp.Point::.ctor(int32)
    ret
  }
  .method public static object Leaf() cil managed { newobj instance void Imp.Leaf::.ctor() ret }
  .method public static object TwoOfAClass() cil managed
  {
    newobj instance void Imp.Leaf::.ctor()
    pop
    newobj instance void Imp.Leaf::.ctor()
    ret
  }
  .method public static object Abstract() cil managed { newobj instance void Imp.AbstractThing::.ctor() ret }
  .method public static object ExceptionWarm() cil managed
  {
    ldnull
    newobj instance void [System.Private.CoreLib]System.ArgumentNullException::.ctor(string)
    ret
  }
  .method public static object ExceptionCold() cil managed
  {
    ldnull
    call void [System.Private.CoreLib]System.ThrowHelper::ThrowArgumentNullException(string)
    ldnull
    newobj instance void [System.Private.CoreLib]System.ArgumentNullException::.ctor(string)
    ret
  }
  .method public static object Array2() cil managed
  {
    ldc.i4.2 ldc.i4.3
    newobj instance void int32[0...,0...]::.ctor(int32, int32)
    ret
  }
  .method public static object Array2Bounds() cil managed
  {
    ldc.i4.1 ldc.i4.2 ldc.i4.3 ldc.i4.4
    newobj instance void int32[0...,0...]::.ctor(int32, int32, int32, int32)
    ret
  }
  .method public static object Array5() cil managed
  {
    ldc.i4.1 ldc.i4.1 ldc.i4.1 ldc.i4.1 ldc.i4.1
    newobj instance void int32[0...,0...,0...,0...,0...]::.ctor(int32, int32, int32, int32, int32)
    ret
  }
  .method public static string String() cil managed
  {
    ldc.i4.s 32 ldc.i4.2
    newobj instance void [System.Private.CoreLib]System.String::.ctor(char, int32)
    ret
  }
  .method public static object NotACtor() cil managed { newobj instance int32 Imp.Base::V() ret }
  .method public static object TooFew() cil managed { newobj instance void Imp.Point::.ctor(int32) ret }
}
