// Monitor waits and thread control: a bounded queue guarded by Wait/PulseAll between four
// producers and four consumers (every item consumed exactly once), a Wait that times out
// (false), a Join that times out on a blocked thread and succeeds once it is released, an
// Interrupt that ends another thread's endless Wait (the wait returns, unpulsed, with the lock
// regained), a thread interrupting itself (nothing happens: its next Sleep sleeps and returns),
// and Sleep(0)/Sleep(n)/Yield.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'monitor-wait' {}

// Sixteen slots; head and count under the queue's own lock.
.class public auto ansi Queue extends [System.Private.CoreLib]System.Object
{
  .field public int32[] Slots
  .field public int32 Head
  .field public int32 Count
  // Seen[v] counts how often item v was taken.
  .field public int32[] Seen
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldc.i4.s 16 newarr [System.Private.CoreLib]System.Int32 stfld int32[] Queue::Slots
    ldarg.0 ldc.i4 4000 newarr [System.Private.CoreLib]System.Int32 stfld int32[] Queue::Seen
    ret
  }
  .method public hidebysig instance void Put(int32 v) cil managed
  {
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
  FULL:
    ldarg.0 ldfld int32 Queue::Count ldc.i4.s 16 blt ROOM
    ldarg.0 call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object) pop
    br FULL
  ROOM:
    ldarg.0 ldfld int32[] Queue::Slots
    ldarg.0 ldfld int32 Queue::Head ldarg.0 ldfld int32 Queue::Count add ldc.i4.s 15 and
    ldarg.1 stelem.i4
    ldarg.0 ldarg.0 ldfld int32 Queue::Count ldc.i4.1 add stfld int32 Queue::Count
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::PulseAll(object)
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ret
  }
  .method public hidebysig instance void Take() cil managed
  {
    .locals init (int32 v)
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
  EMPTY:
    ldarg.0 ldfld int32 Queue::Count brtrue ITEM
    ldarg.0 call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object) pop
    br EMPTY
  ITEM:
    ldarg.0 ldfld int32[] Queue::Slots ldarg.0 ldfld int32 Queue::Head ldelem.i4 stloc.0
    ldarg.0 ldarg.0 ldfld int32 Queue::Head ldc.i4.1 add ldc.i4.s 15 and stfld int32 Queue::Head
    ldarg.0 ldarg.0 ldfld int32 Queue::Count ldc.i4.1 sub stfld int32 Queue::Count
    ldarg.0 ldfld int32[] Queue::Seen ldloc.0 ldelema [System.Private.CoreLib]System.Int32
    dup ldind.i4 ldc.i4.1 add stind.i4
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::PulseAll(object)
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ret
  }
}

// One producer or consumer: 1000 items each.
.class public auto ansi Worker extends [System.Private.CoreLib]System.Object
{
  .field public class Queue Q
  .field public int32 Base
  .method public hidebysig specialname rtspecialname instance void .ctor(class Queue q, int32 b) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld class Queue Worker::Q
    ldarg.0 ldarg.2 stfld int32 Worker::Base
    ret
  }
  .method public hidebysig instance void Produce() cil managed
  {
    .locals init (int32 i)
  LOOP:
    ldarg.0 ldfld class Queue Worker::Q ldarg.0 ldfld int32 Worker::Base ldloc.0 add
    callvirt instance void Queue::Put(int32)
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 1000 blt LOOP
    ret
  }
  .method public hidebysig instance void Consume() cil managed
  {
    .locals init (int32 i)
  LOOP:
    ldarg.0 ldfld class Queue Worker::Q callvirt instance void Queue::Take()
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 1000 blt LOOP
    ret
  }
}

