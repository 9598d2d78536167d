// Inlining: getters, setters and small helpers give the same results inlined or called (this
// program also runs with inlining off and with no size limit); an inlined callee's argument
// writes stay its own; an inlined getter on null still throws NullReferenceException; a
// throw-only callee throws where it is called; a sealed class's virtual getter is called
// directly. An AggressiveInlining callee of a precise-init class runs the class constructor
// exactly when the call is reached: after the caller's earlier stores, and never from a branch
// not taken; the same for a static field read inside such a callee.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly inlining {}

.class public auto ansi sealed Point extends [System.Private.CoreLib]System.Object
{
  .field private int32 x
  .field private int32 y
  .method public specialname rtspecialname instance void .ctor(int32 x, int32 y) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Point::x
    ldarg.0 ldarg.2 stfld int32 Point::y
    ret
  }
  .method public hidebysig specialname instance int32 get_X() cil managed { ldarg.0 ldfld int32 Point::x ret }
  .method public hidebysig specialname instance void set_X(int32 v) cil managed { ldarg.0 ldarg.1 stfld int32 Point::x ret }
  .method public hidebysig specialname instance int32 get_Y() cil managed { ldarg.0 ldfld int32 Point::y ret }
  .method public hidebysig specialname instance void set_Y(int32 v) cil managed { ldarg.0 ldarg.1 stfld int32 Point::y ret }
  .method public hidebysig virtual instance int32 GetHashCode() cil managed
  { ldarg.0 ldfld int32 Point::x ldc.i4.s 31 mul ldarg.0 ldfld int32 Point::y add ret }
}

.class public auto ansi abstract sealed Helpers extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Clamp(int32 v, int32 lo, int32 hi) cil managed
  {
    ldarg.0 ldarg.1 bge NOT_LOW
    ldarg.1 ret
  NOT_LOW: ldarg.0 ldarg.2 ble IN
    ldarg.2 ret
  IN: ldarg.0 ret
  }
  // Writes its own argument: the caller's variable keeps its value.
  .method public static int32 Bump(int32 v) cil managed
  { ldarg.0 ldc.i4.1 add starg.s v ldarg.0 ldarg.0 add ret }
  .method public static int32 Fail() cil managed
  { ldstr "fail" newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string) throw }
  .method public static int32 Nothing(int32 v) cil managed { ldc.i4.0 ret }
}

