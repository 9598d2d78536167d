// An int32 argument widened to 64 bits right at the callee's entry: the caller hands each value
// over as a 32-bit operation leaves it (negative values with a clear upper half), and the callee
// sign-extends it to int64 and to native int, keeping the argument in its frame slot (its address
// is taken) or not. Each failed check returns its own number (shape * 10 + value index).
.assembly extern System.Private.CoreLib {}
.assembly 'int-widening' {}
.class public auto ansi abstract sealed Widen extends [System.Private.CoreLib]System.Object
{
  .method public static void Touch(int32& x) cil managed noinlining
  {
    ret
  }

  // Shape 1: int64 of the argument, the argument in its frame slot.
  .method public static int64 ToLongInSlot(int32 x) cil managed noinlining
  {
    ldarg.0
    conv.i8
    ldarga.s x
    call void Widen::Touch(int32&)
    ret
  }

  // Shape 2: native int of the argument, the argument in its frame slot.
  .method public static native int ToNativeInSlot(int32 x) cil managed noinlining
  {
    ldarg.0
    conv.i
    ldarga.s x
    call void Widen::Touch(int32&)
    ret
  }

  // Shape 3: int64 of the first argument plus the second, both in their frame slots.
  .method public static int64 SumInSlots(int32 x, int64 y) cil managed noinlining
  {
    ldarg.0
    conv.i8
    ldarg.1
    add
    ldarga.s x
    call void Widen::Touch(int32&)
    ret
  }

  // Shape 4: int64 of the argument, nothing else.
  .method public static int64 ToLong(int32 x) cil managed noinlining
  {
    ldarg.0
    conv.i8
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Zero

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32[] values, int32 i, int32 v)
    ldc.i4.5
    newarr [System.Private.CoreLib]System.Int32
    stloc.0
    ldloc.0 ldc.i4.0 ldc.i4.m1 stelem.i4
    ldloc.0 ldc.i4.1 ldc.i4 0x80000000 stelem.i4
    ldloc.0 ldc.i4.2 ldc.i4.s -7 stelem.i4
    ldloc.0 ldc.i4.3 ldc.i4 0x7FFFFFFF stelem.i4
    ldloc.0 ldc.i4.4 ldc.i4.5 stelem.i4
    ldc.i4.0
    stloc.1
  NEXT:
    // A 32-bit xor leaves the upper half of the register clear.
    ldloc.0 ldloc.1 ldelem.i4 ldsfld int32 Program::Zero xor
    stloc.2

    ldloc.2 call int64 Widen::ToLongInSlot(int32)
    ldloc.0 ldloc.1 ldelem.i4 conv.i8
    beq SHAPE2
    ldc.i4.s 10 ldloc.1 add ret
  SHAPE2:
    ldloc.2 call native int Widen::ToNativeInSlot(int32)
    conv.i8
    ldloc.0 ldloc.1 ldelem.i4 conv.i8
    beq SHAPE3
    ldc.i4.s 20 ldloc.1 add ret
  SHAPE3:
    ldloc.2 ldc.i8 0x100000000 call int64 Widen::SumInSlots(int32, int64)
    ldloc.0 ldloc.1 ldelem.i4 conv.i8 ldc.i8 0x100000000 add
    beq SHAPE4
    ldc.i4.s 30 ldloc.1 add ret
  SHAPE4:
    ldloc.2 call int64 Widen::ToLong(int32)
    ldloc.0 ldloc.1 ldelem.i4 conv.i8
    beq DONE
    ldc.i4.s 40 ldloc.1 add ret
  DONE:
    ldloc.1 ldc.i4.1 add stloc.1
    ldloc.1 ldc.i4.5
    blt NEXT
    ldc.i4.s 100
    ret
  }
}
