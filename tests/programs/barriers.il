// Write barriers: objects made old (promoted by full collections) then receive young objects
// through an instance field, a struct field inside an object, a struct field inside an array of
// structs, reference-array elements, jagged-array elements and a static field; after nursery
// collections (GC.Collect(0)) and full ones (GC.Collect(2)), with garbage allocated in between,
// every young object must still be reachable from its old holder with its value. Each failed
// check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'barriers' {}
.class public auto ansi Node extends [System.Private.CoreLib]System.Object
{
  .field public int32 V
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 v) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Node::V ret }
}
.class public sequential ansi sealed Holder extends [System.Private.CoreLib]System.ValueType
{ .field public int64 Tag .field public class Node Ref }
.class public auto ansi Old extends [System.Private.CoreLib]System.Object
{
  .field public class Node Field
  .field public valuetype Holder Inner
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static class Node Static
  .field public static class Old OldObj
  .field public static class Node[] OldArr
  .field public static valuetype Holder[] OldStructs
  .field public static int32[][] Jagged

  // Short-lived objects, so that collections have something to copy and to clear.
  .method public static void Garbage() cil managed noinlining
  {
    .locals init (int32 i)
  LOOP: ldloc.0 ldc.i4 2000 bge DONE
    ldloc.0 newobj instance void Node::.ctor(int32) pop
    ldc.i4.8 newarr [System.Private.CoreLib]System.Int32 pop
    ldloc.0 ldc.i4.1 add stloc.0 br LOOP
  DONE: ret
  }

  // Young objects valued from b into every old holder.
  .method public static void Store(int32 b) cil managed noinlining
  {
    .locals init (int32 i, int32[] row)
    ldsfld class Old Program::OldObj ldarg.0 newobj instance void Node::.ctor(int32) stfld class Node Old::Field
    ldsfld class Old Program::OldObj ldflda valuetype Holder Old::Inner
    ldarg.0 ldc.i4.1 add newobj instance void Node::.ctor(int32) stfld class Node Holder::Ref
    ldsfld valuetype Holder[] Program::OldStructs ldc.i4.3 ldelema Holder
    ldarg.0 ldc.i4.2 add newobj instance void Node::.ctor(int32) stfld class Node Holder::Ref
    ldarg.0 ldc.i4.3 add newobj instance void Node::.ctor(int32) stsfld class Node Program::Static
  ELEMS: ldloc.0 ldc.i4.8 bge ROWS
    ldsfld class Node[] Program::OldArr ldloc.0
    ldarg.0 ldc.i4.s 10 add ldloc.0 add newobj instance void Node::.ctor(int32) stelem.ref
    ldloc.0 ldc.i4.1 add stloc.0 br ELEMS
  ROWS: ldc.i4.0 stloc.0
  ROW: ldloc.0 ldc.i4.4 bge DONE
    ldc.i4.2 newarr [System.Private.CoreLib]System.Int32 stloc.1
    ldloc.1 ldc.i4.1 ldarg.0 ldc.i4.s 20 add ldloc.0 add stelem.i4
    ldsfld int32[][] Program::Jagged ldloc.0 ldloc.1 stelem.ref
    ldloc.0 ldc.i4.1 add stloc.0 br ROW
  DONE: ret
  }

  // 0 when every holder still reaches its young object with the value Store gave it.
  .method public static int32 Check(int32 b) cil managed noinlining
  {
    .locals init (int32 i)
    ldsfld class Old Program::OldObj ldfld class Node Old::Field ldfld int32 Node::V ldarg.0 beq C2
    ldc.i4.1 ret
  C2: ldsfld class Old Program::OldObj ldflda valuetype Holder Old::Inner ldfld class Node Holder::Ref
    ldfld int32 Node::V ldarg.0 ldc.i4.1 add beq C3
    ldc.i4.2 ret
  C3: ldsfld valuetype Holder[] Program::OldStructs ldc.i4.3 ldelema Holder ldfld class Node Holder::Ref
    ldfld int32 Node::V ldarg.0 ldc.i4.2 add beq C4
    ldc.i4.3 ret
  C4: ldsfld class Node Program::Static ldfld int32 Node::V ldarg.0 ldc.i4.3 add beq ELEMS
    ldc.i4.4 ret
  ELEMS: ldloc.0 ldc.i4.8 bge ROWS
    ldsfld class Node[] Program::OldArr ldloc.0 ldelem.ref ldfld int32 Node::V
    ldarg.0 ldc.i4.s 10 add ldloc.0 add beq NEXT
    ldc.i4.5 ret
  NEXT: ldloc.0 ldc.i4.1 add stloc.0 br ELEMS
  ROWS: ldc.i4.0 stloc.0
  ROW: ldloc.0 ldc.i4.4 bge TAGS
    ldsfld int32[][] Program::Jagged ldloc.0 ldelem.ref dup ldlen conv.i4 ldc.i4.2 beq LEN
    pop ldc.i4.6 ret
  LEN: ldc.i4.1 ldelem.i4 ldarg.0 ldc.i4.s 20 add ldloc.0 add beq ROWNEXT
    ldc.i4.7 ret
  ROWNEXT: ldloc.0 ldc.i4.1 add stloc.0 br ROW
    // The plain words beside the references are untouched.
  TAGS: ldsfld class Old Program::OldObj ldflda valuetype Holder Old::Inner ldfld int64 Holder::Tag
    ldc.i8 0x123456789 beq TAG2
    ldc.i4.8 ret
  TAG2: ldsfld valuetype Holder[] Program::OldStructs ldc.i4.3 ldelema Holder ldfld int64 Holder::Tag
    ldc.i8 -5 beq OK
    ldc.i4.s 9 ret
  OK: ldc.i4.0 ret
  }

  // The old holders, made on a thread of their own that has ended before they are collected: the
  // collector scans stacks conservatively, and a stack slot still holding a holder would pin it in
  // the nursery for good (code compiled for debugging or for profilers keeps every value of a
  // frame in its own slot to the end; an unoptimized interpreted callee's values stay in its
  // caller's call area).
  .method public static void MakeHolders() cil managed noinlining
  {
    newobj instance void Old::.ctor() stsfld class Old Program::OldObj
    ldsfld class Old Program::OldObj ldflda valuetype Holder Old::Inner ldc.i8 0x123456789 stfld int64 Holder::Tag
    ldc.i4.8 newarr Node stsfld class Node[] Program::OldArr
    ldc.i4.5 newarr Holder stsfld valuetype Holder[] Program::OldStructs
    ldsfld valuetype Holder[] Program::OldStructs ldc.i4.3 ldelema Holder ldc.i8 -5 stfld int64 Holder::Tag
    ldc.i4.4 newarr int32[] stsfld int32[][] Program::Jagged
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 round, int32 failed)
    ldnull ldftn void Program::MakeHolders()
    newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    dup callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    // The holders are promoted out of the nursery before any young object is stored in them (a
    // nursery that ages its survivors promotes them at the third collection they survive).
    ldc.i4.2 call void [System.Private.CoreLib]System.GC::Collect(int32)
    ldc.i4.2 call void [System.Private.CoreLib]System.GC::Collect(int32)
    ldc.i4.2 call void [System.Private.CoreLib]System.GC::Collect(int32)
    ldsfld class Old Program::OldObj call int32 [System.Private.CoreLib]System.GC::GetGenerationOf(object)
    ldc.i4.0 bgt ROUND
    ldc.i4.s 10 ret
  ROUND: ldloc.0 ldc.i4.s 40 bge PASSED
    ldloc.0 ldc.i4 1000 mul call void Program::Store(int32)
    call void Program::Garbage()
    // Every fifth round is a full collection, the others nursery ones.
    ldloc.0 ldc.i4.5 rem brtrue NURSERY
    ldc.i4.2 call void [System.Private.CoreLib]System.GC::Collect(int32) br COLLECTED
  NURSERY: ldc.i4.0 call void [System.Private.CoreLib]System.GC::Collect(int32)
  COLLECTED: call void Program::Garbage()
    ldc.i4.0 call void [System.Private.CoreLib]System.GC::Collect(int32)
    ldloc.0 ldc.i4 1000 mul call int32 Program::Check(int32) stloc.1
    ldloc.1 brfalse NEXT
    ldloc.1 ldc.i4.s 100 add ret
  NEXT: ldloc.0 ldc.i4.1 add stloc.0 br ROUND
  PASSED: ldc.i4.s 100 ret
  }
}
