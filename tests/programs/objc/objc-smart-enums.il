// Smart enums through the bridge's callback table, called as the bridge calls slots 34 and 35
// (a GC handle in, the exception slot last): members whose NSStringConstantAttribute names a
// constant GNUstep Base exports convert to that very constant and back (from an equal string
// made apart from it); a member without the attribute, one whose symbol nothing exports, a
// string no member stands for and a type that is no enumeration raise their errors. Then
// messages sent to a registered class whose exported method takes and answers the enumeration:
// the constant (or an equal string) arrives as the member, and the member answered comes back
// as its constant; an export taking the enumeration by reference is refused (4104).
// Returns 100 when every check passes (1 + the number of the first failed check otherwise).
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-smart-enums' {}

.class public auto ansi sealed Modes.RunLoopMode extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Modes.RunLoopMode Default = int32(0)
  .custom instance void [Halvergen.MacCatalyst]ObjCRuntime.NSStringConstantAttribute::.ctor(string) = ( 01 00 14 4E 53 44 65 66 61 75 6C 74 52 75 6E 4C 6F 6F 70 4D 6F 64 65 00 00 )
  .field public static literal valuetype Modes.RunLoopMode Common = int32(1)
  .custom instance void [Halvergen.MacCatalyst]ObjCRuntime.NSStringConstantAttribute::.ctor(string) = ( 01 00 14 4E 53 52 75 6E 4C 6F 6F 70 43 6F 6D 6D 6F 6E 4D 6F 64 65 73 00 00 )
  .field public static literal valuetype Modes.RunLoopMode Unbound = int32(2)
  .field public static literal valuetype Modes.RunLoopMode Unexported = int32(3)
  .custom instance void [Halvergen.MacCatalyst]ObjCRuntime.NSStringConstantAttribute::.ctor(string) = ( 01 00 16 4E 6F 53 75 63 68 43 6F 6E 73 74 61 6E 74 41 6E 79 77 68 65 72 65 00 00 )
}

// Registered as ModeSwitcher: otherMode: answers the other of Default and Common and keeps the
// member it received.
// A smart enum passed by reference has no encoding: registering ByReference is refused.
.class public auto ansi beforefieldinit Modes.ByReference extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .method public hidebysig instance void Take(valuetype Modes.RunLoopMode& mode) cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 05 74 61 6B 65 3A 00 00 )
    ret
  }
}

