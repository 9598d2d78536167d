// Calls of every kind the call tracer prints: integer, long, string (also null), boxed and
// by-reference arguments, an instance method, a void method, a tail call and a caught exception.
// Run under `vorn --trace=T:.Program` by run-traced-program.cmake, which checks the lines; the
// program checks its own results and returns 100.
.assembly extern System.Private.CoreLib {}
.assembly traced {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field private int32 seed
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldc.i4.3
    stfld int32 Program::seed
    ret
  }
  .method public static int32 Add(int32 a, int32 b) cil managed noinlining
  {
    ldarg.0
    ldarg.1
    add
    ret
  }
  .method public static int64 Big() cil managed noinlining
  {
    ldc.i8 0x123456789
    ret
  }
  .method public static int32 Length(string s) cil managed noinlining
  {
    ldarg.0
    brtrue.s HAS
    ldc.i4.m1
    ret
  HAS:
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    ret
  }
  .method public static int32 Unbox(object o) cil managed noinlining
  {
    ldarg.0
    unbox.any [System.Private.CoreLib]System.Int32
    ret
  }
  .method public static void Store(int32 v, int32& slot) cil managed noinlining
  {
    ldarg.1
    ldarg.0
    stind.i4
    ret
  }
  .method public instance int32 Scaled(int32 k) cil managed noinlining
  {
    ldarg.0
    ldfld int32 Program::seed
    ldarg.1
    mul
    ret
  }
  .method public static int32 Forward(int32 a) cil managed noinlining
  {
    ldarg.0
    ldc.i4.1
    tail.
    call int32 Program::Add(int32, int32)
    ret
  }
  .method public static void Throw() cil managed noinlining
  {
    ldstr "boom"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  }
  .method public static int32 Catch() cil managed noinlining
  {
    .try
    {
      call void Program::Throw()
      leave FAILED
    }
    catch [System.Private.CoreLib]System.InvalidOperationException
    {
      pop
      leave CAUGHT
    }
  FAILED:
    ldc.i4.0
    ret
  CAUGHT:
    ldc.i4.1
    ret
  }
  // The same exception declined by nothing: a filter that accepts it.
  .method public static int32 Filtered() cil managed noinlining
  {
    .try
    {
      call void Program::Throw()
      leave FAILED
    }
    filter
    {
      pop
      ldc.i4.1
      endfilter
    }
    {
      pop
      leave CAUGHT
    }
  FAILED:
    ldc.i4.0
    ret
  CAUGHT:
    ldc.i4.1
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 slot, int32 failures)
    ldc.i4.5
    ldc.i4.7
    call int32 Program::Add(int32, int32)
    ldc.i4.s 12
    beq.s OK1
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK1:
    call int64 Program::Big()
    ldc.i8 0x123456789
    beq.s OK2
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK2:
    ldstr "hi"
    call int32 Program::Length(string)
    ldnull
    call int32 Program::Length(string)
    add
    ldc.i4.1
    beq.s OK3
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK3:
    ldc.i4.7
    box [System.Private.CoreLib]System.Int32
    call int32 Program::Unbox(object)
    ldc.i4.7
    beq.s OK4
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK4:
    ldc.i4.s 9
    ldloca.s slot
    call void Program::Store(int32, int32&)
    ldloc.0
    ldc.i4.s 9
    beq.s OK5
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK5:
    newobj instance void Program::.ctor()
    ldc.i4.4
    call instance int32 Program::Scaled(int32)
    ldc.i4.s 12
    beq.s OK6
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK6:
    ldc.i4.s 41
    call int32 Program::Forward(int32)
    ldc.i4.s 42
    beq.s OK7
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK7:
    call int32 Program::Catch()
    ldc.i4.1
    beq.s OK8
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK8:
    call int32 Program::Filtered()
    ldc.i4.1
    beq.s OK9
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  OK9:
    ldloc.1
    brtrue.s FAIL
    ldc.i4.s 100
    ret
  FAIL:
    ldloc.1
    ret
  }
}
