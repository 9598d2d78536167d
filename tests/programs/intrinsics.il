// Core-library calls the compiler expands inline, run for their results: String's length and
// indexer (bounds and null checks included), Array's length, rank and element size, the type
// questions and object flags of RuntimeHelpers, the little-endian flag and IntPtr.Zero,
// Interlocked's atomic operations (four threads incrementing one counter and adding to one
// double through compare-and-swap lose no update), Volatile's and Thread's volatile accesses and
// barriers. (The vector-acceleration answer depends on the options; simd-differential checks the
// vector members.) Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly intrinsics
{
  // RuntimeHelpers' assembly-internal helpers are called directly.
  .custom instance void System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::.ctor(string) = ( 01 00 16 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 00 00 )
}
.class public auto ansi System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(string assemblyName) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Attribute::.ctor() ret }
}
.class public sequential ansi sealed Plain extends [System.Private.CoreLib]System.ValueType
{ .field public int32 A .field public float64 B }
.class public sequential ansi sealed WithRef extends [System.Private.CoreLib]System.ValueType
{ .field public int32 A .field public string S }
.class public auto ansi sealed Color extends [System.Private.CoreLib]System.Enum
{ .field public specialname rtspecialname int32 value__ }
.class public auto ansi Holder extends [System.Private.CoreLib]System.Object
{
  .field public object Ref
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Counter
  .field public static int64 Wide
  .field public static object Slot
  .field public static bool Flag
  .field public static int32 Started
  .field public static float64 Total

  .method public static int32 CharAt(string s, int32 i) cil managed noinlining
  { ldarg.0 ldarg.1 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) ret }
  .method public static int32 LengthOf(string s) cil managed noinlining
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() ret }
  .method public static int32 ArrayLength(class [System.Private.CoreLib]System.Array a) cil managed noinlining
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.Array::get_Length() ret }
  .method public static int32 ArrayRank(class [System.Private.CoreLib]System.Array a) cil managed noinlining
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.Array::get_Rank() ret }
  .method public static int32 ElementSize(class [System.Private.CoreLib]System.Array a) cil managed noinlining
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.Array::GetElementSize() ret }

  // 1 when CharAt(s, i) raises IndexOutOfRangeException.
  .method public static int32 CharOutOfRange(string s, int32 i) cil managed
  {
    .try { ldarg.0 ldarg.1 call int32 Program::CharAt(string, int32) pop leave NO }
    catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave YES }
  NO: ldc.i4.0 ret
  YES: ldc.i4.1 ret
  }
  // 1 when the length of a null string or array raises NullReferenceException.
  .method public static int32 NullLengths() cil managed
  {
    .locals init (int32 caught)
    .try { ldnull call int32 Program::LengthOf(string) pop leave A }
    catch [System.Private.CoreLib]System.NullReferenceException { pop ldloc.0 ldc.i4.1 add stloc.0 leave A }
  A: .try { ldnull call int32 Program::ArrayLength(class [System.Private.CoreLib]System.Array) pop leave B }
    catch [System.Private.CoreLib]System.NullReferenceException { pop ldloc.0 ldc.i4.1 add stloc.0 leave B }
  B: ldloc.0 ldc.i4.2 ceq ret
  }

  .method public static int32 Strings() cil managed
  {
    ldstr "hello" call int32 Program::LengthOf(string) ldc.i4.5 beq C2
    ldc.i4.1 ret
  C2: ldstr "" call int32 Program::LengthOf(string) brfalse C3
    ldc.i4.2 ret
  C3: ldstr "hello" ldc.i4.1 call int32 Program::CharAt(string, int32) ldc.i4.s 101 beq C4
    ldc.i4.3 ret
  C4: ldstr "hello" ldc.i4.4 call int32 Program::CharAt(string, int32) ldc.i4.s 111 beq C5
    ldc.i4.4 ret
  C5: ldstr "hello" ldc.i4.5 call int32 Program::CharOutOfRange(string, int32) brtrue C6
    ldc.i4.5 ret
  C6: ldstr "hello" ldc.i4.m1 call int32 Program::CharOutOfRange(string, int32) brtrue C7
    ldc.i4.6 ret
  C7: ldstr "hello" ldc.i4 0x80000000 call int32 Program::CharOutOfRange(string, int32) brtrue C8
    ldc.i4.7 ret
  C8: ldstr "éＡ" ldc.i4.1 call int32 Program::CharAt(string, int32) ldc.i4 0xff21 beq C9
    ldc.i4.8 ret
  C9: call int32 Program::NullLengths() brtrue OK
    ldc.i4.s 9 ret
  OK: ldc.i4.0 ret
  }

  .method public static int32 Arrays() cil managed
  {
    ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 call int32 Program::ArrayLength(class [System.Private.CoreLib]System.Array) ldc.i4.3 beq C2
    ldc.i4.s 11 ret
  C2: ldc.i4.2 ldc.i4.3 newobj instance void int32[0...,0...]::.ctor(int32, int32) dup
    call int32 Program::ArrayLength(class [System.Private.CoreLib]System.Array) ldc.i4.6 beq C3
    pop ldc.i4.s 12 ret
  C3: call int32 Program::ArrayRank(class [System.Private.CoreLib]System.Array) ldc.i4.2 beq C4
    ldc.i4.s 13 ret
  C4: ldc.i4.0 newarr [System.Private.CoreLib]System.String call int32 Program::ArrayRank(class [System.Private.CoreLib]System.Array) ldc.i4.1 beq C5
    ldc.i4.s 14 ret
  C5: ldc.i4.1 newarr [System.Private.CoreLib]System.Int64 call int32 Program::ElementSize(class [System.Private.CoreLib]System.Array) ldc.i4.8 beq C6
    ldc.i4.s 15 ret
  C6: ldc.i4.1 newarr [System.Private.CoreLib]System.Int16 call int32 Program::ElementSize(class [System.Private.CoreLib]System.Array) ldc.i4.2 beq C7
    ldc.i4.s 16 ret
  C7: ldc.i4.1 newarr Plain call int32 Program::ElementSize(class [System.Private.CoreLib]System.Array) ldc.i4.s 16 beq OK
    ldc.i4.s 17 ret
  OK: ldc.i4.0 ret
  }

  .method public static int32 Helpers() cil managed
  {
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<int32>() brfalse C2
    ldc.i4.s 21 ret
  C2: call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<string>() brtrue C3
    ldc.i4.s 22 ret
  C3: call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype WithRef>() brtrue C4
    ldc.i4.s 23 ret
  C4: call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsReferenceOrContainsReferences<valuetype Plain>() brfalse C5
    ldc.i4.s 24 ret
  C5: call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<int32>() brtrue C6
    ldc.i4.s 25 ret
  C6: call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<float64>() brfalse C7
    ldc.i4.s 26 ret
  C7: call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::IsBitwiseEquatable<valuetype Color>() brtrue C8
    ldc.i4.s 27 ret
  C8: ldstr "x" call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::ObjectHasComponentSize(object) brtrue C9
    ldc.i4.s 28 ret
  C9: newobj instance void Holder::.ctor() call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::ObjectHasComponentSize(object) brfalse C10
    ldc.i4.s 29 ret
  C10: newobj instance void Holder::.ctor() call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::ObjectHasReferences(object) brtrue C11
    ldc.i4.s 30 ret
  C11: ldc.i4.7 box [System.Private.CoreLib]System.Int32 call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::ObjectHasReferences(object) brfalse C12
    ldc.i4.s 31 ret
  C12: ldc.i4 1234567 box [System.Private.CoreLib]System.Int32 call uint8& [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetRawData(object) ldind.i4 ldc.i4 1234567 beq C13
    ldc.i4.s 32 ret
  C13: br C14
  C14: ldsfld bool [System.Private.CoreLib]System.BitConverter::IsLittleEndian brtrue C15
    ldc.i4.s 34 ret
  C15: ldsfld native int [System.Private.CoreLib]System.IntPtr::Zero brfalse OK
    ldc.i4.s 35 ret
  OK: ldc.i4.0 ret
  }

  .method public static int32 Atomics() cil managed
  {
    .locals init (object a, object b)
    ldc.i4.5 stsfld int32 Program::Counter
    ldsflda int32 Program::Counter call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) ldc.i4.6 beq C2
    ldc.i4.s 41 ret
  C2: ldsflda int32 Program::Counter call int32 [System.Private.CoreLib]System.Threading.Interlocked::Decrement(int32&) ldc.i4.5 beq C3
    ldc.i4.s 42 ret
  C3: ldsflda int32 Program::Counter ldc.i4.s -7 call int32 [System.Private.CoreLib]System.Threading.Interlocked::Add(int32&, int32) ldc.i4.s -2 beq C4
    ldc.i4.s 43 ret
  C4: ldsflda int32 Program::Counter ldc.i4.s 9 call int32 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int32&, int32) ldc.i4.s -2 beq C5
    ldc.i4.s 44 ret
  C5: ldsflda int32 Program::Counter ldc.i4.1 ldc.i4.8 call int32 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int32&, int32, int32) ldc.i4.s 9 beq C6
    ldc.i4.s 45 ret
  C6: ldsfld int32 Program::Counter ldc.i4.s 9 beq C7
    ldc.i4.s 46 ret
  C7: ldsflda int32 Program::Counter ldc.i4.1 ldc.i4.s 9 call int32 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int32&, int32, int32) ldc.i4.s 9 beq C8
    ldc.i4.s 47 ret
  C8: ldsfld int32 Program::Counter ldc.i4.1 beq C9
    ldc.i4.s 48 ret
  C9: ldc.i8 0x100000000 stsfld int64 Program::Wide
    ldsflda int64 Program::Wide call int64 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int64&) ldc.i8 0x100000001 beq C10
    ldc.i4.s 49 ret
  C10: ldsflda int64 Program::Wide ldc.i8 -0x200000000 call int64 [System.Private.CoreLib]System.Threading.Interlocked::Add(int64&, int64) ldc.i8 -0xFFFFFFFF beq C11
    ldc.i4.s 50 ret
  C11: ldsflda int64 Program::Wide ldc.i8 5 ldc.i8 -0xFFFFFFFF call int64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int64&, int64, int64) ldc.i8 -0xFFFFFFFF beq C12
    ldc.i4.s 51 ret
  C12: ldsflda int64 Program::Wide call int64 [System.Private.CoreLib]System.Threading.Interlocked::Read(int64&) ldc.i8 5 beq C13
    ldc.i4.s 52 ret
  C13: ldsflda int64 Program::Wide ldc.i8 -1 call int64 [System.Private.CoreLib]System.Threading.Interlocked::Exchange(int64&, int64) ldc.i8 5 beq C14
    ldc.i4.s 53 ret
  C14: newobj instance void Holder::.ctor() stloc.0 newobj instance void Holder::.ctor() stloc.1
    ldloc.0 stsfld object Program::Slot
    ldsflda object Program::Slot ldloc.1 ldloc.1 call object [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(object&, object, object) ldloc.0 beq C15
    ldc.i4.s 54 ret
  C15: ldsfld object Program::Slot ldloc.0 beq C16
    ldc.i4.s 55 ret
  C16: ldsflda object Program::Slot ldloc.1 ldloc.0 call object [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(object&, object, object) ldloc.0 beq C17
    ldc.i4.s 56 ret
  C17: ldsfld object Program::Slot ldloc.1 beq C18
    ldc.i4.s 57 ret
  C18: call void [System.Private.CoreLib]System.Threading.Interlocked::MemoryBarrier()
    call void [System.Private.CoreLib]System.Threading.Thread::MemoryBarrier()
    ldc.i4.0 ret
  }

  .method public static int32 Volatiles() cil managed
  {
    .locals init (object a)
    ldsflda int32 Program::Counter ldc.i4.s -3 call void [System.Private.CoreLib]System.Threading.Volatile::Write(int32&, int32)
    ldsflda int32 Program::Counter call int32 [System.Private.CoreLib]System.Threading.Volatile::Read(int32&) ldc.i4.s -3 beq C2
    ldc.i4.s 61 ret
  C2: ldsflda int64 Program::Wide ldc.i8 -0x123456789 call void [System.Private.CoreLib]System.Threading.Volatile::Write(int64&, int64)
    ldsflda int64 Program::Wide call int64 [System.Private.CoreLib]System.Threading.Volatile::Read(int64&) ldc.i8 -0x123456789 beq C3
    ldc.i4.s 62 ret
  C3: ldsflda bool Program::Flag ldc.i4.1 call void [System.Private.CoreLib]System.Threading.Volatile::Write(bool&, bool)
    ldsflda bool Program::Flag call bool [System.Private.CoreLib]System.Threading.Volatile::Read(bool&) brtrue C4
    ldc.i4.s 63 ret
  C4: newobj instance void Holder::.ctor() stloc.0
    ldsflda object Program::Slot ldloc.0 call void [System.Private.CoreLib]System.Threading.Volatile::Write<object>(!!0&, !!0)
    ldsflda object Program::Slot call !!0 [System.Private.CoreLib]System.Threading.Volatile::Read<object>(!!0&) ldloc.0 beq C5
    ldc.i4.s 64 ret
  C5: ldsflda int32 Program::Counter ldc.i4.s 77 call void [System.Private.CoreLib]System.Threading.Thread::VolatileWrite(int32&, int32)
    ldsflda int32 Program::Counter call int32 [System.Private.CoreLib]System.Threading.Thread::VolatileRead(int32&) ldc.i4.s 77 beq C6
    ldc.i4.s 65 ret
  C6: ldsflda object Program::Slot ldnull call void [System.Private.CoreLib]System.Threading.Thread::VolatileWrite(object&, object)
    ldsflda object Program::Slot call object [System.Private.CoreLib]System.Threading.Thread::VolatileRead(object&) brfalse OK
    ldc.i4.s 66 ret
  OK: ldc.i4.0 ret
  }

  // Four threads, once all have started, each add 1 to Counter a million times with
  // Interlocked.Increment and 1.0 to Total a million times with a CompareExchange loop on the double.
  .method public static void Worker() cil managed
  {
    .locals init (int32 i, float64 seen)
    ldsflda int32 Program::Started call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
  WAIT: ldsflda int32 Program::Started call int32 [System.Private.CoreLib]System.Threading.Volatile::Read(int32&) ldc.i4.4 bge LOOP
    call bool [System.Private.CoreLib]System.Threading.Thread::Yield() pop br WAIT
  LOOP: ldloc.0 ldc.i4 1000000 bge END
    ldsflda int32 Program::Counter call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
  ADD: ldsfld float64 Program::Total stloc.1
    ldsflda float64 Program::Total ldloc.1 ldc.r8 1 add ldloc.1
    call float64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(float64&, float64, float64)
    ldloc.1 bne.un ADD
    ldloc.0 ldc.i4.1 add stloc.0 br LOOP
  END: ret
  }
  .method public static int32 Racing() cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Threading.Thread[] threads, int32 i)
    ldc.i4.0 stsfld int32 Program::Counter
    ldc.i4.0 stsfld int32 Program::Started
    ldc.r8 0 stsfld float64 Program::Total
    ldc.i4.4 newarr [System.Private.CoreLib]System.Threading.Thread stloc.0
  START: ldloc.1 ldc.i4.4 bge STARTED
    ldloc.0 ldloc.1
    ldnull ldftn void Program::Worker() newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    dup callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    stelem.ref
    ldloc.1 ldc.i4.1 add stloc.1 br START
  STARTED: ldc.i4.0 stloc.1
  JOIN: ldloc.1 ldc.i4.4 bge JOINED
    ldloc.0 ldloc.1 ldelem.ref callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.1 ldc.i4.1 add stloc.1 br JOIN
  JOINED: ldsfld int32 Program::Counter ldc.i4 4000000 beq COUNTED
    ldc.i4.s 70 ret
  COUNTED: ldsfld float64 Program::Total ldc.r8 4000000 beq OK
    ldc.i4.s 71 ret
  OK: ldc.i4.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 r)
    call int32 Program::Strings() dup stloc.0 brtrue FAIL
    call int32 Program::Arrays() dup stloc.0 brtrue FAIL
    call int32 Program::Helpers() dup stloc.0 brtrue FAIL
    call int32 Program::Atomics() dup stloc.0 brtrue FAIL
    call int32 Program::Volatiles() dup stloc.0 brtrue FAIL
    call int32 Program::Racing() dup stloc.0 brtrue FAIL
    ldc.i4.s 100 ret
  FAIL: ldloc.0 ret
  }
}
