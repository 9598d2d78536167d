// Value types: structs of 1 to 40 bytes (integer, float and mixed fields) built, passed and
// returned by value through non-inlined methods, a callee's changes to its copy staying there,
// a call with eleven arguments mixing structs and scalars, box/unbox of a struct, and
// Nullable`1 boxing and unboxing. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'value-types' {}
.class public sequential ansi sealed S1 extends [System.Private.CoreLib]System.ValueType
{
  .field public uint8 f0
}
.class public sequential ansi sealed S2 extends [System.Private.CoreLib]System.ValueType
{
  .field public int16 f0
}
.class public sequential ansi sealed S3 extends [System.Private.CoreLib]System.ValueType
{
  .field public uint8 f0
  .field public uint8 f1
  .field public int8 f2
}
.class public sequential ansi sealed S4 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 f0
}
.class public sequential ansi sealed S5 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 f0
  .field public int8 f1
}
.class public sequential ansi sealed S6 extends [System.Private.CoreLib]System.ValueType
{
  .field public int16 f0
  .field public int16 f1
  .field public int16 f2
}
.class public sequential ansi sealed S8 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 f0
}
.class public sequential ansi sealed S8f extends [System.Private.CoreLib]System.ValueType
{
  .field public float32 f0
  .field public float32 f1
}
.class public sequential ansi sealed S12 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 f0
  .field public int32 f1
  .field public int32 f2
}
.class public sequential ansi sealed S16 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 f0
  .field public int64 f1
}
.class public sequential ansi sealed S16d extends [System.Private.CoreLib]System.ValueType
{
  .field public float64 f0
  .field public float64 f1
}
.class public sequential ansi sealed S16m extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 f0
  .field public float64 f1
}
.class public sequential ansi sealed S20 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 f0
  .field public int32 f1
  .field public int32 f2
  .field public int32 f3
  .field public int32 f4
}
.class public sequential ansi sealed S24 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 f0
  .field public int64 f1
  .field public int64 f2
}
.class public sequential ansi sealed S32 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 f0
  .field public float64 f1
  .field public int32 f2
  .field public int32 f3
  .field public int64 f4
}
.class public sequential ansi sealed S40 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 f0
  .field public int64 f1
  .field public int64 f2
  .field public int64 f3
  .field public int64 f4
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static valuetype S1 MakeS1(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S1 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.i4
    stfld uint8 S1::f0
    ldloc.0 ret
  }
  .method public static valuetype S1 PassS1(valuetype S1 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS1(valuetype S1 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld uint8 S1::f0 conv.i8 ldc.i8 1 mul add
    ret
  }
  .method public static int64 ClobberS1(valuetype S1 s) cil managed noinlining
  {
    ldarga.s s ldc.i4 100 stfld uint8 S1::f0
    ldarg.0 call int64 Program::SumS1(valuetype S1) ret
  }
  .method public static valuetype S2 MakeS2(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S2 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.i4
    stfld int16 S2::f0
    ldloc.0 ret
  }
  .method public static valuetype S2 PassS2(valuetype S2 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS2(valuetype S2 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int16 S2::f0 conv.i8 ldc.i8 1 mul add
    ret
  }
  .method public static int64 ClobberS2(valuetype S2 s) cil managed noinlining
  {
    ldarga.s s ldc.i4 100 stfld int16 S2::f0
    ldarg.0 call int64 Program::SumS2(valuetype S2) ret
  }
  .method public static valuetype S3 MakeS3(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S3 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.i4
    stfld uint8 S3::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.i4
    stfld uint8 S3::f1
    ldloca.s s ldarg.0 ldc.i8 5 mul ldc.i8 3 add
    conv.i4
    stfld int8 S3::f2
    ldloc.0 ret
  }
  .method public static valuetype S3 PassS3(valuetype S3 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS3(valuetype S3 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld uint8 S3::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld uint8 S3::f1 conv.i8 ldc.i8 2 mul add
    ldarga.s s ldfld int8 S3::f2 conv.i8 ldc.i8 3 mul add
    ret
  }
  .method public static int64 ClobberS3(valuetype S3 s) cil managed noinlining
  {
    ldarga.s s ldc.i4 100 stfld uint8 S3::f0
    ldarg.0 call int64 Program::SumS3(valuetype S3) ret
  }
  .method public static valuetype S4 MakeS4(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S4 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.i4
    stfld int32 S4::f0
    ldloc.0 ret
  }
  .method public static valuetype S4 PassS4(valuetype S4 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS4(valuetype S4 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int32 S4::f0 conv.i8 ldc.i8 1 mul add
    ret
  }
  .method public static int64 ClobberS4(valuetype S4 s) cil managed noinlining
  {
    ldarga.s s ldc.i4 100 stfld int32 S4::f0
    ldarg.0 call int64 Program::SumS4(valuetype S4) ret
  }
  .method public static valuetype S5 MakeS5(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S5 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.i4
    stfld int32 S5::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.i4
    stfld int8 S5::f1
    ldloc.0 ret
  }
  .method public static valuetype S5 PassS5(valuetype S5 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS5(valuetype S5 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int32 S5::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld int8 S5::f1 conv.i8 ldc.i8 2 mul add
    ret
  }
  .method public static int64 ClobberS5(valuetype S5 s) cil managed noinlining
  {
    ldarga.s s ldc.i4 100 stfld int32 S5::f0
    ldarg.0 call int64 Program::SumS5(valuetype S5) ret
  }
  .method public static valuetype S6 MakeS6(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S6 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.i4
    stfld int16 S6::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.i4
    stfld int16 S6::f1
    ldloca.s s ldarg.0 ldc.i8 5 mul ldc.i8 3 add
    conv.i4
    stfld int16 S6::f2
    ldloc.0 ret
  }
  .method public static valuetype S6 PassS6(valuetype S6 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS6(valuetype S6 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int16 S6::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld int16 S6::f1 conv.i8 ldc.i8 2 mul add
    ldarga.s s ldfld int16 S6::f2 conv.i8 ldc.i8 3 mul add
    ret
  }
  .method public static int64 ClobberS6(valuetype S6 s) cil managed noinlining
  {
    ldarga.s s ldc.i4 100 stfld int16 S6::f0
    ldarg.0 call int64 Program::SumS6(valuetype S6) ret
  }
  .method public static valuetype S8 MakeS8(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S8 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    stfld int64 S8::f0
    ldloc.0 ret
  }
  .method public static valuetype S8 PassS8(valuetype S8 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS8(valuetype S8 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int64 S8::f0 conv.i8 ldc.i8 1 mul add
    ret
  }
  .method public static int64 ClobberS8(valuetype S8 s) cil managed noinlining
  {
    ldarga.s s ldc.i8 1000 stfld int64 S8::f0
    ldarg.0 call int64 Program::SumS8(valuetype S8) ret
  }
  .method public static valuetype S8f MakeS8f(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S8f s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.r8 ldc.r8 0.5 add conv.r4
    stfld float32 S8f::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.r8 ldc.r8 0.5 add conv.r4
    stfld float32 S8f::f1
    ldloc.0 ret
  }
  .method public static valuetype S8f PassS8f(valuetype S8f s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS8f(valuetype S8f s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld float32 S8f::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld float32 S8f::f1 conv.i8 ldc.i8 2 mul add
    ret
  }
  .method public static int64 ClobberS8f(valuetype S8f s) cil managed noinlining
  {
    ldarga.s s ldc.r8 1000 stfld float32 S8f::f0
    ldarg.0 call int64 Program::SumS8f(valuetype S8f) ret
  }
  .method public static valuetype S12 MakeS12(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S12 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.i4
    stfld int32 S12::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.i4
    stfld int32 S12::f1
    ldloca.s s ldarg.0 ldc.i8 5 mul ldc.i8 3 add
    conv.i4
    stfld int32 S12::f2
    ldloc.0 ret
  }
  .method public static valuetype S12 PassS12(valuetype S12 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS12(valuetype S12 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int32 S12::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld int32 S12::f1 conv.i8 ldc.i8 2 mul add
    ldarga.s s ldfld int32 S12::f2 conv.i8 ldc.i8 3 mul add
    ret
  }
  .method public static int64 ClobberS12(valuetype S12 s) cil managed noinlining
  {
    ldarga.s s ldc.i4 100 stfld int32 S12::f0
    ldarg.0 call int64 Program::SumS12(valuetype S12) ret
  }
  .method public static valuetype S16 MakeS16(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S16 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    stfld int64 S16::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    stfld int64 S16::f1
    ldloc.0 ret
  }
  .method public static valuetype S16 PassS16(valuetype S16 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS16(valuetype S16 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int64 S16::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld int64 S16::f1 conv.i8 ldc.i8 2 mul add
    ret
  }
  .method public static int64 ClobberS16(valuetype S16 s) cil managed noinlining
  {
    ldarga.s s ldc.i8 1000 stfld int64 S16::f0
    ldarg.0 call int64 Program::SumS16(valuetype S16) ret
  }
  .method public static valuetype S16d MakeS16d(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S16d s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.r8 ldc.r8 0.25 add
    stfld float64 S16d::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.r8 ldc.r8 0.25 add
    stfld float64 S16d::f1
    ldloc.0 ret
  }
  .method public static valuetype S16d PassS16d(valuetype S16d s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS16d(valuetype S16d s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld float64 S16d::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld float64 S16d::f1 conv.i8 ldc.i8 2 mul add
    ret
  }
  .method public static int64 ClobberS16d(valuetype S16d s) cil managed noinlining
  {
    ldarga.s s ldc.r8 1000 stfld float64 S16d::f0
    ldarg.0 call int64 Program::SumS16d(valuetype S16d) ret
  }
  .method public static valuetype S16m MakeS16m(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S16m s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    stfld int64 S16m::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.r8 ldc.r8 0.25 add
    stfld float64 S16m::f1
    ldloc.0 ret
  }
  .method public static valuetype S16m PassS16m(valuetype S16m s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS16m(valuetype S16m s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int64 S16m::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld float64 S16m::f1 conv.i8 ldc.i8 2 mul add
    ret
  }
  .method public static int64 ClobberS16m(valuetype S16m s) cil managed noinlining
  {
    ldarga.s s ldc.i8 1000 stfld int64 S16m::f0
    ldarg.0 call int64 Program::SumS16m(valuetype S16m) ret
  }
  .method public static valuetype S20 MakeS20(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S20 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    conv.i4
    stfld int32 S20::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.i4
    stfld int32 S20::f1
    ldloca.s s ldarg.0 ldc.i8 5 mul ldc.i8 3 add
    conv.i4
    stfld int32 S20::f2
    ldloca.s s ldarg.0 ldc.i8 6 mul ldc.i8 4 add
    conv.i4
    stfld int32 S20::f3
    ldloca.s s ldarg.0 ldc.i8 7 mul ldc.i8 5 add
    conv.i4
    stfld int32 S20::f4
    ldloc.0 ret
  }
  .method public static valuetype S20 PassS20(valuetype S20 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS20(valuetype S20 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int32 S20::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld int32 S20::f1 conv.i8 ldc.i8 2 mul add
    ldarga.s s ldfld int32 S20::f2 conv.i8 ldc.i8 3 mul add
    ldarga.s s ldfld int32 S20::f3 conv.i8 ldc.i8 4 mul add
    ldarga.s s ldfld int32 S20::f4 conv.i8 ldc.i8 5 mul add
    ret
  }
  .method public static int64 ClobberS20(valuetype S20 s) cil managed noinlining
  {
    ldarga.s s ldc.i4 100 stfld int32 S20::f0
    ldarg.0 call int64 Program::SumS20(valuetype S20) ret
  }
  .method public static valuetype S24 MakeS24(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S24 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    stfld int64 S24::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    stfld int64 S24::f1
    ldloca.s s ldarg.0 ldc.i8 5 mul ldc.i8 3 add
    stfld int64 S24::f2
    ldloc.0 ret
  }
  .method public static valuetype S24 PassS24(valuetype S24 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS24(valuetype S24 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int64 S24::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld int64 S24::f1 conv.i8 ldc.i8 2 mul add
    ldarga.s s ldfld int64 S24::f2 conv.i8 ldc.i8 3 mul add
    ret
  }
  .method public static int64 ClobberS24(valuetype S24 s) cil managed noinlining
  {
    ldarga.s s ldc.i8 1000 stfld int64 S24::f0
    ldarg.0 call int64 Program::SumS24(valuetype S24) ret
  }
  .method public static valuetype S32 MakeS32(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S32 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    stfld int64 S32::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    conv.r8 ldc.r8 0.25 add
    stfld float64 S32::f1
    ldloca.s s ldarg.0 ldc.i8 5 mul ldc.i8 3 add
    conv.i4
    stfld int32 S32::f2
    ldloca.s s ldarg.0 ldc.i8 6 mul ldc.i8 4 add
    conv.i4
    stfld int32 S32::f3
    ldloca.s s ldarg.0 ldc.i8 7 mul ldc.i8 5 add
    stfld int64 S32::f4
    ldloc.0 ret
  }
  .method public static valuetype S32 PassS32(valuetype S32 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS32(valuetype S32 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int64 S32::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld float64 S32::f1 conv.i8 ldc.i8 2 mul add
    ldarga.s s ldfld int32 S32::f2 conv.i8 ldc.i8 3 mul add
    ldarga.s s ldfld int32 S32::f3 conv.i8 ldc.i8 4 mul add
    ldarga.s s ldfld int64 S32::f4 conv.i8 ldc.i8 5 mul add
    ret
  }
  .method public static int64 ClobberS32(valuetype S32 s) cil managed noinlining
  {
    ldarga.s s ldc.i8 1000 stfld int64 S32::f0
    ldarg.0 call int64 Program::SumS32(valuetype S32) ret
  }
  .method public static valuetype S40 MakeS40(int64 seed) cil managed noinlining
  {
    .locals init (valuetype S40 s)
    ldloca.s s ldarg.0 ldc.i8 3 mul ldc.i8 1 add
    stfld int64 S40::f0
    ldloca.s s ldarg.0 ldc.i8 4 mul ldc.i8 2 add
    stfld int64 S40::f1
    ldloca.s s ldarg.0 ldc.i8 5 mul ldc.i8 3 add
    stfld int64 S40::f2
    ldloca.s s ldarg.0 ldc.i8 6 mul ldc.i8 4 add
    stfld int64 S40::f3
    ldloca.s s ldarg.0 ldc.i8 7 mul ldc.i8 5 add
    stfld int64 S40::f4
    ldloc.0 ret
  }
  .method public static valuetype S40 PassS40(valuetype S40 s) cil managed noinlining { ldarg.0 ret }
  .method public static int64 SumS40(valuetype S40 s) cil managed noinlining
  {
    ldc.i8 0
    ldarga.s s ldfld int64 S40::f0 conv.i8 ldc.i8 1 mul add
    ldarga.s s ldfld int64 S40::f1 conv.i8 ldc.i8 2 mul add
    ldarga.s s ldfld int64 S40::f2 conv.i8 ldc.i8 3 mul add
    ldarga.s s ldfld int64 S40::f3 conv.i8 ldc.i8 4 mul add
    ldarga.s s ldfld int64 S40::f4 conv.i8 ldc.i8 5 mul add
    ret
  }
  .method public static int64 ClobberS40(valuetype S40 s) cil managed noinlining
  {
    ldarga.s s ldc.i8 1000 stfld int64 S40::f0
    ldarg.0 call int64 Program::SumS40(valuetype S40) ret
  }
  .method public static int64 Mix(int32 a, int64 b, float64 c, valuetype S12 d, int32 e, float32 f, valuetype S40 g, int64 h, float64 i, valuetype S3 j, int32 k) cil managed noinlining
  {
    ldc.i8 0
    ldarg.s a conv.i8
    ldc.i8 1 mul add
    ldarg.s b conv.i8
    ldc.i8 2 mul add
    ldarg.s c conv.i8
    ldc.i8 3 mul add
    ldarg.s d call int64 Program::SumS12(valuetype S12)
    ldc.i8 4 mul add
    ldarg.s e conv.i8
    ldc.i8 5 mul add
    ldarg.s f conv.i8
    ldc.i8 6 mul add
    ldarg.s g call int64 Program::SumS40(valuetype S40)
    ldc.i8 7 mul add
    ldarg.s h conv.i8
    ldc.i8 8 mul add
    ldarg.s i conv.i8
    ldc.i8 9 mul add
    ldarg.s j call int64 Program::SumS3(valuetype S3)
    ldc.i8 10 mul add
    ldarg.s k conv.i8
    ldc.i8 11 mul add
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    // Mix takes eleven arguments: the default of eight stack slots is too few.
    .maxstack 16
    .locals init (valuetype S12 v, object boxed, valuetype [System.Private.CoreLib]System.Nullable`1<int32> n)
    // S1: 1 bytes
    ldc.i8 21 call valuetype S1 Program::MakeS1(int64) call valuetype S1 Program::PassS1(valuetype S1)
    call int64 Program::SumS1(valuetype S1) ldc.i8 64 beq C1
    ldc.i4 1 ret
  C1:
    ldc.i8 21 call valuetype S1 Program::MakeS1(int64)
    call int64 Program::ClobberS1(valuetype S1) ldc.i8 100 beq C2
    ldc.i4 2 ret
  C2:
    // S2: 2 bytes
    ldc.i8 22 call valuetype S2 Program::MakeS2(int64) call valuetype S2 Program::PassS2(valuetype S2)
    call int64 Program::SumS2(valuetype S2) ldc.i8 67 beq C3
    ldc.i4 3 ret
  C3:
    ldc.i8 22 call valuetype S2 Program::MakeS2(int64)
    call int64 Program::ClobberS2(valuetype S2) ldc.i8 100 beq C4
    ldc.i4 4 ret
  C4:
    // S3: 3 bytes
    ldc.i8 49 call valuetype S3 Program::MakeS3(int64) call valuetype S3 Program::PassS3(valuetype S3)
    call int64 Program::SumS3(valuetype S3) ldc.i8 520 beq C5
    ldc.i4 5 ret
  C5:
    ldc.i8 49 call valuetype S3 Program::MakeS3(int64)
    call int64 Program::ClobberS3(valuetype S3) ldc.i8 472 beq C6
    ldc.i4 6 ret
  C6:
    // S4: 4 bytes
    ldc.i8 24 call valuetype S4 Program::MakeS4(int64) call valuetype S4 Program::PassS4(valuetype S4)
    call int64 Program::SumS4(valuetype S4) ldc.i8 73 beq C7
    ldc.i4 7 ret
  C7:
    ldc.i8 24 call valuetype S4 Program::MakeS4(int64)
    call int64 Program::ClobberS4(valuetype S4) ldc.i8 100 beq C8
    ldc.i4 8 ret
  C8:
    // S5: 8 bytes
    ldc.i8 41 call valuetype S5 Program::MakeS5(int64) call valuetype S5 Program::PassS5(valuetype S5)
    call int64 Program::SumS5(valuetype S5) ldc.i8 -56 beq C9
    ldc.i4 9 ret
  C9:
    ldc.i8 41 call valuetype S5 Program::MakeS5(int64)
    call int64 Program::ClobberS5(valuetype S5) ldc.i8 -80 beq C10
    ldc.i4 10 ret
  C10:
    // S6: 6 bytes
    ldc.i8 52 call valuetype S6 Program::MakeS6(int64) call valuetype S6 Program::PassS6(valuetype S6)
    call int64 Program::SumS6(valuetype S6) ldc.i8 1366 beq C11
    ldc.i4 11 ret
  C11:
    ldc.i8 52 call valuetype S6 Program::MakeS6(int64)
    call int64 Program::ClobberS6(valuetype S6) ldc.i8 1309 beq C12
    ldc.i4 12 ret
  C12:
    // S8: 8 bytes
    ldc.i8 28 call valuetype S8 Program::MakeS8(int64) call valuetype S8 Program::PassS8(valuetype S8)
    call int64 Program::SumS8(valuetype S8) ldc.i8 85 beq C13
    ldc.i4 13 ret
  C13:
    ldc.i8 28 call valuetype S8 Program::MakeS8(int64)
    call int64 Program::ClobberS8(valuetype S8) ldc.i8 1000 beq C14
    ldc.i4 14 ret
  C14:
    // S8f: 8 bytes
    ldc.i8 41 call valuetype S8f Program::MakeS8f(int64) call valuetype S8f Program::PassS8f(valuetype S8f)
    call int64 Program::SumS8f(valuetype S8f) ldc.i8 456 beq C15
    ldc.i4 15 ret
  C15:
    ldc.i8 41 call valuetype S8f Program::MakeS8f(int64)
    call int64 Program::ClobberS8f(valuetype S8f) ldc.i8 1332 beq C16
    ldc.i4 16 ret
  C16:
    // S12: 12 bytes
    ldc.i8 58 call valuetype S12 Program::MakeS12(int64) call valuetype S12 Program::PassS12(valuetype S12)
    call int64 Program::SumS12(valuetype S12) ldc.i8 1522 beq C17
    ldc.i4 17 ret
  C17:
    ldc.i8 58 call valuetype S12 Program::MakeS12(int64) stloc.0
    ldloc.0 call int64 Program::ClobberS12(valuetype S12) ldc.i8 1447 beq C18
    ldc.i4 18 ret
  C18:
    ldloc.0 call int64 Program::SumS12(valuetype S12) ldc.i8 1522 beq C19
    ldc.i4 19 ret
  C19:
    // S16: 16 bytes
    ldc.i8 49 call valuetype S16 Program::MakeS16(int64) call valuetype S16 Program::PassS16(valuetype S16)
    call int64 Program::SumS16(valuetype S16) ldc.i8 544 beq C20
    ldc.i4 20 ret
  C20:
    ldc.i8 49 call valuetype S16 Program::MakeS16(int64)
    call int64 Program::ClobberS16(valuetype S16) ldc.i8 1396 beq C21
    ldc.i4 21 ret
  C21:
    // S16d: 16 bytes
    ldc.i8 49 call valuetype S16d Program::MakeS16d(int64) call valuetype S16d Program::PassS16d(valuetype S16d)
    call int64 Program::SumS16d(valuetype S16d) ldc.i8 544 beq C22
    ldc.i4 22 ret
  C22:
    ldc.i8 49 call valuetype S16d Program::MakeS16d(int64)
    call int64 Program::ClobberS16d(valuetype S16d) ldc.i8 1396 beq C23
    ldc.i4 23 ret
  C23:
    // S16m: 16 bytes
    ldc.i8 49 call valuetype S16m Program::MakeS16m(int64) call valuetype S16m Program::PassS16m(valuetype S16m)
    call int64 Program::SumS16m(valuetype S16m) ldc.i8 544 beq C24
    ldc.i4 24 ret
  C24:
    ldc.i8 49 call valuetype S16m Program::MakeS16m(int64)
    call int64 Program::ClobberS16m(valuetype S16m) ldc.i8 1396 beq C25
    ldc.i4 25 ret
  C25:
    // S20: 20 bytes
    ldc.i8 92 call valuetype S20 Program::MakeS20(int64) call valuetype S20 Program::PassS20(valuetype S20)
    call int64 Program::SumS20(valuetype S20) ldc.i8 7875 beq C26
    ldc.i4 26 ret
  C26:
    ldc.i8 92 call valuetype S20 Program::MakeS20(int64)
    call int64 Program::ClobberS20(valuetype S20) ldc.i8 7698 beq C27
    ldc.i4 27 ret
  C27:
    // S24: 24 bytes
    ldc.i8 70 call valuetype S24 Program::MakeS24(int64) call valuetype S24 Program::PassS24(valuetype S24)
    call int64 Program::SumS24(valuetype S24) ldc.i8 1834 beq C28
    ldc.i4 28 ret
  C28:
    ldc.i8 70 call valuetype S24 Program::MakeS24(int64)
    call int64 Program::ClobberS24(valuetype S24) ldc.i8 2623 beq C29
    ldc.i4 29 ret
  C29:
    // S32: 32 bytes
    ldc.i8 104 call valuetype S32 Program::MakeS32(int64) call valuetype S32 Program::PassS32(valuetype S32)
    call int64 Program::SumS32(valuetype S32) ldc.i8 8895 beq C30
    ldc.i4 30 ret
  C30:
    ldc.i8 104 call valuetype S32 Program::MakeS32(int64)
    call int64 Program::ClobberS32(valuetype S32) ldc.i8 9582 beq C31
    ldc.i4 31 ret
  C31:
    // S40: 40 bytes
    ldc.i8 112 call valuetype S40 Program::MakeS40(int64) call valuetype S40 Program::PassS40(valuetype S40)
    call int64 Program::SumS40(valuetype S40) ldc.i8 9575 beq C32
    ldc.i4 32 ret
  C32:
    ldc.i8 112 call valuetype S40 Program::MakeS40(int64)
    call int64 Program::ClobberS40(valuetype S40) ldc.i8 10238 beq C33
    ldc.i4 33 ret
  C33:
    ldc.i4.s -5 ldc.i8 1099511627776 ldc.r8 2.5 ldc.i8 11 call valuetype S12 Program::MakeS12(int64) ldc.i4.s 9 ldc.r4 -3.75 ldc.i8 12 call valuetype S40 Program::MakeS40(int64)
    ldc.i8 -8589934592 ldc.r8 1000000 ldc.i8 13 call valuetype S3 Program::MakeS3(int64) ldc.i4.s -77
    call int64 Program::Mix(int32, int64, float64, valuetype S12, int32, float32, valuetype S40, int64, float64, valuetype S3, int32)
    ldc.i8 2130312790242 beq C34
    ldc.i4 34 ret
  C34:
    ldc.i8 5 call valuetype S12 Program::MakeS12(int64) stloc.0
    ldloc.0 box S12 stloc.1
    ldloc.1 isinst S12 brtrue C35
    ldc.i4 35 ret
  C35:
    ldloc.1 unbox S12 ldc.i4 1000 stfld int32 S12::f1
    ldloc.0 call int64 Program::SumS12(valuetype S12) ldc.i8 144 beq C36
    ldc.i4 36 ret
  C36:
    ldloc.1 unbox.any S12 call int64 Program::SumS12(valuetype S12) ldc.i8 2100 beq C37
    ldc.i4 37 ret
  C37:
    ldloc.1 unbox S12 ldobj S12 call int64 Program::SumS12(valuetype S12) ldc.i8 2100 beq C38
    ldc.i4 38 ret
  C38:
    ldloc.1 isinst [System.Private.CoreLib]System.ValueType brtrue C39
    ldc.i4 39 ret
  C39:
    ldloc.2 box valuetype [System.Private.CoreLib]System.Nullable`1<int32> brfalse C40
    ldc.i4 40 ret
  C40:
    ldloca.s n ldc.i4.s 42 call instance void valuetype [System.Private.CoreLib]System.Nullable`1<int32>::.ctor(!0)
    ldloc.2 box valuetype [System.Private.CoreLib]System.Nullable`1<int32> isinst [System.Private.CoreLib]System.Int32 brtrue C41
    ldc.i4 41 ret
  C41:
    ldloc.2 box valuetype [System.Private.CoreLib]System.Nullable`1<int32> unbox.any [System.Private.CoreLib]System.Int32 ldc.i4.s 42 beq C42
    ldc.i4 42 ret
  C42:
    ldc.i4.s 17 box [System.Private.CoreLib]System.Int32 unbox.any valuetype [System.Private.CoreLib]System.Nullable`1<int32> stloc.2
    ldloca.s n call instance bool valuetype [System.Private.CoreLib]System.Nullable`1<int32>::get_HasValue() brtrue C43
    ldc.i4 43 ret
  C43:
    ldloca.s n call instance !0 valuetype [System.Private.CoreLib]System.Nullable`1<int32>::get_Value() ldc.i4.s 17 beq C44
    ldc.i4 44 ret
  C44:
    ldnull unbox.any valuetype [System.Private.CoreLib]System.Nullable`1<int32> stloc.2
    ldloca.s n call instance bool valuetype [System.Private.CoreLib]System.Nullable`1<int32>::get_HasValue() brfalse C45
    ldc.i4 45 ret
  C45:
    ldloca.s n call instance !0 valuetype [System.Private.CoreLib]System.Nullable`1<int32>::GetValueOrDefault() brfalse C46
    ldc.i4 46 ret
  C46:
    ldc.i4.s 100 ret
  }
}
