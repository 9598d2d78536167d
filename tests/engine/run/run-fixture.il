// Entry points of each result kind (each stores the string[] it receives), methods runtime invoke
// is asked for: static and instance methods returning int32, one that throws, a class whose
// constructor throws, and a handler for the unhandled-exception event that records its calls.
.assembly extern System.Private.CoreLib {}
.assembly RunFixture {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static string[] seen_args
  .field public static int32 handled
  .field public static object handled_sender
  .field public static object handled_args

  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldarg.0
    stsfld string[] Program::seen_args
    ldc.i4.0
    ret
  }
  .method public static int32 Main42(string[] args) cil managed
  {
    ldarg.0
    stsfld string[] Program::seen_args
    ldc.i4.s 42
    ret
  }
  .method public static int32 ThrowingMain(string[] args) cil managed
  {
    ldarg.0
    stsfld string[] Program::seen_args
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    throw
  }
  .method public static void VoidMain() cil managed { ret }
  .method public static void ThrowingVoidMain() cil managed
  {
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    throw
  }
  .method public static unsigned int32 UIntMain() cil managed { ldc.i4.5 ret }
  .method public static int32 Answer(int32 x) cil managed { ldarg.0 ret }
  .method public static int32 Fail(int32 x) cil managed
  {
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    throw
  }
  .method public instance int32 Field() cil managed { ldc.i4.1 ret }
  .method public specialname rtspecialname instance void .ctor() cil managed { ret }

  .method public static class [System.Private.CoreLib]System.UnhandledExceptionEventHandler Handler() cil managed
  {
    ldnull
    ldftn void Program::OnUnhandled(object, class [System.Private.CoreLib]System.UnhandledExceptionEventArgs)
    newobj instance void [System.Private.CoreLib]System.UnhandledExceptionEventHandler::.ctor(object, native int)
    ret
  }
  .method public static void OnUnhandled(object sender, class [System.Private.CoreLib]System.UnhandledExceptionEventArgs e) cil managed
  {
    ldsfld int32 Program::handled
    ldc.i4.1
    add
    stsfld int32 Program::handled
    ldarg.0
    stsfld object Program::handled_sender
    ldarg.1
    stsfld object Program::handled_args
    ret
  }
}
.class public auto ansi Throwing extends [System.Private.CoreLib]System.Object
{
  .method private specialname rtspecialname static void .cctor() cil managed
  {
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    throw
  }
  .method public static int32 Get() cil managed { ldc.i4.1 ret }
}
