// Instance fields, statics set by a class constructor, boxing and unboxing.
.assembly extern System.Private.CoreLib {}
.assembly objects {}
.class public auto ansi Point extends [System.Private.CoreLib]System.Object
{
  .field public int32 X
  .field public int64 Y
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
}
.class public auto ansi Counter extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Start
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldc.i4.s 77
    stsfld int32 Counter::Start
    ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Point p, object boxed)
    newobj instance void Point::.ctor()
    stloc.0
    ldloc.0
    ldc.i4.s 12
    stfld int32 Point::X
    ldloc.0
    ldc.i8 0x123456789
    stfld int64 Point::Y
    ldloc.0
    ldfld int32 Point::X
    ldc.i4.s 12
    beq X_OK
    ldc.i4.1
    ret
  X_OK:
    ldloc.0
    ldfld int64 Point::Y
    ldc.i8 0x123456789
    beq Y_OK
    ldc.i4.2
    ret
  Y_OK:
    ldsfld int32 Counter::Start
    ldc.i4.s 77
    beq STATIC_OK
    ldc.i4.3
    ret
  STATIC_OK:
    ldc.i4.s 55
    box [System.Private.CoreLib]System.Int32
    stloc.1
    ldloc.1
    isinst [System.Private.CoreLib]System.Int32
    brtrue BOXED_OK
    ldc.i4.4
    ret
  BOXED_OK:
    ldloc.1
    unbox.any [System.Private.CoreLib]System.Int32
    ldc.i4.s 55
    beq UNBOX_OK
    ldc.i4.5
    ret
  UNBOX_OK:
    ldc.i4.s 100
    ret
  }
}
