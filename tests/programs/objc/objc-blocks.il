// Blocks and delegates end to end, with Objective-C's own blocks (objc-callers.m):
//   1. a block compiled code sends to the exported each: reaches the managed method as a
//      delegate that calls the block;
//   2. a nil block reaches it as a null delegate;
//   3. the delegate the exported visitor method answers reaches Objective-C as a block, which
//      compiled code calls twice and releases;
//   4. the delegate of a block made in managed code runs when Objective-C calls the block;
//   5-7. a null delegate, a delegate type naming no block callers, and block callers without
//      Invoke are refused when a block is set up for them;
//   8. the metadata token of a block creator names that method; a token naming no method gives
//      none and an exception.
// Returns 100 when every check passes (1 + the number of the first failed check otherwise).
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-blocks' {}

.class public auto ansi sealed Blocks.Visitor extends [System.Private.CoreLib]System.MulticastDelegate
{
  .custom instance void [Halvergen.MacCatalyst]ObjCRuntime.BlockCallersAttribute::.ctor(class [System.Private.CoreLib]System.Type) = ( 01 00 13 42 6C 6F 63 6B 73 2E 56 69 73 69 74 6F 72 42 6C 6F 63 6B 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke(native int obj, native uint index, uint8* stop) runtime managed {}
}

.class public auto ansi beforefieldinit Blocks.VisitorBlock extends [Halvergen.MacCatalyst]ObjCRuntime.NativeBlock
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
    castclass Blocks.Visitor
    ldarg.1
    ldarg.2
    ldarg.3
    callvirt instance void Blocks.Visitor::Invoke(native int, native uint, uint8*)
    ret
  }
  .method public hidebysig static class Blocks.Visitor Create(native int block) cil managed
  {
    ldarg.0
    newobj instance void Blocks.VisitorBlock::.ctor(native int)
    ldftn instance void Blocks.VisitorBlock::Call(native int, native uint, uint8*)
    newobj instance void Blocks.Visitor::.ctor(object, native int)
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

// A delegate type naming no block callers, and one whose callers lack Invoke and Create.
.class public auto ansi sealed Blocks.Unbridged extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke() runtime managed {}
}
.class public auto ansi sealed Blocks.HalfBridged extends [System.Private.CoreLib]System.MulticastDelegate
{
  .custom instance void [Halvergen.MacCatalyst]ObjCRuntime.BlockCallersAttribute::.ctor(class [System.Private.CoreLib]System.Type) = ( 01 00 10 42 6C 6F 63 6B 73 2E 4E 6F 43 61 6C 6C 65 72 73 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke() runtime managed {}
}
.class public auto ansi abstract sealed Blocks.NoCallers extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Nothing() cil managed
  {
    ret
  }
}

// Writes down each visit as "text@index;".
.class public auto ansi beforefieldinit Blocks.Visits extends [System.Private.CoreLib]System.Object
{
  .field public string text
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldstr ""
    stfld string Blocks.Visits::text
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
    ldfld string Blocks.Visits::text
    ldarg.1
    call string [Halvergen.MacCatalyst]Foundation.NSObject::TextOf(native int)
    ldstr "@"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldloca.s number
    call instance string [System.Private.CoreLib]System.Int32::ToString()
    ldstr ";"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    stfld string Blocks.Visits::text
    ret
  }
}

