// producer-consumer: three producer threads put 20000 numbers each into a bounded buffer of 16
// slots guarded by a monitor (Wait while full or empty, PulseAll after each change); two consumer
// threads take them until every producer is done and the buffer is empty, adding what they take.
// Every item also bumps a shared counter with Interlocked.Increment. Exits 100 when the consumed
// count, the sum and the counter all match what was produced, 1 otherwise.
.assembly extern System.Private.CoreLib {}
.assembly 'producer-consumer' {}
.class public auto ansi Buffer extends [System.Private.CoreLib]System.Object
{
  .field public int32[] Slots
  .field public int32 Head
  .field public int32 Count
  .field public int32 ProducersLeft
  .field public int64 Sum
  .field public int32 Taken
  .field public int32 Counter

  .method public hidebysig specialname rtspecialname instance void .ctor(int32 producers) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldc.i4.s 16
    newarr [System.Private.CoreLib]System.Int32
    stfld int32[] Buffer::Slots
    ldarg.0
    ldarg.1
    stfld int32 Buffer::ProducersLeft
    ret
  }

  .method public instance void Put(int32 v) cil managed
  {
    ldarg.0
    call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    .try
    {
    Full:
      ldarg.0
      ldfld int32 Buffer::Count
      ldc.i4.s 16
      blt.s Room
      ldarg.0
      call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object)
      pop
      br.s Full
    Room:
      // Slots[(Head + Count) % 16] = v
      ldarg.0
      ldfld int32[] Buffer::Slots
      ldarg.0
      ldfld int32 Buffer::Head
      ldarg.0
      ldfld int32 Buffer::Count
      add
      ldc.i4.s 16
      rem
      ldarg.1
      stelem.i4
      ldarg.0
      ldarg.0
      ldfld int32 Buffer::Count
      ldc.i4.1
      add
      stfld int32 Buffer::Count
      ldarg.0
      call void [System.Private.CoreLib]System.Threading.Monitor::PulseAll(object)
      leave.s Done
    }
    finally
    {
      ldarg.0
      call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
      endfinally
    }
  Done:
    ret
  }

  // The next item, or false once every producer is done and the buffer is empty.
  .method public instance bool Take(int32& v) cil managed
  {
    .locals init (bool got)
    ldarg.0
    call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    .try
    {
    Empty:
      ldarg.0
      ldfld int32 Buffer::Count
      brtrue.s Some
      ldarg.0
      ldfld int32 Buffer::ProducersLeft
      brfalse.s Leave
      ldarg.0
      call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object)
      pop
      br.s Empty
    Some:
      ldarg.1
      ldarg.0
      ldfld int32[] Buffer::Slots
      ldarg.0
      ldfld int32 Buffer::Head
      ldelem.i4
      stind.i4
      ldarg.0
      ldarg.0
      ldfld int32 Buffer::Head
      ldc.i4.1
      add
      ldc.i4.s 16
      rem
      stfld int32 Buffer::Head
      ldarg.0
      ldarg.0
      ldfld int32 Buffer::Count
      ldc.i4.1
      sub
      stfld int32 Buffer::Count
      ldarg.0
      call void [System.Private.CoreLib]System.Threading.Monitor::PulseAll(object)
      ldc.i4.1
      stloc.0
    Leave:
      leave.s Done
    }
    finally
    {
      ldarg.0
      call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
      endfinally
    }
  Done:
    ldloc.0
    ret
  }

  .method public instance void ProducerDone() cil managed
  {
    ldarg.0
    call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldarg.0
    ldarg.0
    ldfld int32 Buffer::ProducersLeft
    ldc.i4.1
    sub
    stfld int32 Buffer::ProducersLeft
    ldarg.0
    call void [System.Private.CoreLib]System.Threading.Monitor::PulseAll(object)
    ldarg.0
    call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ret
  }

  // A producer's thread body: the numbers 1..20000.
  .method public instance void Produce() cil managed
  {
    .locals init (int32 i)
    ldc.i4.1
    stloc.0
  Loop:
    ldloc.0
    ldc.i4 20000
    bgt.s Done
    ldarg.0
    ldloc.0
    call instance void Buffer::Put(int32)
    ldarg.0
    ldflda int32 Buffer::Counter
    call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&)
    pop
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Loop
  Done:
    ldarg.0
    call instance void Buffer::ProducerDone()
    ret
  }

  // A consumer's thread body: adds what it takes into the shared sum under the monitor.
  .method public instance void Consume() cil managed
  {
    .locals init (int32 v, int64 sum, int32 taken)
  Loop:
    ldarg.0
    ldloca.s v
    call instance bool Buffer::Take(int32&)
    brfalse.s Done
    ldloc.1
    ldloc.0
    conv.i8
    add
    stloc.1
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Loop
  Done:
    ldarg.0
    call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldarg.0
    ldarg.0
    ldfld int64 Buffer::Sum
    ldloc.1
    add
    stfld int64 Buffer::Sum
    ldarg.0
    ldarg.0
    ldfld int32 Buffer::Taken
    ldloc.2
    add
    stfld int32 Buffer::Taken
    ldarg.0
    call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static class [System.Private.CoreLib]System.Threading.Thread Start(class Buffer b, bool producer) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Threading.Thread t)
    ldarg.0
    ldarg.1
    brfalse.s Consumer
    ldftn instance void Buffer::Produce()
    br.s Make
  Consumer:
    ldftn instance void Buffer::Consume()
  Make:
    newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stloc.0
    ldloc.0
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldloc.0
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Buffer b, class [System.Private.CoreLib]System.Threading.Thread[] threads, int32 i)
    ldc.i4.3
    newobj instance void Buffer::.ctor(int32)
    stloc.0
    ldc.i4.5
    newarr [System.Private.CoreLib]System.Threading.Thread
    stloc.1
  Spawn:
    ldloc.2
    ldc.i4.5
    bge.s Joined
    ldloc.1
    ldloc.2
    ldloc.0
    // threads 0-2 produce, 3-4 consume
    ldloc.2
    ldc.i4.3
    clt
    call class [System.Private.CoreLib]System.Threading.Thread Program::Start(class Buffer, bool)
    stelem.ref
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Spawn
  Joined:
    ldc.i4.0
    stloc.2
  Join:
    ldloc.2
    ldc.i4.5
    bge.s Report
    ldloc.1
    ldloc.2
    ldelem.ref
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Join
  Report:
    ldstr "items consumed: "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.0
    ldfld int32 Buffer::Taken
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldstr "sum of items: "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.0
    ldfld int64 Buffer::Sum
    call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldstr "counter: "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.0
    ldfld int32 Buffer::Counter
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    // 3 * 20000 items; 3 * (20000 * 20001 / 2) = 600030000
    ldloc.0
    ldfld int32 Buffer::Taken
    ldc.i4 60000
    bne.un.s Fail
    ldloc.0
    ldfld int64 Buffer::Sum
    ldc.i8 600030000
    bne.un.s Fail
    ldloc.0
    ldfld int32 Buffer::Counter
    ldc.i4 60000
    bne.un.s Fail
    ldc.i4.s 100
    ret
  Fail:
    ldc.i4.1
    ret
  }
}
