// Bodies the intrinsic tests transform: calls of String, Math, MathF, BitOperations, Enum.HasFlag
// and the instruction-set classes that become one instruction, and the shapes that stay calls
// (an int Max, a rotation by a variable count, HasFlag of two different enums or of no enum).
.class public auto ansi sealed Itp.Colors extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Itp.Colors Red = int32(1)
  .field public static literal valuetype Itp.Colors Green = int32(2)
}

.class public auto ansi sealed Itp.Wide extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint64 value__
}

.class public abstract sealed Itp.Intrins extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Length(string s) cil managed
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() ret }
  .method public static char CharAt(string s, int32 i) cil managed
  { ldarg.0 ldarg.1 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) ret }
  .method public static float64 MaxDouble(float64 a, float64 b) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::Max(float64, float64) ret }
  .method public static float64 MinDouble(float64 a, float64 b) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::Min(float64, float64) ret }
  .method public static float32 MaxSingle(float32 a, float32 b) cil managed
  { ldarg.0 ldarg.1 call float32 [System.Private.CoreLib]System.MathF::Max(float32, float32) ret }
  .method public static int32 MaxInt(int32 a, int32 b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Math::Max(int32, int32) ret }
  .method public static float64 SqrtDouble(float64 a) cil managed
  { ldarg.0 call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) ret }
  .method public static float32 AbsSingle(float32 a) cil managed
  { ldarg.0 call float32 [System.Private.CoreLib]System.MathF::Abs(float32) ret }
  .method public static float64 ScaleDouble(float64 a, int32 n) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) ret }
  // A single passed for a double parameter is widened before the double instruction reads it.
  .method public static float64 MaxOfSingle(float32 a, float64 b) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::Max(float64, float64) ret }
  .method public static uint32 RotateThree(uint32 v) cil managed
  { ldarg.0 ldc.i4.3 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint32, int32) ret }
  .method public static uint64 RotateRightWide(uint64 v) cil managed
  { ldarg.0 ldc.i4.s 65 call uint64 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint64, int32) ret }
  .method public static uint32 RotateByVariable(uint32 v, int32 n) cil managed
  { ldarg.0 ldarg.1 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint32, int32) ret }
  .method public static int32 LeadingZeros(uint32 v) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint32) ret }
  .method public static int32 TrailingZerosWide(int64 v) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(int64) ret }
  .method public static int32 PopCountNative(native uint v) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::PopCount(native uint) ret }
  .method public static int32 Log2Narrow(uint32 v) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(uint32) ret }
  .method public static bool HasFlagBoxed(valuetype Itp.Colors c) cil managed
  {
    ldarg.0 box Itp.Colors ldc.i4.2 box Itp.Colors
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static bool HasFlagConstrained(valuetype Itp.Colors c) cil managed
  {
    ldarga.s 0 ldc.i4.2 box Itp.Colors
    constrained. Itp.Colors
    callvirt instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static bool HasFlagWide(valuetype Itp.Wide w) cil managed
  {
    ldarg.0 box Itp.Wide ldc.i8 0x100000000 box Itp.Wide
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static bool HasFlagOtherEnum(valuetype Itp.Colors c) cil managed
  {
    ldarg.0 box Itp.Colors ldc.i4.2 box Itp.Small
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  // Not an enum at all: the call stays (the method decides what it makes of it).
  .method public static bool HasFlagNoEnum(int32 c) cil managed
  {
    ldarg.0 box [System.Private.CoreLib]System.Int32 ldc.i4.2 box [System.Private.CoreLib]System.Int32
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static bool X86Supported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Popcnt/X64::get_IsSupported() ret }
  .method public static uint32 X86Member(uint32 v) cil managed
  { ldarg.0 call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Popcnt::PopCount(uint32) ret }
}

.class public sequential ansi sealed Itp.LongTriple extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
}

.class public sequential ansi sealed Itp.Holder extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 n
  .field public object o
}

.class public explicit ansi sealed Itp.Blob8 extends [System.Private.CoreLib]System.ValueType
{
  .size 8
}

// The runtime-support rows: Unsafe, RuntimeHelpers, Interlocked and Thread, Object.GetType and
// Type's operators, the span indexer, JitHelpers, RuntimeFeature and MemoryMarshal.
.class public abstract sealed Itp.IntrinsRuntime extends [System.Private.CoreLib]System.Object
{
  .field assembly static valuetype Itp.Blob8 Eight at D_EIGHT
  .method public static valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<int32> SpanOfInts() cil managed
  {
    ldtoken field valuetype Itp.Blob8 Itp.IntrinsRuntime::Eight
    call valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<!!0> [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::CreateSpan<int32>(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<string> SpanOfStrings() cil managed
  {
    ldtoken field valuetype Itp.Blob8 Itp.IntrinsRuntime::Eight
    call valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<!!0> [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::CreateSpan<string>(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<int32> SpanOfHandle(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle h) cil managed
  {
    ldarg.0
    call valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<!!0> [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::CreateSpan<int32>(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    ret
  }
  .method public static string UnsafeAs(object o) cil managed
  { ldarg.0 call !!0 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::As<string>(object) ret }
  .method public static int32& AddByteOffset(int32& r, native int n) cil managed
  { ldarg.0 ldarg.1 call !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AddByteOffset<int32>(!!0&, native int) ret }
  .method public static native int ByteOffset(int32& a, int32& b) cil managed
  { ldarg.0 ldarg.1 call native int [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::ByteOffset<int32>(!!0&, !!0&) ret }
  .method public static bool AreSame(int32& a, int32& b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AreSame<int32>(!!0&, !!0&) ret }
  .method public static bool LessThan(int32& a, int32& b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::IsAddressLessThan<int32>(!!0&, !!0&) ret }
  .method public static int32 SizeOfTriple() cil managed
  { call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SizeOf<valuetype Itp.LongTriple>() ret }
  .method public static void SkipInit(int32& r) cil managed
  { ldarg.0 call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SkipInit<int32>(!!0&) ret }
  .method public static int32& UnboxInt(object o) cil managed
  { ldarg.0 call !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Unbox<int32>(object) ret }
  .method public static void CopyWide(void* d, int64& s) cil managed
  { ldarg.0 ldarg.1 call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Copy<int64>(void*, !!0&) ret }
  .method public static void CopyBlock(void* d, void* s, uint32 n) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::CopyBlock(void*, void*, uint32) ret }
  .method public static void InitBlock(void* d, uint8 v, uint32 n) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::InitBlockUnaligned(void*, uint8, uint32) ret }
  .method public static void* AsPointer(int32& r) cil managed
  { ldarg.0 call void* [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AsPointer<int32>(!!0&) ret }
  .method public static int32 OffsetToStringData() cil managed
  { call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::get_OffsetToStringData() ret }
  .method public static int32 HashCode(object o) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetHashCode(object) ret }
  .method public static bool RefsOfString() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<string>() ret }
  .method public static bool RefsOfDouble() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<float64>() ret }
  .method public static bool RefsOfHolder() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Itp.Holder>() ret }
  .method public static bool RefsOfTriple() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Itp.LongTriple>() ret }
  .method public static int32 CompareExchange(int32& r, int32 v, int32 c) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call int32 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int32&, int32, int32) ret }
  .method public static int64 CompareExchangeWide(int64& r, int64 v, int64 c) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call int64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int64&, int64, int64) ret }
  .method public static int64 ExchangeWide(int64& r, int64 v) cil managed
  { ldarg.0 ldarg.1 call int64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int64&, int64) ret }
  .method public static int32 ExchangeNarrow(int32& r, int32 v) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int32&, int32) ret }
  .method public static float64 ExchangeDouble(float64& r, float64 v) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(float64&, float64) ret }
  .method public static void Barriers() cil managed
  {
    call void [System.Private.CoreLib]System.Threading.Interlocked::MemoryBarrier()
    call void [System.Private.CoreLib]System.Threading.Thread::MemoryBarrier()
    ret
  }
  .method public static bool IsString(object o) cil managed
  {
    ldarg.0 callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ldtoken [System.Private.CoreLib]System.String
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ret
  }
  .method public static bool IsNotString(object o) cil managed
  {
    ldarg.0 callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ldtoken [System.Private.CoreLib]System.String
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Inequality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ret
  }
  // A Type that may be no RuntimeType is compared by the operator's body.
  .method public static bool SameType(class [System.Private.CoreLib]System.Type t, object o) cil managed
  {
    ldarg.0 ldarg.1 callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ret
  }
  .method public static class [System.Private.CoreLib]System.Type TypeOfTriple(valuetype Itp.LongTriple t) cil managed
  {
    ldarga.s 0 constrained. Itp.LongTriple
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ret
  }
  .method public static class [System.Private.CoreLib]System.Type TypeOfNullable(valuetype [System.Private.CoreLib]System.Nullable`1<int32> n) cil managed
  {
    ldarga.s 0 constrained. valuetype [System.Private.CoreLib]System.Nullable`1<int32>
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ret
  }
  .method public static class [System.Private.CoreLib]System.Type TypeOfReference(string s) cil managed
  {
    ldarga.s 0 constrained. [System.Private.CoreLib]System.String
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ret
  }
  .method public static int32& SpanItem(valuetype [System.Private.CoreLib]System.Span`1<int32>& s, int32 i) cil managed
  { ldarg.0 ldarg.1 call instance !0& valuetype [System.Private.CoreLib]System.Span`1<int32>::get_Item(int32) ret }
  .method public static valuetype Itp.LongTriple& ReadOnlySpanItem(valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<valuetype Itp.LongTriple>& s, int32 i) cil managed
  { ldarg.0 ldarg.1 call instance !0& valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<valuetype Itp.LongTriple>::get_Item(int32) ret }
  .method public static void Break() cil managed
  { call void [System.Private.CoreLib]System.Diagnostics.Debugger::Break() ret }
  .method public static bool DynamicCodeCompiled() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeFeature::get_IsDynamicCodeCompiled() ret }
  .method public static int32& ArrayData(int32[] a) cil managed
  { ldarg.0 call !!0& [System.Private.CoreLib]System.Runtime.InteropServices.MemoryMarshal::GetArrayDataReference<int32>(!!0[]) ret }
}

