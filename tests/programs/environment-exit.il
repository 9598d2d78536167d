// Two threads call Environment.Exit at once (each waits until both have arrived): the first to
// get there runs the shutdown, so the ProcessExit handlers run once, and the process ends with its
// exit code; the other thread only ends itself.
.assembly extern System.Private.CoreLib {}
.assembly 'environment-exit' {}

.namespace N
{
  .class public auto ansi E extends [System.Private.CoreLib]System.Object
  {
    .field static int32 arrived

    .method public static void OnExit(object sender, class [System.Private.CoreLib]System.EventArgs args) cil managed
    {
      .maxstack 8
      ldstr "process exit"
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      ret
    }

    .method public static void Leave() cil managed
    {
      .maxstack 8
      ldsflda int32 N.E::arrived
      call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&)
      pop
    Wait:
      ldsflda int32 N.E::arrived
      volatile.
      ldind.i4
      ldc.i4.2
      bge.s Exit
      call bool [System.Private.CoreLib]System.Threading.Thread::Yield()
      pop
      br.s Wait
    Exit:
      ldc.i4 100
      call void [System.Private.CoreLib]System.Environment::Exit(int32)
      ret
    }

    .method static class [System.Private.CoreLib]System.Threading.Thread Start() cil managed
    {
      .maxstack 8
      ldnull
      ldftn void N.E::Leave()
      newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
      newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
      dup
      callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
      ret
    }

    .method public static int32 Main() cil managed
    {
      .entrypoint
      .maxstack 8
      ldnull
      ldftn void N.E::OnExit(object, class [System.Private.CoreLib]System.EventArgs)
      newobj instance void [System.Private.CoreLib]System.EventHandler::.ctor(object, native int)
      call void [System.Private.CoreLib]System.AppContext::add_ProcessExit(class [System.Private.CoreLib]System.EventHandler)
      call class [System.Private.CoreLib]System.Threading.Thread N.E::Start()
      call class [System.Private.CoreLib]System.Threading.Thread N.E::Start()
      callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
      callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
      ldstr "not reached"
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      ldc.i4.1
      ret
    }
  }
}
