// Internal calls of the core library reached from compiled code: Array.Copy's fast copy (value,
// reference and overlapping ranges, and the ranges it leaves to the managed path), Buffer's
// block move, Type.GetTypeFromHandle, element stores and reads through object with their
// widening rules, ValueType's field-wise Equals and GetHashCode, MemberwiseClone and the runtime
// helpers. An internal call whose body has not landed raises MissingMethodException in the
// caller, which a clause catches. Enums, streams, fields of image data and small classes for the
// entries the tests call directly.
.assembly extern System.Private.CoreLib {}
.assembly IcallJit {}
.class public auto ansi abstract sealed Calls extends [System.Private.CoreLib]System.Object
{
  // {1, 2, 3, 4, 5}
  .method public static int32[] Five() cil managed
  {
    .maxstack 4
    .locals init (int32[] a, int32 i)
    ldc.i4.5 newarr [System.Private.CoreLib]System.Int32 stloc.0
  Loop:
    ldloc.1 ldc.i4.5 bge.s Done
    ldloc.0 ldloc.1 ldloc.1 ldc.i4.1 add stelem.i4
    ldloc.1 ldc.i4.1 add stloc.1 br.s Loop
  Done:
    ldloc.0 ret
  }
  // Digits of a (at most five elements) as one decimal number.
  .method public static int32 Digits(int32[] a) cil managed
  {
    .maxstack 4
    .locals init (int32 r, int32 i)
  Loop:
    ldloc.1 ldarg.0 ldlen conv.i4 bge.s Done
    ldloc.0 ldc.i4.s 10 mul ldarg.0 ldloc.1 ldelem.i4 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s Loop
  Done:
    ldloc.0 ret
  }
  .method public static int32 CopyInts(int32 src, int32 dst, int32 len) cil managed
  {
    .maxstack 8
    .locals init (int32[] b)
    ldc.i4.5 newarr [System.Private.CoreLib]System.Int32 stloc.0
    call int32[] Calls::Five() ldarg.0 ldloc.0 ldarg.1 ldarg.2
    call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
    ldloc.0 call int32 Calls::Digits(int32[]) ret
  }
  .method public static int32 CopyOverlapping(int32 src, int32 dst, int32 len) cil managed
  {
    .maxstack 8
    .locals init (int32[] a)
    call int32[] Calls::Five() stloc.0
    ldloc.0 ldarg.0 ldloc.0 ldarg.1 ldarg.2
    call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
    ldloc.0 call int32 Calls::Digits(int32[]) ret
  }
  // Copies two strings into an object array: 1 when both slots hold the same strings.
  .method public static int32 CopyStrings() cil managed
  {
    .maxstack 8
    .locals init (string[] s, object[] o)
    ldc.i4.2 newarr [System.Private.CoreLib]System.String stloc.0
    ldloc.0 ldc.i4.0 ldstr "alpha" stelem.ref
    ldloc.0 ldc.i4.1 ldstr "beta" stelem.ref
    ldc.i4.3 newarr [System.Private.CoreLib]System.Object stloc.1
    ldloc.0 ldc.i4.0 ldloc.1 ldc.i4.1 ldc.i4.2
    call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
    ldloc.1 ldc.i4.0 ldelem.ref brtrue.s Bad
    ldloc.1 ldc.i4.1 ldelem.ref ldloc.0 ldc.i4.0 ldelem.ref bne.un.s Bad
    ldloc.1 ldc.i4.2 ldelem.ref ldloc.0 ldc.i4.1 ldelem.ref bne.un.s Bad
    ldc.i4.1 ret
  Bad:
    ldc.i4.0 ret
  }
  // 1 when Array.Copy throws ArgumentOutOfRangeException (the range does not fit).
  .method public static int32 CopyOutOfRange(int32 src, int32 dst, int32 len) cil managed
  {
    .maxstack 8
    .locals init (int32 r)
    .try {
      call int32[] Calls::Five() ldarg.0 ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 ldarg.1 ldarg.2
      call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
      leave.s Done
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop ldc.i4.1 stloc.0 leave.s Done
    }
  Done:
    ldloc.0 ret
  }
  // Object elements into an int32 array take the element-by-element path, whose element access
  // has no body yet: 1 when that raises MissingMethodException in the caller.
  // Array.Copy from object[] {7} into int32[1] takes the element path (GetValue, SetValue):
  // the element read back.
  .method public static int32 CopyObjectsToInts() cil managed
  {
    .maxstack 8
    .locals init (int32[] r, object[] o)
    ldc.i4.1 newarr [System.Private.CoreLib]System.Object stloc.1
    ldloc.1 ldc.i4.0 ldc.i4.7 box [System.Private.CoreLib]System.Int32 stelem.ref
    ldc.i4.1 newarr [System.Private.CoreLib]System.Int32 stloc.0
    ldloc.1 ldc.i4.0 ldloc.0 ldc.i4.0 ldc.i4.1
    call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
    ldloc.0 ldc.i4.0 ldelem.i4 ret
  }
  // AssemblyLoadContext.GetLoadedAssemblies reaches an internal call whose body has not landed: 1 when the caller
  // catches the MissingMethodException.
  // The message of the MissingMethodException raised, or null when none was.
  .method public static string CallMissingInternalCall() cil managed
  {
    .maxstack 8
    .locals init (string r)
    .try {
      call class [System.Private.CoreLib]System.Reflection.Assembly[] [System.Private.CoreLib]System.Runtime.Loader.AssemblyLoadContext::GetLoadedAssemblies()
      pop
      leave.s Done
    } catch [System.Private.CoreLib]System.MissingMethodException {
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message() stloc.0 leave.s Done
    }
  Done:
    ldloc.0 ret
  }
  .method public static void MemoryCopy(native int src, native int dst, int64 size, int64 count) cil managed
  {
    ldarg.0 ldarg.1 ldarg.2 ldarg.3
    call void [System.Private.CoreLib]System.Buffer::MemoryCopy(void*, void*, int64, int64)
    ret
  }
  // The type object of a handle that went through a local (so no fold applies).
  .method public static class [System.Private.CoreLib]System.Type TypeOf(int32 which) cil managed
  {
    .maxstack 2
    .locals init (valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h)
    ldarg.0 brtrue.s Str
    ldtoken [System.Private.CoreLib]System.Int32 stloc.0 br.s Got
  Str:
    ldtoken [System.Private.CoreLib]System.String stloc.0
  Got:
    ldloc.0
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }
}
// Structures compared and hashed field by field by ValueType.
.class public sequential ansi sealed Ints extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}
.class public sequential ansi sealed Mixed extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 x
  .field public float64 d
  .field public string s
}
.class public sequential ansi sealed WithRef extends [System.Private.CoreLib]System.ValueType
{
  .field public object o
  .field public int32 a
}
.class public sequential ansi sealed Counted extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 v
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 ldc.i4.s 42 stfld int32 Counted::v ret
  }
}
.class public auto ansi Cloned extends [System.Private.CoreLib]System.Object
{
  .field public int32 n
  .field public object r
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
  // A shallow copy of this object (MemberwiseClone is protected: called from the class itself).
  .method public instance object Copy() cil managed
  {
    ldarg.0 call instance object [System.Private.CoreLib]System.Object::MemberwiseClone() ret
  }
}
.class public auto ansi abstract sealed Values extends [System.Private.CoreLib]System.Object
{
  // A one-element array of the kind, its element set to 3 (true for Boolean, null for
  // references): 0 Int64, 1 Int16, 2 UInt32, 3 Int32, 4 Single, 5 Double, 6 Boolean, 7 String,
  // 8 Object.
  .method public static class [System.Private.CoreLib]System.Array MakeArray(int32 kind) cil managed
  {
    .maxstack 4
    ldarg.0
    switch (L0, L1, L2, L3, L4, L5, L6, L7, L8)
    ldnull ret
  L0: ldc.i4.1 newarr [System.Private.CoreLib]System.Int64 dup ldc.i4.0 ldc.i4.3 conv.i8 stelem.i8 ret
  L1: ldc.i4.1 newarr [System.Private.CoreLib]System.Int16 dup ldc.i4.0 ldc.i4.3 stelem.i2 ret
  L2: ldc.i4.1 newarr [System.Private.CoreLib]System.UInt32 dup ldc.i4.0 ldc.i4.3 stelem.i4 ret
  L3: ldc.i4.1 newarr [System.Private.CoreLib]System.Int32 dup ldc.i4.0 ldc.i4.3 stelem.i4 ret
  L4: ldc.i4.1 newarr [System.Private.CoreLib]System.Single dup ldc.i4.0 ldc.r4 3 stelem.r4 ret
  L5: ldc.i4.1 newarr [System.Private.CoreLib]System.Double dup ldc.i4.0 ldc.r8 3 stelem.r8 ret
  L6: ldc.i4.1 newarr [System.Private.CoreLib]System.Boolean ret
  L7: ldc.i4.1 newarr [System.Private.CoreLib]System.String ret
  L8: ldc.i4.1 newarr [System.Private.CoreLib]System.Object ret
  }
  // A value of the kind: 0 Int32 7, 1 UInt16 7, 2 UInt32 7, 3 Double 1.5, 4 Single 1.5,
  // 5 Boolean true, 6 the string "s", 7 Char 'a', 8 Int64 7, 9 null, 10 Int32 -1.
  .method public static object MakeValue(int32 kind) cil managed
  {
    .maxstack 4
    ldarg.0
    switch (V0, V1, V2, V3, V4, V5, V6, V7, V8, V9, V10)
    ldnull ret
  V0: ldc.i4.7 box [System.Private.CoreLib]System.Int32 ret
  V1: ldc.i4.7 box [System.Private.CoreLib]System.UInt16 ret
  V2: ldc.i4.7 box [System.Private.CoreLib]System.UInt32 ret
  V3: ldc.r8 1.5 box [System.Private.CoreLib]System.Double ret
  V4: ldc.r4 1.5 box [System.Private.CoreLib]System.Single ret
  V5: ldc.i4.1 box [System.Private.CoreLib]System.Boolean ret
  V6: ldstr "s" ret
  V7: ldc.i4.s 97 box [System.Private.CoreLib]System.Char ret
  V8: ldc.i4.7 conv.i8 box [System.Private.CoreLib]System.Int64 ret
  V9: ldnull ret
  V10: ldc.i4.m1 box [System.Private.CoreLib]System.Int32 ret
  }
  // Element 0 read back through GetValue as an integer: floating values times 10, Boolean as
  // 0/1, references as 0 for null and 1 otherwise.
  .method public static int32 ReadBack(class [System.Private.CoreLib]System.Array a, int32 kind) cil managed
  {
    .maxstack 4
    ldarg.0 ldc.i4.0 callvirt instance object [System.Private.CoreLib]System.Array::GetValue(int32)
    ldarg.1
    switch (R0, R1, R2, R3, R4, R5, R6, R7, R8)
    pop ldc.i4.m1 ret
  R0: unbox.any [System.Private.CoreLib]System.Int64 conv.i4 ret
  R1: unbox.any [System.Private.CoreLib]System.Int16 ret
  R2: unbox.any [System.Private.CoreLib]System.UInt32 conv.i4 ret
  R3: unbox.any [System.Private.CoreLib]System.Int32 ret
  R4: unbox.any [System.Private.CoreLib]System.Single ldc.r4 10 mul conv.i4 ret
  R5: unbox.any [System.Private.CoreLib]System.Double ldc.r8 10 mul conv.i4 ret
  R6: unbox.any [System.Private.CoreLib]System.Boolean ret
  R7: ldnull cgt.un ret
  R8: ldnull cgt.un ret
  }
  // Array.SetValue of a value of valueKind into an array of kind: 1000 × outcome (0 stored,
  // 1 ArgumentException, 2 InvalidCastException) + the element read back afterwards.
  .method public static int32 StoreCase(int32 kind, int32 valueKind) cil managed
  {
    .maxstack 4
    .locals init (class [System.Private.CoreLib]System.Array a, int32 outcome)
    ldarg.0 call class [System.Private.CoreLib]System.Array Values::MakeArray(int32) stloc.0
    .try {
      ldloc.0 ldarg.1 call object Values::MakeValue(int32) ldc.i4.0
      callvirt instance void [System.Private.CoreLib]System.Array::SetValue(object, int32)
      leave.s Read
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop ldc.i4 1000 stloc.1 leave.s Read
    } catch [System.Private.CoreLib]System.InvalidCastException {
      pop ldc.i4 2000 stloc.1 leave.s Read
    }
  Read:
    ldloc.1 ldloc.0 ldarg.0 call int32 Values::ReadBack(class [System.Private.CoreLib]System.Array, int32) add ret
  }
  .method public static object MakeInts(int32 a, int32 b) cil managed
  {
    .locals init (valuetype Ints v)
    ldloca.s v ldarg.0 stfld int32 Ints::a
    ldloca.s v ldarg.1 stfld int32 Ints::b
    ldloc.0 box Ints ret
  }
  .method public static object MakeMixed(int64 x, float64 d, string s) cil managed
  {
    .locals init (valuetype Mixed v)
    ldloca.s v ldarg.0 stfld int64 Mixed::x
    ldloca.s v ldarg.1 stfld float64 Mixed::d
    ldloca.s v ldarg.2 stfld string Mixed::s
    ldloc.0 box Mixed ret
  }
  .method public static object MakeWithRef(object o, int32 a) cil managed
  {
    .locals init (valuetype WithRef v)
    ldloca.s v ldarg.0 stfld object WithRef::o
    ldloca.s v ldarg.1 stfld int32 WithRef::a
    ldloc.0 box WithRef ret
  }
  // A pair of values for each Equals case (0 the first, 1 the second).
  .method public static object Pair(int32 which, int32 second) cil managed
  {
    .maxstack 4
    .locals init (object shared)
    newobj instance void [System.Private.CoreLib]System.Object::.ctor() stloc.0
    ldarg.0
    switch (P0, P1, P2, P3, P4, P5, P6, P7, P8, P9)
    ldnull ret
  P0: ldc.i4.1 ldc.i4.2 call object Values::MakeInts(int32, int32) ret
  P1: ldc.i4.1 ldc.i4.2 ldarg.1 add call object Values::MakeInts(int32, int32) ret
  P2: ldc.i4.5 conv.i8 ldc.r8 0 ldc.r8 0 div ldstr "ab" call object Values::MakeMixed(int64, float64, string) ret
  P3: ldc.i4.5 conv.i8 ldc.r8 0 ldarg.1 brfalse.s P3pos neg
  P3pos: ldstr "ab" call object Values::MakeMixed(int64, float64, string) ret
  P4: ldc.i4.5 conv.i8 ldc.r8 1 ldarg.1 brtrue.s P4cat ldstr "ab" br.s P4go
  P4cat: ldstr "a" ldstr "b" call string [System.Private.CoreLib]System.String::Concat(string, string)
  P4go: call object Values::MakeMixed(int64, float64, string) ret
  P5: ldc.i4.5 conv.i8 ldc.r8 1 ldarg.1 brtrue.s P5empty ldnull br.s P5go
  P5empty: ldstr ""
  P5go: call object Values::MakeMixed(int64, float64, string) ret
  P6: ldsfld object Values::kept ldc.i4.1 call object Values::MakeWithRef(object, int32) ret
  P7: ldloc.0 ldc.i4.1 call object Values::MakeWithRef(object, int32) ret
  P8: ldc.i4.5 ldarg.1 add conv.i8 ldc.r8 1 ldstr "ab" call object Values::MakeMixed(int64, float64, string) ret
  P9: ldarg.1 brtrue.s P9int ldc.i4.1 ldc.i4.2 call object Values::MakeInts(int32, int32) ret
  P9int: ldc.i4.3 box [System.Private.CoreLib]System.Int32 ret
  }
  .field public static object kept
  .method private specialname rtspecialname static void .cctor() cil managed
  {
    newobj instance void [System.Private.CoreLib]System.Object::.ctor() stsfld object Values::kept ret
  }
  .method public static bool EqualsCase(int32 which) cil managed
  {
    .maxstack 4
    ldarg.0 ldc.i4.0 call object Values::Pair(int32, int32)
    ldarg.0 ldc.i4.1 call object Values::Pair(int32, int32)
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    ret
  }
  .method public static int32 HashInts(int32 a, int32 b) cil managed
  {
    ldarg.0 ldarg.1 call object Values::MakeInts(int32, int32)
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ret
  }
  // 1 when two Mixed values with equal text in different string objects hash alike.
  .method public static bool MixedHashesAlike() cil managed
  {
    .maxstack 8
    ldc.i4.4 conv.i8 ldc.r8 2 ldstr "ab" call object Values::MakeMixed(int64, float64, string)
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ldc.i4.4 conv.i8 ldc.r8 2 ldstr "a" ldstr "b" call string [System.Private.CoreLib]System.String::Concat(string, string)
    call object Values::MakeMixed(int64, float64, string)
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ceq ret
  }
  // Array.Initialize runs Counted's constructor on each element: the sum of three elements.
  .method public static int32 InitializeCounted() cil managed
  {
    .maxstack 4
    .locals init (valuetype Counted[] a)
    ldc.i4.3 newarr Counted stloc.0
    ldloc.0 callvirt instance void [System.Private.CoreLib]System.Array::Initialize()
    ldloc.0 ldc.i4.0 ldelema Counted ldfld int32 Counted::v
    ldloc.0 ldc.i4.1 ldelema Counted ldfld int32 Counted::v add
    ldloc.0 ldc.i4.2 ldelema Counted ldfld int32 Counted::v add
    ret
  }
  // A clone is a different object with the same field values: 1 when all holds, else 2 (the
  // same object), 3 (the integer field differs) or 4 (the reference field differs).
  .method public static int32 CloneCopiesFields() cil managed
  {
    .maxstack 4
    .locals init (class Cloned a, class Cloned b)
    newobj instance void Cloned::.ctor() stloc.0
    ldloc.0 ldc.i4.s 17 stfld int32 Cloned::n
    ldloc.0 ldsfld object Values::kept stfld object Cloned::r
    ldloc.0 callvirt instance object Cloned::Copy() castclass Cloned stloc.1
    ldloc.0 ldloc.1 beq.s No
    ldloc.1 ldfld int32 Cloned::n ldc.i4.s 17 bne.un.s No2
    ldloc.1 ldfld object Cloned::r ldsfld object Values::kept bne.un.s No3
    ldc.i4.1 ret
  No:
    ldc.i4.2 ret
  No2:
    ldc.i4.3 ret
  No3:
    ldc.i4.4 ret
  }
  // The identity hash of one object asked twice, and of another object.
  .method public static int32 IdentityHashIsStable() cil managed
  {
    .maxstack 4
    .locals init (object o)
    newobj instance void [System.Private.CoreLib]System.Object::.ctor() stloc.0
    ldloc.0 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetHashCode(object)
    ldloc.0 call int32 [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::GetHashCode(object)
    ceq ret
  }
  .method public static int32 SufficientStack() cil managed
  {
    call bool [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::SufficientExecutionStack()
    ret
  }
}

// Enums over three base types, streams that override none or one of the asynchronous
// begin/end methods, and fields of image data for the array initialisers and spans.
.class public auto ansi sealed ByteEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint8 value__
  .field public static literal valuetype ByteEnum One = uint8(1)
  .field public static literal valuetype ByteEnum Max = uint8(255)
  .field public static literal valuetype ByteEnum Two = uint8(2)
}
.class public auto ansi sealed SByteEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int8 value__
  .field public static literal valuetype SByteEnum MinusOne = int8(-1)
  .field public static literal valuetype SByteEnum Zero = int8(0)
}
.class public auto ansi sealed LongEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int64 value__
  .field public static literal valuetype LongEnum Big = int64(0x100000000)
}
.class public auto ansi PlainStream extends [System.Private.CoreLib]System.IO.Stream
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.IO.Stream::.ctor() ret
  }
  .method public hidebysig virtual instance int32 Read(uint8[] buffer, int32 offset, int32 count) cil managed
  {
    ldc.i4.0 ret
  }
  .method public hidebysig virtual instance void Write(uint8[] buffer, int32 offset, int32 count) cil managed
  {
    ret
  }
}
.class public auto ansi EndReadStream extends PlainStream
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void PlainStream::.ctor() ret
  }
  .method public hidebysig virtual instance int32 EndRead(class [System.Private.CoreLib]System.IAsyncResult r) cil managed
  {
    ldc.i4.0 ret
  }
}
.class public auto ansi BeginWriteStream extends PlainStream
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void PlainStream::.ctor() ret
  }
  .method public hidebysig virtual instance class [System.Private.CoreLib]System.IAsyncResult BeginWrite(uint8[] b,
      int32 o, int32 c, class [System.Private.CoreLib]System.AsyncCallback cb, object s) cil managed
  {
    ldnull ret
  }
}
.class public explicit ansi sealed Blob16 extends [System.Private.CoreLib]System.ValueType
{
  .size 16
}
.class public explicit ansi sealed Blob12 extends [System.Private.CoreLib]System.ValueType
{
  .size 12
}
.class public sequential ansi sealed Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}
.class public auto ansi beforefieldinit Lazy extends [System.Private.CoreLib]System.Object
{
  .field public static int32 runs
  .field public int32 x
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldsfld int32 Lazy::runs ldc.i4.1 add stsfld int32 Lazy::runs ret
  }
}
.class public auto ansi Eager extends [System.Private.CoreLib]System.Object
{
  .field public static int32 runs
  .field public int32 x
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldsfld int32 Eager::runs ldc.i4.1 add stsfld int32 Eager::runs ret
  }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 ldc.i4.7 stfld int32 Eager::x ret
  }
}
.class public abstract auto ansi Shape extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot abstract virtual instance int32 Area() cil managed {}
}
.class public auto ansi Generic`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Make<U>() cil managed { ret }
  .method public hidebysig static void Plain() cil managed { ret }
}
.class public auto ansi abstract sealed Bodies extends [System.Private.CoreLib]System.Object
{
  .field assembly static valuetype Blob16 Sixteen at D_SIXTEEN
  .field assembly static valuetype Blob12 Twelve at D_SIXTEEN
  .field assembly static int32 NoData
  // Fills an int32[4] from the 16-byte field (which 0) or the 12-byte one (which 1) through a
  // handle kept in a local, so the call reaches the internal call: the sum of the elements, or
  // -1 when ArgumentException is raised.
  .method public static int32 InitFrom(int32 which) cil managed
  {
    .maxstack 4
    .locals init (valuetype [System.Private.CoreLib]System.RuntimeFieldHandle h, int32[] a, int32 r)
    ldtoken field valuetype Blob16 Bodies::Sixteen stloc.0
    ldarg.0 brfalse.s Go
    ldtoken field valuetype Blob12 Bodies::Twelve stloc.0
  Go:
    ldc.i4.4 newarr [System.Private.CoreLib]System.Int32 stloc.1
    .try {
      ldloc.1 ldloc.0
      call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
      leave.s Sum
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop ldc.i4.m1 stloc.2 leave.s Done
    }
  Sum:
    ldloc.1 ldc.i4.0 ldelem.i4 ldloc.1 ldc.i4.1 ldelem.i4 add ldloc.1 ldc.i4.2 ldelem.i4 add
    ldloc.1 ldc.i4.3 ldelem.i4 add stloc.2
  Done:
    ldloc.2 ret
  }
  // Enum.HasFlag over boxed ByteEnum values (reads each value by its base type).
  .method public static bool ByteHasFlag(int32 v, int32 flag) cil managed
  {
    ldarg.0 conv.u1 box ByteEnum
    ldarg.1 conv.u1 box ByteEnum
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum)
    ret
  }
}
.data D_SIXTEEN = bytearray (01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00)
