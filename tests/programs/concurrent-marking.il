// Linked structures rewritten while the old generation is marked: a long-lived list of 100,000
// nodes stays reachable (so a major mark has real work), and three threads each rewrite a ring of
// 1,000 slots 120 times, every new node linked to the slot written just before it and carrying
// an int32[16] whose first element repeats its value, with garbage between the nodes; each round
// ends by cutting the chain at its first node and keeping its last node for eight rounds, so
// each round's nodes live long enough to be promoted under every nursery collector. This
// allocates enough for the collector to start and finish old-generation cycles from allocation
// alone (no explicit collection). At the end every slot, chain and checksum is checked, the
// long-lived list is walked again, and the collector's counters must show old-generation
// collections. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'concurrent-marking' {}
.class public auto ansi Node extends [System.Private.CoreLib]System.Object
{
  .field public class Node Next
  .field public int32 Value
  .field public int32[] Data
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 v, class Node next) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Node::Value
    ldarg.0 ldarg.2 stfld class Node Node::Next
    ldarg.0 ldc.i4.s 16 newarr [System.Private.CoreLib]System.Int32 stfld int32[] Node::Data
    ldarg.0 ldfld int32[] Node::Data ldc.i4.0 ldarg.1 stelem.i4
    ret
  }
}
.class public auto ansi Ring extends [System.Private.CoreLib]System.Object
{
  .field public class Node[] Slots
  .field public class Node[] History
  .field public int32 Failure
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldc.i4 1000 newarr Node stfld class Node[] Ring::Slots
    ldarg.0 ldc.i4.8 newarr Node stfld class Node[] Ring::History
    ret
  }
  // 120 rounds over the 1,000 slots; slot i gets node (round * 1000 + i) linked to slot i - 1
  // (slot 0 to the last slot of the previous round, cut once the round is done).
  .method public hidebysig instance void Rewrite() cil managed
  {
    .locals init (int32 round, int32 i, class Node prev, int32[] garbage)
    ldc.i4.0 stloc.0
  ROUND:
    ldc.i4.0 stloc.1
  SLOT:
    ldloc.1 brtrue.s NOT_FIRST
    ldarg.0 ldfld class Node[] Ring::Slots ldc.i4 999 ldelem.ref stloc.2 br.s MAKE
  NOT_FIRST:
    ldarg.0 ldfld class Node[] Ring::Slots ldloc.1 ldc.i4.1 sub ldelem.ref stloc.2
  MAKE:
    ldarg.0 ldfld class Node[] Ring::Slots ldloc.1
    ldloc.0 ldc.i4 1000 mul ldloc.1 add ldloc.2 newobj instance void Node::.ctor(int32, class Node)
    stelem.ref
    ldc.i4.s 100 newarr [System.Private.CoreLib]System.Int32 stloc.3
    ldloc.3 ldc.i4.0 ldloc.1 stelem.i4
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4 1000 blt SLOT
    ldarg.0 ldfld class Node[] Ring::Slots ldc.i4.0 ldelem.ref ldnull stfld class Node Node::Next
    ldarg.0 ldfld class Node[] Ring::History ldloc.0 ldc.i4.7 and
    ldarg.0 ldfld class Node[] Ring::Slots ldc.i4 999 ldelem.ref stelem.ref
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 120 blt ROUND
    ret
  }
  // 0 when every slot holds its node of the last round, linked to the slot before, with its
  // array intact, and the chain from the last slot sums to the expected checksum; else a code.
  .method public hidebysig instance int32 Verify() cil managed
  {
    .locals init (int32 i, class Node n, int64 sum, int32 count)
    ldc.i4.0 stloc.0
  SLOT:
    ldarg.0 ldfld class Node[] Ring::Slots ldloc.0 ldelem.ref stloc.1
    ldloc.1 ldfld int32 Node::Value ldloc.0 ldc.i4 119000 add beq.s VALUE_OK
    ldc.i4.1 ret
  VALUE_OK:
    ldloc.1 ldfld int32[] Node::Data ldc.i4.0 ldelem.i4 ldloc.1 ldfld int32 Node::Value beq.s DATA_OK
    ldc.i4.2 ret
  DATA_OK:
    ldloc.0 brfalse.s FIRST
    ldloc.1 ldfld class Node Node::Next ldarg.0 ldfld class Node[] Ring::Slots ldloc.0 ldc.i4.1 sub ldelem.ref beq.s NEXT
    ldc.i4.3 ret
  FIRST:
    ldloc.1 ldfld class Node Node::Next brfalse.s NEXT
    ldc.i4.4 ret
  NEXT:
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 1000 blt SLOT
    ldarg.0 ldfld class Node[] Ring::Slots ldc.i4 999 ldelem.ref stloc.1
  WALK:
    ldloc.1 brfalse.s WALKED
    ldloc.2 ldloc.1 ldfld int32 Node::Value conv.i8 add stloc.2
    ldloc.3 ldc.i4.1 add stloc.3
    ldloc.1 ldfld class Node Node::Next stloc.1
    br.s WALK
  WALKED:
    ldloc.3 ldc.i4 1000 beq.s COUNT_OK
    ldc.i4.5 ret
    // 1000 * 119000 + (0 + 1 + ... + 999)
  COUNT_OK:
    ldloc.2 ldc.i8 119499500 beq.s SUM_OK
    ldc.i4.6 ret
  SUM_OK:
    ldc.i4.0 ret
  }
  .method public hidebysig instance void Run() cil managed
  {
    ldarg.0 call instance void Ring::Rewrite()
    ldarg.0 ldarg.0 call instance int32 Ring::Verify() stfld int32 Ring::Failure
    ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static class Node LongLived
  // A list of n nodes valued n - 1 down to 0.
  .method public static class Node MakeList(int32 n) cil managed
  {
    .locals init (class Node head, int32 i)
  LOOP:
    ldloc.1 ldarg.0 bge.s DONE
    ldloc.1 ldloc.0 newobj instance void Node::.ctor(int32, class Node) stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
    br.s LOOP
  DONE:
    ldloc.0 ret
  }
  // True when the list holds n nodes valued n - 1 down to 0 with their arrays intact.
  .method public static bool CheckList(class Node n, int32 count) cil managed
  {
  LOOP:
    ldarg.1 ldc.i4.1 sub starg.s count
    ldarg.0 brfalse.s END
    ldarg.0 ldfld int32 Node::Value ldarg.1 bne.un.s BAD
    ldarg.0 ldfld int32[] Node::Data ldc.i4.0 ldelem.i4 ldarg.1 bne.un.s BAD
    ldarg.0 ldfld class Node Node::Next starg.s n
    br.s LOOP
  END:
    ldarg.1 ldc.i4.m1 ceq ret
  BAD:
    ldc.i4.0 ret
  }
  .method public static class [System.Private.CoreLib]System.Threading.Thread Start(class Ring r) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Threading.Thread t)
    ldarg.0 ldftn instance void Ring::Run() newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stloc.0 ldloc.0 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Ring[] rings, class [System.Private.CoreLib]System.Threading.Thread[] threads, int32 i, int32 failure)
    ldc.i4 100000 call class Node Program::MakeList(int32) stsfld class Node Program::LongLived
    ldc.i4.3 newarr Ring stloc.0
    ldc.i4.3 newarr [System.Private.CoreLib]System.Threading.Thread stloc.1
  START:
    ldloc.0 ldloc.2 newobj instance void Ring::.ctor() stelem.ref
    ldloc.1 ldloc.2 ldloc.0 ldloc.2 ldelem.ref call class [System.Private.CoreLib]System.Threading.Thread Program::Start(class Ring) stelem.ref
    ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4.3 blt.s START
    ldc.i4.0 stloc.2
  JOIN:
    ldloc.1 ldloc.2 ldelem.ref ldc.i4 300000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue.s JOINED
    ldc.i4.s 10 ret
  JOINED:
    ldloc.0 ldloc.2 ldelem.ref ldfld int32 Ring::Failure stloc.3
    ldloc.3 brfalse.s RING_OK
    ldc.i4.s 20 ldloc.3 add ret
  RING_OK:
    ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4.3 blt.s JOIN
    ldsfld class Node Program::LongLived ldc.i4 100000 call bool Program::CheckList(class Node, int32) brtrue.s LIST_OK
    ldc.i4.s 30 ret
  LIST_OK:
    ldc.i4.1 call int32 [System.Private.CoreLib]System.GC::CollectionCount(int32) ldc.i4.1 bge.s MAJOR_OK
    ldc.i4.s 31 ret
  MAJOR_OK:
    ldc.i4.s 100
    ret
  }
}
