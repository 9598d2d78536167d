// Internal calls outside the core library for the lookup tests: classes nested one and two
// deep, a class without namespace, an overloaded pair, a generic class and a generic method.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly IcallFix { .ver 1:0:0:0 }
.module IcallFix.dll

.class public auto ansi beforefieldinit Tests.Outer extends [System.Private.CoreLib]System.Object
{
  .class nested public auto ansi beforefieldinit Mid extends [System.Private.CoreLib]System.Object
  {
    .class nested public auto ansi beforefieldinit Inner extends [System.Private.CoreLib]System.Object
    {
      .method public hidebysig static int32 Deep(int32 x) cil managed internalcall
      {
      }
    }
    .method public hidebysig static void Shallow() cil managed internalcall
    {
    }
  }
}

.class public auto ansi beforefieldinit NoNamespace extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Call(string s, object o) cil managed internalcall
  {
  }
}

.class public auto ansi beforefieldinit Tests.Plain extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 Twice(int32 x) cil managed internalcall
  {
  }
  .method public hidebysig static int32 Twice(int32& x, int32 y) cil managed internalcall
  {
  }
  .method public hidebysig static void Missing() cil managed internalcall
  {
  }
  .method public hidebysig static void Raced(int32 x) cil managed internalcall
  {
  }
  .method public hidebysig static void Take<T>(!!T x) cil managed internalcall
  {
  }
}

.class public auto ansi beforefieldinit Tests.Box`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Put(!T x) cil managed internalcall
  {
  }
}

// Names too long for the lookup's buffer: a class whose class part does not fit, and one whose
// class part fits but whose full name with signature does not.
.class public auto ansi beforefieldinit Tests.LongClass extends [System.Private.CoreLib]System.Object
{
  .class nested public auto ansi beforefieldinit LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL extends [System.Private.CoreLib]System.Object
  {
    .method public hidebysig static void M() cil managed internalcall
    {
    }
  }
}

.class public auto ansi beforefieldinit Tests.LongMember extends [System.Private.CoreLib]System.Object
{
  .class nested public auto ansi beforefieldinit MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM extends [System.Private.CoreLib]System.Object
  {
    .method public hidebysig static void Call(string a, string b, string c) cil managed internalcall
    {
    }
  }
}

// Open generic instances for type normalisation: over the definition's own parameters in
// order, swapped, and as an argument of another instance; by reference in a parameter.
.class public auto ansi beforefieldinit Tests.Pair`2<A, B> extends [System.Private.CoreLib]System.Object
{
  .field public class Tests.Pair`2<!0, !1> self
  .field public class Tests.Pair`2<!1, !0> swapped
  .field public class Tests.Box`1<class Tests.Pair`2<!0, !1>> boxed
  .field public class Tests.Box`1<!1> open_box
  .method public hidebysig static void Take(class Tests.Pair`2<!0, !1>& r) cil managed internalcall
  {
  }
}

// Delegate binding: a virtual method, its override, and a delegate type over them.
.class public auto ansi beforefieldinit Tests.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance int32 Value() cil managed { ldc.i4.1 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi beforefieldinit Tests.Derived extends Tests.Base
{
  .method public hidebysig virtual instance int32 Value() cil managed { ldc.i4.2 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void Tests.Base::.ctor() ret }
}
.class public auto ansi sealed Tests.Getter extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke() runtime managed {}
}

// Values for the emitted modules' constant and attribute encoders: an enum over Int16 and a
// plain structure no Constant blob can hold.
.class public auto ansi sealed Tests.ShortEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int16 value__
  .field public static literal valuetype Tests.ShortEnum Two = int16(2)
}

.class public sequential ansi sealed beforefieldinit Tests.Point extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 X
  .field public int32 Y
}

// Constructors of each parameter kind attribute blobs encode, a property and a field.
.class public auto ansi beforefieldinit Tests.EmitAttr extends [System.Private.CoreLib]System.Object
{
  .field public int32 F
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(string s) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(int32[] a) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(object o) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(class [System.Private.CoreLib]System.Type t) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(valuetype Tests.ShortEnum e) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(valuetype Tests.Point p) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 i, bool b) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig specialname instance int32 get_X() cil managed { .maxstack 1 ldc.i4.0 ret }
  .method public hidebysig specialname instance void set_X(int32 v) cil managed { .maxstack 1 ret }
  .property instance int32 X() { .get instance int32 Tests.EmitAttr::get_X() .set instance void Tests.EmitAttr::set_X(int32) }
}

// Methods of every shape a reflection invoke may call through its runtime-invoke wrapper directly
// or must not: by staticness, virtualness, the class kind, parameter and result types.
.class public auto ansi beforefieldinit Tests.Invoked extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public static int32 Add(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static void Refs(int32& a, string& s, object o, valuetype Tests.Point p, int32[] arr) cil managed { ret }
  .method public static int32 Nullable(valuetype [System.Private.CoreLib]System.Nullable`1<int32> v) cil managed { ldc.i4.0 ret }
  .method public static int32* Pointer() cil managed { ldc.i4.0 conv.u ret }
  .method public static void TakesPointer(int32* p) cil managed { ret }
  .method public static vararg void Varargs() cil managed { ret }
  .method public static !!T Echo<T>(!!T v) cil managed { ldarg.0 ret }
  .method public hidebysig instance int32 Plain() cil managed { ldc.i4.0 ret }
  .method public hidebysig newslot virtual instance int32 Virt() cil managed { ldc.i4.0 ret }
  .method public hidebysig newslot virtual final instance int32 Final() cil managed { ldc.i4.0 ret }
  .method public hidebysig newslot virtual instance !!T GenericVirt<T>(!!T v) cil managed { ldarg.1 ret }
}
.class public abstract auto ansi beforefieldinit Tests.AbstractInvoked extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot abstract virtual instance int32 Abstract() cil managed {}
}
.class public sequential ansi sealed beforefieldinit Tests.InvokedStruct extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 X
  .method public hidebysig instance int32 Get() cil managed { ldarg.0 ldfld int32 Tests.InvokedStruct::X ret }
  .method public static int32 Make() cil managed { ldc.i4.0 ret }
}

// Members of every kind a reflection object gives a token for, and a nested class whose name
// holds a dot (the assembler writes nested names whole, with no namespace).
.class public auto ansi beforefieldinit Tests.Members extends [System.Private.CoreLib]System.Object
{
  .class nested public auto ansi beforefieldinit C.D extends [System.Private.CoreLib]System.Object
  {
  }
  .field public int32 Count
  .method public hidebysig specialname instance int32 get_Size() cil managed { ldc.i4.0 ret }
  .method public hidebysig specialname instance void add_Changed(class [System.Private.CoreLib]System.Object h) cil managed { ret }
  .method public hidebysig specialname instance void remove_Changed(class [System.Private.CoreLib]System.Object h) cil managed { ret }
  .method public hidebysig static !!T Echo<T>(!!T v) cil managed { ldarg.0 ret }
  .property instance int32 Size() { .get instance int32 Tests.Members::get_Size() }
  .event [System.Private.CoreLib]System.Object Changed
  {
    .addon instance void Tests.Members::add_Changed(class [System.Private.CoreLib]System.Object)
    .removeon instance void Tests.Members::remove_Changed(class [System.Private.CoreLib]System.Object)
  }
}
