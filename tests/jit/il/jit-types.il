// Types the JIT's type-driven tests need: a 16-byte structure (SIMD-sized when marked) and an
// 8-byte one.
.assembly extern System.Private.CoreLib {}
.assembly JitTypes {}
.module JitTypes.dll

.class public sequential ansi sealed Vec16 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
}

.class public sequential ansi sealed Pair8 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}
