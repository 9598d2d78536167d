// System.String, System.Text.Encoding (UTF-8 only) and System.Text.StringBuilder.
// Layout invariants:
//  - String: int32 _stringLength at object offset 16, the UTF-16 code units from _firstChar at
//    offset 20; the runtime allocates 22 + 2n bytes so the text is always zero-terminated.
//  - The nine String constructors are internal calls that the runtime redirects to the static
//    factory methods named Ctor with the same parameter types; the factories build the string
//    with FastAllocateString and copy into it.
//  - memcpy/memset/bzero and their _aligned_N forms are looked up by name and parameter count
//    by the compilers, so their names and shapes are fixed. memcpy and memset are byte loops:
//    they are what a block copy or fill the compilers do not expand calls, so they use neither.
//  - StringBuilder keeps the chunk chain fields chunkChars, chunkPrevious, chunkLength,
//    chunkOffset that native marshalling walks; this builder always uses a single chunk
//    (chunkPrevious null, chunkOffset 0) and grows it by reallocation.

.namespace System
{
  .class public sequential ansi serializable sealed beforefieldinit String extends System.Object
  {
    .field private int32 _stringLength
    .field assembly char _firstChar
    .field public static initonly string Empty

    // ---- constructors (redirected by the runtime to the Ctor factories below) ----

    .method public hidebysig specialname rtspecialname instance void .ctor(char* 'value') cil managed internalcall
    {
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(char* 'value', int32 startIndex,
        int32 length) cil managed internalcall
    {
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(char c, int32 count) cil managed internalcall
    {
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(char[] 'value') cil managed internalcall
    {
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(char[] 'value', int32 startIndex,
        int32 length) cil managed internalcall
    {
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(valuetype System.ReadOnlySpan`1<char> 'value')
        cil managed internalcall
    {
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int8* 'value') cil managed internalcall
    {
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int8* 'value', int32 startIndex,
        int32 length) cil managed internalcall
    {
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int8* 'value', int32 startIndex,
        int32 length, class System.Text.Encoding enc) cil managed internalcall
    {
    }

    // ---- runtime services ----

    .method assembly hidebysig static string FastAllocateString(int32 length) cil managed internalcall
    {
    }

    .method private hidebysig static string InternalIntern(string str) cil managed internalcall
    {
    }

    .method private hidebysig static string InternalIsInterned(string str) cil managed internalcall
    {
    }

    .method public hidebysig static string Intern(string str) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Go
      ldstr "str"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Go:
      ldarg.0
      call string System.String::InternalIntern(string)
      ret
    }

    .method public hidebysig static string IsInterned(string str) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Go
      ldstr "str"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Go:
      ldarg.0
      call string System.String::InternalIsInterned(string)
      ret
    }

    // ---- raw memory helpers used by compiled code ----

    // The block copy every other copy of a run-time size ends in: plain loads and stores (eight
    // bytes at a time, then single bytes), never cpblk, which would call this method again.
    .method assembly hidebysig static void memcpy(uint8* dest, uint8* src, int32 size) cil managed
    {
      .maxstack 3
      .locals init (native int V_offset, native int V_size)
      ldarg.2
      conv.i
      stloc.1
      br.s Test8
    Loop8:
      ldarg.0
      ldloc.0
      add
      ldarg.1
      ldloc.0
      add
      ldind.i8
      stind.i8
      ldloc.0
      ldc.i4.8
      conv.i
      add
      stloc.0
    Test8:
      ldloc.0
      ldc.i4.8
      conv.i
      add
      ldloc.1
      ble.s Loop8
      br.s Test1
    Loop1:
      ldarg.0
      ldloc.0
      add
      ldarg.1
      ldloc.0
      add
      ldind.u1
      stind.i1
      ldloc.0
      ldc.i4.1
      conv.i
      add
      stloc.0
    Test1:
      ldloc.0
      ldloc.1
      blt.s Loop1
      ret
    }

    .method assembly hidebysig static void memcpy_aligned_1(uint8* dest, uint8* src, int32 size) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      unaligned. 1
      cpblk
      ret
    }

    .method assembly hidebysig static void memcpy_aligned_2(uint8* dest, uint8* src, int32 size) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      unaligned. 2
      cpblk
      ret
    }

    .method assembly hidebysig static void memcpy_aligned_4(uint8* dest, uint8* src, int32 size) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      unaligned. 4
      cpblk
      ret
    }

    .method assembly hidebysig static void memcpy_aligned_8(uint8* dest, uint8* src, int32 size) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      cpblk
      ret
    }

    // The block fill every other fill of a run-time size ends in: the byte repeated in an
    // eight-byte pattern, then single bytes; never initblk, which would call this method again.
    .method assembly hidebysig static void memset(uint8* dest, int32 val, int32 len) cil managed
    {
      .maxstack 3
      .locals init (native int V_offset, native int V_size, int64 V_pattern)
      ldarg.2
      conv.i
      stloc.1
      ldarg.1
      ldc.i4 255
      and
      conv.u8
      ldc.i8 0x0101010101010101
      mul
      stloc.2
      br.s Test8
    Loop8:
      ldarg.0
      ldloc.0
      add
      ldloc.2
      stind.i8
      ldloc.0
      ldc.i4.8
      conv.i
      add
      stloc.0
    Test8:
      ldloc.0
      ldc.i4.8
      conv.i
      add
      ldloc.1
      ble.s Loop8
      br.s Test1
    Loop1:
      ldarg.0
      ldloc.0
      add
      ldarg.1
      stind.i1
      ldloc.0
      ldc.i4.1
      conv.i
      add
      stloc.0
    Test1:
      ldloc.0
      ldloc.1
      blt.s Loop1
      ret
    }

    .method assembly hidebysig static void bzero(uint8* dest, int32 len) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldarg.1
      unaligned. 1
      initblk
      ret
    }

    .method assembly hidebysig static void bzero_aligned_1(uint8* dest, int32 len) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldarg.1
      unaligned. 1
      initblk
      ret
    }

    .method assembly hidebysig static void bzero_aligned_2(uint8* dest, int32 len) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldarg.1
      unaligned. 2
      initblk
      ret
    }

    .method assembly hidebysig static void bzero_aligned_4(uint8* dest, int32 len) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldarg.1
      unaligned. 4
      initblk
      ret
    }

    .method assembly hidebysig static void bzero_aligned_8(uint8* dest, int32 len) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldarg.1
      initblk
      ret
    }

    // ---- string factories behind the constructors ----

    .method private hidebysig static string Ctor(char* 'value', int32 startIndex, int32 length) cil managed
    {
      .maxstack 4
      .locals init (string V_result, char& pinned V_dest)
      ldarg.2
      ldc.i4.0
      bge.s LengthOk
      ldstr "length"
      ldstr "Length cannot be less than zero."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    LengthOk:
      ldarg.1
      ldc.i4.0
      bge.s StartOk
      ldstr "startIndex"
      ldstr "StartIndex cannot be less than zero."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    StartOk:
      ldarg.2
      brtrue.s NotEmpty
      ldsfld string System.String::Empty
      ret
    NotEmpty:
      ldarg.0
      brtrue.s HavePointer
      ldstr "value"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HavePointer:
      ldarg.2
      call string System.String::FastAllocateString(int32)
      stloc.0
      ldloc.0
      ldflda char System.String::_firstChar
      stloc.1
      ldloc.1
      conv.u
      ldarg.0
      ldarg.1
      conv.i
      ldc.i4.2
      mul
      add
      ldarg.2
      ldc.i4.2
      mul
      call void System.String::memcpy(uint8*, uint8*, int32)
      ldloc.0
      ret
    }

    .method private hidebysig static string Ctor(char* 'value') cil managed
    {
      .maxstack 3
      .locals init (int32 V_length)
      ldarg.0
      brtrue.s Count
      ldsfld string System.String::Empty
      ret
    Count:
      ldarg.0
      ldloc.0
      conv.i
      ldc.i4.2
      mul
      add
      ldind.u2
      brfalse.s Done
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Count
    Done:
      ldarg.0
      ldc.i4.0
      ldloc.0
      call string System.String::Ctor(char*, int32, int32)
      ret
    }

    .method private hidebysig static string Ctor(char c, int32 count) cil managed
    {
      .maxstack 4
      .locals init (string V_result, char& pinned V_dest, int32 V_index)
      ldarg.1
      ldc.i4.0
      bgt.s Positive
      ldarg.1
      brfalse.s Empty
      ldstr "count"
      ldstr "Count cannot be less than zero."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    Empty:
      ldsfld string System.String::Empty
      ret
    Positive:
      ldarg.1
      call string System.String::FastAllocateString(int32)
      stloc.0
      ldloc.0
      ldflda char System.String::_firstChar
      stloc.1
      br.s Test
    Loop:
      ldloc.1
      conv.u
      ldloc.2
      conv.i
      ldc.i4.2
      mul
      add
      ldarg.0
      stind.i2
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Test:
      ldloc.2
      ldarg.1
      blt.s Loop
      ldloc.0
      ret
    }

    .method private hidebysig static string Ctor(char[] 'value', int32 startIndex, int32 length) cil managed
    {
      .maxstack 4
      .locals init (char& pinned V_source)
      ldarg.0
      brtrue.s HaveArray
      ldstr "value"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveArray:
      ldarg.1
      ldc.i4.0
      blt.s OutOfRange
      ldarg.2
      ldc.i4.0
      blt.s OutOfRange
      ldarg.1
      ldarg.0
      ldlen
      conv.i4
      ldarg.2
      sub
      bgt.s OutOfRange
      ldarg.2
      brtrue.s Copy
      ldsfld string System.String::Empty
      ret
    Copy:
      ldarg.0
      ldarg.1
      ldelema System.Char
      stloc.0
      ldloc.0
      conv.u
      ldc.i4.0
      ldarg.2
      call string System.String::Ctor(char*, int32, int32)
      ret
    OutOfRange:
      ldstr "startIndex"
      ldstr "Index and length must refer to a location within the string."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    }

    .method private hidebysig static string Ctor(char[] 'value') cil managed
    {
      .maxstack 4
      ldarg.0
      brtrue.s HaveArray
      ldsfld string System.String::Empty
      ret
    HaveArray:
      ldarg.0
      ldc.i4.0
      ldarg.0
      ldlen
      conv.i4
      call string System.String::Ctor(char[], int32, int32)
      ret
    }

    .method private hidebysig static string Ctor(valuetype System.ReadOnlySpan`1<char> 'value') cil managed
    {
      .maxstack 4
      .locals init (char& pinned V_source)
      ldarga.s 0
      call instance int32 valuetype System.ReadOnlySpan`1<char>::get_Length()
      brtrue.s Copy
      ldsfld string System.String::Empty
      ret
    Copy:
      ldarga.s 0
      ldfld !0& valuetype System.ReadOnlySpan`1<char>::_reference
      stloc.0
      ldloc.0
      conv.u
      ldc.i4.0
      ldarga.s 0
      call instance int32 valuetype System.ReadOnlySpan`1<char>::get_Length()
      call string System.String::Ctor(char*, int32, int32)
      ret
    }

    .method private hidebysig static string Ctor(int8* 'value', int32 startIndex, int32 length) cil managed
    {
      .maxstack 4
      ldarg.2
      ldc.i4.0
      bge.s LengthOk
      ldstr "length"
      ldstr "Length cannot be less than zero."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    LengthOk:
      ldarg.1
      ldc.i4.0
      bge.s StartOk
      ldstr "startIndex"
      ldstr "StartIndex cannot be less than zero."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    StartOk:
      ldarg.2
      brtrue.s NotEmpty
      ldsfld string System.String::Empty
      ret
    NotEmpty:
      ldarg.0
      brtrue.s Decode
      ldstr "value"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Decode:
      ldarg.0
      ldarg.1
      add
      ldarg.2
      call string System.Text.Encoding::DecodeUtf8(uint8*, int32)
      ret
    }

    .method private hidebysig static string Ctor(int8* 'value') cil managed
    {
      .maxstack 3
      .locals init (int32 V_length)
      ldarg.0
      brtrue.s Count
      ldsfld string System.String::Empty
      ret
    Count:
      ldarg.0
      ldloc.0
      add
      ldind.u1
      brfalse.s Done
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Count
    Done:
      ldarg.0
      ldc.i4.0
      ldloc.0
      call string System.String::Ctor(int8*, int32, int32)
      ret
    }

    .method private hidebysig static string Ctor(int8* 'value', int32 startIndex, int32 length,
        class System.Text.Encoding enc) cil managed
    {
      .maxstack 4
      ldarg.3
      brtrue.s WithEncoding
      ldarg.0
      ldarg.1
      ldarg.2
      call string System.String::Ctor(int8*, int32, int32)
      ret
    WithEncoding:
      ldarg.2
      ldc.i4.0
      bge.s LengthOk
      ldstr "length"
      ldstr "Length cannot be less than zero."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    LengthOk:
      ldarg.1
      ldc.i4.0
      bge.s StartOk
      ldstr "startIndex"
      ldstr "StartIndex cannot be less than zero."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    StartOk:
      ldarg.0
      brtrue.s Decode
      ldstr "value"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Decode:
      ldarg.3
      ldarg.0
      ldarg.1
      add
      ldarg.2
      callvirt instance string System.Text.Encoding::GetString(uint8*, int32)
      ret
    }

    // ---- members ----

    .method public hidebysig specialname instance int32 get_Length() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.String::_stringLength
      ret
    }

    .method public hidebysig specialname instance char get_Chars(int32 index) cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      ldfld int32 System.String::_stringLength
      blt.un.s InRange
      newobj instance void System.IndexOutOfRangeException::.ctor()
      throw
    InRange:
      ldarg.0
      ldflda char System.String::_firstChar
      ldarg.1
      conv.i
      ldc.i4.2
      mul
      add
      ldind.u2
      ret
    }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ret
    }

    .method public hidebysig static bool Equals(string a, string b) cil managed
    {
      .maxstack 4
      .locals init (int32 V_index)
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
      ldfld int32 System.String::_stringLength
      ldarg.1
      ldfld int32 System.String::_stringLength
      bne.un.s Unequal
      br.s Test
    Loop:
      ldarg.0
      ldloc.0
      call instance char System.String::get_Chars(int32)
      ldarg.1
      ldloc.0
      call instance char System.String::get_Chars(int32)
      bne.un.s Unequal
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Test:
      ldloc.0
      ldarg.0
      ldfld int32 System.String::_stringLength
      blt.s Loop
      ldc.i4.1
      ret
    Unequal:
      ldc.i4.0
      ret
    }

    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      isinst System.String
      call bool System.String::Equals(string, string)
      ret
    }

    .method public hidebysig instance bool Equals(string 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call bool System.String::Equals(string, string)
      ret
    }

    .method public hidebysig specialname static bool op_Equality(string a, string b) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call bool System.String::Equals(string, string)
      ret
    }

    .method public hidebysig specialname static bool op_Inequality(string a, string b) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call bool System.String::Equals(string, string)
      ldc.i4.0
      ceq
      ret
    }

    // FNV-1a over the UTF-16 code units.
    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 4
      .locals init (int32 V_hash, int32 V_index)
      ldc.i4 0x811C9DC5
      stloc.0
      br.s Test
    Loop:
      ldloc.0
      ldarg.0
      ldloc.1
      call instance char System.String::get_Chars(int32)
      xor
      ldc.i4 0x01000193
      mul
      stloc.0
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Test:
      ldloc.1
      ldarg.0
      ldfld int32 System.String::_stringLength
      blt.s Loop
      ldloc.0
      ret
    }

    .method public hidebysig static bool IsNullOrEmpty(string 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      brfalse.s Yes
      ldarg.0
      ldfld int32 System.String::_stringLength
      ldc.i4.0
      ceq
      ret
    Yes:
      ldc.i4.1
      ret
    }

    // The length chars from startIndex; ArgumentOutOfRangeException when the range does not lie
    // inside the string. The whole string is itself.
    .method public hidebysig instance string Substring(int32 startIndex, int32 length) cil managed
    {
      .maxstack 4
      .locals init (string result, char& pinned V_dest, char& pinned V_source)
      ldarg.1
      ldc.i4.0
      blt.s BadStart
      ldarg.1
      ldarg.0
      ldfld int32 System.String::_stringLength
      bgt.s BadStart
      ldarg.2
      ldc.i4.0
      blt.s BadLength
      ldarg.2
      ldarg.0
      ldfld int32 System.String::_stringLength
      ldarg.1
      sub
      bgt.s BadLength
      ldarg.2
      ldarg.0
      ldfld int32 System.String::_stringLength
      bne.un.s Copy
      ldarg.0
      ret
    Copy:
      ldarg.2
      brtrue.s Allocate
      ldsfld string System.String::Empty
      ret
    Allocate:
      ldarg.2
      call string System.String::FastAllocateString(int32)
      stloc.0
      ldloc.0
      ldflda char System.String::_firstChar
      stloc.1
      ldarg.0
      ldflda char System.String::_firstChar
      stloc.2
      ldloc.1
      conv.u
      ldloc.2
      conv.u
      ldarg.1
      conv.i
      ldc.i4.2
      mul
      add
      ldarg.2
      ldc.i4.2
      mul
      call void System.String::memcpy(uint8*, uint8*, int32)
      ldloc.0
      ret
    BadStart:
      ldstr "startIndex"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    BadLength:
      ldstr "length"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    }

    .method public hidebysig instance string Substring(int32 startIndex) cil managed
    {
      .maxstack 4
      ldarg.1
      ldc.i4.0
      blt.s Bad
      ldarg.1
      ldarg.0
      ldfld int32 System.String::_stringLength
      bgt.s Bad
      ldarg.0
      ldarg.1
      ldarg.0
      ldfld int32 System.String::_stringLength
      ldarg.1
      sub
      call instance string System.String::Substring(int32, int32)
      ret
    Bad:
      ldstr "startIndex"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    }

    // Copies the whole of source into dest starting at char index offset.
    .method private hidebysig static void CopyInto(string dest, int32 offset, string source) cil managed
    {
      .maxstack 4
      .locals init (char& pinned V_dest, char& pinned V_source)
      ldarg.2
      ldfld int32 System.String::_stringLength
      brfalse.s Done
      ldarg.0
      ldflda char System.String::_firstChar
      stloc.0
      ldarg.2
      ldflda char System.String::_firstChar
      stloc.1
      ldloc.0
      conv.u
      ldarg.1
      conv.i
      ldc.i4.2
      mul
      add
      ldloc.1
      conv.u
      ldarg.2
      ldfld int32 System.String::_stringLength
      ldc.i4.2
      mul
      call void System.String::memcpy(uint8*, uint8*, int32)
    Done:
      ret
    }

    // Orders two strings by their UTF-16 code units (null before any string); negative, zero or
    // positive as strA is before, equal to or after strB.
    .method public hidebysig static int32 CompareOrdinal(string strA, string strB) cil managed
    {
      .maxstack 4
      .locals init (int32 V_length, int32 V_i, int32 V_difference)
      ldarg.0
      ldarg.1
      bne.un.s Different
      ldc.i4.0
      ret
    Different:
      ldarg.0
      brtrue.s FirstPresent
      ldc.i4.m1
      ret
    FirstPresent:
      ldarg.1
      brtrue.s BothPresent
      ldc.i4.1
      ret
    BothPresent:
      ldarg.0
      callvirt instance int32 System.String::get_Length()
      ldarg.1
      callvirt instance int32 System.String::get_Length()
      call int32 System.Math::Min(int32, int32)
      stloc.0
    Loop:
      ldloc.1
      ldloc.0
      bge.s Lengths
      ldarg.0
      ldloc.1
      callvirt instance char System.String::get_Chars(int32)
      ldarg.1
      ldloc.1
      callvirt instance char System.String::get_Chars(int32)
      sub
      stloc.2
      ldloc.2
      brtrue.s Done
      ldloc.1
      ldc.i4.1
      add
      stloc.1
      br.s Loop
    Lengths:
      ldarg.0
      callvirt instance int32 System.String::get_Length()
      ldarg.1
      callvirt instance int32 System.String::get_Length()
      sub
      stloc.2
    Done:
      ldloc.2
      ret
    }

    .method public hidebysig static string Concat(string str0, string str1) cil managed
    {
      .maxstack 4
      .locals init (string V_result)
      ldarg.0
      call bool System.String::IsNullOrEmpty(string)
      brfalse.s FirstNotEmpty
      ldarg.1
      brtrue.s ReturnSecond
      ldsfld string System.String::Empty
      ret
    ReturnSecond:
      ldarg.1
      ret
    FirstNotEmpty:
      ldarg.1
      call bool System.String::IsNullOrEmpty(string)
      brfalse.s Both
      ldarg.0
      ret
    Both:
      ldarg.0
      ldfld int32 System.String::_stringLength
      ldarg.1
      ldfld int32 System.String::_stringLength
      add.ovf
      call string System.String::FastAllocateString(int32)
      stloc.0
      ldloc.0
      ldc.i4.0
      ldarg.0
      call void System.String::CopyInto(string, int32, string)
      ldloc.0
      ldarg.0
      ldfld int32 System.String::_stringLength
      ldarg.1
      call void System.String::CopyInto(string, int32, string)
      ldloc.0
      ret
    }

    // One allocation for the three: a null string counts as empty.
    .method public hidebysig static string Concat(string str0, string str1, string str2) cil managed
    {
      .maxstack 4
      .locals init (string V_result)
      ldarg.0
      call string System.String::OrEmpty(string)
      starg.s str0
      ldarg.1
      call string System.String::OrEmpty(string)
      starg.s str1
      ldarg.2
      call string System.String::OrEmpty(string)
      starg.s str2
      ldarg.0
      ldfld int32 System.String::_stringLength
      ldarg.1
      ldfld int32 System.String::_stringLength
      add.ovf
      ldarg.2
      ldfld int32 System.String::_stringLength
      add.ovf
      dup
      brtrue.s Allocate
      pop
      ldsfld string System.String::Empty
      ret
    Allocate:
      call string System.String::FastAllocateString(int32)
      stloc.0
      ldloc.0
      ldc.i4.0
      ldarg.0
      call void System.String::CopyInto(string, int32, string)
      ldloc.0
      ldarg.0
      ldfld int32 System.String::_stringLength
      ldarg.1
      call void System.String::CopyInto(string, int32, string)
      ldloc.0
      ldarg.0
      ldfld int32 System.String::_stringLength
      ldarg.1
      ldfld int32 System.String::_stringLength
      add
      ldarg.2
      call void System.String::CopyInto(string, int32, string)
      ldloc.0
      ret
    }

    .method private hidebysig static string OrEmpty(string s) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Done
      ldsfld string System.String::Empty
      ret
    Done:
      ldarg.0
      ret
    }

    .method public hidebysig static string Concat(object arg0, object arg1) cil managed
    {
      .maxstack 8
      ldarg.0
      call string System.String::OfObject(object)
      ldarg.1
      call string System.String::OfObject(object)
      call string System.String::Concat(string, string)
      ret
    }

    .method private hidebysig static string OfObject(object o) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s NotNull
      ldsfld string System.String::Empty
      ret
    NotNull:
      ldarg.0
      callvirt instance string System.Object::ToString()
      ret
    }
  }
}

.namespace System.Text
{
  // Only UTF-8 is provided: GetString decodes UTF-8, replacing each byte of a malformed
  // sequence with U+FFFD.
  .class public abstract auto ansi serializable beforefieldinit Encoding extends System.Object
  {
    .field private static class System.Text.Encoding utf8

    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method public hidebysig specialname static class System.Text.Encoding get_UTF8() cil managed
    {
      .maxstack 8
      ldsfld class System.Text.Encoding System.Text.Encoding::utf8
      brtrue.s Done
      newobj instance void System.Text.UTF8Encoding::.ctor()
      stsfld class System.Text.Encoding System.Text.Encoding::utf8
    Done:
      ldsfld class System.Text.Encoding System.Text.Encoding::utf8
      ret
    }

    .method public hidebysig newslot virtual instance string GetString(uint8* bytes, int32 byteCount) cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.2
      call string System.Text.Encoding::DecodeUtf8(uint8*, int32)
      ret
    }

    // UTF-16 never needs more code units than the UTF-8 input has bytes, so one char per
    // input byte is enough room.
    .method assembly hidebysig static string DecodeUtf8(uint8* bytes, int32 length) cil managed
    {
      .maxstack 4
      .locals init (char[] V_chars, int32 V_count, int32 V_pos, int32 V_lead, int32 V_need,
                    int32 V_code, int32 V_index, int32 V_next)
      ldarg.1
      brtrue.s Start
      ldsfld string System.String::Empty
      ret
    Start:
      ldarg.1
      newarr System.Char
      stloc.0
      br Test
    Loop:
      ldarg.0
      ldloc.2
      add
      ldind.u1
      stloc.3
      ldloc.3
      ldc.i4 0x80
      bge.s Multi
      ldloc.0
      ldloc.1
      ldloc.3
      conv.u2
      stelem.i2
      ldloc.1
      ldc.i4.1
      add
      stloc.1
      ldloc.2
      ldc.i4.1
      add
      stloc.2
      br Test
    Multi:
      ldloc.3
      ldc.i4 0xC2
      blt Bad
      ldloc.3
      ldc.i4 0xE0
      bge.s ThreeOrFour
      ldc.i4.1
      stloc.s V_need
      ldloc.3
      ldc.i4.s 0x1F
      and
      stloc.s V_code
      br.s Continuation
    ThreeOrFour:
      ldloc.3
      ldc.i4 0xF0
      bge.s Four
      ldc.i4.2
      stloc.s V_need
      ldloc.3
      ldc.i4.s 0x0F
      and
      stloc.s V_code
      br.s Continuation
    Four:
      ldloc.3
      ldc.i4 0xF5
      bge Bad
      ldc.i4.3
      stloc.s V_need
      ldloc.3
      ldc.i4.7
      and
      stloc.s V_code
    Continuation:
      ldarg.1
      ldloc.2
      sub
      ldloc.s V_need
      ble Bad
      ldc.i4.1
      stloc.s V_index
    NextByte:
      ldarg.0
      ldloc.2
      add
      ldloc.s V_index
      add
      ldind.u1
      stloc.s V_next
      ldloc.s V_next
      ldc.i4 0xC0
      and
      ldc.i4 0x80
      bne.un Bad
      ldloc.s V_code
      ldc.i4.6
      shl
      ldloc.s V_next
      ldc.i4.s 0x3F
      and
      or
      stloc.s V_code
      ldloc.s V_index
      ldc.i4.1
      add
      stloc.s V_index
      ldloc.s V_index
      ldloc.s V_need
      ble.s NextByte
      ldloc.s V_need
      ldc.i4.2
      bne.un.s CheckFour
      ldloc.s V_code
      ldc.i4 0x800
      blt Bad
      ldloc.s V_code
      ldc.i4 0xD800
      blt.s Store
      ldloc.s V_code
      ldc.i4 0xE000
      blt Bad
      br.s Store
    CheckFour:
      ldloc.s V_need
      ldc.i4.3
      bne.un.s Store
      ldloc.s V_code
      ldc.i4 0x10000
      blt.s Bad
      ldloc.s V_code
      ldc.i4 0x10FFFF
      bgt.s Bad
    Store:
      ldloc.s V_code
      ldc.i4 0x10000
      blt.s Single
      ldloc.s V_code
      ldc.i4 0x10000
      sub
      stloc.s V_code
      ldloc.0
      ldloc.1
      ldloc.s V_code
      ldc.i4.s 10
      shr
      ldc.i4 0xD800
      add
      conv.u2
      stelem.i2
      ldloc.0
      ldloc.1
      ldc.i4.1
      add
      ldloc.s V_code
      ldc.i4 0x3FF
      and
      ldc.i4 0xDC00
      add
      conv.u2
      stelem.i2
      ldloc.1
      ldc.i4.2
      add
      stloc.1
      br.s Advance
    Single:
      ldloc.0
      ldloc.1
      ldloc.s V_code
      conv.u2
      stelem.i2
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Advance:
      ldloc.2
      ldloc.s V_need
      add
      ldc.i4.1
      add
      stloc.2
      br.s Test
    Bad:
      ldloc.0
      ldloc.1
      ldc.i4 0xFFFD
      conv.u2
      stelem.i2
      ldloc.1
      ldc.i4.1
      add
      stloc.1
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Test:
      ldloc.2
      ldarg.1
      blt Loop
      ldloc.0
      ldc.i4.0
      ldloc.1
      newobj instance void System.String::.ctor(char[], int32, int32)
      ret
    }
  }

  .class public auto ansi serializable beforefieldinit UTF8Encoding extends System.Text.Encoding
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Text.Encoding::.ctor()
      ret
    }
  }

  .class public sequential ansi serializable sealed beforefieldinit StringBuilder extends System.Object
  {
    .field assembly char[] chunkChars
    .field assembly class System.Text.StringBuilder chunkPrevious
    .field assembly int32 chunkLength
    .field assembly int32 chunkOffset

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.s 16
      call instance void System.Text.StringBuilder::.ctor(int32)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int32 capacity) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.1
      ldc.i4.0
      bge.s CapacityOk
      ldstr "capacity"
      ldstr "Capacity must be positive."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    CapacityOk:
      ldarg.0
      ldarg.1
      newarr System.Char
      stfld char[] System.Text.StringBuilder::chunkChars
      ret
    }

    .method public hidebysig specialname instance int32 get_Length() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkOffset
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkLength
      add
      ret
    }

    .method public hidebysig specialname instance int32 get_Capacity() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkOffset
      ldarg.0
      ldfld char[] System.Text.StringBuilder::chunkChars
      ldlen
      conv.i4
      add
      ret
    }

    // Makes room for extra more chars in the single chunk, doubling its size at least.
    .method private hidebysig instance void Reserve(int32 extra) cil managed
    {
      .maxstack 5
      .locals init (int32 V_needed, int32 V_size, char[] V_grown)
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkLength
      ldarg.1
      add.ovf
      stloc.0
      ldloc.0
      ldarg.0
      ldfld char[] System.Text.StringBuilder::chunkChars
      ldlen
      conv.i4
      ble.s Done
      ldarg.0
      ldfld char[] System.Text.StringBuilder::chunkChars
      ldlen
      conv.i4
      ldc.i4.2
      mul.ovf
      ldc.i4.s 16
      add.ovf
      stloc.1
      ldloc.1
      ldloc.0
      bge.s Allocate
      ldloc.0
      stloc.1
    Allocate:
      ldloc.1
      newarr System.Char
      stloc.2
      ldloc.2
      ldc.i4.0
      ldarg.0
      ldfld char[] System.Text.StringBuilder::chunkChars
      ldc.i4.0
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkLength
      call void System.Text.StringBuilder::CopyChars(char[], int32, char[], int32, int32)
      ldarg.0
      ldloc.2
      stfld char[] System.Text.StringBuilder::chunkChars
    Done:
      ret
    }

    // count chars from source[sourceIndex] to dest[destIndex] in one block copy; the caller has
    // checked both ranges.
    .method private hidebysig static void CopyChars(char[] dest, int32 destIndex, char[] source, int32 sourceIndex,
        int32 count) cil managed
    {
      .maxstack 4
      .locals init (char& pinned V_dest, char& pinned V_source)
      ldarg.s count
      brfalse.s Done
      ldarg.0
      ldarg.1
      ldelema System.Char
      stloc.0
      ldarg.2
      ldarg.3
      ldelema System.Char
      stloc.1
      ldloc.0
      conv.u
      ldloc.1
      conv.u
      ldarg.s count
      ldc.i4.2
      mul
      call void System.String::memcpy(uint8*, uint8*, int32)
    Done:
      ret
    }

    .method public hidebysig instance class System.Text.StringBuilder Append(char 'value') cil managed
    {
      .maxstack 4
      ldarg.0
      ldc.i4.1
      call instance void System.Text.StringBuilder::Reserve(int32)
      ldarg.0
      ldfld char[] System.Text.StringBuilder::chunkChars
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkLength
      ldarg.1
      stelem.i2
      ldarg.0
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkLength
      ldc.i4.1
      add
      stfld int32 System.Text.StringBuilder::chunkLength
      ldarg.0
      ret
    }

    // The whole string in one block copy after at most one (geometric) growth.
    .method public hidebysig instance class System.Text.StringBuilder Append(string 'value') cil managed
    {
      .maxstack 4
      .locals init (int32 V_count, char& pinned V_dest, char& pinned V_source)
      ldarg.1
      brfalse.s Done
      ldarg.1
      callvirt instance int32 System.String::get_Length()
      dup
      stloc.0
      brfalse.s Done
      ldarg.0
      ldloc.0
      call instance void System.Text.StringBuilder::Reserve(int32)
      ldarg.0
      ldfld char[] System.Text.StringBuilder::chunkChars
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkLength
      ldelema System.Char
      stloc.1
      ldarg.1
      ldflda char System.String::_firstChar
      stloc.2
      ldloc.1
      conv.u
      ldloc.2
      conv.u
      ldloc.0
      ldc.i4.2
      mul
      call void System.String::memcpy(uint8*, uint8*, int32)
      ldarg.0
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkLength
      ldloc.0
      add
      stfld int32 System.Text.StringBuilder::chunkLength
    Done:
      ldarg.0
      ret
    }

    .method public hidebysig instance class System.Text.StringBuilder Append(object 'value') cil managed
    {
      .maxstack 8
      ldarg.1
      brtrue.s NotNull
      ldarg.0
      ret
    NotNull:
      ldarg.0
      ldarg.1
      callvirt instance string System.Object::ToString()
      call instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      ret
    }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld char[] System.Text.StringBuilder::chunkChars
      ldc.i4.0
      ldarg.0
      ldfld int32 System.Text.StringBuilder::chunkLength
      newobj instance void System.String::.ctor(char[], int32, int32)
      ret
    }
  }
}
