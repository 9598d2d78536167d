// AppContext.FirstChanceException sees every thrown exception once per throw, before any handler
// runs: nothing before a handler subscribes; a thrown and caught exception (the handler gets that
// very object); a rethrow (a second raise of the same object); a null dereference (a fault turned
// into NullReferenceException); and an exception a filter declines. Each failed check returns
// its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'first-chance' {}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .field static int32 seen
  .field static class [System.Private.CoreLib]System.Exception last
  // The count when the catch handler ran: the event came first.
  .field static int32 seen_in_handler
  .field static object nothing

  .method static void OnFirstChance(object sender,
      class [System.Private.CoreLib]System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs e) cil managed
  {
    ldsfld int32 Program::seen ldc.i4.1 add stsfld int32 Program::seen
    ldarg.1
    callvirt instance class [System.Private.CoreLib]System.Exception [System.Private.CoreLib]System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs::get_Exception()
    stsfld class [System.Private.CoreLib]System.Exception Program::last
    ret
  }

  // Throws ex and catches it; the catch records the count.
  .method static void ThrowAndCatch(class [System.Private.CoreLib]System.Exception ex) cil managed noinlining
  {
    .try { ldarg.0 throw }
    catch [System.Private.CoreLib]System.Exception {
      pop ldsfld int32 Program::seen stsfld int32 Program::seen_in_handler leave.s DONE
    }
  DONE: ret
  }

  .method static void RethrowCaught(class [System.Private.CoreLib]System.Exception ex) cil managed noinlining
  {
    .try {
      .try { ldarg.0 throw }
      catch [System.Private.CoreLib]System.Exception { pop rethrow }
    } catch [System.Private.CoreLib]System.Exception { pop leave.s DONE }
  DONE: ret
  }

  .method static int32 NullDereference() cil managed noinlining
  {
    .try {
      ldsfld object Program::nothing
      callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
      pop leave.s NONE
    } catch [System.Private.CoreLib]System.NullReferenceException { pop leave.s CAUGHT }
  NONE: ldc.i4.0 ret
  CAUGHT: ldc.i4.1 ret
  }

  .method static void Declined(class [System.Private.CoreLib]System.Exception ex) cil managed noinlining
  {
    .try {
      .try { ldarg.0 throw }
      filter { pop ldc.i4.0 endfilter }
      { pop leave.s DONE }
    } catch [System.Private.CoreLib]System.Exception { pop leave.s DONE }
  DONE: ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Exception ex)
    // Nobody listens yet.
    newobj instance void [System.Private.CoreLib]System.Exception::.ctor()
    call void Program::ThrowAndCatch(class [System.Private.CoreLib]System.Exception)
    ldsfld int32 Program::seen brfalse.s SUBSCRIBE
    ldc.i4.1 ret
  SUBSCRIBE:
    ldnull ldftn void Program::OnFirstChance(object, class [System.Private.CoreLib]System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs)
    newobj instance void class [System.Private.CoreLib]System.EventHandler`1<class [System.Private.CoreLib]System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs>::.ctor(object, native int)
    call void [System.Private.CoreLib]System.AppContext::add_FirstChanceException(class [System.Private.CoreLib]System.EventHandler`1<class [System.Private.CoreLib]System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs>)
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    stloc.0
    ldloc.0 call void Program::ThrowAndCatch(class [System.Private.CoreLib]System.Exception)
    ldsfld int32 Program::seen ldc.i4.1 beq.s C3
    ldc.i4.2 ret
  C3:
    ldsfld class [System.Private.CoreLib]System.Exception Program::last ldloc.0 beq.s C4
    ldc.i4.3 ret
  C4:
    ldsfld int32 Program::seen_in_handler ldc.i4.1 beq.s C5
    ldc.i4.4 ret
  C5:
    ldloc.0 call void Program::RethrowCaught(class [System.Private.CoreLib]System.Exception)
    ldsfld int32 Program::seen ldc.i4.3 beq.s C6
    ldc.i4.5 ret
  C6:
    call int32 Program::NullDereference() ldc.i4.1 beq.s C7
    ldc.i4.6 ret
  C7:
    ldsfld int32 Program::seen ldc.i4.4 beq.s C8
    ldc.i4.7 ret
  C8:
    ldsfld class [System.Private.CoreLib]System.Exception Program::last
    isinst [System.Private.CoreLib]System.NullReferenceException brtrue.s C9
    ldc.i4.8 ret
  C9:
    ldloc.0 call void Program::Declined(class [System.Private.CoreLib]System.Exception)
    ldsfld int32 Program::seen ldc.i4.5 beq.s OK
    ldc.i4.s 9 ret
  OK:
    ldc.i4.s 100 ret
  }
}
