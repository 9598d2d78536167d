// Platform invoke of the C fixture library, one case per argument shape: integers and doubles
// past the argument registers; UTF-8 text in, UTF-16 text in without a copy, a returned string
// the runtime frees, a string through an out char**; an int array the callee writes and a
// string array ended by NULL; structures by value (16 and 24 bytes, and {byte, int} with the int
// at offset 4), by reference with a string field, and returned; bool as 4 bytes; a
// StringBuilder of capacity 16; object-typed (as-any) parameters; a SafeHandle held across the
// call; a custom marshaler; SetLastError; and an open delegate over a virtual method. Each
// failed check prints a line; the program returns 100 when none failed.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-marshal' {}

.class public sequential ansi sealed Pair16 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
}

.class public sequential ansi sealed Triple24 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
}

.class public sequential ansi sealed ByteInt extends [System.Private.CoreLib]System.ValueType
{
  .field public uint8 b
  .field public int32 i
}

.class public sequential ansi sealed Named extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 id
  .field public string name
}

// A handle whose release is seen.
.class public auto ansi FixtureHandle extends [System.Private.CoreLib]System.Runtime.InteropServices.SafeHandle
{
  .field public static bool released

  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    ldc.i4.0
    conv.i
    ldc.i4.1
    call instance void [System.Private.CoreLib]System.Runtime.InteropServices.SafeHandle::.ctor(native int, bool)
    ldarg.0
    ldc.i4 1234
    conv.i
    call instance void [System.Private.CoreLib]System.Runtime.InteropServices.SafeHandle::SetHandle(native int)
    ret
  }

  .method public hidebysig specialname virtual instance bool get_IsInvalid() cil managed
  {
    ldc.i4.0
    ret
  }

  .method family hidebysig virtual instance bool ReleaseHandle() cil managed
  {
    ldc.i4.1
    stsfld bool FixtureHandle::released
    ldc.i4.1
    ret
  }
}

// Native text: the managed text and "!!", as UTF-8 on the native heap.
.class public auto ansi ShoutMarshaler extends [System.Private.CoreLib]System.Object
    implements [System.Private.CoreLib]System.Runtime.InteropServices.ICustomMarshaler
{
  .field public static int32 cleaned
  .field public static string cookie

  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }

  .method public static class [System.Private.CoreLib]System.Runtime.InteropServices.ICustomMarshaler
      GetInstance(string cookie) cil managed
  {
    ldarg.0
    stsfld string ShoutMarshaler::cookie
    newobj instance void ShoutMarshaler::.ctor()
    ret
  }

  .method public hidebysig newslot virtual final instance native int MarshalManagedToNative(object managed) cil managed
  {
    .maxstack 4
    .locals init (string V_text, native int V_native, int32 V_i)
    ldarg.1
    castclass [System.Private.CoreLib]System.String
    ldstr "!!"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    stloc.0
    ldloc.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    ldc.i4.1
    add
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::AllocHGlobal(int32)
    stloc.1
    br.s Test
  Loop:
    ldloc.1
    ldloc.2
    add
    ldloc.0
    ldloc.2
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    conv.u1
    stind.i1
    ldloc.2
    ldc.i4.1
    add
    stloc.2
  Test:
    ldloc.2
    ldloc.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    blt.s Loop
    ldloc.1
    ldloc.2
    add
    ldc.i4.0
    stind.i1
    ldloc.1
    ret
  }

  .method public hidebysig newslot virtual final instance object MarshalNativeToManaged(native int native) cil managed
  {
    ldnull
    ret
  }

  .method public hidebysig newslot virtual final instance void CleanUpNativeData(native int native) cil managed
  {
    ldarg.1
    call void [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::FreeHGlobal(native int)
    ldsfld int32 ShoutMarshaler::cleaned
    ldc.i4.1
    add
    stsfld int32 ShoutMarshaler::cleaned
    ret
  }

  .method public hidebysig newslot virtual final instance void CleanUpManagedData(object managed) cil managed
  {
    ret
  }
}

