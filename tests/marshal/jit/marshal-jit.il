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

// Delegates and native function pointers: a delegate's pointer called from native code, a
// native function called through a delegate made from its pointer, and the round trip.
.class public auto ansi sealed BinOp extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a, int32 b) runtime managed {}
  .method public hidebysig newslot virtual instance class [System.Private.CoreLib]System.IAsyncResult
      BeginInvoke(int32 a, int32 b, class [System.Private.CoreLib]System.AsyncCallback cb, object st) runtime managed {}
  .method public hidebysig newslot virtual instance int32 EndInvoke(class [System.Private.CoreLib]System.IAsyncResult r) runtime managed {}
}

.class public auto ansi beforefieldinit Scaler extends [System.Private.CoreLib]System.Object
{
  .field public int32 Factor
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 f) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Scaler::Factor ret }
  .method public hidebysig instance int32 Scale(int32 a, int32 b) cil managed
  { ldarg.1 ldarg.2 add ldarg.0 ldfld int32 Scaler::Factor mul ret }
}

.class public auto ansi abstract sealed Pointers extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Calls
  .method public static int32 Sub(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 sub ret }
  .method public static int32 Count(int32 a, int32 b) cil managed
  { ldsfld int32 Pointers::Calls ldc.i4.1 add stsfld int32 Pointers::Calls ldarg.0 ldarg.1 mul ret }
  .method public static object SubDelegate() cil managed
  { ldnull ldftn int32 Pointers::Sub(int32, int32) newobj instance void BinOp::.ctor(object, native int) ret }
  .method public static object ScaleDelegate(int32 f) cil managed
  {
    ldarg.0 newobj instance void Scaler::.ctor(int32)
    ldftn instance int32 Scaler::Scale(int32, int32) newobj instance void BinOp::.ctor(object, native int) ret
  }
  .method public static native int PointerOf(object d) cil managed
  {
    ldarg.0 castclass [System.Private.CoreLib]System.Delegate
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::GetFunctionPointerForDelegate(class [System.Private.CoreLib]System.Delegate)
    ret
  }
  .method public static object DelegateOf(native int p) cil managed
  {
    ldarg.0 ldtoken BinOp call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::GetDelegateForFunctionPointer(native int, class [System.Private.CoreLib]System.Type)
    ret
  }
  // The delegate made from p, invoked with (a, b).
  .method public static int32 CallPointer(native int p, int32 a, int32 b) cil managed
  {
    ldarg.0 call object Pointers::DelegateOf(native int) castclass BinOp
    ldarg.1 ldarg.2 callvirt instance int32 BinOp::Invoke(int32, int32) ret
  }
  .method public static bool SameDelegate(object d) cil managed
  { ldarg.0 call native int Pointers::PointerOf(object) call object Pointers::DelegateOf(native int) ldarg.0 ceq ret }
  // Each argument error, caught by a compiled clause and returned (null when none was raised).
  .method public static object PointerOfCaught(object d) cil managed
  {
    .locals init (object e)
    .try { ldarg.0 call native int Pointers::PointerOf(object) pop leave Done }
    catch [System.Private.CoreLib]System.Exception { stloc.0 leave Done }
  Done: ldloc.0 ret
  }
  .method public static object DelegateOfTypeCaught(native int p, int32 which) cil managed
  {
    .locals init (object e, class [System.Private.CoreLib]System.Type t)
    ldarg.1 brfalse.s Call
    ldtoken Scaler call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stloc.1
  Call:
    .try {
      ldarg.0 ldloc.1
      call class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::GetDelegateForFunctionPointer(native int, class [System.Private.CoreLib]System.Type)
      pop leave Done
    } catch [System.Private.CoreLib]System.Exception { stloc.0 leave Done }
  Done: ldloc.0 ret
  }
}

