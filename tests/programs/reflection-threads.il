// Eight threads released together query and invoke through reflection at the same moment, so
// the reflection caches (type objects, member lists, method and field objects, invoke plans)
// are filled by several threads at once while the collector runs: each thread 300 times finds
// Target.Twice by name and invokes it with its own argument, reads Target.Value through its
// FieldInfo, resolves "Target" by name and counts Target's public methods. Every answer must
// equal the one Main took before the threads started. Returns 1 when any answer differs, 2 when
// a thread died; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'reflection-threads' {}
.class public auto ansi Target extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  { ldc.i4.7 stsfld int32 Target::Value ret }
  .method public static int32 Twice(int32 x) cil managed { ldarg.0 ldc.i4.2 mul ret }
  .method public static int32 Thrice(int32 x) cil managed { ldarg.0 ldc.i4.3 mul ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Go
  .field public static int32 Ready
  .field public static int32 Wrong
  .field public static int32 Finished
  .field public static int32 MethodCount

  .method private static class [System.Private.CoreLib]System.Type TargetType() cil managed
  {
    ldtoken Target
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }

  .method private static void Bad() cil managed
  {
    ldsflda int32 Program::Wrong
    call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&)
    pop
    ret
  }

  // One round of the four queries with argument i.
  .method private static void Round(int32 i) cil managed
  {
    .locals init (object[] args)
    ldc.i4.1 newarr [System.Private.CoreLib]System.Object stloc.0
    ldloc.0 ldc.i4.0 ldarg.0 box [System.Private.CoreLib]System.Int32 stelem.ref
    call class [System.Private.CoreLib]System.Type Program::TargetType()
    ldstr "Twice"
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Type::GetMethod(string)
    ldnull ldloc.0
    callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any [System.Private.CoreLib]System.Int32
    ldarg.0 ldc.i4.2 mul
    beq.s FIELD
    call void Program::Bad()
  FIELD:
    call class [System.Private.CoreLib]System.Type Program::TargetType()
    ldstr "Value"
    callvirt instance class [System.Private.CoreLib]System.Reflection.FieldInfo [System.Private.CoreLib]System.Type::GetField(string)
    ldnull
    callvirt instance object [System.Private.CoreLib]System.Reflection.FieldInfo::GetValue(object)
    unbox.any [System.Private.CoreLib]System.Int32
    ldc.i4.7
    beq.s BYNAME
    call void Program::Bad()
  BYNAME:
    ldstr "Target"
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetType(string)
    call class [System.Private.CoreLib]System.Type Program::TargetType()
    beq.s METHODS
    call void Program::Bad()
  METHODS:
    call class [System.Private.CoreLib]System.Type Program::TargetType()
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo[] [System.Private.CoreLib]System.Type::GetMethods()
    ldlen conv.i4
    ldsfld int32 Program::MethodCount
    beq.s DONE
    call void Program::Bad()
  DONE:
    ret
  }

  .method public static void Body() cil managed
  {
    .locals init (int32 i)
    ldsflda int32 Program::Ready call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
  SPIN:
    ldsflda int32 Program::Go volatile. ldind.i4 brfalse SPIN
  LOOP:
    ldloc.0 call void Program::Round(int32)
    ldloc.0 ldc.i4.s 100 rem brtrue.s NEXT
    call void [System.Private.CoreLib]System.GC::Collect()
  NEXT:
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 300 blt LOOP
    ldsflda int32 Program::Finished call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Threading.Thread[] ts, int32 i)
    call class [System.Private.CoreLib]System.Type Program::TargetType()
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo[] [System.Private.CoreLib]System.Type::GetMethods()
    ldlen conv.i4 stsfld int32 Program::MethodCount
    ldc.i4.8 newarr [System.Private.CoreLib]System.Threading.Thread stloc.0
  MAKE:
    ldloc.0 ldloc.1
    ldnull ldftn void Program::Body()
    newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stelem.ref
    ldloc.0 ldloc.1 ldelem.ref callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4.8 blt MAKE
  WAIT_READY:
    ldsflda int32 Program::Ready volatile. ldind.i4 ldc.i4.8 blt WAIT_READY
    ldsflda int32 Program::Go ldc.i4.1 volatile. stind.i4
    ldc.i4.0 stloc.1
  JOIN:
    ldloc.0 ldloc.1 ldelem.ref callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4.8 blt JOIN
    ldsfld int32 Program::Finished ldc.i4.8 beq.s ALL
    ldc.i4.2 ret
  ALL:
    ldsfld int32 Program::Wrong brfalse.s OK
    ldc.i4.1 ret
  OK:
    ldc.i4.s 100 ret
  }
}
