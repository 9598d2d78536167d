// Methods whose signatures the wrapper tests run through the wrapper front ends: one per
// argument shape that runtime-invoke sharing and the body emitters distinguish.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly MarshalFix { .ver 1:0:0:0 }
.module MarshalFix.dll

.class public auto ansi sealed Tests.Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int16 value__
  .field public static literal valuetype Tests.Color Red = int16(1)
}

.class public sequential ansi sealed beforefieldinit Tests.Point extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public int32 y
  .method public hidebysig instance int32 Sum(int32 a) cil managed { ldarg.1 ret }
  .method public hidebysig instance void Touch(bool b) cil managed { ret }
}

.class public auto ansi beforefieldinit Tests.Shapes extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void TakeBool(bool b) cil managed { ret }
  .method public hidebysig static void TakeChar(char c) cil managed { ret }
  .method public hidebysig static int32 TakeInt(int32 a) cil managed { ldarg.0 ret }
  .method public hidebysig static int64 TakeLong(int64 a, float64 d, float32 f) cil managed { ldarg.0 ret }
  .method public hidebysig static void TakeEnum(valuetype Tests.Color c) cil managed { ret }
  .method public hidebysig static valuetype Tests.Point TakePoint(valuetype Tests.Point p) cil managed { ldarg.0 ret }
  .method public hidebysig static void TakeRefInt(int32& a) cil managed { ret }
  .method public hidebysig static void TakeRefNullable(valuetype [System.Private.CoreLib]System.Nullable`1<int32>& a) cil managed { ret }
  .method public hidebysig static string TakeString(string s, object o, int32[] a) cil managed { ldarg.0 ret }
  .method public hidebysig static int32& ReturnRef(int32& a) cil managed { ldarg.0 ret }
  .method public hidebysig static void* ReturnPtr(native int a, native uint b, uint64 c) cil managed { ldarg.0 ret }
  .method public hidebysig instance void Touch(bool b) cil managed { ret }
  .method public hidebysig newslot virtual instance int32 Virt(int32 a) cil managed { ldarg.1 ret }
  .method public hidebysig static void Many(int32 a0, int32 a1, int32 a2, int32 a3, int32 a4, int32 a5,
      int32 a6, int32 a7, int32 a8, int32 a9) cil managed { ret }
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
  .method public hidebysig static !!T Open<T>(!!T a, int32 b) cil managed { ldarg.0 ret }
}

.class public auto ansi beforefieldinit Tests.Other extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void TakeByte(uint8 b) cil managed { ret }
  .method public hidebysig static void TakeUShort(uint16 c) cil managed { ret }
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}

.class public auto ansi sealed Tests.Handler extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a, string s) runtime managed {}
}

.class public auto ansi beforefieldinit Tests.Calls extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance int32 Plain(int32 a, string s) cil managed internalcall {}
  .method public hidebysig static void HandlesRefs(object o, string& r, [out] object& x, int32& n) cil managed internalcall {}
  .method public hidebysig static int64 ForeignCall(int64 a) cil managed internalcall {}
  .method public hidebysig static void NoExcCall() cil managed internalcall {}
  .method public hidebysig static void MissingCall() cil managed internalcall {}
  .method public hidebysig static void HandlesGeneric<T>(!!T v) cil managed internalcall {}
  .method public hidebysig static void Caller() cil managed
  {
    ldc.i4.0
    call void Tests.Calls::HandlesGeneric<int32>(!!0)
    ret
  }
}

.class public auto ansi import beforefieldinit Tests.Imported extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void InImport() cil managed internalcall {}
}

.class public auto ansi sealed Tests.Maker extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance valuetype Tests.Point Invoke(valuetype Tests.Point p, bool b, int32& r) runtime managed {}
  .method public hidebysig newslot virtual instance class [System.Private.CoreLib]System.IAsyncResult BeginInvoke(valuetype Tests.Point p, bool b, int32& r, class [System.Private.CoreLib]System.AsyncCallback cb, object st) runtime managed {}
  .method public hidebysig newslot virtual instance valuetype Tests.Point EndInvoke(int32& r, class [System.Private.CoreLib]System.IAsyncResult res) runtime managed {}
}

.class public auto ansi sealed Tests.Action extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke() runtime managed {}
  .method public hidebysig newslot virtual instance void EndInvoke(class [System.Private.CoreLib]System.IAsyncResult res) runtime managed {}
}

.class public auto ansi sealed Tests.Gen`1<T> extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance !T Invoke(!T a) runtime managed {}
}

