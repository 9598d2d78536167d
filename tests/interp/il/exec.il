// Bodies the execution tests run: one IL instruction (or a small pattern) each over the method's
// arguments, so that a test feeds operands and reads the result or the exception; and calls
// between interpreted methods (recursion, a loop of calls, deep recursion).
.class public abstract sealed Itp.Exec extends [System.Private.CoreLib]System.Object
{
  .method public static int32 DivI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 div ret }
  .method public static int32 RemI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 rem ret }
  .method public static int32 DivUnI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 div.un ret }
  .method public static int64 DivI8(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 div ret }
  .method public static int32 ShlI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 shl ret }
  .method public static int64 ShlI8(int64 a, int32 b) cil managed { ldarg.0 ldarg.1 shl ret }
  .method public static int32 ShrUnI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 shr.un ret }
  .method public static int32 AddOvfI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add.ovf ret }
  .method public static int32 MulOvfUnI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 mul.ovf.un ret }
  .method public static int32 SubI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 sub ret }
  .method public static int32 ConvI4R8(float64 a) cil managed { ldarg.0 conv.i4 ret }
  .method public static int32 ConvOvfI4R8(float64 a) cil managed { ldarg.0 conv.ovf.i4 ret }
  .method public static int32 ConvOvfI1R8(float64 a) cil managed { ldarg.0 conv.ovf.i1 ret }
  .method public static int64 ConvOvfU8R8(float64 a) cil managed { ldarg.0 conv.ovf.u8 ret }
  .method public static int32 ConvOvfU1I4(int32 a) cil managed { ldarg.0 conv.ovf.u1 ret }
  .method public static int32 ConvI1I4(int32 a) cil managed { ldarg.0 conv.i1 ret }
  .method public static bool CgtUnR8(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 cgt.un ret }
  .method public static bool CgtR8(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 cgt ret }
  .method public static bool CltUnI4(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 clt.un ret }
  .method public static float64 CkfiniteR8(float64 a) cil managed { ldarg.0 ckfinite ret }
  .method public static float64 RemR8(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 rem ret }
  .method public static float64 AddR8(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static uint8 RetU1(int32 a) cil managed { ldarg.0 ret }
  .method public static int8 RetI1(int32 a) cil managed { ldarg.0 ret }
  // switch of three targets: 10, 11, 12; anything else falls through to 99.
  .method public static int32 Switch3(int32 a) cil managed
  {
    ldarg.0
    switch (C0, C1, C2)
    ldc.i4.s 99
    ret
  C0: ldc.i4.s 10
    ret
  C1: ldc.i4.s 11
    ret
  C2: ldc.i4.s 12
    ret
  }
  // The sum 0 + 1 + ... + (n - 1) in 64 bits, through a local updated by a backward branch.
  .method public static int64 SumTo(int32 n) cil managed
  {
    .locals init (int64 sum, int32 i)
    br.s TEST
  LOOP:
    ldloc.0
    ldloc.1
    conv.i8
    add
    stloc.0
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  TEST:
    ldloc.1
    ldarg.0
    blt.s LOOP
    ldloc.0
    ret
  }
  .method public static int32 Fib(int32 n) cil managed
  {
    ldarg.0
    ldc.i4.2
    bge.s REC
    ldarg.0
    ret
  REC:
    ldarg.0
    ldc.i4.1
    sub
    call int32 Itp.Exec::Fib(int32)
    ldarg.0
    ldc.i4.2
    sub
    call int32 Itp.Exec::Fib(int32)
    add
    ret
  }
  // Three frames deep: Outer -> Middle -> Inner, which divides by its argument.
  .method public static int32 Outer(int32 d) cil managed { ldarg.0 call int32 Itp.Exec::Middle(int32) ldc.i4.1 add ret }
  .method public static int32 Middle(int32 d) cil managed { ldarg.0 call int32 Itp.Exec::Inner(int32) ldc.i4.2 mul ret }
  .method public static int32 Inner(int32 d) cil managed { ldc.i4 100 ldarg.0 div ret }
  // Recursion without end: the stack runs out.
  .method public static int32 Forever(int32 n) cil managed
  {
    ldarg.0
    ldc.i4.1
    add
    call int32 Itp.Exec::Forever(int32)
    ret
  }
  // Caught in the entry frame, thrown three frames deep (Outer -> Middle -> Inner).
  .method public static int32 CatchDeep(int32 d) cil managed
  {
    .locals init (int32 r)
    .try
    {
      ldarg.0
      call int32 Itp.Exec::Outer(int32)
      stloc.0
      leave DONE
    }
    catch [System.Private.CoreLib]System.DivideByZeroException
    {
      pop
      ldc.i4.m1
      stloc.0
      leave DONE
    }
  DONE:
    ldloc.0
    ret
  }
  // The inner finally runs on the way to the outer catch: 1 + 10 + 100.
  .method public static int32 FinallyThenCatch(int32 d) cil managed
  {
    .locals init (int32 x)
    .try
    {
      .try
      {
        ldc.i4.1
        stloc.0
        ldc.i4.1
        ldarg.0
        div
        pop
        leave DONE
      }
      finally
      {
        ldloc.0
        ldc.i4.s 10
        add
        stloc.0
        endfinally
      }
    }
    catch [System.Private.CoreLib]System.Object
    {
      pop
      ldloc.0
      ldc.i4.s 100
      add
      stloc.0
      leave DONE
    }
  DONE:
    ldloc.0
    ret
  }
  // A leave out of a try runs its finally in place: 2 * 3.
  .method public static int32 LeaveThroughFinally() cil managed
  {
    .locals init (int32 x)
    .try
    {
      ldc.i4.2
      stloc.0
      leave DONE
    }
    finally
    {
      ldloc.0
      ldc.i4.3
      mul
      stloc.0
      endfinally
    }
  DONE:
    ldloc.0
    ret
  }
  // The filter sets x to 5 and accepts; its handler adds 1: the filter's store persists.
  .method public static int32 FilterKeepsLocal(int32 d) cil managed
  {
    .locals init (int32 x)
    .try
    {
      ldc.i4.1
      ldarg.0
      div
      pop
      leave DONE
    }
    filter
    {
      pop
      ldc.i4.5
      stloc.0
      ldc.i4.1
      endfilter
    }
    {
      pop
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      leave DONE
    }
  DONE:
    ldloc.0
    ret
  }
  // A declining filter passes the exception on to the next clause: 20.
  .method public static int32 FilterDeclines(int32 d) cil managed
  {
    .try
    {
      .try
      {
        ldc.i4.1
        ldarg.0
        div
        pop
        leave ZERO
      }
      filter
      {
        pop
        ldc.i4.0
        endfilter
      }
      {
        pop
        leave TEN
      }
    }
    catch [System.Private.CoreLib]System.DivideByZeroException
    {
      pop
      leave TWENTY
    }
  ZERO:
    ldc.i4.0
    ret
  TEN:
    ldc.i4.s 10
    ret
  TWENTY:
    ldc.i4.s 20
    ret
  }
  // The finally run while unwinding a division by zero throws an overflow, which the outer
  // clauses see instead: 7.
  .method public static int32 ThrowingFinally(int32 d) cil managed
  {
    .try
    {
      .try
      {
        ldc.i4.1
        ldarg.0
        div
        pop
        leave NONE
      }
      finally
      {
        ldc.i4.m1
        conv.ovf.u1
        pop
        endfinally
      }
    }
    catch [System.Private.CoreLib]System.OverflowException
    {
      pop
      leave SEVEN
    }
    catch [System.Private.CoreLib]System.DivideByZeroException
    {
      pop
      leave EIGHT
    }
  NONE:
    ldc.i4.0
    ret
  SEVEN:
    ldc.i4.7
    ret
  EIGHT:
    ldc.i4.8
    ret
  }
  // A catch that rethrows hands the same exception to the outer catch: 9.
  .method public static int32 Rethrows(int32 d) cil managed
  {
    .try
    {
      .try
      {
        ldc.i4.1
        ldarg.0
        div
        pop
        leave NONE
      }
      catch [System.Private.CoreLib]System.Object
      {
        pop
        rethrow
      }
    }
    catch [System.Private.CoreLib]System.DivideByZeroException
    {
      pop
      leave NINE
    }
  NONE:
    ldc.i4.0
    ret
  NINE:
    ldc.i4.s 9
    ret
  }
  // Recursion without end, its stack overflow caught by the first frame.
  .method public static int32 CatchOverflow() cil managed
  {
    .try
    {
      ldc.i4.0
      call int32 Itp.Exec::Forever(int32)
      pop
      leave NONE
    }
    catch [System.Private.CoreLib]System.StackOverflowException
    {
      pop
      leave CAUGHT
    }
  NONE:
    ldc.i4.0
    ret
  CAUGHT:
    ldc.i4.s 42
    ret
  }
  // The engine's clause runners: the finally throws when local 0 is set; the filter stores 42
  // in local 1 and answers argument 0.
  .method public static int32 ClauseRunners(int32 accept) cil managed
  {
    .locals init (int32 throwing, int32 seen)
    .try
    {
      .try
      {
        leave INNER
      }
      finally
      {
        ldloc.0
        brfalse QUIET
        newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
        throw
      QUIET:
        endfinally
      }
    INNER:
      leave DONE
    }
    filter
    {
      pop
      ldc.i4.s 42
      stloc.1
      ldarg.0
      endfilter
    }
    {
      pop
      leave DONE
    }
  DONE:
    ldloc.1
    ret
  }
}