// A thread blocked on a gate until Open; a waiter that records how its Wait ended.
.class public auto ansi Gate extends [System.Private.CoreLib]System.Object
{
  .field public bool Open
  .field public bool Waiting
  // 1: the Wait ended with ThreadInterruptedException; 2: it returned false; 3: it returned true.
  .field public int32 Outcome
  // 1: Sleep after a self-interrupt threw; 2: it returned.
  .field public int32 SleepOutcome
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig instance void Block() cil managed
  {
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
  SHUT:
    ldarg.0 ldfld bool Gate::Open brtrue OPEN
    ldarg.0 call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object) pop
    br SHUT
  OPEN:
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ret
  }
  // Waits without end under the lock; only an interrupt ends it.
  .method public hidebysig instance void WaitForInterrupt() cil managed
  {
    .locals init (bool taken)
    .try {
      ldarg.0 ldloca.s taken call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
      ldarg.0 ldc.i4.1 stfld bool Gate::Waiting
      .try {
        ldarg.0 ldarg.0 call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object)
        ldc.i4.2 add stfld int32 Gate::Outcome
        leave DONE
      } catch [System.Private.CoreLib]System.Threading.ThreadInterruptedException {
        pop
        ldarg.0 ldc.i4.1 stfld int32 Gate::Outcome
        leave DONE
      }
    DONE: leave END
    } finally {
      ldloc.0 brfalse.s OUT
      ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    OUT: endfinally
    }
  END: ret
  }
  // Interrupts itself (which does nothing), then sleeps briefly.
  .method public hidebysig instance void InterruptSelfThenSleep() cil managed
  {
    call class [System.Private.CoreLib]System.Threading.Thread [System.Private.CoreLib]System.Threading.Thread::get_CurrentThread()
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Interrupt()
    .try {
      ldc.i4.5 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
      ldarg.0 ldc.i4.2 stfld int32 Gate::SleepOutcome
      leave END
    } catch [System.Private.CoreLib]System.Threading.ThreadInterruptedException {
      pop
      ldarg.0 ldc.i4.1 stfld int32 Gate::SleepOutcome
      leave END
    }
  END: ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static class [System.Private.CoreLib]System.Threading.Thread Run(object target, native int fn) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Threading.Thread t)
    ldarg.0 ldarg.1 newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stloc.0 ldloc.0 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldloc.0 ret
  }

  // The queue: 4 producers and 4 consumers; 0 when every item was taken once, else 1.
  .method public static int32 QueueCheck() cil managed
  {
    .locals init (class Queue q, class [System.Private.CoreLib]System.Threading.Thread[] ts, int32 i)
    newobj instance void Queue::.ctor() stloc.0
    ldc.i4.8 newarr [System.Private.CoreLib]System.Threading.Thread stloc.1
  MAKE:
    ldloc.1 ldloc.2
    ldloc.0 ldloc.2 ldc.i4 1000 mul newobj instance void Worker::.ctor(class Queue, int32)
    ldloc.2 ldc.i4.4 blt PRODUCER
    ldftn instance void Worker::Consume()
    br MADE
  PRODUCER:
    ldftn instance void Worker::Produce()
  MADE:
    call class [System.Private.CoreLib]System.Threading.Thread Program::Run(object, native int)
    stelem.ref
    ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4.8 blt MAKE
    ldc.i4.0 stloc.2
  JOIN:
    ldloc.1 ldloc.2 ldelem.ref ldc.i4 60000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue JOINED
    ldc.i4.1 ret
  JOINED:
    ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4.8 blt JOIN
    ldloc.0 ldfld int32 Queue::Count brfalse EMPTY
    ldc.i4.1 ret
  EMPTY:
    ldc.i4.0 stloc.2
  SEEN:
    ldloc.0 ldfld int32[] Queue::Seen ldloc.2 ldelem.i4 ldc.i4.1 beq ONCE
    ldc.i4.1 ret
  ONCE:
    ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4 4000 blt SEEN
    ldc.i4.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Gate g, class [System.Private.CoreLib]System.Threading.Thread t, bool waiting)
    call int32 Program::QueueCheck() brfalse C2
    ldc.i4.1 ret
    // A Wait nobody pulses times out.
  C2: newobj instance void Gate::.ctor() stloc.0
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldloc.0 ldc.i4.s 20 call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object, int32)
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    brfalse C3
    ldc.i4.2 ret
    // Join times out while the thread is blocked, then succeeds once the gate opens.
  C3: ldloc.0 ldftn instance void Gate::Block() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(object, native int) stloc.1
    ldloc.1 ldc.i4.s 20 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brfalse C3_OPEN
    ldc.i4.3 ret
  C3_OPEN:
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldloc.0 ldc.i4.1 stfld bool Gate::Open
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::PulseAll(object)
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ldloc.1 ldc.i4 60000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue C4
    ldc.i4.4 ret
  C4: ldloc.1 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::get_IsAlive() brfalse C5
    ldc.i4.5 ret
    // Interrupt ends a Wait: the waiter is in Wait once the main thread holds the lock and
    // sees Waiting (the waiter set it under the lock, which only Wait gives up).
  C5: newobj instance void Gate::.ctor() stloc.0
    ldloc.0 ldftn instance void Gate::WaitForInterrupt() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(object, native int) stloc.1
  POLL:
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldloc.0 ldfld bool Gate::Waiting stloc.2
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ldloc.2 brtrue INTERRUPT
    ldc.i4.1 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    br POLL
  INTERRUPT:
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Interrupt()
    ldloc.1 ldc.i4 60000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue C6
    ldc.i4.6 ret
  C6: ldloc.0 ldfld int32 Gate::Outcome ldc.i4.2 beq C7
    ldc.i4.7 ret
    // A thread that interrupted itself sleeps as usual.
  C7: ldloc.0 ldftn instance void Gate::InterruptSelfThenSleep() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(object, native int) stloc.1
    ldloc.1 ldc.i4 20000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue C8
    ldc.i4.8 ret
  C8: ldloc.0 ldfld int32 Gate::SleepOutcome ldc.i4.2 beq C9
    ldc.i4.s 9 ret
    // Sleep and Yield return.
  C9: ldc.i4.0 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    ldc.i4.5 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    call bool [System.Private.CoreLib]System.Threading.Thread::Yield() pop
    ldc.i4.s 100 ret
  }
}
