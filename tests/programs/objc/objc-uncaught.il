// An Objective-C exception nothing catches: objectAtIndex: past the end sent through the plain
// objc_msgSend unwinds to the end of the stack, and the bridge's uncaught-exception handler hands
// it, wrapped as an ObjCException, to the unhandled-exception event's handlers before the
// platform's own handling prints it and ends the process with 1.
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'objc-uncaught' {}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static pinvokeimpl("__Internal" cdecl) native int objc_msgSend(native int receiver, native int selector, native uint index) cil managed preservesig {}
  // Prints the name of the native exception the event's exception wraps.
  .method public static void OnUnhandled(object sender, class [System.Private.CoreLib]System.UnhandledExceptionEventArgs args) cil managed
  {
    ldstr "unhandled: "
    ldarg.1
    callvirt instance object [System.Private.CoreLib]System.UnhandledExceptionEventArgs::get_ExceptionObject()
    castclass [Halvergen.MacCatalyst]ObjCRuntime.ObjCException
    call instance string [Halvergen.MacCatalyst]ObjCRuntime.ObjCException::get_Name()
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldnull
    ldftn void Program::OnUnhandled(object, class [System.Private.CoreLib]System.UnhandledExceptionEventArgs)
    newobj instance void [System.Private.CoreLib]System.UnhandledExceptionEventHandler::.ctor(object, native int)
    call void [System.Private.CoreLib]System.AppContext::add_UnhandledException(class [System.Private.CoreLib]System.UnhandledExceptionEventHandler)
    ldstr "NSMutableArray"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldstr "new"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Send(native int, string)
    ldstr "objectAtIndex:"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    ldc.i4.5
    conv.u
    call native int Program::objc_msgSend(native int, native int, native uint)
    pop
    ldc.i4.1
    ret
  }
}
