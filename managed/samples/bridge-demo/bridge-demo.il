// BridgeDemo: an application bundle run by its own host. Main checks what crosses between the
// bundle, the engine and Objective-C, prints one line per crossing and returns 100 when every
// check passed (1 + the number of the first failed check otherwise):
//   1. AppContext's base directory is the bundle's assembly directory, tested with NSString's
//      hasSuffix: through the bridge;
//   2. a value of the bundle's runtimeconfig.bin reaches AppContext;
//   3. an NSMutableString made, appended to and read back through the bridge;
//   4. NSRangeException from objectAtIndex: arrives as an ObjCException;
//   5. add:to: sent through the Objective-C runtime to a BridgeDemoGreeter (a managed class the
//      dynamic registrar registered when the host opened this assembly) answers the managed sum;
//   6. "%@" of a greeter, formatted by NSString, is the text of its exported description;
//   7. an exception a greeter's exported method throws crosses Objective-C as an NSException and
//      reaches Main as the same object;
//   8. a managed delegate, made a block, runs under NSArray's enumerateObjectsUsingBlock: and
//      stops the enumeration through its BOOL*;
//   9. a block sent to a greeter's exported each: reaches the managed method as a delegate that
//      calls the block.
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly BridgeDemo {}

.class public auto ansi beforefieldinit BridgeDemo.Greeter extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 11 42 72 69 64 67 65 44 65 6D 6F 47 72 65 65 74 65 72 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor()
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
  // Throws a new exception, kept in `thrown` for Main to recognise.
  .method public hidebysig instance void Fail() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 04 66 61 69 6C 00 00 )
    ldstr "thrown by a managed method called from Objective-C"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    dup
    stsfld class [System.Private.CoreLib]System.Exception BridgeDemo.Greeter::thrown
    throw
  }
  .field public static class [System.Private.CoreLib]System.Exception thrown
  // Calls the visitor once, for "x" at index 7.
  .method public hidebysig instance void Each(class BridgeDemo.EachObject visitor) cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 05 65 61 63 68 3A 00 00 )
    .locals init (uint8 stop)
    ldarg.1
    ldstr "x"
    call native int [Halvergen.MacCatalyst]Foundation.NSString::Create(string)
    ldc.i4.7
    conv.u
    ldloca.s stop
    conv.u
    callvirt instance void BridgeDemo.EachObject::Invoke(native int, native uint, uint8*)
    ret
  }
  .method public hidebysig instance string Describe() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 0B 64 65 73 63 72 69 70 74 69 6F 6E 00 00 )
    ldstr "a greeter made in managed code"
    ret
  }
}
// What enumerateObjectsUsingBlock: calls: the object, its index and the flag that stops the
// enumeration. It crosses as a block through EachObjectBlock.
.class public auto ansi sealed BridgeDemo.EachObject extends [System.Private.CoreLib]System.MulticastDelegate
{
  .custom instance void [Halvergen.MacCatalyst]ObjCRuntime.BlockCallersAttribute::.ctor(class [System.Private.CoreLib]System.Type) = ( 01 00 1A 42 72 69 64 67 65 44 65 6D 6F 2E 45 61 63 68 4F 62 6A 65 63 74 42 6C 6F 63 6B 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke(native int obj, native uint index, uint8* stop) runtime managed {}
}

// The block callers of EachObject: the function of blocks made for its delegates, and delegates
// calling an Objective-C block (an instance holds the block copy).
.class public auto ansi beforefieldinit BridgeDemo.EachObjectBlock extends [Halvergen.MacCatalyst]ObjCRuntime.NativeBlock
{
  .method public hidebysig specialname rtspecialname instance void .ctor(native int block) cil managed
  {
    ldarg.0
    ldarg.1
    call instance void [Halvergen.MacCatalyst]ObjCRuntime.NativeBlock::.ctor(native int)
    ret
  }
  .method public hidebysig static void Invoke(native int block, native int obj, native uint index, uint8* stop) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = (01 00 00 00)
    ldarg.0
    call class [System.Private.CoreLib]System.Delegate [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral::GetTarget(native int)
    castclass BridgeDemo.EachObject
    ldarg.1
    ldarg.2
    ldarg.3
    callvirt instance void BridgeDemo.EachObject::Invoke(native int, native uint, uint8*)
    ret
  }
  .method public hidebysig static class BridgeDemo.EachObject Create(native int block) cil managed
  {
    ldarg.0
    newobj instance void BridgeDemo.EachObjectBlock::.ctor(native int)
    ldftn instance void BridgeDemo.EachObjectBlock::Call(native int, native uint, uint8*)
    newobj instance void BridgeDemo.EachObject::.ctor(object, native int)
    ret
  }
  .method public hidebysig instance void Call(native int obj, native uint index, uint8* stop) cil managed
  {
    ldarg.0
    call instance native int [Halvergen.MacCatalyst]ObjCRuntime.NativeBlock::get_Block()
    ldarg.1
    ldarg.2
    ldarg.3
    ldarg.0
    call instance native int [Halvergen.MacCatalyst]ObjCRuntime.NativeBlock::get_Invoke()
    calli unmanaged cdecl void(native int, native int, native uint, uint8*)
    ret
  }
}

// Writes down each visit as the object's text and index; stops after the index `last`.
.class public auto ansi beforefieldinit BridgeDemo.Visits extends [System.Private.CoreLib]System.Object
{
  .field public string text
  .field public native uint last
  .method public hidebysig specialname rtspecialname instance void .ctor(native uint last) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldstr ""
    stfld string BridgeDemo.Visits::text
    ldarg.0
    ldarg.1
    stfld native uint BridgeDemo.Visits::last
    ret
  }
  .method public hidebysig instance void Visit(native int obj, native uint index, uint8* stop) cil managed
  {
    .locals init (int32 number)
    ldarg.2
    conv.i4
    stloc.0
    ldarg.0
    ldarg.0
    ldfld string BridgeDemo.Visits::text
    ldarg.1
    call string [Halvergen.MacCatalyst]Foundation.NSObject::TextOf(native int)
    ldloca.s number
    call instance string [System.Private.CoreLib]System.Int32::ToString()
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    stfld string BridgeDemo.Visits::text
    ldarg.2
    ldarg.0
    ldfld native uint BridgeDemo.Visits::last
    bne.un.s Go
    ldarg.3
    ldc.i4.1
    stind.i1
  Go:
    ret
  }
}