.class public auto ansi beforefieldinit Blocks.Owner extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 0A 42 6C 6F 63 6B 4F 77 6E 65 72 00 00 )
  // What each: was given: "null", or "called" once it called the delegate.
  .field public static string seen
  .field public static class Blocks.Visits visits
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor()
    ret
  }
  // Calls the visitor for "managed" at index 7.
  .method public hidebysig instance void Each(class Blocks.Visitor visitor) cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 05 65 61 63 68 3A 00 00 )
    .locals init (uint8 stop)
    ldarg.1
    brtrue.s Given
    ldstr "null"
    stsfld string Blocks.Owner::seen
    ret
  Given:
    ldarg.1
    ldstr "managed"
    call native int [Halvergen.MacCatalyst]Foundation.NSString::Create(string)
    ldc.i4.7
    conv.u
    ldloca.s stop
    conv.u
    callvirt instance void Blocks.Visitor::Invoke(native int, native uint, uint8*)
    ldstr "called"
    stsfld string Blocks.Owner::seen
    ret
  }
  // A delegate writing into `visits`.
  .method public hidebysig instance class Blocks.Visitor GetVisitor() cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 07 76 69 73 69 74 6F 72 00 00 )
    newobj instance void Blocks.Visits::.ctor()
    stsfld class Blocks.Visits Blocks.Owner::visits
    ldsfld class Blocks.Visits Blocks.Owner::visits
    ldftn instance void Blocks.Visits::Visit(native int, native uint, uint8*)
    newobj instance void Blocks.Visitor::.ctor(object, native int)
    ret
  }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("objc-callers" cdecl) int8* callers_each(native int target) cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) void callers_each_nil(native int target) cil managed preservesig {}
  .method static pinvokeimpl("objc-callers" cdecl) int32 callers_call_visitor(native int target) cil managed preservesig {}
  .method static pinvokeimpl("__Internal" cdecl)
    native int quorvex_get_managed_method_for_token(uint32 token, native int* exception) cil managed preservesig {}
  .method static pinvokeimpl("__Internal" as "quorvex_dyn_objc_msgSend" cdecl)
    void SendBlock(native int receiver, native int selector, valuetype [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral* block) cil managed preservesig {}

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

  // The bridge's error code when setting up a block for the delegate raises (printing the
  // message), -1 for an ArgumentNullException, 0 when nothing is raised.
  .method private hidebysig static int32 SetupError(class [System.Private.CoreLib]System.Delegate target) cil managed
  {
    .locals init (valuetype [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral block, int32 code)
    .try
    {
      ldloca.s block
      ldarg.0
      call instance void [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral::SetupBlock(class [System.Private.CoreLib]System.Delegate)
      ldloca.s block
      call instance void [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral::CleanupBlock()
      leave.s Done
    }
    catch [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException
    {
      dup
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      call instance int32 [Halvergen.MacCatalyst]ObjCRuntime.RuntimeException::get_Code()
      stloc.1
      leave.s Done
    }
    catch [System.Private.CoreLib]System.ArgumentNullException
    {
      pop
      ldc.i4.m1
      stloc.1
      leave.s Done
    }
  Done:
    ldloc.1
    ret
  }

  // Sends each: to the owner with a block made in managed code for a new Visits; answers them.
  .method private hidebysig static string EachWithManagedBlock(native int owner) cil managed
  {
    .locals init (class Blocks.Visits visits, valuetype [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral block)
    newobj instance void Blocks.Visits::.ctor()
    stloc.0
    ldloca.s block
    ldloc.0
    ldftn instance void Blocks.Visits::Visit(native int, native uint, uint8*)
    newobj instance void Blocks.Visitor::.ctor(object, native int)
    call instance void [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral::SetupBlock(class [System.Private.CoreLib]System.Delegate)
    .try
    {
      ldarg.0
      ldstr "each:"
      call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
      ldloca.s block
      conv.u
      call void Program::SendBlock(native int, native int, valuetype [Halvergen.MacCatalyst]ObjCRuntime.BlockLiteral*)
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
    ldfld string Blocks.Visits::text
    ret
  }

  // Whether the creator's token resolves to it, and a token past the method table to nothing
  // with an exception.
  .method private hidebysig static bool TokensResolve() cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.RuntimeMethodHandle creator, native int exception, bool found)
    ldtoken method class Blocks.Visitor Blocks.VisitorBlock::Create(native int)
    stloc.0
    ldloc.0
    call class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Reflection.MethodBase::GetMethodFromHandle(valuetype [System.Private.CoreLib]System.RuntimeMethodHandle)
    callvirt instance int32 [System.Private.CoreLib]System.Reflection.MemberInfo::get_MetadataToken()
    ldloca.s exception
    call native int Program::quorvex_get_managed_method_for_token(uint32, native int*)
    ldloca.s creator
    call instance native int [System.Private.CoreLib]System.RuntimeMethodHandle::get_Value()
    ceq
    ldloc.1
    ldc.i4.0
    conv.i
    ceq
    and
    stloc.2
    ldc.i4 0x0600FFFF
    ldloca.s exception
    call native int Program::quorvex_get_managed_method_for_token(uint32, native int*)
    ldc.i4.0
    conv.i
    ceq
    ldloc.1
    ldc.i4.0
    conv.i
    cgt.un
    and
    ldloc.2
    and
    ret
  }

  .method public hidebysig static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Blocks.Owner owner, native int handle)
    newobj instance void Blocks.Owner::.ctor()
    stloc.0
    ldloc.0
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    stloc.1
    ldloc.1
    call int8* Program::callers_each(native int)
    newobj instance void [System.Private.CoreLib]System.String::.ctor(int8*)
    ldstr "managed@7;"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldsfld string Blocks.Owner::seen
    ldstr "called"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    and
    ldstr "an Objective-C block reached each: as a delegate that called it"
    call bool Program::Report(bool, string)
    brfalse Failed1
    ldloc.1
    call void Program::callers_each_nil(native int)
    ldsfld string Blocks.Owner::seen
    ldstr "null"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "a nil block reached each: as a null delegate"
    call bool Program::Report(bool, string)
    brfalse Failed2
    ldloc.1
    call int32 Program::callers_call_visitor(native int)
    ldc.i4.1
    ceq
    ldsfld class Blocks.Visits Blocks.Owner::visits
    ldfld string Blocks.Visits::text
    ldstr "from C@3;from C@4;"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    and
    ldstr "the delegate visitor answered ran as a block Objective-C called twice"
    call bool Program::Report(bool, string)
    brfalse Failed3
    ldloc.1
    call string Program::EachWithManagedBlock(native int)
    ldstr "managed@7;"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ldstr "a block made in managed code came back to each: and ran its delegate"
    call bool Program::Report(bool, string)
    brfalse Failed4
    ldnull
    call int32 Program::SetupError(class [System.Private.CoreLib]System.Delegate)
    ldc.i4.m1
    ceq
    ldstr "a null delegate makes no block"
    call bool Program::Report(bool, string)
    brfalse Failed5
    ldnull
    ldftn void Blocks.NoCallers::Nothing()
    newobj instance void Blocks.Unbridged::.ctor(object, native int)
    call int32 Program::SetupError(class [System.Private.CoreLib]System.Delegate)
    ldc.i4 4106
    ceq
    ldstr "a delegate type naming no block callers makes no block"
    call bool Program::Report(bool, string)
    brfalse Failed6
    ldnull
    ldftn void Blocks.NoCallers::Nothing()
    newobj instance void Blocks.HalfBridged::.ctor(object, native int)
    call int32 Program::SetupError(class [System.Private.CoreLib]System.Delegate)
    ldc.i4 4107
    ceq
    ldstr "block callers without Invoke make no block"
    call bool Program::Report(bool, string)
    brfalse Failed7
    call bool Program::TokensResolve()
    ldstr "a block creator's token names it; a token naming no method raises"
    call bool Program::Report(bool, string)
    brfalse Failed8
    ldloc.0
    call void [System.Private.CoreLib]System.GC::KeepAlive(object)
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
  }
}
