// Static, instance, virtual, interface and recursive calls.
.assembly extern System.Private.CoreLib {}
.assembly calls {}
.class interface public abstract auto ansi IShape
{
  .method public hidebysig newslot abstract virtual instance int32 Sides() cil managed {}
}
.class public auto ansi Shape extends [System.Private.CoreLib]System.Object implements IShape
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
  .method public hidebysig newslot virtual instance int32 Sides() cil managed { ldc.i4.0 ret }
  .method public hidebysig instance int32 Twice(int32 x) cil managed { ldarg.1 ldc.i4.2 mul ret }
}
.class public auto ansi Square extends Shape
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void Shape::.ctor()
    ret
  }
  .method public hidebysig virtual instance int32 Sides() cil managed { ldc.i4.4 ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Add(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static int32 Factorial(int32 n) cil managed
  {
    ldarg.0
    ldc.i4.1
    bgt RECURSE
    ldc.i4.1
    ret
  RECURSE:
    ldarg.0
    ldarg.0
    ldc.i4.1
    sub
    call int32 Program::Factorial(int32)
    mul
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Shape s)
    ldc.i4.2
    ldc.i4.3
    call int32 Program::Add(int32, int32)
    ldc.i4.5
    beq STATIC_OK
    ldc.i4.1
    ret
  STATIC_OK:
    newobj instance void Square::.ctor()
    stloc.0
    ldloc.0
    ldc.i4.s 21
    call instance int32 Shape::Twice(int32)
    ldc.i4.s 42
    beq INSTANCE_OK
    ldc.i4.2
    ret
  INSTANCE_OK:
    ldloc.0
    callvirt instance int32 Shape::Sides()
    ldc.i4.4
    beq VIRTUAL_OK
    ldc.i4.3
    ret
  VIRTUAL_OK:
    ldloc.0
    callvirt instance int32 IShape::Sides()
    ldc.i4.4
    beq INTERFACE_OK
    ldc.i4.4
    ret
  INTERFACE_OK:
    ldc.i4.5
    call int32 Program::Factorial(int32)
    ldc.i4 120
    beq RECURSIVE_OK
    ldc.i4.5
    ret
  RECURSIVE_OK:
    ldc.i4.s 100
    ret
  }
}
