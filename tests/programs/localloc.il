// localloc: blocks the stack can hold are zeroed (localsinit) and usable; a size past what the
// stack can hold raises StackOverflowException before the stack pointer moves, whether it comes as
// a constant or at run time, as int32 or native int, including sizes that would wrap when rounded
// up ((native int)-1); after each refusal the frame is intact and localloc works again.
.assembly extern System.Private.CoreLib {}
.assembly localloc {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Allocates size (at least 2) bytes, checks that the first and the last byte read zero, writes
  // both and reads them back; 1 when all held.
  .method public static int32 UseBlock(native unsigned int size) cil managed
  {
    .locals init (uint8* block, int32 guard)
    ldc.i4 0x5eed
    stloc.1
    ldarg.0
    localloc
    stloc.0
    ldloc.0
    ldind.u1
    brtrue FAIL
    ldloc.0
    ldarg.0
    add
    ldc.i4.1
    sub
    ldind.u1
    brtrue FAIL
    ldloc.0
    ldc.i4.s 7
    stind.i1
    ldloc.0
    ldarg.0
    add
    ldc.i4.1
    sub
    ldc.i4.s 9
    stind.i1
    ldloc.0
    ldind.u1
    ldc.i4.s 7
    bne.un FAIL
    ldloc.0
    ldarg.0
    add
    ldc.i4.1
    sub
    ldind.u1
    ldc.i4.s 9
    bne.un FAIL
    // The local beside the block is untouched.
    ldloc.1
    ldc.i4 0x5eed
    bne.un FAIL
    ldc.i4.1
    ret
  FAIL:
    ldc.i4.0
    ret
  }

  // A size known only at run time, native int.
  .method public static native int AllocNative(native int size) cil managed
  {
    .locals init (native int unused)
    ldarg.0
    localloc
    ret
  }

  // A size known only at run time, int32 (taken as unsigned).
  .method public static native int AllocInt32(int32 size) cil managed
  {
    .locals init (native int unused)
    ldarg.0
    localloc
    ret
  }

  // Constant sizes, which the compiler sees.
  .method public static native int AllocConstantMinusOne() cil managed
  {
    ldc.i4.m1
    conv.i
    localloc
    ret
  }

  .method public static native int AllocConstantInt32Max() cil managed
  {
    ldc.i4 0x7fffffff
    localloc
    ret
  }

  .method public static native int AllocConstantHuge() cil managed
  {
    ldc.i8 0x100000000000
    conv.i
    localloc
    ret
  }

  // 1 when the call raised StackOverflowException, 0 when it returned.
  .method public static int32 RefusesNative(native int size) cil managed
  {
    .try
    {
      ldarg.0
      call native int Program::AllocNative(native int)
      pop
      leave RETURNED
    }
    catch [System.Private.CoreLib]System.StackOverflowException
    {
      pop
      leave REFUSED
    }
  RETURNED:
    ldc.i4.0
    ret
  REFUSED:
    ldc.i4.1
    ret
  }

  .method public static int32 RefusesInt32(int32 size) cil managed
  {
    .try
    {
      ldarg.0
      call native int Program::AllocInt32(int32)
      pop
      leave RETURNED
    }
    catch [System.Private.CoreLib]System.StackOverflowException
    {
      pop
      leave REFUSED
    }
  RETURNED:
    ldc.i4.0
    ret
  REFUSED:
    ldc.i4.1
    ret
  }

  // Which of the constant forms raised: bit 0, 1, 2 for -1, int32.MaxValue and 2^44.
  .method public static int32 RefusedConstants() cil managed
  {
    .locals init (int32 bits)
    .try
    {
      call native int Program::AllocConstantMinusOne()
      pop
      leave NEXT1
    }
    catch [System.Private.CoreLib]System.StackOverflowException
    {
      pop
      ldloc.0
      ldc.i4.1
      or
      stloc.0
      leave NEXT1
    }
  NEXT1:
    .try
    {
      call native int Program::AllocConstantInt32Max()
      pop
      leave NEXT2
    }
    catch [System.Private.CoreLib]System.StackOverflowException
    {
      pop
      ldloc.0
      ldc.i4.2
      or
      stloc.0
      leave NEXT2
    }
  NEXT2:
    .try
    {
      call native int Program::AllocConstantHuge()
      pop
      leave DONE
    }
    catch [System.Private.CoreLib]System.StackOverflowException
    {
      pop
      ldloc.0
      ldc.i4.4
      or
      stloc.0
      leave DONE
    }
  DONE:
    ldloc.0
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    // Blocks that fit: two bytes, one page and a bit, 256 KiB.
    ldc.i4.2
    conv.u
    call int32 Program::UseBlock(native unsigned int)
    brfalse FAIL1
    ldc.i4 4100
    conv.u
    call int32 Program::UseBlock(native unsigned int)
    brfalse FAIL1
    ldc.i4 0x40000
    conv.u
    call int32 Program::UseBlock(native unsigned int)
    brfalse FAIL1
    // Run-time sizes past the stack: (native int)-1, -16 (rounds to 0), 2^62; int32 -1 is
    // 4 GiB - 1 unsigned, int32.MaxValue 2 GiB - 1.
    ldc.i4.m1
    conv.i
    call int32 Program::RefusesNative(native int)
    brfalse FAIL2
    ldc.i4.s -16
    conv.i
    call int32 Program::RefusesNative(native int)
    brfalse FAIL2
    ldc.i8 0x4000000000000000
    conv.i
    call int32 Program::RefusesNative(native int)
    brfalse FAIL2
    ldc.i4.m1
    call int32 Program::RefusesInt32(int32)
    brfalse FAIL3
    ldc.i4 0x7fffffff
    call int32 Program::RefusesInt32(int32)
    brfalse FAIL3
    call int32 Program::RefusedConstants()
    ldc.i4.7
    bne.un FAIL4
    // After every refusal the stack still serves.
    ldc.i4 0x10000
    conv.u
    call int32 Program::UseBlock(native unsigned int)
    brfalse FAIL5
    ldc.i4.s 100
    ret
  FAIL1:
    ldc.i4.1
    ret
  FAIL2:
    ldc.i4.2
    ret
  FAIL3:
    ldc.i4.3
    ret
  FAIL4:
    ldc.i4.4
    ret
  FAIL5:
    ldc.i4.5
    ret
  }
}
