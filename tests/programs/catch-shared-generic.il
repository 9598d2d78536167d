// Catch clauses whose class is built from a type parameter, in code shared over reference types
// and in code compiled per instantiation: a generic method's own parameter (static and instance
// methods), a generic class's parameter (through `this` and through a static method), and a
// nested instantiation. A clause matches only the exception of its own instantiation: an
// exception of another instantiation passes it by and reaches the caller's catch. The generic
// context recorded in the trace, and the current thread's frame, resolve a shared frame's method
// to its instantiation. Each failed check prints its name; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'catch-shared-generic' {}

.class public auto ansi MyEx`1<T> extends [System.Private.CoreLib]System.Exception
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Exception::.ctor() ret }
}

.class public auto ansi Box`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}

.class public auto ansi abstract sealed Raise extends [System.Private.CoreLib]System.Object
{
  // Throws from a method of its own, so the trace's first frame is this one.
  .method public static void Here<U>() cil managed noinlining
  { newobj instance void class MyEx`1<object>::.ctor() throw }
  // The first generic argument of this frame's method, as the current thread's frame reports it.
  .method public static class [System.Private.CoreLib]System.Type OwnArgument<U>() cil managed noinlining
  {
    newobj instance void [System.Private.CoreLib]System.Diagnostics.StackFrame::.ctor()
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Diagnostics.StackFrame::GetMethod()
    callvirt instance class [System.Private.CoreLib]System.Type[] [System.Private.CoreLib]System.Reflection.MethodBase::GetGenericArguments()
    ldc.i4.0 ldelem.ref
    ret
  }
  // Throws MyEx<U>.
  .method public static void Ex<U>() cil managed noinlining
  { newobj instance void class MyEx`1<!!U>::.ctor() throw }
}

