// A vector of int32 summed in a loop, and a 2-D array written and read through its accessors.
.assembly extern System.Private.CoreLib {}
.assembly arrays {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32[] v, int32 i, int32 sum, int32[0...,0...] m)
    ldc.i4.s 10
    newarr [System.Private.CoreLib]System.Int32
    stloc.0
    ldc.i4.0
    stloc.1
  FILL:
    ldloc.0
    ldloc.1
    ldloc.1
    stelem.i4
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    ldloc.1
    ldloc.0
    ldlen
    conv.i4
    blt FILL
    ldc.i4.0
    stloc.1
  SUM:
    ldloc.2
    ldloc.0
    ldloc.1
    ldelem.i4
    add
    stloc.2
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    ldloc.1
    ldc.i4.s 10
    blt SUM
    ldloc.2
    ldc.i4.s 45
    beq VECTOR_OK
    ldc.i4.1
    ret
  VECTOR_OK:
    ldc.i4.3
    ldc.i4.4
    newobj instance void int32[0...,0...]::.ctor(int32, int32)
    stloc.3
    ldloc.3
    ldc.i4.2
    ldc.i4.3
    ldc.i4.s 23
    call instance void int32[0...,0...]::Set(int32, int32, int32)
    ldloc.3
    ldc.i4.2
    ldc.i4.3
    call instance int32 int32[0...,0...]::Get(int32, int32)
    ldc.i4.s 23
    beq MATRIX_OK
    ldc.i4.2
    ret
  MATRIX_OK:
    ldc.i4.s 100
    ret
  }
}
