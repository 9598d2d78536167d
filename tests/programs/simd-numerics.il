// System.Numerics Vector<T>, the 256-bit support answers and the x86 instruction-set classes, run
// with and without the vector expansion: counts and support answers, the array constructor and
// CopyTo with their exceptions, operators against their own bodies (called through calli), the
// truncating float-to-int conversion, and Lzcnt / Popcnt of both widths typed as their signatures
// say. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly simd_numerics
{
  // Vector`1's Max and the other element-wise statics are assembly-internal.
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::.ctor(string) = ( 01 00 16 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 00 00 )
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static bool Same(native int a, native int b) cil managed
  {
    .maxstack 3
    ldarg.0 ldind.i8 ldarg.1 ldind.i8 bne.un.s No
    ldarg.0 ldc.i4.8 add ldind.i8 ldarg.1 ldc.i4.8 add ldind.i8 ceq ret
  No:
    ldc.i4.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32[] a3, int32[] a4, valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32> v,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32> w,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32> r1,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32> r2,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<uint32> u,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<uint32> ur1,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<uint32> ur2,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32> f,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32> fr1,
                  valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32> fr2)
    // counts and support answers
    call int32 valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::get_Count() ldc.i4.4 beq C2
    ldc.i4.1 ret
  C2: call int32 valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float64>::get_Count() ldc.i4.2 beq C3
    ldc.i4.2 ret
  C3: call int32 valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<uint8>::get_Count() ldc.i4.s 32 beq C4
    ldc.i4.3 ret
  C4: call bool valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::get_IsSupported() brtrue C5
    ldc.i4.4 ret
  C5: call bool valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<bool>::get_IsSupported() brfalse C6
    ldc.i4.5 ret
  C6: call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Sse2::get_IsSupported() brfalse C7
    ldc.i4.6 ret
  C7: call bool valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<int64>::get_IsSupported() brtrue C8
    ldc.i4.7 ret
  // the array constructor: three elements are too few
  C8: ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 stloc a3
    ldc.i4.4 newarr [System.Private.CoreLib]System.Int32 stloc a4
    ldloc a4 ldc.i4.0 ldc.i4.s 10 stelem.i4 ldloc a4 ldc.i4.1 ldc.i4.s -20 stelem.i4
    ldloc a4 ldc.i4.2 ldc.i4 0x7FFFFFFF stelem.i4 ldloc a4 ldc.i4.3 ldc.i4 0x80000000 stelem.i4
    .try {
      ldloca v ldloc a3 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::.ctor(!0[])
      leave.s Short
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop leave.s C9
    }
  Short: ldc.i4.8 ret
  C9: ldloca v ldloc a4 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::.ctor(!0[])
    ldloca w ldc.i4.3 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::.ctor(!0)
    // CopyTo with three elements left after the index throws ArgumentException
    .try {
      ldloca v ldloc a4 ldc.i4.1 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::CopyTo(!0[], int32)
      leave.s Copied
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop leave.s Copied
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop leave.s C10
    }
  Copied: ldc.i4.s 9 ret
  // v + w, v * w, v & w: direct against calli
  C10: ldloc v ldloc w call valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0> valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::op_Addition(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>, valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>) stloc r1
    ldloc v ldloc w ldftn valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0> valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::op_Addition(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>, valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>, valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>) stloc r2
    ldloca r1 conv.u ldloca r2 conv.u call bool Program::Same(native int, native int) brtrue C11
    ldc.i4.s 10 ret
  C11: ldloc v ldloc w call valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0> valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::op_Multiply(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>, valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>) stloc r1
    ldloc v ldloc w ldftn valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0> valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::op_Multiply(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>, valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>, valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>) stloc r2
    ldloca r1 conv.u ldloca r2 conv.u call bool Program::Same(native int, native int) brtrue C12
    ldc.i4.s 11 ret
  // the lanes read back through CopyTo: 10 * 3, -20 * 3, MaxValue * 3, MinValue * 3 wrap
  C12: ldloca r1 ldloc a4 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::CopyTo(!0[])
    ldloc a4 ldc.i4.0 ldelem.i4 ldc.i4.s 30 bne.un Bad12
    ldloc a4 ldc.i4.1 ldelem.i4 ldc.i4.s -60 bne.un Bad12
    ldloc a4 ldc.i4.2 ldelem.i4 ldc.i4 0x7FFFFFFD bne.un Bad12
    ldloc a4 ldc.i4.3 ldelem.i4 ldc.i4 0x80000000 beq C13
  Bad12: ldc.i4.s 12 ret
  // unsigned Max: 0xFFFFFFFF against 1 keeps 0xFFFFFFFF (direct against calli)
  C13: ldloca u ldc.i4.m1 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<uint32>::.ctor(!0)
    ldloca ur2 ldc.i4.1 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<uint32>::.ctor(!0)
    ldloc u ldloc ur2 call valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0> valuetype [System.Private.CoreLib]System.Numerics.Vector`1<uint32>::Max(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>, valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>) stloc ur1
    ldloca ur1 conv.u ldloca u conv.u call bool Program::Same(native int, native int) brtrue C14
    ldc.i4.s 13 ret
  // ConvertToInt32 truncates, NaN gives MinValue
  C14: ldloca f ldc.r4 -2.75 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32>::.ctor(!0)
    ldloc f call valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32> [System.Private.CoreLib]System.Numerics.Vector::ConvertToInt32(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32>) stloc r1
    ldloca r1 ldind.i4 ldc.i4.s -2 beq C15
    ldc.i4.s 14 ret
  C15: ldloca f ldc.r4 float32(0x7FC00000) call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32>::.ctor(!0)
    ldloc f call valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32> [System.Private.CoreLib]System.Numerics.Vector::ConvertToInt32(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32>) stloc r1
    ldloca r1 ldind.i4 ldc.i4 0x80000000 beq C16
    ldc.i4.s 15 ret
  // bit counts, 32 and 64 bits; the 64-bit results add to a long
  C16: ldc.i4 0xF0F0 call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Popcnt::PopCount(uint32) ldc.i4.8 beq C17
    ldc.i4.s 16 ret
  C17: ldc.i8 0xFFFFFFFFFF call uint64 [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Popcnt/X64::PopCount(uint64) ldc.i8 0x100000000 add ldc.i8 0x100000028 beq C18
    ldc.i4.s 17 ret
  C18: ldc.i4.1 call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Lzcnt::LeadingZeroCount(uint32) ldc.i4.s 31 beq C19
    ldc.i4.s 18 ret
  C19: ldc.i8 1 call uint64 [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Lzcnt/X64::LeadingZeroCount(uint64) ldc.i8 0x100000000 add ldc.i8 0x10000003F beq C20
    ldc.i4.s 19 ret
  C20: ldc.i4.0 call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Lzcnt::LeadingZeroCount(uint32) ldc.i4.s 32 beq OK
    ldc.i4.s 20 ret
  OK: ldc.i4.s 100 ret
  }
}
