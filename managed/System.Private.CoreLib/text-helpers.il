// Internal string and hashing helpers: SpanHelpers.ClearWithReferences, Marvin.Block,
// Utf16Utility's packed-character tests and ASCIIUtility.WidenAsciiToUtf16.
// Invariants: each body is the reference answer for every input (an engine that replaces a call
// by an instruction computes the same); UTF-16 characters are packed two to a uint32 or four to
// a uint64, the first in the low bits; native uint is the 64-bit word on this platform.

.namespace System
{
  .class assembly abstract auto ansi sealed beforefieldinit SpanHelpers extends System.Object
  {
    // Clears count pointer-sized words from the address, one whole word at a time, so a
    // collector scanning them meanwhile sees each word either as it was or null.
    .method assembly hidebysig static void ClearWithReferences(native int& ip, native uint pointerSizeLength) cil managed
    {
      .maxstack 3
      .locals init (native uint i)
      br.s Test
    Loop:
      ldarg.0
      ldloc.0
      ldc.i4.3
      shl
      add
      ldc.i4.0
      conv.i
      stind.i
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Test:
      ldloc.0
      ldarg.1
      blt.un.s Loop
      ret
    }
  }

  .class assembly abstract auto ansi sealed beforefieldinit Marvin extends System.Object
  {
    // One block step of the Marvin32 hash over its two state words (32-bit arithmetic, left
    // rotations): p1 ^= p0; p0 = rotl(p0, 20) + p1; p1 = rotl(p1, 9) ^ p0; p0 = rotl(p0, 27) + p1;
    // p1 = rotl(p1, 19). Both words are read before either is written.
    .method assembly hidebysig static void Block(uint32& rp0, uint32& rp1) cil managed
    {
      .maxstack 4
      .locals init (uint32 p0, uint32 p1)
      ldarg.0
      ldind.u4
      stloc.0
      ldarg.1
      ldind.u4
      stloc.1
      ldloc.1
      ldloc.0
      xor
      stloc.1
      ldloc.0
      ldc.i4.s 20
      call uint32 System.Marvin::RotateLeft(uint32, int32)
      ldloc.1
      add
      stloc.0
      ldloc.1
      ldc.i4.s 9
      call uint32 System.Marvin::RotateLeft(uint32, int32)
      ldloc.0
      xor
      stloc.1
      ldloc.0
      ldc.i4.s 27
      call uint32 System.Marvin::RotateLeft(uint32, int32)
      ldloc.1
      add
      stloc.0
      ldloc.1
      ldc.i4.s 19
      call uint32 System.Marvin::RotateLeft(uint32, int32)
      stloc.1
      ldarg.0
      ldloc.0
      stind.i4
      ldarg.1
      ldloc.1
      stind.i4
      ret
    }

    // count lies in 1..31.
    .method private hidebysig static uint32 RotateLeft(uint32 'value', int32 count) cil managed
    {
      .maxstack 3
      ldarg.0
      ldarg.1
      shl
      ldarg.0
      ldc.i4.s 32
      ldarg.1
      sub
      shr.un
      or
      ret
    }
  }
}

.namespace System.Text.Unicode
{
  .class assembly abstract auto ansi sealed beforefieldinit Utf16Utility extends System.Object
  {
    // Both characters are ASCII: 'a'..'z' lose bit 5, the rest stay. Adding 0x1F carries a
    // character of 'a' or above into bit 7, adding 5 one above 'z'; bit 7 of their difference,
    // moved to bit 5, is the case bit to clear.
    .method assembly hidebysig static uint32 ConvertAllAsciiCharsInUInt32ToUppercase(uint32 'value') cil managed
    {
      .maxstack 4
      ldarg.0
      ldarg.0
      ldc.i4 0x001F001F
      add
      ldarg.0
      ldc.i4 0x00050005
      add
      xor
      ldc.i4.2
      shr.un
      ldc.i4 0x00200020
      and
      xor
      ret
    }

    // Both words hold two ASCII characters: true when they are equal ignoring the case of letters.
    // The mask keeps the bits where a difference matters: every bit but the case bit, and the case
    // bit only where the first word's character is no letter.
    .method assembly hidebysig static bool UInt32OrdinalIgnoreCaseAscii(uint32 valueA, uint32 valueB) cil managed
    {
      .maxstack 4
      ldarg.0
      ldc.i4 0x00050005
      add
      ldc.i4 0x00A000A0
      or
      ldc.i4 0x001A001A
      add
      ldc.i4 0xFF7FFF7C
      or
      ldarg.0
      ldarg.1
      xor
      ldc.i4.2
      shl
      and
      ldc.i4.0
      ceq
      ret
    }

    // The same test on four packed characters.
    .method assembly hidebysig static bool UInt64OrdinalIgnoreCaseAscii(uint64 valueA, uint64 valueB) cil managed
    {
      .maxstack 4
      ldarg.0
      ldc.i8 0x0005000500050005
      add
      ldc.i8 0x00A000A000A000A0
      or
      ldc.i8 0x001A001A001A001A
      add
      ldc.i8 0xFF7FFF7FFF7FFF7C
      or
      ldarg.0
      ldarg.1
      xor
      ldc.i4.2
      shl
      and
      ldc.i8 0
      ceq
      ret
    }
  }
}

.namespace System.Text
{
  .class assembly abstract auto ansi sealed beforefieldinit ASCIIUtility extends System.Object
  {
    // Copies bytes as UTF-16 units from the start while they are ASCII; answers how many were
    // copied (elementCount when all were).
    .method assembly hidebysig static native uint WidenAsciiToUtf16(uint8* pAsciiBuffer, char* pUtf16Buffer,
        native uint elementCount) cil managed
    {
      .maxstack 4
      .locals init (native uint i, int32 b)
    Test:
      ldloc.0
      ldarg.2
      bge.un.s Done
      ldarg.0
      ldloc.0
      add
      ldind.u1
      stloc.1
      ldloc.1
      ldc.i4 0x80
      bge.un.s Done
      ldarg.1
      ldloc.0
      ldc.i4.1
      shl
      add
      ldloc.1
      stind.i2
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Test
    Done:
      ldloc.0
      ret
    }
  }
}
