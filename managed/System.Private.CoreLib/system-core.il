// The root of the type system: Object, ValueType, Enum, the primitive value types, Void,
// TypedReference, the runtime handle structs, RuntimeArgumentHandle, ArgIterator, Nullable`1,
// DateTime and DBNull.
// Layout invariants the runtime relies on:
//  - Object declares no instance fields: its instance size is the 16-byte header (vtable word,
//    lock word), preset by the type loader, and it has exactly one virtual Finalize.
//  - Every primitive is a sequential struct with one instance field m_value of its own kind
//    (IntPtr/UIntPtr use void* so the struct does not contain itself).
//  - TypedReference is three pointer-sized words: type, value address, class.
//  - The handle structs hold the native pointer as their first (only) word.
//  - Nullable`1 holds the has-value flag first and the value second.
//  - Enums declare one instance field named value__.

.namespace System
{
  .class public auto ansi serializable beforefieldinit Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ret
    }

    // The one virtual Finalize of the hierarchy; the finalizer thread calls it virtually.
    .method family hidebysig newslot virtual instance void Finalize() cil managed
    {
      .maxstack 8
      ret
    }

    .method public hidebysig newslot virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.Type System.Object::GetType()
      callvirt instance string System.Object::ToString()
      ret
    }

    .method public hidebysig newslot virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ceq
      ret
    }

    .method public hidebysig newslot virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      call int32 System.Runtime.CompilerServices.RuntimeHelpers::InternalGetHashCode(object)
      ret
    }

    // Compiled code reads the type object straight from the vtable.
    .method public hidebysig instance class System.Type GetType() cil managed internalcall
    {
    }

    .method family hidebysig instance object MemberwiseClone() cil managed internalcall
    {
    }

    .method public hidebysig static bool ReferenceEquals(object objA, object objB) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ceq
      ret
    }

    .method public hidebysig static bool Equals(object objA, object objB) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      bne.un.s NotSame
      ldc.i4.1
      ret
    NotSame:
      ldarg.0
      brfalse.s Unequal
      ldarg.1
      brfalse.s Unequal
      ldarg.0
      ldarg.1
      callvirt instance bool System.Object::Equals(object)
      ret
    Unequal:
      ldc.i4.0
      ret
    }
  }

  .class public abstract auto ansi serializable beforefieldinit ValueType extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    // Compares the fields it can natively; hands back the others boxed, in pairs
    // (this value, other value), for a managed comparison.
    .method private hidebysig static bool InternalEquals(object this_value, object that_value,
        [out] object[]& fields) cil managed internalcall
    {
    }

    // Hashes the fields it can natively; hands back the others boxed.
    .method private hidebysig static int32 InternalGetHashCode(object this_value,
        [out] object[]& fields) cil managed internalcall
    {
    }

    // Values of different types are unequal: the runtime compares the two objects' classes first.
    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 4
      .locals init (object[] V_fields, int32 V_index, object V_mine)
      ldarg.1
      brfalse.s Unequal
      ldarg.0
      ldarg.1
      ldloca.s V_fields
      call bool System.ValueType::InternalEquals(object, object, object[]&)
      brtrue.s Equal
      ldloc.0
      brfalse.s Unequal
      ldc.i4.0
      stloc.1
      br.s Test
    Loop:
      ldloc.0
      ldloc.1
      ldelem.ref
      stloc.2
      ldloc.2
      brtrue.s CompareMine
      ldloc.0
      ldloc.1
      ldc.i4.1
      add
      ldelem.ref
      brtrue.s Unequal
      br.s Next
    CompareMine:
      ldloc.2
      ldloc.0
      ldloc.1
      ldc.i4.1
      add
      ldelem.ref
      callvirt instance bool System.Object::Equals(object)
      brfalse.s Unequal
    Next:
      ldloc.1
      ldc.i4.2
      add
      stloc.1
    Test:
      ldloc.1
      ldloc.0
      ldlen
      conv.i4
      blt.s Loop
    Equal:
      ldc.i4.1
      ret
    Unequal:
      ldc.i4.0
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 3
      .locals init (object[] V_fields, int32 V_hash, int32 V_index, object V_field)
      ldarg.0
      ldloca.s V_fields
      call int32 System.ValueType::InternalGetHashCode(object, object[]&)
      stloc.1
      ldloc.0
      brfalse.s Done
      ldc.i4.0
      stloc.2
      br.s Test
    Loop:
      ldloc.0
      ldloc.2
      ldelem.ref
      stloc.3
      ldloc.3
      brfalse.s Next
      ldloc.1
      ldloc.3
      callvirt instance int32 System.Object::GetHashCode()
      xor
      stloc.1
    Next:
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Test:
      ldloc.2
      ldloc.0
      ldlen
      conv.i4
      blt.s Loop
    Done:
      ldloc.1
      ret
    }
  }

  .class public abstract auto ansi serializable beforefieldinit Enum extends System.ValueType
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.ValueType::.ctor()
      ret
    }

    // Element-type code (ECMA-335 encoding) of the enum's underlying type; of the type itself for
    // a primitive or a struct.
    .method assembly hidebysig static uint8 InternalGetCorElementType(class System.RuntimeType enumType)
        cil managed internalcall
    {
    }

    .method private hidebysig static void InternalGetUnderlyingType(class System.RuntimeType enumType,
        class System.RuntimeType& underlying) cil managed internalcall
    {
    }

    .method private hidebysig static void InternalBoxEnum(class System.RuntimeType enumType,
        object& result, int64 'value') cil managed internalcall
    {
    }

    .method private hidebysig static void GetEnumValuesAndNames(class System.RuntimeType enumType,
        uint64[]& values, string[]& names) cil managed internalcall
    {
    }

    // The value of a boxed enum widened to 64 bits, read through its underlying type: each base
    // type is unboxed as itself (unbox accepts the enum's own base type only, not another of the
    // same width).
    .method assembly hidebysig instance uint64 ToUInt64Bits() cil managed
    {
      .maxstack 2
      .locals init (uint8 V_code)
      ldarg.0
      call instance class System.Type System.Object::GetType()
      castclass System.RuntimeType
      call uint8 System.Enum::InternalGetCorElementType(class System.RuntimeType)
      dup
      stloc.0
      ldc.i4.2
      sub
      switch (Bool, Char, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64)
      ldloc.0
      ldc.i4.s 0x19
      beq.s UIntPtr
      ldarg.0
      unbox native int
      ldind.i
      conv.u8
      ret
    UIntPtr:
      ldarg.0
      unbox native uint
      ldind.i
      conv.u8
      ret
    Bool:
      ldarg.0
      unbox bool
      ldind.u1
      conv.u8
      ret
    Char:
      ldarg.0
      unbox char
      ldind.u2
      conv.u8
      ret
    SByte:
      ldarg.0
      unbox int8
      ldind.i1
      conv.i8
      ret
    Byte:
      ldarg.0
      unbox uint8
      ldind.u1
      conv.u8
      ret
    Int16:
      ldarg.0
      unbox int16
      ldind.i2
      conv.i8
      ret
    UInt16:
      ldarg.0
      unbox uint16
      ldind.u2
      conv.u8
      ret
    Int32:
      ldarg.0
      unbox int32
      ldind.i4
      conv.i8
      ret
    UInt32:
      ldarg.0
      unbox uint32
      ldind.u4
      conv.u8
      ret
    Int64:
      ldarg.0
      unbox int64
      ldind.i8
      ret
    UInt64:
      ldarg.0
      unbox uint64
      ldind.i8
      ret
    }

    .method public hidebysig instance bool HasFlag(class System.Enum 'flag') cil managed
    {
      .maxstack 3
      .locals init (uint64 V_flag)
      ldarg.1
      brtrue.s Compare
      ldstr "flag"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Compare:
      ldarg.1
      call instance uint64 System.Enum::ToUInt64Bits()
      stloc.0
      ldarg.0
      call instance uint64 System.Enum::ToUInt64Bits()
      ldloc.0
      and
      ldloc.0
      ceq
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit Void extends System.ValueType
  {
  }

  .class public sequential ansi serializable sealed beforefieldinit Boolean extends System.ValueType
  {
    .field private bool m_value
    .field public static initonly string TrueString
    .field public static initonly string FalseString

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      ldstr "True"
      stsfld string System.Boolean::TrueString
      ldstr "False"
      stsfld string System.Boolean::FalseString
      ret
    }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u1
      brfalse.s IsFalse
      ldstr "True"
      ret
    IsFalse:
      ldstr "False"
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u1
      ldc.i4.0
      cgt.un
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Char extends System.ValueType
  {
    .field private char m_value
    .field public static literal char MaxValue = char(0xFFFF)
    .field public static literal char MinValue = char(0x0000)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u2
      ldc.i4.1
      newobj instance void System.String::.ctor(char, int32)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u2
      dup
      ldc.i4.s 16
      shl
      or
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit SByte extends System.ValueType
  {
    .field private int8 m_value
    .field public static literal int8 MaxValue = int8(0x7F)
    .field public static literal int8 MinValue = int8(0x80)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i1
      conv.i8
      call string System.Number::Int64ToDecimal(int64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i1
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Byte extends System.ValueType
  {
    .field private uint8 m_value
    .field public static literal uint8 MaxValue = uint8(0xFF)
    .field public static literal uint8 MinValue = uint8(0x00)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u1
      conv.u8
      call string System.Number::Int64ToDecimal(int64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u1
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Int16 extends System.ValueType
  {
    .field private int16 m_value
    .field public static literal int16 MaxValue = int16(0x7FFF)
    .field public static literal int16 MinValue = int16(0x8000)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i2
      conv.i8
      call string System.Number::Int64ToDecimal(int64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i2
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit UInt16 extends System.ValueType
  {
    .field private uint16 m_value
    .field public static literal uint16 MaxValue = uint16(0xFFFF)
    .field public static literal uint16 MinValue = uint16(0x0000)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u2
      conv.u8
      call string System.Number::Int64ToDecimal(int64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u2
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Int32 extends System.ValueType
  {
    .field private int32 m_value
    .field public static literal int32 MaxValue = int32(0x7FFFFFFF)
    .field public static literal int32 MinValue = int32(0x80000000)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i4
      conv.i8
      call string System.Number::Int64ToDecimal(int64)
      ret
    }

    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 8
      ldarg.1
      isinst System.Int32
      brfalse.s Unequal
      ldarg.0
      ldind.i4
      ldarg.1
      unbox.any System.Int32
      ceq
      ret
    Unequal:
      ldc.i4.0
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i4
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit UInt32 extends System.ValueType
  {
    .field private uint32 m_value
    .field public static literal uint32 MaxValue = uint32(0xFFFFFFFF)
    .field public static literal uint32 MinValue = uint32(0x00000000)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.u4
      conv.u8
      call string System.Number::Int64ToDecimal(int64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i4
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Int64 extends System.ValueType
  {
    .field private int64 m_value
    .field public static literal int64 MaxValue = int64(0x7FFFFFFFFFFFFFFF)
    .field public static literal int64 MinValue = int64(0x8000000000000000)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i8
      call string System.Number::Int64ToDecimal(int64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i8
      conv.i4
      ldarg.0
      ldind.i8
      ldc.i4.s 32
      shr
      conv.i4
      xor
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit UInt64 extends System.ValueType
  {
    .field private uint64 m_value
    .field public static literal uint64 MaxValue = uint64(0xFFFFFFFFFFFFFFFF)
    .field public static literal uint64 MinValue = uint64(0x0000000000000000)

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i8
      call string System.Number::UInt64ToDecimal(uint64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i8
      conv.i4
      ldarg.0
      ldind.i8
      ldc.i4.s 32
      shr.un
      conv.i4
      xor
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit IntPtr extends System.ValueType
  {
    .field private void* m_value
    .field public static initonly native int Zero

    .method public hidebysig specialname rtspecialname instance void .ctor(int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      conv.i
      stind.i
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      conv.i
      stind.i
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(void* 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stind.i
      ret
    }

    .method public hidebysig specialname static int32 get_Size() cil managed
    {
      .maxstack 8
      sizeof native int
      ret
    }

    .method public hidebysig instance int64 ToInt64() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      conv.i8
      ret
    }

    .method public hidebysig instance int32 ToInt32() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      conv.ovf.i4
      ret
    }

    .method public hidebysig instance void* ToPointer() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      ret
    }

    .method public hidebysig specialname static native int op_Explicit(int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.i
      ret
    }

    .method public hidebysig specialname static native int op_Explicit(int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.ovf.i
      ret
    }

    .method public hidebysig specialname static native int op_Explicit(void* 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ret
    }

    .method public hidebysig specialname static int64 op_Explicit(native int 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      conv.i8
      ret
    }

    .method public hidebysig specialname static void* op_Explicit(native int 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ret
    }

    .method public hidebysig specialname static bool op_Equality(native int a, native int b) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ceq
      ret
    }

    .method public hidebysig specialname static bool op_Inequality(native int a, native int b) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ceq
      ldc.i4.0
      ceq
      ret
    }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      conv.i8
      call string System.Number::Int64ToDecimal(int64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      conv.i8
      conv.i4
      ldarg.0
      ldind.i
      conv.i8
      ldc.i4.s 32
      shr
      conv.i4
      xor
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit UIntPtr extends System.ValueType
  {
    .field private void* m_value
    .field public static initonly native uint Zero

    .method public hidebysig specialname rtspecialname instance void .ctor(uint32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      conv.u
      stind.i
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(uint64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      conv.u
      stind.i
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(void* 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stind.i
      ret
    }

    .method public hidebysig specialname static int32 get_Size() cil managed
    {
      .maxstack 8
      sizeof native uint
      ret
    }

    .method public hidebysig instance uint64 ToUInt64() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      conv.u8
      ret
    }

    .method public hidebysig instance void* ToPointer() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      ret
    }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      conv.u8
      call string System.Number::UInt64ToDecimal(uint64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      conv.i4
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Single extends System.ValueType
  {
    .field private float32 m_value

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.r4
      call string System.Number::SingleToString(float32)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i4
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit Double extends System.ValueType
  {
    .field private float64 m_value

    // The shortest text that reads back as the same value, in the invariant culture.
    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.r8
      call string System.Number::FormatDouble(float64)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i8
      conv.i4
      ldarg.0
      ldind.i8
      ldc.i4.s 32
      shr
      conv.i4
      xor
      ret
    }
  }

  // Stack-only: the three words are written by mkrefany and read by refanyval/refanytype.
  .class public sequential ansi sealed beforefieldinit TypedReference extends System.ValueType
  {
    .custom instance void System.Runtime.CompilerServices.IsByRefLikeAttribute::.ctor() = ( 01 00 00 00 )
    .field private native int type
    .field private native int address
    .field private native int klass

    .method assembly hidebysig static void InternalMakeTypedReference(void* result, object target,
        native int[] fields, class System.RuntimeType lastFieldType) cil managed internalcall
    {
    }

    .method assembly hidebysig static object InternalToObject(void* 'value') cil managed internalcall
    {
    }

    // A reference to the field that the list names, field within field, inside target: the first
    // field must be an instance field of the target's type, each further one an instance field
    // of the previous one's structure type.
    .method public hidebysig static valuetype System.TypedReference MakeTypedReference(object target,
        class System.Reflection.FieldInfo[] flds) cil managed
    {
      .maxstack 5
      .locals init (native int[] V_handles, class System.Type V_type, int32 V_index,
          class System.Reflection.FieldInfo V_field, valuetype System.TypedReference V_result)
      ldarg.0
      brtrue.s HaveTarget
      ldstr "target"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveTarget:
      ldarg.1
      brtrue.s HaveFields
      ldstr "flds"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveFields:
      ldarg.1
      ldlen
      brtrue.s NotEmpty
      ldstr "At least one field must be specified."
      ldstr "flds"
      newobj instance void System.ArgumentException::.ctor(string, string)
      throw
    NotEmpty:
      ldarg.1
      ldlen
      conv.i4
      newarr System.IntPtr
      stloc.0
      ldarg.0
      call instance class System.Type System.Object::GetType()
      stloc.1
      br Next
    Field:
      ldarg.1
      ldloc.2
      ldelem.ref
      stloc.3
      ldloc.2
      ldarg.1
      ldlen
      conv.i4
      ldc.i4.1
      sub
      ldloc.1
      ldloc.3
      call void System.TypedReference::CheckField(int32, int32, class System.Type, class System.Reflection.FieldInfo)
      ldloc.0
      ldloc.2
      ldloc.3
      castclass System.Reflection.RuntimeFieldInfo
      ldfld native int System.Reflection.RuntimeFieldInfo::fhandle
      stelem.i
      ldloc.3
      callvirt instance class System.Type System.Reflection.FieldInfo::get_FieldType()
      stloc.1
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Next:
      ldloc.2
      ldarg.1
      ldlen
      conv.i4
      blt.s Field
      ldloca.s V_result
      conv.u
      ldarg.0
      ldloc.0
      ldloc.1
      castclass System.RuntimeType
      call void System.TypedReference::InternalMakeTypedReference(void*, object, native int[], class System.RuntimeType)
      ldloc.s V_result
      ret
    }

    // Field position of the list (the last is position last) inside a value of type owner.
    .method private hidebysig static void CheckField(int32 position, int32 last, class System.Type owner,
        class System.Reflection.FieldInfo field) cil managed
    {
      .maxstack 8
      .locals init (class System.Type V_declaring)
      ldarg.3
      brtrue.s NotNull
      ldstr "The field list holds a null element."
      ldstr "flds"
      newobj instance void System.ArgumentException::.ctor(string, string)
      throw
    NotNull:
      ldarg.3
      isinst System.Reflection.RuntimeFieldInfo
      brfalse.s Refused
      ldarg.3
      callvirt instance bool System.Reflection.FieldInfo::get_IsStatic()
      brtrue.s Refused
      ldarg.3
      castclass System.Reflection.RuntimeFieldInfo
      call class System.Type System.TypedReference::DeclaringTypeOf(class System.Reflection.RuntimeFieldInfo)
      stloc.0
      ldloc.0
      brfalse.s Refused
      ldarg.2
      ldloc.0
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue.s Owned
      ldarg.2
      ldloc.0
      callvirt instance bool System.Type::IsSubclassOf(class System.Type)
      brfalse.s Refused
    Owned:
      // Every field but the last is a structure the next one lies in.
      ldarg.0
      ldarg.1
      bge.s Done
      ldarg.3
      callvirt instance class System.Type System.Reflection.FieldInfo::get_FieldType()
      callvirt instance bool System.Type::get_IsValueType()
      brfalse.s Refused
    Done:
      ret
    Refused:
      ldstr "The field '"
      ldarg.3
      callvirt instance string System.Reflection.MemberInfo::get_Name()
      ldstr "' is not an instance field of the type the reference reaches."
      call string System.String::Concat(string, string, string)
      ldstr "flds"
      newobj instance void System.ArgumentException::.ctor(string, string)
      throw
    }

    // The type that declares the field: the type the field object was reflected from, or one of
    // its base types; null when none holds the field.
    .method private hidebysig static class System.Type DeclaringTypeOf(class System.Reflection.RuntimeFieldInfo field)
        cil managed
    {
      .maxstack 8
      .locals init (class System.Type V_type, class System.Reflection.FieldInfo[] V_fields, int32 V_index,
          valuetype System.RuntimeTypeHandle V_handle)
      ldarg.0
      ldfld native int System.Reflection.RuntimeFieldInfo::klass
      brtrue.s Reflected
      ldnull
      ret
    Reflected:
      ldloca.s V_handle
      ldarg.0
      ldfld native int System.Reflection.RuntimeFieldInfo::klass
      call native int Vorn.RuntimeClassHandle::GetTypeFromClass(native int)
      stfld native int System.RuntimeTypeHandle::m_handle
      ldloc.3
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      stloc.0
    Type:
      ldloc.0
      brfalse.s Done
      // Declared-only instance fields, public and not.
      ldloc.0
      ldc.i4.s 54
      callvirt instance class System.Reflection.FieldInfo[] System.Type::GetFields(valuetype System.Reflection.BindingFlags)
      stloc.1
      ldc.i4.0
      stloc.2
      br.s Next
    Field:
      ldloc.1
      ldloc.2
      ldelem.ref
      castclass System.Reflection.RuntimeFieldInfo
      ldfld native int System.Reflection.RuntimeFieldInfo::fhandle
      ldarg.0
      ldfld native int System.Reflection.RuntimeFieldInfo::fhandle
      beq.s Done
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Next:
      ldloc.2
      ldloc.1
      ldlen
      conv.i4
      blt.s Field
      ldloc.0
      callvirt instance class System.Type System.Type::get_BaseType()
      stloc.0
      br.s Type
    Done:
      ldloc.0
      ret
    }

    // The value the reference designates: the object itself for a reference type, else a box of
    // a copy.
    .method public hidebysig static object ToObject(valuetype System.TypedReference 'value') cil managed
    {
      .maxstack 8
      ldarga.s 'value'
      conv.u
      call object System.TypedReference::InternalToObject(void*)
      ret
    }
  }

  // Filled by arglist: points at the call site's signature cookie.
  .class public sequential ansi sealed beforefieldinit RuntimeArgumentHandle extends System.ValueType
  {
    .field assembly native int args
  }

  // Walks the variable part of a vararg call.
  .class public sequential ansi sealed beforefieldinit ArgIterator extends System.ValueType
  {
    .custom instance void System.Runtime.CompilerServices.IsByRefLikeAttribute::.ctor() = ( 01 00 00 00 )
    .field private native int sig
    .field private native int args
    .field private int32 next_arg
    .field private int32 num_args

    .method assembly hidebysig instance void Setup(native int argsp, native int start) cil managed internalcall
    {
    }

    .method assembly hidebysig instance void IntGetNextArg(void* res) cil managed internalcall
    {
    }

    .method assembly hidebysig instance void IntGetNextArgWithType(void* res, native int rth) cil managed internalcall
    {
    }

    .method assembly hidebysig instance native int IntGetNextArgType() cil managed internalcall
    {
    }

    // The variable arguments of the call arglist came from.
    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.RuntimeArgumentHandle arglist)
        cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s arglist
      ldfld native int System.RuntimeArgumentHandle::args
      ldc.i4.0
      conv.i
      call instance void System.ArgIterator::Start(native int, native int)
      ret
    }

    // The same, with the first variable argument at ptr.
    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.RuntimeArgumentHandle arglist,
        void* ptr) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarga.s arglist
      ldfld native int System.RuntimeArgumentHandle::args
      ldarg.2
      call instance void System.ArgIterator::Start(native int, native int)
      ret
    }

    .method private hidebysig instance void Start(native int argsp, native int start) cil managed
    {
      .maxstack 8
      ldarg.1
      brtrue.s Given
      ldstr "The argument handle is not that of a variable-argument call."
      ldstr "arglist"
      newobj instance void System.ArgumentException::.ctor(string, string)
      throw
    Given:
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.ArgIterator::Setup(native int, native int)
      ret
    }

    .method public hidebysig instance valuetype System.TypedReference GetNextArg() cil managed
    {
      .maxstack 8
      .locals init (valuetype System.TypedReference V_result)
      ldarg.0
      call instance void System.ArgIterator::EnsureRemaining()
      ldarg.0
      ldloca.s V_result
      conv.u
      call instance void System.ArgIterator::IntGetNextArg(void*)
      ldloc.0
      ret
    }

    // The next argument when it has the given type; otherwise an empty reference, and the
    // iterator stays where it is.
    .method public hidebysig instance valuetype System.TypedReference GetNextArg(valuetype System.RuntimeTypeHandle rth)
        cil managed
    {
      .maxstack 8
      .locals init (valuetype System.TypedReference V_result)
      ldarg.0
      call instance void System.ArgIterator::EnsureRemaining()
      ldarga.s rth
      call instance native int System.RuntimeTypeHandle::get_Value()
      brtrue.s Typed
      ldstr "rth"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Typed:
      ldarg.0
      ldloca.s V_result
      conv.u
      ldarga.s rth
      call instance native int System.RuntimeTypeHandle::get_Value()
      call instance void System.ArgIterator::IntGetNextArgWithType(void*, native int)
      ldloc.0
      ret
    }

    .method public hidebysig instance valuetype System.RuntimeTypeHandle GetNextArgType() cil managed
    {
      .maxstack 8
      .locals init (valuetype System.RuntimeTypeHandle V_result)
      ldarg.0
      call instance void System.ArgIterator::EnsureRemaining()
      ldloca.s V_result
      ldarg.0
      call instance native int System.ArgIterator::IntGetNextArgType()
      stfld native int System.RuntimeTypeHandle::m_handle
      ldloc.0
      ret
    }

    .method public hidebysig instance int32 GetRemainingCount() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.ArgIterator::num_args
      ldarg.0
      ldfld int32 System.ArgIterator::next_arg
      sub
      ret
    }

    .method public hidebysig instance void End() cil managed
    {
      .maxstack 8
      ret
    }

    .method private hidebysig instance void EnsureRemaining() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance int32 System.ArgIterator::GetRemainingCount()
      ldc.i4.0
      bgt.s Remaining
      ldstr "Enumeration already finished."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Remaining:
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit RuntimeTypeHandle extends System.ValueType
  {
    .field assembly native int m_handle

    .method public hidebysig specialname instance native int get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.RuntimeTypeHandle::m_handle
      ret
    }

    .method assembly hidebysig static int32 GetArrayRank(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 GetAttributes(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.RuntimeType GetBaseType(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetElementType(class System.RuntimeType 'type',
        class System.RuntimeType& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetGenericTypeDefinition_impl(class System.RuntimeType 'type',
        object& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int GetGenericParameterInfo(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static bool IsComObject(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    // Resolves a UTF-8 type name for the lookup by name.
    .method assembly hidebysig static void internal_from_name(native int name,
        valuetype System.Threading.StackCrawlMark& stackMark, class System.RuntimeType& res, bool throwOnError,
        bool ignoreCase) cil managed internalcall
    {
    }

    .method assembly hidebysig static uint8 GetCorElementType(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static bool HasInstantiation(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static bool IsGenericTypeDefinition(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static bool IsByRefLike(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static bool HasReferences(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static bool IsInstanceOfType(class System.RuntimeType 'type', object o) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool is_subclass_of(native int childType, native int baseType) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool type_is_assignable_from(class System.Type a, class System.Type b) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 GetMetadataToken(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.RuntimeAssembly GetAssembly(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.RuntimeModule GetModule(class System.RuntimeType 'type') cil managed internalcall
    {
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit RuntimeFieldHandle extends System.ValueType
  {
    .field assembly native int m_handle

    .method assembly hidebysig static object GetValueDirect(class System.Reflection.RuntimeFieldInfo 'field',
        valuetype System.TypedReference* typedRef) cil managed internalcall
    {
    }

    .method assembly hidebysig static void SetValueDirect(class System.Reflection.RuntimeFieldInfo 'field',
        valuetype System.TypedReference* typedRef, object 'value') cil managed internalcall
    {
    }

    .method assembly hidebysig static void SetValueInternal(class System.Reflection.FieldInfo fi, object obj,
        object 'value') cil managed internalcall
    {
    }

    .method public hidebysig specialname instance native int get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.RuntimeFieldHandle::m_handle
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit RuntimeMethodHandle extends System.ValueType
  {
    .field assembly native int m_handle

    .method public hidebysig specialname instance native int get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.RuntimeMethodHandle::m_handle
      ret
    }

    .method assembly hidebysig static native int GetFunctionPointer(native int m) cil managed internalcall
    {
    }

    .method assembly hidebysig static object ReboxFromNullable(object src) cil managed internalcall
    {
    }

    .method assembly hidebysig static object ReboxToNullable(object src, class System.RuntimeType destNullableType)
        cil managed internalcall
    {
    }

    .method public hidebysig instance native int GetFunctionPointer() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.RuntimeMethodHandle::m_handle
      call native int System.RuntimeMethodHandle::GetFunctionPointer(native int)
      ret
    }
  }

  // Boxing a Nullable boxes its value (or gives null); the runtime calls Box, Unbox and
  // UnboxExact for box/unbox of Nullable instances.
  .class public sequential ansi serializable sealed beforefieldinit Nullable`1<valuetype .ctor T>
      extends System.ValueType
  {
    .field private bool has_value
    .field assembly !0 payload

    .method public hidebysig specialname rtspecialname instance void .ctor(!0 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld !0 valuetype System.Nullable`1<!0>::payload
      ldarg.0
      ldc.i4.1
      stfld bool valuetype System.Nullable`1<!0>::has_value
      ret
    }

    .method public hidebysig specialname instance bool get_HasValue() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool valuetype System.Nullable`1<!0>::has_value
      ret
    }

    .method public hidebysig specialname instance !0 get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool valuetype System.Nullable`1<!0>::has_value
      brtrue.s HasValue
      ldstr "Nullable object must have a value."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    HasValue:
      ldarg.0
      ldfld !0 valuetype System.Nullable`1<!0>::payload
      ret
    }

    .method public hidebysig instance !0 GetValueOrDefault() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld !0 valuetype System.Nullable`1<!0>::payload
      ret
    }

    .method private hidebysig static object Box(valuetype System.Nullable`1<!0> o) cil managed
    {
      .maxstack 8
      ldarga.s o
      ldfld bool valuetype System.Nullable`1<!0>::has_value
      brtrue.s HasValue
      ldnull
      ret
    HasValue:
      ldarga.s o
      ldfld !0 valuetype System.Nullable`1<!0>::payload
      box !0
      ret
    }

    .method private hidebysig static valuetype System.Nullable`1<!0> Unbox(object o) cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Nullable`1<!0> V_result)
      ldarg.0
      brfalse.s Done
      ldloca.s V_result
      ldarg.0
      unbox.any !0
      call instance void valuetype System.Nullable`1<!0>::.ctor(!0)
    Done:
      ldloc.0
      ret
    }

    // Same as Unbox; used where T is an enum and the box must be of T itself.
    .method private hidebysig static valuetype System.Nullable`1<!0> UnboxExact(object o) cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Nullable`1<!0> V_result)
      ldarg.0
      brfalse.s Done
      ldarg.0
      call instance class System.Type System.Object::GetType()
      ldtoken !0
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type)
      brtrue.s Exact
      newobj instance void System.InvalidCastException::.ctor()
      throw
    Exact:
      ldloca.s V_result
      ldarg.0
      unbox.any !0
      call instance void valuetype System.Nullable`1<!0>::.ctor(!0)
    Done:
      ldloc.0
      ret
    }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool valuetype System.Nullable`1<!0>::has_value
      brtrue.s HasValue
      ldstr ""
      ret
    HasValue:
      ldarg.0
      ldflda !0 valuetype System.Nullable`1<!0>::payload
      constrained. !0
      callvirt instance string System.Object::ToString()
      ret
    }
  }

  // Ticks (100 ns units since 0001-01-01) in the low 62 bits, the kind in the top two. Custom
  // attribute blobs carry a DateTime as its 8-byte value.
  .class public sequential ansi serializable sealed beforefieldinit DateTime extends System.ValueType
  {
    .field private uint64 ticks_and_kind

    .field private static literal int64 TicksPerMillisecond = int64(10000)
    .field private static literal int64 MillisPerDay = int64(86400000)
    .field private static literal int64 TicksPerDay = int64(864000000000)
    .field private static literal int64 MaxTicks = int64(3155378975999999999)
    // Ticks of 1899-12-30, day 0 of OLE Automation dates.
    .field private static literal int64 OADateEpochTicks = int64(599264352000000000)
    // Ticks of 0100-01-01, the earliest OLE Automation date.
    .field private static literal int64 OADateMinTicks = int64(31241376000000000)

    .method public hidebysig specialname rtspecialname instance void .ctor(int64 ticks) cil managed
    {
      .maxstack 8
      ldarg.1
      ldc.i4.0
      conv.i8
      blt.s OutOfRange
      ldarg.1
      ldc.i8 3155378975999999999
      bgt.s OutOfRange
      ldarg.0
      ldarg.1
      stfld uint64 System.DateTime::ticks_and_kind
      ret
    OutOfRange:
      ldstr "ticks"
      ldstr "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    }

    .method public hidebysig specialname instance int64 get_Ticks() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld uint64 System.DateTime::ticks_and_kind
      ldc.i8 0x3FFFFFFFFFFFFFFF
      and
      ret
    }

    // Days since 1899-12-30 as a double; the fraction is the time of day, and before the
    // epoch the fraction still counts forward from midnight.
    .method public hidebysig instance float64 ToOADate() cil managed
    {
      .maxstack 4
      .locals init (int64 V_ticks, int64 V_millis, int64 V_fraction)
      ldarg.0
      call instance int64 System.DateTime::get_Ticks()
      stloc.0
      ldloc.0
      brtrue.s NotZero
      ldc.r8 0.0
      ret
    NotZero:
      ldloc.0
      ldc.i8 864000000000
      bge.s HasDate
      ldloc.0
      ldc.i8 599264352000000000
      add
      stloc.0
    HasDate:
      ldloc.0
      ldc.i8 31241376000000000
      bge.s InRange
      ldstr "Not a legal OleAut date."
      newobj instance void System.OverflowException::.ctor(string)
      throw
    InRange:
      ldloc.0
      ldc.i8 599264352000000000
      sub
      ldc.i8 10000
      div
      stloc.1
      ldloc.1
      ldc.i4.0
      conv.i8
      bge.s Done
      ldloc.1
      ldc.i8 86400000
      rem
      stloc.2
      ldloc.2
      brfalse.s Done
      ldloc.1
      ldc.i8 86400000
      ldloc.2
      add
      ldc.i4.2
      conv.i8
      mul
      sub
      stloc.1
    Done:
      ldloc.1
      conv.r8
      ldc.r8 86400000.0
      div
      ret
    }

    .method public hidebysig static valuetype System.DateTime FromOADate(float64 d) cil managed
    {
      .maxstack 4
      .locals init (int64 V_millis)
      ldarg.0
      ldc.r8 2958466.0
      bge.un.s Invalid
      ldarg.0
      ldc.r8 -657435.0
      ble.un.s Invalid
      ldarg.0
      ldc.r8 86400000.0
      mul
      ldarg.0
      ldc.r8 0.0
      bge.s RoundUp
      ldc.r8 -0.5
      br.s Rounded
    RoundUp:
      ldc.r8 0.5
    Rounded:
      add
      conv.i8
      stloc.0
      ldloc.0
      ldc.i4.0
      conv.i8
      bge.s Positive
      ldloc.0
      ldloc.0
      ldc.i8 86400000
      rem
      ldc.i4.2
      conv.i8
      mul
      sub
      stloc.0
    Positive:
      ldloc.0
      ldc.i8 59926435200000
      add
      stloc.0
      ldloc.0
      ldc.i4.0
      conv.i8
      blt.s Invalid
      ldloc.0
      ldc.i8 315537897600000
      bge.s Invalid
      ldloc.0
      ldc.i8 10000
      mul
      newobj instance void System.DateTime::.ctor(int64)
      ret
    Invalid:
      ldstr "Not a legal OleAut date."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance int64 System.DateTime::get_Ticks()
      conv.i4
      ldarg.0
      call instance int64 System.DateTime::get_Ticks()
      ldc.i4.s 32
      shr
      conv.i4
      xor
      ret
    }
  }

  // The value reflection uses for "no default value"; the runtime reads the static field Value.
  .class public auto ansi sealed serializable beforefieldinit DBNull extends System.Object
  {
    .field public static initonly class System.DBNull Value

    .method private hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      newobj instance void System.DBNull::.ctor()
      stsfld class System.DBNull System.DBNull::Value
      ret
    }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldstr ""
      ret
    }
  }

  // Compiled code folds IsLittleEndian to a constant; the static field must exist.
  .class public abstract auto ansi sealed beforefieldinit BitConverter extends System.Object
  {
    .field public static initonly bool IsLittleEndian

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      ldc.i4.1
      stsfld bool System.BitConverter::IsLittleEndian
      ret
    }
  }

  // Decimal text of integers and of floats, for the primitives' ToString.
  .class assembly abstract auto ansi sealed beforefieldinit Number extends System.Object
  {
    .method assembly hidebysig static string FormatDouble(float64 'value') cil managed internalcall
    {
    }

    // x times ten to the power e, in steps of at most 10^22 (the largest power of ten a double
    // holds exactly), so that every step is one correctly rounded operation.
    .method assembly hidebysig static float64 ScaleByPowerOfTen(float64 x, int32 e) cil managed
    {
      .maxstack 8
      .locals init (float64 V_power, int32 V_steps)
    Large:
      ldarg.1
      ldc.i4.s 22
      ble.s NotLarge
      ldarg.0
      ldc.r8 1e22
      mul
      starg.s 0
      ldarg.1
      ldc.i4.s 22
      sub
      starg.s 1
      br.s Large
    NotLarge:
      ldarg.1
      ldc.i4.s -22
      bge.s Small
      ldarg.0
      ldc.r8 1e22
      div
      starg.s 0
      ldarg.1
      ldc.i4.s 22
      add
      starg.s 1
      br.s NotLarge
    Small:
      ldc.r8 1
      stloc.0
      ldarg.1
      dup
      ldc.i4.0
      bge.s Count
      neg
    Count:
      stloc.1
    Power:
      ldloc.1
      ldc.i4.0
      ble.s Apply
      ldloc.0
      ldc.r8 10
      mul
      stloc.0
      ldloc.1
      ldc.i4.1
      sub
      stloc.1
      br.s Power
    Apply:
      ldarg.0
      ldloc.0
      ldarg.1
      ldc.i4.0
      blt.s Divide
      mul
      ret
    Divide:
      div
      ret
    }

    // Whether digits times ten to the power last reads back as the float target.
    .method assembly hidebysig static bool SingleRoundTrips(int64 digits, int32 last, float32 target) cil managed
    {
      .maxstack 8
      ldarg.0
      conv.r8
      ldarg.1
      call float64 System.Number::ScaleByPowerOfTen(float64, int32)
      conv.r4
      ldarg.2
      ceq
      ret
    }

    // The shortest decimal digits that read back as the float, the nearest to it among the
    // shortest, in the general format of the invariant culture: plain notation while the decimal
    // exponent stays within the digits shown (at least 7) and above -5, else d.dddE+xx; "NaN",
    // "Infinity" and "-Infinity"; negative zero keeps its sign.
    .method assembly hidebysig static string SingleToString(float32 'value') cil managed
    {
      .maxstack 4
      .locals init (float64 V_abs, float32 V_target, string V_sign, int32 V_scale, int32 V_count,
                    float64 V_scaled, int64 V_digits, int32 V_last)
      ldarg.0
      ldarg.0
      beq.s NotNaN
      ldstr "NaN"
      ret
    NotNaN:
      ldstr ""
      stloc.2
      ldarg.0
      conv.r8
      stloc.0
      ldarga.s 'value'
      ldind.i4
      ldc.i4.0
      bge.s Positive
      ldstr "-"
      stloc.2
      ldloc.0
      neg
      stloc.0
    Positive:
      ldloc.0
      conv.r4
      stloc.1
      ldloc.0
      ldc.r8 3.5e38
      ble.un.s Finite
      ldloc.2
      ldstr "Infinity"
      call string System.String::Concat(string, string)
      ret
    Finite:
      ldloc.0
      ldc.r8 0
      bne.un.s NonZero
      ldloc.2
      ldstr "0"
      call string System.String::Concat(string, string)
      ret
    NonZero:
      // The decimal exponent: 10^(scale-1) <= abs < 10^scale.
      ldloc.0
      call float64 System.Math::Log10(float64)
      call float64 System.Math::Floor(float64)
      conv.i4
      ldc.i4.1
      add
      stloc.3
      ldc.r8 1
      ldloc.3
      ldc.i4.1
      sub
      call float64 System.Number::ScaleByPowerOfTen(float64, int32)
      ldloc.0
      ble.un.s LowOk
      ldloc.3
      ldc.i4.1
      sub
      stloc.3
    LowOk:
      ldc.r8 1
      ldloc.3
      call float64 System.Number::ScaleByPowerOfTen(float64, int32)
      ldloc.0
      bgt.un.s Digits
      ldloc.3
      ldc.i4.1
      add
      stloc.3
    Digits:
      // count digits, nearest first, then the other neighbour of the value (the gaps to the
      // float's neighbours differ in size at a power of two).
      ldc.i4.1
      stloc.s V_count
    Try:
      ldloc.3
      ldloc.s V_count
      sub
      stloc.s V_last
      ldloc.0
      ldloc.s V_last
      neg
      call float64 System.Number::ScaleByPowerOfTen(float64, int32)
      dup
      stloc.s V_scaled
      call float64 System.Math::Round(float64)
      conv.i8
      stloc.s V_digits
      ldloc.s V_digits
      ldloc.s V_last
      ldloc.1
      call bool System.Number::SingleRoundTrips(int64, int32, float32)
      brtrue.s Found
      ldloc.s V_digits
      ldloc.s V_scaled
      ldloc.s V_digits
      conv.r8
      bgt.s Above
      ldc.i4.m1
      conv.i8
      br.s Other
    Above:
      ldc.i4.1
      conv.i8
    Other:
      add
      dup
      ldloc.s V_last
      ldloc.1
      call bool System.Number::SingleRoundTrips(int64, int32, float32)
      brfalse.s Longer
      stloc.s V_digits
      br.s Found
    Longer:
      pop
      ldloc.s V_count
      ldc.i4.1
      add
      dup
      stloc.s V_count
      ldc.i4.s 9
      ble.s Try
    Found:
      ldloc.2
      ldloc.s V_digits
      ldloc.s V_last
      call string System.Number::FormatGeneral(int64, int32)
      call string System.String::Concat(string, string)
      ret
    }

    // digits times ten to the power last (digits above 0) in the general format: trailing zeros
    // dropped; plain notation while the decimal exponent is at most max(digit count, 7) and at
    // least -3, else one digit, the others after the point and "E" with a sign and two or more
    // exponent digits.
    .method assembly hidebysig static string FormatGeneral(int64 digits, int32 last) cil managed
    {
      .maxstack 8
      .locals init (char[] V_buf, int32 V_start, int32 V_count, int32 V_scale, string V_text, int32 V_exp)
    Strip:
      ldarg.0
      ldc.i4.s 10
      conv.i8
      rem
      brtrue.s Stripped
      ldarg.0
      ldc.i4.s 10
      conv.i8
      div
      starg.s 0
      ldarg.1
      ldc.i4.1
      add
      starg.s 1
      br.s Strip
    Stripped:
      ldc.i4.s 20
      newarr System.Char
      stloc.0
      ldc.i4.s 20
      stloc.1
    Digit:
      ldloc.1
      ldc.i4.1
      sub
      stloc.1
      ldloc.0
      ldloc.1
      ldarg.0
      ldc.i4.s 10
      conv.i8
      rem
      conv.u2
      ldc.i4.s 48
      add
      conv.u2
      stelem.i2
      ldarg.0
      ldc.i4.s 10
      conv.i8
      div
      dup
      starg.s 0
      brtrue.s Digit
      ldc.i4.s 20
      ldloc.1
      sub
      stloc.2
      ldarg.1
      ldloc.2
      add
      stloc.3
      ldloc.3
      ldloc.2
      ldc.i4.7
      call int32 System.Math::Max(int32, int32)
      bgt Scientific
      ldloc.3
      ldc.i4.s -3
      blt Scientific
      ldloc.3
      ldc.i4.0
      bgt.s IntegerPart
      ldstr "0."
      ldc.i4.s 48
      ldloc.3
      neg
      newobj instance void System.String::.ctor(char, int32)
      ldloc.0
      ldloc.1
      ldloc.2
      newobj instance void System.String::.ctor(char[], int32, int32)
      call string System.String::Concat(string, string, string)
      ret
    IntegerPart:
      ldloc.2
      ldloc.3
      bgt.s Fraction
      ldloc.0
      ldloc.1
      ldloc.2
      newobj instance void System.String::.ctor(char[], int32, int32)
      ldc.i4.s 48
      ldloc.3
      ldloc.2
      sub
      newobj instance void System.String::.ctor(char, int32)
      call string System.String::Concat(string, string)
      ret
    Fraction:
      ldloc.0
      ldloc.1
      ldloc.3
      newobj instance void System.String::.ctor(char[], int32, int32)
      ldstr "."
      ldloc.0
      ldloc.1
      ldloc.3
      add
      ldloc.2
      ldloc.3
      sub
      newobj instance void System.String::.ctor(char[], int32, int32)
      call string System.String::Concat(string, string, string)
      ret
    Scientific:
      ldloc.0
      ldloc.1
      ldc.i4.1
      newobj instance void System.String::.ctor(char[], int32, int32)
      stloc.s V_text
      ldloc.2
      ldc.i4.1
      ble.s Exponent
      ldloc.s V_text
      ldstr "."
      ldloc.0
      ldloc.1
      ldc.i4.1
      add
      ldloc.2
      ldc.i4.1
      sub
      newobj instance void System.String::.ctor(char[], int32, int32)
      call string System.String::Concat(string, string, string)
      stloc.s V_text
    Exponent:
      ldloc.3
      ldc.i4.1
      sub
      stloc.s V_exp
      ldloc.s V_text
      ldloc.s V_exp
      ldc.i4.0
      blt.s NegativeExponent
      ldstr "E+"
      br.s ExponentSign
    NegativeExponent:
      ldstr "E-"
      ldloc.s V_exp
      neg
      stloc.s V_exp
    ExponentSign:
      call string System.String::Concat(string, string)
      ldloc.s V_exp
      ldc.i4.s 10
      bge.s TwoDigits
      ldstr "0"
      call string System.String::Concat(string, string)
    TwoDigits:
      ldloc.s V_exp
      conv.i8
      call string System.Number::Int64ToDecimal(int64)
      call string System.String::Concat(string, string)
      ret
    }

    .method assembly hidebysig static string UInt64ToDecimal(uint64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      call string System.Number::FormatDecimal(uint64, bool)
      ret
    }

    .method assembly hidebysig static string Int64ToDecimal(int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      conv.i8
      bge.s NonNegative
      ldarg.0
      neg
      conv.u8
      ldc.i4.1
      call string System.Number::FormatDecimal(uint64, bool)
      ret
    NonNegative:
      ldarg.0
      conv.u8
      ldc.i4.0
      call string System.Number::FormatDecimal(uint64, bool)
      ret
    }

    // The decimal text of magnitude, after a minus sign when negative, in the one string
    // allocated: its length is counted first and the digits written into it from the end.
    .method private hidebysig static string FormatDecimal(uint64 magnitude, bool negative) cil managed
    {
      .maxstack 4
      .locals init (int32 V_length, uint64 V_rest, string V_text, char& pinned V_chars)
      ldarg.1
      ldc.i4.1
      add
      stloc.0
      ldarg.0
      stloc.1
    Count:
      ldloc.1
      ldc.i4.s 10
      conv.u8
      blt.un.s Counted
      ldloc.1
      ldc.i4.s 10
      conv.u8
      div.un
      stloc.1
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Count
    Counted:
      ldloc.0
      call string System.String::FastAllocateString(int32)
      stloc.2
      ldloc.2
      ldflda char System.String::_firstChar
      stloc.3
      ldarg.1
      brfalse.s Digit
      ldloc.3
      ldc.i4.s 45
      stind.i2
    Digit:
      ldloc.0
      ldc.i4.1
      sub
      stloc.0
      ldloc.3
      conv.u
      ldloc.0
      conv.i
      ldc.i4.2
      mul
      add
      ldarg.0
      ldc.i4.s 10
      conv.u8
      rem.un
      conv.u2
      ldc.i4.s 48
      add
      stind.i2
      ldarg.0
      ldc.i4.s 10
      conv.u8
      div.un
      dup
      starg.s 0
      ldc.i4.0
      conv.u8
      bne.un.s Digit
      ldloc.2
      ret
    }
  }
}
