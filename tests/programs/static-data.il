// Internal calls over a field's image data and over enums: an int32 array filled by
// RuntimeHelpers.InitializeArray through a field handle held in a local (so the compiler cannot
// expand the call inline) from a 16-byte field, refused from a 12-byte one; a span over the same
// field through RuntimeHelpers.CreateSpan (its data and length); Enum.HasFlag over byte, int64
// and char enums, which reads each value by its base type. Each failed check returns its own
// number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'static-data' {}
.class public auto ansi sealed Bits extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint8 value__
  .field public static literal valuetype Bits Low = uint8(1)
  .field public static literal valuetype Bits High = uint8(128)
}
.class public auto ansi sealed Wide extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int64 value__
  .field public static literal valuetype Wide Top = int64(0x4000000000000000)
}
.class public auto ansi sealed Letter extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname char value__
  .field public static literal valuetype Letter A = char(0x41)
}
.class public explicit ansi sealed Blob16 extends [System.Private.CoreLib]System.ValueType
{
  .size 16
}
.class public explicit ansi sealed Blob12 extends [System.Private.CoreLib]System.ValueType
{
  .size 12
}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .field assembly static valuetype Blob16 Sixteen at D_DATA
  .field assembly static valuetype Blob12 Twelve at D_DATA
  // The elements of a 4-element int32 array filled from the field of h, as one decimal number;
  // -1 when ArgumentException is raised.
  .method static int32 Fill(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle h) cil managed
  {
    .maxstack 4
    .locals init (int32[] a, int32 r)
    ldc.i4.4 newarr [System.Private.CoreLib]System.Int32 stloc.0
    .try {
      ldloc.0 ldarg.0
      call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
      leave.s Digits
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop ldc.i4.m1 stloc.1 leave.s Done
    }
  Digits:
    ldloc.0 ldc.i4.0 ldelem.i4 ldc.i4 1000 mul
    ldloc.0 ldc.i4.1 ldelem.i4 ldc.i4 100 mul add
    ldloc.0 ldc.i4.2 ldelem.i4 ldc.i4.s 10 mul add
    ldloc.0 ldc.i4.3 ldelem.i4 add stloc.1
  Done:
    ldloc.1 ret
  }
  .method static bool BitsHasFlag(uint8 v, uint8 f) cil managed
  {
    ldarg.0 box Bits ldarg.1 box Bits
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum)
    ret
  }
  .method static bool WideHasFlag(int64 v, int64 f) cil managed
  {
    ldarg.0 box Wide ldarg.1 box Wide
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum)
    ret
  }
  .method static bool LetterHasFlag(char v, char f) cil managed
  {
    ldarg.0 box Letter ldarg.1 box Letter
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum)
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    .locals init (valuetype [System.Private.CoreLib]System.RuntimeFieldHandle h,
                  valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<int32> s, int32* p)
    ldtoken field valuetype Blob16 Program::Sixteen stloc.0
    ldloc.0 call int32 Program::Fill(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ldc.i4 1234 beq.s Short
    ldc.i4.1 ret
  Short:
    ldtoken field valuetype Blob12 Program::Twelve stloc.0
    ldloc.0 call int32 Program::Fill(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ldc.i4.m1 beq.s Span
    ldc.i4.2 ret
  Span:
    // A span is (data pointer, 32-bit length): four elements over the field's own data.
    ldtoken field valuetype Blob16 Program::Sixteen
    call valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<!!0> [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::CreateSpan<int32>(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    stloc.1
    ldloca.s s ldc.i4.8 add ldind.i4 ldc.i4.4 beq.s Data
    ldc.i4.3 ret
  Data:
    ldloca.s s ldind.i stloc.2
    ldloc.2 ldind.i4 ldc.i4.1 bne.un.s BadData
    ldloc.2 ldc.i4.s 12 add ldind.i4 ldc.i4.4 beq.s Flags
  BadData:
    ldc.i4.4 ret
  Flags:
    ldc.i4 129 ldc.i4 128 call bool Program::BitsHasFlag(uint8, uint8) brtrue.s F2
    ldc.i4.5 ret
  F2:
    ldc.i4.1 ldc.i4 128 call bool Program::BitsHasFlag(uint8, uint8) brfalse.s F3
    ldc.i4.6 ret
  F3:
    ldc.i8 0x4000000000000001 ldc.i8 0x4000000000000000 call bool Program::WideHasFlag(int64, int64) brtrue.s F4
    ldc.i4.7 ret
  F4:
    ldc.i8 1 ldc.i8 0x4000000000000000 call bool Program::WideHasFlag(int64, int64) brfalse.s F5
    ldc.i4.8 ret
  F5:
    ldc.i4.s 0x43 ldc.i4.s 0x41 call bool Program::LetterHasFlag(char, char) brtrue.s Pass
    ldc.i4.s 9 ret
  Pass:
    ldc.i4.s 100 ret
  }
}
.data D_DATA = bytearray (01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00)
