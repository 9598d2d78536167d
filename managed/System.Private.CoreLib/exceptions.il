// System.Exception and the exception classes the runtime, the compilers and the class
// library create by name.
// Layout invariant of Exception (sequential; every field up to position 15 is one 8-byte word,
// position k after the header at offset 16 + 8 (k - 1)):
//    1 @16 inner_exception      2 @24 message            3 @32 help_link
//    4 @40 source               5 @48 data               6 @56 trace_ips (native int[])
//    7 @64 stack_trace          8 @72 remote_stack_trace 9 @80 target_site
//   10 @88 dynamic_methods     11 @96 hresult           12 @104 class_name
//   13 @112 captured_state     14 @120 reserved_word    15 @128 native_trace_ips
//   16 @136 caught_in_unmanaged (int32)                  instance size 144
// The runtime writes message, trace_ips, stack_trace, dynamic_methods, native_trace_ips and
// caught_in_unmanaged directly. Exception classes built by the runtime need a parameterless
// constructor and a (string) constructor; where the runtime passes two strings, the class has
// exactly one two-string constructor, whose argument order is the one the runtime uses.

.namespace System
{
  .class public sequential ansi serializable beforefieldinit Exception extends System.Object
  {
    .field assembly class System.Exception inner_exception
    .field assembly string message
    .field assembly string help_link
    .field assembly string source
    .field assembly object data
    .field assembly native int[] trace_ips
    .field assembly string stack_trace
    .field assembly string remote_stack_trace
    .field assembly object target_site
    .field assembly object[] dynamic_methods
    .field assembly native int hresult
    .field assembly string class_name
    .field assembly object captured_state
    .field assembly native int reserved_word
    .field assembly native int[] native_trace_ips
    .field assembly int32 caught_in_unmanaged

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldc.i4 0x80131500
      conv.i
      stfld native int System.Exception::hresult
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Exception::.ctor()
      ldarg.0
      ldarg.1
      stfld string System.Exception::message
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Exception::.ctor()
      ldarg.0
      ldarg.1
      stfld string System.Exception::message
      ldarg.0
      ldarg.2
      stfld class System.Exception System.Exception::inner_exception
      ret
    }

    .method public hidebysig newslot specialname virtual instance string get_Message() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Exception::message
      dup
      brtrue.s Done
      pop
      ldstr "Exception of type '"
      ldarg.0
      call instance class System.Type System.Object::GetType()
      callvirt instance string System.Object::ToString()
      ldstr "' was thrown."
      call string System.String::Concat(string, string, string)
    Done:
      ret
    }

    .method public hidebysig specialname instance class System.Exception get_InnerException() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Exception System.Exception::inner_exception
      ret
    }

    // The stored text when there is one, else the frames the exception recorded (null when it was
    // never thrown).
    .method public hidebysig newslot specialname virtual instance string get_StackTrace() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Exception::stack_trace
      dup
      brtrue.s Done
      pop
      ldarg.0
      ldfld native int[] System.Exception::trace_ips
      brtrue.s Recorded
      ldnull
      ret
    Recorded:
      ldarg.0
      ldc.i4.1
      newobj instance void System.Diagnostics.StackTrace::.ctor(class System.Exception, bool)
      call instance string System.Diagnostics.StackTrace::ToTrimmedString()
    Done:
      ret
    }

    .method public hidebysig newslot specialname virtual instance string get_Source() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Exception::source
      ret
    }

    .method public hidebysig specialname instance int32 get_HResult() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Exception::hresult
      conv.i4
      ret
    }

    .method public hidebysig specialname instance void set_HResult(int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      conv.i
      stfld native int System.Exception::hresult
      ret
    }

    .method public hidebysig newslot virtual instance class System.Exception GetBaseException() cil managed
    {
      .maxstack 2
      .locals init (class System.Exception V_current)
      ldarg.0
      stloc.0
    Loop:
      ldloc.0
      ldfld class System.Exception System.Exception::inner_exception
      brfalse.s Done
      ldloc.0
      ldfld class System.Exception System.Exception::inner_exception
      stloc.0
      br.s Loop
    Done:
      ldloc.0
      ret
    }

    // "Type: message", then " ---> ", the inner exception and a line closing its trace, then the
    // stack trace on a new line.
    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 4
      .locals init (string V_text, string V_message)
      ldarg.0
      call instance class System.Type System.Object::GetType()
      callvirt instance string System.Object::ToString()
      stloc.0
      ldarg.0
      callvirt instance string System.Exception::get_Message()
      stloc.1
      ldloc.1
      call bool System.String::IsNullOrEmpty(string)
      brtrue.s NoMessage
      ldloc.0
      ldstr ": "
      ldloc.1
      call string System.String::Concat(string, string, string)
      stloc.0
    NoMessage:
      ldarg.0
      ldfld class System.Exception System.Exception::inner_exception
      brfalse.s NoInner
      ldloc.0
      ldstr " ---> "
      ldarg.0
      ldfld class System.Exception System.Exception::inner_exception
      callvirt instance string System.Object::ToString()
      call string System.String::Concat(string, string, string)
      ldstr "\n   --- End of inner exception stack trace ---"
      call string System.String::Concat(string, string)
      stloc.0
    NoInner:
      ldarg.0
      callvirt instance string System.Exception::get_StackTrace()
      stloc.1
      ldloc.1
      call bool System.String::IsNullOrEmpty(string)
      brtrue.s NoTrace
      ldloc.0
      ldstr "\n"
      ldloc.1
      call string System.String::Concat(string, string, string)
      stloc.0
    NoTrace:
      ldloc.0
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit SystemException extends System.Exception
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "System error."
      call instance void System.Exception::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.Exception::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.Exception::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit ApplicationException extends System.Exception
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Error in the application."
      call instance void System.Exception::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.Exception::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.Exception::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit ArithmeticException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Overflow or underflow in the arithmetic operation."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit OverflowException extends System.ArithmeticException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Arithmetic operation resulted in an overflow."
      call instance void System.ArithmeticException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.ArithmeticException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.ArithmeticException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit DivideByZeroException extends System.ArithmeticException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to divide by zero."
      call instance void System.ArithmeticException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.ArithmeticException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.ArithmeticException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit ArrayTypeMismatchException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to access an element as a type incompatible with the array."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit ExecutionEngineException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Internal error in the runtime."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit FormatException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "One of the identified items was in an invalid format."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit IndexOutOfRangeException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Index was outside the bounds of the array."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit InvalidCastException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Specified cast is not valid."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit InvalidOperationException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Operation is not valid due to the current state of the object."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit InvalidProgramException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Common Language Runtime detected an invalid program."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit MemberAccessException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Cannot access member."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit FieldAccessException extends System.MemberAccessException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to access a field that is not accessible by the caller."
      call instance void System.MemberAccessException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.MemberAccessException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.MemberAccessException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit MethodAccessException extends System.MemberAccessException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to access a method that is not accessible by the caller."
      call instance void System.MemberAccessException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.MemberAccessException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.MemberAccessException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit MissingMemberException extends System.MemberAccessException
  {
    .field assembly string detail

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to access a missing member."
      call instance void System.MemberAccessException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.MemberAccessException::.ctor(string)
      ret
    }

    // (message, member or file name): the runtime passes the formatted message first.
    .method public hidebysig specialname rtspecialname instance void .ctor(string message, string detail) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.MemberAccessException::.ctor(string)
      ldarg.0
      ldarg.2
      stfld string System.MissingMemberException::detail
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.MemberAccessException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit MissingFieldException extends System.MissingMemberException
  {
    .field assembly string detail

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to access a non-existing field."
      call instance void System.MissingMemberException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.MissingMemberException::.ctor(string)
      ret
    }

    // (message, member or file name): the runtime passes the formatted message first.
    .method public hidebysig specialname rtspecialname instance void .ctor(string message, string detail) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.MissingMemberException::.ctor(string)
      ldarg.0
      ldarg.2
      stfld string System.MissingFieldException::detail
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.MissingMemberException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit MissingMethodException extends System.MissingMemberException
  {
    .field assembly string detail

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to access a missing method."
      call instance void System.MissingMemberException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.MissingMemberException::.ctor(string)
      ret
    }

    // (message, member or file name): the runtime passes the formatted message first.
    .method public hidebysig specialname rtspecialname instance void .ctor(string message, string detail) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.MissingMemberException::.ctor(string)
      ldarg.0
      ldarg.2
      stfld string System.MissingMethodException::detail
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.MissingMemberException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit MulticastNotSupportedException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to add multiple callbacks to a delegate that does not support multicast."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit NotImplementedException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "The method or operation is not implemented."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit NotSupportedException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Specified method is not supported."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit PlatformNotSupportedException extends System.NotSupportedException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Operation is not supported on this platform."
      call instance void System.NotSupportedException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.NotSupportedException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.NotSupportedException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit NullReferenceException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Object reference not set to an instance of an object."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit OutOfMemoryException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Insufficient memory to continue the execution of the program."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit StackOverflowException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Operation caused a stack overflow."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit RankException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to operate on an array with the incorrect number of dimensions."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit AppDomainUnloadedException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to access an unloaded application domain."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit BadImageFormatException extends System.SystemException
  {
    .field assembly string detail

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Format of the executable (.exe) or library (.dll) is invalid."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    // (message, member or file name): the runtime passes the formatted message first.
    .method public hidebysig specialname rtspecialname instance void .ctor(string message, string detail) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ldarg.0
      ldarg.2
      stfld string System.BadImageFormatException::detail
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit EntryPointNotFoundException extends System.TypeLoadException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Entry point was not found."
      call instance void System.TypeLoadException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.TypeLoadException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.TypeLoadException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit DllNotFoundException extends System.TypeLoadException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Dll was not found."
      call instance void System.TypeLoadException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.TypeLoadException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.TypeLoadException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit ObjectDisposedException extends System.InvalidOperationException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Cannot access a disposed object."
      call instance void System.InvalidOperationException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.InvalidOperationException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.InvalidOperationException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit TimeoutException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "The operation has timed out."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit InsufficientExecutionStackException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Insufficient stack to continue executing the program safely."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  // (message, paramName) is the runtime's two-string order for this class.
  .class public auto ansi serializable beforefieldinit ArgumentException extends System.SystemException
  {
    .field private string param_name

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Value does not fall within the expected range."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message, string paramName) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ldarg.0
      ldarg.2
      stfld string System.ArgumentException::param_name
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }

    .method public hidebysig newslot specialname virtual instance string get_ParamName() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.ArgumentException::param_name
      ret
    }

    .method assembly hidebysig instance void SetParamName(string paramName) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld string System.ArgumentException::param_name
      ret
    }

    .method public hidebysig specialname virtual instance string get_Message() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance string System.Exception::get_Message()
      ldarg.0
      ldfld string System.ArgumentException::param_name
      call bool System.String::IsNullOrEmpty(string)
      brtrue.s Done
      ldstr " (Parameter '"
      ldarg.0
      ldfld string System.ArgumentException::param_name
      ldstr "')"
      call string System.String::Concat(string, string, string)
      call string System.String::Concat(string, string)
    Done:
      ret
    }
  }


  // (paramName) and (paramName, message) are the runtime's orders for this class.
  .class public auto ansi serializable beforefieldinit ArgumentNullException extends System.ArgumentException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Value cannot be null."
      call instance void System.ArgumentException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string paramName) cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Value cannot be null."
      ldarg.1
      call instance void System.ArgumentException::.ctor(string, string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string paramName, string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.2
      ldarg.1
      call instance void System.ArgumentException::.ctor(string, string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.ArgumentException::.ctor(string, class System.Exception)
      ret
    }
  }


  // (paramName) and (paramName, message) are the runtime's orders for this class.
  .class public auto ansi serializable beforefieldinit ArgumentOutOfRangeException extends System.ArgumentException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Specified argument was out of the range of valid values."
      call instance void System.ArgumentException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string paramName) cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Specified argument was out of the range of valid values."
      ldarg.1
      call instance void System.ArgumentException::.ctor(string, string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string paramName, string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.2
      ldarg.1
      call instance void System.ArgumentException::.ctor(string, string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.ArgumentException::.ctor(string, class System.Exception)
      ret
    }
  }


  // (type name, assembly name): the runtime may also write the message field directly.
  .class public auto ansi serializable beforefieldinit TypeLoadException extends System.SystemException
  {
    .field private string type_name
    .field private string assembly_name

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.SystemException::.ctor()
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    // No message of its own: Message names the type and the assembly.
    .method public hidebysig specialname rtspecialname instance void .ctor(string typeName, string assemblyName) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.SystemException::.ctor()
      ldarg.0
      ldnull
      stfld string System.Exception::message
      ldarg.0
      ldarg.1
      stfld string System.TypeLoadException::type_name
      ldarg.0
      ldarg.2
      stfld string System.TypeLoadException::assembly_name
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }

    .method public hidebysig specialname instance string get_TypeName() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.TypeLoadException::type_name
      ret
    }

    .method public hidebysig specialname virtual instance string get_Message() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Exception::message
      brtrue.s Stored
      ldarg.0
      ldfld string System.TypeLoadException::type_name
      brfalse.s Stored
      ldstr "Could not load type '"
      ldarg.0
      ldfld string System.TypeLoadException::type_name
      ldstr "' from assembly '"
      call string System.String::Concat(string, string, string)
      ldarg.0
      ldfld string System.TypeLoadException::assembly_name
      ldstr "'."
      call string System.String::Concat(string, string, string)
      ret
    Stored:
      ldarg.0
      call instance string System.Exception::get_Message()
      ret
    }
  }

  // Built by the runtime with exactly (type name, inner exception).
  .class public auto ansi sealed serializable beforefieldinit TypeInitializationException extends System.SystemException
  {
    .field private string type_name

    .method public hidebysig specialname rtspecialname instance void .ctor(string fullTypeName,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "The type initializer for '"
      ldarg.1
      ldstr "' threw an exception."
      call string System.String::Concat(string, string, string)
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ldarg.0
      ldarg.1
      stfld string System.TypeInitializationException::type_name
      ret
    }

    .method public hidebysig specialname instance string get_TypeName() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.TypeInitializationException::type_name
      ret
    }

    // The runtime treats a failure of this constructor specially: the class stays usable.
    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      ret
    }
  }

}

