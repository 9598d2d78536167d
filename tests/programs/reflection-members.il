// Member lists and member queries through the core library's reflection API: a class hierarchy
// listed under each binding-flags combination (fields, methods, properties, events,
// constructors, nested types), the delegate Invoke shortcut, empty lists of by-ref types, one
// object per GetMethod, ambiguous names; method invocation (targets, counts, conversions,
// widening, defaults for null, by-ref write-back, a struct method mutating its box, a callee
// that forces collections, wrapped callee exceptions, array constructors), generic methods and
// types, the current method, vararg conventions, delegates from methods; field values (refused
// stores leave the field unchanged, null into a value-type field, static stores after the class
// constructor, constants, direct access through typed references, custom modifiers); property
// accessors seen through a derived class; events; type queries (element types, subclass tests
// of by-refs, the shared empty interface list, array types of rank 1); method bodies.
.assembly extern System.Private.CoreLib as C {}
.assembly 'reflection-members' {}

.class public auto ansi beforefieldinit Base extends [C]System.Object
{
  .field public int32 PubField
  .field private int32 privField
  .field family int32 famField
  .field public static int32 StaticField
  .field private static int32 privStatic
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [C]System.Object::.ctor() ret }
  .method private hidebysig specialname rtspecialname instance void .ctor(int32 x) cil managed
  { ldarg.0 call instance void [C]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual instance string Virt() cil managed { ldstr "Base.Virt" ret }
  .method public hidebysig newslot virtual instance string Hidden() cil managed { ldstr "Base.Hidden" ret }
  .method private hidebysig instance void PrivMethod() cil managed { ret }
  .method family hidebysig instance void FamMethod() cil managed { ret }
  .method public hidebysig static void StaticMethod() cil managed { ret }
  .method public hidebysig specialname instance int32 get_PubProp() cil managed { ldc.i4.1 ret }
  .method private hidebysig specialname instance int32 get_PrivProp() cil managed { ldc.i4.2 ret }
  .method family hidebysig specialname instance int32 get_FamProp() cil managed { ldc.i4.3 ret }
  .method public hidebysig specialname instance int32 get_Mixed() cil managed { ldc.i4.4 ret }
  .method private hidebysig specialname instance void set_Mixed(int32 v) cil managed { ret }
  .method public hidebysig specialname instance void add_Changed(class [C]System.EventHandler h) cil managed { ret }
  .method public hidebysig specialname instance void remove_Changed(class [C]System.EventHandler h) cil managed { ret }
  .method private hidebysig specialname instance void add_Secret(class [C]System.EventHandler h) cil managed { ret }
  .method private hidebysig specialname instance void remove_Secret(class [C]System.EventHandler h) cil managed { ret }
  .property instance int32 PubProp() { .get instance int32 Base::get_PubProp() }
  .property instance int32 PrivProp() { .get instance int32 Base::get_PrivProp() }
  .property instance int32 FamProp() { .get instance int32 Base::get_FamProp() }
  .property instance int32 Mixed() { .get instance int32 Base::get_Mixed() .set instance void Base::set_Mixed(int32) }
  .event [C]System.EventHandler Changed
  {
    .addon instance void Base::add_Changed(class [C]System.EventHandler)
    .removeon instance void Base::remove_Changed(class [C]System.EventHandler)
  }
  .event [C]System.EventHandler Secret
  {
    .addon instance void Base::add_Secret(class [C]System.EventHandler)
    .removeon instance void Base::remove_Secret(class [C]System.EventHandler)
  }
  .class nested public auto ansi NestedPub extends [C]System.Object {}
  .class nested private auto ansi NestedPriv extends [C]System.Object {}
}

.class public auto ansi beforefieldinit Derived extends Base
{
  .field public int32 DerivedField
  .field private int32 derivedPriv
  .field public static literal int32 Answer = int32(42)
  .field public static literal string NoText = nullref
  .field public int32 modreq(Marker) modopt(Derived) Tagged
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void Base::.ctor() ret }
  .method public hidebysig virtual instance string Virt() cil managed { ldstr "Derived.Virt" ret }
  .method public hidebysig newslot virtual instance string Hidden() cil managed { ldstr "Derived.Hidden" ret }
  .method public hidebysig specialname instance void add_Changed(class [C]System.EventHandler h) cil managed { ret }
  .method public hidebysig specialname instance void remove_Changed(class [C]System.EventHandler h) cil managed { ret }
  .event [C]System.EventHandler Changed
  {
    .addon instance void Derived::add_Changed(class [C]System.EventHandler)
    .removeon instance void Derived::remove_Changed(class [C]System.EventHandler)
  }
}

.class public auto ansi Marker extends [C]System.Object {}

// An attribute with one constructor argument and one named field, applied to Tagged.
.class public auto ansi beforefieldinit NoteAttribute extends [C]System.Attribute
{
  .field public string Text
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 n) cil managed
  { ldarg.0 call instance void [C]System.Attribute::.ctor() ret }
}
.class public auto ansi beforefieldinit Tagged extends [C]System.Object
{
  .custom instance void NoteAttribute::.ctor(int32) = ( 01 00 07 00 00 00 01 00 53 0E 04 54 65 78 74 02 68 69 )
}

// A struct whose method changes its own field: invoked on a box, the box changes.
.class public sequential ansi sealed beforefieldinit Counter extends [C]System.ValueType
{
  .field public int32 Count
  .method public hidebysig instance int32 Bump(int32 by) cil managed
  { ldarg.0 dup ldfld int32 Counter::Count ldarg.1 add stfld int32 Counter::Count ldarg.0 ldfld int32 Counter::Count ret }
}

.class public auto ansi beforefieldinit Initialised extends [C]System.Object
{
  .field public static int32 Value
  .field public static bool Ran
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  { ldc.i4.1 stsfld bool Initialised::Ran ldc.i4.7 stsfld int32 Initialised::Value ret }
}

.class public auto ansi abstract beforefieldinit Shape extends [C]System.Object
{
  .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [C]System.Object::.ctor() ret }
  .method public hidebysig newslot abstract virtual instance int32 Area() cil managed {}
}

