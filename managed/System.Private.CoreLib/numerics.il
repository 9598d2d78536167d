// SIMD-shaped value types the compilers recognise by name: System.Numerics Vector`1 (one
// Register, which the type loader widens by the 16-byte SIMD register size), Vector2/3/4,
// Quaternion, Plane and Vector, System.Runtime.Intrinsics Vector64`1 .. Vector512`1, and the
// CPUID internal call of X86Base.
// Invariants: Register declares no fields (its size comes from the loader); Vector64`1 is one
// 8-byte word and each wider vector is two halves of the next smaller one, so Vector128`1 is
// 16 bytes, Vector256`1 32 and Vector512`1 64. No hardware acceleration is reported.

.namespace System.Numerics
{
  .class assembly sequential ansi sealed beforefieldinit Register extends System.ValueType
  {
  }

  .class public sequential ansi serializable sealed beforefieldinit Vector`1<valuetype .ctor T> extends System.ValueType
  {
    .field private valuetype System.Numerics.Register register

    .method public hidebysig specialname static int32 get_Count() cil managed
    {
      .maxstack 8
      ldc.i4.s 16
      sizeof !0
      div
      ret
    }

    .method public hidebysig specialname static bool get_IsSupported() cil managed
    {
      .maxstack 8
      ldc.i4.0
      ret
    }

    .method public hidebysig specialname static valuetype System.Numerics.Vector`1<!0> get_Zero() cil managed
    {
      .maxstack 2
      .locals init (valuetype System.Numerics.Vector`1<!0> V_zero)
      ldloc.0
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit Vector extends System.Object
  {
    .method public hidebysig specialname static bool get_IsHardwareAccelerated() cil managed
    {
      .maxstack 8
      ldc.i4.0
      ret
    }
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

  .class public sequential ansi serializable sealed beforefieldinit Vector128`1<T> extends System.ValueType
  {
    .field assembly valuetype System.Runtime.Intrinsics.Vector64`1<!0> _lower
    .field assembly valuetype System.Runtime.Intrinsics.Vector64`1<!0> _upper

    .method public hidebysig specialname static int32 get_Count() cil managed
    {
      .maxstack 8
      ldc.i4.s 16
      sizeof !0
      div
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Vector256`1<T> extends System.ValueType
  {
    .field assembly valuetype System.Runtime.Intrinsics.Vector128`1<!0> _lower
    .field assembly valuetype System.Runtime.Intrinsics.Vector128`1<!0> _upper

    .method public hidebysig specialname static int32 get_Count() cil managed
    {
      .maxstack 8
      ldc.i4.s 32
      sizeof !0
      div
      ret
    }

    .method public hidebysig specialname static bool get_IsSupported() cil managed
    {
      .maxstack 8
      ldc.i4.0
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

  .class public abstract auto ansi sealed beforefieldinit Vector128 extends System.Object
  {
    .method public hidebysig specialname static bool get_IsHardwareAccelerated() cil managed
    {
      .maxstack 8
      ldc.i4.0
      ret
    }
  }
}

.namespace System.Runtime.Intrinsics.X86
{
  // Only the CPUID entry point; no instruction set is reported as supported to managed code.
  .class public abstract auto ansi beforefieldinit X86Base extends System.Object
  {
    .method assembly hidebysig static void __cpuidex(int32* cpuInfo, int32 functionId, int32 subFunctionId)
        cil managed internalcall
    {
    }

    .method public hidebysig specialname static bool get_IsSupported() cil managed
    {
      .maxstack 8
      ldc.i4.0
      ret
    }
  }
}
