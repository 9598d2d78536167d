// Round-trip fixture for the image reader: classes (nested, generic, value type, interface),
// fields with layout, RVA data and constants, methods with locals and exception handlers.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly RoundTrip { .ver 1:2:3:4 }
.module RoundTrip.dll

.class interface public abstract auto ansi IShape
{
  .method public hidebysig newslot abstract virtual instance float64 Area() cil managed
  {
  }
}

.class public sequential ansi sealed beforefieldinit Point extends [System.Private.CoreLib]System.ValueType
{
  .pack 4
  .size 16
  .field public int32 X
  .field public int32 Y
}

.class public auto ansi beforefieldinit Circle extends [System.Private.CoreLib]System.Object implements IShape
{
  .field private float64 Radius
  .field public static literal int32 Sides = int32(0)
  .field public static int32 Counter

  .method public hidebysig specialname rtspecialname instance void .ctor(float64 r) cil managed
  {
    .maxstack 8
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld float64 Circle::Radius
    ret
  }

  .method public hidebysig newslot virtual final instance float64 Area() cil managed
  {
    .maxstack 2
    .locals init (float64 result, int32 i)
    .try
    {
      ldarg.0
      ldfld float64 Circle::Radius
      dup
      mul
      stloc.0
      leave.s DONE
    }
    finally
    {
      ldc.i4.0
      stloc.1
      endfinally
    }
  DONE:
    ldloc.0
    ret
  }

  .class nested public auto ansi beforefieldinit Inner extends [System.Private.CoreLib]System.Object
  {
    .field public string Label
    .method public hidebysig static void Touch() cil managed
    {
      ret
    }
  }
}

.class public auto ansi beforefieldinit Box`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public !T Value
  .method public hidebysig instance !T Get() cil managed
  {
    ldarg.0
    ldfld !0 class Box`1<!T>::Value
    ret
  }
}
