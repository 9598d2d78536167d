// Structures copied to and from native memory through Marshal's internal calls, from compiled
// code: a blittable class, a class whose fields convert (bool, string, by-value string, by-value
// char array) and the argument errors, each caught by a compiled clause and returned.
.assembly extern System.Private.CoreLib {}
.assembly MarshalJit {}

// Native layout {byte, int32 at 4}, 8 bytes: the same as the managed fields, so one block copy.
.class public sequential ansi beforefieldinit Pair extends [System.Private.CoreLib]System.Object
{
  .field public uint8 B
  .field public int32 I
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
}

// Native layout: Flag 4 bytes at 0, Name (UTF-8 pointer) at 8, Code 8 bytes at 16, Tag 4 bytes
// at 24, Count at 28; 32 bytes.
.class public sequential ansi beforefieldinit Record extends [System.Private.CoreLib]System.Object
{
  .field public bool Flag
  .field public string Name
  .field public marshal(fixed sysstring[8]) string Code
  .field public marshal(fixed array[4]) char[] Tag
  .field public int32 Count
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
}

// The same fields in a Unicode class: Code is 8 UTF-16 units at 16, Tag 4 units at 32.
.class public sequential unicode beforefieldinit WideRecord extends [System.Private.CoreLib]System.Object
{
  .field public bool Flag
  .field public string Name
  .field public marshal(fixed sysstring[8]) string Code
  .field public marshal(fixed array[4]) char[] Tag
  .field public int32 Count
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
}

.class public auto ansi beforefieldinit AutoCls extends [System.Private.CoreLib]System.Object
{
  .field public int32 X
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
}

.class public sequential ansi sealed beforefieldinit Point extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 X
  .field public int32 Y
}

.class public sequential ansi beforefieldinit Holder`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public int32 X
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
}

// Calls into the core library that run through wrappers.
.class public auto ansi abstract sealed Strings extends [System.Private.CoreLib]System.Object
{
  // new string(c, count) through the String constructor's redirect to its static Ctor.
  .method public static string Repeat(char c, int32 count) cil managed
  {
    ldarg.0 ldarg.1
    newobj instance void [System.Private.CoreLib]System.String::.ctor(char, int32)
    ret
  }
}

.class public auto ansi abstract sealed Copies extends [System.Private.CoreLib]System.Object
{
  .method public static void PairToNative(native int p, int32 b, int32 i) cil managed
  {
    .locals init (class Pair v)
    newobj instance void Pair::.ctor() stloc.0
    ldloc.0 ldarg.1 conv.u1 stfld uint8 Pair::B
    ldloc.0 ldarg.2 stfld int32 Pair::I
    ldloc.0 ldarg.0 ldc.i4.0
    call void [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::StructureToPtr(object, native int, bool)
    ret
  }

  // B * 100000 + I of the Pair read from p.
  .method public static int32 PairFromNative(native int p) cil managed
  {
    .locals init (class Pair v)
    newobj instance void Pair::.ctor() stloc.0
    ldarg.0 ldloc.0
    call void [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::PtrToStructure(native int, object)
    ldloc.0 ldfld uint8 Pair::B ldc.i4 100000 mul
    ldloc.0 ldfld int32 Pair::I add
    ret
  }

  // A record with Tag = "abc" (three characters).
  .method public static object NewRecord(bool flag, string name, string code, int32 count) cil managed
  {
    .locals init (class Record r, char[] tag)
    newobj instance void Record::.ctor() stloc.0
    ldloc.0 ldarg.0 stfld bool Record::Flag
    ldloc.0 ldarg.1 stfld string Record::Name
    ldloc.0 ldarg.2 stfld string Record::Code
    ldloc.0 ldarg.3 stfld int32 Record::Count
    ldc.i4.3 newarr [System.Private.CoreLib]System.Char stloc.1
    ldloc.1 ldc.i4.0 ldc.i4.s 97 stelem.i2
    ldloc.1 ldc.i4.1 ldc.i4.s 98 stelem.i2
    ldloc.1 ldc.i4.2 ldc.i4.s 99 stelem.i2
    ldloc.0 ldloc.1 stfld char[] Record::Tag
    ldloc.0 ret
  }

  .method public static object NewWideRecord(bool flag, string name, string code, int32 count) cil managed
  {
    .locals init (class WideRecord r, char[] tag)
    newobj instance void WideRecord::.ctor() stloc.0
    ldloc.0 ldarg.0 stfld bool WideRecord::Flag
    ldloc.0 ldarg.1 stfld string WideRecord::Name
    ldloc.0 ldarg.2 stfld string WideRecord::Code
    ldloc.0 ldarg.3 stfld int32 WideRecord::Count
    ldc.i4.3 newarr [System.Private.CoreLib]System.Char stloc.1
    ldloc.1 ldc.i4.0 ldc.i4.s 97 stelem.i2
    ldloc.1 ldc.i4.1 ldc.i4.s 98 stelem.i2
    ldloc.1 ldc.i4.2 ldc.i4.s 99 stelem.i2
    ldloc.0 ldloc.1 stfld char[] WideRecord::Tag
    ldloc.0 ret
  }

  .method public static object NewRecordEmpty() cil managed
  {
    newobj instance void Record::.ctor() ret
  }

  .method public static object NewWideRecordEmpty() cil managed
  {
    newobj instance void WideRecord::.ctor() ret
  }

  .method public static object NewAuto() cil managed
  {
    newobj instance void AutoCls::.ctor() ret
  }

  .method public static object NewBoxedPoint() cil managed
  {
    .locals init (valuetype Point p)
    ldloca.s 0 initobj Point
    ldloc.0 box Point ret
  }

  .method public static object NewHolder() cil managed
  {
    newobj instance void class Holder`1<int32>::.ctor() ret
  }

  // StructureToPtr(s, p, deleteOld); the exception it throws, or null.
  .method public static object ToNative(object s, native int p, bool deleteOld) cil managed
  {
    .locals init (object e)
    .try {
      ldarg.0 ldarg.1 ldarg.2
      call void [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::StructureToPtr(object, native int, bool)
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  // PtrToStructure(p, s); the exception it throws, or null.
  .method public static object FromNative(native int p, object s) cil managed
  {
    .locals init (object e)
    .try {
      ldarg.0 ldarg.1
      call void [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::PtrToStructure(native int, object)
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }
}