.namespace System.IO
{

  .class public auto ansi serializable beforefieldinit IOException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "I/O error occurred."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit FileNotFoundException extends System.IO.IOException
  {
    .field assembly string detail

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Unable to find the specified file."
      call instance void System.IO.IOException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.IO.IOException::.ctor(string)
      ret
    }

    // (message, member or file name): the runtime passes the formatted message first.
    .method public hidebysig specialname rtspecialname instance void .ctor(string message, string detail) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.IO.IOException::.ctor(string)
      ldarg.0
      ldarg.2
      stfld string System.IO.FileNotFoundException::detail
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.IO.IOException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit FileLoadException extends System.IO.IOException
  {
    .field assembly string detail

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Could not load the specified file."
      call instance void System.IO.IOException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.IO.IOException::.ctor(string)
      ret
    }

    // (message, member or file name): the runtime passes the formatted message first.
    .method public hidebysig specialname rtspecialname instance void .ctor(string message, string detail) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.IO.IOException::.ctor(string)
      ldarg.0
      ldarg.2
      stfld string System.IO.FileLoadException::detail
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.IO.IOException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit DirectoryNotFoundException extends System.IO.IOException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to access a path that is not on the disk."
      call instance void System.IO.IOException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.IO.IOException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.IO.IOException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit EndOfStreamException extends System.IO.IOException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Attempted to read past the end of the stream."
      call instance void System.IO.IOException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.IO.IOException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.IO.IOException::.ctor(string, class System.Exception)
      ret
    }
  }

}

