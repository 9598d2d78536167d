// Thread.Interrupt on threads in Sleep, in Join and running. An interrupt ends the wait the
// thread sleeps in without an exception: a Sleep(60000) returns early; a Join keeps waiting
// (the interrupt carries nothing to throw) and returns once the joined thread ends; a thread
// interrupted while it runs is not in a wait, so nothing happens: its later Sleep(60000) goes on
// until a second interrupt. A waiting target is interrupted once it reports wait-sleep-join.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'thread-interrupt' {}

.class public auto ansi Target extends [System.Private.CoreLib]System.Object
{
  .field public class [System.Private.CoreLib]System.Threading.Thread Other
  .field public bool Open
  .field public bool Running
  .field public bool Go
  // 1: the wait returned; 2: it threw ThreadInterruptedException.
  .field public int32 Outcome
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }

  .method public hidebysig instance void LongSleep() cil managed
  {
    .try {
      ldc.i4 60000 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
      ldarg.0 ldc.i4.1 stfld int32 Target::Outcome
      leave DONE
    } catch [System.Private.CoreLib]System.Threading.ThreadInterruptedException {
      pop
      ldarg.0 ldc.i4.2 stfld int32 Target::Outcome
      leave DONE
    }
  DONE: ret
  }

  // Waits on this object until Open is set.
  .method public hidebysig instance void Block() cil managed
  {
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
  SHUT:
    ldarg.0 volatile. ldfld bool Target::Open brtrue OPEN
    ldarg.0 call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object) pop
    br SHUT
  OPEN:
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ret
  }

  .method public hidebysig instance void JoinOther() cil managed
  {
    .try {
      ldarg.0 ldfld class [System.Private.CoreLib]System.Threading.Thread Target::Other
      callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
      ldarg.0 ldc.i4.1 stfld int32 Target::Outcome
      leave DONE
    } catch [System.Private.CoreLib]System.Threading.ThreadInterruptedException {
      pop
      ldarg.0 ldc.i4.2 stfld int32 Target::Outcome
      leave DONE
    }
  DONE: ret
  }

  // Spins until Go, then sleeps a minute.
  .method public hidebysig instance void SpinThenSleep() cil managed
  {
    ldarg.0 ldc.i4.1 volatile. stfld bool Target::Running
  SPIN:
    ldarg.0 volatile. ldfld bool Target::Go brfalse SPIN
    .try {
      ldc.i4 60000 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
      ldarg.0 ldc.i4.1 stfld int32 Target::Outcome
      leave DONE
    } catch [System.Private.CoreLib]System.Threading.ThreadInterruptedException {
      pop
      ldarg.0 ldc.i4.2 stfld int32 Target::Outcome
      leave DONE
    }
  DONE: ret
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

  // Waits (up to about 20 s) until the thread reports wait-sleep-join; false if it never does.
  .method public static bool WaitsSoon(class [System.Private.CoreLib]System.Threading.Thread t) cil managed
  {
    .locals init (int32 i)
  POLL:
    ldarg.0 callvirt instance valuetype [System.Private.CoreLib]System.Threading.ThreadState [System.Private.CoreLib]System.Threading.Thread::get_ThreadState()
    ldc.i4.s 32 and brtrue YES
    ldc.i4.1 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 20000 blt POLL
    ldc.i4.0 ret
  YES: ldc.i4.1 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Target g, class [System.Private.CoreLib]System.Threading.Thread t,
                  class Target b, class [System.Private.CoreLib]System.Threading.Thread blocked,
                  class [System.Private.CoreLib]System.Threading.Thread joiner)
    // Sleep: an interrupt ends it early, without an exception.
    newobj instance void Target::.ctor() stloc.0
    ldloc.0 ldftn instance void Target::LongSleep() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(object, native int) stloc.1
    ldloc.1 call bool Program::WaitsSoon(class [System.Private.CoreLib]System.Threading.Thread) brtrue S1
    ldc.i4.1 ret
  S1: ldloc.1 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Interrupt()
    ldloc.1 ldc.i4 20000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue S2
    ldc.i4.2 ret
  S2: ldloc.0 ldfld int32 Target::Outcome ldc.i4.1 beq J1
    ldc.i4.3 ret

    // Join: the interrupted joiner keeps waiting and returns once the joined thread ends.
  J1: newobj instance void Target::.ctor() stloc.2
    ldloc.2 ldftn instance void Target::Block() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(object, native int) stloc.3
    newobj instance void Target::.ctor() stloc.0
    ldloc.0 ldloc.3 stfld class [System.Private.CoreLib]System.Threading.Thread Target::Other
    ldloc.0 ldftn instance void Target::JoinOther() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(object, native int) stloc.s joiner
    ldloc.s joiner call bool Program::WaitsSoon(class [System.Private.CoreLib]System.Threading.Thread) brtrue J2
    ldc.i4.5 ret
  J2: ldloc.s joiner callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Interrupt()
    ldloc.s joiner ldc.i4.s 50 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brfalse J3
    ldc.i4.6 ret
  J3: ldloc.0 ldfld int32 Target::Outcome brfalse J4
    ldc.i4.7 ret
  J4: ldloc.2 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldloc.2 ldc.i4.1 volatile. stfld bool Target::Open
    ldloc.2 call void [System.Private.CoreLib]System.Threading.Monitor::PulseAll(object)
    ldloc.2 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ldloc.s joiner ldc.i4 20000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue J5
    ldc.i4.8 ret
  J5: ldloc.0 ldfld int32 Target::Outcome ldc.i4.1 beq J6
    ldc.i4.s 9 ret
  J6: ldloc.3 ldc.i4 20000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue R1
    ldc.i4.s 10 ret

    // Running: the interrupt finds no wait and is dropped; the later Sleep is not cut short by
    // it, only by a second interrupt.
  R1: newobj instance void Target::.ctor() stloc.0
    ldloc.0 ldftn instance void Target::SpinThenSleep() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(object, native int) stloc.1
  R_WAIT:
    ldloc.0 volatile. ldfld bool Target::Running brtrue R2
    ldc.i4.1 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    br R_WAIT
  R2: ldloc.1 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Interrupt()
    ldloc.0 ldc.i4.1 volatile. stfld bool Target::Go
    ldloc.1 call bool Program::WaitsSoon(class [System.Private.CoreLib]System.Threading.Thread) brtrue R3
    ldc.i4.s 11 ret
  R3: ldloc.1 ldc.i4 300 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brfalse R4
    ldc.i4.s 12 ret
  R4: ldloc.1 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Interrupt()
    ldloc.1 ldc.i4 20000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue R5
    ldc.i4.s 13 ret
  R5: ldloc.0 ldfld int32 Target::Outcome ldc.i4.1 beq DONE
    ldc.i4.s 14 ret
  DONE: ldc.i4.s 100 ret
  }
}
