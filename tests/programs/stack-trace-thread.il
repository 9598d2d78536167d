// An exception nobody catches on a started thread: the report names that thread's frames (from
// the throw to the thread's start in the core library), and the process exits with 1.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-trace-thread' {}

.namespace N
{
  .class public auto ansi Worker extends [System.Private.CoreLib]System.Object
  {
    .method public static void Fail(string what) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
      throw
    }

    .method public static void Run() cil managed noinlining
    {
      .maxstack 8
      ldstr "worker failed"
      call void N.Worker::Fail(string)
      ret
    }

    .method public static int32 Main(string[] args) cil managed
    {
      .entrypoint
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Threading.Thread V_thread)
      ldnull
      ldftn void N.Worker::Run()
      newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
      newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
      stloc.0
      ldloc.0
      callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
      ldloc.0
      callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
      ldc.i4 100
      ret
    }
  }
}
