// System.Runtime.InteropServices: GCHandle, Marshal, MemoryMarshal, NativeLibrary, SafeHandle,
// HandleRef, NFloat and ICustomMarshaler.
// Layout invariants:
//  - GCHandle holds the runtime's handle value (collector handle x 2) as its only word.
//  - SafeHandle keeps the native handle as its first field (offset 16); marshalling reads and
//    writes it there. Its state word counts references in steps of 4, bit 0 = closed,
//    bit 1 = disposed; the handle is released once, when the last reference goes.
//  - HandleRef: wrapper object at value offset 0, handle at value offset 8.

.namespace System.Runtime.InteropServices
{
  .class public auto ansi sealed serializable GCHandleType extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Runtime.InteropServices.GCHandleType Weak = int32(0)
    .field public static literal valuetype System.Runtime.InteropServices.GCHandleType WeakTrackResurrection = int32(1)
    .field public static literal valuetype System.Runtime.InteropServices.GCHandleType Normal = int32(2)
    .field public static literal valuetype System.Runtime.InteropServices.GCHandleType Pinned = int32(3)
  }

  .class public sequential ansi sealed beforefieldinit GCHandle extends System.ValueType
  {
    .field private native int handle

    .method assembly hidebysig static native int InternalAlloc(object 'value',
        valuetype System.Runtime.InteropServices.GCHandleType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static void InternalFree(native int handle) cil managed internalcall
    {
    }

    .method assembly hidebysig static object InternalGet(native int handle) cil managed internalcall
    {
    }

    .method assembly hidebysig static void InternalSet(native int handle, object 'value') cil managed internalcall
    {
    }

    .method public hidebysig static valuetype System.Runtime.InteropServices.GCHandle Alloc(object 'value',
        valuetype System.Runtime.InteropServices.GCHandleType 'type') cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Runtime.InteropServices.GCHandle V_result)
      ldarg.1
      ldc.i4.3
      ble.un.s Valid
      ldstr "type"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    Valid:
      ldloca.s V_result
      ldarg.0
      ldarg.1
      call native int System.Runtime.InteropServices.GCHandle::InternalAlloc(object,
          valuetype System.Runtime.InteropServices.GCHandleType)
      stfld native int System.Runtime.InteropServices.GCHandle::handle
      ldloc.0
      ret
    }

    .method public hidebysig static valuetype System.Runtime.InteropServices.GCHandle Alloc(object 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.2
      call valuetype System.Runtime.InteropServices.GCHandle System.Runtime.InteropServices.GCHandle::Alloc(object,
          valuetype System.Runtime.InteropServices.GCHandleType)
      ret
    }

    .method private hidebysig instance native int CheckedHandle() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Runtime.InteropServices.GCHandle::handle
      brtrue.s Allocated
      ldstr "Handle is not initialized."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Allocated:
      ldarg.0
      ldfld native int System.Runtime.InteropServices.GCHandle::handle
      ret
    }

    .method public hidebysig instance void Free() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance native int System.Runtime.InteropServices.GCHandle::CheckedHandle()
      call void System.Runtime.InteropServices.GCHandle::InternalFree(native int)
      ldarg.0
      ldc.i4.0
      conv.i
      stfld native int System.Runtime.InteropServices.GCHandle::handle
      ret
    }

    .method public hidebysig specialname instance object get_Target() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance native int System.Runtime.InteropServices.GCHandle::CheckedHandle()
      call object System.Runtime.InteropServices.GCHandle::InternalGet(native int)
      ret
    }

    .method public hidebysig specialname instance void set_Target(object 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      call instance native int System.Runtime.InteropServices.GCHandle::CheckedHandle()
      ldarg.1
      call void System.Runtime.InteropServices.GCHandle::InternalSet(native int, object)
      ret
    }

    .method public hidebysig specialname instance bool get_IsAllocated() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Runtime.InteropServices.GCHandle::handle
      ldc.i4.0
      conv.i
      cgt.un
      ret
    }

    .method public hidebysig static native int ToIntPtr(valuetype System.Runtime.InteropServices.GCHandle 'value') cil managed
    {
      .maxstack 8
      ldarga.s 0
      ldfld native int System.Runtime.InteropServices.GCHandle::handle
      ret
    }

    .method public hidebysig static valuetype System.Runtime.InteropServices.GCHandle FromIntPtr(native int 'value') cil managed
    {
      .maxstack 2
      .locals init (valuetype System.Runtime.InteropServices.GCHandle V_result)
      ldarg.0
      brtrue.s Valid
      ldstr "value"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Valid:
      ldloca.s V_result
      ldarg.0
      stfld native int System.Runtime.InteropServices.GCHandle::handle
      ldloc.0
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit HandleRef extends System.ValueType
  {
    .field private object wrapper
    .field private native int handle

    .method public hidebysig specialname rtspecialname instance void .ctor(object wrapper, native int handle) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld object System.Runtime.InteropServices.HandleRef::wrapper
      ldarg.0
      ldarg.2
      stfld native int System.Runtime.InteropServices.HandleRef::handle
      ret
    }

    .method public hidebysig specialname instance object get_Wrapper() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld object System.Runtime.InteropServices.HandleRef::wrapper
      ret
    }

    .method public hidebysig specialname instance native int get_Handle() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Runtime.InteropServices.HandleRef::handle
      ret
    }
  }

  // The native floating-point type of the platform's frameworks: a 64-bit double on x86-64, so its
  // one field is all of its 8 bytes.
  .class public sequential ansi sealed beforefieldinit NFloat extends System.ValueType
  {
    .field private float64 _value

    .method public hidebysig specialname rtspecialname instance void .ctor(float64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld float64 System.Runtime.InteropServices.NFloat::_value
      ret
    }

    .method public hidebysig specialname instance float64 get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld float64 System.Runtime.InteropServices.NFloat::_value
      ret
    }
  }

  .class public abstract sequential ansi beforefieldinit SafeHandle
      extends System.Runtime.ConstrainedExecution.CriticalFinalizerObject implements System.IDisposable
  {
    .field family native int handle
    .field private int32 state
    .field private bool owns_handle

    .method family hidebysig specialname rtspecialname instance void .ctor(native int invalidHandleValue,
        bool ownsHandle) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Runtime.ConstrainedExecution.CriticalFinalizerObject::.ctor()
      ldarg.0
      ldarg.1
      stfld native int System.Runtime.InteropServices.SafeHandle::handle
      ldarg.0
      ldc.i4.4
      stfld int32 System.Runtime.InteropServices.SafeHandle::state
      ldarg.0
      ldarg.2
      stfld bool System.Runtime.InteropServices.SafeHandle::owns_handle
      ldarg.2
      brtrue.s Done
      ldarg.0
      call void System.GC::SuppressFinalize(object)
    Done:
      ret
    }

    .method public hidebysig newslot specialname abstract virtual instance bool get_IsInvalid() cil managed
    {
    }

    .method family hidebysig newslot abstract virtual instance bool ReleaseHandle() cil managed
    {
    }

    .method public hidebysig instance native int DangerousGetHandle() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Runtime.InteropServices.SafeHandle::handle
      ret
    }

    .method family hidebysig instance void SetHandle(native int handle) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld native int System.Runtime.InteropServices.SafeHandle::handle
      ret
    }

    .method public hidebysig specialname instance bool get_IsClosed() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Runtime.InteropServices.SafeHandle::state
      ldc.i4.1
      and
      ldc.i4.0
      cgt.un
      ret
    }

    .method public hidebysig instance void DangerousAddRef(bool& success) cil managed
    {
      .maxstack 4
      .locals init (int32 V_old)
    Retry:
      ldarg.0
      ldfld int32 System.Runtime.InteropServices.SafeHandle::state
      stloc.0
      ldloc.0
      ldc.i4.1
      and
      brfalse.s Open
      ldstr "SafeHandle"
      newobj instance void System.ObjectDisposedException::.ctor(string)
      throw
    Open:
      ldarg.0
      ldflda int32 System.Runtime.InteropServices.SafeHandle::state
      ldloc.0
      ldc.i4.4
      add
      ldloc.0
      call int32 System.Threading.Interlocked::CompareExchange(int32&, int32, int32)
      ldloc.0
      bne.un.s Retry
      ldarg.1
      ldc.i4.1
      stind.i1
      ret
    }

    .method public hidebysig instance void DangerousRelease() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      call instance void System.Runtime.InteropServices.SafeHandle::InternalRelease(bool)
      ret
    }

    // Drops one reference (and, for dispose, marks the handle disposed once); the thread that
    // drops the last reference of an owned, valid handle releases it.
    .method private hidebysig instance void InternalRelease(bool dispose) cil managed
    {
      .maxstack 4
      .locals init (int32 V_old, int32 V_new, bool V_release)
    Retry:
      ldarg.0
      ldfld int32 System.Runtime.InteropServices.SafeHandle::state
      stloc.0
      ldarg.1
      brfalse.s Count
      ldloc.0
      ldc.i4.2
      and
      brfalse.s Count
      ret
    Count:
      ldloc.0
      ldc.i4.2
      shr.un
      brtrue.s HasReference
      ldstr "SafeHandle"
      newobj instance void System.ObjectDisposedException::.ctor(string)
      throw
    HasReference:
      ldloc.0
      ldc.i4.4
      sub
      stloc.1
      ldc.i4.0
      stloc.2
      ldloc.1
      ldc.i4.2
      shr.un
      brtrue.s Marked
      ldloc.0
      ldc.i4.1
      and
      brtrue.s Close
      ldarg.0
      ldfld bool System.Runtime.InteropServices.SafeHandle::owns_handle
      brfalse.s Close
      ldarg.0
      callvirt instance bool System.Runtime.InteropServices.SafeHandle::get_IsInvalid()
      ldc.i4.0
      ceq
      stloc.2
    Close:
      ldloc.1
      ldc.i4.1
      or
      stloc.1
    Marked:
      ldarg.1
      brfalse.s Swap
      ldloc.1
      ldc.i4.2
      or
      stloc.1
    Swap:
      ldarg.0
      ldflda int32 System.Runtime.InteropServices.SafeHandle::state
      ldloc.1
      ldloc.0
      call int32 System.Threading.Interlocked::CompareExchange(int32&, int32, int32)
      ldloc.0
      bne.un.s Retry
      ldloc.2
      brfalse.s Done
      ldarg.0
      callvirt instance bool System.Runtime.InteropServices.SafeHandle::ReleaseHandle()
      pop
    Done:
      ret
    }

    .method public final hidebysig newslot virtual instance void Dispose() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.1
      callvirt instance void System.Runtime.InteropServices.SafeHandle::Dispose(bool)
      ldarg.0
      call void System.GC::SuppressFinalize(object)
      ret
    }

    .method family hidebysig newslot virtual instance void Dispose(bool disposing) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.1
      call instance void System.Runtime.InteropServices.SafeHandle::InternalRelease(bool)
      ret
    }

    .method public hidebysig instance void Close() cil managed
    {
      .maxstack 8
      ldarg.0
      callvirt instance void System.IDisposable::Dispose()
      ret
    }

    .method family hidebysig virtual instance void Finalize() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      callvirt instance void System.Runtime.InteropServices.SafeHandle::Dispose(bool)
      ret
    }
  }

  .class public interface abstract auto ansi ICustomMarshaler
  {
    .method public hidebysig newslot abstract virtual instance object MarshalNativeToManaged(native int pNativeData)
        cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance native int MarshalManagedToNative(object ManagedObj)
        cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void CleanUpNativeData(native int pNativeData) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void CleanUpManagedData(object ManagedObj) cil managed
    {
    }
  }

  .class public abstract auto ansi sealed beforefieldinit Marshal extends System.Object
  {
    .method public hidebysig static int32 GetLastPInvokeError() cil managed internalcall
    {
    }

    .method public hidebysig static void SetLastPInvokeError(int32 error) cil managed internalcall
    {
    }

    .method private hidebysig static int32 SizeOfHelper(class System.RuntimeType t, bool throwIfNotMarshalable)
        cil managed internalcall
    {
    }

    .method public hidebysig static void StructureToPtr(object structure, native int ptr, bool fDeleteOld)
        cil managed internalcall
    {
    }

    .method private hidebysig static void PtrToStructureInternal(native int ptr, object structure, bool allowValueClasses)
        cil managed internalcall
    {
    }

    .method private hidebysig static native int OffsetOf(class System.RuntimeType t, string fieldName)
        cil managed internalcall
    {
    }

    .method private hidebysig static void DestroyStructure(native int ptr, class System.RuntimeType structureType)
        cil managed internalcall
    {
    }

    .method private hidebysig static class System.Delegate GetDelegateForFunctionPointerInternal(native int ptr,
        class System.RuntimeType t) cil managed internalcall
    {
    }

    .method private hidebysig static native int GetFunctionPointerForDelegateInternal(class System.Delegate d)
        cil managed internalcall
    {
    }

    .method private hidebysig static void PrelinkInternal(class System.Reflection.MethodInfo m) cil managed internalcall
    {
    }

    .method public hidebysig static void Prelink(class System.Reflection.MethodInfo m) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Have
      ldstr "m"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Have:
      ldarg.0
      call void System.Runtime.InteropServices.Marshal::PrelinkInternal(class System.Reflection.MethodInfo)
      ret
    }

    // Native memory from the C heap; OutOfMemoryException when none is left.
    .method public hidebysig static native int AllocHGlobal(native int cb) cil managed
    {
      .maxstack 8
      .locals init (native int V_block)
      ldarg.0
      brtrue.s Sized
      ldc.i4.1
      conv.i
      starg.s cb
    Sized:
      ldarg.0
      call native int System.Runtime.InteropServices.Marshal::Malloc(native int)
      dup
      stloc.0
      brtrue.s Done
      newobj instance void System.OutOfMemoryException::.ctor()
      throw
    Done:
      ldloc.0
      ret
    }

    .method public hidebysig static native int AllocHGlobal(int32 cb) cil managed
    {
      .maxstack 8
      ldarg.0
      conv.i
      call native int System.Runtime.InteropServices.Marshal::AllocHGlobal(native int)
      ret
    }

    .method public hidebysig static void FreeHGlobal(native int hglobal) cil managed
    {
      .maxstack 8
      ldarg.0
      call void System.Runtime.InteropServices.Marshal::Free(native int)
      ret
    }

    .method private hidebysig static pinvokeimpl("libSystem.Native" as "SystemNative_Malloc" cdecl)
        native int Malloc(native int size) cil managed preservesig
    {
    }

    .method private hidebysig static pinvokeimpl("libSystem.Native" as "SystemNative_Free" cdecl)
        void Free(native int pointer) cil managed preservesig
    {
    }

    // The UTF-8 text up to the first zero byte (malformed bytes read as U+FFFD); null for null.
    .method public hidebysig static string PtrToStringUTF8(native int ptr) cil managed
    {
      .maxstack 4
      .locals init (int32 V_length)
      ldarg.0
      brtrue.s Count
      ldnull
      ret
    Loop:
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Count:
      ldarg.0
      ldloc.0
      add
      ldind.u1
      brtrue.s Loop
      ldarg.0
      ldloc.0
      call string System.Text.Encoding::DecodeUtf8(uint8*, int32)
      ret
    }

    // The string as NUL-terminated UTF-8 in native memory the caller frees with FreeCoTaskMem; 0
    // for null. A surrogate that is not half of a pair becomes U+FFFD.
    .method public hidebysig static native int StringToCoTaskMemUTF8(string s) cil managed
    {
      .maxstack 4
      .locals init (uint8* V_buffer, native int V_at, int32 V_index, int32 V_unit, int32 V_low)
      ldarg.0
      brtrue.s Encode
      ldc.i4.0
      conv.i
      ret
    Encode:
      // Three bytes per unit at most (a pair of units takes four), and the terminator.
      ldarg.0
      callvirt instance int32 System.String::get_Length()
      conv.i
      ldc.i4.3
      conv.i
      mul
      ldc.i4.1
      conv.i
      add
      call native int System.Runtime.InteropServices.Marshal::AllocHGlobal(native int)
      stloc.0
      br Next
    Unit:
      ldarg.0
      ldloc.2
      callvirt instance char System.String::get_Chars(int32)
      stloc.3
      ldloc.3
      ldc.i4 0x80
      bge.s NotAscii
      ldloc.0
      ldloca.s V_at
      ldloc.3
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Byte(uint8*, native int&, int32)
      pop
      br Advance
    NotAscii:
      ldloc.3
      ldc.i4 0x800
      bge.s NotTwo
      ldloc.0
      ldloca.s V_at
      ldloc.3
      ldc.i4.6
      shr
      ldc.i4 0xC0
      or
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Byte(uint8*, native int&, int32)
      pop
      ldloc.0
      ldloca.s V_at
      ldloc.3
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Continuation(uint8*, native int&, int32)
      pop
      br Advance
    NotTwo:
      ldloc.3
      ldc.i4 0xD800
      blt.s Three
      ldloc.3
      ldc.i4 0xDFFF
      bgt.s Three
      // A high surrogate followed by a low one is a pair; any other surrogate is replaced.
      ldloc.3
      ldc.i4 0xDC00
      bge.s Replace
      ldloc.2
      ldc.i4.1
      add
      ldarg.0
      callvirt instance int32 System.String::get_Length()
      bge.s Replace
      ldarg.0
      ldloc.2
      ldc.i4.1
      add
      callvirt instance char System.String::get_Chars(int32)
      stloc.s V_low
      ldloc.s V_low
      ldc.i4 0xDC00
      blt.s Replace
      ldloc.s V_low
      ldc.i4 0xDFFF
      bgt.s Replace
      ldloc.3
      ldc.i4 0xD800
      sub
      ldc.i4.s 10
      shl
      ldloc.s V_low
      ldc.i4 0xDC00
      sub
      add
      ldc.i4 0x10000
      add
      stloc.3
      ldloc.2
      ldc.i4.1
      add
      stloc.2
      ldloc.0
      ldloca.s V_at
      ldloc.3
      ldc.i4.s 18
      shr
      ldc.i4 0xF0
      or
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Byte(uint8*, native int&, int32)
      pop
      ldloc.0
      ldloca.s V_at
      ldloc.3
      ldc.i4.s 12
      shr
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Continuation(uint8*, native int&, int32)
      pop
      br.s LastTwo
    Replace:
      ldc.i4 0xFFFD
      stloc.3
    Three:
      ldloc.0
      ldloca.s V_at
      ldloc.3
      ldc.i4.s 12
      shr
      ldc.i4 0xE0
      or
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Byte(uint8*, native int&, int32)
      pop
    LastTwo:
      ldloc.0
      ldloca.s V_at
      ldloc.3
      ldc.i4.6
      shr
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Continuation(uint8*, native int&, int32)
      pop
      ldloc.0
      ldloca.s V_at
      ldloc.3
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Continuation(uint8*, native int&, int32)
      pop
    Advance:
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Next:
      ldloc.2
      ldarg.0
      callvirt instance int32 System.String::get_Length()
      blt Unit
      ldloc.0
      ldloc.1
      add
      ldc.i4.0
      stind.i1
      ldloc.0
      conv.i
      ret
    }

    // Stores the low byte of value at buffer + at and advances at; answers the buffer.
    .method private hidebysig static native int PutUtf8Byte(uint8* buffer, native int& at, int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldind.i
      add
      ldarg.2
      stind.i1
      ldarg.1
      ldarg.1
      ldind.i
      ldc.i4.1
      conv.i
      add
      stind.i
      ldarg.0
      conv.i
      ret
    }

    // A continuation byte: 10 followed by the low six bits of value.
    .method private hidebysig static native int PutUtf8Continuation(uint8* buffer, native int& at, int32 'value')
        cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      ldc.i4.s 0x3F
      and
      ldc.i4 0x80
      or
      call native int System.Runtime.InteropServices.Marshal::PutUtf8Byte(uint8*, native int&, int32)
      ret
    }

    .method public hidebysig static void FreeCoTaskMem(native int ptr) cil managed
    {
      .maxstack 8
      ldarg.0
      brfalse.s Done
      ldarg.0
      call void System.Runtime.InteropServices.Marshal::Free(native int)
    Done:
      ret
    }

    // The UTF-16 text up to the first zero unit; null for null.
    .method public hidebysig static string PtrToStringUni(native int ptr) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Text
      ldnull
      ret
    Text:
      ldarg.0
      newobj instance void System.String::.ctor(char*)
      ret
    }

    .method public hidebysig static int32 GetLastWin32Error() cil managed
    {
      .maxstack 8
      call int32 System.Runtime.InteropServices.Marshal::GetLastPInvokeError()
      ret
    }

    .method public hidebysig static int32 SizeOf(class System.Type t) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s HaveType
      ldstr "t"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveType:
      ldarg.0
      castclass System.RuntimeType
      ldc.i4.1
      call int32 System.Runtime.InteropServices.Marshal::SizeOfHelper(class System.RuntimeType, bool)
      ret
    }

    .method public hidebysig static !!T PtrToStructure<T>(native int ptr) cil managed
    {
      .maxstack 4
      .locals init (object V_box)
      ldarg.0
      brtrue.s HavePointer
      ldstr "ptr"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HavePointer:
      ldtoken !!T
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      castclass System.RuntimeType
      call object System.RuntimeType::CreateInstanceInternal(class System.RuntimeType)
      stloc.0
      ldarg.0
      ldloc.0
      ldc.i4.1
      call void System.Runtime.InteropServices.Marshal::PtrToStructureInternal(native int, object, bool)
      ldloc.0
      unbox.any !!T
      ret
    }

    .method public hidebysig static void PtrToStructure(native int ptr, object 'structure') cil managed
    {
      .maxstack 8
      ldarg.1
      brtrue.s HaveStructure
      ldstr "structure"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveStructure:
      ldarg.0
      ldarg.1
      ldc.i4.0
      call void System.Runtime.InteropServices.Marshal::PtrToStructureInternal(native int, object, bool)
      ret
    }

    .method public hidebysig static void DestroyStructure(native int ptr, class System.Type structuretype) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      castclass System.RuntimeType
      call void System.Runtime.InteropServices.Marshal::DestroyStructure(native int, class System.RuntimeType)
      ret
    }

    .method public hidebysig static native int GetFunctionPointerForDelegate(class System.Delegate d) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s HaveDelegate
      ldstr "d"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveDelegate:
      ldarg.0
      call native int System.Runtime.InteropServices.Marshal::GetFunctionPointerForDelegateInternal(class System.Delegate)
      ret
    }

    .method public hidebysig static class System.Delegate GetDelegateForFunctionPointer(native int ptr,
        class System.Type t) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      castclass System.RuntimeType
      call class System.Delegate System.Runtime.InteropServices.Marshal::GetDelegateForFunctionPointerInternal(native int,
          class System.RuntimeType)
      ret
    }

    // The marshaler a custom-marshalled parameter uses: what the class's static GetInstance
    // answers for the cookie.
    .method assembly hidebysig static class System.Runtime.InteropServices.ICustomMarshaler GetCustomMarshalerInstance(
        class System.Type 'type', string cookie) cil managed
    {
      .maxstack 8
      ldarg.0
      isinst System.RuntimeType
      ldarg.1
      call object System.Runtime.InteropServices.Marshal::GetCustomMarshalerInstanceInternal(class System.RuntimeType,
          string)
      castclass System.Runtime.InteropServices.ICustomMarshaler
      ret
    }

    .method private hidebysig static object GetCustomMarshalerInstanceInternal(class System.RuntimeType 'type',
        string cookie) cil managed internalcall
    {
    }
  }

  .class public abstract auto ansi sealed beforefieldinit MemoryMarshal extends System.Object
  {
    // The array is viewed as RawArrayData (an array of a known element class is no instance of it
    // to the compilers' type checks); a null array throws at the field address.
    .method public hidebysig static !!T& GetArrayDataReference<T>(!!T[] 'array') cil managed
    {
      .maxstack 8
      ldarg.0
      call !!0 System.Runtime.CompilerServices.Unsafe::As<class System.Runtime.CompilerServices.RawArrayData>(object)
      ldflda uint8 System.Runtime.CompilerServices.RawArrayData::Data
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit NativeLibrary extends System.Object
  {
    .method private hidebysig static native int LoadFromPath(string libraryName, bool throwOnError)
        cil managed internalcall
    {
    }

    .method private hidebysig static native int LoadByName(string libraryName,
        class System.Reflection.RuntimeAssembly callingAssembly, bool hasDllImportSearchPathFlag,
        uint32 dllImportSearchPathFlag, bool throwOnError) cil managed internalcall
    {
    }

    .method private hidebysig static native int GetSymbol(native int handle, string symbolName, bool throwOnError)
        cil managed internalcall
    {
    }

    .method private hidebysig static void FreeLib(native int handle) cil managed internalcall
    {
    }

    .method public hidebysig static native int Load(string libraryPath) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s HavePath
      ldstr "libraryPath"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HavePath:
      ldarg.0
      ldc.i4.1
      call native int System.Runtime.InteropServices.NativeLibrary::LoadFromPath(string, bool)
      ret
    }

    .method public hidebysig static native int GetExport(native int handle, string name) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s HaveHandle
      ldstr "handle"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveHandle:
      ldarg.1
      brtrue.s HaveName
      ldstr "name"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveName:
      ldarg.0
      ldarg.1
      ldc.i4.1
      call native int System.Runtime.InteropServices.NativeLibrary::GetSymbol(native int, string, bool)
      ret
    }

    .method public hidebysig static void Free(native int handle) cil managed
    {
      .maxstack 8
      ldarg.0
      brfalse.s Done
      ldarg.0
      call void System.Runtime.InteropServices.NativeLibrary::FreeLib(native int)
    Done:
      ret
    }

    // Loads a library by name as platform invoke probes it (the search-path flags given, or
    // the assembly's directory).
    .method public hidebysig static native int Load(string libraryName, class System.Reflection.Assembly assembly,
        valuetype System.Nullable`1<valuetype System.Runtime.InteropServices.DllImportSearchPath> searchPath) cil managed
    {
      .maxstack 5
      ldarg.0
      brtrue.s HaveName
      ldstr "libraryName"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveName:
      ldarg.1
      brtrue.s HaveAssembly
      ldstr "assembly"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveAssembly:
      ldarg.0
      ldarg.1
      isinst System.Reflection.RuntimeAssembly
      ldarga.s searchPath
      call instance bool valuetype System.Nullable`1<valuetype System.Runtime.InteropServices.DllImportSearchPath>::get_HasValue()
      ldarga.s searchPath
      call instance !0 valuetype System.Nullable`1<valuetype System.Runtime.InteropServices.DllImportSearchPath>::GetValueOrDefault()
      ldc.i4.1
      call native int System.Runtime.InteropServices.NativeLibrary::LoadByName(string,
          class System.Reflection.RuntimeAssembly, bool, uint32, bool)
      ret
    }

    .method public hidebysig static bool TryLoad(string libraryPath, [out] native int& handle) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s HavePath
      ldstr "libraryPath"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HavePath:
      ldarg.1
      ldarg.0
      ldc.i4.0
      call native int System.Runtime.InteropServices.NativeLibrary::LoadFromPath(string, bool)
      stind.i
      ldarg.1
      ldind.i
      ldc.i4.0
      conv.i
      cgt.un
      ret
    }

    .method public hidebysig static bool TryGetExport(native int handle, string name, [out] native int& address)
        cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s HaveHandle
      ldstr "handle"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveHandle:
      ldarg.1
      brtrue.s HaveName
      ldstr "name"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveName:
      ldarg.2
      ldarg.0
      ldarg.1
      ldc.i4.0
      call native int System.Runtime.InteropServices.NativeLibrary::GetSymbol(native int, string, bool)
      stind.i
      ldarg.2
      ldind.i
      ldc.i4.0
      conv.i
      cgt.un
      ret
    }

    // One resolver per assembly, for the life of the process.
    .method public hidebysig static void SetDllImportResolver(class System.Reflection.Assembly assembly,
        class System.Runtime.InteropServices.DllImportResolver resolver) cil managed
    {
      .maxstack 4
      .locals init (bool V_taken)
      ldarg.0
      brtrue.s HaveAssembly
      ldstr "assembly"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveAssembly:
      ldarg.1
      brtrue.s HaveResolver
      ldstr "resolver"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveResolver:
      .try
      {
        ldsfld object System.Runtime.InteropServices.NativeLibrary::s_resolvers_lock
        ldloca.s V_taken
        call void System.Threading.Monitor::Enter(object, bool&)
        ldarg.0
        call class System.Runtime.InteropServices.DllImportResolver System.Runtime.InteropServices.NativeLibrary::ResolverOf(class System.Reflection.Assembly)
        brfalse.s Add
        ldstr "A resolver is already set for the assembly."
        newobj instance void System.InvalidOperationException::.ctor(string)
        throw
      Add:
        newobj instance void System.Runtime.InteropServices.NativeLibrary/ResolverEntry::.ctor()
        dup
        ldarg.0
        stfld class System.Reflection.Assembly System.Runtime.InteropServices.NativeLibrary/ResolverEntry::assembly
        dup
        ldarg.1
        stfld class System.Runtime.InteropServices.DllImportResolver System.Runtime.InteropServices.NativeLibrary/ResolverEntry::resolver
        dup
        volatile.
        ldsfld class System.Runtime.InteropServices.NativeLibrary/ResolverEntry System.Runtime.InteropServices.NativeLibrary::s_resolvers
        stfld class System.Runtime.InteropServices.NativeLibrary/ResolverEntry System.Runtime.InteropServices.NativeLibrary/ResolverEntry::next
        volatile.
        stsfld class System.Runtime.InteropServices.NativeLibrary/ResolverEntry System.Runtime.InteropServices.NativeLibrary::s_resolvers
        leave.s Done
      }
      finally
      {
        ldloc.0
        brfalse.s NotTaken
        ldsfld object System.Runtime.InteropServices.NativeLibrary::s_resolvers_lock
        call void System.Threading.Monitor::Exit(object)
      NotTaken:
        endfinally
      }
    Done:
      ret
    }

    .class nested private auto ansi sealed beforefieldinit ResolverEntry extends System.Object
    {
      .field assembly class System.Reflection.Assembly assembly
      .field assembly class System.Runtime.InteropServices.DllImportResolver resolver
      .field assembly class System.Runtime.InteropServices.NativeLibrary/ResolverEntry next

      .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
      {
        .maxstack 8
        ldarg.0
        call instance void System.Object::.ctor()
        ret
      }
    }

    // Entries are only ever prepended, so readers walk the list without the lock.
    .field private static class System.Runtime.InteropServices.NativeLibrary/ResolverEntry s_resolvers
    .field private static object s_resolvers_lock

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      newobj instance void System.Object::.ctor()
      stsfld object System.Runtime.InteropServices.NativeLibrary::s_resolvers_lock
      ret
    }

    .method private hidebysig static class System.Runtime.InteropServices.DllImportResolver ResolverOf(
        class System.Reflection.Assembly assembly) cil managed
    {
      .maxstack 4
      .locals init (class System.Runtime.InteropServices.NativeLibrary/ResolverEntry V_entry)
      volatile.
      ldsfld class System.Runtime.InteropServices.NativeLibrary/ResolverEntry System.Runtime.InteropServices.NativeLibrary::s_resolvers
      stloc.0
      br.s Test
    Loop:
      ldloc.0
      ldfld class System.Reflection.Assembly System.Runtime.InteropServices.NativeLibrary/ResolverEntry::assembly
      ldarg.0
      bne.un.s Next
      ldloc.0
      ldfld class System.Runtime.InteropServices.DllImportResolver System.Runtime.InteropServices.NativeLibrary/ResolverEntry::resolver
      ret
    Next:
      ldloc.0
      ldfld class System.Runtime.InteropServices.NativeLibrary/ResolverEntry System.Runtime.InteropServices.NativeLibrary/ResolverEntry::next
      stloc.0
    Test:
      ldloc.0
      brtrue.s Loop
      ldnull
      ret
    }

    // The runtime asks here for the assembly's DllImport resolver; 0 when it has none or the
    // resolver answers nothing.
    .method private hidebysig static void VornLoadLibraryCallbackStub(string libraryName,
        class System.Reflection.Assembly assembly_object, bool hasDllImportSearchPathFlags,
        uint32 dllImportSearchPathFlags, [out] native int& dll) cil managed
    {
      .maxstack 5
      .locals init (class System.Runtime.InteropServices.DllImportResolver V_resolver,
                    valuetype System.Nullable`1<valuetype System.Runtime.InteropServices.DllImportSearchPath> V_path)
      ldarg.s dll
      ldc.i4.0
      conv.i
      stind.i
      ldarg.1
      call class System.Runtime.InteropServices.DllImportResolver System.Runtime.InteropServices.NativeLibrary::ResolverOf(class System.Reflection.Assembly)
      dup
      stloc.0
      brfalse.s Done
      ldarg.2
      brfalse.s Call
      ldloca.s V_path
      ldarg.3
      call instance void valuetype System.Nullable`1<valuetype System.Runtime.InteropServices.DllImportSearchPath>::.ctor(!0)
    Call:
      ldarg.s dll
      ldloc.0
      ldarg.0
      ldarg.1
      ldloc.1
      callvirt instance native int System.Runtime.InteropServices.DllImportResolver::Invoke(string,
          class System.Reflection.Assembly,
          valuetype System.Nullable`1<valuetype System.Runtime.InteropServices.DllImportSearchPath>)
      stind.i
    Done:
      ret
    }
  }
}

.namespace System.Runtime.InteropServices
{
  .class public auto ansi sealed DllImportResolver extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method')
        runtime managed
    {
    }

    .method public hidebysig newslot virtual instance native int Invoke(string libraryName,
        class System.Reflection.Assembly assembly,
        valuetype System.Nullable`1<valuetype System.Runtime.InteropServices.DllImportSearchPath> searchPath)
        runtime managed
    {
    }
  }
}