.class public auto ansi sealed Tests.NotDirect extends Tests.Handler
{
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a, string s) runtime managed {}
}

.class public auto ansi sealed Tests.StaticInvoke extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig static int32 Invoke(int32 a) runtime managed {}
}

.class public auto ansi beforefieldinit Tests.Targets extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance int32 OneLess(string s) cil managed { ldc.i4.0 ret }
  .method public hidebysig newslot virtual instance int32 VirtOne(string s) cil managed { ldc.i4.0 ret }
  .method public hidebysig static int32 StaticBound(object first, int32 a, string s) cil managed { ldarg.1 ret }
  .method public hidebysig static int32 Open(class Tests.Targets t, int32 a, string s) cil managed { ldarg.1 ret }
}

.class public auto ansi sealed beforefieldinit Tests.Sealed extends [System.Private.CoreLib]System.Object {}
.class public auto ansi beforefieldinit Tests.D2 extends [System.Private.CoreLib]System.Object {}
.class public auto ansi beforefieldinit Tests.D3 extends Tests.D2 {}
.class public auto ansi beforefieldinit Tests.D4 extends Tests.D3 {}
.class public auto ansi beforefieldinit Tests.D5 extends Tests.D4 {}
.class public auto ansi beforefieldinit Tests.D6 extends Tests.D5 {}
.class public auto ansi beforefieldinit Tests.D7 extends Tests.D6 {}
.class public interface abstract auto ansi Tests.IPlain {}
.class public interface abstract auto ansi Tests.IVar`1<+T> {}

.class public auto ansi beforefieldinit Tests.Locks extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 Static(int32 a) cil managed synchronized { ldarg.0 ret }
  .method public hidebysig instance void Inst(string s, int64 l) cil managed synchronized { ret }
}

.class public sequential ansi sealed beforefieldinit Tests.SyncStruct extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .method public hidebysig instance int32 Locked() cil managed synchronized { ldc.i4.0 ret }
}

.class public auto ansi beforefieldinit Tests.Secret extends [System.Private.CoreLib]System.Object
{
  .field private int32 hidden
  .field private static int32 counter
  .method private hidebysig specialname rtspecialname instance void .ctor(int32 a) cil managed { ret }
  .method private hidebysig instance int32 Hidden(int32 a) cil managed { ldarg.1 ret }
  .method private hidebysig static int32 StaticHidden(int32 a) cil managed { ldarg.0 ret }
}

// A reference field that overlaps an integer: the class cannot be laid out.
.class public explicit ansi beforefieldinit Tests.BadLayout extends [System.Private.CoreLib]System.Object
{
  .field [0] public object o
  .field [4] public int32 i
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 a) cil managed { ret }
  .method private hidebysig instance int32 Hidden(int32 a) cil managed { ldarg.1 ret }
}

.class public auto ansi beforefieldinit Tests.Accessors extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 CallBroken(class Tests.BadLayout s, int32 a) cil managed internalcall {}
  .method public hidebysig static class Tests.BadLayout MakeBroken(int32 a) cil managed internalcall {}
  .method public hidebysig static int32& FieldRef(class Tests.Secret s) cil managed internalcall {}
  .method public hidebysig static int32& StructField(valuetype Tests.Point p) cil managed internalcall {}
  .method public hidebysig static int64& WrongType(class Tests.Secret s) cil managed internalcall {}
  .method public hidebysig static int32 CallHidden(class Tests.Secret s, int32 a) cil managed internalcall {}
  .method public hidebysig static int32 CallStatic(class Tests.Secret s, int32 a) cil managed internalcall {}
  .method public hidebysig static class Tests.Secret Make(int32 a) cil managed internalcall {}
  .method public hidebysig static void NoParams() cil managed internalcall {}
  .method public hidebysig instance int32& NotStatic(class Tests.Secret s) cil managed internalcall {}
  .method public hidebysig static int32& GenericOne<T>(class Tests.Secret s) cil managed internalcall {}
}

.class public auto ansi beforefieldinit Tests.Native extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("libc" cdecl) int32 Ints(int32 a, int64 b, uint8 c) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl lasterr) void LastErr(string s) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) valuetype Tests.Point Structs(valuetype Tests.Point p, int32& r) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) string Strings(string s, object o, bool b) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) int32& ByRefRet(int32 a) cil managed preservesig {}
}

.class public auto ansi beforefieldinit Tests.Callbacks extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 Plain(int32 a, string s) cil managed { ldarg.0 ret }
  .method public hidebysig static int32 Closed(object first, int32 a, string s) cil managed { ldarg.1 ret }
  .method public hidebysig static int32 TwoExtra(object x, object y, int32 a, string s) cil managed { ldarg.2 ret }
  .method public hidebysig static valuetype Tests.Point StructRet(valuetype Tests.Point p, bool& b) cil managed { ldarg.0 ret }
  .method public hidebysig static void Nothing() cil managed { ret }
}

.class public auto ansi sealed Tests.StructCb extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance valuetype Tests.Point Invoke(valuetype Tests.Point p, bool& b) runtime managed {}
}

// Structures whose native layouts the layout tests compute.
.class public sequential ansi sealed beforefieldinit Layout.ByteInt extends [System.Private.CoreLib]System.ValueType
{
  .field public uint8 a
  .field public int32 b
}

.class public sequential ansi sealed beforefieldinit Layout.ByteIntPack1 extends [System.Private.CoreLib]System.ValueType
{
  .pack 1
  .size 0
  .field public uint8 a
  .field public int32 b
}

.class public explicit ansi sealed beforefieldinit Layout.Explicit16 extends [System.Private.CoreLib]System.ValueType
{
  .pack 0
  .size 16
  .field [0] public int32 a
  .field [4] public int32 b
}

.class public sequential ansi sealed beforefieldinit Layout.WithBool extends [System.Private.CoreLib]System.ValueType
{
  .field public bool b
}

.class public sequential ansi sealed beforefieldinit Layout.WithVariantBool extends [System.Private.CoreLib]System.ValueType
{
  .field public marshal(variant bool) bool b
}

.class public sequential ansi sealed beforefieldinit Layout.ByValStr extends [System.Private.CoreLib]System.ValueType
{
  .field public marshal(fixed sysstring[8]) string s
}

.class public sequential ansi sealed beforefieldinit Layout.Nested extends [System.Private.CoreLib]System.ValueType
{
  .field public uint8 tag
  .field public valuetype Layout.ByteInt inner
}

.class public sequential ansi sealed beforefieldinit Layout.WithString extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 n
  .field public string s
}

.class public sequential ansi beforefieldinit Layout.BaseCls extends [System.Private.CoreLib]System.Object
{
  .field public int32 a
}

.class public sequential ansi beforefieldinit Layout.DerivedCls extends Layout.BaseCls
{
  .field public int16 b
  .field public static int32 ignored
}

.class public auto ansi beforefieldinit Layout.AutoCls extends [System.Private.CoreLib]System.Object
{
  .field public int32 a
}

.class public sequential ansi sealed beforefieldinit Layout.Pointers extends [System.Private.CoreLib]System.ValueType
{
  .field public native int p
  .field public uint8 c
  .field public float64 d
}

// Platform-invoke methods whose parameters take each per-parameter emitter.
.class public auto ansi beforefieldinit Layout.Native extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("libc" cdecl) void Vt(valuetype Layout.WithString s, valuetype Layout.WithString& r, valuetype Layout.ByteInt b) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) void Cls(class Layout.BaseCls c, class Layout.BaseCls& r, class [System.Private.CoreLib]System.Text.StringBuilder sb) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) void Sh(class [System.Private.CoreLib]System.Runtime.InteropServices.SafeHandle h) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) bool Bools(bool a, bool& b, class Tests.Handler h) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) void Arr(int32[] a, string[] s) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) valuetype Layout.WithString VtRet(int32 a) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) void Enums(valuetype Tests.Color c) cil managed preservesig {}
}

.class public sequential ansi sealed beforefieldinit Layout.FixedInts extends [System.Private.CoreLib]System.ValueType
{
  .field public marshal(fixed array[4]) int32[] values
}

// Delegate types with the calling convention and flags native pointers made for them use.
.class public auto ansi sealed Tests.CdeclUnicodeLastError extends [System.Private.CoreLib]System.MulticastDelegate
{
  .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedFunctionPointerAttribute::.ctor(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.CallingConvention) = ( 01 00 02 00 00 00 02 00 53 55 26 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 49 6E 74 65 72 6F 70 53 65 72 76 69 63 65 73 2E 43 68 61 72 53 65 74 07 43 68 61 72 53 65 74 03 00 00 00 53 02 0C 53 65 74 4C 61 73 74 45 72 72 6F 72 01 )
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a) runtime managed {}
}
.class public auto ansi sealed Tests.WinapiPlain extends [System.Private.CoreLib]System.MulticastDelegate
{
  .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedFunctionPointerAttribute::.ctor(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.CallingConvention) = ( 01 00 01 00 00 00 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a) runtime managed {}
}
.class public auto ansi sealed Tests.ThiscallAnsi extends [System.Private.CoreLib]System.MulticastDelegate
{
  .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedFunctionPointerAttribute::.ctor(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.CallingConvention) = ( 01 00 04 00 00 00 02 00 53 55 26 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 49 6E 74 65 72 6F 70 53 65 72 76 69 63 65 73 2E 43 68 61 72 53 65 74 07 43 68 61 72 53 65 74 02 00 00 00 53 02 0E 42 65 73 74 46 69 74 4D 61 70 70 69 6E 67 01 )
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a) runtime managed {}
}
.class public auto ansi sealed Tests.FastcallNone extends [System.Private.CoreLib]System.MulticastDelegate
{
  .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedFunctionPointerAttribute::.ctor(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.CallingConvention) = ( 01 00 05 00 00 00 02 00 53 55 26 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 49 6E 74 65 72 6F 70 53 65 72 76 69 63 65 73 2E 43 68 61 72 53 65 74 07 43 68 61 72 53 65 74 01 00 00 00 53 02 0C 53 65 74 4C 61 73 74 45 72 72 6F 72 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a) runtime managed {}
}
.class public auto ansi sealed Tests.NoAttribute extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a) runtime managed {}
}

// Methods native code enters directly, well and badly shaped.
.class public auto ansi beforefieldinit Tests.Entries extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 Stdcall(int32 a, native int p) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 01 00 53 1D 50 09 43 61 6C 6C 43 6F 6E 76 73 01 00 00 00 47 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 43 6F 6D 70 69 6C 65 72 53 65 72 76 69 63 65 73 2E 43 61 6C 6C 43 6F 6E 76 53 74 64 63 61 6C 6C 2C 20 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 Cdecl(int32 a) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 01 00 53 1D 50 09 43 61 6C 6C 43 6F 6E 76 73 02 00 00 00 45 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 43 6F 6D 70 69 6C 65 72 53 65 72 76 69 63 65 73 2E 43 61 6C 6C 43 6F 6E 76 43 64 65 63 6C 2C 20 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 47 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 43 6F 6D 70 69 6C 65 72 53 65 72 76 69 63 65 73 2E 43 61 6C 6C 43 6F 6E 76 53 74 64 63 61 6C 6C 2C 20 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 NoGcTransition(int32 a) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 01 00 53 1D 50 09 43 61 6C 6C 43 6F 6E 76 73 01 00 00 00 54 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 43 6F 6D 70 69 6C 65 72 53 65 72 76 69 63 65 73 2E 43 61 6C 6C 43 6F 6E 76 53 75 70 70 72 65 73 73 47 43 54 72 61 6E 73 69 74 69 6F 6E 2C 20 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 Plain(float64 d, uint8* p) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig instance int32 Instance(int32 a) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 TakesString(string s) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 TakesBool(bool b) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 TakesChar(char c) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 TakesByRef(int32& r) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 Generic<T>(int32 a) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 WithSpec(int32 a, int32 marshal(bool) b) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
}

// Imports of the C library for the native-library resolution tests: each method resolves once
// (a resolved address stays with the method), so each case takes its own.
.class public auto ansi beforefieldinit Tests.NativeImports extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("libc.so.6" as "strlen" cdecl) native int Probed(native int s) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc.so.6" as "abs" cdecl) int32 FromContextCache(int32 v) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc.so.6" as "labs" cdecl) int64 FromGlobalCache(int64 v) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc.so.6" as "llabs" cdecl) int64 BadRow(int64 v) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc.so.6" as "no_such_libc_entry" cdecl) void Missing() cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("QCall" as "SomeQCall" cdecl) void QCall() cil managed preservesig {}
}

// A structure with a field that names a custom marshaller: it cannot be passed by value across
// the native boundary.
.class public sequential ansi sealed beforefieldinit Layout.WithCustom extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 n
  .field public marshal(custom ("ShoutMarshaler", "loud")) string s
}

.class public auto ansi beforefieldinit Layout.CustomNative extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("libc" cdecl) void Field(int32 a, valuetype Layout.WithCustom v) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) void FieldByRef(valuetype Layout.WithCustom& v) cil managed preservesig {}
  .method public hidebysig static void Takes(int32 a, valuetype Layout.WithCustom v) cil managed { ret }
}

.class public auto ansi sealed Layout.CustomCb extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke(int32 a, valuetype Layout.WithCustom v) runtime managed {}
}

// Platform invokes whose wrappers the front end refuses or builds with a calling convention and
// GC transition taken from return modifiers and attributes. None of them is ever called.
.class public auto ansi beforefieldinit Tests.PInvokeFronts extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("libc" cdecl) void NativeCode() native unmanaged preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) int32 Both(int32 a) cil managed preservesig
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
  }
  .method public hidebysig static pinvokeimpl("libc") int32 Plain(int32 a) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc") int32 modopt([System.Private.CoreLib]System.Runtime.CompilerServices.CallConvStdcall) ModStdcall(int32 a) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc") int32 modopt([System.Private.CoreLib]System.Runtime.CompilerServices.CallConvSuppressGCTransition) modopt([System.Private.CoreLib]System.Runtime.CompilerServices.CallConvThiscall) ModThiscall(int32 a) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc") int32 modopt(Tests.Point) ModOther(int32 a) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc") int32 AttrFastcall(int32 a) cil managed preservesig
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallConvAttribute::.ctor() = ( 01 00 01 00 53 1D 50 09 43 61 6C 6C 43 6F 6E 76 73 02 00 00 00 48 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 43 6F 6D 70 69 6C 65 72 53 65 72 76 69 63 65 73 2E 43 61 6C 6C 43 6F 6E 76 46 61 73 74 63 61 6C 6C 2C 20 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 54 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 43 6F 6D 70 69 6C 65 72 53 65 72 76 69 63 65 73 2E 43 61 6C 6C 43 6F 6E 76 53 75 70 70 72 65 73 73 47 43 54 72 61 6E 73 69 74 69 6F 6E 2C 20 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 )
  }
  .method public hidebysig static pinvokeimpl("libc") int32 modopt([System.Private.CoreLib]System.Runtime.CompilerServices.CallConvStdcall) ModOverAttr(int32 a) cil managed preservesig
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallConvAttribute::.ctor() = ( 01 00 01 00 53 1D 50 09 43 61 6C 6C 43 6F 6E 76 73 01 00 00 00 48 53 79 73 74 65 6D 2E 52 75 6E 74 69 6D 65 2E 43 6F 6D 70 69 6C 65 72 53 65 72 76 69 63 65 73 2E 43 61 6C 6C 43 6F 6E 76 54 68 69 73 63 61 6C 6C 2C 20 53 79 73 74 65 6D 2E 50 72 69 76 61 74 65 2E 43 6F 72 65 4C 69 62 )
  }
  .method public hidebysig static pinvokeimpl("libc") int32 Suppressed(int32 a) cil managed preservesig
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.SuppressGCTransitionAttribute::.ctor() = ( 01 00 00 00 )
  }
}

// A delegate type whose Invoke returns a generic instance: native code cannot be handed one.
.class public auto ansi sealed Tests.GenericResult extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance class Tests.Gen`1<int32> Invoke(int32 a) runtime managed {}
}