// The rows of the core library's internal helpers (called here from outside it).
.class public abstract sealed Itp.IntrinsInternal extends [System.Private.CoreLib]System.Object
{
  .method public static bool BitwiseColors() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Itp.Colors>() ret }
  .method public static bool BitwiseDouble() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<float64>() ret }
  .method public static uint8& RawData(object o) cil managed
  { ldarg.0 call uint8& [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetRawData(object) ret }
  .method public static bool ComponentSize(object o) cil managed
  { ldarg.0 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::ObjectHasComponentSize(object) ret }
  .method public static int32 TryHash(object o) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InternalTryGetHashCode(object) ret }
  .method public static bool EnumEquals(valuetype Itp.Wide a, valuetype Itp.Wide b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Itp.Wide>(!!0, !!0) ret }
  .method public static int32 CompareColors(valuetype Itp.Colors a, valuetype Itp.Colors b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Itp.Colors>(!!0, !!0) ret }
  .method public static int32 CompareWide(valuetype Itp.Wide a, valuetype Itp.Wide b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Itp.Wide>(!!0, !!0) ret }
  .method public static int32 CompareSmall(valuetype Itp.Small a, valuetype Itp.Small b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Itp.Small>(!!0, !!0) ret }
  .method public static int32 CompareInts(int32 a, int32 b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<int32>(!!0, !!0) ret }
}

