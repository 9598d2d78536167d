// The vector element checks of the core library's ThrowHelper: each of the four returns for the
// twelve vector element types and throws NotSupportedException for any other type argument
// (Boolean, Char, a struct, references), called directly (the compiler may drop the check) and
// through ldftn/calli (always the body). And RuntimeHelpers.CreateSpan over a field whose data
// would run past the end of the image: an empty span, never a read outside the image. A failed
// check returns its number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'vector-element-checks'
{
  // The core library's assembly-internal methods are called directly.
  .custom instance void System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::.ctor(string) = ( 01 00 16 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 00 00 )
}
.class public auto ansi System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(string assemblyName) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Attribute::.ctor() ret }
}
.class public sequential ansi sealed Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}
.class public explicit ansi sealed Huge extends [System.Private.CoreLib]System.ValueType
{ .size 16777216 }
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .field assembly static valuetype Huge PastTheEnd at D_TAIL
  // 1 when the check at f throws NotSupportedException, 0 when it returns.
  .method static int32 Indirect(native int f) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarg.0 calli void() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D1() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int8>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D2() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<uint8>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D3() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int16>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D4() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<uint16>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D5() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D6() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<uint32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D7() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D8() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<uint64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D9() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<float32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D10() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<float64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D11() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<native int>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D12() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<native uint>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D13() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<bool>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D14() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<char>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D15() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<valuetype Pair>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D16() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<object>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D17() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<string>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D18() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<int8>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D19() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint8>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D20() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<int16>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D21() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint16>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D22() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<int32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D23() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D24() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<int64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D25() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D26() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<float32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D27() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<float64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D28() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<native int>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D29() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<native uint>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D30() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<bool>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D31() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<char>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D32() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<valuetype Pair>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D33() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<object>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D34() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<string>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D35() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<int8>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D36() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<uint8>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D37() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<int16>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D38() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<uint16>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D39() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<int32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D40() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<uint32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D41() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<int64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D42() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<uint64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D43() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<float32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D44() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<float64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D45() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<native int>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D46() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<native uint>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D47() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<bool>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D48() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<char>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D49() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<valuetype Pair>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D50() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<object>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D51() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<string>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D52() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<int8>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D53() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<uint8>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D54() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<int16>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D55() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<uint16>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D56() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<int32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D57() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<uint32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D58() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<int64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D59() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<uint64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D60() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<float32>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D61() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<float64>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D62() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<native int>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D63() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<native uint>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D64() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<bool>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D65() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<char>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D66() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<valuetype Pair>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D67() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<object>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method static int32 D68() cil managed noinlining
  {
    .locals init (int32 r)
    .try {
      call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<string>() ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    .locals init (valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<int32> s)
    call int32 Program::D1() ldc.i4.0 beq.s P1
    ldc.i4 1 ret
  P1:
    call int32 Program::D2() ldc.i4.0 beq.s P2
    ldc.i4 2 ret
  P2:
    call int32 Program::D3() ldc.i4.0 beq.s P3
    ldc.i4 3 ret
  P3:
    call int32 Program::D4() ldc.i4.0 beq.s P4
    ldc.i4 4 ret
  P4:
    call int32 Program::D5() ldc.i4.0 beq.s P5
    ldc.i4 5 ret
  P5:
    call int32 Program::D6() ldc.i4.0 beq.s P6
    ldc.i4 6 ret
  P6:
    call int32 Program::D7() ldc.i4.0 beq.s P7
    ldc.i4 7 ret
  P7:
    call int32 Program::D8() ldc.i4.0 beq.s P8
    ldc.i4 8 ret
  P8:
    call int32 Program::D9() ldc.i4.0 beq.s P9
    ldc.i4 9 ret
  P9:
    call int32 Program::D10() ldc.i4.0 beq.s P10
    ldc.i4 10 ret
  P10:
    call int32 Program::D11() ldc.i4.0 beq.s P11
    ldc.i4 11 ret
  P11:
    call int32 Program::D12() ldc.i4.0 beq.s P12
    ldc.i4 12 ret
  P12:
    call int32 Program::D13() ldc.i4.1 beq.s P13
    ldc.i4 13 ret
  P13:
    call int32 Program::D14() ldc.i4.1 beq.s P14
    ldc.i4 14 ret
  P14:
    call int32 Program::D15() ldc.i4.1 beq.s P15
    ldc.i4 15 ret
  P15:
    call int32 Program::D16() ldc.i4.1 beq.s P16
    ldc.i4 16 ret
  P16:
    call int32 Program::D17() ldc.i4.1 beq.s P17
    ldc.i4 17 ret
  P17:
    call int32 Program::D18() ldc.i4.0 beq.s P18
    ldc.i4 18 ret
  P18:
    call int32 Program::D19() ldc.i4.0 beq.s P19
    ldc.i4 19 ret
  P19:
    call int32 Program::D20() ldc.i4.0 beq.s P20
    ldc.i4 20 ret
  P20:
    call int32 Program::D21() ldc.i4.0 beq.s P21
    ldc.i4 21 ret
  P21:
    call int32 Program::D22() ldc.i4.0 beq.s P22
    ldc.i4 22 ret
  P22:
    call int32 Program::D23() ldc.i4.0 beq.s P23
    ldc.i4 23 ret
  P23:
    call int32 Program::D24() ldc.i4.0 beq.s P24
    ldc.i4 24 ret
  P24:
    call int32 Program::D25() ldc.i4.0 beq.s P25
    ldc.i4 25 ret
  P25:
    call int32 Program::D26() ldc.i4.0 beq.s P26
    ldc.i4 26 ret
  P26:
    call int32 Program::D27() ldc.i4.0 beq.s P27
    ldc.i4 27 ret
  P27:
    call int32 Program::D28() ldc.i4.0 beq.s P28
    ldc.i4 28 ret
  P28:
    call int32 Program::D29() ldc.i4.0 beq.s P29
    ldc.i4 29 ret
  P29:
    call int32 Program::D30() ldc.i4.1 beq.s P30
    ldc.i4 30 ret
  P30:
    call int32 Program::D31() ldc.i4.1 beq.s P31
    ldc.i4 31 ret
  P31:
    call int32 Program::D32() ldc.i4.1 beq.s P32
    ldc.i4 32 ret
  P32:
    call int32 Program::D33() ldc.i4.1 beq.s P33
    ldc.i4 33 ret
  P33:
    call int32 Program::D34() ldc.i4.1 beq.s P34
    ldc.i4 34 ret
  P34:
    call int32 Program::D35() ldc.i4.0 beq.s P35
    ldc.i4 35 ret
  P35:
    call int32 Program::D36() ldc.i4.0 beq.s P36
    ldc.i4 36 ret
  P36:
    call int32 Program::D37() ldc.i4.0 beq.s P37
    ldc.i4 37 ret
  P37:
    call int32 Program::D38() ldc.i4.0 beq.s P38
    ldc.i4 38 ret
  P38:
    call int32 Program::D39() ldc.i4.0 beq.s P39
    ldc.i4 39 ret
  P39:
    call int32 Program::D40() ldc.i4.0 beq.s P40
    ldc.i4 40 ret
  P40:
    call int32 Program::D41() ldc.i4.0 beq.s P41
    ldc.i4 41 ret
  P41:
    call int32 Program::D42() ldc.i4.0 beq.s P42
    ldc.i4 42 ret
  P42:
    call int32 Program::D43() ldc.i4.0 beq.s P43
    ldc.i4 43 ret
  P43:
    call int32 Program::D44() ldc.i4.0 beq.s P44
    ldc.i4 44 ret
  P44:
    call int32 Program::D45() ldc.i4.0 beq.s P45
    ldc.i4 45 ret
  P45:
    call int32 Program::D46() ldc.i4.0 beq.s P46
    ldc.i4 46 ret
  P46:
    call int32 Program::D47() ldc.i4.1 beq.s P47
    ldc.i4 47 ret
  P47:
    call int32 Program::D48() ldc.i4.1 beq.s P48
    ldc.i4 48 ret
  P48:
    call int32 Program::D49() ldc.i4.1 beq.s P49
    ldc.i4 49 ret
  P49:
    call int32 Program::D50() ldc.i4.1 beq.s P50
    ldc.i4 50 ret
  P50:
    call int32 Program::D51() ldc.i4.1 beq.s P51
    ldc.i4 51 ret
  P51:
    call int32 Program::D52() ldc.i4.0 beq.s P52
    ldc.i4 52 ret
  P52:
    call int32 Program::D53() ldc.i4.0 beq.s P53
    ldc.i4 53 ret
  P53:
    call int32 Program::D54() ldc.i4.0 beq.s P54
    ldc.i4 54 ret
  P54:
    call int32 Program::D55() ldc.i4.0 beq.s P55
    ldc.i4 55 ret
  P55:
    call int32 Program::D56() ldc.i4.0 beq.s P56
    ldc.i4 56 ret
  P56:
    call int32 Program::D57() ldc.i4.0 beq.s P57
    ldc.i4 57 ret
  P57:
    call int32 Program::D58() ldc.i4.0 beq.s P58
    ldc.i4 58 ret
  P58:
    call int32 Program::D59() ldc.i4.0 beq.s P59
    ldc.i4 59 ret
  P59:
    call int32 Program::D60() ldc.i4.0 beq.s P60
    ldc.i4 60 ret
  P60:
    call int32 Program::D61() ldc.i4.0 beq.s P61
    ldc.i4 61 ret
  P61:
    call int32 Program::D62() ldc.i4.0 beq.s P62
    ldc.i4 62 ret
  P62:
    call int32 Program::D63() ldc.i4.0 beq.s P63
    ldc.i4 63 ret
  P63:
    call int32 Program::D64() ldc.i4.1 beq.s P64
    ldc.i4 64 ret
  P64:
    call int32 Program::D65() ldc.i4.1 beq.s P65
    ldc.i4 65 ret
  P65:
    call int32 Program::D66() ldc.i4.1 beq.s P66
    ldc.i4 66 ret
  P66:
    call int32 Program::D67() ldc.i4.1 beq.s P67
    ldc.i4 67 ret
  P67:
    call int32 Program::D68() ldc.i4.1 beq.s P68
    ldc.i4 68 ret
  P68:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int8>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P69
    ldc.i4 69 ret
  P69:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<uint8>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P70
    ldc.i4 70 ret
  P70:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int16>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P71
    ldc.i4 71 ret
  P71:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<uint16>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P72
    ldc.i4 72 ret
  P72:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P73
    ldc.i4 73 ret
  P73:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<uint32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P74
    ldc.i4 74 ret
  P74:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P75
    ldc.i4 75 ret
  P75:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<uint64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P76
    ldc.i4 76 ret
  P76:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<float32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P77
    ldc.i4 77 ret
  P77:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<float64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P78
    ldc.i4 78 ret
  P78:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<native int>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P79
    ldc.i4 79 ret
  P79:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<native uint>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P80
    ldc.i4 80 ret
  P80:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<bool>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P81
    ldc.i4 81 ret
  P81:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<char>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P82
    ldc.i4 82 ret
  P82:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<valuetype Pair>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P83
    ldc.i4 83 ret
  P83:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<object>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P84
    ldc.i4 84 ret
  P84:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<string>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P85
    ldc.i4 85 ret
  P85:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<int8>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P86
    ldc.i4 86 ret
  P86:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint8>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P87
    ldc.i4 87 ret
  P87:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<int16>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P88
    ldc.i4 88 ret
  P88:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint16>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P89
    ldc.i4 89 ret
  P89:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<int32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P90
    ldc.i4 90 ret
  P90:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P91
    ldc.i4 91 ret
  P91:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<int64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P92
    ldc.i4 92 ret
  P92:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P93
    ldc.i4 93 ret
  P93:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<float32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P94
    ldc.i4 94 ret
  P94:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<float64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P95
    ldc.i4 95 ret
  P95:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<native int>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P96
    ldc.i4 96 ret
  P96:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<native uint>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P97
    ldc.i4 97 ret
  P97:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<bool>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P98
    ldc.i4 98 ret
  P98:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<char>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P99
    ldc.i4 99 ret
  P99:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<valuetype Pair>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P100
    ldc.i4 100 ret
  P100:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<object>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P101
    ldc.i4 101 ret
  P101:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<string>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P102
    ldc.i4 102 ret
  P102:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<int8>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P103
    ldc.i4 103 ret
  P103:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<uint8>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P104
    ldc.i4 104 ret
  P104:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<int16>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P105
    ldc.i4 105 ret
  P105:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<uint16>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P106
    ldc.i4 106 ret
  P106:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<int32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P107
    ldc.i4 107 ret
  P107:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<uint32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P108
    ldc.i4 108 ret
  P108:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<int64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P109
    ldc.i4 109 ret
  P109:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<uint64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P110
    ldc.i4 110 ret
  P110:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<float32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P111
    ldc.i4 111 ret
  P111:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<float64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P112
    ldc.i4 112 ret
  P112:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<native int>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P113
    ldc.i4 113 ret
  P113:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<native uint>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P114
    ldc.i4 114 ret
  P114:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<bool>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P115
    ldc.i4 115 ret
  P115:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<char>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P116
    ldc.i4 116 ret
  P116:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<valuetype Pair>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P117
    ldc.i4 117 ret
  P117:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<object>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P118
    ldc.i4 118 ret
  P118:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<string>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P119
    ldc.i4 119 ret
  P119:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<int8>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P120
    ldc.i4 120 ret
  P120:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<uint8>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P121
    ldc.i4 121 ret
  P121:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<int16>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P122
    ldc.i4 122 ret
  P122:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<uint16>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P123
    ldc.i4 123 ret
  P123:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<int32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P124
    ldc.i4 124 ret
  P124:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<uint32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P125
    ldc.i4 125 ret
  P125:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<int64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P126
    ldc.i4 126 ret
  P126:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<uint64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P127
    ldc.i4 127 ret
  P127:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<float32>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P128
    ldc.i4 128 ret
  P128:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<float64>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P129
    ldc.i4 129 ret
  P129:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<native int>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P130
    ldc.i4 130 ret
  P130:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<native uint>() call int32 Program::Indirect(native int) ldc.i4.0 beq.s P131
    ldc.i4 131 ret
  P131:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<bool>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P132
    ldc.i4 132 ret
  P132:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<char>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P133
    ldc.i4 133 ret
  P133:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<valuetype Pair>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P134
    ldc.i4 134 ret
  P134:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<object>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P135
    ldc.i4 135 ret
  P135:
    ldftn void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<string>() call int32 Program::Indirect(native int) ldc.i4.1 beq.s P136
    ldc.i4 136 ret
  P136:
    ldtoken field valuetype Huge Program::PastTheEnd
    call valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<!!0> [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::CreateSpan<int32>(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    stloc.0
    ldloca.s s call instance int32 valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<int32>::get_Length() brfalse.s P137
    ldc.i4 137 ret
  P137:
    ldc.i4.s 100 ret
  }
}
.data D_TAIL = bytearray (01 00 00 00 02 00 00 00)
