// System.Numerics.BitOperations: bit counts, base-2 logarithms and rotations over unsigned words,
// as plain IL (the compilers may expand them inline with the same answers).
// Invariants: a count over zero is the word's width (32 or 64) and Log2 of zero is 0; rotation
// counts are taken modulo the width; native uint is the 64-bit word on this platform.

.namespace System.Numerics
{
  .class public abstract auto ansi sealed beforefieldinit BitOperations extends System.Object
  {
    .method public hidebysig static int32 LeadingZeroCount(uint32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.u8
      call int32 System.Numerics.BitOperations::LeadingZeroCount(uint64)
      ldc.i4.s 32
      sub
      ret
    }

    // Shifts the word left until its top bit is set, counting the shifts.
    .method public hidebysig static int32 LeadingZeroCount(uint64 'value') cil managed
    {
      .maxstack 8
      .locals init (int32 count)
      ldarg.0
      brtrue.s Loop
      ldc.i4.s 64
      ret
    Loop:
      ldarg.0
      ldc.i8 0x8000000000000000
      and
      brtrue.s Done
      ldarg.0
      ldc.i4.1
      shl
      starg.s 'value'
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Loop
    Done:
      ldloc.0
      ret
    }

    .method public hidebysig static int32 LeadingZeroCount(native uint 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.u8
      call int32 System.Numerics.BitOperations::LeadingZeroCount(uint64)
      ret
    }

    .method public hidebysig static int32 PopCount(uint32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.u8
      call int32 System.Numerics.BitOperations::PopCount(uint64)
      ret
    }

    // Clears the lowest set bit until none is left, counting the clears.
    .method public hidebysig static int32 PopCount(uint64 'value') cil managed
    {
      .maxstack 8
      .locals init (int32 count)
    Loop:
      ldarg.0
      brfalse.s Done
      ldarg.0
      ldarg.0
      ldc.i4.1
      conv.u8
      sub
      and
      starg.s 'value'
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Loop
    Done:
      ldloc.0
      ret
    }

    .method public hidebysig static int32 PopCount(native uint 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.u8
      call int32 System.Numerics.BitOperations::PopCount(uint64)
      ret
    }

    .method public hidebysig static int32 Log2(uint32 'value') cil managed
    {
      .maxstack 8
      ldc.i4.s 31
      ldarg.0
      ldc.i4.1
      or
      call int32 System.Numerics.BitOperations::LeadingZeroCount(uint32)
      xor
      ret
    }

    .method public hidebysig static int32 Log2(uint64 'value') cil managed
    {
      .maxstack 8
      ldc.i4.s 63
      ldarg.0
      ldc.i4.1
      conv.u8
      or
      call int32 System.Numerics.BitOperations::LeadingZeroCount(uint64)
      xor
      ret
    }

    .method public hidebysig static int32 Log2(native uint 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.u8
      call int32 System.Numerics.BitOperations::Log2(uint64)
      ret
    }

    .method public hidebysig static int32 TrailingZeroCount(int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      call int32 System.Numerics.BitOperations::TrailingZeroCount(uint32)
      ret
    }

    .method public hidebysig static int32 TrailingZeroCount(uint32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Some
      ldc.i4.s 32
      ret
    Some:
      ldarg.0
      conv.u8
      call int32 System.Numerics.BitOperations::TrailingZeroCount(uint64)
      ret
    }

    .method public hidebysig static int32 TrailingZeroCount(int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      call int32 System.Numerics.BitOperations::TrailingZeroCount(uint64)
      ret
    }

    // Shifts the word right until its bottom bit is set, counting the shifts.
    .method public hidebysig static int32 TrailingZeroCount(uint64 'value') cil managed
    {
      .maxstack 8
      .locals init (int32 count)
      ldarg.0
      brtrue.s Loop
      ldc.i4.s 64
      ret
    Loop:
      ldarg.0
      ldc.i4.1
      conv.u8
      and
      brtrue.s Done
      ldarg.0
      ldc.i4.1
      shr.un
      starg.s 'value'
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Loop
    Done:
      ldloc.0
      ret
    }

    .method public hidebysig static uint32 RotateLeft(uint32 'value', int32 offset) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 31
      and
      shl
      ldarg.0
      ldc.i4.s 32
      ldarg.1
      sub
      ldc.i4.s 31
      and
      shr.un
      or
      ret
    }

    .method public hidebysig static uint64 RotateLeft(uint64 'value', int32 offset) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 63
      and
      shl
      ldarg.0
      ldc.i4.s 64
      ldarg.1
      sub
      ldc.i4.s 63
      and
      shr.un
      or
      ret
    }

    .method public hidebysig static uint32 RotateRight(uint32 'value', int32 offset) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 31
      and
      shr.un
      ldarg.0
      ldc.i4.s 32
      ldarg.1
      sub
      ldc.i4.s 31
      and
      shl
      or
      ret
    }

    .method public hidebysig static uint64 RotateRight(uint64 'value', int32 offset) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 63
      and
      shr.un
      ldarg.0
      ldc.i4.s 64
      ldarg.1
      sub
      ldc.i4.s 63
      and
      shl
      or
      ret
    }
  }
}
