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
  // Conversions of an object reference: only the native-int ones take one.
  .method public static void ConvI4Object() cil managed { ldnull conv.i4 pop ret }
  .method public static void ConvR8Object() cil managed { ldnull conv.r8 pop ret }
  .method public static void ConvOvfIUnObject() cil managed { ldnull conv.ovf.i.un pop ret }
  .method public static void ConvOvfI4Object() cil managed { ldnull conv.ovf.i4 pop ret }
  .method public static void ConvRUnObject() cil managed { ldnull conv.r.un pop ret }
  // A struct value under a conversion.
  .method public static void ConvUStruct() cil managed
  {
    .locals init (valuetype Imp.Pair p)
    ldloc.0
    conv.u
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
  // Type variables of a method that has no generic parameters.
  .method public static void MvarLocal() cil managed { .locals init (!!0 x) ret }
  .method public static void MvarArg(!!0 a) cil managed { ret }
  // Field access through a string, whose layout has no such field.
  .method public static void StfldOnString() cil managed { ldstr "s" ldc.i4.1 stfld int32 Imp.Holder::Count ret }
  .method public static int32 LdfldOnString() cil managed { ldstr "s" ldfld int32 Imp.Holder::Count ret }
  // A jmp would leave the filter, and with it the exception being dispatched.
  .method public static void JmpInFilter(int32 a) cil managed
  {
    .try
    {
      leave.s Done
    }
    filter
    {
      pop
      jmp void Imp.BadCalls::JmpTarget(int32)
      ldc.i4.1
      endfilter
    }
    {
      pop
      leave.s Done
    }
  Done:
    ret
  }
  .method public static void JmpInTry(int32 a) cil managed
  {
    .try
    {
      jmp void Imp.BadCalls::JmpTarget(int32)
    }
    finally
    {
      endfinally
    }
  }
  // tail. needs a ret right after its call, outside every protected block.
  .method public static int32 TailWithoutRet() cil managed
  {
    ldc.i4.1 ldc.i4.2 tail. call int32 Imp.Callee::Add(int32, int32) nop ret
  }
  .method public static int32 TailInTry() cil managed
  {
    .try
    {
      ldc.i4.1 ldc.i4.2 tail. call int32 Imp.Callee::Add(int32, int32) ret
    }
    finally
    {
      endfinally
    }
  }
  .method public static void VolatileCall() cil managed { volatile. call void Imp.BadCalls::Nothing() ret }
  .method public static void TailBeforeLdc() cil managed { tail. ldc.i4.1 pop ret }
  .method public static void ConstrainedCall() cil managed { ldnull constrained. [System.Private.CoreLib]System.Object call void Imp.BadCalls::Nothing() ret }
  .method public static int32 AddInt32Int64() cil managed { ldc.i4.1 ldc.i8 2 add conv.i4 ret }
  .method public static void BeqInt64Int32() cil managed { ldc.i8 2 ldc.i4.1 beq.s L L: ret }
  // A ret inside a try would skip its finally.
  .method public static void RetInTry() cil managed
  {
    .try
    {
      ret
    }
    finally
    {
      endfinally
    }
  }
  .method public static void RetInCatch() cil managed
  {
    .try
    {
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Object
    {
      pop
      ret
    }
  Done:
    ret
  }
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
  .method public static void Nothing() cil managed { ret }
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
// Instance fields at the offsets the null-check rule turns on: the object header is 16 bytes, so
// Edge lies at 4096 and Far at 4097 from the object start.
.class public explicit ansi Imp.Wide extends [System.Private.CoreLib]System.Object
{
  .field [0] public object Ref
  .field [4080] public int32 Edge
  .field [4081] public int32 Far
}
.class public auto ansi Imp.Holder extends [System.Private.CoreLib]System.Object
{
  .field public int32 Count
  .field public object Ref
  .field public valuetype Imp.Pair Pair
  .field public static object StaticRef
  .field public static int32 StaticCount
  .field public static initonly uint8 RoByte
  .field public static initonly int8 RoSByte
  .field public static initonly char RoChar
  .field public static initonly int64 RoLong
  .field public static initonly native int RoPtr
  .field public static initonly float64 RoDouble
  .field public static initonly string RoString
  .field public static initonly valuetype Imp.Pair RoPair
  .field public static literal int32 Lit = int32(3)
  .field private int32 hidden
}
// A reference overlapped by an integer: the class loads, its layout (and so its vtable) fails.
.class public explicit ansi Imp.Overlapped extends [System.Private.CoreLib]System.Object
{
  .field [0] public object Ref
  .field [0] public int64 Bits
}
.class public auto ansi Imp.ThreadHolder extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Count
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = ( 01 00 00 00 )
}
.class public auto ansi Imp.Outsider extends [System.Private.CoreLib]System.Object
{
  .field private int32 secret
}
.class public abstract sealed Imp.FieldOps extends [System.Private.CoreLib]System.Object
{
  .method public static void StfldNull(class Imp.Holder h) cil managed
  {
    ldarg.0
    ldnull
    stfld object Imp.Holder::Ref
    ret
  }
  .method public static void StfldRef(class Imp.Holder h, object o) cil managed
  {
    ldarg.0
    ldarg.1
    stfld object Imp.Holder::Ref
    ret
  }
  .method public static void StfldStruct(class Imp.Holder h, valuetype Imp.Pair p) cil managed
  {
    ldarg.0
    ldarg.1
    stfld valuetype Imp.Pair Imp.Holder::Pair
    ret
  }
  .method public static int32 LdfldEdge(class Imp.Wide w) cil managed
  {
    ldarg.0
    ldfld int32 Imp.Wide::Edge
    ret
  }
  .method public static int32 LdfldFar(class Imp.Wide w) cil managed
  {
    ldarg.0
    ldfld int32 Imp.Wide::Far
    ret
  }
  .method public static int32 LdfldVolatile(class Imp.Holder h) cil managed
  {
    ldarg.0
    volatile.
    ldfld int32 Imp.Holder::Count
    ret
  }
  .method public static native int LdfldaObject(class Imp.Holder h) cil managed
  {
    ldarg.0
    ldflda int32 Imp.Holder::Count
    ret
  }
  .method public static int32 LdfldaPointer() cil managed
  {
    .locals init (valuetype Imp.Pair p)
    ldloca.s 0
    ldflda int32 Imp.Pair::b
    pop
    ldc.i4.0
    ret
  }
  .method public static int32 LdfldStructValue(valuetype Imp.Pair p) cil managed
  {
    ldarg.0
    ldfld int32 Imp.Pair::b
    ret
  }
  .method public static int32 LdfldOfStatic(class Imp.Holder h) cil managed
  {
    ldarg.0
    ldfld int32 Imp.Holder::StaticCount
    ret
  }
  .method public static void StsfldRef(object o) cil managed
  {
    ldarg.0
    stsfld object Imp.Holder::StaticRef
    ret
  }
  .method public static int32 TwoReadsOneBlock() cil managed
  {
    ldsfld int32 Imp.Precise::Value
    ldsfld int32 Imp.Precise::Value
    add
    ret
  }
  .method public static int32 TwoReadsTwoBlocks(int32 x) cil managed
  {
    ldsfld int32 Imp.Precise::Value
    ldarg.0
    brfalse.s L1
    pop
    ldsfld int32 Imp.Precise::Value
  L1:
    ret
  }
  .method public static int32 ReadLiteral() cil managed
  {
    ldsfld int32 Imp.Holder::Lit
    ret
  }
  .method public static int32 ReadHidden(class Imp.Outsider o) cil managed
  {
    ldarg.0
    ldfld int32 Imp.Outsider::secret
    ret
  }
  .method public static int32 ReadThreadStatic() cil managed
  {
    ldsfld int32 Imp.ThreadHolder::Count
    ret
  }
  .method public static uint8 RoByte() cil managed { ldsfld uint8 Imp.Holder::RoByte ret }
  .method public static int8 RoSByte() cil managed { ldsfld int8 Imp.Holder::RoSByte ret }
  .method public static char RoChar() cil managed { ldsfld char Imp.Holder::RoChar ret }
  .method public static int64 RoLong() cil managed { ldsfld int64 Imp.Holder::RoLong ret }
  .method public static native int RoPtr() cil managed { ldsfld native int Imp.Holder::RoPtr ret }
  .method public static float64 RoDouble() cil managed { ldsfld float64 Imp.Holder::RoDouble ret }
  .method public static string RoString() cil managed { ldsfld string Imp.Holder::RoString ret }
  .method public static valuetype Imp.Pair RoPair() cil managed { ldsfld valuetype Imp.Pair Imp.Holder::RoPair ret }
  .method public static uint8 RoByteVolatile() cil managed { volatile. ldsfld uint8 Imp.Holder::RoByte ret }
  .method public static int32 FieldOfInt(int32 x) cil managed
  {
    ldarg.0
    ldfld int32 Imp.Holder::Count
    ret
  }
  .method public static int32 FieldOfDouble(float64 x) cil managed
  {
    ldarg.0
    ldfld int32 Imp.Holder::Count
    ret
  }
  .method public static void StfldOnValue(valuetype Imp.Pair p) cil managed
  {
    ldarg.0
    ldc.i4.1
    stfld int32 Imp.Pair::a
    ret
  }
  .method public static void StfldWrongValue(class Imp.Holder h) cil managed
  {
    ldarg.0
    ldc.r8 1.5
    stfld object Imp.Holder::Ref
    ret
  }
  .method public static int32 LdfldOtherStruct(valuetype Imp.Pair p) cil managed
  {
    ldarg.0
    ldfld int32 Imp.Wide::Edge
    ret
  }
  .method public static int32 BadFieldToken() cil managed
  {
    .emitbyte 0x7e
    .emitbyte 0xff
    .emitbyte 0x0f
    .emitbyte 0x00
    .emitbyte 0x04
    .emitbyte 0x2a
  }
  // ldsfld naming a TypeDef row instead of a field
  .method public static int32 FieldTokenOfTypeTable() cil managed
  {
    .emitbyte 0x7e
    .emitbyte 0x02
    .emitbyte 0x00
    .emitbyte 0x00
    .emitbyte 0x02
    .emitbyte 0x2a
  }
}

.class public auto ansi sealed Imp.Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
}
.class public sequential ansi sealed Imp.StackOnly extends [System.Private.CoreLib]System.ValueType
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.IsByRefLikeAttribute::.ctor() = ( 01 00 00 00 )
  .field public int32 x
}
.class public abstract sealed Imp.BoxOps extends [System.Private.CoreLib]System.Object
{
  .method public static object BoxStackOnly(valuetype Imp.StackOnly s) cil managed
  {
    ldarg.0
    box Imp.StackOnly
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Imp.Color> UnboxNullableEnum(object o) cil managed
  {
    ldarg.0
    unbox.any valuetype [System.Private.CoreLib]System.Nullable`1<valuetype Imp.Color>
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Nullable`1<int32> UnboxNullableInt(object o) cil managed
  {
    ldarg.0
    unbox.any valuetype [System.Private.CoreLib]System.Nullable`1<int32>
    ret
  }
  .method public static int32 BoxBrfalse(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    brfalse.s L
    ldc.i4.1
    ret
  L:
    ldc.i4.0
    ret
  }
  .method public static int32 BoxBrtrue(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    brtrue.s L
    ldc.i4.1
    ret
  L:
    ldc.i4.0
    ret
  }
  .method public static int32 BoxIsinstValueType(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    isinst [System.Private.CoreLib]System.ValueType
    brtrue.s L
    ldc.i4.1
    ret
  L:
    ldc.i4.0
    ret
  }
  .method public static bool BoxIsinstStringCgt(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    isinst [System.Private.CoreLib]System.String
    ldnull
    cgt.un
    ret
  }
  .method public static int32 BoxUnboxAny(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    unbox.any [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static int32 BoxIsinstUnboxAny(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    isinst [System.Private.CoreLib]System.Int32
    unbox.any [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static bool BoxLdnullCgtUn(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    ldnull
    cgt.un
    ret
  }
  .method public static bool BoxLdnullCeq(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    ldnull
    ceq
    ret
  }
  .method public static object BoxPlain(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static object BoxEnum(valuetype Imp.Color c) cil managed
  {
    ldarg.0
    box Imp.Color
    ret
  }
  .method public static object BoxString(string s) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.String
    ret
  }
  .method public static int32 UnboxInt(object o) cil managed
  {
    ldarg.0
    unbox [System.Private.CoreLib]System.Int32
    pop
    ldc.i4.0
    ret
  }
  .method public static int32 UnboxAnyInt(object o) cil managed
  {
    ldarg.0
    unbox.any [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static string UnboxAnyString(object o) cil managed
  {
    ldarg.0
    unbox.any [System.Private.CoreLib]System.String
    ret
  }
  .method public static string UnboxAnyNull() cil managed
  {
    ldnull
    unbox.any [System.Private.CoreLib]System.String
    ret
  }
  .method public static object Casts(object o) cil managed
  {
    ldarg.0
    castclass [System.Private.CoreLib]System.String
    isinst [System.Private.CoreLib]System.Object
    ret
  }
  .method public static object CastInt(int32 x) cil managed
  {
    ldarg.0
    castclass [System.Private.CoreLib]System.String
    ret
  }
  .method public static object IsinstFloat(float64 x) cil managed
  {
    ldarg.0
    isinst [System.Private.CoreLib]System.String
    ret
  }
  .method public static int32 UnboxAnyOfInt(int32 x) cil managed
  {
    ldarg.0
    unbox.any [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static object UnboxOfClass(object o) cil managed
  {
    ldarg.0
    unbox [System.Private.CoreLib]System.String
    pop
    ldnull
    ret
  }
  .method public static object UnboxOfArray(object o) cil managed
  {
    ldarg.0
    unbox int32[]
    pop
    ldnull
    ret
  }
  .method public static object BoxFloatAsInt(float64 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static object BoxVoid(int32 x) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Void
    ret
  }
}

.class public sequential ansi sealed Imp.Triple extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
  .field public int32 c
}
.class public abstract sealed Imp.ArrayOps extends [System.Private.CoreLib]System.Object
{
  .method public static int32 LdelemI4(int32[] a, int32 i) cil managed { ldarg.0 ldarg.1 ldelem.i4 ret }
  .method public static int32 LdelemNative(int32[] a, native int i) cil managed { ldarg.0 ldarg.1 ldelem.i4 ret }
  .method public static int32 LdelemConst(int32[] a) cil managed { ldarg.0 ldc.i4.2 ldelem.i4 ret }
  .method public static void StelemRefNull(object[] a) cil managed { ldarg.0 ldc.i4.0 ldnull stelem.ref ret }
  .method public static void StelemRefValue(object[] a, int32 i, object o) cil managed
  {
    ldarg.0 ldarg.1 ldarg.2 stelem.ref ret
  }
  .method public static int32 Length(int32[] a) cil managed { ldarg.0 ldlen conv.i4 ret }
  .method public static object NewArr(int32 n) cil managed { ldarg.0 newarr [System.Private.CoreLib]System.Int32 ret }
  .method public static void ElementAddressRef(object[] a, int32 i) cil managed
  {
    ldarg.0 ldarg.1 ldelema [System.Private.CoreLib]System.Object pop ret
  }
  .method public static void ElementAddressReadonly(object[] a, int32 i) cil managed
  {
    ldarg.0 ldarg.1 readonly. ldelema [System.Private.CoreLib]System.Object pop ret
  }
  .method public static void ElementAddressTriple(valuetype Imp.Triple[] a, int32 i) cil managed
  {
    ldarg.0 ldarg.1 ldelema Imp.Triple pop ret
  }
  .method public static void StelemFloatIntoInt(int32[] a) cil managed { ldarg.0 ldc.i4.0 ldc.r8 1.5 stelem.i4 ret }
  .method public static int32 FloatIndex(int32[] a) cil managed { ldarg.0 ldc.r8 1.5 ldelem.i4 ret }
  .method public static object LongLength() cil managed { ldc.i8 3 newarr [System.Private.CoreLib]System.Int32 ret }
  .method public static int32 LdlenOfInt(int32 x) cil managed { ldarg.0 ldlen conv.i4 ret }
  .method public static void StelemIntIntoRef(object[] a) cil managed { ldarg.0 ldc.i4.0 ldc.i4.1 stelem.ref ret }
}

.class public abstract sealed Imp.SizeOps extends [System.Private.CoreLib]System.Object
{
  .method public static int32 OfClass() cil managed { sizeof Imp.Holder ret }
  .method public static int32 OfPair() cil managed { sizeof Imp.Pair ret }
  .method public static int32 OfTriple() cil managed { sizeof Imp.Triple ret }
  .method public static int32 OfByte() cil managed { sizeof [System.Private.CoreLib]System.Byte ret }
  .method public static int32 OfPairArray() cil managed { sizeof valuetype Imp.Pair[] ret }
}

.class public auto ansi sealed Imp.Wide64 extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int64 value__
}
.class public abstract sealed Imp.FlagOps extends [System.Private.CoreLib]System.Object
{
  .method public static bool HasFlagLong(valuetype Imp.Wide64 e) cil managed
  {
    ldarga.s 0
    ldc.i8 0x100000000
    box Imp.Wide64
    constrained. Imp.Wide64
    callvirt instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum)
    ret
  }
  .method public static bool HasFlagInt(valuetype Imp.Color c) cil managed
  {
    ldarga.s 0
    ldc.i4.2
    box Imp.Color
    constrained. Imp.Color
    callvirt instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum)
    ret
  }
  .method public static bool HasFlagWithoutPointer(int32 x) cil managed
  {
    ldarg.0
    ldc.i4.2
    box Imp.Color
    constrained. Imp.Color
    callvirt instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum)
    ret
  }
}

// Values copied with write barriers: references in slots 0 and 3 of 40 bytes, a reference and
// five more words (48 bytes), and an explicit size of 44 bytes (a reference at 0, then no whole
// word at 40).
.class public sequential ansi sealed Imp.Refs40 extends [System.Private.CoreLib]System.ValueType
{
  .field public object a
  .field public int64 b
  .field public int64 c
  .field public object d
  .field public int64 e
}
.class public sequential ansi sealed Imp.Refs48 extends [System.Private.CoreLib]System.ValueType
{
  .field public object a
  .field public int64 b
  .field public int64 c
  .field public int64 d
  .field public int64 e
  .field public int64 f
}
.class public explicit ansi sealed Imp.Refs44 extends [System.Private.CoreLib]System.ValueType
{
  .size 44
  .field [0] public object a
  .field [8] public int64 b
  .field [40] public int32 t
}
// Copied only unaligned by the barrier tests, which need a class whose vtable was never made.
.class public sequential ansi sealed Imp.RefsNeverBoxed extends [System.Private.CoreLib]System.ValueType
{
  .field public object a
  .field public int64 b
}

// Field data for the InitializeArray idiom: 12 bytes, a 10-byte view of them, and a 4096-byte view
// whose size runs past the end of the data section.
.class public explicit ansi sealed Imp.Blob12 extends [System.Private.CoreLib]System.ValueType
{
  .size 12
}
.class public explicit ansi sealed Imp.Blob10 extends [System.Private.CoreLib]System.ValueType
{
  .size 10
}
.class public explicit ansi sealed Imp.Blob4096 extends [System.Private.CoreLib]System.ValueType
{
  .size 4096
}
.class public abstract sealed Imp.InitOps extends [System.Private.CoreLib]System.Object
{
  .field assembly static valuetype Imp.Blob12 Twelve at D_TWELVE
  .field assembly static valuetype Imp.Blob10 Ten at D_TWELVE
  .field assembly static valuetype Imp.Blob4096 Huge at D_TWELVE
  .method public static int32[] Ints() cil managed
  {
    ldc.i4.3
    newarr [System.Private.CoreLib]System.Int32
    dup
    ldtoken field valuetype Imp.Blob12 Imp.InitOps::Twelve
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ret
  }
  .method public static bool[] Bools() cil managed
  {
    ldc.i4.3
    newarr [System.Private.CoreLib]System.Boolean
    dup
    ldtoken field valuetype Imp.Blob12 Imp.InitOps::Twelve
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ret
  }
  .method public static int32[] ShortField() cil managed
  {
    ldc.i4.3
    newarr [System.Private.CoreLib]System.Int32
    dup
    ldtoken field valuetype Imp.Blob10 Imp.InitOps::Ten
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ret
  }
  .method public static int32[] PastSection() cil managed
  {
    ldc.i4 1000
    newarr [System.Private.CoreLib]System.Int32
    dup
    ldtoken field valuetype Imp.Blob4096 Imp.InitOps::Huge
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ret
  }
  .method public static int32[] LabelOnLdtoken(bool b) cil managed
  {
    ldc.i4.3
    newarr [System.Private.CoreLib]System.Int32
    dup
    ldarg.0
    brfalse.s L
  L:
    ldtoken field valuetype Imp.Blob12 Imp.InitOps::Twelve
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ret
  }
}
.data D_TWELVE = bytearray (01 00 00 00 02 00 00 00 03 00 00 00)

// Exception-handling opcodes, string literals and tokens.
.class public abstract sealed Imp.EhOps extends [System.Private.CoreLib]System.Object
{
  // A leave out of two try/finally pairs, and one out of the outer pair only.
  .method public static void LeaveTwoFinally() cil managed
  {
    .try
    {
      .try
      {
        nop
        leave.s Done
      }
      finally
      {
        endfinally
      }
      leave.s Done
    }
    finally
    {
      endfinally
    }
  Done:
    ret
  }
  // A leave inside its own try calls nothing; the leave out of it calls the finally once.
  .method public static void LeaveInsideTry() cil managed
  {
    .try
    {
      leave.s Inside
    Inside:
      leave.s Done
    }
    finally
    {
      endfinally
    }
  Done:
    ret
  }
  .method public static void LeaveTryFault() cil managed
  {
    .try
    {
      leave.s Done
    }
    fault
    {
      endfinally
    }
  Done:
    ret
  }
  // leave.s is the catch handler's last instruction.
  .method public static void LeaveCatch() cil managed
  {
    .try
    {
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      pop
      leave.s Done
    }
  Done:
    ret
  }
  .method public static void ThrowNull() cil managed
  {
    ldnull
    throw
  }
  .method public static void Rethrow() cil managed
  {
    .try
    {
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      pop
      rethrow
    }
  Done:
    ret
  }
  .method public static void FinallyWithValue() cil managed
  {
    .maxstack 2
    .try
    {
      leave.s Done
    }
    finally
    {
      ldc.i4.1
      endfinally
    }
  Done:
    ret
  }
  .method public static void Filter() cil managed
  {
    .try
    {
      leave.s Done
    }
    filter
    {
      pop
      ldc.i4.1
      endfilter
    }
    {
      pop
      leave.s Done
    }
  Done:
    ret
  }
  // A try/catch inside a catch handler.
  .method public static void CatchInCatch() cil managed
  {
    .try
    {
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      pop
      .try
      {
        leave.s Inner
      }
      catch [System.Private.CoreLib]System.Exception
      {
        pop
        leave.s Inner
      }
    Inner:
      leave.s Done
    }
  Done:
    ret
  }
  .method public static object TwoLiterals() cil managed
  {
    ldstr "alpha"
    pop
    ldstr "alpha"
    ret
  }
  .method public static object OtherLiteral() cil managed
  {
    ldstr "beta"
    ret
  }
  .method public static void LiteralInThrowingBlock() cil managed
  {
    ldstr "message"
    newobj instance void [System.Private.CoreLib]System.Exception::.ctor(string)
    throw
  }
  .method public static bool StructIsValueType() cil managed
  {
    ldtoken Imp.Pair
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call instance bool [System.Private.CoreLib]System.Type::get_IsValueType()
    ret
  }
  .method public static bool ClassIsValueType() cil managed
  {
    ldtoken Imp.Plain
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call instance bool [System.Private.CoreLib]System.Type::get_IsValueType()
    ret
  }
  .method public static class [System.Private.CoreLib]System.Type TypeOf() cil managed
  {
    ldtoken Imp.Plain
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.RuntimeTypeHandle TypeHandle() cil managed
  {
    ldtoken Imp.Plain
    ret
  }
  .method public static native int Localloc(int32 n) cil managed
  {
    .locals init (int32 unused)
    ldarg.0
    localloc
    ret
  }
}

.class public sequential ansi sealed Imp.Blob64 extends [System.Private.CoreLib]System.ValueType
{
  .pack 8
  .size 64
  .field public int64 first
}
.class public sequential ansi sealed Imp.Blob65 extends [System.Private.CoreLib]System.ValueType
{
  .pack 8
  .size 65
  .field public int64 first
}

// initobj and typed references.
.class public abstract sealed Imp.VtOps extends [System.Private.CoreLib]System.Object
{
  .method public static void InitByteEnum(valuetype Imp.ByteEnum& p) cil managed
  {
    ldarg.0
    initobj Imp.ByteEnum
    ret
  }
  .method public static void InitLongEnum(valuetype Imp.LongEnum& p) cil managed
  {
    ldarg.0
    initobj Imp.LongEnum
    ret
  }
  .method public static void Init64(valuetype Imp.Blob64& p) cil managed
  {
    ldarg.0
    initobj Imp.Blob64
    ret
  }
  .method public static void Init65(valuetype Imp.Blob65& p) cil managed
  {
    ldarg.0
    initobj Imp.Blob65
    ret
  }
  .method public static void InitClass(object& o) cil managed
  {
    ldarg.0
    initobj Imp.Plain
    ret
  }
  .method public static int32& RefAnyVal(int32& p) cil managed
  {
    ldarg.0
    mkrefany [System.Private.CoreLib]System.Int32
    refanyval [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.RuntimeTypeHandle RefAnyType(int32& p) cil managed
  {
    ldarg.0
    mkrefany [System.Private.CoreLib]System.Int32
    refanytype
    ret
  }
  .method public static void RefAnyValOfInt(int32 x) cil managed
  {
    ldarg.0
    refanyval [System.Private.CoreLib]System.Int32
    pop
    ret
  }
  .method public static void InitobjOfFloat() cil managed
  {
    ldc.r8 1.0
    initobj Imp.Blob64
    ret
  }
}

.class public sequential ansi sealed Imp.RefPair extends [System.Private.CoreLib]System.ValueType
{
  .field public object a
  .field public object b
}

// ldobj, stobj and cpobj.
.class public abstract sealed Imp.ObjOps extends [System.Private.CoreLib]System.Object
{
  .method public static void CopyPair(valuetype Imp.Pair& d, valuetype Imp.Pair& s) cil managed
  {
    ldarg.0
    ldarg.1
    ldobj Imp.Pair
    stobj Imp.Pair
    ret
  }
  .method public static void CpobjPair(valuetype Imp.Pair& d, valuetype Imp.Pair& s) cil managed
  {
    ldarg.0
    ldarg.1
    cpobj Imp.Pair
    ret
  }
  .method public static void CopyRefPair(valuetype Imp.RefPair& d, valuetype Imp.RefPair& s) cil managed
  {
    ldarg.0
    ldarg.1
    cpobj Imp.RefPair
    ret
  }
  .method public static int32 LdobjStloc(valuetype Imp.Pair& p) cil managed
  {
    .locals init (valuetype Imp.Pair v)
    ldarg.0
    ldobj Imp.Pair
    stloc.0
    ldloca.s v
    ldfld int32 Imp.Pair::a
    ret
  }
  .method public static int32 LdobjInt(int32& p) cil managed
  {
    ldarg.0
    volatile.
    ldobj [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static void StobjObject(object& p, object o) cil managed
  {
    ldarg.0
    ldarg.1
    stobj [System.Private.CoreLib]System.Object
    ret
  }
  .method public static void StobjFloatIntoInt(int32& p) cil managed
  {
    ldarg.0
    ldc.r8 1.0
    stobj [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static int32 LdobjOfFloat() cil managed
  {
    ldc.r8 1.0
    ldobj [System.Private.CoreLib]System.Int32
    ret
  }
}

.class public abstract sealed Imp.BoxTypeOps extends [System.Private.CoreLib]System.Object
{
  .method public static class [System.Private.CoreLib]System.Type BoxGetType() cil managed
  {
    ldc.i4.1
    box [System.Private.CoreLib]System.Int32
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ret
  }
  .method public static class [System.Private.CoreLib]System.Type NullableGetType(valuetype [System.Private.CoreLib]System.Nullable`1<int32> v) cil managed
  {
    ldarg.0
    box valuetype [System.Private.CoreLib]System.Nullable`1<int32>
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ret
  }
}

// Array accessors of multi-dimensional arrays.
.class public abstract sealed Imp.MdOps extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Get2(int32[,] a, int32 i, int32 j) cil managed
  {
    ldarg.0
    ldarg.1
    ldarg.2
    call instance int32 int32[,]::Get(int32, int32)
    ret
  }
  .method public static void Set2(int32[,] a, int32 i, int32 j) cil managed
  {
    ldarg.0
    ldarg.1
    ldarg.2
    ldc.i4.7
    call instance void int32[,]::Set(int32, int32, int32)
    ret
  }
  .method public static int32 Get3(int32[,,] a) cil managed
  {
    ldarg.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    call instance int32 int32[,,]::Get(int32, int32, int32)
    ret
  }
  .method public static object& Address2(object[,] a) cil managed
  {
    ldarg.0
    ldc.i4.0
    ldc.i4.0
    call instance object& object[,]::Address(int32, int32)
    ret
  }
}

.class public abstract sealed Imp.FtnOps extends [System.Private.CoreLib]System.Object
{
  .method public static native int Ftn() cil managed
  {
    ldftn bool Imp.Callee::RetBool()
    ret
  }
  .method public static native int VirtFtn(class Imp.Base b) cil managed
  {
    ldarg.0
    ldvirtftn instance int32 Imp.Base::V()
    ret
  }
  .method public static native int VirtFtnOfInt() cil managed
  {
    ldc.i4.1
    ldvirtftn instance int32 Imp.Base::V()
    ret
  }
}
