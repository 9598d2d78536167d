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
