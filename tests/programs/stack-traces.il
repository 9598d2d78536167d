// Stack traces of caught exceptions and of the current thread: the frames from the throw to the
// catch, a rethrow that keeps the first throw's frames (the rethrowing method once), a caught
// exception thrown again that starts over, a null dereference naming the faulting method, the
// 999-frame cap of a deep recursion, generic and nested frames, Environment.StackTrace from its
// own getter outwards, StackFrame and StackTrace of the current thread, and the arguments the
// constructors refuse. Prints each failed check; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-traces' {}

.namespace N
{
  .class public auto ansi G`1<T> extends [System.Private.CoreLib]System.Object
  {
    .method public static void Fail(!T item) cil managed noinlining
    {
      .maxstack 8
      ldstr "generic type"
      newobj instance void [System.Private.CoreLib]System.Exception::.ctor(string)
      throw
    }
  }

  .class public auto ansi T extends [System.Private.CoreLib]System.Object
  {
    .field static int32 failures

    .class nested public auto ansi Nested extends [System.Private.CoreLib]System.Object
    {
      .method public static void Fail() cil managed noinlining
      {
        .maxstack 8
        ldstr "nested"
        newobj instance void [System.Private.CoreLib]System.Exception::.ctor(string)
        throw
      }
    }

    .method static void Check(bool ok, string what) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Done
      ldstr "FAIL "
      ldarg.1
      call string [System.Private.CoreLib]System.String::Concat(string, string)
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      ldsfld int32 N.T::failures
      ldc.i4.1
      add
      stsfld int32 N.T::failures
    Done:
      ret
    }

    .method static void CheckText(string actual, string expected, string what) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
      dup
      brtrue.s Report
      ldstr "got ["
      ldarg.0
      ldstr "]"
      call string [System.Private.CoreLib]System.String::Concat(string, string, string)
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
    Report:
      ldarg.2
      call void N.T::Check(bool, string)
      ret
    }

    // Whether text begins with prefix.
    .method static bool Begins(string text, string prefix) cil managed
    {
      .maxstack 8
      .locals init (int32 V_index)
      ldarg.0
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      ldarg.1
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      bge.s Next
      ldc.i4.0
      ret
    Unit:
      ldarg.0
      ldloc.0
      callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
      ldarg.1
      ldloc.0
      callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
      beq.s Same
      ldc.i4.0
      ret
    Same:
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldloc.0
      ldarg.1
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      blt.s Unit
      ldc.i4.1
      ret
    }

    .method static int32 CountLines(string text) cil managed
    {
      .maxstack 8
      .locals init (int32 V_index, int32 V_lines)
      ldc.i4.1
      stloc.1
      br.s Next
    Unit:
      ldarg.0
      ldloc.0
      callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
      ldc.i4.s 10
      bne.un.s Other
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Other:
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldloc.0
      ldarg.0
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      blt.s Unit
      ldloc.1
      ret
    }

    .method public static void Thrower() cil managed noinlining
    {
      .maxstack 8
      ldstr "thrown"
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
      throw
    }

    .method public static void Middle() cil managed noinlining
    {
      .maxstack 8
      call void N.T::Thrower()
      ret
    }

    .method public static class [System.Private.CoreLib]System.Exception Catcher() cil managed noinlining
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Exception V_caught)
      .try
      {
        call void N.T::Middle()
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        stloc.0
        leave.s Done
      }
    Done:
      ldloc.0
      ret
    }

    .method public static void Rethrower() cil managed noinlining
    {
      .maxstack 8
      .try
      {
        call void N.T::Thrower()
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        pop
        rethrow
      }
    Done:
      ret
    }

    .method public static class [System.Private.CoreLib]System.Exception RethrowCatcher() cil managed noinlining
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Exception V_caught)
      .try
      {
        call void N.T::Rethrower()
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        stloc.0
        leave.s Done
      }
    Done:
      ldloc.0
      ret
    }

    .method public static void ThrowAgain() cil managed noinlining
    {
      .maxstack 8
      .try
      {
        call void N.T::Thrower()
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        throw
      }
    Done:
      ret
    }

    .method public static class [System.Private.CoreLib]System.Exception AgainCatcher() cil managed noinlining
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Exception V_caught)
      .try
      {
        call void N.T::ThrowAgain()
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        stloc.0
        leave.s Done
      }
    Done:
      ldloc.0
      ret
    }

    .method public static int32 Deref(string s) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      ret
    }

    .method public static void Deep(int32 n) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      brtrue.s More
      call void N.T::Thrower()
      ret
    More:
      ldarg.0
      ldc.i4.1
      sub
      call void N.T::Deep(int32)
      ret
    }

    .method public static void Gen<A, B>(!!A a, !!B b) cil managed noinlining
    {
      .maxstack 8
      call void N.T::Thrower()
      ret
    }

    .method public static class [System.Private.CoreLib]System.Diagnostics.StackFrame MakeFrame() cil managed noinlining
    {
      .maxstack 8
      ldc.i4.0
      ldc.i4.1
      newobj instance void [System.Private.CoreLib]System.Diagnostics.StackFrame::.ctor(int32, bool)
      ret
    }

    .method public static string EnvTrace() cil managed noinlining
    {
      .maxstack 8
      call string [System.Private.CoreLib]System.Environment::get_StackTrace()
      ret
    }

    .method public static class [System.Private.CoreLib]System.Diagnostics.StackTrace CurrentTrace() cil managed noinlining
    {
      .maxstack 8
      newobj instance void [System.Private.CoreLib]System.Diagnostics.StackTrace::.ctor()
      ret
    }

    .method static void CheckCaught() cil managed
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Exception V_e,
          class [System.Private.CoreLib]System.Diagnostics.StackTrace V_trace)
      call class [System.Private.CoreLib]System.Exception N.T::Catcher()
      stloc.0
      ldloc.0
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      ldstr "   at N.T.Thrower()\n   at N.T.Middle()\n   at N.T.Catcher()"
      ldstr "frames from the throw to the catch"
      call void N.T::CheckText(string, string, string)
      ldloc.0
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      ldstr "System.InvalidOperationException: thrown\n   at N.T.Thrower()\n   at N.T.Middle()\n   at N.T.Catcher()"
      ldstr "Exception.ToString"
      call void N.T::CheckText(string, string, string)
      ldloc.0
      newobj instance void [System.Private.CoreLib]System.Diagnostics.StackTrace::.ctor(class [System.Private.CoreLib]System.Exception)
      stloc.1
      ldloc.1
      callvirt instance int32 [System.Private.CoreLib]System.Diagnostics.StackTrace::get_FrameCount()
      ldc.i4.3
      ceq
      ldstr "FrameCount of a trace"
      call void N.T::Check(bool, string)
      ldloc.1
      ldc.i4.0
      callvirt instance class [System.Private.CoreLib]System.Diagnostics.StackFrame [System.Private.CoreLib]System.Diagnostics.StackTrace::GetFrame(int32)
      callvirt instance class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Diagnostics.StackFrame::GetMethod()
      callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
      ldstr "Thrower"
      ldstr "the first frame is the throwing method"
      call void N.T::CheckText(string, string, string)
      ldloc.1
      ldc.i4.m1
      callvirt instance class [System.Private.CoreLib]System.Diagnostics.StackFrame [System.Private.CoreLib]System.Diagnostics.StackTrace::GetFrame(int32)
      ldnull
      ceq
      ldloc.1
      ldc.i4.3
      callvirt instance class [System.Private.CoreLib]System.Diagnostics.StackFrame [System.Private.CoreLib]System.Diagnostics.StackTrace::GetFrame(int32)
      ldnull
      ceq
      and
      ldstr "frames outside the trace are null"
      call void N.T::Check(bool, string)
      ldloc.1
      callvirt instance class [System.Private.CoreLib]System.Diagnostics.StackFrame[] [System.Private.CoreLib]System.Diagnostics.StackTrace::GetFrames()
      ldlen
      conv.i4
      ldc.i4.3
      ceq
      ldstr "GetFrames"
      call void N.T::Check(bool, string)
      ldloc.1
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      ldstr "   at N.T.Thrower()\n   at N.T.Middle()\n   at N.T.Catcher()\n"
      ldstr "StackTrace.ToString ends each line"
      call void N.T::CheckText(string, string, string)
      ret
    }

    .method static void CheckRethrows() cil managed
    {
      .maxstack 8
      call class [System.Private.CoreLib]System.Exception N.T::RethrowCatcher()
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      ldstr "   at N.T.Thrower()\n   at N.T.Rethrower()\n   at N.T.RethrowCatcher()"
      ldstr "a rethrow keeps the first throw's frames"
      call void N.T::CheckText(string, string, string)
      call class [System.Private.CoreLib]System.Exception N.T::AgainCatcher()
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      ldstr "   at N.T.ThrowAgain()\n   at N.T.AgainCatcher()"
      ldstr "throwing a caught exception again starts over"
      call void N.T::CheckText(string, string, string)
      ret
    }

    .method static void CheckFaultsAndDepth() cil managed
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Exception V_e)
      .try
      {
        ldnull
        call int32 N.T::Deref(string)
        pop
        leave.s Deep
      }
      catch [System.Private.CoreLib]System.NullReferenceException
      {
        stloc.0
        leave.s Deep
      }
    Deep:
      ldloc.0
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      ldstr "   at N.T.Deref(String s)\n   at N.T.CheckFaultsAndDepth()"
      ldstr "a null dereference names the faulting method first"
      call void N.T::CheckText(string, string, string)
      .try
      {
        ldc.i4 5000
        call void N.T::Deep(int32)
        leave.s Count
      }
      catch [System.Private.CoreLib]System.Exception
      {
        stloc.0
        leave.s Count
      }
    Count:
      ldloc.0
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      call int32 N.T::CountLines(string)
      ldc.i4 999
      ceq
      ldstr "a 5,000-deep recursion records 999 frames"
      call void N.T::Check(bool, string)
      ldloc.0
      newobj instance void [System.Private.CoreLib]System.Diagnostics.StackTrace::.ctor(class [System.Private.CoreLib]System.Exception)
      callvirt instance int32 [System.Private.CoreLib]System.Diagnostics.StackTrace::get_FrameCount()
      ldc.i4 999
      ceq
      ldstr "FrameCount of the capped trace"
      call void N.T::Check(bool, string)
      ret
    }

    .method static void CheckFrameText() cil managed
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Exception V_e)
      .try
      {
        ldc.i4.1
        ldstr "b"
        call void N.T::Gen<int32, string>(!!0, !!1)
        leave.s Nested
      }
      catch [System.Private.CoreLib]System.Exception
      {
        stloc.0
        leave.s Nested
      }
    Nested:
      ldloc.0
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      ldstr "   at N.T.Thrower()\n   at N.T.Gen[A,B](A a, B b)\n   at N.T.CheckFrameText()"
      ldstr "a generic method's frame"
      call void N.T::CheckText(string, string, string)
      .try
      {
        call void N.T/Nested::Fail()
        leave.s GenericType
      }
      catch [System.Private.CoreLib]System.Exception
      {
        stloc.0
        leave.s GenericType
      }
    GenericType:
      ldloc.0
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      ldstr "   at N.T+Nested.Fail()\n   at N.T.CheckFrameText()"
      ldstr "a nested type's frame"
      call void N.T::CheckText(string, string, string)
      .try
      {
        ldc.i4.7
        call void class N.G`1<int32>::Fail(!0)
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        stloc.0
        leave.s Done
      }
    Done:
      ldloc.0
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      ldstr "   at N.G`1.Fail(T item)\n   at N.T.CheckFrameText()"
      ldstr "a frame of a generic type's method"
      call void N.T::CheckText(string, string, string)
      ret
    }

    .method static void CheckCurrentThread() cil managed
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Diagnostics.StackFrame V_frame,
          class [System.Private.CoreLib]System.Diagnostics.StackTrace V_trace)
      call string N.T::EnvTrace()
      ldstr "   at System.Environment.get_StackTrace()\n   at N.T.EnvTrace()\n   at N.T.CheckCurrentThread()\n"
      call bool N.T::Begins(string, string)
      ldstr "Environment.StackTrace starts at its getter, then its caller"
      call void N.T::Check(bool, string)
      call class [System.Private.CoreLib]System.Diagnostics.StackFrame N.T::MakeFrame()
      stloc.0
      ldloc.0
      callvirt instance class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Diagnostics.StackFrame::GetMethod()
      callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
      ldstr "MakeFrame"
      ldstr "StackFrame(0) is the method making it"
      call void N.T::CheckText(string, string, string)
      ldloc.0
      callvirt instance int32 [System.Private.CoreLib]System.Diagnostics.StackFrame::GetILOffset()
      ldc.i4.0
      ceq
      ldstr "without debug information the IL offset is 0"
      call void N.T::Check(bool, string)
      ldloc.0
      callvirt instance string [System.Private.CoreLib]System.Diagnostics.StackFrame::GetFileName()
      ldnull
      ceq
      ldloc.0
      callvirt instance int32 [System.Private.CoreLib]System.Diagnostics.StackFrame::GetFileLineNumber()
      ldc.i4.0
      ceq
      and
      ldloc.0
      callvirt instance int32 [System.Private.CoreLib]System.Diagnostics.StackFrame::GetFileColumnNumber()
      ldc.i4.0
      ceq
      and
      ldloc.0
      callvirt instance int32 [System.Private.CoreLib]System.Diagnostics.StackFrame::GetNativeOffset()
      ldc.i4.0
      clt
      ldc.i4.0
      ceq
      and
      ldstr "no file, line or column, and a native offset"
      call void N.T::Check(bool, string)
      ldc.i4 100000
      ldc.i4.0
      newobj instance void [System.Private.CoreLib]System.Diagnostics.StackFrame::.ctor(int32, bool)
      stloc.0
      ldloc.0
      callvirt instance class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Diagnostics.StackFrame::GetMethod()
      ldnull
      ceq
      ldloc.0
      callvirt instance int32 [System.Private.CoreLib]System.Diagnostics.StackFrame::GetILOffset()
      ldc.i4.m1
      ceq
      and
      ldstr "a frame beyond the stack has no method"
      call void N.T::Check(bool, string)
      call class [System.Private.CoreLib]System.Diagnostics.StackTrace N.T::CurrentTrace()
      stloc.1
      ldloc.1
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      ldstr "   at N.T.CurrentTrace()\n   at N.T.CheckCurrentThread()\n   at N.T.Main()\n"
      ldstr "StackTrace() of the current thread"
      call void N.T::CheckText(string, string, string)
      ldloc.1
      callvirt instance int32 [System.Private.CoreLib]System.Diagnostics.StackTrace::get_FrameCount()
      ldc.i4.3
      ceq
      ldstr "FrameCount of the current thread"
      call void N.T::Check(bool, string)
      ret
    }

    .method static void CheckRefusals() cil managed
    {
      .maxstack 8
      .locals init (int32 V_refused)
      .try
      {
        ldc.i4.m1
        ldc.i4.0
        newobj instance void [System.Private.CoreLib]System.Diagnostics.StackTrace::.ctor(int32, bool)
        pop
        leave.s Null
      }
      catch [System.Private.CoreLib]System.ArgumentOutOfRangeException
      {
        pop
        ldloc.0
        ldc.i4.1
        add
        stloc.0
        leave.s Null
      }
    Null:
      .try
      {
        ldnull
        newobj instance void [System.Private.CoreLib]System.Diagnostics.StackTrace::.ctor(class [System.Private.CoreLib]System.Exception)
        pop
        leave.s Done
      }
      catch [System.Private.CoreLib]System.ArgumentNullException
      {
        pop
        ldloc.0
        ldc.i4.1
        add
        stloc.0
        leave.s Done
      }
    Done:
      ldloc.0
      ldc.i4.2
      ceq
      ldstr "a negative skip and a null exception are refused"
      call void N.T::Check(bool, string)
      ldstr "never thrown"
      newobj instance void [System.Private.CoreLib]System.Exception::.ctor(string)
      dup
      callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
      ldnull
      ceq
      ldstr "an exception never thrown has no stack trace"
      call void N.T::Check(bool, string)
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      ldstr "System.Exception: never thrown"
      ldstr "ToString of an exception never thrown"
      call void N.T::CheckText(string, string, string)
      ret
    }

    .method public static int32 Main() cil managed
    {
      .entrypoint
      .maxstack 8
      call void N.T::CheckCaught()
      call void N.T::CheckRethrows()
      call void N.T::CheckFaultsAndDepth()
      call void N.T::CheckFrameText()
      call void N.T::CheckCurrentThread()
      call void N.T::CheckRefusals()
      ldsfld int32 N.T::failures
      brtrue.s Failed
      ldc.i4 100
      ret
    Failed:
      ldsfld int32 N.T::failures
      ret
    }
  }
}
