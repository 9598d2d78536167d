// Thread-static fields across threads: eight threads each find every [ThreadStatic] field at its
// default (an int, a long, a reference and a 5,000-byte struct), build their own values (a chain
// of 500 objects under collections among them) and find only their own at the end; the main
// thread's values are untouched by them; a class constructor's store to a thread-static field is
// seen only by the thread that ran it, and a thread-static read alone runs that constructor; a
// thread started after the others died starts from the defaults again.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'thread-statics' {}

// Larger than the first two thread-static chunks can give after the fields before it.
.class public explicit ansi sealed Big extends [System.Private.CoreLib]System.ValueType
{
  .pack 1
  .size 5000
  .field [0] public int32 First
  .field [4996] public int32 Last
}

.class public auto ansi Node extends [System.Private.CoreLib]System.Object
{
  .field public int32 Value
  .field public class Node Next
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 v, class Node next) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Node::Value
    ldarg.0 ldarg.2 stfld class Node Node::Next
    ret
  }
}

.class public auto ansi PerThread extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Number
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .field public static int64 Wide
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .field public static class Node Chain
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .field public static valuetype Big Block
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  // An ordinary static: one for every thread.
  .field public static int32 Bad

  // 0 when every field holds its default on the calling thread.
  .method public static int32 Defaults() cil managed
  {
    ldsfld int32 PerThread::Number brtrue NOT
    ldsfld int64 PerThread::Wide brtrue NOT
    ldsfld class Node PerThread::Chain brtrue NOT
    ldsflda valuetype Big PerThread::Block ldfld int32 Big::First brtrue NOT
    ldsflda valuetype Big PerThread::Block ldfld int32 Big::Last brtrue NOT
    ldc.i4.0 ret
  NOT: ldc.i4.1 ret
  }

  // Fills the fields from id over 500 rounds, collecting now and then.
  .method public static void Fill(int32 id) cil managed
  {
    .locals init (int32 i)
  LOOP:
    ldsfld int32 PerThread::Number ldarg.0 add stsfld int32 PerThread::Number
    ldsfld int64 PerThread::Wide ldarg.0 conv.i8 ldc.i4.s 32 shl add stsfld int64 PerThread::Wide
    ldloc.0 ldarg.0 mul ldsfld class Node PerThread::Chain newobj instance void Node::.ctor(int32, class Node)
    stsfld class Node PerThread::Chain
    ldsflda valuetype Big PerThread::Block ldarg.0 stfld int32 Big::First
    ldsflda valuetype Big PerThread::Block ldloc.0 stfld int32 Big::Last
    ldloc.0 ldc.i4 127 and brtrue NEXT
    call void [System.Private.CoreLib]System.GC::Collect()
  NEXT:
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 500 blt LOOP
    ret
  }

  // 0 when the fields hold what Fill(id) left, else the number of the first wrong one.
  .method public static int32 Check(int32 id) cil managed
  {
    .locals init (class Node n, int32 i)
    ldsfld int32 PerThread::Number ldarg.0 ldc.i4 500 mul beq WIDE
    ldc.i4.1 ret
  WIDE:
    ldsfld int64 PerThread::Wide ldarg.0 conv.i8 ldc.i4 500 conv.i8 mul ldc.i4.s 32 shl beq BLOCK
    ldc.i4.2 ret
  BLOCK:
    ldsflda valuetype Big PerThread::Block ldfld int32 Big::First ldarg.0 beq LAST
    ldc.i4.3 ret
  LAST:
    ldsflda valuetype Big PerThread::Block ldfld int32 Big::Last ldc.i4 499 beq CHAIN
    ldc.i4.4 ret
    // The chain holds (499 .. 0) * id, newest first.
  CHAIN:
    ldsfld class Node PerThread::Chain stloc.0
    ldc.i4 499 stloc.1
  WALK:
    ldloc.0 brfalse END
    ldloc.0 ldfld int32 Node::Value ldloc.1 ldarg.0 mul beq STEP
    ldc.i4.5 ret
  STEP:
    ldloc.0 ldfld class Node Node::Next stloc.0
    ldloc.1 ldc.i4.1 sub stloc.1
    br WALK
  END:
    ldloc.1 ldc.i4.m1 beq OK
    ldc.i4.6 ret
  OK: ldc.i4.0 ret
  }
}

