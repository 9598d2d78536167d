// Integer, long, float and double arithmetic; each failed check returns its own number.
.assembly extern System.Private.CoreLib {}
.assembly arithmetic {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 i, int64 l, float32 f, float64 d)
    // int: (7 * 6 - 2) / 3 % 7 == 6
    ldc.i4.7
    ldc.i4.6
    mul
    ldc.i4.2
    sub
    ldc.i4.3
    div
    ldc.i4.7
    rem
    stloc.0
    ldloc.0
    ldc.i4.6
    beq INT_OK
    ldc.i4.1
    ret
  INT_OK:
    // int: -13 >> 2 == -4, 0xF0 ^ 0xFF == 0x0F
    ldc.i4.s -13
    ldc.i4.2
    shr
    ldc.i4.s -4
    beq SHIFT_OK
    ldc.i4.2
    ret
  SHIFT_OK:
    ldc.i4 0xF0
    ldc.i4 0xFF
    xor
    ldc.i4.s 15
    beq XOR_OK
    ldc.i4.3
    ret
  XOR_OK:
    // long: 0x100000000 * 3 + 5 == 12884901893
    ldc.i8 0x100000000
    ldc.i8 3
    mul
    ldc.i8 5
    add
    stloc.1
    ldloc.1
    ldc.i8 12884901893
    beq LONG_OK
    ldc.i4.4
    ret
  LONG_OK:
    // float: 1.5 * 4 - 0.5 == 5.5
    ldc.r4 1.5
    ldc.r4 4
    mul
    ldc.r4 0.5
    sub
    stloc.2
    ldloc.2
    ldc.r4 5.5
    beq FLOAT_OK
    ldc.i4.5
    ret
  FLOAT_OK:
    // double: 10 / 4 == 2.5, and (int) 2.5 == 2
    ldc.r8 10
    ldc.r8 4
    div
    stloc.3
    ldloc.3
    ldc.r8 2.5
    beq DOUBLE_OK
    ldc.i4.6
    ret
  DOUBLE_OK:
    ldloc.3
    conv.i4
    ldc.i4.2
    beq CONV_OK
    ldc.i4.7
    ret
  CONV_OK:
    ldc.i4.s 100
    ret
  }
}