// Structures whose fields the conversion refuses: each conversion is a throw naming the reason.
.class public explicit ansi beforefieldinit Layout.SharedReferences extends [System.Private.CoreLib]System.Object
{
  .field [0] public string s
  .field [0] public object o
}
.class public sequential ansi beforefieldinit Layout.ArrayField extends [System.Private.CoreLib]System.Object
{
  .field public int32 a
  .field public marshal(int32[]) int32[] values
}
// A reference over an integer: the class fails to lay out its fields, and has no native layout.
.class public explicit ansi beforefieldinit Layout.ReferenceOverInteger extends [System.Private.CoreLib]System.Object
{
  .field [0] public string s
  .field [0] public int64 n
}
.class public auto ansi beforefieldinit Layout.BrokenNative extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("libc" cdecl) void Takes(class Layout.ReferenceOverInteger r) cil managed preservesig {}
}

// Structures with fixed-size buffers (FixedBufferAttribute on the field): characters of an ANSI
// structure take one byte each natively, of a Unicode one two; blittable elements are one copy.
.class public sequential ansi sealed beforefieldinit Layout.FixedAnsiChars extends [System.Private.CoreLib]System.ValueType
{
  .class nested public sequential ansi sealed beforefieldinit Buffer extends [System.Private.CoreLib]System.ValueType
  {
    .pack 0
    .size 8
    .field public char FixedElementField
  }
  .field public bool flag
  .field public valuetype Layout.FixedAnsiChars/Buffer items
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.FixedBufferAttribute::.ctor(class [System.Private.CoreLib]System.Type, int32) = ( 01 00 0B 53 79 73 74 65 6D 2E 43 68 61 72 04 00 00 00 00 00 )
  .field public int32 after
}
.class public sequential unicode sealed beforefieldinit Layout.FixedWideChars extends [System.Private.CoreLib]System.ValueType
{
  .class nested public sequential unicode sealed beforefieldinit Buffer extends [System.Private.CoreLib]System.ValueType
  {
    .pack 0
    .size 8
    .field public char FixedElementField
  }
  .field public bool flag
  .field public valuetype Layout.FixedWideChars/Buffer items
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.FixedBufferAttribute::.ctor(class [System.Private.CoreLib]System.Type, int32) = ( 01 00 0B 53 79 73 74 65 6D 2E 43 68 61 72 04 00 00 00 00 00 )
  .field public int32 after
}
.class public sequential ansi sealed beforefieldinit Layout.FixedIntBuffer extends [System.Private.CoreLib]System.ValueType
{
  .class nested public sequential ansi sealed beforefieldinit Buffer extends [System.Private.CoreLib]System.ValueType
  {
    .pack 0
    .size 16
    .field public int32 FixedElementField
  }
  .field public bool flag
  .field public valuetype Layout.FixedIntBuffer/Buffer items
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.FixedBufferAttribute::.ctor(class [System.Private.CoreLib]System.Type, int32) = ( 01 00 0C 53 79 73 74 65 6D 2E 49 6E 74 33 32 04 00 00 00 00 00 )
  .field public int32 after
}
// Its attribute claims 1000 characters; the buffer structure holds 4.
.class public sequential ansi sealed beforefieldinit Layout.FixedOverlong extends [System.Private.CoreLib]System.ValueType
{
  .class nested public sequential ansi sealed beforefieldinit Buffer extends [System.Private.CoreLib]System.ValueType
  {
    .pack 0
    .size 8
    .field public char FixedElementField
  }
  .field public bool flag
  .field public valuetype Layout.FixedOverlong/Buffer items
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.FixedBufferAttribute::.ctor(class [System.Private.CoreLib]System.Type, int32) = ( 01 00 0B 53 79 73 74 65 6D 2E 43 68 61 72 E8 03 00 00 00 00 )
  .field public int32 after
}
// A SAFEARRAY field: converted to native by its helper, but not back.
.class public sequential ansi beforefieldinit Layout.SafeArrayField extends [System.Private.CoreLib]System.Object
{
  .field public int32 a
  .field public marshal(safearray int32) int32[] values
}
