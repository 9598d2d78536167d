// ValueType.GetHashCode of structures without overrides: a field of each primitive type adds
// exactly what its own GetHashCode gives (checked against the hash of a structure whose only field
// is a null string, which adds nothing), for values at the edges of each type (sign bits, -0.0,
// NaN, both halves of 64-bit values), alone and all together with a field hashed by managed code.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'valuetype-hash' {}
.class public sequential ansi sealed OnlyString extends [System.Private.CoreLib]System.ValueType
{
  .field public string s
}
.class public sequential ansi sealed OneBoolean extends [System.Private.CoreLib]System.ValueType
{
  .field public bool f
}
.class public sequential ansi sealed OneChar extends [System.Private.CoreLib]System.ValueType
{
  .field public char f
}
.class public sequential ansi sealed OneSByte extends [System.Private.CoreLib]System.ValueType
{
  .field public int8 f
}
.class public sequential ansi sealed OneByte extends [System.Private.CoreLib]System.ValueType
{
  .field public uint8 f
}
.class public sequential ansi sealed OneInt16 extends [System.Private.CoreLib]System.ValueType
{
  .field public int16 f
}
.class public sequential ansi sealed OneUInt16 extends [System.Private.CoreLib]System.ValueType
{
  .field public uint16 f
}
.class public sequential ansi sealed OneUInt32 extends [System.Private.CoreLib]System.ValueType
{
  .field public uint32 f
}
.class public sequential ansi sealed OneInt64 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 f
}
.class public sequential ansi sealed OneUInt64 extends [System.Private.CoreLib]System.ValueType
{
  .field public uint64 f
}
.class public sequential ansi sealed OneSingle extends [System.Private.CoreLib]System.ValueType
{
  .field public float32 f
}
.class public sequential ansi sealed OneDouble extends [System.Private.CoreLib]System.ValueType
{
  .field public float64 f
}
.class public sequential ansi sealed OneIntPtr extends [System.Private.CoreLib]System.ValueType
{
  .field public native int f
}
.class public sequential ansi sealed OneUIntPtr extends [System.Private.CoreLib]System.ValueType
{
  .field public native uint f
}
.class public sequential ansi sealed All extends [System.Private.CoreLib]System.ValueType
{
  .field public bool fBoolean
  .field public char fChar
  .field public int8 fSByte
  .field public uint8 fByte
  .field public int16 fInt16
  .field public uint16 fUInt16
  .field public uint32 fUInt32
  .field public int64 fInt64
  .field public uint64 fUInt64
  .field public float32 fSingle
  .field public float64 fDouble
  .field public native int fIntPtr
  .field public native uint fUIntPtr
  .field public object boxed
}
.class public abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  // The hash of a structure none of whose fields adds anything.
  .method static int32 Seed() cil managed
  {
    .maxstack 2
    .locals init (valuetype OnlyString v)
    ldloc.0
    box OnlyString
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ret
  }
  .method static bool CheckBoolean(bool v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneBoolean s)
    ldloca.s s
    ldarg.0
    stfld bool OneBoolean::f
    ldloc.0
    box OneBoolean
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.Boolean::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckChar(char v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneChar s)
    ldloca.s s
    ldarg.0
    stfld char OneChar::f
    ldloc.0
    box OneChar
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.Char::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckSByte(int8 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneSByte s)
    ldloca.s s
    ldarg.0
    stfld int8 OneSByte::f
    ldloc.0
    box OneSByte
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.SByte::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckByte(uint8 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneByte s)
    ldloca.s s
    ldarg.0
    stfld uint8 OneByte::f
    ldloc.0
    box OneByte
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.Byte::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckInt16(int16 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneInt16 s)
    ldloca.s s
    ldarg.0
    stfld int16 OneInt16::f
    ldloc.0
    box OneInt16
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.Int16::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckUInt16(uint16 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneUInt16 s)
    ldloca.s s
    ldarg.0
    stfld uint16 OneUInt16::f
    ldloc.0
    box OneUInt16
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.UInt16::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckUInt32(uint32 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneUInt32 s)
    ldloca.s s
    ldarg.0
    stfld uint32 OneUInt32::f
    ldloc.0
    box OneUInt32
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.UInt32::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckInt64(int64 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneInt64 s)
    ldloca.s s
    ldarg.0
    stfld int64 OneInt64::f
    ldloc.0
    box OneInt64
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.Int64::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckUInt64(uint64 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneUInt64 s)
    ldloca.s s
    ldarg.0
    stfld uint64 OneUInt64::f
    ldloc.0
    box OneUInt64
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.UInt64::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckSingle(float32 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneSingle s)
    ldloca.s s
    ldarg.0
    stfld float32 OneSingle::f
    ldloc.0
    box OneSingle
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.Single::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckDouble(float64 v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneDouble s)
    ldloca.s s
    ldarg.0
    stfld float64 OneDouble::f
    ldloc.0
    box OneDouble
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.Double::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckIntPtr(native int v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneIntPtr s)
    ldloca.s s
    ldarg.0
    stfld native int OneIntPtr::f
    ldloc.0
    box OneIntPtr
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.IntPtr::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckUIntPtr(native uint v) cil managed noinlining
  {
    .maxstack 3
    .locals init (valuetype OneUIntPtr s)
    ldloca.s s
    ldarg.0
    stfld native uint OneUIntPtr::f
    ldloc.0
    box OneUIntPtr
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call int32 Program::Seed()
    ldarga.s v
    call instance int32 [System.Private.CoreLib]System.UIntPtr::GetHashCode()
    xor
    ceq
    ret
  }
  .method static bool CheckAll() cil managed noinlining
  {
    .maxstack 4
    .locals init (valuetype All a, int32 expected)
    call int32 Program::Seed()
    stloc.1
    ldloca.s a
    ldc.i4.1
    stfld bool All::fBoolean
    ldloc.1
    ldloca.s a
    ldflda bool All::fBoolean
    call instance int32 [System.Private.CoreLib]System.Boolean::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i4 0xFFFF
    stfld char All::fChar
    ldloc.1
    ldloca.s a
    ldflda char All::fChar
    call instance int32 [System.Private.CoreLib]System.Char::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i4 127
    stfld int8 All::fSByte
    ldloc.1
    ldloca.s a
    ldflda int8 All::fSByte
    call instance int32 [System.Private.CoreLib]System.SByte::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i4.0
    stfld uint8 All::fByte
    ldloc.1
    ldloca.s a
    ldflda uint8 All::fByte
    call instance int32 [System.Private.CoreLib]System.Byte::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i4 -32768
    stfld int16 All::fInt16
    ldloc.1
    ldloca.s a
    ldflda int16 All::fInt16
    call instance int32 [System.Private.CoreLib]System.Int16::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i4.0
    stfld uint16 All::fUInt16
    ldloc.1
    ldloca.s a
    ldflda uint16 All::fUInt16
    call instance int32 [System.Private.CoreLib]System.UInt16::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i4 0x80000000
    stfld uint32 All::fUInt32
    ldloc.1
    ldloca.s a
    ldflda uint32 All::fUInt32
    call instance int32 [System.Private.CoreLib]System.UInt32::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i8 0x123456789ABCDEF0
    stfld int64 All::fInt64
    ldloc.1
    ldloca.s a
    ldflda int64 All::fInt64
    call instance int32 [System.Private.CoreLib]System.Int64::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i8 0xFFFFFFFF00000000
    stfld uint64 All::fUInt64
    ldloc.1
    ldloca.s a
    ldflda uint64 All::fUInt64
    call instance int32 [System.Private.CoreLib]System.UInt64::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.r4 (00 00 C0 FF)
    stfld float32 All::fSingle
    ldloc.1
    ldloca.s a
    ldflda float32 All::fSingle
    call instance int32 [System.Private.CoreLib]System.Single::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.r8 (00 00 00 00 00 00 F8 FF)
    stfld float64 All::fDouble
    ldloc.1
    ldloca.s a
    ldflda float64 All::fDouble
    call instance int32 [System.Private.CoreLib]System.Double::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i8 0x7FFFFFFF00000001
    conv.i
    stfld native int All::fIntPtr
    ldloc.1
    ldloca.s a
    ldflda native int All::fIntPtr
    call instance int32 [System.Private.CoreLib]System.IntPtr::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldc.i8 0x1234567800000009
    conv.u
    stfld native uint All::fUIntPtr
    ldloc.1
    ldloca.s a
    ldflda native uint All::fUIntPtr
    call instance int32 [System.Private.CoreLib]System.UIntPtr::GetHashCode()
    xor
    stloc.1
    ldloca.s a
    ldstr "left to managed code"
    stfld object All::boxed
    ldloc.1
    ldstr "left to managed code"
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    xor
    stloc.1
    ldloc.0
    box All
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ldloc.1
    ceq
    ret
  }
  .method static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 2
    ldc.i4.0
    call bool Program::CheckBoolean(bool)
    brtrue.s OK1
    ldc.i4 1
    ret
  OK1:
    ldc.i4.1
    call bool Program::CheckBoolean(bool)
    brtrue.s OK2
    ldc.i4 2
    ret
  OK2:
    ldc.i4.2
    call bool Program::CheckBoolean(bool)
    brtrue.s OK3
    ldc.i4 3
    ret
  OK3:
    ldc.i4.0
    call bool Program::CheckChar(char)
    brtrue.s OK4
    ldc.i4 4
    ret
  OK4:
    ldc.i4 0xFFFF
    call bool Program::CheckChar(char)
    brtrue.s OK5
    ldc.i4 5
    ret
  OK5:
    ldc.i4 0x8001
    call bool Program::CheckChar(char)
    brtrue.s OK6
    ldc.i4 6
    ret
  OK6:
    ldc.i4.m1
    call bool Program::CheckSByte(int8)
    brtrue.s OK7
    ldc.i4 7
    ret
  OK7:
    ldc.i4 127
    call bool Program::CheckSByte(int8)
    brtrue.s OK8
    ldc.i4 8
    ret
  OK8:
    ldc.i4 -128
    call bool Program::CheckSByte(int8)
    brtrue.s OK9
    ldc.i4 9
    ret
  OK9:
    ldc.i4 255
    call bool Program::CheckByte(uint8)
    brtrue.s OK10
    ldc.i4 10
    ret
  OK10:
    ldc.i4.0
    call bool Program::CheckByte(uint8)
    brtrue.s OK11
    ldc.i4 11
    ret
  OK11:
    ldc.i4 128
    call bool Program::CheckByte(uint8)
    brtrue.s OK12
    ldc.i4 12
    ret
  OK12:
    ldc.i4.m1
    call bool Program::CheckInt16(int16)
    brtrue.s OK13
    ldc.i4 13
    ret
  OK13:
    ldc.i4 -32768
    call bool Program::CheckInt16(int16)
    brtrue.s OK14
    ldc.i4 14
    ret
  OK14:
    ldc.i4 1234
    call bool Program::CheckInt16(int16)
    brtrue.s OK15
    ldc.i4 15
    ret
  OK15:
    ldc.i4 0xFFFF
    call bool Program::CheckUInt16(uint16)
    brtrue.s OK16
    ldc.i4 16
    ret
  OK16:
    ldc.i4.0
    call bool Program::CheckUInt16(uint16)
    brtrue.s OK17
    ldc.i4 17
    ret
  OK17:
    ldc.i4 0x8000
    call bool Program::CheckUInt16(uint16)
    brtrue.s OK18
    ldc.i4 18
    ret
  OK18:
    ldc.i4.m1
    call bool Program::CheckUInt32(uint32)
    brtrue.s OK19
    ldc.i4 19
    ret
  OK19:
    ldc.i4 0x80000000
    call bool Program::CheckUInt32(uint32)
    brtrue.s OK20
    ldc.i4 20
    ret
  OK20:
    ldc.i4 7
    call bool Program::CheckUInt32(uint32)
    brtrue.s OK21
    ldc.i4 21
    ret
  OK21:
    ldc.i8 -1
    call bool Program::CheckInt64(int64)
    brtrue.s OK22
    ldc.i4 22
    ret
  OK22:
    ldc.i8 0x123456789ABCDEF0
    call bool Program::CheckInt64(int64)
    brtrue.s OK23
    ldc.i4 23
    ret
  OK23:
    ldc.i8 0x80000000
    call bool Program::CheckInt64(int64)
    brtrue.s OK24
    ldc.i4 24
    ret
  OK24:
    ldc.i8 -1
    call bool Program::CheckUInt64(uint64)
    brtrue.s OK25
    ldc.i4 25
    ret
  OK25:
    ldc.i8 0xFFFFFFFF00000000
    call bool Program::CheckUInt64(uint64)
    brtrue.s OK26
    ldc.i4 26
    ret
  OK26:
    ldc.i8 42
    call bool Program::CheckUInt64(uint64)
    brtrue.s OK27
    ldc.i4 27
    ret
  OK27:
    ldc.r4 -0.0
    call bool Program::CheckSingle(float32)
    brtrue.s OK28
    ldc.i4 28
    ret
  OK28:
    ldc.r4 (00 00 C0 FF)
    call bool Program::CheckSingle(float32)
    brtrue.s OK29
    ldc.i4 29
    ret
  OK29:
    ldc.r4 1.5
    call bool Program::CheckSingle(float32)
    brtrue.s OK30
    ldc.i4 30
    ret
  OK30:
    ldc.r8 -0.0
    call bool Program::CheckDouble(float64)
    brtrue.s OK31
    ldc.i4 31
    ret
  OK31:
    ldc.r8 (00 00 00 00 00 00 F8 FF)
    call bool Program::CheckDouble(float64)
    brtrue.s OK32
    ldc.i4 32
    ret
  OK32:
    ldc.r8 -1e300
    call bool Program::CheckDouble(float64)
    brtrue.s OK33
    ldc.i4 33
    ret
  OK33:
    ldc.i8 -2
    conv.i
    call bool Program::CheckIntPtr(native int)
    brtrue.s OK34
    ldc.i4 34
    ret
  OK34:
    ldc.i8 0x7FFFFFFF00000001
    conv.i
    call bool Program::CheckIntPtr(native int)
    brtrue.s OK35
    ldc.i4 35
    ret
  OK35:
    ldc.i4.0
    conv.i
    call bool Program::CheckIntPtr(native int)
    brtrue.s OK36
    ldc.i4 36
    ret
  OK36:
    ldc.i8 -2
    conv.u
    call bool Program::CheckUIntPtr(native uint)
    brtrue.s OK37
    ldc.i4 37
    ret
  OK37:
    ldc.i8 0x1234567800000009
    conv.u
    call bool Program::CheckUIntPtr(native uint)
    brtrue.s OK38
    ldc.i4 38
    ret
  OK38:
    ldc.i4.1
    conv.u
    call bool Program::CheckUIntPtr(native uint)
    brtrue.s OK39
    ldc.i4 39
    ret
  OK39:
    call bool Program::CheckAll()
    brtrue.s OK40
    ldc.i4 40
    ret
  OK40:
    ldc.i4 100
    ret
  }
}
