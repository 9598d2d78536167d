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
}
