// Call sites of core-library methods the importer expands inline (tests/jit/import/intrinsics-test.cpp).
.class public auto ansi Imp.Intrins extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public static class [System.Private.CoreLib]System.Type TypeOf(object o) cil managed
  { ldarg.0 callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType() ret }
  .method public static float64 SqrtOf(float64 x) cil managed
  { ldarg.0 call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) ret }
  .method public static float64 AbsOf(float64 x) cil managed
  { ldarg.0 call float64 [System.Private.CoreLib]System.Math::Abs(float64) ret }
  .method public static float64 SinOf(float64 x) cil managed
  { ldarg.0 call float64 [System.Private.CoreLib]System.Math::Sin(float64) ret }
  .method public static float64 SqrtOfFour() cil managed
  { ldc.r8 4.0 call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) ret }
  .method public static float64 SqrtOfMinusOne() cil managed
  { ldc.r8 -1.0 call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) ret }
  .method public static float64 AsinOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Asin(float64) ret }
  .method public static float64 AtanhOfOne() cil managed
  { ldc.r8 1.0 call float64 [System.Private.CoreLib]System.Math::Atanh(float64) ret }
  .method public static float64 AcoshOfOne() cil managed
  { ldc.r8 1.0 call float64 [System.Private.CoreLib]System.Math::Acosh(float64) ret }
  .method public static float64 RoundOfTwoAndAHalf() cil managed
  { ldc.r8 2.5 call float64 [System.Private.CoreLib]System.Math::Round(float64) ret }
  .method public static float64 RoundOfMinusPointFour() cil managed
  { ldc.r8 -0.4 call float64 [System.Private.CoreLib]System.Math::Round(float64) ret }
  .method public static int32 MinOf(int32 a, int32 b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Math::Min(int32, int32) ret }
  .method public static uint32 MaxOfUnsigned(uint32 a, uint32 b) cil managed
  { ldarg.0 ldarg.1 call uint32 [System.Private.CoreLib]System.Math::Max(uint32, uint32) ret }
  .method public static int64 MaxOfLong(int64 a, int64 b) cil managed
  { ldarg.0 ldarg.1 call int64 [System.Private.CoreLib]System.Math::Max(int64, int64) ret }
  .method public static uint64 MinOfUnsignedLong(uint64 a, uint64 b) cil managed
  { ldarg.0 ldarg.1 call uint64 [System.Private.CoreLib]System.Math::Min(uint64, uint64) ret }
  .method public static float64 MinOfDouble(float64 a, float64 b) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::Min(float64, float64) ret }
  .method public static float64 RoundOf(float64 x) cil managed
  { ldarg.0 call float64 [System.Private.CoreLib]System.Math::Round(float64) ret }
  .method public static float64 FloorOf(float64 x) cil managed
  { ldarg.0 call float64 [System.Private.CoreLib]System.Math::Floor(float64) ret }
  .method public static float64 CeilingOf(float64 x) cil managed
  { ldarg.0 call float64 [System.Private.CoreLib]System.Math::Ceiling(float64) ret }
  .method public static float32 FloorOfSingle(float32 x) cil managed
  { ldarg.0 call float32 [System.Private.CoreLib]System.MathF::Floor(float32) ret }
  .method public static float64 FoldAbsOfMinusThree() cil managed
  { ldc.r8 -3.0 call float64 [System.Private.CoreLib]System.Math::Abs(float64) ret }
  .method public static float64 FoldAsinOfHalf() cil managed
  { ldc.r8 0.5 call float64 [System.Private.CoreLib]System.Math::Asin(float64) ret }
  .method public static float64 FoldAsinhOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Asinh(float64) ret }
  .method public static float64 FoldAcosOfHalf() cil managed
  { ldc.r8 0.5 call float64 [System.Private.CoreLib]System.Math::Acos(float64) ret }
  .method public static float64 FoldAtanOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Atan(float64) ret }
  .method public static float64 FoldAtanhOfHalf() cil managed
  { ldc.r8 0.5 call float64 [System.Private.CoreLib]System.Math::Atanh(float64) ret }
  .method public static float64 FoldCosOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Cos(float64) ret }
  .method public static float64 FoldCbrtOfTwentySeven() cil managed
  { ldc.r8 27.0 call float64 [System.Private.CoreLib]System.Math::Cbrt(float64) ret }
  .method public static float64 FoldCoshOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Cosh(float64) ret }
  .method public static float64 FoldSinOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Sin(float64) ret }
  .method public static float64 FoldSinhOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Sinh(float64) ret }
  .method public static float64 FoldTanOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Tan(float64) ret }
  .method public static float64 FoldTanhOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Tanh(float64) ret }
  .method public static float64 FoldSinOfNaN() cil managed
  { ldc.r8 (00 00 00 00 00 00 F8 7F) call float64 [System.Private.CoreLib]System.Math::Sin(float64) ret }
  .method public static float64 FoldRoundOfThreeAndAHalf() cil managed
  { ldc.r8 3.5 call float64 [System.Private.CoreLib]System.Math::Round(float64) ret }
  .method public static float64 FoldRoundOfMinusTwoAndAHalf() cil managed
  { ldc.r8 -2.5 call float64 [System.Private.CoreLib]System.Math::Round(float64) ret }
  .method public static float64 FoldRoundOfMinusPointThree() cil managed
  { ldc.r8 -0.3 call float64 [System.Private.CoreLib]System.Math::Round(float64) ret }
  .method public static float64 FoldRoundOfJustBelowAHalf() cil managed
  { ldc.r8 (FF FF FF FF FF FF DF 3F) call float64 [System.Private.CoreLib]System.Math::Round(float64) ret }
  .method public static float64 FoldRoundOfTwoToTheSixtyFour() cil managed
  { ldc.r8 (00 00 00 00 00 00 F0 43) call float64 [System.Private.CoreLib]System.Math::Round(float64) ret }
  .method public static float64 KeepAcosOfTwo() cil managed
  { ldc.r8 2.0 call float64 [System.Private.CoreLib]System.Math::Acos(float64) ret }
  .method public static float64 KeepAcoshOfHalf() cil managed
  { ldc.r8 0.5 call float64 [System.Private.CoreLib]System.Math::Acosh(float64) ret }
  .method public static float64 KeepAsinOfNaN() cil managed
  { ldc.r8 (00 00 00 00 00 00 F8 7F) call float64 [System.Private.CoreLib]System.Math::Asin(float64) ret }
  .method public static float64 KeepSinOfInfinity() cil managed
  { ldc.r8 (00 00 00 00 00 00 F0 7F) call float64 [System.Private.CoreLib]System.Math::Sin(float64) ret }
  .method public static float64 KeepCosOfMinusInfinity() cil managed
  { ldc.r8 (00 00 00 00 00 00 F0 FF) call float64 [System.Private.CoreLib]System.Math::Cos(float64) ret }
  .method public static float64 KeepTanOfInfinity() cil managed
  { ldc.r8 (00 00 00 00 00 00 F0 7F) call float64 [System.Private.CoreLib]System.Math::Tan(float64) ret }
  .method public static float64 KeepExpOfOne() cil managed
  { ldc.r8 1.0 call float64 [System.Private.CoreLib]System.Math::Exp(float64) ret }
  .method public static float64 RoundWithDigitsOfTwoAndAHalf() cil managed
  { ldc.r8 2.5 ldc.i4.0 call float64 [System.Private.CoreLib]System.Math::Round(float64, int32) ret }
  .method public static float64 RoundWithDigitsOf(float64 x) cil managed
  { ldarg.0 ldc.i4.0 call float64 [System.Private.CoreLib]System.Math::Round(float64, int32) ret }
  .method public static int32 AbsOfInt(int32 x) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Math::Abs(int32) ret }
  .method public static int32 AbsOfIntConstant() cil managed
  { ldc.i4.s -7 call int32 [System.Private.CoreLib]System.Math::Abs(int32) ret }
  .method public static int32 StringLength(string s) cil managed
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() ret }
  .method public static char StringChar(string s, int32 i) cil managed
  { ldarg.0 ldarg.1 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) ret }
  .method public static int32 ArrayLength(class [System.Private.CoreLib]System.Array a) cil managed
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.Array::get_Length() ret }
  .method public static int32 ArrayRank(class [System.Private.CoreLib]System.Array a) cil managed
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.Array::get_Rank() ret }
  .method public static bool RefsOfInt() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<int32>() ret }
  .method public static bool VectorAccelerated() cil managed
  { call bool [System.Private.CoreLib]System.Numerics.Vector::get_IsHardwareAccelerated() ret }
  .method public static int32 Increment(int32& p) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) ret }
  .method public static int64 AddLong(int64& p, int64 v) cil managed
  { ldarg.0 ldarg.1 call int64 [System.Private.CoreLib]System.Threading.Interlocked::Add(int64&, int64) ret }
  .method public static int32 ExchangeInt(int32& p, int32 v) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int32&, int32) ret }
  .method public static object CasObject(object& p, object v, object c) cil managed
  { ldarg.0 ldarg.1 ldarg.2 call object [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(object&, object, object) ret }
  .method public static int64 ReadLong(int64& p) cil managed
  { ldarg.0 call int64 [System.Private.CoreLib]System.Threading.Interlocked::Read(int64&) ret }
  .method public static int32 VolatileReadInt(int32& p) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Threading.Volatile::Read(int32&) ret }
  .method public static void VolatileWriteBool(bool& p, bool v) cil managed
  { ldarg.0 ldarg.1 call void [System.Private.CoreLib]System.Threading.Volatile::Write(bool&, bool) ret }
  .method public static void Barrier() cil managed
  { call void [System.Private.CoreLib]System.Threading.Interlocked::MemoryBarrier() ret }
  .method public static void MonitorEnter(object o) cil managed
  { ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object) ret }
  .method public static void MonitorEnterFlag(object o, bool& taken) cil managed
  { ldarg.0 ldarg.1 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&) ret }
  .method public static void MonitorExit(object o) cil managed
  { ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object) ret }
  .method public static bool LittleEndian() cil managed
  { ldsfld bool [System.Private.CoreLib]System.BitConverter::IsLittleEndian ret }
  .method public static native int ZeroPointer() cil managed
  { ldsfld native int [System.Private.CoreLib]System.IntPtr::Zero ret }
  .method public static bool TypeEqIntInt() cil managed
  { ldtoken int32 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ldtoken int32 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type) ret }
  .method public static bool TypeEqIntLong() cil managed
  { ldtoken int32 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ldtoken int64 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type) ret }
  .method public static bool TypeNeIntLong() cil managed
  { ldtoken int32 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ldtoken int64 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) call bool [System.Private.CoreLib]System.Type::op_Inequality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type) ret }
  .method public static bool TypeEqIntStruct() cil managed
  { ldtoken int32 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ldtoken Imp.Triple call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type) ret }
  .method public static bool TypeEqStringObject() cil managed
  { ldtoken string call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ldtoken object call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type) ret }
  .method public static int32 CreateInt() cil managed
  { call !!0 [System.Private.CoreLib]System.Activator::CreateInstance<int32>() ret }
  .method public static class Imp.Plain CreatePlain() cil managed
  { call !!0 [System.Private.CoreLib]System.Activator::CreateInstance<class Imp.Plain>() ret }
  .method public static void CopyUnaligned16(void* d, void* s) cil managed
  { ldarg.0 ldarg.1 ldc.i4.s 16 call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::CopyBlockUnaligned(void*, void*, uint32) ret }
  .method public static void CopyUnaligned24(void* d, void* s) cil managed
  { ldarg.0 ldarg.1 ldc.i4.s 24 call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::CopyBlockUnaligned(void*, void*, uint32) ret }
  .method public static int32 SpanItem(valuetype [System.Private.CoreLib]System.Span`1<int32> s, int32 i) cil managed
  { ldarga.s s ldarg.1 call instance !0& valuetype [System.Private.CoreLib]System.Span`1<int32>::get_Item(int32) ldind.i4 ret }
  .method public static object ExchangeObject(object& p, object v) cil managed
  { ldarg.0 ldarg.1 call object [System.Private.CoreLib]System.Threading.Interlocked::Exchange(object&, object) ret }
  .method public static float64 ExchangeDouble(float64& p, float64 v) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(float64&, float64) ret }
  .method public static float32 ExchangeSingle(float32& p, float32 v) cil managed
  { ldarg.0 ldarg.1 call float32 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(float32&, float32) ret }
  .method public static bool VolatileReadBool(bool& p) cil managed
  { ldarg.0 call bool [System.Private.CoreLib]System.Threading.Volatile::Read(bool&) ret }
  .method public static int8 ThreadVolatileReadSByte(int8& p) cil managed
  { ldarg.0 call int8 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int8&) ret }
  .method public static void ThreadVolatileWriteObject(object& p, object v) cil managed
  { ldarg.0 ldarg.1 call void [System.Private.CoreLib]System.Threading.Thread::VolatileWrite(object&, object) ret }
  .method public static valuetype Imp.Twelve& AddTwelve(valuetype Imp.Twelve& p, int32 n) cil managed
  { ldarg.0 ldarg.1 call !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Add<valuetype Imp.Twelve>(!!0&, int32) ret }
  .method public static int64& AsLongRef(int32& p) cil managed
  { ldarg.0 call !!1& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::As<int32, int64>(!!0&) ret }
  .method public static int32 CompareBytes(valuetype Imp.ByteEnum a, valuetype Imp.ByteEnum b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Imp.ByteEnum>(!!0, !!0) ret }
  .method public static int32 CompareUnsigned(valuetype Imp.UIntEnum a, valuetype Imp.UIntEnum b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Imp.UIntEnum>(!!0, !!0) ret }
  .method public static int32 AndInt(int32& p, int32 v) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Threading.Interlocked::And(int32&, int32) ret }
  .method public static int32 OrInt(int32& p, int32 v) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Threading.Interlocked::Or(int32&, int32) ret }
  .method public static class [System.Private.CoreLib]System.Reflection.Assembly ExecutingAssembly() cil managed
  { call class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Reflection.Assembly::GetExecutingAssembly() ret }
  .method public static class [System.Private.CoreLib]System.Reflection.MethodBase CurrentMethod() cil managed
  { call class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Reflection.MethodBase::GetCurrentMethod() ret }
  .method public static void DebuggerBreak() cil managed
  { call void [System.Private.CoreLib]System.Diagnostics.Debugger::Break() ret }
  .method public static int32 PtrToInt(native int p) cil managed
  { ldarg.0 call !!0 [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::PtrToStructure<int32>(native int) ret }
  .method public static int32& ArrayDataReference(int32[] a) cil managed
  { ldarg.0 call !!0& [System.Private.CoreLib]System.Runtime.InteropServices.MemoryMarshal::GetArrayDataReference<int32>(!!0[]) ret }
  .method public static int32 GenericGetInt(int32[] a, int32 i) cil managed
  {
    .locals init (int32 v)
    ldarg.0 ldarg.1 ldloca.s v call instance void [System.Private.CoreLib]System.Array::GetGenericValueImpl<int32>(int32, !!0&) ldloc.0 ret
  }
  .method public static void GenericSetObject(object[] a, int32 i, object v) cil managed
  { ldarg.0 ldarg.1 ldarga.s v call instance void [System.Private.CoreLib]System.Array::SetGenericValueImpl<object>(int32, !!0&) ret }
  .method public static bool HasFlagOfBoxes(valuetype Imp.Small e) cil managed
  { ldarg.0 box Imp.Small ldc.i4.2 box Imp.Small call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret }
  .method public static bool BitwiseOfSingle() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<float32>() ret }
  .method public static bool BitwiseOfSmall() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Imp.Small>() ret }
  .field assembly static valuetype Imp.Blob16 SpanData at D_SPAN16
  .field assembly static valuetype Imp.BlobPastTheImage PastTheImage at D_SPAN16
  .method public static valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<int32> SpanOfData() cil managed
  { ldtoken field valuetype Imp.Blob16 Imp.Intrins::SpanData call valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<!!0> [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::CreateSpan<int32>(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle) ret }
  .method public static valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<int32> SpanPastTheImage() cil managed
  { ldtoken field valuetype Imp.BlobPastTheImage Imp.Intrins::PastTheImage call valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<!!0> [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::CreateSpan<int32>(valuetype [System.Private.CoreLib]System.RuntimeFieldHandle) ret }
  .method public static void VectorCheckOfInt() cil managed
  { call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<int32>()
    call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector64BaseType<uint8>()
    call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<native uint>()
    call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector256BaseType<float64>() ret }
  .method public static void VectorCheckOfBool() cil managed
  { call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedIntrinsicsVector128BaseType<bool>() ret }
  .method public static void VectorCheckOfChar() cil managed
  { call void [System.Private.CoreLib]System.ThrowHelper::ThrowForUnsupportedNumericsVectorBaseType<char>() ret }
}

.class public auto ansi sealed Imp.Small extends [System.Private.CoreLib]System.Enum
{ .field public specialname rtspecialname int32 value__ }
.class public auto ansi sealed Imp.UIntEnum extends [System.Private.CoreLib]System.Enum
{ .field public specialname rtspecialname uint32 value__ }
.class public sequential ansi sealed Imp.Twelve extends [System.Private.CoreLib]System.ValueType
{ .field public int32 a .field public int32 b .field public int32 c }
.class public explicit ansi sealed Imp.Blob16 extends [System.Private.CoreLib]System.ValueType
{ .size 16 }
// Far larger than any section of this image: its data would run past the image's end.
.class public explicit ansi sealed Imp.BlobPastTheImage extends [System.Private.CoreLib]System.ValueType
{ .size 16777216 }
.data D_SPAN16 = bytearray (01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00)

// Accesses through the address of a local, for the alias analysis.
.class public auto ansi abstract sealed Imp.Alias extends [System.Private.CoreLib]System.Object
{
  .method public static void Take(int32& p) cil managed
  { ret }
  .method public static int32 IntThroughAddress() cil managed
  {
    .locals init (int32 x)
    ldloca.s x ldc.i4.5 stind.i4 ldloca.s x ldind.i4 ret
  }
  .method public static int64 LongThroughAddress() cil managed
  {
    .locals init (int64 x)
    ldloca.s x ldc.i8 5 stind.i8 ldloca.s x ldind.i8 ret
  }
  .method public static int32 ByteImmediateThroughAddress() cil managed
  {
    .locals init (uint8 x)
    ldloca.s x ldc.i4.5 stind.i1 ldloc.0 ret
  }
  .method public static int32 ByteThroughAddress() cil managed
  {
    .locals init (uint8 x)
    ldloca.s x ldc.i4.5 stind.i1 ldloca.s x ldind.u1 ret
  }
  .method public static int32 IntOfAFloatLocal() cil managed
  {
    .locals init (float32 f)
    ldloca.s f ldind.i4 ret
  }
  .method public static int32 AddressPassedToACall() cil managed
  {
    .locals init (int32 x)
    ldloca.s x ldc.i4.5 stind.i4 ldloca.s x call void Imp.Alias::Take(int32&) ldloc.0 ret
  }
  .method public static int32 NoAddressTaken(int32 a) cil managed
  { ldarg.0 ldc.i4.1 add ret }
}
.class public auto ansi abstract sealed Imp.Ssa extends [System.Private.CoreLib]System.Object
{
  // v assigned in both arms and read after the join.
  .method public static int32 Join(bool which) cil managed
  {
    .locals init (int32 v)
    ldarg.0 brfalse.s ELSE
    ldc.i4.s 11 stloc.0
    br.s AFTER
  ELSE:
    ldc.i4.s 22 stloc.0
  AFTER:
    ldloc.0 ldc.i4.1 add ret
  }
  // v assigned once: no merge anywhere.
  .method public static int32 Once(bool which) cil managed
  {
    .locals init (int32 v)
    ldarg.0 stloc.0
    ldarg.0 brfalse.s ELSE
    ldloc.0 ret
  ELSE:
    ldloc.0 ldc.i4.1 add ret
  }
  // v's address is taken: it stays in memory, with no versions.
  .method public static int32 Indirect(bool which) cil managed
  {
    .locals init (int32 v)
    ldarg.0 brfalse.s ELSE
    ldc.i4.s 11 stloc.0
    br.s AFTER
  ELSE:
    ldc.i4.s 22 stloc.0
  AFTER:
    ldloca.s v call void Imp.Alias::Take(int32&)
    ldloc.0 ret
  }
  // The argument is read, then reassigned: the assignment is a new version.
  .method public static int32 ArgAssigned(int32 a) cil managed
  {
    ldarg.0 ldc.i4.1 add starg.s a
    ldarg.0 ret
  }
  // v is 3 on both arms: the join's phi is the constant 3 and v + 1 folds to 4.
  .method public static int32 JoinSame(bool which) cil managed
  {
    .locals init (int32 v)
    ldarg.0 brfalse.s ELSE
    ldc.i4.3 stloc.0
    br.s AFTER
  ELSE:
    ldc.i4.3 stloc.0
  AFTER:
    ldloc.0 ldc.i4.s 97 add ret
  }
  // v is 3 on one arm and 4 on the other: not a constant, the addition stays.
  .method public static int32 JoinDiffer(bool which) cil managed
  {
    .locals init (int32 v)
    ldarg.0 brfalse.s ELSE
    ldc.i4.3 stloc.0
    br.s AFTER
  ELSE:
    ldc.i4.4 stloc.0
  AFTER:
    ldloc.0 ldc.i4.s 97 add ret
  }
  // x is 3 in another block than the test, so only propagation across blocks sees it.
  .method public static int32 ConstantAcrossBlocks() cil managed
  {
    .locals init (int32 x)
    ldc.i4.3 stloc.0
    br.s TEST
  TEST:
    ldloc.0 ldc.i4.2 ble.s OTHER
    ldc.i4.7 ret
  OTHER:
    ldc.i4.8 ret
  }
  // A switch over a value known to be 1 across blocks: its range test always passes.
  .method public static int32 SwitchOverConstant() cil managed
  {
    .locals init (int32 x)
    ldc.i4.1 stloc.0
    br.s TEST
  TEST:
    ldloc.0
    switch (A, B, C)
    ldc.i4.0 ret
  A:
    ldc.i4.s 10 ret
  B:
    ldc.i4.s 11 ret
  C:
    ldc.i4.s 12 ret
  }
}
// Bounds checks the removal pass can and cannot prove; each method's comment says which stay.
.class public auto ansi abstract sealed Imp.Abc extends [System.Private.CoreLib]System.Object
{
  // i < a.Length guards a[i]: none stays.
  .method public static void Loop(int32[] a) cil managed
  {
    .locals init (int32 i)
    br.s TEST
  BODY:
    ldarg.0 ldloc.0 ldc.i4.0 stelem.i4
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.0 ldlen conv.i4 blt.s BODY
    ret
  }
  // The data reference of a fresh array: its null check goes, as a fresh array is never null.
  .method public static int32 FreshDataReference() cil managed
  {
    ldc.i4.4 newarr [System.Private.CoreLib]System.Int32
    call !!0& [System.Private.CoreLib]System.Runtime.InteropServices.MemoryMarshal::GetArrayDataReference<int32>(!!0[])
    ldind.i4 ret
  }
  // The data reference of an argument array: its null check stays.
  .method public static int32 ArgumentDataReference(int32[] a) cil managed
  {
    ldarg.0
    call !!0& [System.Private.CoreLib]System.Runtime.InteropServices.MemoryMarshal::GetArrayDataReference<int32>(!!0[])
    ldind.i4 ret
  }
  // a[9] of new int[10]: none stays.
  .method public static int32 NewNine() cil managed
  {
    ldc.i4.s 10 newarr [System.Private.CoreLib]System.Int32
    ldc.i4.s 9 ldelem.i4 ret
  }
  // a[10] of new int[10]: it stays.
  .method public static int32 NewTen() cil managed
  {
    ldc.i4.s 10 newarr [System.Private.CoreLib]System.Int32
    ldc.i4.s 10 ldelem.i4 ret
  }
  // a[i] twice: the first stays, the second goes.
  .method public static int32 Twice(int32[] a, int32 i) cil managed
  {
    ldarg.0 ldarg.1 ldelem.i4
    ldarg.0 ldarg.1 ldelem.i4
    add ret
  }
  // The loop of Loop inside a try: it stays.
  .method public static void InTry(int32[] a) cil managed
  {
    .locals init (int32 i)
    .try {
      br.s TEST
    BODY:
      ldarg.0 ldloc.0 ldc.i4.0 stelem.i4
      ldloc.0 ldc.i4.1 add stloc.0
    TEST:
      ldloc.0 ldarg.0 ldlen conv.i4 blt.s BODY
      leave.s DONE
    } finally {
      endfinally
    }
  DONE:
    ret
  }
  // a[h %un a.Length]: the length is not negative, so none stays.
  .method public static int32 RemLength(int32[] a, int32 h) cil managed
  {
    ldarg.0 ldarg.1 ldarg.0 ldlen conv.i4 rem.un ldelem.i4 ret
  }
  // a[h %un n] under n < a.Length: n may be negative (a divisor above 2^31 - 1), so it stays.
  .method public static int32 RemAny(int32[] a, int32 h, int32 n) cil managed
  {
    ldarg.2 ldarg.0 ldlen conv.i4 bge.s OUT
    ldarg.0 ldarg.1 ldarg.2 rem.un ldelem.i4 ret
  OUT:
    ldc.i4.0 ret
  }
  // Counting down from a.Length - 1 while i >= 0: none stays.
  .method public static int32 CountDown(int32[] a) cil managed
  {
    .locals init (int32 i, int32 s)
    ldarg.0 ldlen conv.i4 ldc.i4.1 sub stloc.0
    br.s TEST
  BODY:
    ldloc.1 ldarg.0 ldloc.0 ldelem.i4 add stloc.1
    ldloc.0 ldc.i4.1 sub stloc.0
  TEST:
    ldloc.0 ldc.i4.0 bge.s BODY
    ldloc.1 ret
  }
  // i <= a.Length guards a[i]: it stays.
  .method public static void LoopLe(int32[] a) cil managed
  {
    .locals init (int32 i)
    br.s TEST
  BODY:
    ldarg.0 ldloc.0 ldc.i4.0 stelem.i4
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.0 ldlen conv.i4 ble.s BODY
    ret
  }
  // (uint)i < (uint)a.Length guards a[i]: none stays.
  .method public static int32 UnsignedGuard(int32[] a, int32 i) cil managed
  {
    ldarg.1 ldarg.0 ldlen conv.i4 bge.un.s OUT
    ldarg.0 ldarg.1 ldelem.i4 ret
  OUT:
    ldc.i4.0 ret
  }
  // Unsigned i >= a.Length says nothing signed about i, so b[i] under i < b.Length stays.
  .method public static int32 UnsignedElse(int32[] a, int32[] b, int32 i) cil managed
  {
    ldarg.2 ldarg.0 ldlen conv.i4 blt.un.s OUT
    ldarg.2 ldarg.1 ldlen conv.i4 bge.s OUT
    ldarg.1 ldarg.2 ldelem.i4 ret
  OUT:
    ldc.i4.0 ret
  }
}
