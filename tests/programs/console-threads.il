// Four threads write 1000 lines each to the console at once: every line arrives whole (the
// output's lines, sorted, are exactly the 4000 written).
.assembly extern System.Private.CoreLib {}
.assembly 'console-threads' {}
.class public auto ansi Writer extends [System.Private.CoreLib]System.Object
{
  .field private string line

  .method public specialname rtspecialname instance void .ctor(string line) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld string Writer::line
    ret
  }

  .method public instance void Run() cil managed
  {
    .maxstack 3
    .locals init (int32 V_i)
  Loop:
    ldarg.0
    ldfld string Writer::line
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.0
    ldc.i4.1
    add
    dup
    stloc.0
    ldc.i4 1000
    blt.s Loop
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static class [System.Private.CoreLib]System.Threading.Thread Start(string line) cil managed
  {
    .maxstack 3
    ldarg.0
    newobj instance void Writer::.ctor(string)
    ldftn instance void Writer::Run()
    newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    dup
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    .locals init (class [System.Private.CoreLib]System.Threading.Thread V_a,
                  class [System.Private.CoreLib]System.Threading.Thread V_b,
                  class [System.Private.CoreLib]System.Threading.Thread V_c,
                  class [System.Private.CoreLib]System.Threading.Thread V_d)
    ldstr "first thread: a line long enough that a torn write would show in the middle of it"
    call class [System.Private.CoreLib]System.Threading.Thread Program::Start(string)
    stloc.0
    ldstr "second thread: a line long enough that a torn write would show in the middle of it"
    call class [System.Private.CoreLib]System.Threading.Thread Program::Start(string)
    stloc.1
    ldstr "third thread: a line long enough that a torn write would show in the middle of it"
    call class [System.Private.CoreLib]System.Threading.Thread Program::Start(string)
    stloc.2
    ldstr "fourth thread: a line long enough that a torn write would show in the middle of it"
    call class [System.Private.CoreLib]System.Threading.Thread Program::Start(string)
    stloc.3
    ldloc.0
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.1
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.2
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.3
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldc.i4.s 100
    ret
  }
}