// A class constructor that stores to a thread-static field: only its own thread sees the store.
.class public auto ansi Seeded extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .field public static int32 Plain
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldc.i4.5 stsfld int32 Seeded::Value
    ldc.i4.1 stsfld int32 Seeded::Plain
    ret
  }
}

// A class whose only static is thread-static: reading it runs the class constructor first, on
// the reading thread, whether the class is initialised before the first call or exactly at it.
.class public auto ansi Lone extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  { ldc.i4.7 stsfld int32 Lone::Value ret }
}
.class public auto ansi beforefieldinit LoneEager extends [System.Private.CoreLib]System.Object
{
  .field public static int64 Value
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  { ldc.i8 0x123456789 stsfld int64 LoneEager::Value ret }
}

.class public auto ansi Worker extends [System.Private.CoreLib]System.Object
{
  .field public int32 Id
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 id) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Worker::Id
    ret
  }
  // Any failure counts in PerThread::Bad.
  .method public hidebysig instance void Run() cil managed
  {
    call int32 PerThread::Defaults() brtrue FAIL
    ldsfld int32 Seeded::Value brtrue FAIL
    ldsfld int32 Lone::Value brtrue FAIL
    ldsfld int64 LoneEager::Value brtrue FAIL
    ldarg.0 ldfld int32 Worker::Id call void PerThread::Fill(int32)
    ldarg.0 ldfld int32 Worker::Id call int32 PerThread::Check(int32) brtrue FAIL
    ret
  FAIL:
    ldsflda int32 PerThread::Bad call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static class [System.Private.CoreLib]System.Threading.Thread Start(int32 id) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Threading.Thread t)
    ldarg.0 newobj instance void Worker::.ctor(int32)
    ldftn instance void Worker::Run()
    newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stloc.0 ldloc.0 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldloc.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Threading.Thread[] ts, int32 i)
    // A thread-static read alone runs its class's constructor on this thread.
    ldsfld int32 Lone::Value ldc.i4.7 beq LONE_EAGER
    ldc.i4.s 13 ret
  LONE_EAGER: ldsfld int64 LoneEager::Value ldc.i8 0x123456789 beq DEFAULTS
    ldc.i4.s 14 ret
    // The main thread starts from the defaults and runs the class constructor.
  DEFAULTS: call int32 PerThread::Defaults() brfalse C2
    ldc.i4.1 ret
  C2: ldsfld int32 Seeded::Plain ldc.i4.1 beq C2_SEEDED
    ldc.i4.s 12 ret
  C2_SEEDED: ldsfld int32 Seeded::Value ldc.i4.5 beq C3
    ldc.i4.2 ret
  C3: ldc.i4.s 9 call void PerThread::Fill(int32)
    ldc.i4.8 newarr [System.Private.CoreLib]System.Threading.Thread stloc.0
  START:
    ldloc.0 ldloc.1 ldloc.1 ldc.i4.1 add call class [System.Private.CoreLib]System.Threading.Thread Program::Start(int32) stelem.ref
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4.8 blt START
    ldc.i4.0 stloc.1
  JOIN:
    ldloc.0 ldloc.1 ldelem.ref ldc.i4 60000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue JOINED
    ldc.i4.3 ret
  JOINED:
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4.8 blt JOIN
    ldsfld int32 PerThread::Bad brfalse C4
    ldc.i4.4 ret
    // The workers' values never reached the main thread's fields.
  C4: call void [System.Private.CoreLib]System.GC::Collect()
    ldc.i4.s 9 call int32 PerThread::Check(int32) brfalse C5
    ldc.i4.5 ret
  C5: ldsfld int32 Seeded::Value ldc.i4.5 beq C6
    ldc.i4.6 ret
    // A thread started after the others ended gets fresh fields.
  C6: ldc.i4.s 10 call class [System.Private.CoreLib]System.Threading.Thread Program::Start(int32)
    ldc.i4 60000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue C7
    ldc.i4.7 ret
  C7: ldsfld int32 PerThread::Bad brfalse DONE
    ldc.i4.8 ret
  DONE: ldc.i4.s 100 ret
  }
}
