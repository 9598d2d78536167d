// Bodies the interpreter's transform tests import: the shapes each import golden names, methods
// whose argument and local layout the offset tests read, and a generic class whose methods cannot
// be transformed until it is instantiated.
.assembly extern System.Private.CoreLib {}
.assembly InterpTransform {}
.module InterpTransform.dll

.class public sequential ansi sealed Itp.Triple extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
  .field public int32 c
}

.class public auto ansi Itp.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance int32 Get() cil managed { ldc.i4.1 ret }
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
}

.class public auto ansi sealed Itp.Leaf extends Itp.Base
{
  .method public hidebysig virtual instance int32 Get() cil managed { ldc.i4.2 ret }
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void Itp.Base::.ctor()
    ret
  }
}

.class public auto ansi Itp.Open`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Count() cil managed { ldc.i4.3 ret }
}

.class public abstract sealed Itp.Golden extends [System.Private.CoreLib]System.Object
{
  .method public static bool CeqZero(int32 a) cil managed
  {
    ldarg.0
    ldc.i4.0
    ceq
    ret
  }
  // The ceq starts a block of its own (a branch reaches it): no fusion.
  .method public static bool CeqZeroTarget(int32 a, bool c) cil managed
  {
    ldarg.0
    ldc.i4.1
    ldarg.1
    brtrue.s CMP
    pop
    ldc.i4.0
  CMP:
    ceq
    ret
  }
  .method public static int64 LdcConvI8() cil managed
  {
    ldc.i4 5
    conv.i8
    ret
  }
  .method public static int64 LdcM1ConvU8() cil managed
  {
    ldc.i4.m1
    conv.u8
    ret
  }
  // An I4 under an I8: the I4 is widened before the 64-bit compare.
  .method public static bool CltMixed(int32 a, int64 b) cil managed
  {
    ldarg.0
    ldarg.1
    clt
    ret
  }
  .method public static int32 BoxUnboxAny(int32 a) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    unbox.any [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static bool TypeIsValueType() cil managed
  {
    ldtoken Itp.Triple
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance bool [System.Private.CoreLib]System.Type::get_IsValueType()
    ret
  }
  .method public static void LeaveTwoFinally() cil managed
  {
    .try
    {
      .try
      {
        leave.s OUT
      }
      finally
      {
        endfinally
      }
    }
    finally
    {
      endfinally
    }
  OUT:
    ret
  }
  .method public static void VolatileCpblk(native int d, native int s, int32 n) cil managed
  {
    ldarg.0
    ldarg.1
    ldarg.2
    volatile.
    cpblk
    ret
  }
  .method public static int32 SealedCallvirt(class Itp.Leaf l) cil managed
  {
    ldarg.0
    callvirt instance int32 Itp.Leaf::Get()
    ret
  }
  .method public static int32 Callee(int32 a) cil managed { ldarg.0 ret }
  .method public static int32 TailCall(int32 a) cil managed
  {
    ldarg.0
    tail.
    call int32 Itp.Golden::Callee(int32)
    ret
  }
  .method public static string ConstrainedToString(valuetype Itp.Triple t) cil managed
  {
    ldarga.s 0
    constrained. Itp.Triple
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ret
  }
  .method public static int32 MultiDim(int32[0...,0...] a) cil managed
  {
    ldarg.0
    ldc.i4.1
    ldc.i4.1
    ldc.i4.5
    call instance void int32[0...,0...]::Set(int32, int32, int32)
    ldarg.0
    ldc.i4.1
    ldc.i4.1
    call instance int32& int32[0...,0...]::Address(int32, int32)
    pop
    ldarg.0
    ldc.i4.1
    ldc.i4.1
    call instance int32 int32[0...,0...]::Get(int32, int32)
    ret
  }
  .method public static int32 Switch3(int32 a) cil managed
  {
    ldarg.0
    switch (A, B, C)
    ldc.i4.0
    ret
  A:
    ldc.i4.1
    ret
  B:
    ldc.i4.2
    ret
  C:
    ldc.i4.3
    ret
  }
  .method public static int32 ForwardToNext(int32 a) cil managed
  {
    ldarg.0
    br.s NEXT
  NEXT:
    ldc.i4.1
    add
    ret
  }
  .method public static int64 LocallocSize(int32 n) cil managed
  {
    ldarg.0
    localloc
    conv.i8
    ret
  }
  .method public static int32 LoadElementWide(int32[] a, native int i) cil managed
  {
    ldarg.0
    ldarg.1
    ldelem.i4
    ret
  }
}

.class public auto ansi Itp.Layout extends [System.Private.CoreLib]System.Object
{
  .method public instance float64 ThisDouble(float64 d) cil managed { ldarg.1 ret }
  .method public static void IntVector(int32 a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> v) cil managed
  {
    .locals init (int32 x)
    ret
  }
  // Locals ending at 20 bytes and three catch clauses.
  .method public static void ThreeCatches() cil managed
  {
    .locals init (int64 a, valuetype Itp.Triple t)
    .try { leave.s A } catch [System.Private.CoreLib]System.Object { pop leave.s A }
  A:
    .try { leave.s B } catch [System.Private.CoreLib]System.Object { pop leave.s B }
  B:
    .try { leave.s C } catch [System.Private.CoreLib]System.Object { pop leave.s C }
  C:
    ret
  }
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
}

.class public sequential ansi sealed Itp.Huge extends [System.Private.CoreLib]System.ValueType
{
  .pack 1
  .size 70000
  .field public int32 x
}

.class public auto ansi sealed Itp.Small extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int16 value__
  .field public static literal valuetype Itp.Small One = int16(1)
}

// Ten parameters may reach compiled code, eleven may not.
.class public auto ansi Itp.Jitted extends [System.Private.CoreLib]System.Object
{
  .method public static void Ten(int32 a, int32 b, int32 c, int32 d, int32 e, int32 f, int32 g, int32 h, int32 i, int32 j) cil managed { ret }
  .method public static void Eleven(int32 a, int32 b, int32 c, int32 d, int32 e, int32 f, int32 g, int32 h, int32 i, int32 j, int32 k) cil managed { ret }
}

.class public abstract sealed Itp.Emit extends [System.Private.CoreLib]System.Object
{
  // leave outside any region becomes a branch to the next block, which emission drops.
  .method public static void LeaveToNext() cil managed
  {
    leave.s L
  L:
    ret
  }
  .method public static !!T Id<T>(!!T x) cil managed { ldarg.0 ret }
  // A loop whose head is reached with an empty stack: a patchpoint candidate.
  .method public static int32 Loop(int32 n) cil managed
  {
    .locals init (int32 i)
  HEAD:
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    ldloc.0
    ldarg.0
    blt.s HEAD
    ldloc.0
    ret
  }
}

// Bodies that are not valid IL: each transform fails with InvalidProgramException.
.class public abstract sealed Itp.Bad extends [System.Private.CoreLib]System.Object
{
  .method public static void SwitchCountTooLarge() cil managed
  {
    .emitbyte 0x16
    .emitbyte 0x45
    .emitbyte 0xFF
    .emitbyte 0xFF
    .emitbyte 0xFF
    .emitbyte 0x0F
    .emitbyte 0x2A
  }
  .method public static void BranchOutside() cil managed
  {
    .emitbyte 0x38
    .emitbyte 0xE8
    .emitbyte 0x03
    .emitbyte 0x00
    .emitbyte 0x00
  }
  .method public static void BranchIntoInstruction() cil managed
  {
    .emitbyte 0x20
    .emitbyte 0x00
    .emitbyte 0x00
    .emitbyte 0x00
    .emitbyte 0x00
    .emitbyte 0x26
    .emitbyte 0x2B
    .emitbyte 0xF9
  }
  .method public static void TruncatedTwoByte() cil managed
  {
    .emitbyte 0xFE
  }
  .method public static void InternalOpcode() cil managed
  {
    .emitbyte 0xF0
    .emitbyte 0x10
    .emitbyte 0x2A
  }
  .method public static void UnknownFe() cil managed
  {
    .emitbyte 0xFE
    .emitbyte 0x30
    .emitbyte 0x2A
  }
  .method public static void StoreLocalMismatch() cil managed
  {
    .locals init (int32 v)
    ldnull
    stloc.0
    ret
  }
  .method public static void HugeValue() cil managed
  {
    .locals init (valuetype Itp.Huge h, valuetype Itp.Huge g)
    ldloc.0
    stloc.1
    ret
  }
  .method public static float64 CkfiniteInt() cil managed
  {
    ldc.i4.0
    ckfinite
    pop
    ldc.r8 1
    ret
  }
  .method public static void LdfldaOfValue() cil managed
  {
    .locals init (valuetype Itp.Triple t)
    ldloc.0
    ldflda int32 Itp.Triple::a
    pop
    ret
  }
  .method public static void NewarrFloat() cil managed
  {
    ldc.r8 1
    newarr [System.Private.CoreLib]System.Int32
    pop
    ret
  }
  .method public static void LdelemVoid(int32[] a) cil managed
  {
    ldarg.0
    ldc.i4.0
    ldelem [System.Private.CoreLib]System.Void
    pop
    ret
  }
  .method public static int32 StringPlusInt() cil managed
  {
    ldstr "x"
    ldc.i4.1
    add
    ret
  }
  .method public static int32 IntPlusDouble() cil managed
  {
    ldc.i4.1
    ldc.r8 2
    add
    conv.i4
    ret
  }
  .method public static void RethrowOutside() cil managed
  {
    rethrow
  }
  .method public static void FastcallCalli() cil managed
  {
    ldc.i4.0
    conv.i
    calli unmanaged fastcall void()
    ret
  }
  .method public static void FallsOffTheEnd() cil managed
  {
    nop
  }
}