// Invocation through compiled code: a multicast delegate runs its targets in order and answers
// the last result; BeginInvoke and EndInvoke are not supported.
.class public auto ansi abstract sealed Invocations extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Trace
  // Appends digit to Trace and answers a * digit.
  .method public static int32 Record(int32 a, int32 digit) cil managed
  {
    ldsfld int32 Invocations::Trace ldc.i4.s 10 mul ldarg.1 add stsfld int32 Invocations::Trace
    ldarg.0 ldarg.1 mul ret
  }
  .method public static int32 One(int32 a, int32 b) cil managed { ldarg.0 ldc.i4.1 call int32 Invocations::Record(int32, int32) ret }
  .method public static int32 Two(int32 a, int32 b) cil managed { ldarg.0 ldc.i4.2 call int32 Invocations::Record(int32, int32) ret }
  .method public static int32 Three(int32 a, int32 b) cil managed { ldarg.0 ldc.i4.3 call int32 Invocations::Record(int32, int32) ret }
  .method public static int32 TraceValue() cil managed { ldsfld int32 Invocations::Trace ret }
  // The chain of the methods named by digits (1 One, 2 Two, 3 Three), each digit of `order` from
  // the highest, invoked with a; Trace is cleared first.
  .method public static int32 InvokeChain(int32 order, int32 a) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Delegate chain, int32 digit, int32 rest, int32 scale)
    ldc.i4.0 stsfld int32 Invocations::Trace
    ldc.i4 100 stloc.3
    ldarg.0 stloc.2
  Next:
    ldloc.3 brfalse Call
    ldloc.2 ldloc.3 div stloc.1
    ldloc.2 ldloc.3 rem stloc.2
    ldloc.3 ldc.i4.s 10 div stloc.3
    ldloc.1 brfalse Next
    ldloc.0
    ldloc.1 call object Invocations::Make(int32) castclass [System.Private.CoreLib]System.Delegate
    call class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Delegate::Combine(class [System.Private.CoreLib]System.Delegate, class [System.Private.CoreLib]System.Delegate)
    stloc.0
    br Next
  Call:
    ldloc.0 castclass BinOp ldarg.1 ldc.i4.0 callvirt instance int32 BinOp::Invoke(int32, int32) ret
  }
  .method public static object Make(int32 digit) cil managed
  {
    ldarg.0 ldc.i4.1 beq One
    ldarg.0 ldc.i4.2 beq Two
    ldnull ldftn int32 Invocations::Three(int32, int32) newobj instance void BinOp::.ctor(object, native int) ret
  One: ldnull ldftn int32 Invocations::One(int32, int32) newobj instance void BinOp::.ctor(object, native int) ret
  Two: ldnull ldftn int32 Invocations::Two(int32, int32) newobj instance void BinOp::.ctor(object, native int) ret
  }
  .method public static object BeginCaught() cil managed
  {
    .locals init (object e)
    .try {
      ldc.i4.1 call object Invocations::Make(int32) castclass BinOp
      ldc.i4.1 ldc.i4.2 ldnull ldnull
      callvirt instance class [System.Private.CoreLib]System.IAsyncResult BinOp::BeginInvoke(int32, int32, class [System.Private.CoreLib]System.AsyncCallback, object)
      pop leave Done
    } catch [System.Private.CoreLib]System.Exception { stloc.0 leave Done }
  Done: ldloc.0 ret
  }
  .method public static object EndCaught() cil managed
  {
    .locals init (object e)
    .try {
      ldc.i4.1 call object Invocations::Make(int32) castclass BinOp
      ldnull callvirt instance int32 BinOp::EndInvoke(class [System.Private.CoreLib]System.IAsyncResult)
      pop leave Done
    } catch [System.Private.CoreLib]System.Exception { stloc.0 leave Done }
  Done: ldloc.0 ret
  }
}