// Clauses run from a saved IL state: each method's first clause is the one run.
.class public abstract sealed Itp.ILState extends [System.Private.CoreLib]System.Object
{
  // Finally adds 10 to the local and doubles the argument.
  .method public static int32 Finally(int32 a) cil managed
  {
    .locals init (int32 x)
    .try {
      ldarg.0 stloc.0
      leave.s DONE
    } finally {
      ldloc.0 ldc.i4.s 10 add stloc.0
      ldarg.0 ldc.i4.2 mul starg.s 0
      endfinally
    }
  DONE:
    ldloc.0 ret
  }
  // The catch stores the argument plus the local; the method returns that plus 1.
  .method public static int32 Catch(int32 a) cil managed
  {
    .locals init (int32 x)
    .try {
      ldnull throw
    } catch [System.Private.CoreLib]System.Object {
      pop ldarg.0 ldloc.0 add stloc.0
      leave.s DONE
    }
  DONE:
    ldloc.0 ldc.i4.1 add ret
  }
  // The filter accepts when the argument is above 3.
  .method public static int32 Filter(int32 a) cil managed
  {
    .locals init (int32 x)
    .try {
      ldnull throw
    } filter {
      pop ldarg.0 ldc.i4.3 cgt endfilter
    } {
      pop ldc.i4.7 stloc.0
      leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }
}
