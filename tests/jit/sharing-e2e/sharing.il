// Generic code shared over reference types, end to end: the E2e methods are called through C
// function pointers and call generic methods and methods of generic classes instantiated over
// string and over object, whose code is compiled once in shared form and fetches what differs
// per instantiation from the generic context.
.assembly extern System.Private.CoreLib {}
.assembly SharingE2e {}

.class public auto ansi beforefieldinit Holder`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public !T item
  .method public hidebysig specialname rtspecialname instance void .ctor(!T x) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld !0 class Holder`1<!T>::item
    ret
  }
  .method public hidebysig instance !T Get() cil managed { ldarg.0 ldfld !0 class Holder`1<!T>::item ret }
}

// A static per instantiation.
.class public auto ansi beforefieldinit Counted`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public static int32 count
  .method public hidebysig static int32 Bump(int32 by) cil managed
  {
    ldsfld int32 class Counted`1<!T>::count
    ldarg.0
    add
    dup
    stsfld int32 class Counted`1<!T>::count
    ret
  }
}

// A class constructor per instantiation (no beforefieldinit: it runs right before the first
// static access): each run takes the next number from Log::runs and keeps it in its own stamp.
.class public auto ansi abstract sealed Log extends [System.Private.CoreLib]System.Object
{
  .field public static int32 runs
}
.class public auto ansi Inited`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public static int32 stamp
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldsfld int32 Log::runs
    ldc.i4.1
    add
    dup
    stsfld int32 Log::runs
    stsfld int32 class Inited`1<!T>::stamp
    ret
  }
  .method public hidebysig static int32 Stamp() cil managed { ldsfld int32 class Inited`1<!T>::stamp ret }
}

// The same on a generic interface, whose statics and constructor are its own.
.class interface public abstract auto ansi IInited`1<T>
{
  .field public static int32 stamp
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldsfld int32 Log::runs
    ldc.i4.1
    add
    dup
    stsfld int32 Log::runs
    stsfld int32 class IInited`1<!T>::stamp
    ret
  }
}

// A value type holding a reference: a type argument that is never shared.
.class public sequential ansi sealed beforefieldinit Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public object b
}

// Virtual and interface methods whose overrides the context looks up per instantiation:
// Code() answers 1 in Base, 2 in Derived`1, 3 in the struct VCode, 4 in the sealed SealedCode.
.class interface public abstract auto ansi ICode
{
  .method public hidebysig newslot abstract virtual instance int32 Code() cil managed {}
}
.class public auto ansi beforefieldinit Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance int32 Code() cil managed { ldc.i4.1 ret }
  .method public hidebysig instance int32 Plain() cil managed { ldc.i4.0 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
}
.class public auto ansi beforefieldinit Derived`1<T> extends Base implements ICode
{
  .method public hidebysig virtual instance int32 Code() cil managed { ldc.i4.2 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void Base::.ctor()
    ret
  }
}
.class public auto ansi sealed beforefieldinit SealedCode extends Base
{
  .method public hidebysig virtual instance int32 Code() cil managed { ldc.i4.4 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void Base::.ctor()
    ret
  }
}
.class public sequential ansi sealed beforefieldinit VCode extends [System.Private.CoreLib]System.ValueType
  implements ICode
{
  .field public int32 x
  .method public hidebysig newslot virtual final instance int32 Code() cil managed { ldc.i4.3 ret }
}
// Four bytes aligned to two: copied by the general helper.
.class public sequential ansi sealed beforefieldinit Shorts extends [System.Private.CoreLib]System.ValueType
{
  .field public int16 a
  .field public int16 b
}
.class public auto ansi sealed Fn extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance object Invoke() runtime managed {}
}

.class public auto ansi abstract sealed G extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static !!T Id<T>(!!T x) cil managed { ldarg.0 ret }
  .method public hidebysig static !!T Wrap<T>(!!T x) cil managed
  {
    ldarg.0
    call !!0 G::Id<!!T>(!!0)
    ret
  }
  .method public hidebysig static class Holder`1<!!T> CastHolder<T>(object o) cil managed
  {
    ldarg.0
    castclass class Holder`1<!!T>
    ret
  }
  .method public hidebysig static bool Is<T>(object o) cil managed
  {
    ldarg.0
    isinst !!T
    ldnull
    cgt.un
    ret
  }
  .method public hidebysig static class [System.Private.CoreLib]System.Type TypeOf<T>() cil managed
  {
    ldtoken !!T
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }
  .method public hidebysig static !!T JumpToId<T>(!!T x) cil managed { jmp !!0 G::Id<!!T>(!!0) }
  .method public hidebysig static class Holder`1<!!T> MakeHolder<T>(!!T x) cil managed
  {
    ldarg.0
    newobj instance void class Holder`1<!!T>::.ctor(!0)
    ret
  }
  .method public hidebysig static !!T Read<T>(class Holder`1<!!T> h) cil managed
  {
    ldarg.0
    callvirt instance !0 class Holder`1<!!T>::Get()
    ret
  }
  .method public hidebysig static int32 StampOf<T>() cil managed { ldsfld int32 class Inited`1<!!T>::stamp ret }
  .method public hidebysig static int32 StampThroughClass<T>() cil managed
  {
    call int32 class Inited`1<!!T>::Stamp()
    ret
  }
  .method public hidebysig static int32 InterfaceStampOf<T>() cil managed { ldsfld int32 class IInited`1<!!T>::stamp ret }
  .method public hidebysig static object BoxIt<T>(!!T x) cil managed { ldarg.0 box !!T ret }
  .method public hidebysig static !!T UnboxAny<T>(object o) cil managed { ldarg.0 unbox.any !!T ret }
  .method public hidebysig static !!T UnboxLoad<T>(object o) cil managed { ldarg.0 unbox !!T ldobj !!T ret }
  // Through an element of a fresh T[4]: newarr, stelem and ldelem over the type argument.
  .method public hidebysig static !!T RoundTrip<T>(!!T x) cil managed
  {
    ldc.i4.4
    newarr !!T
    dup
    ldc.i4.2
    ldarg.0
    stelem !!T
    ldc.i4.2
    ldelem !!T
    ret
  }
  .method public hidebysig static int32 BumpBoth<T>(int32 by) cil managed
  {
    ldarg.0
    call int32 class Counted`1<!!T>::Bump(int32)
    pop
    ldsfld int32 class Counted`1<!!T>::count
    ret
  }
}

.class public auto ansi abstract sealed E2e extends [System.Private.CoreLib]System.Object
{
  .method public static object IdString(object s) cil managed
  {
    ldarg.0
    castclass [System.Private.CoreLib]System.String
    call !!0 G::Id<string>(!!0)
    ret
  }
  .method public static object IdObject(object o) cil managed
  {
    ldarg.0
    call !!0 G::Id<object>(!!0)
    ret
  }
  .method public static object WrapString(object s) cil managed
  {
    ldarg.0
    castclass [System.Private.CoreLib]System.String
    call !!0 G::Wrap<string>(!!0)
    ret
  }
  .method public static object WrapObject(object o) cil managed
  {
    ldarg.0
    call !!0 G::Wrap<object>(!!0)
    ret
  }
  .method public static object MakeHolderString(string s) cil managed
  {
    ldarg.0
    newobj instance void class Holder`1<string>::.ctor(!0)
    ret
  }
  .method public static object JumpString(object s) cil managed
  {
    ldarg.0
    castclass [System.Private.CoreLib]System.String
    call !!0 G::JumpToId<string>(!!0)
    ret
  }
  .method public static object MakeString(object s) cil managed
  {
    ldarg.0
    castclass [System.Private.CoreLib]System.String
    call class Holder`1<!!0> G::MakeHolder<string>(!!0)
    ret
  }
  .method public static object MakeObject(object o) cil managed
  {
    ldarg.0
    call class Holder`1<!!0> G::MakeHolder<object>(!!0)
    ret
  }
  .method public static object ReadString(object h) cil managed
  {
    ldarg.0
    castclass class Holder`1<string>
    call !!0 G::Read<string>(class Holder`1<!!0>)
    ret
  }
  .method public static object ReadObject(object h) cil managed
  {
    ldarg.0
    castclass class Holder`1<object>
    call !!0 G::Read<object>(class Holder`1<!!0>)
    ret
  }
  .method public static object CastHolderString(object o) cil managed
  {
    ldarg.0
    call class Holder`1<!!0> G::CastHolder<string>(object)
    ret
  }
  .method public static object CastHolderObject(object o) cil managed
  {
    ldarg.0
    call class Holder`1<!!0> G::CastHolder<object>(object)
    ret
  }
  .method public static bool IsString(object o) cil managed
  {
    ldarg.0
    call bool G::Is<string>(object)
    ret
  }
  .method public static bool IsObject(object o) cil managed
  {
    ldarg.0
    call bool G::Is<object>(object)
    ret
  }
  .method public static object TypeOfString() cil managed
  {
    call class [System.Private.CoreLib]System.Type G::TypeOf<string>()
    ret
  }
  .method public static object TypeOfObject() cil managed
  {
    call class [System.Private.CoreLib]System.Type G::TypeOf<object>()
    ret
  }
  .method public static int32 BumpString(int32 by) cil managed
  {
    ldarg.0
    call int32 G::BumpBoth<string>(int32)
    ret
  }
  .method public static int32 BumpObject(int32 by) cil managed
  {
    ldarg.0
    call int32 G::BumpBoth<object>(int32)
    ret
  }
  .method public static int32 Runs() cil managed { ldsfld int32 Log::runs ret }
  .method public static int32 StampString() cil managed { call int32 G::StampOf<string>() ret }
  .method public static int32 StampObject() cil managed { call int32 G::StampOf<object>() ret }
  .method public static int32 StampArray() cil managed { call int32 G::StampThroughClass<object[]>() ret }
  .method public static int32 StampDirect() cil managed { call int32 class Inited`1<class [System.Private.CoreLib]System.Type>::Stamp() ret }
  .method public static int32 InterfaceStampString() cil managed { call int32 G::InterfaceStampOf<string>() ret }
  .method public static int32 InterfaceStampObject() cil managed { call int32 G::InterfaceStampOf<object>() ret }
  .method public static object BoxInt(int32 v) cil managed { ldarg.0 call object G::BoxIt<int32>(!!0) ret }
  .method public static object BoxString(object s) cil managed
  {
    ldarg.0
    castclass [System.Private.CoreLib]System.String
    call object G::BoxIt<string>(!!0)
    ret
  }
  .method public static object BoxNullableInt(int32 v, bool has) cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.Nullable`1<int32> n)
    ldarg.1
    brfalse.s absent
    ldloca.s n
    ldarg.0
    call instance void valuetype [System.Private.CoreLib]System.Nullable`1<int32>::.ctor(!0)
  absent:
    ldloc.0
    call object G::BoxIt<valuetype [System.Private.CoreLib]System.Nullable`1<int32>>(!!0)
    ret
  }
  .method public static int32 UnboxAnyInt(object o) cil managed { ldarg.0 call !!0 G::UnboxAny<int32>(object) ret }
  .method public static int64 UnboxLoadLong(object o) cil managed { ldarg.0 call !!0 G::UnboxLoad<int64>(object) ret }
  .method public static object UnboxAnyString(object o) cil managed { ldarg.0 call !!0 G::UnboxAny<string>(object) ret }
  .method public static int32 RoundTripInt(int32 v) cil managed { ldarg.0 call !!0 G::RoundTrip<int32>(!!0) ret }
  .method public static int64 RoundTripLong(int64 v) cil managed { ldarg.0 call !!0 G::RoundTrip<int64>(!!0) ret }
  .method public static object RoundTripString(object s) cil managed
  {
    ldarg.0
    castclass [System.Private.CoreLib]System.String
    call !!0 G::RoundTrip<string>(!!0)
    ret
  }
  .method public static object RoundTripObject(object o) cil managed { ldarg.0 call !!0 G::RoundTrip<object>(!!0) ret }
  // A Pair through an array element, then through a box and unbox.any: a + (b == o ? 1000 : 0).
  .method public static int64 PairThroughAll(int64 a, object o) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s p
    ldarg.0
    stfld int64 Pair::a
    ldloca.s p
    ldarg.1
    stfld object Pair::b
    ldloc.0
    call !!0 G::RoundTrip<valuetype Pair>(!!0)
    call object G::BoxIt<valuetype Pair>(!!0)
    call !!0 G::UnboxAny<valuetype Pair>(object)
    stloc.0
    ldloc.0
    ldfld int64 Pair::a
    ldloc.0
    ldfld object Pair::b
    ldarg.1
    ceq
    conv.i8
    ldc.i8 1000
    mul
    add
    ret
  }
}