// Array.Copy, whose fast path Delegate.Combine takes: value elements without references move as
// bytes, reference elements copy into an array of a base class; any range error is caught.
.class public auto ansi abstract sealed Copying extends [System.Private.CoreLib]System.Object
{
  // int[] {0, 1, ..., n-1} copied from si into a zeroed int[n] at di, read back as digits.
  .method public static int64 Ints(int32 n, int32 si, int32 di, int32 len) cil managed
  {
    .locals init (int32[] a, int32[] b, int32 i, int64 r)
    ldarg.0 newarr [System.Private.CoreLib]System.Int32 stloc.0
    ldarg.0 newarr [System.Private.CoreLib]System.Int32 stloc.1
  Fill:
    ldloc.2 ldarg.0 bge Copy
    ldloc.0 ldloc.2 ldloc.2 ldc.i4.1 add stelem.i4
    ldloc.2 ldc.i4.1 add stloc.2 br Fill
  Copy:
    .try {
      ldloc.0 ldarg.1 ldloc.1 ldarg.2 ldarg.3
      call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
      leave Read
    } catch [System.Private.CoreLib]System.ArgumentException { pop ldc.i4.m1 conv.i8 stloc.3 leave Done }
  Read:
    ldc.i4.0 stloc.2
  Next:
    ldloc.2 ldarg.0 bge Done
    ldloc.3 ldc.i4.s 10 conv.i8 mul ldloc.1 ldloc.2 ldelem.i4 conv.i8 add stloc.3
    ldloc.2 ldc.i4.1 add stloc.2 br Next
  Done: ldloc.3 ret
  }
  // A string[] {a, b} copied into an object[2]: the second element read back.
  .method public static object Strings(string a, string b) cil managed
  {
    .locals init (string[] s, object[] o)
    ldc.i4.2 newarr [System.Private.CoreLib]System.String stloc.0
    ldloc.0 ldc.i4.0 ldarg.0 stelem.ref
    ldloc.0 ldc.i4.1 ldarg.1 stelem.ref
    ldc.i4.2 newarr [System.Private.CoreLib]System.Object stloc.1
    ldloc.0 ldc.i4.0 ldloc.1 ldc.i4.0 ldc.i4.2
    call void [System.Private.CoreLib]System.Array::Copy(class [System.Private.CoreLib]System.Array, int32, class [System.Private.CoreLib]System.Array, int32, int32)
    ldloc.1 ldc.i4.1 ldelem.ref ret
  }
}

// Wrapper behaviours run compiled: a by-ref return answered through runtime invoke, an instance
// internal call on a null this, and element addresses of a rank-3 array with lower bounds (the
// element-address wrapper), each failure caught and answered as the exception object.
.class public auto ansi abstract sealed Wrappers extends [System.Private.CoreLib]System.Object
{
  .field public static int32 slot
  .method public static int32& SlotRef() cil managed
  {
    ldc.i4 4242 stsfld int32 Wrappers::slot
    ldsflda int32 Wrappers::slot ret
  }
  .method public static object CloneOfNullCaught() cil managed
  {
    .locals init (object e)
    .try {
      ldnull call instance object [System.Private.CoreLib]System.Object::MemberwiseClone()
      pop leave Done
    } catch [System.Private.CoreLib]System.Exception { stloc.0 leave Done }
  Done: ldloc.0 ret
  }
  // A [-2..1, 5..7, 0..1] int32 array; (i, j, k) is stored as i*100 + j*10 + k, then the element at
  // (a, b, c) is read back through its address: its value, or the exception caught.
  .method public static object ElementAt(int32 a, int32 b, int32 c) cil managed
  {
    .locals init (int32[0...,0...,0...] m, object e)
    ldc.i4.s -2 ldc.i4.4 ldc.i4.5 ldc.i4.3 ldc.i4.0 ldc.i4.2
    newobj instance void int32[0...,0...,0...]::.ctor(int32, int32, int32, int32, int32, int32) stloc.0
    ldloc.0 ldc.i4.s -2 ldc.i4.5 ldc.i4.0 ldc.i4 -150 call instance void int32[0...,0...,0...]::Set(int32, int32, int32, int32)
    ldloc.0 ldc.i4.1 ldc.i4.7 ldc.i4.1 ldc.i4 171 call instance void int32[0...,0...,0...]::Set(int32, int32, int32, int32)
    .try {
      ldloc.0 ldarg.0 ldarg.1 ldarg.2 call instance int32& int32[0...,0...,0...]::Address(int32, int32, int32)
      ldind.i4 box [System.Private.CoreLib]System.Int32 stloc.1 leave Done
    } catch [System.Private.CoreLib]System.Exception { stloc.1 leave Done }
  Done: ldloc.1 ret
  }
}