.namespace System.Security
{

  .class public auto ansi serializable beforefieldinit VerificationException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Operation could destabilize the runtime."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit SecurityException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Security error."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }

}

.namespace System.Runtime
{

  .class public auto ansi serializable beforefieldinit AmbiguousImplementationException extends System.Exception
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Ambiguous implementation found."
      call instance void System.Exception::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.Exception::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.Exception::.ctor(string, class System.Exception)
      ret
    }
  }

}

.namespace System.Threading
{

  .class public auto ansi serializable beforefieldinit ThreadAbortException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Thread was being aborted."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit ThreadStateException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Thread was in an invalid state for the operation being executed."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit ThreadInterruptedException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Thread was interrupted from a waiting state."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit SynchronizationLockException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Object synchronization method was called from an unsynchronized block of code."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }

}

.namespace System.Reflection
{

  .class public auto ansi serializable beforefieldinit TargetException extends System.ApplicationException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Non-static method requires a target."
      call instance void System.ApplicationException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.ApplicationException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.ApplicationException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit TargetParameterCountException extends System.ApplicationException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Number of parameters specified does not match the expected number."
      call instance void System.ApplicationException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.ApplicationException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.ApplicationException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit AmbiguousMatchException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Ambiguous match found."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi serializable beforefieldinit CustomAttributeFormatException extends System.FormatException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Binary format of the specified custom attribute was invalid."
      call instance void System.FormatException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.FormatException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.FormatException::.ctor(string, class System.Exception)
      ret
    }
  }


  .class public auto ansi sealed serializable beforefieldinit TargetInvocationException extends System.ApplicationException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Exception inner) cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Exception has been thrown by the target of an invocation."
      ldarg.1
      call instance void System.ApplicationException::.ctor(string, class System.Exception)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception inner) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.ApplicationException::.ctor(string, class System.Exception)
      ret
    }
  }

  // Built by the runtime with its one constructor over two single-dimensional arrays.
  .class public auto ansi sealed serializable beforefieldinit ReflectionTypeLoadException extends System.SystemException
  {
    .field private class System.Type[] types
    .field private class System.Exception[] loader_exceptions

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Type[] classes,
        class System.Exception[] exceptions) cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Unable to load one or more of the requested types."
      call instance void System.SystemException::.ctor(string)
      ldarg.0
      ldarg.1
      stfld class System.Type[] System.Reflection.ReflectionTypeLoadException::types
      ldarg.0
      ldarg.2
      stfld class System.Exception[] System.Reflection.ReflectionTypeLoadException::loader_exceptions
      ret
    }

    .method public hidebysig specialname instance class System.Type[] get_Types() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Type[] System.Reflection.ReflectionTypeLoadException::types
      ret
    }

    .method public hidebysig specialname instance class System.Exception[] get_LoaderExceptions() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Exception[] System.Reflection.ReflectionTypeLoadException::loader_exceptions
      ret
    }
  }

}

