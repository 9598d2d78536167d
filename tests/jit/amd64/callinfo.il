// Structs whose placement the System V tests check: managed sizes 8, 12 and 24, and native
// layouts with mixed classes, packing, fixed buffers, nesting, overlap and over-sized ends; a
// method whose signature holds generic instances of a class and of a struct.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly Amd64CallInfo { .ver 1:0:0:0 }
.module Amd64CallInfo.dll

.class public sequential ansi sealed CI.S8 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
}
.class public sequential ansi sealed CI.S12 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
  .field public int32 c
}
.class public sequential ansi sealed CI.S24 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
}
.class public sequential ansi sealed CI.LL extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
}
.class public sequential ansi sealed CI.DL extends [System.Private.CoreLib]System.ValueType
{
  .field public float64 a
  .field public int64 b
}
.class public sequential ansi sealed CI.F3 extends [System.Private.CoreLib]System.ValueType
{
  .field public float32 a
  .field public float32 b
  .field public float32 c
}
.class public sequential ansi sealed CI.FI extends [System.Private.CoreLib]System.ValueType
{
  .field public float32 a
  .field public int32 b
}
.class public sequential ansi sealed CI.DF extends [System.Private.CoreLib]System.ValueType
{
  .field public float64 a
  .field public float32 b
}
.class public explicit ansi sealed CI.Packed extends [System.Private.CoreLib]System.ValueType
{
  .field [0] public int32 a
  .field [4] public int64 b
}
.class public sequential ansi sealed CI.S20 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
  .field public int32 c
  .field public int32 d
  .field public int32 e
}
.class public sequential ansi sealed CI.FixedInts extends [System.Private.CoreLib]System.ValueType
{
  .size 16
  .field public int32 e
}
.class public sequential ansi sealed CI.Inner extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
}
.class public sequential ansi sealed CI.LongThenInner extends [System.Private.CoreLib]System.ValueType
{
  .size 16
  .field public int64 a
  .field public valuetype CI.Inner b
}
.class public explicit ansi sealed CI.Overlap extends [System.Private.CoreLib]System.ValueType
{
  .field [0] public int64 a
  .field [0] public float64 b
}
.class public explicit ansi sealed CI.FloatsOverlap extends [System.Private.CoreLib]System.ValueType
{
  .field [0] public float64 a
  .field [0] public float32 b
}
.class public sequential ansi sealed CI.Empty extends [System.Private.CoreLib]System.ValueType
{
}
.class public sequential ansi sealed CI.LongSize12 extends [System.Private.CoreLib]System.ValueType
{
  .size 12
  .field public int64 a
}
.class public explicit ansi sealed CI.Unordered extends [System.Private.CoreLib]System.ValueType
{
  .field [8] public float64 b
  .field [0] public int32 a
}
.class public sequential ansi sealed CI.NestedDouble extends [System.Private.CoreLib]System.ValueType
{
  .field public valuetype CI.DF inner
}
.class public sequential ansi sealed CI.ByteThenShort extends [System.Private.CoreLib]System.ValueType
{
  .field public uint8 a
  .field public int16 b
}
.class public sequential ansi sealed CI.DD extends [System.Private.CoreLib]System.ValueType
{
  .field public float64 a
  .field public float64 b
}
.class public sequential ansi sealed CI.ObjAndInt extends [System.Private.CoreLib]System.ValueType
{
  .field public marshal(iunknown) object o
  .field public int32 i
}
.class public sequential ansi sealed CI.Big extends [System.Private.CoreLib]System.ValueType
{
  .size 4096
  .field public int32 x
}
.class public sequential ansi sealed CI.NestedBig extends [System.Private.CoreLib]System.ValueType
{
  .field public valuetype CI.Big inner
  .field public float64 d
}
.class public explicit ansi sealed CI.IntOverDouble extends [System.Private.CoreLib]System.ValueType
{
  .field [0] public int32 a
  .field [4] public float32 f
  .field [0] public float64 d
}
.class public auto ansi beforefieldinit CI.Box`1<T> extends [System.Private.CoreLib]System.Object
{
}
.class public sequential ansi sealed CI.GPair`1<T> extends [System.Private.CoreLib]System.ValueType
{
  .field public !T a
  .field public !T b
}
.class public auto ansi beforefieldinit CI.Methods extends [System.Private.CoreLib]System.Object
{
  .method public static void Probe() cil managed
  {
    ret
  }
  // Generic instances in a signature: a reference type and a 16-byte value type.
  .method public static class CI.Box`1<int32> Generic(class CI.Box`1<int32> b, valuetype CI.GPair`1<int64> p) cil managed
  {
    ldarg.0
    ret
  }
}
