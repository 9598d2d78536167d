// The binding's peer table and the managed forms of Objective-C classes and selectors.
// PeerTable maps a native object pointer to a weak GC handle of its managed peer: an open-
// addressing table with linear probing, all of it under one lock. A removed entry leaves a
// tombstone (key -1, never an object pointer) that later probes pass over; the table holds at
// most half its slots in keys and tombstones, so every probe meets an empty slot. Growing
// rehashes the live entries only, dropping tombstones and peers the collector has taken.
// Peers made here hold no reference on their native object: whoever hands a pointer over keeps
// it alive for as long as the peer is used.

.class public abstract auto ansi sealed beforefieldinit ObjCRuntime.PeerTable extends [System.Private.CoreLib]System.Object
{
  .field static private native int[] keys
  .field static private native int[] handles
  .field static private int32 used
  .field static private object sync

  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldc.i4.s 16
    newarr [System.Private.CoreLib]System.IntPtr
    stsfld native int[] ObjCRuntime.PeerTable::keys
    ldc.i4.s 16
    newarr [System.Private.CoreLib]System.IntPtr
    stsfld native int[] ObjCRuntime.PeerTable::handles
    newobj instance void [System.Private.CoreLib]System.Object::.ctor()
    stsfld object ObjCRuntime.PeerTable::sync
    ret
  }

  // The slot of key in a table of keys: its own, or the empty slot that ends its probe path.
  .method private hidebysig static int32 Find(native int[] table, native int key) cil managed
  {
    .locals init (int32 mask, int32 i, native int k)
    ldarg.0
    ldlen
    conv.i4
    ldc.i4.1
    sub
    stloc.0
    ldarg.1
    ldc.i4.4
    shr.un
    conv.u4
    dup
    ldc.i4.s 16
    shr.un
    xor
    ldloc.0
    and
    stloc.1
  Probe:
    ldarg.0
    ldloc.1
    ldelem.i
    stloc.2
    ldloc.2
    ldarg.1
    beq.s Found
    ldloc.2
    brfalse.s Found
    ldloc.1
    ldc.i4.1
    add
    ldloc.0
    and
    stloc.1
    br.s Probe
  Found:
    ldloc.1
    ret
  }

  // The peer a weak handle value names; null once collected.
  .method private hidebysig static object Target(native int handle) cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle gchandle)
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::FromIntPtr(native int)
    stloc.0
    ldloca.s gchandle
    call instance object [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::get_Target()
    ret
  }

  .method private hidebysig static void FreeHandle(native int handle) cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle gchandle)
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::FromIntPtr(native int)
    stloc.0
    ldloca.s gchandle
    call instance void [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Free()
    ret
  }

  // Rehashes the live entries into a table four times their number (16 at least); handles of
  // collected peers are freed. Called under the lock.
  .method private hidebysig static void Grow() cil managed
  {
    .locals init (int32 live, int32 i, native int key, int32 size, native int[] new_keys, native int[] new_handles, int32 at)
  Count:
    ldloc.1
    ldsfld native int[] ObjCRuntime.PeerTable::keys
    ldlen
    conv.i4
    bge.s Size
    ldsfld native int[] ObjCRuntime.PeerTable::keys
    ldloc.1
    ldelem.i
    stloc.2
    ldloc.2
    brfalse.s NextCount
    ldloc.2
    ldc.i4.m1
    conv.i
    beq.s NextCount
    ldsfld native int[] ObjCRuntime.PeerTable::handles
    ldloc.1
    ldelem.i
    call object ObjCRuntime.PeerTable::Target(native int)
    brtrue.s Live
    ldsfld native int[] ObjCRuntime.PeerTable::handles
    ldloc.1
    ldelem.i
    call void ObjCRuntime.PeerTable::FreeHandle(native int)
    ldsfld native int[] ObjCRuntime.PeerTable::keys
    ldloc.1
    ldc.i4.m1
    conv.i
    stelem.i
    br.s NextCount
  Live:
    ldloc.0
    ldc.i4.1
    add
    stloc.0
  NextCount:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Count
  Size:
    ldc.i4.s 16
    stloc.3
  Double:
    ldloc.3
    ldloc.0
    ldc.i4.4
    mul
    bge.s Allocate
    ldloc.3
    ldc.i4.1
    shl
    stloc.3
    br.s Double
  Allocate:
    ldloc.3
    newarr [System.Private.CoreLib]System.IntPtr
    stloc.s new_keys
    ldloc.3
    newarr [System.Private.CoreLib]System.IntPtr
    stloc.s new_handles
    ldc.i4.0
    stloc.1
  Move:
    ldloc.1
    ldsfld native int[] ObjCRuntime.PeerTable::keys
    ldlen
    conv.i4
    bge.s Done
    ldsfld native int[] ObjCRuntime.PeerTable::keys
    ldloc.1
    ldelem.i
    stloc.2
    ldloc.2
    brfalse.s NextMove
    ldloc.2
    ldc.i4.m1
    conv.i
    beq.s NextMove
    ldloc.s new_keys
    ldloc.2
    call int32 ObjCRuntime.PeerTable::Find(native int[], native int)
    stloc.s at
    ldloc.s new_keys
    ldloc.s at
    ldloc.2
    stelem.i
    ldloc.s new_handles
    ldloc.s at
    ldsfld native int[] ObjCRuntime.PeerTable::handles
    ldloc.1
    ldelem.i
    stelem.i
  NextMove:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Move
  Done:
    ldloc.s new_keys
    stsfld native int[] ObjCRuntime.PeerTable::keys
    ldloc.s new_handles
    stsfld native int[] ObjCRuntime.PeerTable::handles
    ldloc.0
    stsfld int32 ObjCRuntime.PeerTable::used
    ret
  }

  // Makes peer the managed peer of the native object, replacing an earlier one.
  .method public hidebysig static void Register(native int 'native', object peer) cil managed
  {
    .locals init (bool taken, int32 at)
    .try
    {
      ldsfld object ObjCRuntime.PeerTable::sync
      ldloca.s taken
      call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
      ldsfld int32 ObjCRuntime.PeerTable::used
      ldc.i4.1
      add
      ldc.i4.1
      shl
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldlen
      conv.i4
      ble.s Room
      call void ObjCRuntime.PeerTable::Grow()
    Room:
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldarg.0
      call int32 ObjCRuntime.PeerTable::Find(native int[], native int)
      stloc.1
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldloc.1
      ldelem.i
      brfalse.s Fresh
      ldsfld native int[] ObjCRuntime.PeerTable::handles
      ldloc.1
      ldelem.i
      call void ObjCRuntime.PeerTable::FreeHandle(native int)
      br.s Store
    Fresh:
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldloc.1
      ldarg.0
      stelem.i
      ldsfld int32 ObjCRuntime.PeerTable::used
      ldc.i4.1
      add
      stsfld int32 ObjCRuntime.PeerTable::used
    Store:
      ldsfld native int[] ObjCRuntime.PeerTable::handles
      ldloc.1
      ldarg.1
      ldc.i4.0
      call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Alloc(object, valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandleType)
      call native int [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::ToIntPtr(valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle)
      stelem.i
      leave.s Out
    }
    finally
    {
      ldloc.0
      brfalse.s NotTaken
      ldsfld object ObjCRuntime.PeerTable::sync
      call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    NotTaken:
      endfinally
    }
  Out:
    ret
  }

  // The live peer of the native object, or null.
  .method public hidebysig static object Lookup(native int 'native') cil managed
  {
    .locals init (bool taken, int32 at, object peer)
    ldarg.0
    brfalse.s Out
    .try
    {
      ldsfld object ObjCRuntime.PeerTable::sync
      ldloca.s taken
      call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldarg.0
      call int32 ObjCRuntime.PeerTable::Find(native int[], native int)
      stloc.1
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldloc.1
      ldelem.i
      brfalse.s Absent
      ldsfld native int[] ObjCRuntime.PeerTable::handles
      ldloc.1
      ldelem.i
      call object ObjCRuntime.PeerTable::Target(native int)
      stloc.2
    Absent:
      leave.s Out
    }
    finally
    {
      ldloc.0
      brfalse.s NotTaken
      ldsfld object ObjCRuntime.PeerTable::sync
      call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    NotTaken:
      endfinally
    }
  Out:
    ldloc.2
    ret
  }

  // Forgets the native object's peer, if any.
  .method public hidebysig static void Remove(native int 'native') cil managed
  {
    .locals init (bool taken, int32 at)
    ldarg.0
    brfalse.s Out
    .try
    {
      ldsfld object ObjCRuntime.PeerTable::sync
      ldloca.s taken
      call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldarg.0
      call int32 ObjCRuntime.PeerTable::Find(native int[], native int)
      stloc.1
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldloc.1
      ldelem.i
      brfalse.s Absent
      ldsfld native int[] ObjCRuntime.PeerTable::handles
      ldloc.1
      ldelem.i
      call void ObjCRuntime.PeerTable::FreeHandle(native int)
      ldsfld native int[] ObjCRuntime.PeerTable::keys
      ldloc.1
      ldc.i4.m1
      conv.i
      stelem.i
      ldsfld native int[] ObjCRuntime.PeerTable::handles
      ldloc.1
      ldc.i4.0
      conv.i
      stelem.i
    Absent:
      leave.s Out
    }
    finally
    {
      ldloc.0
      brfalse.s NotTaken
      ldsfld object ObjCRuntime.PeerTable::sync
      call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    NotTaken:
      endfinally
    }
  Out:
    ret
  }
}

// An Objective-C class as managed code holds it.
.class public auto ansi beforefieldinit ObjCRuntime.Class extends [System.Private.CoreLib]System.Object
  implements ObjCRuntime.INativeObject
{
  .field private native int handle
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld native int ObjCRuntime.Class::handle
    ret
  }
  .method public hidebysig newslot specialname virtual final instance native int get_Handle() cil managed
  {
    ldarg.0
    ldfld native int ObjCRuntime.Class::handle
    ret
  }
}

// An Objective-C selector as managed code holds it.
.class public auto ansi beforefieldinit ObjCRuntime.Selector extends [System.Private.CoreLib]System.Object
  implements ObjCRuntime.INativeObject
{
  .field private native int handle
  .method public hidebysig specialname rtspecialname instance void .ctor(native int handle) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld native int ObjCRuntime.Selector::handle
    ret
  }
  .method public hidebysig newslot specialname virtual final instance native int get_Handle() cil managed
  {
    ldarg.0
    ldfld native int ObjCRuntime.Selector::handle
    ret
  }
}