.namespace System.Runtime.InteropServices
{

  .class public auto ansi serializable beforefieldinit MarshalDirectiveException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "Marshaling directives are invalid."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }

}

.namespace System.Collections.Generic
{

  .class public auto ansi serializable beforefieldinit KeyNotFoundException extends System.SystemException
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "The given key was not present in the dictionary."
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance void System.SystemException::.ctor(string)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string message,
        class System.Exception innerException) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      call instance void System.SystemException::.ctor(string, class System.Exception)
      ret
    }
  }

}

.namespace System.Runtime.CompilerServices
{
  // Wraps a thrown object that is not an Exception; built with its one (object) constructor.
  .class public auto ansi sealed serializable beforefieldinit RuntimeWrappedException extends System.Exception
  {
    .field private object wrapped_exception

    .method public hidebysig specialname rtspecialname instance void .ctor(object thrownObject) cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "An object that does not derive from System.Exception has been wrapped in a RuntimeWrappedException."
      call instance void System.Exception::.ctor(string)
      ldarg.0
      ldarg.1
      stfld object System.Runtime.CompilerServices.RuntimeWrappedException::wrapped_exception
      ret
    }

    .method public hidebysig specialname instance object get_WrappedException() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld object System.Runtime.CompilerServices.RuntimeWrappedException::wrapped_exception
      ret
    }
  }
}
