// Static methods the end-to-end exception tests compile from IL and call through C function
// pointers: throws and catches across compiled frames, nested clauses, filters, rethrow, and the
// faults that helpers and signals raise, each caught by a compiled clause. Methods taking an
// `int32[]` log append one decimal digit per block they run (log[0] = log[0] * 10 + digit), so a test
// reads the order the blocks ran in.
.assembly extern System.Private.CoreLib {}
.assembly EhE2e {}
.class public auto ansi abstract sealed E2e extends [System.Private.CoreLib]System.Object
{
  // Appends `digit` to the log.
  .method public static void Log(int32[] log, int32 digit) cil managed
  {
    ldarg.0 ldc.i4.0 ldarg.0 ldc.i4.0 ldelem.i4 ldc.i4.s 10 mul ldarg.1 add stelem.i4 ret
  }

  // Throws an exception and catches it in the same method: 1 when caught.
  .method public static int32 CatchLocal(int32 a) cil managed
  {
    .locals init (int32 r)
    .try {
      newobj instance void [System.Private.CoreLib]System.Exception::.ctor()
      throw
    } catch [System.Private.CoreLib]System.Exception {
      pop
      ldc.i4.1 stloc.0
      leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  // Throws InvalidOperationException when a is nonzero, else returns a + 1. Thrower and Middle
  // keep their own frames (never inlined): the stack traces name them.
  .method public static int32 Thrower(int32 a) cil managed noinlining
  {
    ldarg.0 brfalse.s OK
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    throw
  OK:
    ldarg.0 ldc.i4.1 add ret
  }

  .method public static int32 Middle(int32 a) cil managed noinlining
  {
    ldarg.0 call int32 E2e::Thrower(int32) ldc.i4.s 10 add ret
  }

  // Two compiled frames between the throw and the catch; the first typed clause does not match.
  // Returns 11 without a throw, 2 when the matching clause caught, 1 when the wrong one did.
  .method public static int32 CatchAcrossFrames(int32 a) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarg.0 call int32 E2e::Middle(int32) stloc.0
      leave.s DONE
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop ldc.i4.1 stloc.0 leave.s DONE
    } catch [System.Private.CoreLib]System.InvalidOperationException {
      pop ldc.i4.2 stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  // try { throw } finally { log 1 } in the thrower, fault { log 2 } around it one frame up and
  // finally { log 3 } around that, catch { log 4 } at the top: 1234. Without a throw: 1, then 3.
  .method public static void ThrowInFinally(int32[] log, int32 a) cil managed
  {
    .try {
      ldarg.1 call int32 E2e::Thrower(int32) pop
      leave.s DONE
    } finally {
      ldarg.0 ldc.i4.1 call void E2e::Log(int32[], int32)
      endfinally
    }
  DONE:
    ret
  }

  .method public static void FaultAround(int32[] log, int32 a) cil managed
  {
    .try {
      ldarg.0 ldarg.1 call void E2e::ThrowInFinally(int32[], int32)
      leave.s DONE
    } fault {
      ldarg.0 ldc.i4.2 call void E2e::Log(int32[], int32)
      endfinally
    }
  DONE:
    ret
  }

  .method public static int32 FinallyOrder(int32[] log, int32 a) cil managed
  {
    .try {
      .try {
        ldarg.0 ldarg.1 call void E2e::FaultAround(int32[], int32)
        leave.s DONE
      } finally {
        ldarg.0 ldc.i4.3 call void E2e::Log(int32[], int32)
        endfinally
      }
    } catch [System.Private.CoreLib]System.Exception {
      pop
      ldarg.0 ldc.i4.4 call void E2e::Log(int32[], int32)
      leave.s DONE
    }
  DONE:
    ldarg.0 ldc.i4.0 ldelem.i4 ret
  }

  // A filter that rejects (log 1) inside one that accepts (log 2); the inner method's finally
  // (log 3) runs after both filters, then the accepted handler (log 4): 1234.
  .method public static void InnerFilter(int32[] log, int32 a) cil managed
  {
    .try {
      .try {
        ldarg.1 call int32 E2e::Thrower(int32) pop
        leave.s DONE
      } filter {
        pop ldarg.0 ldc.i4.1 call void E2e::Log(int32[], int32)
        ldc.i4.0 endfilter
      } {
        pop ldarg.0 ldc.i4.s 9 call void E2e::Log(int32[], int32)
        leave.s DONE
      }
    } finally {
      ldarg.0 ldc.i4.3 call void E2e::Log(int32[], int32)
      endfinally
    }
  DONE:
    ret
  }

  .method public static int32 Filters(int32[] log, int32 a) cil managed
  {
    .try {
      ldarg.0 ldarg.1 call void E2e::InnerFilter(int32[], int32)
      leave.s DONE
    } filter {
      pop ldarg.0 ldc.i4.2 call void E2e::Log(int32[], int32)
      ldc.i4.1 endfilter
    } {
      pop ldarg.0 ldc.i4.4 call void E2e::Log(int32[], int32)
      leave.s DONE
    }
  DONE:
    ldarg.0 ldc.i4.0 ldelem.i4 ret
  }

  // Catches, rethrows, and the caller catches again: the exception reaches C++ as the result.
  .method public static void Rethrower(int32 a) cil managed
  {
    .try {
      ldarg.0 call int32 E2e::Middle(int32) pop
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      pop rethrow
    }
  DONE:
    ret
  }

  .method public static object CatchRethrown(int32 a) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 call void E2e::Rethrower(int32)
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  // Faults raised by helpers and signals, each caught by the clause around it: returns the
  // exception, or null when the operation completed.
  .class nested public auto ansi Box extends [System.Private.CoreLib]System.Object
  {
    .field public int32 'value'
  }

  .method public static object NullField(class E2e/Box b) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 ldfld int32 E2e/Box::'value' pop
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static object Divide(int32 a, int32 b) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 ldarg.1 div pop
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static object LDivide(int64 a, int64 b) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 ldarg.1 div pop
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static object AddOvf(int32 a, int32 b) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 ldarg.1 add.ovf pop
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static object Index(int32[] a, int32 i) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 ldarg.1 ldelem.i4 pop
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  // Throws the given object through a finally (log 1) to a catch of Exception: returns what the
  // catch received.
  .method public static object ThrowThrough(int32[] log, object e) cil managed
  {
    .locals init (object r)
    .try {
      .try {
        ldarg.1 throw
      } finally {
        ldarg.0 ldc.i4.1 call void E2e::Log(int32[], int32)
        endfinally
      }
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  // No clause anywhere: the exception reaches the top.
  .method public static int32 Unhandled(int32 a) cil managed
  {
    ldarg.0 call int32 E2e::Middle(int32) ret
  }

  // An unhandled exception still runs the finally on its way: log 1.
  .method public static void UnhandledThroughFinally(int32[] log, int32 a) cil managed
  {
    ldarg.0 ldarg.1 call void E2e::ThrowInFinally(int32[], int32) ret
  }

  // Recursion to the given depth, then a throw caught at the top.
  .method public static int32 Recurse(int32 n) cil managed
  {
    ldarg.0 brtrue.s DEEPER
    newobj instance void [System.Private.CoreLib]System.Exception::.ctor()
    throw
  DEEPER:
    ldarg.0 ldc.i4.1 sub call int32 E2e::Recurse(int32) ldc.i4.1 add ret
  }

  // Recursion without end inside a try block whose catch must never run.
  .method public static int32 Bottomless(int32 n) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarg.0 ldc.i4.1 add call int32 E2e::Bottomless(int32) stloc.0
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      pop ldc.i4.m1 stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static object CatchDeep(int32 n) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 call int32 E2e::Recurse(int32) pop
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  // Compiled only by the sequence-point test that turns sequence points off, in a child.
  .method public static int32 SeqPlain(int32 a) cil managed
  {
    ldarg.0 ldc.i4.3 mul ldc.i4.1 add ret
  }

  // Compiled by the sequence-point test over a reference type, so as shared code.
  .method public static int32 SeqShared<T>(!!T a, int32 b) cil managed
  {
    ldarg.0 box !!T brfalse.s NONE
    ldarg.1 ret
  NONE:
    ldc.i4.m1 ret
  }
}
