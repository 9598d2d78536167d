// The dynamic registrar end to end: a managed subclass of NSObject registered as the Objective-C
// class DemoAdder, whose exported methods compiled Objective-C code (objc-callers.m) sends
// messages to: integer, double and NFloat arguments and results, state kept in the same peer, a
// class method, "%@" calling the exported description, an out NSString** parameter, an object
// argument without a peer yet, and an instance Objective-C allocates and initialises (the
// managed constructor runs for it). Then four bad registrations, each refused
// with its error and leaving no class behind. Returns 100 when every check passes (1 + the number
// of the first failed check otherwise).
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-registrar' {}

.class public auto ansi beforefieldinit Registered.Adder extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 09 44 65 6D 6F 41 64 64 65 72 00 00 )
  .field public int64 total
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor()
    ret
  }
  // The peer of an instance Objective-C allocated.
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    ldarg.1
    call instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor(native int)
    ret
  }
  .method public hidebysig instance int64 Add(int64 a, int64 b) cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 07 61 64 64 3A 74 6F 3A 00 00 )
    ldarg.1
    ldarg.2
    add
    ret
  }
  .method public hidebysig instance float64 Half(float64 'value') cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 05 68 61 6C 66 3A 00 00 )
    ldarg.1
    ldc.r8 2
    div
    ret
  }
  .method public hidebysig instance int64 Accumulate(int64 'value') cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 0B 61 63 63 75 6D 75 6C 61 74 65 3A 00 00 )
    ldarg.0
    ldarg.0
    ldfld int64 Registered.Adder::total
    ldarg.1
    add
    stfld int64 Registered.Adder::total
    ldarg.0
    ldfld int64 Registered.Adder::total
    ret
  }
  .method public hidebysig instance valuetype [System.Private.CoreLib]System.Runtime.InteropServices.NFloat Scale(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.NFloat 'value') cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 06 73 63 61 6C 65 3A 00 00 )
    ldarga.s 'value'
    call instance float64 valuetype [System.Private.CoreLib]System.Runtime.InteropServices.NFloat::get_Value()
    ldc.r8 2
    mul
    newobj instance void valuetype [System.Private.CoreLib]System.Runtime.InteropServices.NFloat::.ctor(float64)
    ret
  }
  .method public hidebysig static int32 Twice(int32 'value') cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 06 74 77 69 63 65 3A 00 00 )
    ldarg.0
    ldc.i4.2
    mul
    ret
  }
  .method public hidebysig instance void Greeting([out] string& text) cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 0D 67 72 65 65 74 69 6E 67 49 6E 74 6F 3A 00 00 )
    ldarg.1
    ldstr "hello from an out parameter"
    stind.ref
    ret
  }
  .method public hidebysig instance int64 HandleOf(class [Halvergen.MacCatalyst]Foundation.NSObject 'object') cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 09 68 61 6E 64 6C 65 4F 66 3A 00 00 )
    ldarg.1
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    conv.i8
    ret
  }
  .method public hidebysig instance string Describe() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 0B 64 65 73 63 72 69 70 74 69 6F 6E 00 00 )
    ldstr "a managed adder"
    ret
  }
}

// Bad registrations, registered one by one by Main.
.class public auto ansi beforefieldinit Bad.Duplicate extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .method public hidebysig instance void First() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 02 67 6F 00 00 )
    ret
  }
  .method public hidebysig instance void Second() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 02 67 6F 00 00 )
    ret
  }
}

.class public auto ansi beforefieldinit Bad.Unsupported extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .method public hidebysig instance void Take(object 'value') cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 05 74 61 6B 65 3A 00 00 )
    ret
  }
}

.class public auto ansi beforefieldinit Bad.Count extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .method public hidebysig instance void Take(int32 'value') cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 09 74 61 6B 65 3A 61 6E 64 3A 00 00 )
    ret
  }
}