.class public auto ansi beforefieldinit Modes.Switcher extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 0C 4D 6F 64 65 53 77 69 74 63 68 65 72 00 00 )
  .field public valuetype Modes.RunLoopMode received
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor()
    ldarg.0
    ldc.i4.m1
    stfld valuetype Modes.RunLoopMode Modes.Switcher::received
    ret
  }
  .method public hidebysig instance valuetype Modes.RunLoopMode Other(valuetype Modes.RunLoopMode mode) cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 0A 6F 74 68 65 72 4D 6F 64 65 3A 00 00 )
    ldarg.0
    ldarg.1
    stfld valuetype Modes.RunLoopMode Modes.Switcher::received
    ldarg.1
    brtrue.s Common
    ldc.i4.1
    ret
  Common:
    ldc.i4.0
    ret
  }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("__Internal" cdecl) native int dlsym(native int library, int8* name) cil managed preservesig {}

  .method private hidebysig static bool Report(bool passed, string what) cil managed
  {
    ldarg.0
    brfalse.s Failed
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

  .method private hidebysig static native int Symbol(string name) cil managed
  {
    ldc.i4.0
    conv.i
    ldarg.0
    call int8* [Halvergen.MacCatalyst]ObjCRuntime.Runtime::ToUtf8Heap(string)
    call native int Program::dlsym(native int, int8*)
    ret
  }

  // Slot `slot` of the callback table the host handed to managed start-up.
  .method private hidebysig static native int Slot(int32 slot) cil managed
  {
    ldstr "quorvex_initialization_options"
    call native int Program::Symbol(string)
    ldc.i4.8
    add
    ldind.i
    ldarg.0
    ldc.i4.8
    mul
    add
    ldind.i
    ret
  }

  .method private hidebysig static native int Handle(object 'value') cil managed
  {
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Alloc(object)
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::ToIntPtr(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle)
    ret
  }

  .method private hidebysig static object Target(native int handle) cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle gchandle)
    ldarg.0
    brtrue.s Some
    ldnull
    ret
  Some:
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::FromIntPtr(native int)
    stloc.0
    ldloca.s gchandle
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    ret
  }

  // The code of the exception a slot stored, printing its message; 0 for none.
  .method private hidebysig static int32 CodeOf(native int exception) cil managed
  {
    .locals init (class [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException raised)
    ldarg.0
    call object Program::Target(native int)
    isinst [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException
    stloc.0
    ldloc.0
    brtrue.s Raised
    ldc.i4.0
    ret
  Raised:
    ldloc.0
    callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.0
    callvirt instance int32 [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException::get_Code()
    ret
  }

  // Slot 34 for the boxed value: the NSString, and the exception's code in *code.
  .method private hidebysig static native int ToNSString(object 'value', int32& code) cil managed
  {
    .locals init (native int exception, native int result)
    ldarg.0
    call native int Program::Handle(object)
    ldloca.s exception
    conv.u
    ldc.i4.s 34
    call native int Program::Slot(int32)
    calli unmanaged cdecl native int(native int, native int*)
    stloc.1
    ldarg.1
    ldloc.0
    call int32 Program::CodeOf(native int)
    stind.i4
    ldloc.1
    ret
  }

  // Slot 35 for the string and type: the boxed member, and the exception's code in *code.
  .method private hidebysig static object FromNSString(native int text, class [System.Private.CoreLib]System.Type 'type', int32& code) cil managed
  {
    .locals init (native int exception, native int result)
    ldarg.0
    ldarg.1
    call native int Program::Handle(object)
    ldloca.s exception
    conv.u
    ldc.i4.s 35
    call native int Program::Slot(int32)
    calli unmanaged cdecl native int(native int, native int, native int*)
    stloc.1
    ldarg.2
    ldloc.0
    call int32 Program::CodeOf(native int)
    stind.i4
    ldloc.1
    call object Program::Target(native int)
    ret
  }

  .method private hidebysig static native int Constant(string symbol) cil managed
  {
    ldarg.0
    call native int Program::Symbol(string)
    ldind.i
    ret
  }

  // A new NSString with the text of the constant, another object than the constant itself.
  .method private hidebysig static native int CopyOf(native int text) cil managed
  {
    ldarg.0
    call string [Halvergen.MacCatalyst]Foundation.NSObject::TextOf(native int)
    call native int [Halvergen.MacCatalyst]Foundation.NSString::Create(string)
    ret
  }

  // The code registering the type raised, its message printed; 0 when it registered.
  .method private hidebysig static int32 RegistrationCode(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (int32 code)
    .try
    {
      ldarg.0
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Registrar::RegisterType(class [System.Private.CoreLib]System.Type)
      pop
      leave.s Done
    }
    catch [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException
    {
      dup
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      callvirt instance int32 [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException::get_Code()
      stloc.0
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  .method public hidebysig static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 code, object member, native int copy, class Modes.Switcher switcher)
    ldc.i4.1
    box Modes.RunLoopMode
    ldloca.s code
    call native int Program::ToNSString(object, int32&)
    ldstr "NSRunLoopCommonModes"
    call native int Program::Constant(string)
    ceq
    ldloc.0
    ldc.i4.0
    ceq
    and
    ldstr "Common converts to the constant NSRunLoopCommonModes itself"
    call bool Program::Report(bool, string)
    brfalse Failed1
    ldstr "NSDefaultRunLoopMode"
    call native int Program::Constant(string)
    call native int Program::CopyOf(native int)
    stloc.2
    ldloc.2
    ldstr "NSDefaultRunLoopMode"
    call native int Program::Constant(string)
    ceq
    ldc.i4.0
    ceq
    ldloc.2
    ldtoken Modes.RunLoopMode
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldloca.s code
    call object Program::FromNSString(native int, class [System.Private.CoreLib]System.Type, int32&)
    stloc.1
    ldloc.1
    isinst Modes.RunLoopMode
    ldnull
    cgt.un
    and
    brfalse.s Check2Failed
    ldloc.1
    unbox.any Modes.RunLoopMode
    ldc.i4.0
    ceq
    ldloc.0
    ldc.i4.0
    ceq
    and
    br.s Check2
  Check2Failed:
    ldc.i4.0
  Check2:
    ldstr "an equal string made apart from NSDefaultRunLoopMode converts to Default"
    call bool Program::Report(bool, string)
    brfalse Failed2
    ldc.i4.2
    box Modes.RunLoopMode
    ldloca.s code
    call native int Program::ToNSString(object, int32&)
    ldc.i4.0
    conv.i
    ceq
    ldloc.0
    ldc.i4 4109
    ceq
    and
    ldstr "a member without a constant raises 4109"
    call bool Program::Report(bool, string)
    brfalse Failed3
    ldc.i4.3
    box Modes.RunLoopMode
    ldloca.s code
    call native int Program::ToNSString(object, int32&)
    ldc.i4.0
    conv.i
    ceq
    ldloc.0
    ldc.i4 4109
    ceq
    and
    ldstr "a member whose symbol nothing exports raises 4109"
    call bool Program::Report(bool, string)
    brfalse Failed4
    ldstr "no run loop mode"
    call native int [Halvergen.MacCatalyst]Foundation.NSString::Create(string)
    ldtoken Modes.RunLoopMode
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldloca.s code
    call object Program::FromNSString(native int, class [System.Private.CoreLib]System.Type, int32&)
    ldnull
    ceq
    ldloc.0
    ldc.i4 4109
    ceq
    and
    ldstr "a string no member stands for raises 4109"
    call bool Program::Report(bool, string)
    brfalse Failed5
    ldstr "NSDefaultRunLoopMode"
    call native int Program::Constant(string)
    ldtoken [System.Private.CoreLib]System.String
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldloca.s code
    call object Program::FromNSString(native int, class [System.Private.CoreLib]System.Type, int32&)
    ldnull
    ceq
    ldloc.0
    ldc.i4 4108
    ceq
    and
    ldstr "a type that is no enumeration raises 4108"
    call bool Program::Report(bool, string)
    brfalse Failed6
    newobj instance void Modes.Switcher::.ctor()
    stloc.3
    ldloc.3
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    ldstr "otherMode:"
    ldstr "NSDefaultRunLoopMode"
    call native int Program::Constant(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    ldstr "NSRunLoopCommonModes"
    call native int Program::Constant(string)
    ceq
    ldloc.3
    ldfld valuetype Modes.RunLoopMode Modes.Switcher::received
    ldc.i4.0
    ceq
    and
    ldstr "[switcher otherMode:NSDefaultRunLoopMode] received Default and answered NSRunLoopCommonModes"
    call bool Program::Report(bool, string)
    brfalse Failed7
    ldloc.3
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    ldstr "otherMode:"
    ldstr "NSRunLoopCommonModes"
    call native int Program::Constant(string)
    call native int Program::CopyOf(native int)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    ldstr "NSDefaultRunLoopMode"
    call native int Program::Constant(string)
    ceq
    ldloc.3
    ldfld valuetype Modes.RunLoopMode Modes.Switcher::received
    ldc.i4.1
    ceq
    and
    ldstr "an equal string made apart from NSRunLoopCommonModes arrived as Common"
    call bool Program::Report(bool, string)
    brfalse Failed8
    ldtoken Modes.ByReference
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call int32 Program::RegistrationCode(class [System.Private.CoreLib]System.Type)
    ldc.i4 4104
    ceq
    ldstr "an export taking a smart enum by reference is refused with 4104"
    call bool Program::Report(bool, string)
    brfalse Failed9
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
  }
}
