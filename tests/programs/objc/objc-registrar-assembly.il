// The registrar over a whole assembly, as the host registers an application's: every NSObject
// subclass becomes a class, a subclass of a managed class under its base's class (whose exported
// method it answers), an open generic one none. Returns 100 when every check passes (1 + the
// number of the first failed check otherwise).
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-registrar-assembly' {}

.class public auto ansi beforefieldinit Whole.Base extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 09 57 68 6F 6C 65 42 61 73 65 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor()
    ret
  }
  .method public hidebysig instance int32 Seven() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 05 73 65 76 65 6E 00 00 )
    ldc.i4.7
    ret
  }
}

.class public auto ansi beforefieldinit Whole.Derived extends Whole.Base
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 0C 57 68 6F 6C 65 44 65 72 69 76 65 64 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void Whole.Base::.ctor()
    ret
  }
}

.class public auto ansi beforefieldinit Whole.Box`1<T> extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 08 57 68 6F 6C 65 42 6F 78 00 00 )
  .method public hidebysig instance !T Value() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 05 76 61 6C 75 65 00 00 )
    .locals init (!T result)
    ldloc.0
    ret
  }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("__Internal" cdecl) native int class_getSuperclass(native int cls) cil managed preservesig {}
  .method static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    int32 SendInt(native int receiver, native int selector) cil managed preservesig {}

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

  .method public hidebysig static int32 Main() cil managed
  {
    .entrypoint
    .locals init (native int derived)
    ldtoken Whole.Base
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Type::get_Assembly()
    call void [Halvergen.MacCatalyst]ObjCRuntime.Registrar::RegisterAssembly(class [System.Private.CoreLib]System.Reflection.Assembly)
    ldstr "WholeDerived"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    call native int Program::class_getSuperclass(native int)
    ldstr "WholeBase"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ceq
    ldstr "WholeBase"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldc.i4.0
    conv.i
    cgt.un
    and
    ldstr "the assembly's classes exist, WholeDerived under WholeBase"
    call bool Program::Report(bool, string)
    brfalse Failed1
    ldstr "WholeBox"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldc.i4.0
    conv.i
    ceq
    ldstr "the open generic subclass was left out"
    call bool Program::Report(bool, string)
    brfalse Failed2
    newobj instance void Whole.Derived::.ctor()
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    stloc.0
    ldloc.0
    ldstr "class"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    ldstr "WholeDerived"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ceq
    ldstr "a new Whole.Derived is a native WholeDerived"
    call bool Program::Report(bool, string)
    brfalse Failed3
    ldloc.0
    ldstr "seven"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    call int32 Program::SendInt(native int, native int)
    ldc.i4.7
    ceq
    ldstr "[derived seven] ran the base class's exported method: 7"
    call bool Program::Report(bool, string)
    brfalse Failed4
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
  }
}