// Records the caller's progress mark when its constructor runs.
.class public auto ansi abstract sealed Order extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Mark
  .field public static int32 SeenByGet
  .field public static int32 RunsOfGet
  .field public static int32 SeenByField
  .field public static int32 RunsOfField
}
.class public auto ansi abstract sealed PreciseGet extends [System.Private.CoreLib]System.Object
{
  .method private specialname rtspecialname static void .cctor() cil managed
  {
    ldsfld int32 Order::Mark stsfld int32 Order::SeenByGet
    ldsfld int32 Order::RunsOfGet ldc.i4.1 add stsfld int32 Order::RunsOfGet
    ret
  }
  .method public static int32 Get() cil managed aggressiveinlining { ldc.i4.5 ret }
}
.class public auto ansi abstract sealed PreciseField extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .method private specialname rtspecialname static void .cctor() cil managed
  {
    ldsfld int32 Order::Mark stsfld int32 Order::SeenByField
    ldsfld int32 Order::RunsOfField ldc.i4.1 add stsfld int32 Order::RunsOfField
    ldc.i4.s 9 stsfld int32 PreciseField::Value
    ret
  }
  .method public static int32 Read() cil managed aggressiveinlining { ldsfld int32 PreciseField::Value ret }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  // Marks 1, then calls Get only when asked, then marks 2.
  .method public static int32 CallGet(bool take) cil managed
  {
    .locals init (int32 r)
    ldc.i4.1 stsfld int32 Order::Mark
    ldarg.0 brfalse SKIP
    call int32 PreciseGet::Get() stloc.0
  SKIP: ldc.i4.2 stsfld int32 Order::Mark
    ldloc.0 ret
  }
  .method public static int32 CallRead(bool take) cil managed
  {
    .locals init (int32 r)
    ldc.i4.3 stsfld int32 Order::Mark
    ldarg.0 brfalse SKIP
    call int32 PreciseField::Read() stloc.0
  SKIP: ldc.i4.4 stsfld int32 Order::Mark
    ldloc.0 ret
  }
  // Moves the point by (1, 2) n times through its accessors; returns x * 1000 + y.
  .method public static int32 Walk(class Point p, int32 n) cil managed
  {
    .locals init (int32 i)
  LOOP: ldloc.0 ldarg.1 bge DONE
    ldarg.0 ldarg.0 callvirt instance int32 Point::get_X() ldc.i4.1 add callvirt instance void Point::set_X(int32)
    ldarg.0 ldarg.0 callvirt instance int32 Point::get_Y() ldc.i4.2 add callvirt instance void Point::set_Y(int32)
    ldloc.0 ldc.i4.1 add stloc.0
    br LOOP
  DONE: ldarg.0 callvirt instance int32 Point::get_X() ldc.i4 1000 mul ldarg.0 callvirt instance int32 Point::get_Y() add ret
  }
  .method public static int32 ReadX(class Point p) cil managed { ldarg.0 callvirt instance int32 Point::get_X() ret }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Point p, int32 v)
    ldc.i4.3 ldc.i4.4 newobj instance void Point::.ctor(int32, int32) stloc.0
    ldloc.0 ldc.i4.s 100 call int32 Program::Walk(class Point, int32) ldc.i4 103204 beq C2
    ldc.i4.1 ret
  C2: ldloc.0 callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode() ldc.i4 3397 beq C3
    ldc.i4.2 ret
  C3: ldc.i4.s -5 ldc.i4.0 ldc.i4.s 10 call int32 Helpers::Clamp(int32, int32, int32) brfalse C3B
    ldc.i4.3 ret
  C3B: ldc.i4.s 50 ldc.i4.0 ldc.i4.s 10 call int32 Helpers::Clamp(int32, int32, int32) ldc.i4.s 10 beq C3C
    ldc.i4.3 ret
  C3C: ldc.i4.7 ldc.i4.0 ldc.i4.s 10 call int32 Helpers::Clamp(int32, int32, int32) ldc.i4.7 beq C4
    ldc.i4.3 ret
  C4: ldc.i4.s 20 stloc.1
    ldloc.1 call int32 Helpers::Bump(int32) ldc.i4.s 42 beq C4B
    ldc.i4.4 ret
  C4B: ldloc.1 ldc.i4.s 20 beq C5
    ldc.i4.4 ret
  C5: .try {
      ldnull call int32 Program::ReadX(class Point) pop
      leave NO_NRE
    } catch [System.Private.CoreLib]System.NullReferenceException { pop leave C6 }
  NO_NRE: ldc.i4.5 ret
  C6: .try {
      call int32 Helpers::Fail() call int32 Helpers::Nothing(int32) pop
      leave NO_IOE
    } catch [System.Private.CoreLib]System.InvalidOperationException { pop leave C7 }
  NO_IOE: ldc.i4.6 ret
    // Not reached: no constructor ran.
  C7: ldc.i4.0 call int32 Program::CallGet(bool) brfalse C8
    ldc.i4.7 ret
  C8: ldsfld int32 Order::RunsOfGet brfalse C9
    ldc.i4.8 ret
    // Reached: the constructor ran once, after the caller's mark 1.
  C9: ldc.i4.1 call int32 Program::CallGet(bool) ldc.i4.5 beq C10
    ldc.i4.s 9 ret
  C10: ldsfld int32 Order::RunsOfGet ldc.i4.1 beq C11
    ldc.i4.s 10 ret
  C11: ldsfld int32 Order::SeenByGet ldc.i4.1 beq C12
    ldc.i4.s 11 ret
  C12: ldc.i4.0 call int32 Program::CallRead(bool) brfalse C13
    ldc.i4.s 12 ret
  C13: ldsfld int32 Order::RunsOfField brfalse C14
    ldc.i4.s 13 ret
  C14: ldc.i4.1 call int32 Program::CallRead(bool) ldc.i4.s 9 beq C15
    ldc.i4.s 14 ret
  C15: ldsfld int32 Order::RunsOfField ldc.i4.1 beq C16
    ldc.i4.s 15 ret
  C16: ldsfld int32 Order::SeenByField ldc.i4.3 beq DONE
    ldc.i4.s 16 ret
  DONE: ldc.i4.s 100 ret
  }
}
