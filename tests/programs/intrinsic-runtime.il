// Calls of the runtime-support classes the interpreter replaces with instructions (Unsafe,
// RuntimeHelpers, Interlocked, Object.GetType and Type's operators, the span indexer,
// MemoryMarshal, and the internal helpers of RuntimeHelpers and JitHelpers), each made directly and again through its address (the body, never replaced),
// with the same arguments: the answers, the exceptions (null receivers and locations, bad
// unboxes, span bounds at -1 and at the length) and the memory effects must agree. A failed
// check returns its number, 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'intrinsic-runtime'
{
  // RuntimeHelpers' and JitHelpers' assembly-internal helpers are called directly.
  .custom instance void System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::.ctor(string) = ( 01 00 16 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 00 00 )
}
.class public auto ansi System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(string assemblyName) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Attribute::.ctor() ret }
}

.class public sequential ansi sealed Triple extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
}
.class public sequential ansi sealed Holder extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 n
  .field public object o
}
.class public auto ansi sealed Colors extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
}
.class public auto ansi sealed Bytes extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint8 value__
}
.class public auto ansi sealed Signed extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int8 value__
}
.class public auto ansi sealed Wide extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint64 value__
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 narrow
  .field public static int64 wide

  // --- answers that may be exceptions: -3 NullReferenceException, -4 InvalidCastException,
  // -2 IndexOutOfRangeException

  .method public static int32 Unbox(object o, bool body) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarg.1 brtrue.s Body
      ldarg.0 call !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Unbox<int32>(object)
      ldind.i4 stloc.0 leave.s Done
    Body:
      ldarg.0 ldftn !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Unbox<int32>(object)
      calli int32&(object) ldind.i4 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i4.s -3 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.InvalidCastException {
      pop ldc.i4.s -4 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }

  // 1 when the object's type is String, 0 when another, -3 for a null object.
  .method public static int32 IsString(object o, bool body) cil managed
  {
    .locals init (int32 r, class [System.Private.CoreLib]System.Type t)
    .try {
      ldarg.1 brtrue.s Body
      ldarg.0 callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
      ldtoken [System.Private.CoreLib]System.String
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      stloc.0 leave.s Done
    Body:
      ldarg.0 ldftn instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
      calli instance class [System.Private.CoreLib]System.Type()
      ldtoken [System.Private.CoreLib]System.String
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldftn bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      calli bool(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i4.s -3 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }

  // The inequality operator on the object's type and Int32's: 1 when they differ.
  .method public static int32 IsNotInt(object o, bool body) cil managed
  {
    ldarg.0 callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ldtoken [System.Private.CoreLib]System.Int32
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldarg.1 brtrue.s Body
    call bool [System.Private.CoreLib]System.Type::op_Inequality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ret
  Body:
    ldftn bool [System.Private.CoreLib]System.Type::op_Inequality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    calli bool(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ret
  }

  // GetType under `constrained.`: of a Nullable (1 when its type is Int32, -3 when it has no
  // value), of a struct, of a string reference.
  .method public static int32 NullableType(valuetype [System.Private.CoreLib]System.Nullable`1<int32> n) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarga.s 0 constrained. valuetype [System.Private.CoreLib]System.Nullable`1<int32>
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
      ldtoken [System.Private.CoreLib]System.Int32
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i4.s -3 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  .method public static bool TripleType(valuetype Triple t) cil managed
  {
    ldarga.s 0 constrained. Triple
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ldtoken Triple
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ldarg.0 box Triple
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ldtoken Triple
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    and ret
  }
  .method public static int32 StringType(string s) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarga.s 0 constrained. [System.Private.CoreLib]System.String
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
      ldtoken [System.Private.CoreLib]System.String
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i4.s -3 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }

  // The element of a span over the array, or -2 when the index is out of its bounds.
  .method public static int32 SpanItem(int32[] a, int32 i, bool body) cil managed
  {
    .locals init (int32 r, valuetype [System.Private.CoreLib]System.Span`1<int32> s)
    ldloca.s s ldarg.0 call instance void valuetype [System.Private.CoreLib]System.Span`1<int32>::.ctor(!0[])
    .try {
      ldarg.2 brtrue.s Body
      ldloca.s s ldarg.1 call instance !0& valuetype [System.Private.CoreLib]System.Span`1<int32>::get_Item(int32)
      ldind.i4 stloc.0 leave.s Done
    Body:
      ldloca.s s ldarg.1 ldftn instance !0& valuetype [System.Private.CoreLib]System.Span`1<int32>::get_Item(int32)
      calli instance int32&(int32) ldind.i4 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop ldc.i4.s -2 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  // The middle field of a read-only span's element (24-byte elements).
  .method public static int64 TripleItem(valuetype Triple[] a, int32 i, bool body) cil managed
  {
    .locals init (int64 r, valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<valuetype Triple> s)
    ldloca.s s ldarg.0 call instance void valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<valuetype Triple>::.ctor(!0[])
    .try {
      ldarg.2 brtrue.s Body
      ldloca.s s ldarg.1 call instance !0& valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<valuetype Triple>::get_Item(int32)
      ldfld int64 Triple::b stloc.0 leave.s Done
    Body:
      ldloca.s s ldarg.1 ldftn instance !0& valuetype [System.Private.CoreLib]System.ReadOnlySpan`1<valuetype Triple>::get_Item(int32)
      calli instance valuetype Triple&(int32) ldfld int64 Triple::b stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop ldc.i8 -2 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }

  // The distance from the array's first element to its data reference, or -3 for null.
  .method public static int64 ArrayData(int32[] a, bool body) cil managed
  {
    .locals init (int64 r)
    .try {
      ldarg.1 brtrue.s Body
      ldarg.0 call !!0& [System.Private.CoreLib]System.Runtime.InteropServices.MemoryMarshal::GetArrayDataReference<int32>(!!0[])
      br.s Got
    Body:
      ldarg.0 ldftn !!0& [System.Private.CoreLib]System.Runtime.InteropServices.MemoryMarshal::GetArrayDataReference<int32>(!!0[])
      calli int32&(int32[])
    Got:
      ldc.i4.7 stind.i4
      ldarg.0 ldc.i4.0 ldelem.i4 conv.i8 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i8 -3 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }

  // CompareExchange on the int32 and int64 statics: the old value, and the value now stored
  // (as old * 1000 + now); -3 for a null location.
  .method public static int64 Exchange32(int32 start, int32 v, int32 c, bool body) cil managed
  {
    ldarg.0 stsfld int32 Program::narrow
    ldarg.3 brtrue.s Body
    ldsflda int32 Program::narrow ldarg.1 ldarg.2
    call int32 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int32&, int32, int32)
    br.s Got
  Body:
    ldsflda int32 Program::narrow ldarg.1 ldarg.2
    ldftn int32 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int32&, int32, int32)
    calli int32(int32&, int32, int32)
  Got:
    conv.i8 ldc.i8 1000 mul ldsfld int32 Program::narrow conv.i8 add ret
  }
  .method public static int64 Exchange64(int64 start, int64 v, int64 c, bool body) cil managed
  {
    ldarg.0 stsfld int64 Program::wide
    ldarg.3 brtrue.s Body
    ldsflda int64 Program::wide ldarg.1 ldarg.2
    call int64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int64&, int64, int64)
    br.s Got
  Body:
    ldsflda int64 Program::wide ldarg.1 ldarg.2
    ldftn int64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int64&, int64, int64)
    calli int64(int64&, int64, int64)
  Got:
    ldc.i8 1000 mul ldsfld int64 Program::wide add ret
  }
  .method public static int64 Swap64(int64 start, int64 v, bool body) cil managed
  {
    ldarg.0 stsfld int64 Program::wide
    ldarg.2 brtrue.s Body
    ldsflda int64 Program::wide ldarg.1
    call int64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int64&, int64)
    br.s Got
  Body:
    ldsflda int64 Program::wide ldarg.1
    ldftn int64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int64&, int64)
    calli int64(int64&, int64)
  Got:
    ldc.i8 1000 mul ldsfld int64 Program::wide add ret
  }
  .method public static int64 SwapNull(bool body) cil managed
  {
    .locals init (int64 r)
    .try {
      ldarg.0 brtrue.s Body
      ldc.i4.0 conv.u ldc.i8 5
      call int64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int64&, int64)
      stloc.0 leave.s Done
    Body:
      ldc.i4.0 conv.u ldc.i8 5
      ldftn int64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int64&, int64)
      calli int64(int64&, int64)
      stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i8 -3 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }

  // --- Unsafe's address arithmetic over the elements of an int32 array

  .method public static int64 ByteOffset(int32[] a, int32 i, int32 j, bool body) cil managed
  {
    ldarg.0 ldarg.1 ldelema int32 ldarg.0 ldarg.2 ldelema int32
    ldarg.3 brtrue.s Body
    call native int [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::ByteOffset<int32>(!!0&, !!0&)
    conv.i8 ret
  Body:
    ldftn native int [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::ByteOffset<int32>(!!0&, !!0&)
    calli native int(int32&, int32&)
    conv.i8 ret
  }
  // AreSame, IsAddressLessThan and IsAddressGreaterThan of elements i and j, as bits 0, 1 and 2.
  .method public static int32 Compare(int32[] a, int32 i, int32 j, bool body) cil managed
  {
    ldarg.3 brtrue Body
    ldarg.0 ldarg.1 ldelema int32 ldarg.0 ldarg.2 ldelema int32
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AreSame<int32>(!!0&, !!0&)
    ldarg.0 ldarg.1 ldelema int32 ldarg.0 ldarg.2 ldelema int32
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::IsAddressLessThan<int32>(!!0&, !!0&)
    ldc.i4.1 shl or
    ldarg.0 ldarg.1 ldelema int32 ldarg.0 ldarg.2 ldelema int32
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::IsAddressGreaterThan<int32>(!!0&, !!0&)
    ldc.i4.2 shl or
    ret
  Body:
    ldarg.0 ldarg.1 ldelema int32 ldarg.0 ldarg.2 ldelema int32
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AreSame<int32>(!!0&, !!0&)
    calli bool(int32&, int32&)
    ldarg.0 ldarg.1 ldelema int32 ldarg.0 ldarg.2 ldelema int32
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::IsAddressLessThan<int32>(!!0&, !!0&)
    calli bool(int32&, int32&)
    ldc.i4.1 shl or
    ldarg.0 ldarg.1 ldelema int32 ldarg.0 ldarg.2 ldelema int32
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::IsAddressGreaterThan<int32>(!!0&, !!0&)
    calli bool(int32&, int32&)
    ldc.i4.2 shl or
    ret
  }
  // The element n bytes after element i, and n bytes before element j.
  .method public static int32 Offsets(int32[] a, int32 i, int32 n, bool body) cil managed
  {
    ldarg.3 brtrue.s Body
    ldarg.0 ldarg.1 ldelema int32 ldarg.2 conv.i
    call !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AddByteOffset<int32>(!!0&, native int)
    ldarg.2 conv.i
    call !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AddByteOffset<int32>(!!0&, native int)
    ldarg.2 conv.i
    call !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SubtractByteOffset<int32>(!!0&, native int)
    ldind.i4 ret
  Body:
    ldarg.0 ldarg.1 ldelema int32 ldarg.2 conv.i
    ldftn !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AddByteOffset<int32>(!!0&, native int)
    calli int32&(int32&, native int)
    ldarg.2 conv.i
    ldftn !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AddByteOffset<int32>(!!0&, native int)
    calli int32&(int32&, native int)
    ldarg.2 conv.i
    ldftn !!0& [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SubtractByteOffset<int32>(!!0&, native int)
    calli int32&(int32&, native int)
    ldind.i4 ret
  }

  // Copy, CopyBlock and InitBlock on stack memory: the sum of the bytes after
  // InitBlock(v, 8 bytes), CopyBlock of 4 of them over the start of a zeroed second block, and
  // Copy of a long into the third.
  .method public static int64 Blocks(uint8 v, int64 l, bool body) cil managed
  {
    .locals init (uint8* a, uint8* b, int64 sum, int32 i)
    ldc.i4.s 24 conv.u localloc stloc.0
    ldloc.0 ldc.i4.0 ldc.i4.s 24 initblk
    ldloc.0 ldc.i4.8 add stloc.1
    ldarg.2 brtrue.s Body
    ldloc.0 ldarg.0 ldc.i4.8
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::InitBlockUnaligned(void*, uint8, uint32)
    ldloc.1 ldloc.0 ldc.i4.4
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::CopyBlock(void*, void*, uint32)
    ldloc.0 ldc.i4.s 16 add ldarga.s 1
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Copy<int64>(void*, !!0&)
    br.s Sum
  Body:
    ldloc.0 ldarg.0 ldc.i4.8
    ldftn void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::InitBlockUnaligned(void*, uint8, uint32)
    calli void(void*, uint8, uint32)
    ldloc.1 ldloc.0 ldc.i4.4
    ldftn void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::CopyBlock(void*, void*, uint32)
    calli void(void*, void*, uint32)
    ldloc.0 ldc.i4.s 16 add ldarga.s 1
    ldftn void [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::Copy<int64>(void*, !!0&)
    calli void(void*, int64&)
  Sum:
    ldc.i4.0 stloc.3
  Next:
    ldloc.2 ldloc.0 ldloc.3 add ldind.u1 conv.u8 ldloc.3 conv.i8 ldc.i8 1 add mul add stloc.2
    ldloc.3 ldc.i4.1 add dup stloc.3 ldc.i4.s 24 blt.s Next
    ldloc.2 ret
  }

  // --- RuntimeHelpers

  // IsReferenceOrContainsReferences of string, float64, Holder, Triple and Colors as bits 0..4.
  .method public static int32 References(bool body) cil managed
  {
    ldarg.0 brtrue Body
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<string>()
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<float64>()
    ldc.i4.1 shl or
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Holder>()
    ldc.i4.2 shl or
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Triple>()
    ldc.i4.3 shl or
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Colors>()
    ldc.i4.4 shl or
    ret
  Body:
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<string>()
    calli bool()
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<float64>()
    calli bool()
    ldc.i4.1 shl or
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Holder>()
    calli bool()
    ldc.i4.2 shl or
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Triple>()
    calli bool()
    ldc.i4.3 shl or
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Colors>()
    calli bool()
    ldc.i4.4 shl or
    ret
  }
  // SizeOf of Triple, uint8 and object, and OffsetToStringData, as one number.
  .method public static int32 Sizes(bool body) cil managed
  {
    ldarg.0 brtrue.s Body
    call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SizeOf<valuetype Triple>()
    ldc.i4.s 100 mul
    call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SizeOf<uint8>() add
    ldc.i4.s 100 mul
    call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SizeOf<object>() add
    ldc.i4.s 100 mul
    call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::get_OffsetToStringData() add
    ret
  Body:
    ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SizeOf<valuetype Triple>()
    calli int32()
    ldc.i4.s 100 mul
    ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SizeOf<uint8>()
    calli int32() add
    ldc.i4.s 100 mul
    ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::SizeOf<object>()
    calli int32() add
    ldc.i4.s 100 mul
    ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::get_OffsetToStringData()
    calli int32() add
    ret
  }
  .method public static int32 Hash(object o, bool body) cil managed
  {
    ldarg.0
    ldarg.1 brtrue.s Body
    call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetHashCode(object)
    ret
  Body:
    ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetHashCode(object)
    calli int32(object)
    ret
  }
  // The string chars' distance from the object, read through Unsafe.As and AsPointer.
  .method public static int64 AsAndPointer(object o, bool body) cil managed
  {
    .locals init (string s)
    ldarg.1 brtrue.s Body
    ldarg.0 call !!0 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::As<string>(object) stloc.0
    ldloc.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() conv.i8
    ldsflda int64 Program::wide
    call void* [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AsPointer<int64>(!!0&)
    ldsflda int64 Program::wide conv.u sub conv.i8 add
    ret
  Body:
    ldarg.0 ldftn !!0 [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::As<string>(object)
    calli string(object) stloc.0
    ldloc.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() conv.i8
    ldsflda int64 Program::wide
    ldftn void* [System.Private.CoreLib]System.Runtime.CompilerServices.Unsafe::AsPointer<int64>(!!0&)
    calli void*(int64&)
    ldsflda int64 Program::wide conv.u sub conv.i8 add
    ret
  }

  // --- the internal helpers

  // ObjectHasComponentSize (of objects: the method is never given null), InternalTryGetHashCode
  // (of a fresh object: 0) and, for a null object, GetRawData called directly and through its
  // address: -3 when it throws.
  .method public static int32 ComponentSize(object o, bool body) cil managed
  {
    ldarg.0
    ldarg.1 brtrue.s Body
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::ObjectHasComponentSize(object)
    ret
  Body:
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::ObjectHasComponentSize(object)
    calli bool(object)
    ret
  }
  .method public static int32 TryHash(object o, bool body) cil managed
  {
    ldarg.0
    ldarg.1 brtrue.s Body
    call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InternalTryGetHashCode(object)
    ret
  Body:
    ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InternalTryGetHashCode(object)
    calli int32(object)
    ret
  }
  .method public static int32 RawDataOfNull(bool body) cil managed
  {
    .locals init (int32 r)
    .try {
      ldnull
      ldarg.0 brtrue.s Body
      call uint8& [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetRawData(object)
      br.s Got
    Body:
      ldftn uint8& [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetRawData(object)
      calli uint8&(object)
    Got:
      pop ldc.i4.1 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i4.s -3 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }
  // The first character of a string read through GetRawData (past the length).
  .method public static int32 FirstChar(string s, bool body) cil managed
  {
    ldarg.0
    ldarg.1 brtrue.s Body
    call uint8& [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetRawData(object)
    ldc.i4.4 add ldind.u2 ret
  Body:
    ldftn uint8& [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetRawData(object)
    calli uint8&(object)
    ldc.i4.4 add ldind.u2 ret
  }
  // IsBitwiseEquatable of Colors, float64, string, Holder, char and Wide as bits 0..5.
  .method public static int32 Bitwise(bool body) cil managed
  {
    ldarg.0 brtrue Body
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Colors>()
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<float64>()
    ldc.i4.1 shl or
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<string>()
    ldc.i4.2 shl or
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Holder>()
    ldc.i4.3 shl or
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<char>()
    ldc.i4.4 shl or
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Wide>()
    ldc.i4.5 shl or
    ret
  Body:
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Colors>()
    calli bool()
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<float64>()
    calli bool()
    ldc.i4.1 shl or
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<string>()
    calli bool()
    ldc.i4.2 shl or
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Holder>()
    calli bool()
    ldc.i4.3 shl or
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<char>()
    calli bool()
    ldc.i4.4 shl or
    ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Wide>()
    calli bool()
    ldc.i4.5 shl or
    ret
  }
  // EnumCompareTo (+ 10 * EnumEquals) of two enum values. A direct comparison of 8-bit enums is
  // read by its sign only: compiled code answers their difference there.
  .method public static int32 Sign(int32 v) cil managed
  { ldarg.0 ldc.i4.0 cgt ldarg.0 ldc.i4.0 clt sub ret }
  .method public static int32 CompareBytes(valuetype Bytes a, valuetype Bytes b, bool body) cil managed
  {
    ldarg.2 brtrue.s Body
    ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Bytes>(!!0, !!0) call int32 Program::Sign(int32)
    ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Bytes>(!!0, !!0)
    ldc.i4.s 10 mul add ret
  Body:
    ldarg.0 ldarg.1 ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Bytes>(!!0, !!0)
    calli int32(valuetype Bytes, valuetype Bytes)
    ldarg.0 ldarg.1 ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Bytes>(!!0, !!0)
    calli bool(valuetype Bytes, valuetype Bytes)
    ldc.i4.s 10 mul add ret
  }
  .method public static int32 CompareSigned(valuetype Signed a, valuetype Signed b, bool body) cil managed
  {
    ldarg.2 brtrue.s Body
    ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Signed>(!!0, !!0) call int32 Program::Sign(int32)
    ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Signed>(!!0, !!0)
    ldc.i4.s 10 mul add ret
  Body:
    ldarg.0 ldarg.1 ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Signed>(!!0, !!0)
    calli int32(valuetype Signed, valuetype Signed)
    ldarg.0 ldarg.1 ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Signed>(!!0, !!0)
    calli bool(valuetype Signed, valuetype Signed)
    ldc.i4.s 10 mul add ret
  }
  .method public static int32 CompareColors(valuetype Colors a, valuetype Colors b, bool body) cil managed
  {
    ldarg.2 brtrue.s Body
    ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Colors>(!!0, !!0)
    ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Colors>(!!0, !!0)
    ldc.i4.s 10 mul add ret
  Body:
    ldarg.0 ldarg.1 ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Colors>(!!0, !!0)
    calli int32(valuetype Colors, valuetype Colors)
    ldarg.0 ldarg.1 ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Colors>(!!0, !!0)
    calli bool(valuetype Colors, valuetype Colors)
    ldc.i4.s 10 mul add ret
  }
  .method public static int32 CompareWide(valuetype Wide a, valuetype Wide b, bool body) cil managed
  {
    ldarg.2 brtrue.s Body
    ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Wide>(!!0, !!0)
    ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Wide>(!!0, !!0)
    ldc.i4.s 10 mul add ret
  Body:
    ldarg.0 ldarg.1 ldftn int32 [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumCompareTo<valuetype Wide>(!!0, !!0)
    calli int32(valuetype Wide, valuetype Wide)
    ldarg.0 ldarg.1 ldftn bool [System.Private.CoreLib]System.Runtime.CompilerServices.JitHelpers::EnumEquals<valuetype Wide>(!!0, !!0)
    calli bool(valuetype Wide, valuetype Wide)
    ldc.i4.s 10 mul add ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32 check, object o, int32[] a, valuetype Triple[] t, valuetype Triple one,
                  valuetype [System.Private.CoreLib]System.Nullable`1<int32> none)
    ldc.i4.5 newarr int32 stloc.2
    ldloc.2 ldc.i4.0 ldc.i4.s 10 stelem.i4
    ldloc.2 ldc.i4.1 ldc.i4.s 11 stelem.i4
    ldloc.2 ldc.i4.2 ldc.i4.s 12 stelem.i4
    ldloc.2 ldc.i4.3 ldc.i4.s 13 stelem.i4
    ldloc.2 ldc.i4.4 ldc.i4.s 14 stelem.i4
    ldc.i4.2 newarr Triple stloc.3
    ldloc.3 ldc.i4.1 ldelema Triple ldc.i8 77 stfld int64 Triple::b
    // Unsafe.Unbox: a value, a null object, a box of another type
    ldc.i4 1 stloc.0 ldc.i4.5 box [System.Private.CoreLib]System.Int32 ldc.i4.0 call int32 Program::Unbox(object, bool) ldc.i4.5 bne.un FAIL
    ldc.i4 2 stloc.0 ldc.i4.5 box [System.Private.CoreLib]System.Int32 ldc.i4.1 call int32 Program::Unbox(object, bool) ldc.i4.5 bne.un FAIL
    ldc.i4 3 stloc.0 ldnull ldc.i4.0 call int32 Program::Unbox(object, bool) ldc.i4.s -3 bne.un FAIL
    ldc.i4 4 stloc.0 ldnull ldc.i4.1 call int32 Program::Unbox(object, bool) ldc.i4.s -3 bne.un FAIL
    ldc.i4 5 stloc.0 ldc.i8 5 box [System.Private.CoreLib]System.Int64 ldc.i4.0 call int32 Program::Unbox(object, bool) ldc.i4.s -4 bne.un FAIL
    ldc.i4 6 stloc.0 ldc.i8 5 box [System.Private.CoreLib]System.Int64 ldc.i4.1 call int32 Program::Unbox(object, bool) ldc.i4.s -4 bne.un FAIL
    // GetType and the Type operators
    ldc.i4 7 stloc.0 ldstr "x" ldc.i4.0 call int32 Program::IsString(object, bool) ldc.i4.1 bne.un FAIL
    ldc.i4 8 stloc.0 ldstr "x" ldc.i4.1 call int32 Program::IsString(object, bool) ldc.i4.1 bne.un FAIL
    ldc.i4 9 stloc.0 ldc.i4.1 box [System.Private.CoreLib]System.Int32 ldc.i4.0 call int32 Program::IsString(object, bool) ldc.i4.0 bne.un FAIL
    ldc.i4 10 stloc.0 ldc.i4.1 box [System.Private.CoreLib]System.Int32 ldc.i4.1 call int32 Program::IsString(object, bool) ldc.i4.0 bne.un FAIL
    ldc.i4 11 stloc.0 ldnull ldc.i4.0 call int32 Program::IsString(object, bool) ldc.i4.s -3 bne.un FAIL
    ldc.i4 12 stloc.0 ldnull ldc.i4.1 call int32 Program::IsString(object, bool) ldc.i4.s -3 bne.un FAIL
    ldc.i4 13 stloc.0 ldc.i4.1 box [System.Private.CoreLib]System.Int32 ldc.i4.0 call int32 Program::IsNotInt(object, bool) ldc.i4.0 bne.un FAIL
    ldc.i4 14 stloc.0 ldc.i4.1 box [System.Private.CoreLib]System.Int32 ldc.i4.1 call int32 Program::IsNotInt(object, bool) ldc.i4.0 bne.un FAIL
    ldc.i4 15 stloc.0 ldstr "x" ldc.i4.0 call int32 Program::IsNotInt(object, bool) ldc.i4.1 bne.un FAIL
    ldc.i4 16 stloc.0 ldstr "x" ldc.i4.1 call int32 Program::IsNotInt(object, bool) ldc.i4.1 bne.un FAIL
    ldc.i4 17 stloc.0 ldc.i4.7 newobj instance void valuetype [System.Private.CoreLib]System.Nullable`1<int32>::.ctor(!0) call int32 Program::NullableType(valuetype [System.Private.CoreLib]System.Nullable`1<int32>) ldc.i4.1 bne.un FAIL
    ldc.i4 76 stloc.0 ldloc.s none call int32 Program::NullableType(valuetype [System.Private.CoreLib]System.Nullable`1<int32>) ldc.i4.s -3 bne.un FAIL
    ldc.i4 18 stloc.0 ldloca.s one initobj Triple ldloc.s one call bool Program::TripleType(valuetype Triple) ldc.i4.1 bne.un FAIL
    ldc.i4 19 stloc.0 ldstr "x" call int32 Program::StringType(string) ldc.i4.1 bne.un FAIL
    ldc.i4 20 stloc.0 ldnull call int32 Program::StringType(string) ldc.i4.s -3 bne.un FAIL
    // the span indexer: in range, at -1 and at the length
    ldc.i4 21 stloc.0 ldloc.2 ldc.i4.3 ldc.i4.0 call int32 Program::SpanItem(int32[], int32, bool) ldc.i4.s 13 bne.un FAIL
    ldc.i4 22 stloc.0 ldloc.2 ldc.i4.3 ldc.i4.1 call int32 Program::SpanItem(int32[], int32, bool) ldc.i4.s 13 bne.un FAIL
    ldc.i4 23 stloc.0 ldloc.2 ldc.i4.m1 ldc.i4.0 call int32 Program::SpanItem(int32[], int32, bool) ldc.i4.s -2 bne.un FAIL
    ldc.i4 24 stloc.0 ldloc.2 ldc.i4.m1 ldc.i4.1 call int32 Program::SpanItem(int32[], int32, bool) ldc.i4.s -2 bne.un FAIL
    ldc.i4 25 stloc.0 ldloc.2 ldc.i4.5 ldc.i4.0 call int32 Program::SpanItem(int32[], int32, bool) ldc.i4.s -2 bne.un FAIL
    ldc.i4 26 stloc.0 ldloc.2 ldc.i4.5 ldc.i4.1 call int32 Program::SpanItem(int32[], int32, bool) ldc.i4.s -2 bne.un FAIL
    ldc.i4 27 stloc.0 ldnull ldc.i4.0 ldc.i4.0 call int32 Program::SpanItem(int32[], int32, bool) ldc.i4.s -2 bne.un FAIL
    ldc.i4 28 stloc.0 ldnull ldc.i4.0 ldc.i4.1 call int32 Program::SpanItem(int32[], int32, bool) ldc.i4.s -2 bne.un FAIL
    ldc.i4 29 stloc.0 ldloc.3 ldc.i4.1 ldc.i4.0 call int64 Program::TripleItem(valuetype Triple[], int32, bool) ldc.i8 77 bne.un FAIL
    ldc.i4 30 stloc.0 ldloc.3 ldc.i4.1 ldc.i4.1 call int64 Program::TripleItem(valuetype Triple[], int32, bool) ldc.i8 77 bne.un FAIL
    ldc.i4 31 stloc.0 ldloc.3 ldc.i4.2 ldc.i4.0 call int64 Program::TripleItem(valuetype Triple[], int32, bool) ldc.i8 -2 bne.un FAIL
    ldc.i4 32 stloc.0 ldloc.3 ldc.i4.2 ldc.i4.1 call int64 Program::TripleItem(valuetype Triple[], int32, bool) ldc.i8 -2 bne.un FAIL
    // MemoryMarshal.GetArrayDataReference: the first element, a null array
    ldc.i4 33 stloc.0 ldloc.2 ldc.i4.0 call int64 Program::ArrayData(int32[], bool) ldc.i8 7 bne.un FAIL
    ldc.i4 34 stloc.0 ldloc.2 ldc.i4.0 ldc.i4.s 10 stelem.i4 ldloc.2 ldc.i4.1 call int64 Program::ArrayData(int32[], bool) ldc.i8 7 bne.un FAIL
    ldc.i4 35 stloc.0 ldloc.2 ldc.i4.0 ldc.i4.s 10 stelem.i4 ldnull ldc.i4.0 call int64 Program::ArrayData(int32[], bool) ldc.i8 -3 bne.un FAIL
    ldc.i4 36 stloc.0 ldnull ldc.i4.1 call int64 Program::ArrayData(int32[], bool) ldc.i8 -3 bne.un FAIL
    // Interlocked: a swap that happens, one that does not, 64-bit values past 32 bits, null
    ldc.i4 37 stloc.0 ldc.i4.3 ldc.i4.s 9 ldc.i4.3 ldc.i4.0 call int64 Program::Exchange32(int32, int32, int32, bool) ldc.i8 3009 bne.un FAIL
    ldc.i4 38 stloc.0 ldc.i4.3 ldc.i4.s 9 ldc.i4.3 ldc.i4.1 call int64 Program::Exchange32(int32, int32, int32, bool) ldc.i8 3009 bne.un FAIL
    ldc.i4 39 stloc.0 ldc.i4.3 ldc.i4.s 9 ldc.i4.4 ldc.i4.0 call int64 Program::Exchange32(int32, int32, int32, bool) ldc.i8 3003 bne.un FAIL
    ldc.i4 40 stloc.0 ldc.i4.3 ldc.i4.s 9 ldc.i4.4 ldc.i4.1 call int64 Program::Exchange32(int32, int32, int32, bool) ldc.i8 3003 bne.un FAIL
    ldc.i4 41 stloc.0 ldc.i8 0x100000003 ldc.i8 9 ldc.i8 3 ldc.i4.0 call int64 Program::Exchange64(int64, int64, int64, bool) ldc.i8 4299262266299 bne.un FAIL
    ldc.i4 42 stloc.0 ldc.i8 0x100000003 ldc.i8 9 ldc.i8 3 ldc.i4.1 call int64 Program::Exchange64(int64, int64, int64, bool) ldc.i8 4299262266299 bne.un FAIL
    ldc.i4 43 stloc.0 ldc.i8 0x100000003 ldc.i8 9 ldc.i8 0x100000003 ldc.i4.0 call int64 Program::Exchange64(int64, int64, int64, bool) ldc.i8 4294967299009 bne.un FAIL
    ldc.i4 44 stloc.0 ldc.i8 0x100000003 ldc.i8 9 ldc.i8 0x100000003 ldc.i4.1 call int64 Program::Exchange64(int64, int64, int64, bool) ldc.i8 4294967299009 bne.un FAIL
    ldc.i4 45 stloc.0 ldc.i8 4 ldc.i8 -1 ldc.i4.0 call int64 Program::Swap64(int64, int64, bool) ldc.i8 3999 bne.un FAIL
    ldc.i4 46 stloc.0 ldc.i8 4 ldc.i8 -1 ldc.i4.1 call int64 Program::Swap64(int64, int64, bool) ldc.i8 3999 bne.un FAIL
    ldc.i4 47 stloc.0 ldc.i4.0 call int64 Program::SwapNull(bool) ldc.i8 -3 bne.un FAIL
    ldc.i4 48 stloc.0 ldc.i4.1 call int64 Program::SwapNull(bool) ldc.i8 -3 bne.un FAIL
    // Unsafe's address arithmetic: both orders, equal addresses
    ldc.i4 49 stloc.0 ldloc.2 ldc.i4.0 ldc.i4.3 ldc.i4.0 call int64 Program::ByteOffset(int32[], int32, int32, bool) ldc.i8 12 bne.un FAIL
    ldc.i4 50 stloc.0 ldloc.2 ldc.i4.0 ldc.i4.3 ldc.i4.1 call int64 Program::ByteOffset(int32[], int32, int32, bool) ldc.i8 12 bne.un FAIL
    ldc.i4 51 stloc.0 ldloc.2 ldc.i4.4 ldc.i4.1 ldc.i4.0 call int64 Program::ByteOffset(int32[], int32, int32, bool) ldc.i8 -12 bne.un FAIL
    ldc.i4 52 stloc.0 ldloc.2 ldc.i4.4 ldc.i4.1 ldc.i4.1 call int64 Program::ByteOffset(int32[], int32, int32, bool) ldc.i8 -12 bne.un FAIL
    ldc.i4 53 stloc.0 ldloc.2 ldc.i4.2 ldc.i4.2 ldc.i4.0 call int32 Program::Compare(int32[], int32, int32, bool) ldc.i4.1 bne.un FAIL
    ldc.i4 54 stloc.0 ldloc.2 ldc.i4.2 ldc.i4.2 ldc.i4.1 call int32 Program::Compare(int32[], int32, int32, bool) ldc.i4.1 bne.un FAIL
    ldc.i4 55 stloc.0 ldloc.2 ldc.i4.1 ldc.i4.2 ldc.i4.0 call int32 Program::Compare(int32[], int32, int32, bool) ldc.i4.2 bne.un FAIL
    ldc.i4 56 stloc.0 ldloc.2 ldc.i4.1 ldc.i4.2 ldc.i4.1 call int32 Program::Compare(int32[], int32, int32, bool) ldc.i4.2 bne.un FAIL
    ldc.i4 57 stloc.0 ldloc.2 ldc.i4.3 ldc.i4.2 ldc.i4.0 call int32 Program::Compare(int32[], int32, int32, bool) ldc.i4.4 bne.un FAIL
    ldc.i4 58 stloc.0 ldloc.2 ldc.i4.3 ldc.i4.2 ldc.i4.1 call int32 Program::Compare(int32[], int32, int32, bool) ldc.i4.4 bne.un FAIL
    ldc.i4 59 stloc.0 ldloc.2 ldc.i4.0 ldc.i4.4 ldc.i4.0 call int32 Program::Offsets(int32[], int32, int32, bool) ldc.i4.s 11 bne.un FAIL
    ldc.i4 60 stloc.0 ldloc.2 ldc.i4.0 ldc.i4.4 ldc.i4.1 call int32 Program::Offsets(int32[], int32, int32, bool) ldc.i4.s 11 bne.un FAIL
    ldc.i4 61 stloc.0 ldloc.2 ldc.i4.4 ldc.i4.s -8 ldc.i4.0 call int32 Program::Offsets(int32[], int32, int32, bool) ldc.i4.s 12 bne.un FAIL
    ldc.i4 62 stloc.0 ldloc.2 ldc.i4.4 ldc.i4.s -8 ldc.i4.1 call int32 Program::Offsets(int32[], int32, int32, bool) ldc.i4.s 12 bne.un FAIL
    // block copies and fills
    ldc.i4 63 stloc.0 ldc.i4 0xAB ldc.i8 0x0102030405060708 ldc.i4.0 call int64 Program::Blocks(uint8, int64, bool)
    ldc.i4 0xAB ldc.i8 0x0102030405060708 ldc.i4.1 call int64 Program::Blocks(uint8, int64, bool) bne.un FAIL
    ldc.i4 64 stloc.0 ldc.i4.0 ldc.i8 -1 ldc.i4.0 call int64 Program::Blocks(uint8, int64, bool) ldc.i8 41820 bne.un FAIL
    ldc.i4 65 stloc.0 ldc.i4 0xAB ldc.i8 0x0102030405060708 ldc.i4.0 call int64 Program::Blocks(uint8, int64, bool) ldc.i8 14034 bne.un FAIL
    // RuntimeHelpers and the sizes
    ldc.i4 66 stloc.0 ldc.i4.0 call int32 Program::References(bool) ldc.i4.5 bne.un FAIL
    ldc.i4 67 stloc.0 ldc.i4.1 call int32 Program::References(bool) ldc.i4.5 bne.un FAIL
    ldc.i4 68 stloc.0 ldc.i4.0 call int32 Program::Sizes(bool) ldc.i4 24010820 bne.un FAIL
    ldc.i4 69 stloc.0 ldc.i4.1 call int32 Program::Sizes(bool) ldc.i4 24010820 bne.un FAIL
    ldc.i4 70 stloc.0 newobj instance void [System.Private.CoreLib]System.Object::.ctor() stloc.1
    ldloc.1 ldc.i4.0 call int32 Program::Hash(object, bool) ldloc.1 ldc.i4.1 call int32 Program::Hash(object, bool) bne.un FAIL
    ldc.i4 71 stloc.0 newobj instance void [System.Private.CoreLib]System.Object::.ctor() stloc.1
    ldloc.1 ldc.i4.1 call int32 Program::Hash(object, bool) ldloc.1 ldc.i4.0 call int32 Program::Hash(object, bool) bne.un FAIL
    ldc.i4 72 stloc.0 ldnull ldc.i4.0 call int32 Program::Hash(object, bool) brtrue FAIL
    ldc.i4 73 stloc.0 ldnull ldc.i4.1 call int32 Program::Hash(object, bool) brtrue FAIL
    ldc.i4 74 stloc.0 ldstr "abc" ldc.i4.0 call int64 Program::AsAndPointer(object, bool) ldc.i8 3 bne.un FAIL
    ldc.i4 75 stloc.0 ldstr "abc" ldc.i4.1 call int64 Program::AsAndPointer(object, bool) ldc.i8 3 bne.un FAIL
    // the internal helpers of RuntimeHelpers and JitHelpers
    ldc.i4 79 stloc.0 ldstr "ab" ldc.i4.0 call int32 Program::ComponentSize(object, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 80 stloc.0 ldstr "ab" ldc.i4.1 call int32 Program::ComponentSize(object, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 81 stloc.0 ldc.i4.0 newarr [System.Private.CoreLib]System.Int32 ldc.i4.0 call int32 Program::ComponentSize(object, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 82 stloc.0 ldc.i4.0 newarr [System.Private.CoreLib]System.Int32 ldc.i4.1 call int32 Program::ComponentSize(object, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 83 stloc.0 newobj instance void [System.Private.CoreLib]System.Object::.ctor() ldc.i4.0 call int32 Program::ComponentSize(object, bool) ldc.i4 0 bne.un FAIL
    ldc.i4 84 stloc.0 newobj instance void [System.Private.CoreLib]System.Object::.ctor() ldc.i4.1 call int32 Program::ComponentSize(object, bool) ldc.i4 0 bne.un FAIL
    ldc.i4 85 stloc.0 ldnull ldc.i4.0 call int32 Program::TryHash(object, bool) ldc.i4 0 bne.un FAIL
    ldc.i4 86 stloc.0 ldnull ldc.i4.1 call int32 Program::TryHash(object, bool) ldc.i4 0 bne.un FAIL
    ldc.i4 87 stloc.0 newobj instance void [System.Private.CoreLib]System.Object::.ctor() ldc.i4.0 call int32 Program::TryHash(object, bool) ldc.i4 0 bne.un FAIL
    ldc.i4 88 stloc.0 newobj instance void [System.Private.CoreLib]System.Object::.ctor() ldc.i4.1 call int32 Program::TryHash(object, bool) ldc.i4 0 bne.un FAIL
    ldc.i4 89 stloc.0 ldc.i4.0 call int32 Program::RawDataOfNull(bool) ldc.i4 -3 bne.un FAIL
    ldc.i4 90 stloc.0 ldc.i4.1 call int32 Program::RawDataOfNull(bool) ldc.i4 -3 bne.un FAIL
    ldc.i4 91 stloc.0 ldstr "Qz" ldc.i4.0 call int32 Program::FirstChar(string, bool) ldc.i4 81 bne.un FAIL
    ldc.i4 92 stloc.0 ldstr "Qz" ldc.i4.1 call int32 Program::FirstChar(string, bool) ldc.i4 81 bne.un FAIL
    ldc.i4 93 stloc.0 ldc.i4.0 call int32 Program::Bitwise(bool) ldc.i4 49 bne.un FAIL
    ldc.i4 94 stloc.0 ldc.i4.1 call int32 Program::Bitwise(bool) ldc.i4 49 bne.un FAIL
    ldc.i4 95 stloc.0 ldc.i4 200 ldc.i4.5 ldc.i4.0 call int32 Program::CompareBytes(valuetype Bytes, valuetype Bytes, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 96 stloc.0 ldc.i4 200 ldc.i4.5 ldc.i4.1 call int32 Program::CompareBytes(valuetype Bytes, valuetype Bytes, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 97 stloc.0 ldc.i4.5 ldc.i4 200 ldc.i4.0 call int32 Program::CompareBytes(valuetype Bytes, valuetype Bytes, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 98 stloc.0 ldc.i4.5 ldc.i4 200 ldc.i4.1 call int32 Program::CompareBytes(valuetype Bytes, valuetype Bytes, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 99 stloc.0 ldc.i4 200 ldc.i4 200 ldc.i4.0 call int32 Program::CompareBytes(valuetype Bytes, valuetype Bytes, bool) ldc.i4 10 bne.un FAIL
    ldc.i4 100 stloc.0 ldc.i4 200 ldc.i4 200 ldc.i4.1 call int32 Program::CompareBytes(valuetype Bytes, valuetype Bytes, bool) ldc.i4 10 bne.un FAIL
    ldc.i4 101 stloc.0 ldc.i4.s -5 ldc.i4.3 ldc.i4.0 call int32 Program::CompareSigned(valuetype Signed, valuetype Signed, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 102 stloc.0 ldc.i4.s -5 ldc.i4.3 ldc.i4.1 call int32 Program::CompareSigned(valuetype Signed, valuetype Signed, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 103 stloc.0 ldc.i4.3 ldc.i4.s -5 ldc.i4.0 call int32 Program::CompareSigned(valuetype Signed, valuetype Signed, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 104 stloc.0 ldc.i4.3 ldc.i4.s -5 ldc.i4.1 call int32 Program::CompareSigned(valuetype Signed, valuetype Signed, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 105 stloc.0 ldc.i4.s -5 ldc.i4.s -5 ldc.i4.0 call int32 Program::CompareSigned(valuetype Signed, valuetype Signed, bool) ldc.i4 10 bne.un FAIL
    ldc.i4 106 stloc.0 ldc.i4.s -5 ldc.i4.s -5 ldc.i4.1 call int32 Program::CompareSigned(valuetype Signed, valuetype Signed, bool) ldc.i4 10 bne.un FAIL
    ldc.i4 107 stloc.0 ldc.i4 -2000000000 ldc.i4 2000000000 ldc.i4.0 call int32 Program::CompareColors(valuetype Colors, valuetype Colors, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 108 stloc.0 ldc.i4 -2000000000 ldc.i4 2000000000 ldc.i4.1 call int32 Program::CompareColors(valuetype Colors, valuetype Colors, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 109 stloc.0 ldc.i4 2000000000 ldc.i4 -2000000000 ldc.i4.0 call int32 Program::CompareColors(valuetype Colors, valuetype Colors, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 110 stloc.0 ldc.i4 2000000000 ldc.i4 -2000000000 ldc.i4.1 call int32 Program::CompareColors(valuetype Colors, valuetype Colors, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 111 stloc.0 ldc.i4 7 ldc.i4 7 ldc.i4.0 call int32 Program::CompareColors(valuetype Colors, valuetype Colors, bool) ldc.i4 10 bne.un FAIL
    ldc.i4 112 stloc.0 ldc.i4 7 ldc.i4 7 ldc.i4.1 call int32 Program::CompareColors(valuetype Colors, valuetype Colors, bool) ldc.i4 10 bne.un FAIL
    ldc.i4 113 stloc.0 ldc.i8 -1 ldc.i8 1 ldc.i4.0 call int32 Program::CompareWide(valuetype Wide, valuetype Wide, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 114 stloc.0 ldc.i8 -1 ldc.i8 1 ldc.i4.1 call int32 Program::CompareWide(valuetype Wide, valuetype Wide, bool) ldc.i4 1 bne.un FAIL
    ldc.i4 115 stloc.0 ldc.i8 1 ldc.i8 -1 ldc.i4.0 call int32 Program::CompareWide(valuetype Wide, valuetype Wide, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 116 stloc.0 ldc.i8 1 ldc.i8 -1 ldc.i4.1 call int32 Program::CompareWide(valuetype Wide, valuetype Wide, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 117 stloc.0 ldc.i8 0x10000000000 ldc.i8 0x10000000000 ldc.i4.0 call int32 Program::CompareWide(valuetype Wide, valuetype Wide, bool) ldc.i4 10 bne.un FAIL
    ldc.i4 118 stloc.0 ldc.i8 0x10000000000 ldc.i8 0x10000000000 ldc.i4.1 call int32 Program::CompareWide(valuetype Wide, valuetype Wide, bool) ldc.i4 10 bne.un FAIL
    ldc.i4 119 stloc.0 ldc.i8 0x10000000000 ldc.i8 0x10000000001 ldc.i4.0 call int32 Program::CompareWide(valuetype Wide, valuetype Wide, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 120 stloc.0 ldc.i8 0x10000000000 ldc.i8 0x10000000001 ldc.i4.1 call int32 Program::CompareWide(valuetype Wide, valuetype Wide, bool) ldc.i4 -1 bne.un FAIL
    ldc.i4 100 ret
  FAIL:
    ldloc.0 ret
  }
}
