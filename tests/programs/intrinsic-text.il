// Calls of the string and hashing helpers the interpreter replaces with instructions
// (Utf16Utility's case conversion and case-blind comparisons, ASCIIUtility's widening copy,
// Marvin's block step, SpanHelpers' reference clearing) and of Array.UnsafeStore, each made
// directly and again through its address (the body, never replaced), with the same arguments:
// answers over every pair of ASCII characters, the memory written and left alone, the two state
// words of Marvin's step (in a loop, on one local twice, on copies of an argument) and the
// store's exceptions (bounds, element type, null array) must agree. A failed check returns its
// number, 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'intrinsic-text'
{
  // The helpers are internal to the core library and called directly.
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

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // --- Utf16Utility: direct and body agree on every pair of ASCII characters

  .method public static bool UpperSame(uint32 v) cil managed
  {
    ldarg.0 call uint32 [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::ConvertAllAsciiCharsInUInt32ToUppercase(uint32)
    ldarg.0 ldftn uint32 [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::ConvertAllAsciiCharsInUInt32ToUppercase(uint32) calli uint32(uint32)
    ceq ret
  }

  .method public static bool Ordinal32Same(uint32 a, uint32 b) cil managed
  {
    ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt32OrdinalIgnoreCaseAscii(uint32, uint32)
    ldarg.0 ldarg.1 ldftn bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt32OrdinalIgnoreCaseAscii(uint32, uint32) calli bool(uint32, uint32)
    ceq ret
  }

  .method public static bool Ordinal64Same(uint64 a, uint64 b) cil managed
  {
    ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt64OrdinalIgnoreCaseAscii(uint64, uint64)
    ldarg.0 ldarg.1 ldftn bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt64OrdinalIgnoreCaseAscii(uint64, uint64) calli bool(uint64, uint64)
    ceq ret
  }

  // 0 when every pair (i, j) of characters below 128 agrees, and the known answers hold.
  .method public static int32 CheckUtf16() cil managed
  {
    .locals init (int32 i, int32 j, int32 equal)
    ldc.i4.0 stloc.0
  Outer:
    ldc.i4.0 stloc.1
  Inner:
    ldloc.0 ldloc.1 ldc.i4.s 16 shl or call bool Program::UpperSame(uint32) brfalse Fail
    // (i, 'q') against (j, 'Q')
    ldloc.0 ldc.i4 0x00710000 or ldloc.1 ldc.i4 0x00510000 or call bool Program::Ordinal32Same(uint32, uint32) brfalse Fail
    // (i, 'x', 'Y', '1') against (j, 'X', 'y', '1')
    ldloc.0 conv.u8 ldc.i8 0x0031005900780000 or ldloc.1 conv.u8 ldc.i8 0x0031007900580000 or
    call bool Program::Ordinal64Same(uint64, uint64) brfalse Fail
    // count the equal pairs: each letter meets its two cases, every other character itself
    ldloc.0 ldc.i4 0x00710000 or ldloc.1 ldc.i4 0x00510000 or call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt32OrdinalIgnoreCaseAscii(uint32, uint32)
    ldloc.2 add stloc.2
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4 128 blt Inner
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 128 blt Outer
    ldloc.2 ldc.i4 180 bne.un Fail
    // ('a', '{') -> ('A', '{')
    ldc.i4 0x007B0061 call uint32 [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::ConvertAllAsciiCharsInUInt32ToUppercase(uint32) ldc.i4 0x007B0041 bne.un Fail
    // ('a', 'B') against ('A', 'b'): equal; ('a', '[') against ('A', '{'): not
    ldc.i4 0x00420061 ldc.i4 0x00620041 call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt32OrdinalIgnoreCaseAscii(uint32, uint32) brfalse Fail
    ldc.i4 0x005B0061 ldc.i4 0x007B0041 call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt32OrdinalIgnoreCaseAscii(uint32, uint32) brtrue Fail
    ldc.i8 0x0042006100420061 ldc.i8 0x0062004100620041 call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt64OrdinalIgnoreCaseAscii(uint64, uint64) brfalse Fail
    ldc.i8 0x005B00610042005B ldc.i8 0x007B00410042007B call bool [System.Private.CoreLib]System.Text.Unicode.Utf16Utility::UInt64OrdinalIgnoreCaseAscii(uint64, uint64) brtrue Fail
    ldc.i4.0 ret
  Fail:
    ldc.i4.1 ret
  }

  // --- ASCIIUtility: the count widened and the units written, by both

  .method public static int32 CheckWiden() cil managed
  {
    .locals init (uint8* src, char* d1, char* d2, native uint n1, native uint n2)
    ldc.i4.8 localloc stloc.0
    ldc.i4.s 16 localloc stloc.1
    ldc.i4.s 16 localloc stloc.2
    // 'h' 'i' 0x80 'x', then four zero bytes
    ldloc.0 ldc.i4 0x68 stind.i1
    ldloc.0 ldc.i4.1 add ldc.i4 0x69 stind.i1
    ldloc.0 ldc.i4.2 add ldc.i4 0x80 stind.i1
    ldloc.0 ldc.i4.3 add ldc.i4 0x78 stind.i1
    ldloc.0 ldloc.1 ldc.i4.4 conv.u call native uint [System.Private.CoreLib]System.Text.ASCIIUtility::WidenAsciiToUtf16(uint8*, char*, native uint) stloc.3
    ldloc.0 ldloc.2 ldc.i4.4 conv.u ldftn native uint [System.Private.CoreLib]System.Text.ASCIIUtility::WidenAsciiToUtf16(uint8*, char*, native uint) calli native uint(uint8*, char*, native uint) stloc.s 4
    ldloc.3 ldc.i4.2 conv.u bne.un Fail
    ldloc.s 4 ldc.i4.2 conv.u bne.un Fail
    ldloc.1 ldind.u2 ldc.i4 0x68 bne.un Fail
    ldloc.1 ldc.i4.2 add ldind.u2 ldc.i4 0x69 bne.un Fail
    ldloc.1 ldc.i4.4 add ldind.u2 brtrue Fail
    ldloc.2 ldc.i4.2 add ldind.u2 ldc.i4 0x69 bne.un Fail
    ldloc.2 ldc.i4.4 add ldind.u2 brtrue Fail
    // all ASCII: the whole count; a count of 0: nothing
    ldloc.0 ldloc.1 ldc.i4.2 conv.u call native uint [System.Private.CoreLib]System.Text.ASCIIUtility::WidenAsciiToUtf16(uint8*, char*, native uint) ldc.i4.2 conv.u bne.un Fail
    ldloc.0 ldloc.1 ldc.i4.0 conv.u call native uint [System.Private.CoreLib]System.Text.ASCIIUtility::WidenAsciiToUtf16(uint8*, char*, native uint) brtrue Fail
    ldloc.0 ldloc.2 ldc.i4.0 conv.u ldftn native uint [System.Private.CoreLib]System.Text.ASCIIUtility::WidenAsciiToUtf16(uint8*, char*, native uint) calli native uint(uint8*, char*, native uint) brtrue Fail
    ldloc.0 ldc.i4.3 add ldloc.1 ldc.i4.5 conv.u call native uint [System.Private.CoreLib]System.Text.ASCIIUtility::WidenAsciiToUtf16(uint8*, char*, native uint) ldc.i4.5 conv.u bne.un Fail
    ldloc.0 ldc.i4.3 add ldloc.2 ldc.i4.5 conv.u ldftn native uint [System.Private.CoreLib]System.Text.ASCIIUtility::WidenAsciiToUtf16(uint8*, char*, native uint) calli native uint(uint8*, char*, native uint) ldc.i4.5 conv.u bne.un Fail
    ldloc.1 ldind.u2 ldc.i4 0x78 bne.un Fail
    ldloc.2 ldind.u2 ldc.i4 0x78 bne.un Fail
    ldloc.1 ldc.i4.2 add ldind.u2 brtrue Fail
    ldc.i4.0 ret
  Fail:
    ldc.i4.1 ret
  }

  // --- Marvin: both state words, stepped in place

  .method public static int32 CheckMarvin() cil managed
  {
    .locals init (uint32 a0, uint32 a1, uint32 b0, uint32 b1, int32 i)
    // one step of (1, 0)
    ldc.i4.1 stloc.0 ldc.i4.0 stloc.1
    ldloca.s 0 ldloca.s 1 call void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&)
    ldloc.0 ldc.i4 0x08108201 bne.un Fail
    ldloc.1 ldc.i4 0x10080080 bne.un Fail
    // a thousand steps, each followed by a change of the first word, on both
    ldc.i4 0x12345678 dup stloc.0 stloc.2
    ldc.i4 0x9ABCDEF0 dup stloc.1 stloc.3
    ldc.i4.0 stloc.s 4
  Loop:
    ldloca.s 0 ldloca.s 1 call void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&)
    ldloca.s 2 ldloca.s 3 ldftn void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&) calli void(uint32&, uint32&)
    ldloc.0 ldloc.s 4 add stloc.0
    ldloc.2 ldloc.s 4 add stloc.2
    ldloc.s 4 ldc.i4.1 add dup stloc.s 4 ldc.i4 1000 blt Loop
    ldloc.0 ldloc.2 bne.un Fail
    ldloc.1 ldloc.3 bne.un Fail
    ldloc.0 ldc.i4 0x12345678 beq Fail
    // one local as both words: the second word's result is what stays
    ldc.i4 0x0BADF00D dup stloc.0 stloc.2
    ldloca.s 0 ldloca.s 0 call void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&)
    ldloca.s 2 ldloca.s 2 ldftn void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&) calli void(uint32&, uint32&)
    ldloc.0 ldloc.2 bne.un Fail
    ldloc.0 ldc.i4 0x0BADF00D beq Fail
    ldc.i4.0 ret
  Fail:
    ldc.i4.1 ret
  }

  // The words start as copies of the first argument; the step changes the copies only (the
  // caller passes the same value twice, so the first argument still equals the second).
  .method public static int32 MarvinOfCopies(uint32 seed, uint32 same) cil managed
  {
    .locals init (uint32 p0, uint32 p1, uint32 q0, uint32 q1)
    ldarg.0 stloc.0
    ldarg.0 stloc.1
    ldloca.s 0 ldloca.s 1 call void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&)
    ldarg.0 stloc.2
    ldarg.0 stloc.3
    ldloca.s 2 ldloca.s 3 ldftn void [System.Private.CoreLib]System.Marvin::Block(uint32&, uint32&) calli void(uint32&, uint32&)
    ldarg.0 ldarg.1 bne.un Fail
    ldloc.0 ldloc.2 bne.un Fail
    ldloc.1 ldloc.3 bne.un Fail
    ldloc.0 ldarg.1 beq Fail
    ldc.i4.0 ret
  Fail:
    ldc.i4.1 ret
  }

  // --- SpanHelpers: exactly the words given are cleared

  .method public static object[] Five() cil managed
  {
    .locals init (object[] a, int32 i)
    ldc.i4.5 newarr [System.Private.CoreLib]System.Object stloc.0
  Loop:
    ldloc.0 ldloc.1 ldstr "w" stelem.ref
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4.5 blt Loop
    ldloc.0 ret
  }

  // 0 when a[0] and a[4] are set and a[1..3] cleared.
  .method public static int32 Cleared(object[] a) cil managed
  {

    ldarg.0 ldc.i4.0 ldelem.ref brfalse Fail
    ldarg.0 ldc.i4.1 ldelem.ref brtrue Fail
    ldarg.0 ldc.i4.2 ldelem.ref brtrue Fail
    ldarg.0 ldc.i4.3 ldelem.ref brtrue Fail
    ldarg.0 ldc.i4.4 ldelem.ref brfalse Fail
    ldc.i4.0 ret
  Fail:
    ldc.i4.1 ret
  }

  .method public static int32 CheckClear() cil managed
  {
    .locals init (object[] a, object[] b)
    call object[] Program::Five() stloc.0
    call object[] Program::Five() stloc.1
    ldloc.0 ldc.i4.1 ldelema [System.Private.CoreLib]System.Object ldc.i4.3 conv.u call void [System.Private.CoreLib]System.SpanHelpers::ClearWithReferences(native int&, native uint)
    ldloc.1 ldc.i4.1 ldelema [System.Private.CoreLib]System.Object ldc.i4.3 conv.u ldftn void [System.Private.CoreLib]System.SpanHelpers::ClearWithReferences(native int&, native uint) calli void(native int&, native uint)
    // a count of 0 clears nothing
    ldloc.0 ldc.i4.4 ldelema [System.Private.CoreLib]System.Object ldc.i4.0 conv.u call void [System.Private.CoreLib]System.SpanHelpers::ClearWithReferences(native int&, native uint)
    ldloc.1 ldc.i4.4 ldelema [System.Private.CoreLib]System.Object ldc.i4.0 conv.u ldftn void [System.Private.CoreLib]System.SpanHelpers::ClearWithReferences(native int&, native uint) calli void(native int&, native uint)
    ldloc.0 call int32 Program::Cleared(object[]) brtrue Fail
    ldloc.1 call int32 Program::Cleared(object[]) brtrue Fail
    ldc.i4.0 ret
  Fail:
    ldc.i4.1 ret
  }

  // --- Array.UnsafeStore: the stored elements and the store's exceptions

  // 0 stored, -2 IndexOutOfRangeException, -3 NullReferenceException, -5 ArrayTypeMismatchException.
  .method public static int32 StoreObject(object[] a, int32 i, object v, bool body) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarg.3 brtrue.s Body
      ldarg.0 ldarg.1 ldarg.2 call void [System.Private.CoreLib]System.Array::UnsafeStore<object>(!!0[], int32, !!0)
      leave.s Done
    Body:
      ldarg.0 ldarg.1 ldarg.2 ldftn void [System.Private.CoreLib]System.Array::UnsafeStore<object>(!!0[], int32, !!0) calli void(object[], int32, object)
      leave.s Done
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop ldc.i4.s -2 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldc.i4.s -3 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.ArrayTypeMismatchException {
      pop ldc.i4.s -5 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }

  .method public static int32 StoreIntResult(int32[] a, int32 i, int32 v, bool body) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarg.3 brtrue.s Body
      ldarg.0 ldarg.1 ldarg.2 call void [System.Private.CoreLib]System.Array::UnsafeStore<int32>(!!0[], int32, !!0)
      leave.s Done
    Body:
      ldarg.0 ldarg.1 ldarg.2 ldftn void [System.Private.CoreLib]System.Array::UnsafeStore<int32>(!!0[], int32, !!0) calli void(int32[], int32, int32)
      leave.s Done
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException {
      pop ldc.i4.s -2 stloc.0 leave.s Done
    }
  Done: ldloc.0 ret
  }

  // The answer of both ways, or 99 when they differ.
  .method public static int32 StoreBoth(object[] a, int32 i, object v) cil managed
  {
    .locals init (int32 r)
    ldarg.0 ldarg.1 ldarg.2 ldc.i4.0 call int32 Program::StoreObject(object[], int32, object, bool) dup stloc.0
    ldarg.0 ldarg.1 ldarg.2 ldc.i4.1 call int32 Program::StoreObject(object[], int32, object, bool)
    beq.s Same
    ldc.i4.s 99 ret
  Same:
    ldloc.0 ret
  }

  .method public static int32 CheckStore() cil managed
  {
    .locals init (int32[] ints, object[] strs, valuetype Triple[] ts, valuetype Triple t, object o)
    ldc.i4.3 newarr int32 stloc.0
    ldloc.0 ldc.i4.2 ldc.i4.s 42 ldc.i4.0 call int32 Program::StoreIntResult(int32[], int32, int32, bool) brtrue Fail
    ldloc.0 ldc.i4.1 ldc.i4.7 ldc.i4.1 call int32 Program::StoreIntResult(int32[], int32, int32, bool) brtrue Fail
    ldloc.0 ldc.i4.2 ldelem.i4 ldc.i4.s 42 bne.un Fail
    ldloc.0 ldc.i4.1 ldelem.i4 ldc.i4.7 bne.un Fail
    ldloc.0 ldc.i4.0 ldelem.i4 brtrue Fail
    ldloc.0 ldc.i4.3 ldc.i4.1 ldc.i4.0 call int32 Program::StoreIntResult(int32[], int32, int32, bool) ldc.i4.s -2 bne.un Fail
    ldloc.0 ldc.i4.m1 ldc.i4.1 ldc.i4.1 call int32 Program::StoreIntResult(int32[], int32, int32, bool) ldc.i4.s -2 bne.un Fail
    // a string array seen as object[]: a string goes in, another object does not
    ldc.i4.2 newarr [System.Private.CoreLib]System.String stloc.1
    ldloc.1 ldc.i4.1 ldstr "s" call int32 Program::StoreBoth(object[], int32, object) brtrue Fail
    ldloc.1 ldc.i4.1 ldelem.ref isinst [System.Private.CoreLib]System.String brfalse Fail
    newobj instance void [System.Private.CoreLib]System.Object::.ctor() stloc.s 4
    ldloc.1 ldc.i4.0 ldloc.s 4 call int32 Program::StoreBoth(object[], int32, object) ldc.i4.s -5 bne.un Fail
    ldloc.1 ldc.i4.0 ldelem.ref brtrue Fail
    ldloc.1 ldc.i4.0 ldnull call int32 Program::StoreBoth(object[], int32, object) brtrue Fail
    ldloc.1 ldc.i4.2 ldstr "t" call int32 Program::StoreBoth(object[], int32, object) ldc.i4.s -2 bne.un Fail
    ldnull ldc.i4.0 ldstr "t" call int32 Program::StoreBoth(object[], int32, object) ldc.i4.s -3 bne.un Fail
    // a struct of three words, directly and through the body
    ldc.i4.2 newarr Triple stloc.2
    ldloca.s 3 ldc.i4.1 conv.i8 stfld int64 Triple::a
    ldloca.s 3 ldc.i4.2 conv.i8 stfld int64 Triple::b
    ldloca.s 3 ldc.i4.3 conv.i8 stfld int64 Triple::c
    ldloc.2 ldc.i4.1 ldloc.3 call void [System.Private.CoreLib]System.Array::UnsafeStore<valuetype Triple>(!!0[], int32, !!0)
    ldloc.2 ldc.i4.0 ldloc.3 ldftn void [System.Private.CoreLib]System.Array::UnsafeStore<valuetype Triple>(!!0[], int32, !!0) calli void(valuetype Triple[], int32, valuetype Triple)
    ldloc.2 ldc.i4.1 ldelema Triple ldfld int64 Triple::c ldc.i4.3 conv.i8 bne.un Fail
    ldloc.2 ldc.i4.0 ldelema Triple ldfld int64 Triple::a ldc.i4.1 conv.i8 bne.un Fail
    ldc.i4.0 ret
  Fail:
    ldc.i4.1 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    call int32 Program::CheckUtf16() brtrue F1
    call int32 Program::CheckWiden() brtrue F2
    call int32 Program::CheckMarvin() brtrue F3
    ldc.i4 0x5EED1234 dup call int32 Program::MarvinOfCopies(uint32, uint32) brtrue F4
    call int32 Program::CheckClear() brtrue F5
    call int32 Program::CheckStore() brtrue F6
    ldc.i4.s 100 ret
  F1: ldc.i4.1 ret
  F2: ldc.i4.2 ret
  F3: ldc.i4.3 ret
  F4: ldc.i4.4 ret
  F5: ldc.i4.5 ret
  F6: ldc.i4.6 ret
  }
}