.class public auto ansi beforefieldinit Bad.Taken extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 08 4E 53 53 74 72 69 6E 67 00 00 )
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("objc-callers" cdecl) int64 callers_add(native int target, int64 a, int64 b) cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) float64 callers_half(native int target, float64 'value') cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) int64 callers_accumulate(native int target, int64 'value') cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) float64 callers_scale(native int target, float64 'value') cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" ansi cdecl) int32 callers_class_twice(string name, int32 'value') cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" ansi cdecl) native int callers_new(string name) cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) int8* callers_describe(native int 'object') cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) int8* callers_out_text(native int target) cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) int32 callers_handle_of_new_string(native int target) cil managed preservesig {}

  .method private hidebysig static bool Report(bool passed, string what) cil managed
  {
    ldarg.0
    brfalse Failed
    ldstr "passed: "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.1
    ret
  Failed:
    ldstr "FAILED: "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.0
    ret
  }

  // Registering the type must be refused with the code; the message is printed, and no class of
  // the name may exist afterwards.
  .method private hidebysig static bool Refused(class [System.Private.CoreLib]System.Type 'type', int32 code, string name) cil managed
  {
    .locals init (bool passed)
    .try
    {
      ldarg.0
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Registrar::RegisterType(class [System.Private.CoreLib]System.Type)
      pop
      ldstr "registered, though it should not be: "
      ldarg.0
      callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
      call string [System.Private.CoreLib]System.String::Concat(string, string)
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      leave Done
    }
    catch [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException
    {
      dup
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      callvirt instance int32 [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException::get_Code()
      ldarg.1
      ceq
      stloc.0
      leave Done
    }
  Done:
    ldloc.0
    brfalse Answer
    ldarg.2
    brfalse Answer
    ldarg.2
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldc.i4.0
    conv.i
    ceq
    stloc.0
  Answer:
    ldloc.0
    ret
  }

  .method public hidebysig static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Registered.Adder adder, native int handle, native int made)
    newobj instance void Registered.Adder::.ctor()
    stloc.0
    ldloc.0
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    stloc.1
    ldloc.1
    ldc.i4.s 40
    conv.i8
    ldc.i4.2
    conv.i8
    call int64 Program::callers_add(native int, int64, int64)
    ldc.i4.s 42
    conv.i8
    ceq
    ldstr "[adder add:40 to:2] answered 42"
    call bool Program::Report(bool, string)
    brfalse Failed1
    ldloc.1
    ldc.r8 5
    call float64 Program::callers_half(native int, float64)
    ldc.r8 2.5
    ceq
    ldstr "[adder half:5.0] answered 2.5"
    call bool Program::Report(bool, string)
    brfalse Failed2
    ldloc.1
    ldc.i4.3
    conv.i8
    call int64 Program::callers_accumulate(native int, int64)
    pop
    ldloc.1
    ldc.i4.4
    conv.i8
    call int64 Program::callers_accumulate(native int, int64)
    ldc.i4.7
    conv.i8
    ceq
    ldloc.0
    ldfld int64 Registered.Adder::total
    ldc.i4.7
    conv.i8
    ceq
    and
    ldstr "accumulate: 3 then 4 reached the same peer: 7"
    call bool Program::Report(bool, string)
    brfalse Failed3
    ldloc.1
    ldc.r8 1.25
    call float64 Program::callers_scale(native int, float64)
    ldc.r8 2.5
    ceq
    ldstr "[adder scale:1.25] took and gave an NFloat: 2.5"
    call bool Program::Report(bool, string)
    brfalse Failed4
    ldstr "DemoAdder"
    ldc.i4.s 21
    call int32 Program::callers_class_twice(string, int32)
    ldc.i4.s 42
    ceq
    ldstr "[DemoAdder twice:21] answered 42"
    call bool Program::Report(bool, string)
    brfalse Failed5
    ldloc.1
    call int8* Program::callers_describe(native int)
    newobj instance void [System.Private.CoreLib]System.String::.ctor(int8*)
    ldstr "a managed adder"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "\"%@\" of the adder is its exported description"
    call bool Program::Report(bool, string)
    brfalse Failed6
    ldloc.1
    call int8* Program::callers_out_text(native int)
    newobj instance void [System.Private.CoreLib]System.String::.ctor(int8*)
    ldstr "hello from an out parameter"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "an out NSString** received the managed method's string"
    call bool Program::Report(bool, string)
    brfalse Failed12
    ldloc.1
    call int32 Program::callers_handle_of_new_string(native int)
    ldc.i4.1
    ceq
    ldstr "a new NSString argument got a peer standing for it"
    call bool Program::Report(bool, string)
    brfalse Failed13
    ldstr "DemoAdder"
    call native int Program::callers_new(string)
    stloc.2
    ldloc.2
    ldc.i4.1
    conv.i8
    ldc.i4.2
    conv.i8
    call int64 Program::callers_add(native int, int64, int64)
    ldc.i4.3
    conv.i8
    ceq
    ldloc.2
    call object [Halvergen.MacCatalyst]ObjCRuntime.PeerTable::Lookup(native int)
    isinst Registered.Adder
    ldnull
    cgt.un
    and
    ldstr "[[DemoAdder alloc] init] made in Objective-C has a managed peer and adds"
    call bool Program::Report(bool, string)
    brfalse Failed7
    ldtoken Bad.Duplicate
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4 4102
    ldstr "Bad_Duplicate"
    call bool Program::Refused(class [System.Private.CoreLib]System.Type, int32, string)
    ldstr "a selector exported twice is refused"
    call bool Program::Report(bool, string)
    brfalse Failed8
    ldtoken Bad.Unsupported
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4 4104
    ldstr "Bad_Unsupported"
    call bool Program::Refused(class [System.Private.CoreLib]System.Type, int32, string)
    ldstr "a parameter type without an encoding is refused"
    call bool Program::Report(bool, string)
    brfalse Failed9
    ldtoken Bad.Count
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4 4103
    ldstr "Bad_Count"
    call bool Program::Refused(class [System.Private.CoreLib]System.Type, int32, string)
    ldstr "a selector taking more arguments than the method is refused"
    call bool Program::Report(bool, string)
    brfalse Failed10
    ldtoken Bad.Taken
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4 4101
    ldnull
    call bool Program::Refused(class [System.Private.CoreLib]System.Type, int32, string)
    ldstr "a class name that exists is refused"
    call bool Program::Report(bool, string)
    brfalse Failed11
    ldc.i4.s 100
    ret
  Failed1:
    ldc.i4.2
    ret
  Failed2:
    ldc.i4.3
    ret
  Failed3:
    ldc.i4.4
    ret
  Failed4:
    ldc.i4.5
    ret
  Failed5:
    ldc.i4.6
    ret
  Failed6:
    ldc.i4.7
    ret
  Failed7:
    ldc.i4.8
    ret
  Failed8:
    ldc.i4.s 9
    ret
  Failed9:
    ldc.i4.s 10
    ret
  Failed10:
    ldc.i4.s 11
    ret
  Failed11:
    ldc.i4.s 12
    ret
  Failed12:
    ldc.i4.s 13
    ret
  Failed13:
    ldc.i4.s 14
    ret
  }
}
