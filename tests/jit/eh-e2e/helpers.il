// Static methods whose compiled code calls the engine's JIT helpers: array creation through the
// array constructors (lengths, lower bounds), stelem.ref checks, user strings, class
// constructors, method pointers, and casts; a failing helper's
// exception is caught by a compiled clause and returned, so a test reads its class.
.class public auto ansi abstract sealed Helpers extends [System.Private.CoreLib]System.Object
{
  .method public static object NewRect(int32 a, int32 b) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 ldarg.1 newobj instance void int32[0...,0...]::.ctor(int32, int32) stloc.0
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static object NewBounded(int32 lo0, int32 len0, int32 lo1, int32 len1) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 ldarg.1 ldarg.2 ldarg.3
      newobj instance void int32[0...,0...]::.ctor(int32, int32, int32, int32) stloc.0
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static object NewCube(int32 a, int32 b, int32 c) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 ldarg.1 ldarg.2 newobj instance void int32[0...,0...,0...]::.ctor(int32, int32, int32) stloc.0
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  // Stores v at [0, 0] of a new 1x1 array of strings (strings != 0) or objects, both seen as
  // object[,], through the Set accessor: the array when v was stored, else the exception.
  .method public static object StoreRef(int32 strings, object v) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 brfalse.s OBJECTS
      ldc.i4.1 ldc.i4.1 newobj instance void string[0...,0...]::.ctor(int32, int32) stloc.0
      br.s STORE
    OBJECTS:
      ldc.i4.1 ldc.i4.1 newobj instance void object[0...,0...]::.ctor(int32, int32) stloc.0
    STORE:
      ldloc.0 castclass object[0...,0...]
      ldc.i4.0 ldc.i4.0 ldarg.1
      call instance void object[0...,0...]::Set(int32, int32, object)
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static string Greeting() cil managed
  {
    ldstr "helpers: hello" ret
  }

  // The caught exception of a cast to string, or the object when it is one.
  .method public static object CastToString(object o) cil managed
  {
    .locals init (object r)
    .try {
      ldarg.0 castclass [System.Private.CoreLib]System.String stloc.0
      leave.s DONE
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0 leave.s DONE
    }
  DONE:
    ldloc.0 ret
  }

  .method public static int32 Twice(int32 a) cil managed
  {
    ldarg.0 ldc.i4.2 mul ret
  }

  // Calls Twice through the pointer ldftn gives.
  .method public static int32 CallThroughPointer(int32 a) cil managed
  {
    ldarg.0 ldftn int32 Helpers::Twice(int32) calli int32(int32) ret
  }
}

// Its class constructor sets Value; the static field address helper runs it first.
.class public auto ansi Initialised extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .field public static int32 Runs
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldc.i4 4242 stsfld int32 Initialised::Value
    ldsfld int32 Initialised::Runs ldc.i4.1 add stsfld int32 Initialised::Runs ret
  }
}

.class public auto ansi sealed Colour extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Colour Red = int32(1)
}
