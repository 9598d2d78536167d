// Entry points of each result kind (each stores the string[] it receives), methods runtime invoke
// is asked for: static and instance methods returning int32, one that throws, the methods of the
// dynamic-call path, a class whose constructor throws, and a handler for the unhandled-exception event that records its calls.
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

  // Called through the dynamic-call path: arguments in integer and floating-point registers,
  // a reference in and out, a large value returned through memory, a null by-reference result.
  .method public static float64 DynSum(int32 a, int64 b, float64 c, float32 d) cil managed
  {
    ldarg.0
    conv.r8
    ldarg.1
    conv.r8
    add
    ldarg.2
    add
    ldarg.3
    conv.r8
    add
    ret
  }
  .method public static object DynSame(object o) cil managed { ldarg.0 ret }
  .method public instance int32 DynTag(int32 x) cil managed
  {
    ldarg.0
    callvirt instance int32 Program::Field()
    ldarg.1
    add
    ret
  }
  .method public static valuetype Big DynBig(int64 x, valuetype Big b) cil managed
  {
    .locals init (valuetype Big r)
    ldloca.s r
    ldarg.0
    stfld int64 Big::a
    ldloca.s r
    ldarga.s b
    ldfld int64 Big::d
    stfld int64 Big::b
    ldloca.s r
    ldarga.s b
    ldfld int64 Big::c
    stfld int64 Big::c
    ldloca.s r
    ldarga.s b
    ldfld int64 Big::b
    stfld int64 Big::d
    ldloc.0
    ret
  }
  .method public static int32& DynNullRef() cil managed { ldc.i4.0 conv.u ret }
  .method public static int32 DynFail(int32 x) cil managed
  {
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    throw
  }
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
.class public sequential ansi sealed Big extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
  .field public int64 d
}
