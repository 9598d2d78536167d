// SIMD-shaped value types the compilers recognise by name: System.Numerics Register (the storage
// of Vector`1, which the type loader widens by the 16-byte SIMD register size), Vector2/3/4,
// Quaternion and Plane, System.Runtime.Intrinsics Vector64`1 and Vector512`1. Vector`1, Vector,
// Vector128`1, Vector256`1, Vector128, Vector256 and the x86 classes are in vectors.il. Vector2/3/4
// arithmetic is float arithmetic per component (never expanded); Dot adds the products in order.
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

    .method public hidebysig specialname static valuetype System.Numerics.Vector2 get_Zero() cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 get_One() cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 op_Addition(valuetype System.Numerics.Vector2 left, valuetype System.Numerics.Vector2 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::X
      add
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::Y
      add
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 op_Subtraction(valuetype System.Numerics.Vector2 left, valuetype System.Numerics.Vector2 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::X
      sub
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::Y
      sub
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 op_Multiply(valuetype System.Numerics.Vector2 left, valuetype System.Numerics.Vector2 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::X
      mul
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::Y
      mul
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 op_Division(valuetype System.Numerics.Vector2 left, valuetype System.Numerics.Vector2 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::X
      div
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::Y
      div
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 op_Multiply(valuetype System.Numerics.Vector2 left, float32 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::X
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::Y
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 op_Division(valuetype System.Numerics.Vector2 left, float32 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::X
      ldarg.1
      div
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::Y
      ldarg.1
      div
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 op_Multiply(float32 left, valuetype System.Numerics.Vector2 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::X
      mul
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::Y
      mul
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector2 op_UnaryNegation(valuetype System.Numerics.Vector2 vector) cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector2 V_r)
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector2::X
      neg
      stfld float32 System.Numerics.Vector2::X
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector2::Y
      neg
      stfld float32 System.Numerics.Vector2::Y
      ldloc.0
      ret
    }
    .method public hidebysig specialname static bool op_Equality(valuetype System.Numerics.Vector2 left, valuetype System.Numerics.Vector2 right) cil managed
    {
      .maxstack 3
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::X
      bne.un.s No
      ldarga.s left
      ldfld float32 System.Numerics.Vector2::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector2::Y
      bne.un.s No
      ldc.i4.1
      ret
    No:
      ldc.i4.0
      ret
    }
    .method public hidebysig specialname static bool op_Inequality(valuetype System.Numerics.Vector2 left, valuetype System.Numerics.Vector2 right) cil managed
    {
      .maxstack 3
      ldarg.0
      ldarg.1
      call bool valuetype System.Numerics.Vector2::op_Equality(valuetype System.Numerics.Vector2, valuetype System.Numerics.Vector2)
      ldc.i4.0
      ceq
      ret
    }
    .method public hidebysig static float32 Dot(valuetype System.Numerics.Vector2 vector1, valuetype System.Numerics.Vector2 vector2) cil managed
    {
      .maxstack 4
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector2::X
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector2::X
      mul
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector2::Y
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector2::Y
      mul
      add
      ret
    }
    .method public hidebysig instance float32 LengthSquared() cil managed
    {
      .maxstack 3
      ldarg.0
      ldobj valuetype System.Numerics.Vector2
      dup
      call float32 valuetype System.Numerics.Vector2::Dot(valuetype System.Numerics.Vector2, valuetype System.Numerics.Vector2)
      ret
    }
    .method public hidebysig instance float32 Length() cil managed
    {
      .maxstack 2
      ldarg.0
      call instance float32 valuetype System.Numerics.Vector2::LengthSquared()
      conv.r8
      call float64 System.Math::Sqrt(float64)
      conv.r4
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

    .method public hidebysig specialname static valuetype System.Numerics.Vector3 get_Zero() cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 get_One() cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 op_Addition(valuetype System.Numerics.Vector3 left, valuetype System.Numerics.Vector3 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::X
      add
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Y
      add
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Z
      add
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 op_Subtraction(valuetype System.Numerics.Vector3 left, valuetype System.Numerics.Vector3 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::X
      sub
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Y
      sub
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Z
      sub
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 op_Multiply(valuetype System.Numerics.Vector3 left, valuetype System.Numerics.Vector3 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::X
      mul
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Y
      mul
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Z
      mul
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 op_Division(valuetype System.Numerics.Vector3 left, valuetype System.Numerics.Vector3 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::X
      div
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Y
      div
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Z
      div
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 op_Multiply(valuetype System.Numerics.Vector3 left, float32 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::X
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Y
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Z
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 op_Division(valuetype System.Numerics.Vector3 left, float32 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::X
      ldarg.1
      div
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Y
      ldarg.1
      div
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Z
      ldarg.1
      div
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 op_Multiply(float32 left, valuetype System.Numerics.Vector3 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::X
      mul
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Y
      mul
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Z
      mul
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector3 op_UnaryNegation(valuetype System.Numerics.Vector3 vector) cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector3 V_r)
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector3::X
      neg
      stfld float32 System.Numerics.Vector3::X
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector3::Y
      neg
      stfld float32 System.Numerics.Vector3::Y
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector3::Z
      neg
      stfld float32 System.Numerics.Vector3::Z
      ldloc.0
      ret
    }
    .method public hidebysig specialname static bool op_Equality(valuetype System.Numerics.Vector3 left, valuetype System.Numerics.Vector3 right) cil managed
    {
      .maxstack 3
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::X
      bne.un.s No
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Y
      bne.un.s No
      ldarga.s left
      ldfld float32 System.Numerics.Vector3::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector3::Z
      bne.un.s No
      ldc.i4.1
      ret
    No:
      ldc.i4.0
      ret
    }
    .method public hidebysig specialname static bool op_Inequality(valuetype System.Numerics.Vector3 left, valuetype System.Numerics.Vector3 right) cil managed
    {
      .maxstack 3
      ldarg.0
      ldarg.1
      call bool valuetype System.Numerics.Vector3::op_Equality(valuetype System.Numerics.Vector3, valuetype System.Numerics.Vector3)
      ldc.i4.0
      ceq
      ret
    }
    .method public hidebysig static float32 Dot(valuetype System.Numerics.Vector3 vector1, valuetype System.Numerics.Vector3 vector2) cil managed
    {
      .maxstack 4
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector3::X
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector3::X
      mul
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector3::Y
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector3::Y
      mul
      add
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector3::Z
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector3::Z
      mul
      add
      ret
    }
    .method public hidebysig instance float32 LengthSquared() cil managed
    {
      .maxstack 3
      ldarg.0
      ldobj valuetype System.Numerics.Vector3
      dup
      call float32 valuetype System.Numerics.Vector3::Dot(valuetype System.Numerics.Vector3, valuetype System.Numerics.Vector3)
      ret
    }
    .method public hidebysig instance float32 Length() cil managed
    {
      .maxstack 2
      ldarg.0
      call instance float32 valuetype System.Numerics.Vector3::LengthSquared()
      conv.r8
      call float64 System.Math::Sqrt(float64)
      conv.r4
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

    .method public hidebysig specialname static valuetype System.Numerics.Vector4 get_Zero() cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldc.r4 0.0
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 get_One() cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldc.r4 1.0
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 op_Addition(valuetype System.Numerics.Vector4 left, valuetype System.Numerics.Vector4 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::X
      add
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Y
      add
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Z
      add
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::W
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::W
      add
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 op_Subtraction(valuetype System.Numerics.Vector4 left, valuetype System.Numerics.Vector4 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::X
      sub
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Y
      sub
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Z
      sub
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::W
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::W
      sub
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 op_Multiply(valuetype System.Numerics.Vector4 left, valuetype System.Numerics.Vector4 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::X
      mul
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Y
      mul
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Z
      mul
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::W
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::W
      mul
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 op_Division(valuetype System.Numerics.Vector4 left, valuetype System.Numerics.Vector4 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::X
      div
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Y
      div
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Z
      div
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::W
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::W
      div
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 op_Multiply(valuetype System.Numerics.Vector4 left, float32 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::X
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Y
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Z
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::W
      ldarg.1
      mul
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 op_Division(valuetype System.Numerics.Vector4 left, float32 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::X
      ldarg.1
      div
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Y
      ldarg.1
      div
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Z
      ldarg.1
      div
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::W
      ldarg.1
      div
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 op_Multiply(float32 left, valuetype System.Numerics.Vector4 right) cil managed
    {
      .maxstack 4
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::X
      mul
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Y
      mul
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Z
      mul
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldarg.0
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::W
      mul
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static valuetype System.Numerics.Vector4 op_UnaryNegation(valuetype System.Numerics.Vector4 vector) cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Numerics.Vector4 V_r)
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector4::X
      neg
      stfld float32 System.Numerics.Vector4::X
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector4::Y
      neg
      stfld float32 System.Numerics.Vector4::Y
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector4::Z
      neg
      stfld float32 System.Numerics.Vector4::Z
      ldloca.s V_r
      ldarga.s vector
      ldfld float32 System.Numerics.Vector4::W
      neg
      stfld float32 System.Numerics.Vector4::W
      ldloc.0
      ret
    }
    .method public hidebysig specialname static bool op_Equality(valuetype System.Numerics.Vector4 left, valuetype System.Numerics.Vector4 right) cil managed
    {
      .maxstack 3
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::X
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::X
      bne.un.s No
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Y
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Y
      bne.un.s No
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::Z
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::Z
      bne.un.s No
      ldarga.s left
      ldfld float32 System.Numerics.Vector4::W
      ldarga.s right
      ldfld float32 System.Numerics.Vector4::W
      bne.un.s No
      ldc.i4.1
      ret
    No:
      ldc.i4.0
      ret
    }
    .method public hidebysig specialname static bool op_Inequality(valuetype System.Numerics.Vector4 left, valuetype System.Numerics.Vector4 right) cil managed
    {
      .maxstack 3
      ldarg.0
      ldarg.1
      call bool valuetype System.Numerics.Vector4::op_Equality(valuetype System.Numerics.Vector4, valuetype System.Numerics.Vector4)
      ldc.i4.0
      ceq
      ret
    }
    .method public hidebysig static float32 Dot(valuetype System.Numerics.Vector4 vector1, valuetype System.Numerics.Vector4 vector2) cil managed
    {
      .maxstack 4
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector4::X
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector4::X
      mul
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector4::Y
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector4::Y
      mul
      add
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector4::Z
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector4::Z
      mul
      add
      ldarga.s vector1
      ldfld float32 System.Numerics.Vector4::W
      ldarga.s vector2
      ldfld float32 System.Numerics.Vector4::W
      mul
      add
      ret
    }
    .method public hidebysig instance float32 LengthSquared() cil managed
    {
      .maxstack 3
      ldarg.0
      ldobj valuetype System.Numerics.Vector4
      dup
      call float32 valuetype System.Numerics.Vector4::Dot(valuetype System.Numerics.Vector4, valuetype System.Numerics.Vector4)
      ret
    }
    .method public hidebysig instance float32 Length() cil managed
    {
      .maxstack 2
      ldarg.0
      call instance float32 valuetype System.Numerics.Vector4::LengthSquared()
      conv.r8
      call float64 System.Math::Sqrt(float64)
      conv.r4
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
