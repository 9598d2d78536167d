// Reads the volatile and interlocked expansions must widen exactly as their bodies do, each
// called directly (expanded inline) and through a function pointer (the method's own body): a
// location holding 0x80, 0x8000, 0x80000000 or 0x8000000000000000 read at every width through
// Volatile.Read and Thread.VolatileRead (sign- or zero-extended by the width's signedness),
// Interlocked.Increment wrapping at MaxValue, and Unsafe.ReadUnaligned of 4 and 8 bytes at an odd
// address. Check i returns i when the two results differ or miss the expected value; 100 when all
// pass.
.assembly extern System.Private.CoreLib {}
.assembly 'atomics-widths' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int64 Cell
  .field public static int32 Narrow

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int64 direct, int64 via_pointer, native int buffer)
    ldc.i4.s 16 localloc stloc.2
    ldloc.2 ldc.i8 0x0807060504030201 stind.i8
    ldloc.2 ldc.i4.8 add ldc.i8 0x100F0E0D0C0B0A09 stind.i8
    // check 1
    ldc.i8 0x80 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call uint8 [System.Private.CoreLib]System.Threading.Volatile::Read(uint8&) conv.u8 stloc.0
    ldc.i8 0x80 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn uint8 [System.Private.CoreLib]System.Threading.Volatile::Read(uint8&) calli uint8(uint8&) conv.u8 stloc.1
    ldloc.0 ldloc.1 bne.un F1
    ldloc.0 ldc.i8 128 bne.un F1
    // check 2
    ldc.i8 0x80 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int8 [System.Private.CoreLib]System.Threading.Volatile::Read(int8&) conv.i8 stloc.0
    ldc.i8 0x80 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int8 [System.Private.CoreLib]System.Threading.Volatile::Read(int8&) calli int8(int8&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F2
    ldloc.0 ldc.i8 -128 bne.un F2
    // check 3
    ldc.i8 0x8000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int16 [System.Private.CoreLib]System.Threading.Volatile::Read(int16&) conv.i8 stloc.0
    ldc.i8 0x8000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int16 [System.Private.CoreLib]System.Threading.Volatile::Read(int16&) calli int16(int16&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F3
    ldloc.0 ldc.i8 -32768 bne.un F3
    // check 4
    ldc.i8 0x8000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call uint16 [System.Private.CoreLib]System.Threading.Volatile::Read(uint16&) conv.u8 stloc.0
    ldc.i8 0x8000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn uint16 [System.Private.CoreLib]System.Threading.Volatile::Read(uint16&) calli uint16(uint16&) conv.u8 stloc.1
    ldloc.0 ldloc.1 bne.un F4
    ldloc.0 ldc.i8 32768 bne.un F4
    // check 5
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int32 [System.Private.CoreLib]System.Threading.Volatile::Read(int32&) conv.i8 stloc.0
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int32 [System.Private.CoreLib]System.Threading.Volatile::Read(int32&) calli int32(int32&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F5
    ldloc.0 ldc.i8 -2147483648 bne.un F5
    // check 6
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call uint32 [System.Private.CoreLib]System.Threading.Volatile::Read(uint32&) conv.u8 stloc.0
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn uint32 [System.Private.CoreLib]System.Threading.Volatile::Read(uint32&) calli uint32(uint32&) conv.u8 stloc.1
    ldloc.0 ldloc.1 bne.un F6
    ldloc.0 ldc.i8 2147483648 bne.un F6
    // check 7
    ldc.i8 0x8000000000000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int64 [System.Private.CoreLib]System.Threading.Volatile::Read(int64&)  stloc.0
    ldc.i8 0x8000000000000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int64 [System.Private.CoreLib]System.Threading.Volatile::Read(int64&) calli int64(int64&)  stloc.1
    ldloc.0 ldloc.1 bne.un F7
    ldloc.0 ldc.i8 0x8000000000000000 bne.un F7
    // check 8
    ldc.i8 0x8000000000000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call uint64 [System.Private.CoreLib]System.Threading.Volatile::Read(uint64&)  stloc.0
    ldc.i8 0x8000000000000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn uint64 [System.Private.CoreLib]System.Threading.Volatile::Read(uint64&) calli uint64(uint64&)  stloc.1
    ldloc.0 ldloc.1 bne.un F8
    ldloc.0 ldc.i8 0x8000000000000000 bne.un F8
    // check 9
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call native int [System.Private.CoreLib]System.Threading.Volatile::Read(native int&) conv.i8 stloc.0
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn native int [System.Private.CoreLib]System.Threading.Volatile::Read(native int&) calli native int(native int&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F9
    ldloc.0 ldc.i8 2147483648 bne.un F9
    // check 10
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call native uint [System.Private.CoreLib]System.Threading.Volatile::Read(native uint&) conv.u8 stloc.0
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn native uint [System.Private.CoreLib]System.Threading.Volatile::Read(native uint&) calli native uint(native uint&) conv.u8 stloc.1
    ldloc.0 ldloc.1 bne.un F10
    ldloc.0 ldc.i8 2147483648 bne.un F10
    // check 11
    ldc.i8 0x80 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call uint8 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(uint8&) conv.u8 stloc.0
    ldc.i8 0x80 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn uint8 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(uint8&) calli uint8(uint8&) conv.u8 stloc.1
    ldloc.0 ldloc.1 bne.un F11
    ldloc.0 ldc.i8 128 bne.un F11
    // check 12
    ldc.i8 0x80 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int8 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int8&) conv.i8 stloc.0
    ldc.i8 0x80 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int8 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int8&) calli int8(int8&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F12
    ldloc.0 ldc.i8 -128 bne.un F12
    // check 13
    ldc.i8 0x8000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int16 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int16&) conv.i8 stloc.0
    ldc.i8 0x8000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int16 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int16&) calli int16(int16&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F13
    ldloc.0 ldc.i8 -32768 bne.un F13
    // check 14
    ldc.i8 0x8000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call uint16 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(uint16&) conv.u8 stloc.0
    ldc.i8 0x8000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn uint16 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(uint16&) calli uint16(uint16&) conv.u8 stloc.1
    ldloc.0 ldloc.1 bne.un F14
    ldloc.0 ldc.i8 32768 bne.un F14
    // check 15
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int32 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int32&) conv.i8 stloc.0
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int32 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int32&) calli int32(int32&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F15
    ldloc.0 ldc.i8 -2147483648 bne.un F15
    // check 16
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call uint32 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(uint32&) conv.u8 stloc.0
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn uint32 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(uint32&) calli uint32(uint32&) conv.u8 stloc.1
    ldloc.0 ldloc.1 bne.un F16
    ldloc.0 ldc.i8 2147483648 bne.un F16
    // check 17
    ldc.i8 0x8000000000000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int64 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int64&)  stloc.0
    ldc.i8 0x8000000000000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int64 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int64&) calli int64(int64&)  stloc.1
    ldloc.0 ldloc.1 bne.un F17
    ldloc.0 ldc.i8 0x8000000000000000 bne.un F17
    // check 18
    ldc.i8 0x8000000000000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call uint64 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(uint64&)  stloc.0
    ldc.i8 0x8000000000000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn uint64 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(uint64&) calli uint64(uint64&)  stloc.1
    ldloc.0 ldloc.1 bne.un F18
    ldloc.0 ldc.i8 0x8000000000000000 bne.un F18
    // check 19
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call native int [System.Private.CoreLib]System.Threading.Thread::VolatileRead(native int&) conv.i8 stloc.0
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn native int [System.Private.CoreLib]System.Threading.Thread::VolatileRead(native int&) calli native int(native int&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F19
    ldloc.0 ldc.i8 2147483648 bne.un F19
    // check 20
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call native uint [System.Private.CoreLib]System.Threading.Thread::VolatileRead(native uint&) conv.u8 stloc.0
    ldc.i8 0x80000000 stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn native uint [System.Private.CoreLib]System.Threading.Thread::VolatileRead(native uint&) calli native uint(native uint&) conv.u8 stloc.1
    ldloc.0 ldloc.1 bne.un F20
    ldloc.0 ldc.i8 2147483648 bne.un F20
    // check 21
    ldc.i4 0x7FFFFFFF stsfld int32 Program::Narrow
    ldsflda int32 Program::Narrow call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) conv.i8 stloc.0
    ldc.i4 0x7FFFFFFF stsfld int32 Program::Narrow
    ldsflda int32 Program::Narrow ldftn int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) calli int32(int32&) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F21
    ldloc.0 ldc.i8 -2147483648 bne.un F21
    // check 22
    ldc.i8 0x7FFFFFFFFFFFFFFF stsfld int64 Program::Cell
    ldsflda int64 Program::Cell call int64 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int64&) stloc.0
    ldc.i8 0x7FFFFFFFFFFFFFFF stsfld int64 Program::Cell
    ldsflda int64 Program::Cell ldftn int64 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int64&) calli int64(int64&) stloc.1
    ldloc.0 ldloc.1 bne.un F22
    ldloc.0 ldc.i8 0x8000000000000000 bne.un F22
    // check 23
    nop
    ldloc.2 ldc.i4.1 add call !!0 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::ReadUnaligned<int32>(void*) conv.i8 stloc.0
    nop
    ldloc.2 ldc.i4.1 add ldftn !!0 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::ReadUnaligned<int32>(void*) calli int32(void*) conv.i8 stloc.1
    ldloc.0 ldloc.1 bne.un F23
    ldloc.0 ldc.i8 0x05040302 bne.un F23
    // check 24
    nop
    ldloc.2 ldc.i4.1 add call !!0 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::ReadUnaligned<int64>(void*) stloc.0
    nop
    ldloc.2 ldc.i4.1 add ldftn !!0 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::ReadUnaligned<int64>(void*) calli int64(void*) stloc.1
    ldloc.0 ldloc.1 bne.un F24
    ldloc.0 ldc.i8 0x0908070605040302 bne.un F24
    ldc.i4.s 100 ret
  F1: ldc.i4 1 ret
  F2: ldc.i4 2 ret
  F3: ldc.i4 3 ret
  F4: ldc.i4 4 ret
  F5: ldc.i4 5 ret
  F6: ldc.i4 6 ret
  F7: ldc.i4 7 ret
  F8: ldc.i4 8 ret
  F9: ldc.i4 9 ret
  F10: ldc.i4 10 ret
  F11: ldc.i4 11 ret
  F12: ldc.i4 12 ret
  F13: ldc.i4 13 ret
  F14: ldc.i4 14 ret
  F15: ldc.i4 15 ret
  F16: ldc.i4 16 ret
  F17: ldc.i4 17 ret
  F18: ldc.i4 18 ret
  F19: ldc.i4 19 ret
  F20: ldc.i4 20 ret
  F21: ldc.i4 21 ret
  F22: ldc.i4 22 ret
  F23: ldc.i4 23 ret
  F24: ldc.i4 24 ret
  }
}