.class public auto ansi Shape extends [System.Private.CoreLib]System.Object
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }

  .method public hidebysig newslot virtual instance int32 Sides() cil managed
  {
    ldc.i4.0
    ret
  }
}

.class public auto ansi Square extends Shape
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void Shape::.ctor()
    ret
  }

  .method public hidebysig virtual instance int32 Sides() cil managed
  {
    ldc.i4.4
    ret
  }
}

.class public auto ansi sealed SidesOf extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(class Shape shape) runtime managed {}
}

.class public auto ansi sealed Callback extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance void Invoke() runtime managed {}
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field static int32 failures
  .field static class FixtureHandle handle
  .field static bool released_during_call

  .method static pinvokeimpl("pinvoke-fixture" cdecl) float64 fixture_mixed(int64 a1, int64 a2, int64 a3,
      int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, float64 d1, float64 d2, float64 d3, float64 d4,
      float64 d5, float64 d6, float64 d7, float64 d8, float64 d9, float64 d10) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" ansi cdecl) int32 fixture_utf8_hello(string text)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" as "fixture_identity" unicode cdecl) native int
      IdentityWide(string text) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" ansi cdecl) int32 fixture_is_null(string text)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" ansi cdecl) string fixture_make_string() cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" ansi cdecl) void fixture_out_string([out] string& text)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) void fixture_squares(int32[] values, int32 count)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" ansi cdecl) int32 fixture_count_strings(string[] strings,
      int32 expected) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int64 fixture_pair16(valuetype Pair16 p)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int64 fixture_triple24(valuetype Triple24 t)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_byte_int(valuetype ByteInt s)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" ansi cdecl) int32 fixture_named(valuetype Named& n)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) valuetype Pair16 fixture_make_pair16(int64 a)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) valuetype Triple24 fixture_make_triple24(int64 a)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_bool_in(bool b) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) bool fixture_bool_wide() cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" unicode cdecl) void fixture_fill_wide(
      class [System.Private.CoreLib]System.Text.StringBuilder buffer, int32 count) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_read_int(object marshal(as any) p)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" ansi cdecl) int32 fixture_strlen(object marshal(as any) p)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" as "fixture_strlen" cdecl) int32 ShoutLength(
      string marshal(custom ("ShoutMarshaler", "loud")) text) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" lasterr cdecl) int32 fixture_set_errno(int32 e)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_add(int32 a, int32 b) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) native int fixture_call_with_handle(
      class FixtureHandle h, class Callback cb) cil managed preservesig {}

  .method static void Expect(int64 actual, int64 expected, string what) cil managed
  {
    .maxstack 4
    ldarg.0
    ldarg.1
    beq.s Done
    ldstr "FAIL "
    ldarg.2
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldstr ": "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldarg.0
    call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldsfld int32 Program::failures
    ldc.i4.1
    add
    stsfld int32 Program::failures
  Done:
    ret
  }

  .method static void ExpectText(string actual, string expected, string what) cil managed
  {
    .maxstack 4
    ldarg.0
    ldarg.1
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s Done
    ldstr "FAIL "
    ldarg.2
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldstr ": "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldarg.0
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldsfld int32 Program::failures
    ldc.i4.1
    add
    stsfld int32 Program::failures
  Done:
    ret
  }

  .method static void Scalars() cil managed
  {
    .maxstack 20
    ldc.i4.1
    conv.i8
    ldc.i4.2
    conv.i8
    ldc.i4.3
    conv.i8
    ldc.i4.4
    conv.i8
    ldc.i4.5
    conv.i8
    ldc.i4.6
    conv.i8
    ldc.i4.7
    conv.i8
    ldc.i4.8
    conv.i8
    ldc.r8 0.5
    ldc.r8 0.5
    ldc.r8 0.5
    ldc.r8 0.5
    ldc.r8 0.5
    ldc.r8 0.5
    ldc.r8 0.5
    ldc.r8 0.5
    ldc.r8 0.5
    ldc.r8 0.5
    call float64 Program::fixture_mixed(int64, int64, int64, int64, int64, int64, int64, int64, float64, float64,
        float64, float64, float64, float64, float64, float64, float64, float64)
    // 1+4+9+...+64 = 204, plus 0.5 * 55
    ldc.r8 231.5
    ceq
    conv.i8
    ldc.i4.1
    conv.i8
    ldstr "int64 and double past the registers"
    call void Program::Expect(int64, int64, string)
    ldc.i4.1
    call int32 Program::fixture_bool_in(bool)
    conv.i8
    ldc.i4.1
    conv.i8
    ldstr "bool in"
    call void Program::Expect(int64, int64, string)
    call bool Program::fixture_bool_wide()
    conv.i8
    ldc.i4.1
    conv.i8
    ldstr "bool out read as 4 bytes"
    call void Program::Expect(int64, int64, string)
    ret
  }

  .method static void Strings() cil managed
  {
    .maxstack 4
    .locals init (string pinned V_pinned, string V_out, string[] V_strings)
    ldstr bytearray (68 00 E9 00 6C 00 6C 00 6F 00)
    call int32 Program::fixture_utf8_hello(string)
    conv.i8
    ldc.i4.6
    conv.i8
    ldstr "UTF-8 in"
    call void Program::Expect(int64, int64, string)
    ldnull
    call int32 Program::fixture_is_null(string)
    conv.i8
    ldc.i4.1
    conv.i8
    ldstr "null string in"
    call void Program::Expect(int64, int64, string)
    // The characters start 20 bytes into a string object.
    ldstr "wide text"
    stloc.0
    ldloc.0
    call native int Program::IdentityWide(string)
    conv.i8
    ldloc.0
    conv.i
    ldc.i4.s 20
    add
    conv.i8
    ldstr "UTF-16 in without a copy"
    call void Program::Expect(int64, int64, string)
    ldnull
    stloc.0
    call string Program::fixture_make_string()
    ldstr "made in C"
    ldstr "returned string"
    call void Program::ExpectText(string, string, string)
    ldloca.s V_out
    call void Program::fixture_out_string(string&)
    ldloc.1
    ldstr "out text"
    ldstr "out char**"
    call void Program::ExpectText(string, string, string)
    ldc.i4.3
    newarr [System.Private.CoreLib]System.String
    dup
    ldc.i4.0
    ldstr "one"
    stelem.ref
    dup
    ldc.i4.1
    ldstr "two"
    stelem.ref
    dup
    ldc.i4.2
    ldstr "three"
    stelem.ref
    ldc.i4.3
    call int32 Program::fixture_count_strings(string[], int32)
    conv.i8
    ldc.i4.3
    conv.i8
    ldstr "string array ended by NULL"
    call void Program::Expect(int64, int64, string)
    ret
  }

  .method static void Arrays() cil managed
  {
    .maxstack 4
    .locals init (int32[] V_values, class [System.Private.CoreLib]System.Text.StringBuilder V_builder)
    ldc.i4.5
    newarr [System.Private.CoreLib]System.Int32
    stloc.0
    ldloc.0
    ldc.i4.5
    call void Program::fixture_squares(int32[], int32)
    ldloc.0
    ldc.i4.4
    ldelem.i4
    conv.i8
    ldc.i4.s 16
    conv.i8
    ldstr "int array the callee writes"
    call void Program::Expect(int64, int64, string)
    ldc.i4.s 16
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor(int32)
    stloc.1
    ldloc.1
    ldc.i4.s 16
    call void Program::fixture_fill_wide(class [System.Private.CoreLib]System.Text.StringBuilder, int32)
    ldloc.1
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldstr "wwwwwwwwwwwwwwww"
    ldstr "StringBuilder of capacity 16 filled"
    call void Program::ExpectText(string, string, string)
    ret
  }

  .method static void Structures() cil managed
  {
    .maxstack 4
    .locals init (valuetype Pair16 V_pair, valuetype Triple24 V_triple, valuetype ByteInt V_bi, valuetype Named V_named)
    ldloca.s V_pair
    ldc.i4.3
    conv.i8
    stfld int64 Pair16::a
    ldloca.s V_pair
    ldc.i4.4
    conv.i8
    stfld int64 Pair16::b
    ldloc.0
    call int64 Program::fixture_pair16(valuetype Pair16)
    ldc.i4.s 34
    conv.i8
    ldstr "16-byte struct by value"
    call void Program::Expect(int64, int64, string)
    ldloca.s V_triple
    ldc.i4.1
    conv.i8
    stfld int64 Triple24::a
    ldloca.s V_triple
    ldc.i4.2
    conv.i8
    stfld int64 Triple24::b
    ldloca.s V_triple
    ldc.i4.3
    conv.i8
    stfld int64 Triple24::c
    ldloc.1
    call int64 Program::fixture_triple24(valuetype Triple24)
    ldc.i4 123
    conv.i8
    ldstr "24-byte struct by value"
    call void Program::Expect(int64, int64, string)
    ldloca.s V_bi
    ldc.i4.7
    stfld uint8 ByteInt::b
    ldloca.s V_bi
    ldc.i4.s 42
    stfld int32 ByteInt::i
    ldloc.2
    call int32 Program::fixture_byte_int(valuetype ByteInt)
    conv.i8
    ldc.i4 7042
    conv.i8
    ldstr "{byte, int} by value"
    call void Program::Expect(int64, int64, string)
    ldtoken ByteInt
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call int32 [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::SizeOf(class [System.Private.CoreLib]System.Type)
    conv.i8
    ldc.i4.8
    conv.i8
    ldstr "{byte, int} native size"
    call void Program::Expect(int64, int64, string)
    ldloca.s V_named
    ldc.i4.5
    stfld int32 Named::id
    ldloca.s V_named
    ldstr "four"
    stfld string Named::name
    ldloca.s V_named
    call int32 Program::fixture_named(valuetype Named&)
    conv.i8
    ldc.i4 504
    conv.i8
    ldstr "struct with a string field by reference"
    call void Program::Expect(int64, int64, string)
    ldloc.3
    ldfld int32 Named::id
    conv.i8
    ldc.i4.s 77
    conv.i8
    ldstr "struct by reference written back"
    call void Program::Expect(int64, int64, string)
    ldloc.3
    ldfld string Named::name
    ldstr "four"
    ldstr "string field kept"
    call void Program::ExpectText(string, string, string)
    ldc.i4.s 21
    conv.i8
    call valuetype Pair16 Program::fixture_make_pair16(int64)
    stloc.0
    ldloc.0
    ldfld int64 Pair16::b
    ldc.i4.s 42
    conv.i8
    ldstr "16-byte struct returned"
    call void Program::Expect(int64, int64, string)
    ldc.i4.s 10
    conv.i8
    call valuetype Triple24 Program::fixture_make_triple24(int64)
    stloc.1
    ldloc.1
    ldfld int64 Triple24::c
    ldc.i4.s 12
    conv.i8
    ldstr "24-byte struct returned"
    call void Program::Expect(int64, int64, string)
    ret
  }

  .method static void AsAny() cil managed
  {
    .maxstack 4
    ldc.i4.s 42
    box [System.Private.CoreLib]System.Int32
    call int32 Program::fixture_read_int(object)
    conv.i8
    ldc.i4.s 42
    conv.i8
    ldstr "as-any boxed int"
    call void Program::Expect(int64, int64, string)
    ldstr "abc"
    call int32 Program::fixture_strlen(object)
    conv.i8
    ldc.i4.3
    conv.i8
    ldstr "as-any string"
    call void Program::Expect(int64, int64, string)
    ldc.i4.2
    newarr [System.Private.CoreLib]System.Char
    dup
    ldc.i4.0
    ldc.i4.s 104
    stelem.i2
    dup
    ldc.i4.1
    ldc.i4.s 105
    stelem.i2
    call int32 Program::fixture_strlen(object)
    conv.i8
    ldc.i4.2
    conv.i8
    ldstr "as-any char[]"
    call void Program::Expect(int64, int64, string)
    .try
    {
      newobj instance void [System.Private.CoreLib]System.Object::.ctor()
      call int32 Program::fixture_strlen(object)
      pop
      ldc.i4.0
      conv.i8
      ldc.i4.1
      conv.i8
      ldstr "as-any object refused"
      call void Program::Expect(int64, int64, string)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.ArgumentException
    {
      pop
      leave.s Done
    }
  Done:
    ret
  }

  // Disposing inside the call must not release: the call holds a reference.
  .method static void DisposeDuringCall() cil managed
  {
    ldsfld class FixtureHandle Program::handle
    callvirt instance void [System.Private.CoreLib]System.Runtime.InteropServices.SafeHandle::Dispose()
    ldsfld bool FixtureHandle::released
    stsfld bool Program::released_during_call
    ret
  }

  .method static void Handles() cil managed
  {
    .maxstack 4
    newobj instance void FixtureHandle::.ctor()
    stsfld class FixtureHandle Program::handle
    ldsfld class FixtureHandle Program::handle
    ldnull
    ldftn void Program::DisposeDuringCall()
    newobj instance void Callback::.ctor(object, native int)
    call native int Program::fixture_call_with_handle(class FixtureHandle, class Callback)
    conv.i8
    ldc.i4 1234
    conv.i8
    ldstr "SafeHandle passes its handle"
    call void Program::Expect(int64, int64, string)
    ldsfld bool Program::released_during_call
    conv.i8
    ldc.i4.0
    conv.i8
    ldstr "SafeHandle kept during the call"
    call void Program::Expect(int64, int64, string)
    ldsfld bool FixtureHandle::released
    conv.i8
    ldc.i4.1
    conv.i8
    ldstr "SafeHandle released after the call"
    call void Program::Expect(int64, int64, string)
    ret
  }

  .method static void Others() cil managed
  {
    .maxstack 4
    ldstr "hey"
    call int32 Program::ShoutLength(string)
    conv.i8
    ldc.i4.5
    conv.i8
    ldstr "custom marshaler"
    call void Program::Expect(int64, int64, string)
    ldsfld int32 ShoutMarshaler::cleaned
    conv.i8
    ldc.i4.1
    conv.i8
    ldstr "custom marshaler cleaned up"
    call void Program::Expect(int64, int64, string)
    ldsfld string ShoutMarshaler::cookie
    ldstr "loud"
    ldstr "custom marshaler cookie"
    call void Program::ExpectText(string, string, string)
    ldc.i4.s 9
    call int32 Program::fixture_set_errno(int32)
    pop
    ldc.i4.1
    ldc.i4.2
    call int32 Program::fixture_add(int32, int32)
    pop
    call int32 [System.Private.CoreLib]System.Runtime.InteropServices.Marshal::GetLastPInvokeError()
    conv.i8
    ldc.i4.s 9
    conv.i8
    ldstr "SetLastError keeps errno"
    call void Program::Expect(int64, int64, string)
    // An open delegate over a virtual method runs the receiver's override.
    ldnull
    ldftn instance int32 Shape::Sides()
    newobj instance void SidesOf::.ctor(object, native int)
    newobj instance void Square::.ctor()
    callvirt instance int32 SidesOf::Invoke(class Shape)
    conv.i8
    ldc.i4.4
    conv.i8
    ldstr "open delegate over a virtual method"
    call void Program::Expect(int64, int64, string)
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    call void Program::Scalars()
    call void Program::Strings()
    call void Program::Arrays()
    call void Program::Structures()
    call void Program::AsAny()
    call void Program::Handles()
    call void Program::Others()
    ldsfld int32 Program::failures
    brtrue.s Failed
    ldc.i4.s 100
    ret
  Failed:
    ldc.i4.1
    ret
  }
}