.class public auto ansi abstract sealed BridgeDemo.Program extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig static bool Report(bool passed, string what) cil managed
  {
    ldarg.0
    brfalse.s Failed
    ldstr "crossed: "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.1
    ret
  Failed:
    ldstr "did not cross: "
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.0
    ret
  }

  .method private hidebysig static native int Text(string text) cil managed
  {
    ldarg.0
    call native int [Halvergen.MacCatalyst]Foundation.NSString::Create(string)
    ret
  }

  .method private hidebysig static bool BundlePathArrives() cil managed
  {
    .locals init (string base)
    ldstr "APP_CONTEXT_BASE_DIRECTORY"
    call object [System.Private.CoreLib]System.AppContext::GetData(string)
    isinst [System.Private.CoreLib]System.String
    stloc.0
    ldloc.0
    brfalse.s Missing
    ldloc.0
    call native int BridgeDemo.Program::Text(string)
    ldstr "hasSuffix:"
    ldstr "/BridgeDemo.app/Contents/VornBundle"
    call native int BridgeDemo.Program::Text(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    conv.u1
    ldc.i4.0
    cgt.un
    ldstr "AppContext.GetData(\"APP_CONTEXT_BASE_DIRECTORY\") is .../BridgeDemo.app/Contents/VornBundle"
    call bool BridgeDemo.Program::Report(bool, string)
    ret
  Missing:
    ldc.i4.0
    ldstr "AppContext.GetData(\"APP_CONTEXT_BASE_DIRECTORY\") is missing"
    call bool BridgeDemo.Program::Report(bool, string)
    ret
  }

  .method private hidebysig static bool ConfigValueArrives() cil managed
  {
    ldstr "BridgeDemo.Greeting"
    call object [System.Private.CoreLib]System.AppContext::GetData(string)
    isinst [System.Private.CoreLib]System.String
    ldstr "hello from runtimeconfig.bin"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "runtimeconfig.bin's BridgeDemo.Greeting reached AppContext"
    call bool BridgeDemo.Program::Report(bool, string)
    ret
  }

  .method private hidebysig static bool MutableStringRoundTrips() cil managed
  {
    .locals init (native int text)
    ldstr "NSMutableString"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "new"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    stloc.0
    ldloc.0
    ldstr "appendString:"
    ldstr "made in managed code, "
    call native int BridgeDemo.Program::Text(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    pop
    ldloc.0
    ldstr "appendString:"
    ldstr "grown by NSMutableString"
    call native int BridgeDemo.Program::Text(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    pop
    ldloc.0
    call string [Halvergen.MacCatalyst]Foundation.NSObject::TextOf(native int)
    ldstr "made in managed code, grown by NSMutableString"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "an NSMutableString made, appended to and read back through the bridge"
    call bool BridgeDemo.Program::Report(bool, string)
    ldloc.0
    ldstr "release"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    pop
    ret
  }

  .method private hidebysig static bool RangeExceptionArrives() cil managed
  {
    .locals init (native int 'array', bool passed)
    ldstr "NSMutableArray"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "new"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    stloc.0
    .try
    {
      ldloc.0
      ldstr "objectAtIndex:"
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
      ldc.i4.5
      conv.u
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::IntPtr_objc_msgSend_UIntPtr(native int, native int, native uint)
      pop
      leave.s Done
    }
    catch [Halvergen.MacCatalyst]ObjCRuntime.ObjCException
    {
      call instance string [Halvergen.MacCatalyst]ObjCRuntime.ObjCException::get_Name()
      ldstr "NSRangeException"
      call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
      stloc.1
      leave.s Done
    }
  Done:
    ldloc.1
    ldstr "NSRangeException from objectAtIndex: arrived as ObjCException"
    call bool BridgeDemo.Program::Report(bool, string)
    ret
  }

  .method static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    int64 SendAddTo(native int receiver, native int selector, int64 a, int64 b) cil managed preservesig {}
  .method static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    native int SendFormat(native int receiver, native int selector, native int format, native int argument) cil managed preservesig {}

  .method private hidebysig static bool ManagedMethodAnswers() cil managed
  {
    .locals init (class BridgeDemo.Greeter greeter)
    newobj instance void BridgeDemo.Greeter::.ctor()
    stloc.0
    ldloc.0
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    ldstr "add:to:"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    ldc.i4.s 40
    conv.i8
    ldc.i4.2
    conv.i8
    call int64 BridgeDemo.Program::SendAddTo(native int, native int, int64, int64)
    ldc.i4.s 42
    conv.i8
    ceq
    ldstr "[greeter add:40 to:2] ran the managed Add of a registered class: 42"
    call bool BridgeDemo.Program::Report(bool, string)
    ldloc.0
    call void [System.Private.CoreLib]System.GC::KeepAlive(object)
    ret
  }

  .method static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    void SendVoid(native int receiver, native int selector) cil managed preservesig {}

  .method private hidebysig static bool ManagedExceptionReturns() cil managed
  {
    .locals init (bool passed, class BridgeDemo.Greeter greeter)
    newobj instance void BridgeDemo.Greeter::.ctor()
    stloc.1
    .try
    {
      ldloc.1
      callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
      ldstr "fail"
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
      call void BridgeDemo.Program::SendVoid(native int, native int)
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      ldsfld class [System.Private.CoreLib]System.Exception BridgeDemo.Greeter::thrown
      ceq
      stloc.0
      leave.s Done
    }
  Done:
    ldloc.0
    ldstr "a managed method's exception crossed Objective-C as an NSException and reached Main as itself"
    call bool BridgeDemo.Program::Report(bool, string)
    ldloc.1
    call void [System.Private.CoreLib]System.GC::KeepAlive(object)
    ret
  }

  .method static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    void SendBlock(native int receiver, native int selector, valuetype [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral* block) cil managed preservesig {}

  // Sends `selector` to `receiver` with a block made for a Visits' Visit; answers the visits.
  .method private hidebysig static string VisitWithBlock(native int receiver, string selector, native uint last) cil managed
  {
    .locals init (class BridgeDemo.Visits visits, valuetype [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral block)
    ldarg.2
    newobj instance void BridgeDemo.Visits::.ctor(native uint)
    stloc.0
    ldloca.s block
    ldloc.0
    ldftn instance void BridgeDemo.Visits::Visit(native int, native uint, uint8*)
    newobj instance void BridgeDemo.EachObject::.ctor(object, native int)
    call instance void [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral::SetupBlock(class [System.Private.CoreLib]System.Delegate)
    .try
    {
      ldarg.0
      ldarg.1
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
      ldloca.s block
      conv.u
      call void BridgeDemo.Program::SendBlock(native int, native int, valuetype [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral*)
      leave.s Done
    }
    finally
    {
      ldloca.s block
      call instance void [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral::CleanupBlock()
      endfinally
    }
  Done:
    ldloc.0
    ldfld string BridgeDemo.Visits::text
    ret
  }

  .method private hidebysig static bool DelegateRunsAsBlock() cil managed
  {
    .locals init (native int 'array')
    ldstr "NSMutableArray"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "new"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    stloc.0
    ldloc.0
    ldstr "addObject:"
    ldstr "a"
    call native int BridgeDemo.Program::Text(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    pop
    ldloc.0
    ldstr "addObject:"
    ldstr "b"
    call native int BridgeDemo.Program::Text(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    pop
    ldloc.0
    ldstr "addObject:"
    ldstr "c"
    call native int BridgeDemo.Program::Text(string)
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string, native int)
    pop
    ldloc.0
    ldstr "enumerateObjectsUsingBlock:"
    ldc.i4.1
    conv.u
    call string BridgeDemo.Program::VisitWithBlock(native int, string, native uint)
    ldstr "a0b1"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "a delegate as a block ran under enumerateObjectsUsingBlock: and stopped it after \"b\""
    call bool BridgeDemo.Program::Report(bool, string)
    ldloc.0
    ldstr "release"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    pop
    ret
  }

  .method private hidebysig static bool BlockArrivesAsDelegate() cil managed
  {
    .locals init (class BridgeDemo.Greeter greeter)
    newobj instance void BridgeDemo.Greeter::.ctor()
    stloc.0
    ldloc.0
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    ldstr "each:"
    ldc.i4.m1
    conv.u
    call string BridgeDemo.Program::VisitWithBlock(native int, string, native uint)
    ldstr "x7"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "[greeter each:block] gave the managed Each a delegate that called the block"
    call bool BridgeDemo.Program::Report(bool, string)
    ldloc.0
    call void [System.Private.CoreLib]System.GC::KeepAlive(object)
    ret
  }

  .method private hidebysig static bool DescriptionFormats() cil managed
  {
    .locals init (class BridgeDemo.Greeter greeter)
    newobj instance void BridgeDemo.Greeter::.ctor()
    stloc.0
    ldstr "NSString"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "stringWithFormat:"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    ldstr "<%@>"
    call native int BridgeDemo.Program::Text(string)
    ldloc.0
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    call native int BridgeDemo.Program::SendFormat(native int, native int, native int, native int)
    call string [Halvergen.MacCatalyst]Foundation.NSObject::TextOf(native int)
    ldstr "<a greeter made in managed code>"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "\"%@\" of a greeter is its exported description"
    call bool BridgeDemo.Program::Report(bool, string)
    ldloc.0
    call void [System.Private.CoreLib]System.GC::KeepAlive(object)
    ret
  }

  .method public hidebysig static int32 Main() cil managed
  {
    .entrypoint
    call bool BridgeDemo.Program::BundlePathArrives()
    brfalse.s Failed1
    call bool BridgeDemo.Program::ConfigValueArrives()
    brfalse.s Failed2
    call bool BridgeDemo.Program::MutableStringRoundTrips()
    brfalse.s Failed3
    call bool BridgeDemo.Program::RangeExceptionArrives()
    brfalse.s Failed4
    call bool BridgeDemo.Program::ManagedMethodAnswers()
    brfalse.s Failed5
    call bool BridgeDemo.Program::DescriptionFormats()
    brfalse.s Failed6
    call bool BridgeDemo.Program::ManagedExceptionReturns()
    brfalse.s Failed7
    call bool BridgeDemo.Program::DelegateRunsAsBlock()
    brfalse.s Failed8
    call bool BridgeDemo.Program::BlockArrivesAsDelegate()
    brfalse.s Failed9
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