.class public auto ansi beforefieldinit Program extends [C]System.Object
{
  .field public int32 Number
  .field public valuetype Counter Box
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [C]System.Object::.ctor() ret }

  .method public hidebysig static int32 Add(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public hidebysig static int64 Wide(int64 a) cil managed { ldarg.0 ret }
  .method public hidebysig static string Both(int32 a, string b) cil managed
  { ldarga.s a call instance string [C]System.Int32::ToString() ldarg.1 call string [C]System.String::Concat(string, string) ret }
  .method public hidebysig static void Twice(int32& v, string& s) cil managed
  { ldarg.0 dup ldind.i4 ldc.i4.2 mul stind.i4 ldarg.1 ldarg.1 ldind.ref ldstr "!" call string [C]System.String::Concat(string, string) stind.ref ret }
  .method public hidebysig static void Throws() cil managed
  { ldstr "from the callee" newobj instance void [C]System.InvalidOperationException::.ctor(string) throw }
  .method public hidebysig instance int32 Get() cil managed { ldarg.0 ldfld int32 Program::Number ret }
  .method public hidebysig static !!T Echo<T>(!!T v) cil managed { ldarg.0 ret }
  .method public hidebysig instance vararg int32 Count() cil managed { ldc.i4.0 ret }
  .method public hidebysig static void Over(int32 a) cil managed { ret }
  .method public hidebysig static void Over(string a) cil managed { ret }
  // Collects (young and all generations) while holding its arguments, then reads them.
  .method public hidebysig static string Collecting(string s, valuetype Counter c, object o) cil managed
  {
    ldc.i4.0 call void [C]System.GC::Collect(int32)
    call void [C]System.GC::Collect()
    ldarg.0 ldarga.s c ldflda int32 Counter::Count call instance string [C]System.Int32::ToString()
    ldarg.2 callvirt instance string [C]System.Object::ToString()
    call string [C]System.String::Concat(string, string, string)
    ret
  }
  .method public hidebysig static void TakesRef(typedref r) cil managed { ret }
  .method public hidebysig static bool HasOne(valuetype [C]System.Nullable`1<int32> v) cil managed
  { ldarga.s v call instance bool valuetype [C]System.Nullable`1<int32>::get_HasValue() ret }
  // Collects while holding four arguments, the first widened from int (a box only the invocation
  // holds) and the second a string made just before, then reads them all.
  .method public hidebysig static string Collecting4(int64 a, string b, valuetype Counter c, object d) cil managed
  {
    ldc.i4.0 call void [C]System.GC::Collect(int32)
    call void [C]System.GC::Collect()
    ldarga.s a call instance string [C]System.Int64::ToString()
    ldarg.1
    ldarga.s c ldflda int32 Counter::Count call instance string [C]System.Int32::ToString()
    call string [C]System.String::Concat(string, string, string)
    ldarg.3 callvirt instance string [C]System.Object::ToString()
    call string [C]System.String::Concat(string, string)
    ret
  }
  // The same with a fifth argument, also widened.
  .method public hidebysig static string Collecting5(int64 a, string b, valuetype Counter c, object d, int64 e) cil managed
  {
    ldarg.0 ldarg.1 ldarg.2 ldarg.3 call string Program::Collecting4(int64, string, valuetype Counter, object)
    ldarga.s e call instance string [C]System.Int64::ToString()
    call string [C]System.String::Concat(string, string)
    ret
  }
  .method public hidebysig static class [C]System.Reflection.MethodBase Current() cil managed noinlining
  { call class [C]System.Reflection.MethodBase [C]System.Reflection.MethodBase::GetCurrentMethod() ret }
  .method public hidebysig static class [C]System.Reflection.MethodBase CurrentGeneric<T>() cil managed noinlining
  { call class [C]System.Reflection.MethodBase [C]System.Reflection.MethodBase::GetCurrentMethod() ret }
  .method public hidebysig static int32 WithBody(int32 x) cil managed
  {
    .maxstack 3
    .locals init (int32 a, string b)
    .try
    {
      ldarg.0 stloc a
      leave.s Done
    }
    catch [C]System.Exception
    {
      pop leave.s Done
    }
  Done:
    ldloc a ret
  }
  .method public hidebysig static int32 Tiny() cil managed { ldc.i4.1 ret }
  .method public hidebysig static int32 Plus(int32 a) cil managed { ldarg.0 ldc.i4.1 add ret }

  .method static class [C]System.Type Tb() cil managed { ldtoken Base call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ret }
  .method static class [C]System.Type Td() cil managed { ldtoken Derived call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ret }
  .method static class [C]System.Type Tp() cil managed { ldtoken Program call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ret }
  .method static class [C]System.Type Ti() cil managed { ldtoken [C]System.Int32 call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ret }
  .method static class [C]System.Reflection.MethodInfo Pm(string name) cil managed
  { call class [C]System.Type Program::Tp() ldarg.0 callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ret }

  // One line per kind of member of Derived under the flags.
  .method static void ListAll(string label, int32 flags) cil managed
  {
    .maxstack 8
    ldarg.0 ldstr " fields" call string [C]System.String::Concat(string, string)
    call class [C]System.Type Program::Td() ldarg.1 callvirt instance class [C]System.Reflection.FieldInfo[] [C]System.Type::GetFields(valuetype [C]System.Reflection.BindingFlags)
    call object[] Out::Own(class [C]System.Array) call void Out::L(string, object)
    ldarg.0 ldstr " methods" call string [C]System.String::Concat(string, string)
    call class [C]System.Type Program::Td() ldarg.1 callvirt instance class [C]System.Reflection.MethodInfo[] [C]System.Type::GetMethods(valuetype [C]System.Reflection.BindingFlags)
    call object[] Out::Own(class [C]System.Array) call void Out::L(string, object)
    ldarg.0 ldstr " properties" call string [C]System.String::Concat(string, string)
    call class [C]System.Type Program::Td() ldarg.1 callvirt instance class [C]System.Reflection.PropertyInfo[] [C]System.Type::GetProperties(valuetype [C]System.Reflection.BindingFlags)
    call void Out::L(string, object)
    ldarg.0 ldstr " events" call string [C]System.String::Concat(string, string)
    call class [C]System.Type Program::Td() ldarg.1 callvirt instance class [C]System.Reflection.EventInfo[] [C]System.Type::GetEvents(valuetype [C]System.Reflection.BindingFlags)
    call void Out::L(string, object)
    ldarg.0 ldstr " constructors" call string [C]System.String::Concat(string, string)
    call class [C]System.Type Program::Tb() ldarg.1 callvirt instance class [C]System.Reflection.ConstructorInfo[] [C]System.Type::GetConstructors(valuetype [C]System.Reflection.BindingFlags)
    call void Out::L(string, object)
    ldarg.0 ldstr " nested" call string [C]System.String::Concat(string, string)
    call class [C]System.Type Program::Tb() ldarg.1 callvirt instance class [C]System.Type[] [C]System.Type::GetNestedTypes(valuetype [C]System.Reflection.BindingFlags)
    call void Out::L(string, object)
    ret
  }

  .method static void Lists() cil managed
  {
    .maxstack 8
    ldstr "Public|Instance" ldc.i4.s 20 call void Program::ListAll(string, int32)
    ldstr "NonPublic|Instance" ldc.i4.s 36 call void Program::ListAll(string, int32)
    ldstr "Public|Static" ldc.i4.s 24 call void Program::ListAll(string, int32)
    ldstr "Public|Static|FlattenHierarchy" ldc.i4.s 88 call void Program::ListAll(string, int32)
    ldstr "NonPublic|Static|FlattenHierarchy" ldc.i4.s 104 call void Program::ListAll(string, int32)
    ldstr "DeclaredOnly|Public|NonPublic|Instance" ldc.i4.s 54 call void Program::ListAll(string, int32)
    ldstr "Public|NonPublic|Instance|Static" ldc.i4.s 60 call void Program::ListAll(string, int32)
    ret
  }

  .method static void Defaults() cil managed
  {
    .maxstack 8
    ldstr "GetFields()" call class [C]System.Type Program::Td() callvirt instance class [C]System.Reflection.FieldInfo[] [C]System.Type::GetFields() call object[] Out::Own(class [C]System.Array) call void Out::L(string, object)
    ldstr "GetMethods()" call class [C]System.Type Program::Td() callvirt instance class [C]System.Reflection.MethodInfo[] [C]System.Type::GetMethods() call object[] Out::Own(class [C]System.Array) call void Out::L(string, object)
    ldstr "GetConstructors()" call class [C]System.Type Program::Tb() callvirt instance class [C]System.Reflection.ConstructorInfo[] [C]System.Type::GetConstructors() call void Out::L(string, object)
    ldstr "GetProperties() of Base" call class [C]System.Type Program::Tb() callvirt instance class [C]System.Reflection.PropertyInfo[] [C]System.Type::GetProperties() call void Out::L(string, object)
    ldstr "GetEvents() of Base" call class [C]System.Type Program::Tb() callvirt instance class [C]System.Reflection.EventInfo[] [C]System.Type::GetEvents() call void Out::L(string, object)
    ldstr "Invoke of Action" ldtoken [C]System.Action call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    ldstr "Invoke" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    callvirt instance class [C]System.Type [C]System.Reflection.MethodInfo::get_ReturnType() call void Out::L(string, object)
    ldstr "by-ref type methods" call class [C]System.Type Program::Ti() callvirt instance class [C]System.Type [C]System.Type::MakeByRefType()
    ldc.i4.s 60 callvirt instance class [C]System.Reflection.MethodInfo[] [C]System.Type::GetMethods(valuetype [C]System.Reflection.BindingFlags) call void Out::L(string, object)
    ldstr "by-ref type events" call class [C]System.Type Program::Ti() callvirt instance class [C]System.Type [C]System.Type::MakeByRefType()
    ldc.i4.2 callvirt instance class [C]System.Reflection.EventInfo[] [C]System.Type::GetEvents(valuetype [C]System.Reflection.BindingFlags) call void Out::L(string, object)
    ldstr "events ignore DeclaredOnly" call class [C]System.Type Program::Td() ldc.i4.s 22 callvirt instance class [C]System.Reflection.EventInfo[] [C]System.Type::GetEvents(valuetype [C]System.Reflection.BindingFlags) call void Out::L(string, object)
    ldstr "GetMethod twice is one object" ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string) ceq box [C]System.Boolean call void Out::L(string, object)
    ret
  }

  .method static void Invokes() cil managed
  {
    .maxstack 8
    .locals init (object[] args, object boxed, class [C]System.Reflection.MethodInfo m)
    ldstr "Add(2, 3)" ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull
    ldc.i4.2 box [C]System.Int32 ldc.i4.3 box [C]System.Int32 call object[] Out::A2(object, object)
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "Wide(int 7)" ldstr "Wide" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull
    ldc.i4.7 box [C]System.Int32 call object[] Out::A1(object)
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "Both(null, null)" ldstr "Both" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull
    ldnull ldnull call object[] Out::A2(object, object)
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldc.i4.5 box [C]System.Int32 stloc boxed
    ldloc boxed ldstr "s" call object[] Out::A2(object, object) stloc args
    ldstr "Twice" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull ldloc args
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldstr "by-ref written back" ldloc args call void Out::L(string, object)
    ldstr "caller's box unchanged" ldloc boxed call void Out::L(string, object)
    newobj instance void Derived::.ctor() stloc boxed
    ldstr "virtual on derived" call class [C]System.Type Program::Tb() ldstr "Virt" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldloc boxed ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldtoken Counter call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    call object [C]System.Activator::CreateInstance(class [C]System.Type) stloc boxed
    ldtoken Counter call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Bump" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) stloc m
    ldloc m ldloc boxed ldc.i4.3 box [C]System.Int32 call object[] Out::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldstr "struct method mutates its box" ldloc m ldloc boxed ldc.i4.4 box [C]System.Int32 call object[] Out::A1(object)
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "box field" ldloc boxed unbox Counter ldfld int32 Counter::Count box [C]System.Int32 call void Out::L(string, object)
    ldstr "callee collects" ldstr "Collecting" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull
    ldc.i4.3 newarr [C]System.Object dup ldc.i4.0 ldstr "kept-" stelem.ref dup ldc.i4.1 ldloc boxed stelem.ref dup ldc.i4.2 ldc.i4.s 9 box [C]System.Int32 stelem.ref
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "null as a nullable" ldstr "HasOne" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull
    ldnull call object[] Out::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "int as a nullable" ldstr "HasOne" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull
    ldc.i4.5 box [C]System.Int32 call object[] Out::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "callee collects, four" ldstr "Collecting4" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull
    ldc.i4.4 newarr [C]System.Object
    dup ldc.i4.0 ldc.i4.s 40 box [C]System.Int32 stelem.ref
    dup ldc.i4.1 ldstr "-" ldstr "x" call string [C]System.String::Concat(string, string) stelem.ref
    dup ldc.i4.2 ldloc boxed stelem.ref
    dup ldc.i4.3 ldc.i4.s 9 box [C]System.Int32 stelem.ref
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "callee collects, five" ldstr "Collecting5" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull
    ldc.i4.5 newarr [C]System.Object
    dup ldc.i4.0 ldc.i4.s 40 box [C]System.Int32 stelem.ref
    dup ldc.i4.1 ldstr "-" ldstr "y" call string [C]System.String::Concat(string, string) stelem.ref
    dup ldc.i4.2 ldloc boxed stelem.ref
    dup ldc.i4.3 ldc.i4.s 9 box [C]System.Int32 stelem.ref
    dup ldc.i4.4 ldc.i4.s 41 box [C]System.Int32 stelem.ref
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "generic Echo<string>" ldstr "Echo" call class [C]System.Reflection.MethodInfo Program::Pm(string)
    ldtoken [C]System.String call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) call class [C]System.Type[] Out::Types1(class [C]System.Type)
    callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[])
    ldnull ldstr "echoed" call object[] Out::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) call void Out::L(string, object)
    ldstr "constructor Invoke" call class [C]System.Type Program::Tb() ldsfld class [C]System.Type[] [C]System.Type::EmptyTypes callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[])
    ldnull callvirt instance object [C]System.Reflection.ConstructorInfo::Invoke(object[]) callvirt instance class [C]System.Type [C]System.Object::GetType() call void Out::L(string, object)
    ret
  }

  .method static void InvokeCount() cil managed
  { ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull ldc.i4.1 box [C]System.Int32 call object[] Out::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop ret }
  .method static void InvokeType() cil managed
  { ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull ldstr "x" ldc.i4.1 box [C]System.Int32 call object[] Out::A2(object, object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop ret }
  .method static void InvokeNarrow() cil managed
  { ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull ldc.i4.1 conv.i8 box [C]System.Int64 ldc.i4.1 box [C]System.Int32 call object[] Out::A2(object, object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop ret }
  .method static void InvokeNoTarget() cil managed
  { ldstr "Get" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop ret }
  .method static void InvokeWrongTarget() cil managed
  { ldstr "Get" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldstr "not a Program" ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop ret }
  .method static void InvokeTypedReference() cil managed
  {
    ldstr "TakesRef" call class [C]System.Reflection.MethodInfo Program::Pm(string)
    ldnull ldc.i4.1 newarr [C]System.Object callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop ret
  }
  .method static void InvokeThrows() cil managed
  { ldstr "Throws" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop ret }
  .method static void InvokeThrowsInner() cil managed
  {
    .try
    {
      call void Program::InvokeThrows()
      leave.s Done
    }
    catch [C]System.Reflection.TargetInvocationException
    {
      callvirt instance class [C]System.Exception [C]System.Exception::get_InnerException()
      ldstr "inner" call void Out::EFirst(class [C]System.Exception, string)
      leave.s Done
    }
  Done:
    ret
  }
  .method static void InvokeOpen() cil managed
  { ldstr "Echo" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldnull ldc.i4.1 box [C]System.Int32 call object[] Out::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop ret }
  .method static void Ambiguous() cil managed
  { ldstr "Over" call class [C]System.Reflection.MethodInfo Program::Pm(string) pop ret }

  .method static void Generics() cil managed
  {
    .maxstack 8
    ldstr "Echo generic arguments" ldstr "Echo" call class [C]System.Reflection.MethodInfo Program::Pm(string)
    callvirt instance class [C]System.Type[] [C]System.Reflection.MethodBase::GetGenericArguments() call void Out::L(string, object)
    ldstr "Echo<int> definition is Echo" ldstr "Echo" call class [C]System.Reflection.MethodInfo Program::Pm(string) dup
    call class [C]System.Type Program::Ti() call class [C]System.Type[] Out::Types1(class [C]System.Type)
    callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[])
    callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::GetGenericMethodDefinition()
    ceq box [C]System.Boolean call void Out::L(string, object)
    ldstr "current method" call class [C]System.Reflection.MethodBase Program::Current() call void Out::L(string, object)
    ldstr "current method of CurrentGeneric<int> is the definition" call class [C]System.Reflection.MethodBase Program::CurrentGeneric<int32>()
    callvirt instance bool [C]System.Reflection.MethodBase::get_IsGenericMethodDefinition() box [C]System.Boolean call void Out::L(string, object)
    ldstr "vararg calling convention" ldstr "Count" call class [C]System.Reflection.MethodInfo Program::Pm(string)
    callvirt instance valuetype [C]System.Reflection.CallingConventions [C]System.Reflection.MethodBase::get_CallingConvention() box [C]System.Int32 call void Out::L(string, object)
    ldstr "Add calling convention" ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string)
    callvirt instance valuetype [C]System.Reflection.CallingConventions [C]System.Reflection.MethodBase::get_CallingConvention() box [C]System.Int32 call void Out::L(string, object)
    ret
  }
  .method static void TooFewTypeArguments() cil managed
  { ldstr "Echo" call class [C]System.Reflection.MethodInfo Program::Pm(string) ldc.i4.0 newarr [C]System.Type callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) pop ret }
  .method static void NotGeneric() cil managed
  { ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string) callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::GetGenericMethodDefinition() pop ret }
  .method static void WrongTypeCount() cil managed
  {
    ldtoken class [C]System.Action`1<int32> call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    callvirt instance class [C]System.Type [C]System.Type::GetGenericTypeDefinition()
    call class [C]System.Type Program::Ti() call class [C]System.Type Program::Ti() call class [C]System.Type[] Out::Types2(class [C]System.Type, class [C]System.Type)
    callvirt instance class [C]System.Type [C]System.Type::MakeGenericType(class [C]System.Type[]) pop ret
  }

  .method static void Arrays() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Array arr, class [C]System.Reflection.ConstructorInfo[] ctors, int32 i)
    ldtoken int32[0...,0...] call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    callvirt instance class [C]System.Reflection.ConstructorInfo[] [C]System.Type::GetConstructors() stloc ctors
  Find:
    ldloc ctors ldloc i ldelem.ref callvirt instance class [C]System.Reflection.ParameterInfo[] [C]System.Reflection.MethodBase::GetParameters() ldlen ldc.i4.4 beq.s Found
    ldloc i ldc.i4.1 add stloc i br.s Find
  Found:
    ldloc ctors ldloc i ldelem.ref
    ldc.i4.4 newarr [C]System.Object dup ldc.i4.0 ldc.i4.1 box [C]System.Int32 stelem.ref dup ldc.i4.1 ldc.i4.2 box [C]System.Int32 stelem.ref
    dup ldc.i4.2 ldc.i4.3 box [C]System.Int32 stelem.ref dup ldc.i4.3 ldc.i4.4 box [C]System.Int32 stelem.ref
    callvirt instance object [C]System.Reflection.ConstructorInfo::Invoke(object[]) castclass [C]System.Array stloc arr
    ldstr "2-D bounds (lower0 length0 lower1 length1)"
    ldc.i4.4 newarr [C]System.Object
    dup ldc.i4.0 ldloc arr ldc.i4.0 callvirt instance int32 [C]System.Array::GetLowerBound(int32) box [C]System.Int32 stelem.ref
    dup ldc.i4.1 ldloc arr ldc.i4.0 callvirt instance int32 [C]System.Array::GetLength(int32) box [C]System.Int32 stelem.ref
    dup ldc.i4.2 ldloc arr ldc.i4.1 callvirt instance int32 [C]System.Array::GetLowerBound(int32) box [C]System.Int32 stelem.ref
    dup ldc.i4.3 ldloc arr ldc.i4.1 callvirt instance int32 [C]System.Array::GetLength(int32) box [C]System.Int32 stelem.ref
    call void Out::L(string, object)
    ldtoken int32[][] call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Type Program::Ti() call class [C]System.Type Program::Ti() call class [C]System.Type[] Out::Types2(class [C]System.Type, class [C]System.Type)
    callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[])
    ldc.i4.2 box [C]System.Int32 ldc.i4.3 box [C]System.Int32 call object[] Out::A2(object, object)
    callvirt instance object [C]System.Reflection.ConstructorInfo::Invoke(object[]) castclass int32[][] stloc arr
    ldstr "jagged lengths" ldc.i4.3 newarr [C]System.Object
    dup ldc.i4.0 ldloc arr callvirt instance int32 [C]System.Array::get_Length() box [C]System.Int32 stelem.ref
    dup ldc.i4.1 ldloc arr castclass int32[][] ldc.i4.0 ldelem.ref ldlen conv.i4 box [C]System.Int32 stelem.ref
    dup ldc.i4.2 ldloc arr castclass int32[][] ldc.i4.1 ldelem.ref ldlen conv.i4 box [C]System.Int32 stelem.ref
    call void Out::L(string, object)
    ldstr "MakeArrayType() and MakeArrayType(1)" call class [C]System.Type Program::Ti() callvirt instance class [C]System.Type [C]System.Type::MakeArrayType()
    call class [C]System.Type Program::Ti() ldc.i4.1 callvirt instance class [C]System.Type [C]System.Type::MakeArrayType(int32)
    call object[] Out::A2(object, object) call void Out::L(string, object)
    ret
  }

  .method static void Fields() cil managed
  {
    .maxstack 8
    .locals init (class Program p, class [C]System.Reflection.FieldInfo f, valuetype Counter c)
    newobj instance void Program::.ctor() stloc p
    ldloc p ldc.i4.5 stfld int32 Program::Number
    call class [C]System.Type Program::Tp() ldstr "Number" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string) stloc f
    .try
    {
      ldloc f ldloc p ldstr "text" callvirt instance void [C]System.Reflection.FieldInfo::SetValue(object, object)
      leave.s After
    }
    catch [C]System.Exception
    {
      ldstr "SetValue string into int" call void Out::EFirst(class [C]System.Exception, string)
      leave.s After
    }
  After:
    ldstr "field after refused store" ldloc f ldloc p callvirt instance object [C]System.Reflection.FieldInfo::GetValue(object) call void Out::L(string, object)
    ldloc f ldloc p ldc.i4.s 11 conv.i2 box [C]System.Int16 callvirt instance void [C]System.Reflection.FieldInfo::SetValue(object, object)
    ldstr "short widened into int" ldloc f ldloc p callvirt instance object [C]System.Reflection.FieldInfo::GetValue(object) call void Out::L(string, object)
    ldloc f ldloc p ldnull callvirt instance void [C]System.Reflection.FieldInfo::SetValue(object, object)
    ldstr "null into int" ldloc f ldloc p callvirt instance object [C]System.Reflection.FieldInfo::GetValue(object) call void Out::L(string, object)
    ldstr "class constructor ran before" ldsfld bool Initialised::Ran box [C]System.Boolean call void Out::L(string, object)
    ldtoken Initialised call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Value" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string)
    ldnull ldc.i4.s 9 box [C]System.Int32 callvirt instance void [C]System.Reflection.FieldInfo::SetValue(object, object)
    ldstr "static store after the class constructor" ldsfld int32 Initialised::Value box [C]System.Int32 call void Out::L(string, object)
    ldstr "constant" call class [C]System.Type Program::Td() ldstr "Answer" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string)
    callvirt instance object [C]System.Reflection.FieldInfo::GetRawConstantValue() call void Out::L(string, object)
    ldstr "null constant" call class [C]System.Type Program::Td() ldstr "NoText" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string)
    callvirt instance object [C]System.Reflection.FieldInfo::GetRawConstantValue() call void Out::L(string, object)
    ldstr "required modifiers" call class [C]System.Type Program::Td() ldstr "Tagged" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string)
    callvirt instance class [C]System.Type[] [C]System.Reflection.FieldInfo::GetRequiredCustomModifiers() call void Out::L(string, object)
    ldstr "optional modifiers" call class [C]System.Type Program::Td() ldstr "Tagged" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string)
    callvirt instance class [C]System.Type[] [C]System.Reflection.FieldInfo::GetOptionalCustomModifiers() call void Out::L(string, object)
    ldstr "no modifiers" ldloc f callvirt instance class [C]System.Type[] [C]System.Reflection.FieldInfo::GetOptionalCustomModifiers() call void Out::L(string, object)
    ldloca.s c ldc.i4.s 21 stfld int32 Counter::Count
    ldtoken Counter call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Count" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string) stloc f
    ldstr "GetValueDirect" ldloc f ldloca.s c mkrefany Counter callvirt instance object [C]System.Reflection.FieldInfo::GetValueDirect(valuetype [C]System.TypedReference) call void Out::L(string, object)
    ldloc f ldloca.s c mkrefany Counter ldc.i4.s 22 box [C]System.Int32 callvirt instance void [C]System.Reflection.FieldInfo::SetValueDirect(valuetype [C]System.TypedReference, object)
    ldstr "SetValueDirect in place" ldloca.s c ldfld int32 Counter::Count box [C]System.Int32 call void Out::L(string, object)
    ret
  }
  .method static void RawConstantOfPlainField() cil managed
  { call class [C]System.Type Program::Tp() ldstr "Number" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string) callvirt instance object [C]System.Reflection.FieldInfo::GetRawConstantValue() pop ret }
  .method static void ValueDirectOfOtherType() cil managed
  {
    .locals init (int32 x)
    ldtoken Counter call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Count" callvirt instance class [C]System.Reflection.FieldInfo [C]System.Type::GetField(string)
    ldloca.s x mkrefany [C]System.Int32 callvirt instance object [C]System.Reflection.FieldInfo::GetValueDirect(valuetype [C]System.TypedReference) pop ret
  }

  .method static void Properties() cil managed
  {
    .maxstack 8
    ldstr "setter through Base" call class [C]System.Type Program::Tb() ldstr "Mixed" callvirt instance class [C]System.Reflection.PropertyInfo [C]System.Type::GetProperty(string)
    ldc.i4.1 callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.PropertyInfo::GetSetMethod(bool) call void Out::L(string, object)
    ldstr "setter through Derived" call class [C]System.Type Program::Td() ldstr "Mixed" callvirt instance class [C]System.Reflection.PropertyInfo [C]System.Type::GetProperty(string)
    ldc.i4.1 callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.PropertyInfo::GetSetMethod(bool) call void Out::L(string, object)
    ldstr "reflected type" call class [C]System.Type Program::Td() ldstr "Mixed" callvirt instance class [C]System.Reflection.PropertyInfo [C]System.Type::GetProperty(string)
    callvirt instance class [C]System.Type [C]System.Reflection.MemberInfo::get_ReflectedType() call void Out::L(string, object)
    ldstr "declaring type" call class [C]System.Type Program::Td() ldstr "Mixed" callvirt instance class [C]System.Reflection.PropertyInfo [C]System.Type::GetProperty(string)
    callvirt instance class [C]System.Type [C]System.Reflection.MemberInfo::get_DeclaringType() call void Out::L(string, object)
    ldstr "member kinds" ldc.i4.4 newarr [C]System.Object
    dup ldc.i4.0 call class [C]System.Type Program::Td() ldstr "Mixed" callvirt instance class [C]System.Reflection.PropertyInfo [C]System.Type::GetProperty(string) callvirt instance valuetype [C]System.Reflection.MemberTypes [C]System.Reflection.MemberInfo::get_MemberType() box [C]System.Int32 stelem.ref
    dup ldc.i4.1 ldstr "Add" call class [C]System.Reflection.MethodInfo Program::Pm(string) callvirt instance valuetype [C]System.Reflection.MemberTypes [C]System.Reflection.MemberInfo::get_MemberType() box [C]System.Int32 stelem.ref
    dup ldc.i4.2 call class [C]System.Type Program::Td() ldstr "Changed" callvirt instance class [C]System.Reflection.EventInfo [C]System.Type::GetEvent(string) callvirt instance valuetype [C]System.Reflection.MemberTypes [C]System.Reflection.MemberInfo::get_MemberType() box [C]System.Int32 stelem.ref
    dup ldc.i4.3 ldtoken Base/NestedPub call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) callvirt instance valuetype [C]System.Reflection.MemberTypes [C]System.Reflection.MemberInfo::get_MemberType() box [C]System.Int32 stelem.ref
    call void Out::L(string, object)
    ret
  }

  .method static void Events() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.EventInfo e)
    call class [C]System.Type Program::Td() ldstr "Changed" callvirt instance class [C]System.Reflection.EventInfo [C]System.Type::GetEvent(string) stloc e
    ldstr "event handler type" ldloc e callvirt instance class [C]System.Type [C]System.Reflection.EventInfo::get_EventHandlerType() call void Out::L(string, object)
    ldstr "event declaring type" ldloc e callvirt instance class [C]System.Type [C]System.Reflection.MemberInfo::get_DeclaringType() call void Out::L(string, object)
    ldstr "event accessors" ldloc e callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.EventInfo::GetAddMethod() ldloc e callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.EventInfo::GetRemoveMethod()
    call object[] Out::A2(object, object) call void Out::L(string, object)
    ldstr "raise method" ldloc e callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.EventInfo::GetRaiseMethod() call void Out::L(string, object)
    ldloc e newobj instance void Derived::.ctor() ldnull callvirt instance void [C]System.Reflection.EventInfo::AddEventHandler(object, class [C]System.Delegate)
    ldstr "secret through Base" call class [C]System.Type Program::Tb() ldstr "Secret" ldc.i4.s 36 callvirt instance class [C]System.Reflection.EventInfo [C]System.Type::GetEvent(string, valuetype [C]System.Reflection.BindingFlags) call void Out::L(string, object)
    ret
  }

  .method static void Types() cil managed
  {
    .maxstack 8
    ldstr "int& subclass of object" call class [C]System.Type Program::Ti() callvirt instance class [C]System.Type [C]System.Type::MakeByRefType()
    ldtoken [C]System.Object call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) callvirt instance bool [C]System.Type::IsSubclassOf(class [C]System.Type) box [C]System.Boolean call void Out::L(string, object)
    ldstr "Derived subclass of Derived" call class [C]System.Type Program::Td() call class [C]System.Type Program::Td() callvirt instance bool [C]System.Type::IsSubclassOf(class [C]System.Type) box [C]System.Boolean call void Out::L(string, object)
    ldstr "Derived subclass of Base" call class [C]System.Type Program::Td() call class [C]System.Type Program::Tb() callvirt instance bool [C]System.Type::IsSubclassOf(class [C]System.Type) box [C]System.Boolean call void Out::L(string, object)
    ldstr "element type of Program" call class [C]System.Type Program::Tp() callvirt instance class [C]System.Type [C]System.Type::GetElementType() call void Out::L(string, object)
    ldstr "element type of int&" call class [C]System.Type Program::Ti() callvirt instance class [C]System.Type [C]System.Type::MakeByRefType() callvirt instance class [C]System.Type [C]System.Type::GetElementType() call void Out::L(string, object)
    ldstr "no interfaces, one shared array" call class [C]System.Type Program::Tp() callvirt instance class [C]System.Type[] [C]System.Type::GetInterfaces() call class [C]System.Type Program::Tb() callvirt instance class [C]System.Type[] [C]System.Type::GetInterfaces() ceq box [C]System.Boolean call void Out::L(string, object)
    ldstr "definition of a definition" ldtoken class [C]System.Action`1<int32> call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    callvirt instance class [C]System.Type [C]System.Type::GetGenericTypeDefinition() dup callvirt instance class [C]System.Type [C]System.Type::GetGenericTypeDefinition() ceq box [C]System.Boolean call void Out::L(string, object)
    ldstr "module of Program" call class [C]System.Type Program::Tp() callvirt instance class [C]System.Reflection.Module [C]System.Reflection.MemberInfo::get_Module() callvirt instance string [C]System.Reflection.Module::get_ScopeName() call void Out::L(string, object)
    ldstr "token of Program" call class [C]System.Type Program::Tp() callvirt instance int32 [C]System.Reflection.MemberInfo::get_MetadataToken() box [C]System.Int32 call void Out::L(string, object)
    ret
  }

  .method static void Bodies() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.MethodBody b, class [C]System.Reflection.ExceptionHandlingClause c)
    ldstr "WithBody" call class [C]System.Reflection.MethodInfo Program::Pm(string) callvirt instance class [C]System.Reflection.MethodBody [C]System.Reflection.MethodBase::GetMethodBody() stloc b
    ldstr "local types" ldloc b callvirt instance class [C]System.Collections.Generic.IList`1<class [C]System.Reflection.LocalVariableInfo> [C]System.Reflection.MethodBody::get_LocalVariables()
    ldc.i4.0 callvirt instance !0 class [C]System.Collections.Generic.IList`1<class [C]System.Reflection.LocalVariableInfo>::get_Item(int32) callvirt instance class [C]System.Type [C]System.Reflection.LocalVariableInfo::get_LocalType()
    ldloc b callvirt instance class [C]System.Collections.Generic.IList`1<class [C]System.Reflection.LocalVariableInfo> [C]System.Reflection.MethodBody::get_LocalVariables()
    ldc.i4.1 callvirt instance !0 class [C]System.Collections.Generic.IList`1<class [C]System.Reflection.LocalVariableInfo>::get_Item(int32) callvirt instance class [C]System.Type [C]System.Reflection.LocalVariableInfo::get_LocalType()
    call object[] Out::A2(object, object) call void Out::L(string, object)
    ldstr "max stack" ldloc b callvirt instance int32 [C]System.Reflection.MethodBody::get_MaxStackSize() box [C]System.Int32 call void Out::L(string, object)
    ldstr "local signature token is set" ldloc b callvirt instance int32 [C]System.Reflection.MethodBody::get_LocalSignatureMetadataToken() ldc.i4.s 24 shr.un box [C]System.Int32 call void Out::L(string, object)
    ldloc b callvirt instance class [C]System.Collections.Generic.IList`1<class [C]System.Reflection.ExceptionHandlingClause> [C]System.Reflection.MethodBody::get_ExceptionHandlingClauses()
    ldc.i4.0 callvirt instance !0 class [C]System.Collections.Generic.IList`1<class [C]System.Reflection.ExceptionHandlingClause>::get_Item(int32) stloc c
    ldstr "clause catch type" ldloc c callvirt instance class [C]System.Type [C]System.Reflection.ExceptionHandlingClause::get_CatchType() call void Out::L(string, object)
    ldstr "clause flags" ldloc c callvirt instance valuetype [C]System.Reflection.ExceptionHandlingClauseOptions [C]System.Reflection.ExceptionHandlingClause::get_Flags() box [C]System.Int32 call void Out::L(string, object)
    ldstr "Tiny" call class [C]System.Reflection.MethodInfo Program::Pm(string) callvirt instance class [C]System.Reflection.MethodBody [C]System.Reflection.MethodBase::GetMethodBody() stloc b
    ldstr "tiny header: signature token, IL size" ldloc b callvirt instance int32 [C]System.Reflection.MethodBody::get_LocalSignatureMetadataToken() box [C]System.Int32
    ldloc b callvirt instance uint8[] [C]System.Reflection.MethodBody::GetILAsByteArray() ldlen conv.i4 box [C]System.Int32 call object[] Out::A2(object, object) call void Out::L(string, object)
    ldstr "abstract method body" ldtoken Shape call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Area" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    callvirt instance class [C]System.Reflection.MethodBody [C]System.Reflection.MethodBase::GetMethodBody() call void Out::L(string, object)
    ret
  }

  // The one attribute of Tagged as data: its constructor argument and its named argument.
  .method static void AttributeData() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.CustomAttributeData d, valuetype [C]System.Reflection.CustomAttributeTypedArgument a,
                  valuetype [C]System.Reflection.CustomAttributeNamedArgument n)
    ldtoken Tagged call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Collections.Generic.IList`1<class [C]System.Reflection.CustomAttributeData> [C]System.Reflection.CustomAttributeData::GetCustomAttributes(class [C]System.Reflection.MemberInfo)
    castclass class [C]System.Reflection.CustomAttributeData[] ldc.i4.0 ldelem.ref stloc d
    ldstr "attribute constructor" ldloc d callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Reflection.CustomAttributeData::get_Constructor()
    callvirt instance class [C]System.Type [C]System.Reflection.MemberInfo::get_DeclaringType() call void Out::L(string, object)
    ldloc d callvirt instance class [C]System.Collections.Generic.IList`1<valuetype [C]System.Reflection.CustomAttributeTypedArgument> [C]System.Reflection.CustomAttributeData::get_ConstructorArguments()
    castclass valuetype [C]System.Reflection.CustomAttributeTypedArgument[] ldc.i4.0 ldelem [C]System.Reflection.CustomAttributeTypedArgument stloc a
    ldstr "constructor argument" ldloca.s a call instance class [C]System.Type [C]System.Reflection.CustomAttributeTypedArgument::get_ArgumentType()
    ldloca.s a call instance object [C]System.Reflection.CustomAttributeTypedArgument::get_Value() call object[] Out::A2(object, object) call void Out::L(string, object)
    ldloc d callvirt instance class [C]System.Collections.Generic.IList`1<valuetype [C]System.Reflection.CustomAttributeNamedArgument> [C]System.Reflection.CustomAttributeData::get_NamedArguments()
    castclass valuetype [C]System.Reflection.CustomAttributeNamedArgument[] ldc.i4.0 ldelem [C]System.Reflection.CustomAttributeNamedArgument stloc n
    ldstr "named argument" ldloca.s n call instance string [C]System.Reflection.CustomAttributeNamedArgument::get_MemberName() call void Out::L(string, object)
    ret
  }

  .method static void Delegates() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Delegate d)
    ldtoken class [C]System.Func`2<int32, int32> call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    ldstr "Plus" call class [C]System.Reflection.MethodInfo Program::Pm(string)
    call class [C]System.Delegate [C]System.Delegate::CreateDelegate(class [C]System.Type, class [C]System.Reflection.MethodInfo) stloc d
    ldstr "delegate from method" ldloc d castclass class [C]System.Func`2<int32, int32> ldc.i4.s 41 callvirt instance !1 class [C]System.Func`2<int32, int32>::Invoke(!0) box [C]System.Int32 call void Out::L(string, object)
    ldstr "delegate's method" ldloc d callvirt instance class [C]System.Reflection.MethodInfo [C]System.Delegate::get_Method() call void Out::L(string, object)
    ldstr "MethodInfo.CreateDelegate" ldstr "Plus" call class [C]System.Reflection.MethodInfo Program::Pm(string)
    ldtoken class [C]System.Func`2<int32, int32> call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    callvirt instance class [C]System.Delegate [C]System.Reflection.MethodInfo::CreateDelegate(class [C]System.Type)
    castclass class [C]System.Func`2<int32, int32> ldc.i4.1 callvirt instance !1 class [C]System.Func`2<int32, int32>::Invoke(!0) box [C]System.Int32 call void Out::L(string, object)
    ret
  }
  .method static void DelegateOfNonDelegateType() cil managed
  { call class [C]System.Type Program::Ti() ldstr "Plus" call class [C]System.Reflection.MethodInfo Program::Pm(string) call class [C]System.Delegate [C]System.Delegate::CreateDelegate(class [C]System.Type, class [C]System.Reflection.MethodInfo) pop ret }

  .method static void R(string label, native int m) cil managed
  { ldarg.0 ldnull ldarg.1 newobj instance void [C]System.Action::.ctor(object, native int) call void Out::Run(string, class [C]System.Action) ret }

  .method public hidebysig static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    ldstr "lists" ldftn void Program::Lists() call void Program::R(string, native int)
    ldstr "defaults" ldftn void Program::Defaults() call void Program::R(string, native int)
    ldstr "ambiguous" ldftn void Program::Ambiguous() call void Program::R(string, native int)
    ldstr "invokes" ldftn void Program::Invokes() call void Program::R(string, native int)
    ldstr "count" ldftn void Program::InvokeCount() call void Program::R(string, native int)
    ldstr "type" ldftn void Program::InvokeType() call void Program::R(string, native int)
    ldstr "long into int" ldftn void Program::InvokeNarrow() call void Program::R(string, native int)
    ldstr "no target" ldftn void Program::InvokeNoTarget() call void Program::R(string, native int)
    ldstr "wrong target" ldftn void Program::InvokeWrongTarget() call void Program::R(string, native int)
    ldstr "callee throws" ldftn void Program::InvokeThrows() call void Program::R(string, native int)
    ldstr "typed reference parameter" ldftn void Program::InvokeTypedReference() call void Program::R(string, native int)
    ldstr "callee throws, inner" ldftn void Program::InvokeThrowsInner() call void Program::R(string, native int)
    ldstr "open generic" ldftn void Program::InvokeOpen() call void Program::R(string, native int)
    ldstr "generics" ldftn void Program::Generics() call void Program::R(string, native int)
    ldstr "too few type arguments" ldftn void Program::TooFewTypeArguments() call void Program::R(string, native int)
    ldstr "not generic" ldftn void Program::NotGeneric() call void Program::R(string, native int)
    ldstr "wrong type argument count" ldftn void Program::WrongTypeCount() call void Program::R(string, native int)
    ldstr "arrays" ldftn void Program::Arrays() call void Program::R(string, native int)
    ldstr "fields" ldftn void Program::Fields() call void Program::R(string, native int)
    ldstr "raw constant of a plain field" ldftn void Program::RawConstantOfPlainField() call void Program::R(string, native int)
    ldstr "direct value through another type" ldftn void Program::ValueDirectOfOtherType() call void Program::R(string, native int)
    ldstr "properties" ldftn void Program::Properties() call void Program::R(string, native int)
    ldstr "events" ldftn void Program::Events() call void Program::R(string, native int)
    ldstr "types" ldftn void Program::Types() call void Program::R(string, native int)
    ldstr "bodies" ldftn void Program::Bodies() call void Program::R(string, native int)
    ldstr "attribute data" ldftn void Program::AttributeData() call void Program::R(string, native int)
    ldstr "delegates" ldftn void Program::Delegates() call void Program::R(string, native int)
    ldstr "delegate of a non-delegate type" ldftn void Program::DelegateOfNonDelegateType() call void Program::R(string, native int)
    ldc.i4.s 100
    ret
  }
}