// Catches MyEx<T> for the method's own T; `which` picks what Ex is instantiated over (0: T).
.class public auto ansi abstract sealed Gen extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Catch<T>(bool other) cil managed noinlining
  {
    .try {
      ldarg.0 brtrue.s OTHER
      call void Raise::Ex<!!T>()
      br.s DONE
    OTHER:
      call void Raise::Ex<object>()
    DONE:
      leave.s NONE
    } catch class MyEx`1<!!T> { pop leave.s CAUGHT }
  NONE: ldc.i4.0 ret
  CAUGHT: ldc.i4.1 ret
  }
  // The same over Box<T>: a nested instantiation of the parameter.
  .method public static int32 CatchBoxed<T>(bool other) cil managed noinlining
  {
    .try {
      ldarg.0 brtrue.s OTHER
      call void Raise::Ex<class Box`1<!!T>>()
      br.s DONE
    OTHER:
      call void Raise::Ex<class Box`1<object>>()
    DONE:
      leave.s NONE
    } catch class MyEx`1<class Box`1<!!T>> { pop leave.s CAUGHT }
  NONE: ldc.i4.0 ret
  CAUGHT: ldc.i4.1 ret
  }
}

// The class's parameter: an instance method (context from `this`), a static one, and an instance
// generic method catching its own parameter.
.class public auto ansi Holder`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public instance int32 Catch(bool other) cil managed noinlining
  {
    .try {
      ldarg.1 brtrue.s OTHER
      call void Raise::Ex<!T>()
      br.s DONE
    OTHER:
      call void Raise::Ex<object>()
    DONE:
      leave.s NONE
    } catch class MyEx`1<!T> { pop leave.s CAUGHT }
  NONE: ldc.i4.0 ret
  CAUGHT: ldc.i4.1 ret
  }
  .method public static int32 CatchStatic(bool other) cil managed noinlining
  {
    .try {
      ldarg.0 brtrue.s OTHER
      call void Raise::Ex<!T>()
      br.s DONE
    OTHER:
      call void Raise::Ex<object>()
    DONE:
      leave.s NONE
    } catch class MyEx`1<!T> { pop leave.s CAUGHT }
  NONE: ldc.i4.0 ret
  CAUGHT: ldc.i4.1 ret
  }
  .method public instance int32 CatchMethodParam<M>(bool other) cil managed noinlining
  {
    .try {
      ldarg.1 brtrue.s OTHER
      call void Raise::Ex<!!M>()
      br.s DONE
    OTHER:
      call void Raise::Ex<object>()
    DONE:
      leave.s NONE
    } catch class MyEx`1<!!M> { pop leave.s CAUGHT }
  NONE: ldc.i4.0 ret
  CAUGHT: ldc.i4.1 ret
  }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .field static int32 failures

  .method static void Check(int32 got, int32 want, string what) cil managed
  {
    ldarg.0 ldarg.1 beq.s OK
    ldstr "FAIL: "
    ldarg.2
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldsfld int32 Program::failures ldc.i4.1 add stsfld int32 Program::failures
  OK: ret
  }

  // Runs one case: its own instantiation caught inside (1), another one caught here (0 from the
  // case, then 1 from this catch).
  .method static int32 Other(int32 which) cil managed noinlining
  {
    .locals init (int32 unused)
    .try {
      ldarg.0
      switch (G_STR, G_INT, B_STR, H_STR, HS_STR, HM_STR)
      ldc.i4.m1 stloc.0 leave.s END
    G_STR: ldc.i4.1 call int32 Gen::Catch<string>(bool) pop leave.s END
    G_INT: ldc.i4.1 call int32 Gen::Catch<int32>(bool) pop leave.s END
    B_STR: ldc.i4.1 call int32 Gen::CatchBoxed<string>(bool) pop leave.s END
    H_STR: newobj instance void class Holder`1<string>::.ctor() ldc.i4.1
           callvirt instance int32 class Holder`1<string>::Catch(bool) pop leave.s END
    HS_STR: ldc.i4.1 call int32 class Holder`1<string>::CatchStatic(bool) pop leave.s END
    HM_STR: newobj instance void class Holder`1<object>::.ctor() ldc.i4.1
           callvirt instance int32 class Holder`1<object>::CatchMethodParam<string>(bool) pop leave.s END
    END: leave.s NONE
    } catch class [System.Private.CoreLib]System.Exception { pop leave.s CAUGHT }
  NONE: ldc.i4.0 ret
  CAUGHT: ldc.i4.1 ret
  }

  // 1 when the first frame of the trace of an exception thrown in Here<string> is Here<string>.
  .method static int32 TraceArgument() cil managed noinlining
  {
    .locals init (class [System.Private.CoreLib]System.Exception ex)
    .try { call void Raise::Here<string>() leave.s CHECK }
    catch [System.Private.CoreLib]System.Exception { stloc.0 leave.s CHECK }
  CHECK:
    ldloc.0 newobj instance void [System.Private.CoreLib]System.Diagnostics.StackTrace::.ctor(class [System.Private.CoreLib]System.Exception)
    ldc.i4.0 callvirt instance class [System.Private.CoreLib]System.Diagnostics.StackFrame [System.Private.CoreLib]System.Diagnostics.StackTrace::GetFrame(int32)
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Diagnostics.StackFrame::GetMethod()
    callvirt instance class [System.Private.CoreLib]System.Type[] [System.Private.CoreLib]System.Reflection.MethodBase::GetGenericArguments()
    ldc.i4.0 ldelem.ref
    ldtoken [System.Private.CoreLib]System.String
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ceq ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.0 call int32 Gen::Catch<string>(bool) ldc.i4.1 ldstr "M<string> catches MyEx<string>" call void Program::Check(int32, int32, string)
    ldc.i4.0 call int32 Gen::Catch<class Box`1<int32>>(bool) ldc.i4.1 ldstr "M<Box<int>> catches MyEx<Box<int>>" call void Program::Check(int32, int32, string)
    ldc.i4.0 call int32 Gen::Catch<int32>(bool) ldc.i4.1 ldstr "M<int> catches MyEx<int>" call void Program::Check(int32, int32, string)
    ldc.i4.0 call int32 Gen::CatchBoxed<string>(bool) ldc.i4.1 ldstr "M<string> catches MyEx<Box<string>>" call void Program::Check(int32, int32, string)
    newobj instance void class Holder`1<string>::.ctor() ldc.i4.0
    callvirt instance int32 class Holder`1<string>::Catch(bool) ldc.i4.1 ldstr "Holder<string>.Catch catches MyEx<string>" call void Program::Check(int32, int32, string)
    ldc.i4.0 call int32 class Holder`1<string>::CatchStatic(bool) ldc.i4.1 ldstr "static Holder<string> catches MyEx<string>" call void Program::Check(int32, int32, string)
    newobj instance void class Holder`1<object>::.ctor() ldc.i4.0
    callvirt instance int32 class Holder`1<object>::CatchMethodParam<string>(bool) ldc.i4.1 ldstr "Holder<object>.M<string> catches MyEx<string>" call void Program::Check(int32, int32, string)
    // Another instantiation passes every clause by.
    ldc.i4.0 call int32 Program::Other(int32) ldc.i4.1 ldstr "M<string> lets MyEx<object> pass" call void Program::Check(int32, int32, string)
    ldc.i4.1 call int32 Program::Other(int32) ldc.i4.1 ldstr "M<int> lets MyEx<object> pass" call void Program::Check(int32, int32, string)
    ldc.i4.2 call int32 Program::Other(int32) ldc.i4.1 ldstr "M<string> lets MyEx<Box<object>> pass" call void Program::Check(int32, int32, string)
    ldc.i4.3 call int32 Program::Other(int32) ldc.i4.1 ldstr "Holder<string>.Catch lets MyEx<object> pass" call void Program::Check(int32, int32, string)
    ldc.i4.4 call int32 Program::Other(int32) ldc.i4.1 ldstr "static Holder<string> lets MyEx<object> pass" call void Program::Check(int32, int32, string)
    ldc.i4.5 call int32 Program::Other(int32) ldc.i4.1 ldstr "Holder<object>.M<string> lets MyEx<object> pass" call void Program::Check(int32, int32, string)
    // The trace's frame of shared code names the instantiation that ran.
    call int32 Program::TraceArgument() ldc.i4.1 ldstr "the trace resolves Here<string>" call void Program::Check(int32, int32, string)
    call class [System.Private.CoreLib]System.Type Raise::OwnArgument<string>()
    ldtoken [System.Private.CoreLib]System.String
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ceq ldc.i4.1 ldstr "the current frame of OwnArgument<string> names string" call void Program::Check(int32, int32, string)
    ldsfld int32 Program::failures brtrue.s BAD
    ldc.i4.s 100 ret
  BAD: ldsfld int32 Program::failures ret
  }
}
