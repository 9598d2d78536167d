// System.Threading: Thread, Monitor, Interlocked, Volatile, the low-level LIFO semaphore, the
// thread start delegates and the ThreadState/StackCrawlMark enums.
// Layout invariant: Thread is the runtime's managed thread record itself (sequential, natural
// alignment). Offsets after the 16-byte header:
//    16 lock_thread_id (int32)     24 handle                 32 native_handle
//    40 name_chars                 48 name_free (int32)      52 name_length (int32)
//    56 state (uint32)             64 abort_exc              72 abort_state_handle
//    80 tid (uint64)               88 debugger_thread        96 static_data
//   104 thread_info               112 interruption_requested (int32)
//   120 longlived                 128 threadpool_thread (bool)
//   129 external_eventloop (bool) 130 apartment_state (uint8) 132 managed_id (int32)
//   136 small_id (uint32)         144 manage_callback       152 flags
//   160 thread_pinning_ref        168 priority (int32)      176 owned_mutexes
//   184 suspended                 192 self_suspended (int32) 200 thread_state
//   208 internal_thread           216 pending_exception
// The class library's own fields follow from 224 on.

.namespace System.Threading
{
  .class public auto ansi sealed ThreadStart extends System.MulticastDelegate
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

  .class public auto ansi sealed ParameterizedThreadStart extends System.MulticastDelegate
  {
    .method public hidebysig specialname rtspecialname instance void .ctor(object target, native int fn) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void Invoke(object obj) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginInvoke(object obj,
        class System.AsyncCallback callback, object state) runtime managed
    {
    }

    .method public hidebysig newslot virtual instance void EndInvoke(class System.IAsyncResult result) runtime managed
    {
    }
  }

  .class public auto ansi sealed serializable ThreadState extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Threading.ThreadState Running = int32(0x0)
    .field public static literal valuetype System.Threading.ThreadState StopRequested = int32(0x1)
    .field public static literal valuetype System.Threading.ThreadState SuspendRequested = int32(0x2)
    .field public static literal valuetype System.Threading.ThreadState Background = int32(0x4)
    .field public static literal valuetype System.Threading.ThreadState Unstarted = int32(0x8)
    .field public static literal valuetype System.Threading.ThreadState Stopped = int32(0x10)
    .field public static literal valuetype System.Threading.ThreadState WaitSleepJoin = int32(0x20)
    .field public static literal valuetype System.Threading.ThreadState Suspended = int32(0x40)
    .field public static literal valuetype System.Threading.ThreadState AbortRequested = int32(0x80)
    .field public static literal valuetype System.Threading.ThreadState Aborted = int32(0x100)
  }

  // A local of this type asks the runtime to find the caller's frame.
  .class assembly auto ansi sealed serializable StackCrawlMark extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Threading.StackCrawlMark LookForMe = int32(0x0)
    .field public static literal valuetype System.Threading.StackCrawlMark LookForMyCaller = int32(0x1)
    .field public static literal valuetype System.Threading.StackCrawlMark LookForMyCallersCaller = int32(0x2)
    .field public static literal valuetype System.Threading.StackCrawlMark LookForThread = int32(0x3)
  }

  .class public sequential ansi sealed beforefieldinit Thread extends System.Runtime.ConstrainedExecution.CriticalFinalizerObject
  {
    .field private int32 lock_thread_id
    .field private native int handle
    .field private native int native_handle
    .field private native int name_chars
    .field private int32 name_free
    .field private int32 name_length
    .field private uint32 state
    .field private object abort_exc
    .field private native int abort_state_handle
    .field private uint64 tid
    .field private native int debugger_thread
    .field private native int static_data
    .field private native int thread_info
    .field private int32 interruption_requested
    .field private native int longlived
    .field private bool threadpool_thread
    .field private bool external_eventloop
    .field private uint8 apartment_state
    .field private int32 managed_id
    .field private uint32 small_id
    .field private native int manage_callback
    .field private native int flags
    .field private native int thread_pinning_ref
    .field private int32 priority
    .field private native int owned_mutexes
    .field private native int suspended
    .field private int32 self_suspended
    .field private native int thread_state
    .field private class System.Threading.Thread internal_thread
    .field private object pending_exception
    // ---- class-library fields ----
    .field private class System.Delegate start_delegate
    .field private object start_parameter
    .field private int32 max_stack_size


    // ---- internal calls ----

    .method private hidebysig static void InitInternal(class System.Threading.Thread thread) cil managed internalcall
    {
    }

    .method private hidebysig static void StartInternal(class System.Threading.Thread runtime_thread,
        int32 stackSize) cil managed internalcall
    {
    }

    .method private hidebysig static class System.Threading.Thread GetCurrentThread() cil managed internalcall
    {
    }

    .method private hidebysig static uint64 GetCurrentOSThreadId() cil managed internalcall
    {
    }

    .method private hidebysig static void SetName_icall(class System.Threading.Thread thread, char* name,
        int32 nameLength) cil managed internalcall
    {
    }

    .method private hidebysig static void SetPriority(class System.Threading.Thread thread, int32 priority)
        cil managed internalcall
    {
    }

    .method private hidebysig static void InterruptInternal(class System.Threading.Thread thread) cil managed internalcall
    {
    }

    .method private hidebysig static void SetState(class System.Threading.Thread thread,
        valuetype System.Threading.ThreadState 'set') cil managed internalcall
    {
    }

    .method private hidebysig static void QzrState(class System.Threading.Thread thread,
        valuetype System.Threading.ThreadState clr) cil managed internalcall
    {
    }

    .method private hidebysig static valuetype System.Threading.ThreadState GetState(class System.Threading.Thread thread)
        cil managed internalcall
    {
    }

    .method private hidebysig static bool JoinInternal(class System.Threading.Thread thread, int32 millisecondsTimeout)
        cil managed internalcall
    {
    }

    .method private hidebysig static bool YieldInternal() cil managed internalcall
    {
    }

    .method private hidebysig instance void FreeInternal() cil managed internalcall
    {
    }

    // ---- construction and start ----

    .method private hidebysig instance void Create(class System.Delegate start) cil managed
    {
      .maxstack 8
      ldarg.1
      brtrue.s HaveStart
      ldstr "start"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveStart:
      ldarg.0
      ldarg.1
      stfld class System.Delegate System.Threading.Thread::start_delegate
      ldarg.0
      call void System.Threading.Thread::InitInternal(class System.Threading.Thread)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Threading.ThreadStart start) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Runtime.ConstrainedExecution.CriticalFinalizerObject::.ctor()
      ldarg.0
      ldarg.1
      call instance void System.Threading.Thread::Create(class System.Delegate)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(
        class System.Threading.ParameterizedThreadStart start) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Runtime.ConstrainedExecution.CriticalFinalizerObject::.ctor()
      ldarg.0
      ldarg.1
      call instance void System.Threading.Thread::Create(class System.Delegate)
      ret
    }

    .method public hidebysig instance void Start() cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.0
      ldfld int32 System.Threading.Thread::max_stack_size
      call void System.Threading.Thread::StartInternal(class System.Threading.Thread, int32)
      ret
    }

    .method public hidebysig instance void Start(object parameter) cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Delegate System.Threading.Thread::start_delegate
      isinst System.Threading.ThreadStart
      brfalse.s Accepts
      ldstr "The thread was created with a ThreadStart delegate that does not accept a parameter."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Accepts:
      ldarg.0
      ldarg.1
      stfld object System.Threading.Thread::start_parameter
      ldarg.0
      call instance void System.Threading.Thread::Start()
      ret
    }

    // Runs on the new thread: the runtime calls it once the thread is attached.
    .method private hidebysig instance void StartCallback() cil managed
    {
      .maxstack 3
      .locals init (class System.Delegate V_start)
      ldarg.0
      ldfld class System.Delegate System.Threading.Thread::start_delegate
      stloc.0
      ldarg.0
      ldnull
      stfld class System.Delegate System.Threading.Thread::start_delegate
      ldloc.0
      isinst System.Threading.ThreadStart
      brfalse.s Parameterized
      ldloc.0
      castclass System.Threading.ThreadStart
      callvirt instance void System.Threading.ThreadStart::Invoke()
      ret
    Parameterized:
      ldloc.0
      castclass System.Threading.ParameterizedThreadStart
      ldarg.0
      ldfld object System.Threading.Thread::start_parameter
      callvirt instance void System.Threading.ParameterizedThreadStart::Invoke(object)
      ldarg.0
      ldnull
      stfld object System.Threading.Thread::start_parameter
      ret
    }

    .method private hidebysig static void ThrowThreadStartException(class System.Exception ex) cil managed
    {
      .maxstack 8
      ldstr "Thread failed to start."
      ldarg.0
      newobj instance void System.Threading.ThreadStartException::.ctor(string, class System.Exception)
      throw
    }

    // Called on the finalizer thread for each managed thread that has ended.
    .method private hidebysig static void OnThreadExiting(class System.Threading.Thread thread) cil managed
    {
      .maxstack 8
      ret
    }

    .method family hidebysig virtual instance void Finalize() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Threading.Thread::FreeInternal()
      ret
    }

    // ---- members ----

    .method public hidebysig specialname static class System.Threading.Thread get_CurrentThread() cil managed
    {
      .maxstack 8
      call class System.Threading.Thread System.Threading.Thread::GetCurrentThread()
      ret
    }

    .method public hidebysig specialname instance int32 get_ManagedThreadId() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Threading.Thread::managed_id
      ret
    }

    .method public hidebysig specialname instance void set_Name(string 'value') cil managed
    {
      .maxstack 4
      .locals init (char& pinned V_chars)
      ldarg.1
      brtrue.s HaveName
      ldarg.0
      ldc.i4.0
      conv.u
      ldc.i4.0
      call void System.Threading.Thread::SetName_icall(class System.Threading.Thread, char*, int32)
      ret
    HaveName:
      ldarg.1
      ldflda char System.String::_firstChar
      stloc.0
      ldarg.0
      ldloc.0
      conv.u
      ldarg.1
      callvirt instance int32 System.String::get_Length()
      call void System.Threading.Thread::SetName_icall(class System.Threading.Thread, char*, int32)
      ret
    }

    .method public hidebysig specialname instance valuetype System.Threading.ThreadState get_ThreadState() cil managed
    {
      .maxstack 8
      ldarg.0
      call valuetype System.Threading.ThreadState System.Threading.Thread::GetState(class System.Threading.Thread)
      ret
    }

    .method public hidebysig specialname instance bool get_IsBackground() cil managed
    {
      .maxstack 8
      ldarg.0
      call valuetype System.Threading.ThreadState System.Threading.Thread::GetState(class System.Threading.Thread)
      ldc.i4.4
      and
      ldc.i4.0
      cgt.un
      ret
    }

    .method public hidebysig specialname instance void set_IsBackground(bool 'value') cil managed
    {
      .maxstack 8
      ldarg.1
      brfalse.s Clear
      ldarg.0
      ldc.i4.4
      call void System.Threading.Thread::SetState(class System.Threading.Thread, valuetype System.Threading.ThreadState)
      ret
    Clear:
      ldarg.0
      ldc.i4.4
      call void System.Threading.Thread::QzrState(class System.Threading.Thread, valuetype System.Threading.ThreadState)
      ret
    }

    .method public hidebysig specialname instance bool get_IsAlive() cil managed
    {
      .maxstack 8
      ldarg.0
      call valuetype System.Threading.ThreadState System.Threading.Thread::GetState(class System.Threading.Thread)
      ldc.i4.s 0x18
      and
      ldc.i4.0
      ceq
      ret
    }

    .method public hidebysig instance void Join() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.m1
      call bool System.Threading.Thread::JoinInternal(class System.Threading.Thread, int32)
      pop
      ret
    }

    .method public hidebysig instance bool Join(int32 millisecondsTimeout) cil managed
    {
      .maxstack 8
      ldarg.1
      ldc.i4.m1
      bge.s Valid
      ldstr "millisecondsTimeout"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    Valid:
      ldarg.0
      ldarg.1
      call bool System.Threading.Thread::JoinInternal(class System.Threading.Thread, int32)
      ret
    }

    .method public hidebysig instance void Interrupt() cil managed
    {
      .maxstack 8
      ldarg.0
      call void System.Threading.Thread::InterruptInternal(class System.Threading.Thread)
      ret
    }

    .method public hidebysig static bool Yield() cil managed
    {
      .maxstack 8
      call bool System.Threading.Thread::YieldInternal()
      ret
    }

    // Waits on a private monitor, so the sleep can be interrupted like any managed wait.
    .method public hidebysig static void Sleep(int32 millisecondsTimeout) cil managed
    {
      .maxstack 4
      .locals init (object V_lock, bool V_taken)
      ldarg.0
      ldc.i4.m1
      bge.s Valid
      ldstr "millisecondsTimeout"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    Valid:
      ldarg.0
      brtrue.s Wait
      call bool System.Threading.Thread::YieldInternal()
      pop
      ret
    Wait:
      newobj instance void System.Object::.ctor()
      stloc.0
      .try
      {
        ldloc.0
        ldloca.s V_taken
        call void System.Threading.Monitor::Enter(object, bool&)
        ldloc.0
        ldarg.0
        call bool System.Threading.Monitor::Wait(object, int32)
        pop
        leave.s Done
      }
      finally
      {
        ldloc.1
        brfalse.s NotTaken
        ldloc.0
        call void System.Threading.Monitor::Exit(object)
      NotTaken:
        endfinally
      }
    Done:
      ret
    }

    .method public hidebysig static void SpinWait(int32 iterations) cil managed
    {
      .maxstack 2
      .locals init (int32 V_index)
      br.s Test
    Loop:
      call void System.Threading.Thread::SpinWait_nop()
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Test:
      ldloc.0
      ldarg.0
      blt.s Loop
      ret
    }

    // Replaced by a pause instruction in compiled code.
    .method private hidebysig static void SpinWait_nop() cil managed
    {
      .maxstack 8
      ret
    }

    .method public hidebysig static void MemoryBarrier() cil managed
    {
      .maxstack 8
      call void System.Threading.Interlocked::MemoryBarrier()
      ret
    }

    .method public hidebysig static int32 VolatileRead(int32& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i4
      ret
    }

    .method public hidebysig static void VolatileWrite(int32& address, int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i4
      ret
    }

    .method public hidebysig static object VolatileRead(object& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.ref
      ret
    }

    .method public hidebysig static void VolatileWrite(object& address, object 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.ref
      ret
    }

    // The same for the other primitive widths.
    .method public hidebysig static int8 VolatileRead(int8& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i1
      ret
    }

    .method public hidebysig static void VolatileWrite(int8& address, int8 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i1
      ret
    }

    .method public hidebysig static uint8 VolatileRead(uint8& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.u1
      ret
    }

    .method public hidebysig static void VolatileWrite(uint8& address, uint8 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i1
      ret
    }

    .method public hidebysig static int16 VolatileRead(int16& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i2
      ret
    }

    .method public hidebysig static void VolatileWrite(int16& address, int16 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i2
      ret
    }

    .method public hidebysig static uint16 VolatileRead(uint16& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.u2
      ret
    }

    .method public hidebysig static void VolatileWrite(uint16& address, uint16 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i2
      ret
    }

    .method public hidebysig static uint32 VolatileRead(uint32& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.u4
      ret
    }

    .method public hidebysig static void VolatileWrite(uint32& address, uint32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i4
      ret
    }

    .method public hidebysig static int64 VolatileRead(int64& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i8
      ret
    }

    .method public hidebysig static void VolatileWrite(int64& address, int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i8
      ret
    }

    .method public hidebysig static uint64 VolatileRead(uint64& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i8
      ret
    }

    .method public hidebysig static void VolatileWrite(uint64& address, uint64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i8
      ret
    }

    .method public hidebysig static float32 VolatileRead(float32& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.r4
      ret
    }

    .method public hidebysig static void VolatileWrite(float32& address, float32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.r4
      ret
    }

    .method public hidebysig static float64 VolatileRead(float64& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.r8
      ret
    }

    .method public hidebysig static void VolatileWrite(float64& address, float64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.r8
      ret
    }

    .method public hidebysig static native int VolatileRead(native int& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i
      ret
    }

    .method public hidebysig static void VolatileWrite(native int& address, native int 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i
      ret
    }

    .method public hidebysig static native uint VolatileRead(native uint& address) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i
      ret
    }

    .method public hidebysig static void VolatileWrite(native uint& address, native uint 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i
      ret
    }
  }

  .class public auto ansi sealed serializable beforefieldinit ThreadStartException extends System.SystemException
  {
    .method assembly hidebysig specialname rtspecialname instance void .ctor(string message,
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

  .class public abstract auto ansi sealed beforefieldinit Monitor extends System.Object
  {
    .method public hidebysig static void Enter(object obj) cil managed internalcall
    {
    }

    .method private hidebysig static void InternalExit(object obj) cil managed internalcall
    {
    }

    .method private hidebysig static void try_enter_with_atomic_var(object obj, int32 millisecondsTimeout,
        bool allowInterruption, bool& lockTaken) cil managed internalcall
    {
    }

    .method private hidebysig static void Monitor_pulse(object obj) cil managed internalcall
    {
    }

    .method private hidebysig static void Monitor_pulse_all(object obj) cil managed internalcall
    {
    }

    .method private hidebysig static bool Monitor_wait(object obj, int32 millisecondsTimeout, bool allowInterruption)
        cil managed internalcall
    {
    }

    .method private hidebysig static int64 get_LockContentionCount() cil managed internalcall
    {
    }

    .method private hidebysig static void CheckObject(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Ok
      ldstr "obj"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Ok:
      ret
    }

    .method public hidebysig static void Enter(object obj, bool& lockTaken) cil managed
    {
      .maxstack 8
      ldarg.0
      call void System.Threading.Monitor::CheckObject(object)
      ldarg.1
      ldind.u1
      brfalse.s Take
      ldstr "Argument must be initialized to false"
      ldstr "lockTaken"
      newobj instance void System.ArgumentException::.ctor(string, string)
      throw
    Take:
      ldarg.0
      ldc.i4.m1
      ldc.i4.1
      ldarg.1
      call void System.Threading.Monitor::try_enter_with_atomic_var(object, int32, bool, bool&)
      ret
    }

    .method public hidebysig static void Exit(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      call void System.Threading.Monitor::CheckObject(object)
      ldarg.0
      call void System.Threading.Monitor::InternalExit(object)
      ret
    }

    .method public hidebysig static bool TryEnter(object obj, int32 millisecondsTimeout) cil managed
    {
      .maxstack 4
      .locals init (bool V_taken)
      ldarg.0
      call void System.Threading.Monitor::CheckObject(object)
      ldarg.0
      ldarg.1
      ldc.i4.1
      ldloca.s V_taken
      call void System.Threading.Monitor::try_enter_with_atomic_var(object, int32, bool, bool&)
      ldloc.0
      ret
    }

    .method public hidebysig static bool TryEnter(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      call bool System.Threading.Monitor::TryEnter(object, int32)
      ret
    }

    .method public hidebysig static bool Wait(object obj, int32 millisecondsTimeout) cil managed
    {
      .maxstack 8
      ldarg.0
      call void System.Threading.Monitor::CheckObject(object)
      ldarg.0
      ldarg.1
      ldc.i4.1
      call bool System.Threading.Monitor::Monitor_wait(object, int32, bool)
      ret
    }

    .method public hidebysig static bool Wait(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.m1
      call bool System.Threading.Monitor::Wait(object, int32)
      ret
    }

    .method public hidebysig static void Pulse(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      call void System.Threading.Monitor::CheckObject(object)
      ldarg.0
      call void System.Threading.Monitor::Monitor_pulse(object)
      ret
    }

    .method public hidebysig static void PulseAll(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      call void System.Threading.Monitor::CheckObject(object)
      ldarg.0
      call void System.Threading.Monitor::Monitor_pulse_all(object)
      ret
    }

    .method public hidebysig specialname static int64 get_LockContentionCountValue() cil managed
    {
      .maxstack 8
      call int64 System.Threading.Monitor::get_LockContentionCount()
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit Interlocked extends System.Object
  {
    .field private static int32 barrier_word

    .method public hidebysig static int32 Add(int32& location1, int32 'value') cil managed internalcall
    {
    }

    .method public hidebysig static int64 Add(int64& location1, int64 'value') cil managed internalcall
    {
    }

    .method public hidebysig static int32 CompareExchange(int32& location1, int32 'value', int32 comparand)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 CompareExchange(int32& location1, int32 'value', int32 comparand,
        bool& succeeded) cil managed internalcall
    {
    }

    .method public hidebysig static int64 CompareExchange(int64& location1, int64 'value', int64 comparand)
        cil managed internalcall
    {
    }

    .method private hidebysig static void CompareExchange(object& location1, object& 'value', object& comparand,
        object& result) cil managed internalcall
    {
    }

    .method public hidebysig static int32 Decrement(int32& location) cil managed internalcall
    {
    }

    .method public hidebysig static int64 Decrement(int64& location) cil managed internalcall
    {
    }

    .method public hidebysig static int32 Exchange(int32& location1, int32 'value') cil managed internalcall
    {
    }

    .method public hidebysig static int64 Exchange(int64& location1, int64 'value') cil managed internalcall
    {
    }

    .method private hidebysig static void Exchange(object& location1, object& 'value', object& result)
        cil managed internalcall
    {
    }

    .method public hidebysig static int32 Increment(int32& location) cil managed internalcall
    {
    }

    .method public hidebysig static int64 Increment(int64& location) cil managed internalcall
    {
    }

    .method public hidebysig static void MemoryBarrierProcessWide() cil managed internalcall
    {
    }

    .method public hidebysig static int64 Read(int64& location) cil managed internalcall
    {
    }

    .method public hidebysig static object CompareExchange(object& location1, object 'value', object comparand)
        cil managed
    {
      .maxstack 4
      .locals init (object V_result)
      ldarg.0
      ldarga.s 1
      ldarga.s 2
      ldloca.s V_result
      call void System.Threading.Interlocked::CompareExchange(object&, object&, object&, object&)
      ldloc.0
      ret
    }

    .method public hidebysig static object Exchange(object& location1, object 'value') cil managed
    {
      .maxstack 4
      .locals init (object V_result)
      ldarg.0
      ldarga.s 1
      ldloca.s V_result
      call void System.Threading.Interlocked::Exchange(object&, object&, object&)
      ldloc.0
      ret
    }

    .method public hidebysig static !!T CompareExchange<class T>(!!T& location1, !!T 'value', !!T comparand) cil managed
    {
      .maxstack 4
      .locals init (object V_result)
      ldarg.0
      ldarga.s 1
      ldarga.s 2
      ldloca.s V_result
      call void System.Threading.Interlocked::CompareExchange(object&, object&, object&, object&)
      ldloc.0
      castclass !!T
      ret
    }

    .method public hidebysig static !!T Exchange<class T>(!!T& location1, !!T 'value') cil managed
    {
      .maxstack 4
      .locals init (object V_result)
      ldarg.0
      ldarga.s 1
      ldloca.s V_result
      call void System.Threading.Interlocked::Exchange(object&, object&, object&)
      ldloc.0
      castclass !!T
      ret
    }

    .method public hidebysig static native int Exchange(native int& location1, native int 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      conv.i8
      call int64 System.Threading.Interlocked::Exchange(int64&, int64)
      conv.i
      ret
    }

    .method public hidebysig static native int CompareExchange(native int& location1, native int 'value',
        native int comparand) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      conv.i8
      ldarg.2
      conv.i8
      call int64 System.Threading.Interlocked::CompareExchange(int64&, int64, int64)
      conv.i
      ret
    }

    // Single and Double are exchanged and compared as their bits: a NaN comparand matches the
    // same NaN pattern, and +0.0 and -0.0 differ, as the compiled forms (atomic instructions on
    // the bits) answer.
    .method public hidebysig static float32 Exchange(float32& location1, float32 'value') cil managed
    {
      .maxstack 8
      .locals init (int32 V_old)
      ldarg.0
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float32, int32>(!!0&)
      ldarga.s 1
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float32, int32>(!!0&)
      ldind.i4
      call int32 System.Threading.Interlocked::Exchange(int32&, int32)
      stloc.0
      ldloca.s V_old
      call !!1& System.Runtime.CompilerServices.Unsafe::As<int32, float32>(!!0&)
      ldind.r4
      ret
    }

    .method public hidebysig static float64 Exchange(float64& location1, float64 'value') cil managed
    {
      .maxstack 8
      .locals init (int64 V_old)
      ldarg.0
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float64, int64>(!!0&)
      ldarga.s 1
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float64, int64>(!!0&)
      ldind.i8
      call int64 System.Threading.Interlocked::Exchange(int64&, int64)
      stloc.0
      ldloca.s V_old
      call !!1& System.Runtime.CompilerServices.Unsafe::As<int64, float64>(!!0&)
      ldind.r8
      ret
    }

    .method public hidebysig static float32 CompareExchange(float32& location1, float32 'value', float32 comparand)
        cil managed
    {
      .maxstack 8
      .locals init (int32 V_old)
      ldarg.0
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float32, int32>(!!0&)
      ldarga.s 1
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float32, int32>(!!0&)
      ldind.i4
      ldarga.s 2
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float32, int32>(!!0&)
      ldind.i4
      call int32 System.Threading.Interlocked::CompareExchange(int32&, int32, int32)
      stloc.0
      ldloca.s V_old
      call !!1& System.Runtime.CompilerServices.Unsafe::As<int32, float32>(!!0&)
      ldind.r4
      ret
    }

    .method public hidebysig static float64 CompareExchange(float64& location1, float64 'value', float64 comparand)
        cil managed
    {
      .maxstack 8
      .locals init (int64 V_old)
      ldarg.0
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float64, int64>(!!0&)
      ldarga.s 1
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float64, int64>(!!0&)
      ldind.i8
      ldarga.s 2
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float64, int64>(!!0&)
      ldind.i8
      call int64 System.Threading.Interlocked::CompareExchange(int64&, int64, int64)
      stloc.0
      ldloca.s V_old
      call !!1& System.Runtime.CompilerServices.Unsafe::As<int64, float64>(!!0&)
      ldind.r8
      ret
    }

    // A locked exchange is a full fence on this target.
    .method public hidebysig static void MemoryBarrier() cil managed
    {
      .maxstack 8
      ldsflda int32 System.Threading.Interlocked::barrier_word
      ldc.i4.0
      call int32 System.Threading.Interlocked::Exchange(int32&, int32)
      pop
      ret
    }

    .method public hidebysig static int32 And(int32& location1, int32 'value') cil managed
    {
      .maxstack 4
      .locals init (int32 V_old)
    Retry:
      ldarg.0
      volatile.
      ldind.i4
      stloc.0
      ldarg.0
      ldloc.0
      ldarg.1
      and
      ldloc.0
      call int32 System.Threading.Interlocked::CompareExchange(int32&, int32, int32)
      ldloc.0
      bne.un.s Retry
      ldloc.0
      ret
    }

    .method public hidebysig static int32 Or(int32& location1, int32 'value') cil managed
    {
      .maxstack 4
      .locals init (int32 V_old)
    Retry:
      ldarg.0
      volatile.
      ldind.i4
      stloc.0
      ldarg.0
      ldloc.0
      ldarg.1
      or
      ldloc.0
      call int32 System.Threading.Interlocked::CompareExchange(int32&, int32, int32)
      ldloc.0
      bne.un.s Retry
      ldloc.0
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit Volatile extends System.Object
  {
    .method public hidebysig static int32 Read(int32& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i4
      ret
    }

    .method public hidebysig static int64 Read(int64& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i8
      ret
    }

    .method public hidebysig static bool Read(bool& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.u1
      ret
    }

    .method public hidebysig static !!T Read<class T>(!!T& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldobj !!T
      ret
    }

    .method public hidebysig static void Write(int32& location, int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i4
      ret
    }

    .method public hidebysig static void Write(int64& location, int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i8
      ret
    }

    .method public hidebysig static void Write(bool& location, bool 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i1
      ret
    }

    .method public hidebysig static void Write<class T>(!!T& location, !!T 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stobj !!T
      ret
    }

    // The other primitive widths.
    .method public hidebysig static int8 Read(int8& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i1
      ret
    }

    .method public hidebysig static void Write(int8& location, int8 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i1
      ret
    }

    .method public hidebysig static uint8 Read(uint8& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.u1
      ret
    }

    .method public hidebysig static void Write(uint8& location, uint8 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i1
      ret
    }

    .method public hidebysig static int16 Read(int16& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i2
      ret
    }

    .method public hidebysig static void Write(int16& location, int16 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i2
      ret
    }

    .method public hidebysig static uint16 Read(uint16& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.u2
      ret
    }

    .method public hidebysig static void Write(uint16& location, uint16 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i2
      ret
    }

    .method public hidebysig static uint32 Read(uint32& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.u4
      ret
    }

    .method public hidebysig static void Write(uint32& location, uint32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i4
      ret
    }

    .method public hidebysig static uint64 Read(uint64& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i8
      ret
    }

    .method public hidebysig static void Write(uint64& location, uint64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i8
      ret
    }

    .method public hidebysig static float32 Read(float32& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.r4
      ret
    }

    .method public hidebysig static void Write(float32& location, float32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.r4
      ret
    }

    .method public hidebysig static float64 Read(float64& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.r8
      ret
    }

    .method public hidebysig static void Write(float64& location, float64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.r8
      ret
    }

    .method public hidebysig static native int Read(native int& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i
      ret
    }

    .method public hidebysig static void Write(native int& location, native int 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i
      ret
    }

    .method public hidebysig static native uint Read(native uint& location) cil managed
    {
      .maxstack 8
      ldarg.0
      volatile.
      ldind.i
      ret
    }

    .method public hidebysig static void Write(native uint& location, native uint 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      volatile.
      stind.i
      ret
    }
  }

  // The thread pool's wait primitive; the runtime keeps the native semaphore.
  .class assembly auto ansi sealed beforefieldinit LowLevelLifoSemaphore extends System.Object
  {
    .method assembly hidebysig static native int InitInternal() cil managed internalcall
    {
    }

    .method assembly hidebysig static void DeleteInternal(native int semaphore) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool TimedWaitInternal(native int semaphore, int32 timeoutMs) cil managed internalcall
    {
    }

    .method assembly hidebysig static void ReleaseInternal(native int semaphore, int32 count) cil managed internalcall
    {
    }
  }
}
