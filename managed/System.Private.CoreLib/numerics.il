// SIMD-shaped value types the compilers recognise by name: System.Numerics Register (the storage
// of Vector`1, which the type loader widens by the 16-byte SIMD register size), Vector2/3/4,
// Quaternion and Plane, System.Runtime.Intrinsics Vector64`1 and Vector512`1. Vector`1, Vector,
// Vector128`1, Vector256`1, Vector128 and the x86 classes are in vectors.il.
// Invariants: Register declares no fields (its size comes from the loader); Vector64`1 is one
// 8-byte word and each wider vector is two halves of the next smaller one, so Vector128`1 is
// 16 bytes, Vector256`1 32 and Vector512`1 64.

.namespace System.Numerics
{
  .class assembly sequential ansi sealed beforefieldinit Register extends System.ValueType
  {
  }

  .class public sequential ansi serializable sealed beforefieldinit Vector2 extends System.ValueType
  {
    .field public float32 X
    .field public float32 Y

    .method public hidebysig specialname rtspecialname instance void .ctor(float32 x, float32 y) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld float32 System.Numerics.Vector2::X
      ldarg.0
      ldarg.2
      stfld float32 System.Numerics.Vector2::Y
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Vector3 extends System.ValueType
  {
    .field public float32 X
    .field public float32 Y
    .field public float32 Z

    .method public hidebysig specialname rtspecialname instance void .ctor(float32 x, float32 y, float32 z) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld float32 System.Numerics.Vector3::X
      ldarg.0
      ldarg.2
      stfld float32 System.Numerics.Vector3::Y
      ldarg.0
      ldarg.3
      stfld float32 System.Numerics.Vector3::Z
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Vector4 extends System.ValueType
  {
    .field public float32 X
    .field public float32 Y
    .field public float32 Z
    .field public float32 W

    .method public hidebysig specialname rtspecialname instance void .ctor(float32 x, float32 y, float32 z,
        float32 w) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld float32 System.Numerics.Vector4::X
      ldarg.0
      ldarg.2
      stfld float32 System.Numerics.Vector4::Y
      ldarg.0
      ldarg.3
      stfld float32 System.Numerics.Vector4::Z
      ldarg.0
      ldarg.s w
      stfld float32 System.Numerics.Vector4::W
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Quaternion extends System.ValueType
  {
    .field public float32 X
    .field public float32 Y
    .field public float32 Z
    .field public float32 W

    .method public hidebysig specialname rtspecialname instance void .ctor(float32 x, float32 y, float32 z,
        float32 w) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld float32 System.Numerics.Quaternion::X
      ldarg.0
      ldarg.2
      stfld float32 System.Numerics.Quaternion::Y
      ldarg.0
      ldarg.3
      stfld float32 System.Numerics.Quaternion::Z
      ldarg.0
      ldarg.s w
      stfld float32 System.Numerics.Quaternion::W
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Plane extends System.ValueType
  {
    .field public valuetype System.Numerics.Vector3 Normal
    .field public float32 D

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.Numerics.Vector3 normal,
        float32 d) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld valuetype System.Numerics.Vector3 System.Numerics.Plane::Normal
      ldarg.0
      ldarg.2
      stfld float32 System.Numerics.Plane::D
      ret
    }
  }
}

.namespace System.Runtime.Intrinsics
{
  .class public sequential ansi serializable sealed beforefieldinit Vector64`1<T> extends System.ValueType
  {
    .field assembly uint64 _00

    .method public hidebysig specialname static int32 get_Count() cil managed
    {
      .maxstack 8
      ldc.i4.8
      sizeof !0
      div
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Vector512`1<T> extends System.ValueType
  {
    .field assembly valuetype System.Runtime.Intrinsics.Vector256`1<!0> _lower
    .field assembly valuetype System.Runtime.Intrinsics.Vector256`1<!0> _upper

    .method public hidebysig specialname static int32 get_Count() cil managed
    {
      .maxstack 8
      ldc.i4.s 64
      sizeof !0
      div
      ret
    }
  }

}
