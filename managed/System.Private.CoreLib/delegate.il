// System.Delegate, System.MulticastDelegate and the common delegate types.
// Layout invariant (sequential, 8-byte words after the 16-byte header), read and written by the
// runtime's delegate set-up, trampolines and invoke wrappers:
//   16 method_ptr   24 invoke_impl   32 target   40 method   48 native_ftnptr   56 extra_arg
//   64 invoke_info  72 interp_method   80..111 four class-library words
//   112 method_is_virtual (byte)   113 bound (byte)
//   MulticastDelegate: 120 delegates (the invocation list, null for a single delegate).
// Every delegate type derives directly from MulticastDelegate; its .ctor(object, native int),
// Invoke, BeginInvoke and EndInvoke are provided by the runtime.

.namespace System
{
  .class public abstract sequential ansi serializable beforefieldinit Delegate extends System.Object
      implements System.ICloneable
  {
    .field assembly native int method_ptr
    .field assembly native int invoke_impl
    .field assembly object target
    .field assembly native int 'method'
    .field assembly native int native_ftnptr
    .field assembly native int extra_arg
    .field assembly native int invoke_info
    .field assembly native int interp_method
    .field assembly native int interp_invoke_impl
    .field assembly class System.Reflection.MethodInfo method_info
    .field assembly class System.Reflection.MethodInfo original_method_info
    .field assembly object data
    .field assembly bool method_is_virtual
    .field assembly bool bound

    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method assembly hidebysig static class System.Delegate CreateDelegate_internal(class System.RuntimeType 'type',
        object firstArgument, class System.Reflection.MethodInfo info, bool throwOnBindFailure) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.MulticastDelegate AllocDelegateLike_internal(class System.Delegate d)
        cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Reflection.MethodInfo GetVirtualMethod_internal()
        cil managed internalcall
    {
    }

    .method public hidebysig specialname instance object get_Target() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld object System.Delegate::target
      ret
    }

    // The method the delegate calls, as a reflection object (made once).
    .method public hidebysig specialname instance class System.Reflection.MethodInfo get_Method() cil managed
    {
      .maxstack 8
      ldarg.0 ldfld class System.Reflection.MethodInfo System.Delegate::method_info brtrue.s Known
      ldarg.0
      ldarg.0 ldfld native int System.Delegate::'method' ldc.i4.0 conv.i ldc.i4.0
      call class System.Reflection.MethodBase System.Reflection.RuntimeMethodInfo::GetMethodFromHandleInternalType_native(native int, native int, bool)
      castclass System.Reflection.MethodInfo
      stfld class System.Reflection.MethodInfo System.Delegate::method_info
    Known:
      ldarg.0 ldfld class System.Reflection.MethodInfo System.Delegate::method_info ret
    }

    .method public hidebysig static class System.Delegate CreateDelegate(class System.Type 'type',
        class System.Reflection.MethodInfo 'method') cil managed
    { .maxstack 8 ldarg.0 ldnull ldarg.1 call class System.Delegate System.Delegate::CreateDelegate(class System.Type, object, class System.Reflection.MethodInfo) ret }

    // A delegate of the type over the method (closed over firstArgument when given).
    .method public hidebysig static class System.Delegate CreateDelegate(class System.Type 'type', object firstArgument,
        class System.Reflection.MethodInfo 'method') cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s HaveType
      ldstr "type" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HaveType:
      ldarg.2 brtrue.s HaveMethod
      ldstr "method" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HaveMethod:
      ldarg.0 callvirt instance class System.Type System.Type::get_UnderlyingSystemType() isinst System.RuntimeType brfalse.s NotDelegate
      ldtoken System.MulticastDelegate call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      ldarg.0 callvirt instance bool System.Type::IsAssignableFrom(class System.Type) brfalse.s NotDelegate
      ldarg.2 isinst System.Reflection.RuntimeMethodInfo brfalse.s NotRuntime
      ldarg.0 callvirt instance class System.Type System.Type::get_UnderlyingSystemType() castclass System.RuntimeType
      ldarg.1 ldarg.2 ldc.i4.1
      call class System.Delegate System.Delegate::CreateDelegate_internal(class System.RuntimeType, object, class System.Reflection.MethodInfo, bool)
      ret
    NotDelegate:
      ldstr "Type must derive from Delegate." ldstr "type"
      newobj instance void System.ArgumentException::.ctor(string, string) throw
    NotRuntime:
      ldstr "MethodInfo must be a runtime MethodInfo object." ldstr "method"
      newobj instance void System.ArgumentException::.ctor(string, string) throw
    }

    .method public hidebysig newslot virtual instance object Clone() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance object System.Object::MemberwiseClone()
      ret
    }

    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 3
      .locals init (class System.Delegate V_other)
      ldarg.1
      isinst System.Delegate
      stloc.0
      ldloc.0
      brfalse.s Unequal
      ldarg.0
      call instance class System.Type System.Object::GetType()
      ldloc.0
      call instance class System.Type System.Object::GetType()
      bne.un.s Unequal
      ldarg.0
      ldfld object System.Delegate::target
      ldloc.0
      ldfld object System.Delegate::target
      bne.un.s Unequal
      ldarg.0
      ldfld native int System.Delegate::'method'
      ldloc.0
      ldfld native int System.Delegate::'method'
      ceq
      ret
    Unequal:
      ldc.i4.0
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Delegate::'method'
      conv.i4
      ldarg.0
      call instance class System.Type System.Object::GetType()
      callvirt instance int32 System.Object::GetHashCode()
      xor
      ret
    }

    .method public hidebysig static class System.Delegate Combine(class System.Delegate a, class System.Delegate b)
        cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s HaveFirst
      ldarg.1
      ret
    HaveFirst:
      ldarg.1
      brtrue.s HaveBoth
      ldarg.0
      ret
    HaveBoth:
      ldarg.0
      call instance class System.Type System.Object::GetType()
      ldarg.1
      call instance class System.Type System.Object::GetType()
      beq.s SameType
      ldstr "Delegates must be of the same type."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    SameType:
      ldarg.0
      ldarg.1
      callvirt instance class System.Delegate System.Delegate::CombineImpl(class System.Delegate)
      ret
    }

    .method public hidebysig static class System.Delegate Remove(class System.Delegate source, class System.Delegate 'value')
        cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s HaveSource
      ldnull
      ret
    HaveSource:
      ldarg.1
      brtrue.s HaveBoth
      ldarg.0
      ret
    HaveBoth:
      ldarg.0
      ldarg.1
      callvirt instance class System.Delegate System.Delegate::RemoveImpl(class System.Delegate)
      ret
    }

    .method family hidebysig newslot virtual instance class System.Delegate CombineImpl(class System.Delegate d)
        cil managed
    {
      .maxstack 8
      ldstr "Delegate combination is not supported by this type."
      newobj instance void System.MulticastNotSupportedException::.ctor(string)
      throw
    }

    .method family hidebysig newslot virtual instance class System.Delegate RemoveImpl(class System.Delegate d)
        cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      callvirt instance bool System.Object::Equals(object)
      brfalse.s Keep
      ldnull
      ret
    Keep:
      ldarg.0
      ret
    }

    .method public hidebysig specialname static bool op_Equality(class System.Delegate d1, class System.Delegate d2)
        cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call bool System.Object::Equals(object, object)
      ret
    }

    .method public hidebysig specialname static bool op_Inequality(class System.Delegate d1, class System.Delegate d2)
        cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call bool System.Object::Equals(object, object)
      ldc.i4.0
      ceq
      ret
    }
  }

  .class public abstract sequential ansi serializable beforefieldinit MulticastDelegate extends System.Delegate
  {
    .field assembly class System.Delegate[] delegates

    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Delegate::.ctor()
      ret
    }

    // Equal when of the same type with equal invocation lists.
    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 3
      .locals init (class System.Delegate[] V_mine, class System.Delegate[] V_theirs, int32 V_index)
      ldarg.1
      isinst System.MulticastDelegate
      brfalse.s Unequal
      ldarg.0
      ldfld class System.Delegate[] System.MulticastDelegate::delegates
      stloc.0
      ldarg.1
      castclass System.MulticastDelegate
      ldfld class System.Delegate[] System.MulticastDelegate::delegates
      stloc.1
      ldloc.0
      brtrue.s HaveList
      ldloc.1
      brtrue.s Unequal
      ldarg.0
      ldarg.1
      call instance bool System.Delegate::Equals(object)
      ret
    HaveList:
      ldloc.1
      brfalse.s Unequal
      ldarg.0
      call instance class System.Type System.Object::GetType()
      ldarg.1
      call instance class System.Type System.Object::GetType()
      bne.un.s Unequal
      ldloc.0
      ldlen
      conv.i4
      ldloc.1
      ldlen
      conv.i4
      bne.un.s Unequal
      br.s Test
    Loop:
      ldloc.0
      ldloc.2
      ldelem.ref
      ldloc.1
      ldloc.2
      ldelem.ref
      callvirt instance bool System.Object::Equals(object)
      brfalse.s Unequal
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Test:
      ldloc.2
      ldloc.0
      ldlen
      conv.i4
      blt.s Loop
      ldc.i4.1
      ret
    Unequal:
      ldc.i4.0
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Delegate[] System.MulticastDelegate::delegates
      brfalse.s Single
      ldarg.0
      ldfld class System.Delegate[] System.MulticastDelegate::delegates
      ldc.i4.0
      ldelem.ref
      callvirt instance int32 System.Object::GetHashCode()
      ret
    Single:
      ldarg.0
      call instance int32 System.Delegate::GetHashCode()
      ret
    }

    // The invocation list: the delegates array, or this delegate alone.
    .method public hidebysig instance class System.Delegate[] GetInvocationList() cil managed
    {
      .maxstack 4
      .locals init (class System.Delegate[] V_list)
      ldarg.0
      ldfld class System.Delegate[] System.MulticastDelegate::delegates
      dup
      brfalse.s Single
      callvirt instance object System.Array::Clone()
      castclass class System.Delegate[]
      ret
    Single:
      pop
      ldc.i4.1
      newarr System.Delegate
      stloc.0
      ldloc.0
      ldc.i4.0
      ldarg.0
      stelem.ref
      ldloc.0
      ret
    }

    .method private hidebysig static class System.Delegate[] ListOf(class System.Delegate d) cil managed
    {
      .maxstack 4
      .locals init (class System.Delegate[] V_list)
      ldarg.0
      isinst System.MulticastDelegate
      brfalse.s Single
      ldarg.0
      castclass System.MulticastDelegate
      ldfld class System.Delegate[] System.MulticastDelegate::delegates
      dup
      brfalse.s SinglePop
      ret
    SinglePop:
      pop
    Single:
      ldc.i4.1
      newarr System.Delegate
      stloc.0
      ldloc.0
      ldc.i4.0
      ldarg.0
      stelem.ref
      ldloc.0
      ret
    }

    // A new delegate of this type whose invocation list is the given (longer than one) list.
    .method private hidebysig instance class System.Delegate WithList(class System.Delegate[] list) cil managed
    {
      .maxstack 3
      .locals init (class System.MulticastDelegate V_result)
      ldarg.0
      call class System.MulticastDelegate System.Delegate::AllocDelegateLike_internal(class System.Delegate)
      stloc.0
      ldloc.0
      ldarg.1
      stfld class System.Delegate[] System.MulticastDelegate::delegates
      ldloc.0
      ret
    }

    .method family hidebysig virtual instance class System.Delegate CombineImpl(class System.Delegate follow)
        cil managed
    {
      .maxstack 6
      .locals init (class System.Delegate[] V_first, class System.Delegate[] V_second, class System.Delegate[] V_all)
      ldarg.0
      call class System.Delegate[] System.MulticastDelegate::ListOf(class System.Delegate)
      stloc.0
      ldarg.1
      call class System.Delegate[] System.MulticastDelegate::ListOf(class System.Delegate)
      stloc.1
      ldloc.0
      ldlen
      conv.i4
      ldloc.1
      ldlen
      conv.i4
      add
      newarr System.Delegate
      stloc.2
      ldloc.0
      ldc.i4.0
      ldloc.2
      ldc.i4.0
      ldloc.0
      ldlen
      conv.i4
      call void System.Array::Copy(class System.Array, int32, class System.Array, int32, int32)
      ldloc.1
      ldc.i4.0
      ldloc.2
      ldloc.0
      ldlen
      conv.i4
      ldloc.1
      ldlen
      conv.i4
      call void System.Array::Copy(class System.Array, int32, class System.Array, int32, int32)
      ldarg.0
      ldloc.2
      call instance class System.Delegate System.MulticastDelegate::WithList(class System.Delegate[])
      ret
    }

    // Removes the last occurrence of a single delegate from the invocation list.
    .method family hidebysig virtual instance class System.Delegate RemoveImpl(class System.Delegate d)
        cil managed
    {
      .maxstack 6
      .locals init (class System.Delegate[] V_list, int32 V_index, class System.Delegate[] V_rest)
      ldarg.0
      call class System.Delegate[] System.MulticastDelegate::ListOf(class System.Delegate)
      stloc.0
      ldloc.0
      ldlen
      conv.i4
      stloc.1
    Search:
      ldloc.1
      ldc.i4.1
      sub
      stloc.1
      ldloc.1
      ldc.i4.0
      bge.s Compare
      ldarg.0
      ret
    Compare:
      ldloc.0
      ldloc.1
      ldelem.ref
      ldarg.1
      callvirt instance bool System.Object::Equals(object)
      brfalse.s Search
      ldloc.0
      ldlen
      conv.i4
      ldc.i4.1
      bgt.s Several
      ldnull
      ret
    Several:
      ldloc.0
      ldlen
      conv.i4
      ldc.i4.2
      bne.un.s Rebuild
      ldloc.0
      ldc.i4.1
      ldloc.1
      sub
      ldelem.ref
      ret
    Rebuild:
      ldloc.0
      ldlen
      conv.i4
      ldc.i4.1
      sub
      newarr System.Delegate
      stloc.2
      ldloc.0
      ldc.i4.0
      ldloc.2
      ldc.i4.0
      ldloc.1
      call void System.Array::Copy(class System.Array, int32, class System.Array, int32, int32)
      ldloc.0
      ldloc.1
      ldc.i4.1
      add
      ldloc.2
      ldloc.1
      ldloc.0
      ldlen
      conv.i4
      ldloc.1
      sub
      ldc.i4.1
      sub
      call void System.Array::Copy(class System.Array, int32, class System.Array, int32, int32)
      ldloc.0
      ldc.i4.0
      ldelem.ref
      castclass System.MulticastDelegate
      ldloc.2
      call instance class System.Delegate System.MulticastDelegate::WithList(class System.Delegate[])
      ret
    }
  }

  .class public interface abstract auto ansi IAsyncResult
  {
    .method public hidebysig newslot specialname abstract virtual instance bool get_IsCompleted() cil managed
    {
    }

    .method public hidebysig newslot specialname abstract virtual instance object get_AsyncState() cil managed
    {
    }
  }

  .class public auto ansi sealed AsyncCallback extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void Invoke(class System.IAsyncResult ar) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(class System.IAsyncResult ar,
        class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }

  .class public auto ansi sealed Action extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void Invoke() runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(
        class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }

  .class public auto ansi sealed Action`1<-T> extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void Invoke(!0 obj) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(!0 obj,
        class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }

  .class public auto ansi sealed Func`1<+TResult> extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance !0 Invoke() runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(
        class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance !0 EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }

  .class public auto ansi sealed Func`2<-T, +TResult> extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance !1 Invoke(!0 arg) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(!0 arg,
        class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance !1 EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }

  .class public auto ansi serializable beforefieldinit EventArgs extends System.Object
  {
    .field public static initonly class System.EventArgs Empty

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      newobj instance void System.EventArgs::.ctor()
      stsfld class System.EventArgs System.EventArgs::Empty
      ret
    }
  }

  .class public auto ansi sealed EventHandler extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void Invoke(object sender, class System.EventArgs e) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(object sender,
        class System.EventArgs e, class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }

  .class public auto ansi sealed EventHandler`1<TEventArgs> extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void Invoke(object sender, !0 e) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(object sender,
        !0 e, class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }

  // Event arguments of AppContext.UnhandledException; the runtime builds them with (object, bool).
  .class public auto ansi serializable beforefieldinit UnhandledExceptionEventArgs extends System.EventArgs
  {
    .field private object exception_object
    .field private bool is_terminating

    .method public hidebysig specialname rtspecialname instance void .ctor(object exception, bool isTerminating)
        cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.EventArgs::.ctor()
      ldarg.0
      ldarg.1
      stfld object System.UnhandledExceptionEventArgs::exception_object
      ldarg.0
      ldarg.2
      stfld bool System.UnhandledExceptionEventArgs::is_terminating
      ret
    }

    .method public hidebysig specialname instance object get_ExceptionObject() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld object System.UnhandledExceptionEventArgs::exception_object
      ret
    }

    .method public hidebysig specialname instance bool get_IsTerminating() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld bool System.UnhandledExceptionEventArgs::is_terminating
      ret
    }
  }

  .class public auto ansi sealed UnhandledExceptionEventHandler extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void Invoke(object sender,
        class System.UnhandledExceptionEventArgs e) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(object sender,
        class System.UnhandledExceptionEventArgs e, class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }
}

.namespace System.Runtime.ExceptionServices
{
  // Event arguments of AppContext.FirstChanceException; the runtime builds them with (Exception).
  .class public auto ansi sealed beforefieldinit FirstChanceExceptionEventArgs extends System.EventArgs
  {
    .field private class System.Exception exception

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Exception exception) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.EventArgs::.ctor()
      ldarg.0
      ldarg.1
      stfld class System.Exception System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs::exception
      ret
    }

    .method public hidebysig specialname instance class System.Exception get_Exception() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Exception System.Runtime.ExceptionServices.FirstChanceExceptionEventArgs::exception
      ret
    }
  }
}
