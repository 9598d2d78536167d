// What the interpreter's optimized code must keep meaning: stores through the address of a local
// that write fewer bytes than the local, a value stored before a throwing instruction in a try
// and read by the handler, copies used after their source is redefined, and operations on
// constants, both those that fold and those that must raise at run time, and a hot loop that
// tiers up with a finally pending. Each failed check returns its own number.
.assembly extern System.Private.CoreLib {}
.assembly 'interp-opt' {}

.class public sequential ansi sealed Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method static int32 StoreByteIntoInt(int32 x) cil managed { ldarga.s 0 ldc.i4.s 0x55 stind.i1 ldarg.0 ret }
  .method static int32 StoreShortIntoInt(int32 x) cil managed { ldarga.s 0 ldc.i4 0x7788 stind.i2 ldarg.0 ret }
  .method static int64 StoreIntIntoLong(int64 x) cil managed { ldarga.s 0 ldc.i4 0x01020304 stind.i4 ldarg.0 ret }
  .method static int32 StoreIntIntoInt(int32 x) cil managed { ldarga.s 0 ldc.i4 0x01020304 stind.i4 ldarg.0 ret }

  .method static int32 StoreSecondField(int32 a, int32 b) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s 0
    ldarg.0
    stfld int32 Pair::a
    ldloca.s 0
    ldarg.1
    stfld int32 Pair::b
    ldloca.s 0
    ldfld int32 Pair::a
    ldc.i4.s 10
    mul
    ldloca.s 0
    ldfld int32 Pair::b
    add
    ret
  }

  .method static int32 ClearPair(int32 a) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s 0
    ldarg.0
    stfld int32 Pair::b
    ldloca.s 0
    initobj Pair
    ldloca.s 0
    ldfld int32 Pair::b
    ret
  }

  .method static int32 StoreBeforeThrow() cil managed
  {
    .locals init (int32 v, int32 zero)
    .try {
      ldc.i4.1
      stloc.0
      ldc.i4.7
      ldloc.1
      div
      pop
      ldc.i4.2
      stloc.0
      leave END
    } catch [System.Private.CoreLib]System.Object {
      pop
      leave END
    }
  END:
    ldloc.0
    ret
  }

  .method static int32 CopyUntilRedefined(int32 a, int32 b) cil managed
  {
    .locals init (int32 x)
    ldarg.0
    stloc.0
    ldarg.1
    starg.s 0
    ldloc.0
    ldarg.0
    sub
    ret
  }

  .method static int32 DivMinByMinusOne() cil managed
  {
    .locals init (int32 r)
    .try {
      ldc.i4 0x80000000
      ldc.i4.m1
      div
      stloc.0
      leave END
    } catch [System.Private.CoreLib]System.ArithmeticException {
      pop
      ldc.i4.s 77
      stloc.0
      leave END
    }
  END:
    ldloc.0
    ret
  }

  .method static int32 Folds() cil managed
  {
    // 0x7FFFFFFF + 1 wraps; 1 << 33 is 1 << 1; a checked conversion that succeeds; a branch on 0
    ldc.i4 0x7FFFFFFF
    ldc.i4.1
    add
    ldc.i4 0x80000000
    bne.un FAIL
    ldc.i4.1
    ldc.i4.s 33
    shl
    ldc.i4.2
    bne.un FAIL
    ldc.i8 0xB2D05E00
    conv.ovf.u4
    ldc.i4 0xB2D05E00
    bne.un FAIL
    ldc.i4.0
    brtrue FAIL
    ldc.i4.s -5
    conv.ovf.i1
    ldc.i4.s -5
    bne.un FAIL
    ldc.i4.1
    ret
  FAIL:
    ldc.i4.0
    ret
  }

  // A loop that tiers up (its back edge passes the entry count) inside a try whose finally is
  // still to run, with a try/finally of its own in every iteration, and a loop inside the outer
  // finally: every finally runs once per leave and returns to where it was called, whichever
  // code the frame has moved to by then.
  .method static int32 HotLoopWithFinally(int32 n) cil managed
  {
    .locals init (int32 i, int32 sum, int32 finallies, int32 j)
    .try {
    LOOP:
      ldloc.0 ldarg.0 bge.s DONE
      .try {
        ldloc.1 ldloc.0 add stloc.1
        leave.s NEXT
      } finally {
        ldloc.2 ldc.i4.1 add stloc.2
        endfinally
      }
    NEXT:
      ldloc.0 ldc.i4.1 add stloc.0
      br.s LOOP
    DONE:
      leave.s END
    } finally {
      nop
    INNER:
      ldloc.3 ldc.i4 3000 bge.s INNER_DONE
      ldloc.1 ldc.i4.2 add stloc.1
      ldloc.3 ldc.i4.1 add stloc.3
      br.s INNER
    INNER_DONE:
      endfinally
    }
  END:
    ldloc.1 ldloc.2 sub ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4 0x11223344
    call int32 Program::StoreByteIntoInt(int32)
    ldc.i4 0x11223355
    beq OK1
    ldc.i4.1
    ret
  OK1:
    ldc.i4 0x11223344
    call int32 Program::StoreShortIntoInt(int32)
    ldc.i4 0x11227788
    beq OK2
    ldc.i4.2
    ret
  OK2:
    ldc.i8 0x1122334455667788
    call int64 Program::StoreIntIntoLong(int64)
    ldc.i8 0x1122334401020304
    beq OK3
    ldc.i4.3
    ret
  OK3:
    ldc.i4 0x11223344
    call int32 Program::StoreIntIntoInt(int32)
    ldc.i4 0x01020304
    beq OK4
    ldc.i4.4
    ret
  OK4:
    ldc.i4.3
    ldc.i4.4
    call int32 Program::StoreSecondField(int32, int32)
    ldc.i4.s 34
    beq OK5
    ldc.i4.5
    ret
  OK5:
    ldc.i4.s 9
    call int32 Program::ClearPair(int32)
    brfalse OK6
    ldc.i4.6
    ret
  OK6:
    call int32 Program::StoreBeforeThrow()
    ldc.i4.1
    beq OK7
    ldc.i4.7
    ret
  OK7:
    ldc.i4.s 50
    ldc.i4.8
    call int32 Program::CopyUntilRedefined(int32, int32)
    ldc.i4.s 42
    beq OK8
    ldc.i4.8
    ret
  OK8:
    call int32 Program::DivMinByMinusOne()
    ldc.i4.s 77
    beq OK9
    ldc.i4.s 9
    ret
  OK9:
    call int32 Program::Folds()
    brtrue OK10
    ldc.i4.s 10
    ret
  OK10:
    ldc.i4 5000
    call int32 Program::HotLoopWithFinally(int32)
    ldc.i4 12498500
    beq OK11
    ldc.i4.s 11
    ret
  OK11:
    ldc.i4.s 100
    ret
  }
}