// The string and hashing helpers, and Array.UnsafeStore.
.class public abstract sealed Itp.IntrinsText extends [System.Private.CoreLib]System.Object
{
  .method public static void ClearWords(native int& p, native uint n) cil managed
  { ldarg.0 ldarg.1 call void [System.Private.CoreLib]System.SpanHelpers::ClearWithReferences(native int&, native uint) ret }
  .method public static uint32 Upper(uint32 v) cil managed
  { ldarg.0 call uint32 [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::ConvertAllAsciiCharsInUInt32ToUppercase(uint32) ret }
  .method public static bool SameIgnoringCase(uint32 a, uint32 b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt32OrdinalIgnoreCaseAscii(uint32, uint32) ret }
  .method public static bool SameIgnoringCaseWide(uint64 a, uint64 b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt64OrdinalIgnoreCaseAscii(uint64, uint64) ret }
  .method public static native uint Widen(uint8* s, char* d, native uint n) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call native uint [System.Private.CoreLib]System.Text.ASCIIUtility::WidenAsciiToUtf16(uint8*, char*, native uint) ret }
  // Two locals' addresses: one step in place, no address load left.
  .method public static uint32 MarvinLocals(uint32 a, uint32 b) cil managed
  {
    .locals init (uint32 p0, uint32 p1)
    ldarg.0 stloc.0 ldarg.1 stloc.1
    ldloca.s 0 ldloca.s 1 call void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&)
    ldloc.0 ldloc.1 xor ret
  }
  // Arguments' addresses given as parameters: the step stays a call.
  .method public static void MarvinPointers(uint32& a, uint32& b) cil managed
  { ldarg.0 ldarg.1 call void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&) ret }
  .method public static void StoreInt(int32[] a, int32 i, int32 v) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call void [System.Private.CoreLib]System.Array::UnsafeStore<int32>(!!0[], int32, !!0) ret }
  .method public static void StoreString(string[] a, int32 i, string v) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call void [System.Private.CoreLib]System.Array::UnsafeStore<string>(!!0[], int32, !!0) ret }
  .method public static void StoreTriple(valuetype Itp.LongTriple[] a, int32 i, valuetype Itp.LongTriple v) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call void [System.Private.CoreLib]System.Array::UnsafeStore<valuetype Itp.LongTriple>(!!0[], int32, !!0) ret }
  .method public static void StoreOpen<T>(!!T[] a, int32 i, !!T v) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call void [System.Private.CoreLib]System.Array::UnsafeStore<!!T>(!!0[], int32, !!0) ret }
}

// Invalid by design: `constrained.` of a class that is no enum, for a method of Enum.
.class public abstract sealed Itp.IntrinsBad extends [System.Private.CoreLib]System.Object
{
  .method public static bool HasFlagConstrainedNoEnum(int32 c) cil managed
  {
    ldarga.s 0 ldc.i4.2 box [System.Private.CoreLib]System.Int32
    constrained. [System.Private.CoreLib]System.Int32
    callvirt instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
}

.data D_EIGHT = bytearray (01 00 00 00 02 00 00 00)
