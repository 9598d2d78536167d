// Call sites the inlining tests compile: callees at and around the size limit, callees the inline
// check refuses (exception clauses, tail., NoInlining, Synchronized, recursion, an inner call,
// class constructors not yet run, exception constructors, invalid IL) and the ones it takes
// (getters through callvirt, empty bodies, throw-only bodies, a chain of AggressiveInlining
// methods deeper than the nesting bound).
.class public auto ansi beforefieldinit Inl.Box extends [System.Private.CoreLib]System.Object
{
  .field public int32 v
  .method public specialname rtspecialname instance void .ctor(int32 x) cil managed aggressiveinlining
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Inl.Box::v ret
  }
  .method public hidebysig instance int32 get_V() cil managed { ldarg.0 ldfld int32 Inl.Box::v ret }
  .method public hidebysig instance void set_V(int32 x) cil managed { ldarg.0 ldarg.1 stfld int32 Inl.Box::v ret }
  .method public hidebysig newslot virtual instance int32 Virt() cil managed { ldarg.0 ldfld int32 Inl.Box::v ret }
}

.class public auto ansi Inl.MyException extends [System.Private.CoreLib]System.Exception
{
  .method public specialname rtspecialname instance void .ctor() cil managed aggressiveinlining
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Exception::.ctor() ret
  }
}

.class public auto ansi beforefieldinit Inl.Lazy extends [System.Private.CoreLib]System.Object
{
  .field public static int32 s
  .method private specialname rtspecialname static void .cctor() cil managed { ldc.i4.7 stsfld int32 Inl.Lazy::s ret }
  .method public static int32 Get() cil managed { ldc.i4.3 ret }
}

.class public auto ansi Inl.Precise extends [System.Private.CoreLib]System.Object
{
  .field public static int32 s
  .method private specialname rtspecialname static void .cctor() cil managed { ldc.i4.7 stsfld int32 Inl.Precise::s ret }
  .method public static int32 Get() cil managed aggressiveinlining { ldc.i4.5 ret }
}

.class public sequential ansi sealed Inl.Pt extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .method public hidebysig instance int32 GetX() cil managed { ldarg.0 ldfld int32 Inl.Pt::x ret }
}

.class public abstract sealed Inl.Callee extends [System.Private.CoreLib]System.Object
{
  // 19 and 20 bytes of IL.
  .method public static int32 Size19(int32 a) cil managed
  {
    ldarg.0 ldc.i4 1 add ldc.i4 2 add ldc.i4.s 3 add ldc.i4.1 add ret
  }
  .method public static int32 Size20(int32 a) cil managed
  {
    ldarg.0 ldc.i4 1 add ldc.i4 2 add ldc.i4.s 3 add ldc.i4.1 add nop ret
  }
  .method public static int32 Size20Aggressive(int32 a) cil managed aggressiveinlining
  {
    ldarg.0 ldc.i4 1 add ldc.i4 2 add ldc.i4.s 3 add ldc.i4.1 add nop ret
  }
  .method public static int32 Max(int32 a, int32 b) cil managed
  {
    ldarg.0 ldarg.1 bge.s A ldarg.1 ret
  A: ldarg.0 ret
  }
  .method public static int32 WithLocal(int32 a) cil managed
  {
    .locals init (int32 t)
    ldarg.0 ldc.i4.3 mul stloc.0 ldloc.0 ldarg.0 sub ret
  }
  .method public static void Empty() cil managed { ret }
  .method public static int32 ThrowOnly(object o) cil managed { ldarg.0 throw }
  .method public static int32 WithClause(int32 a) cil managed
  {
    .try { leave.s E } finally { endfinally }
  E: ldarg.0 ret
  }
  .method public static int32 WithTail(int32 a) cil managed
  {
    ldarg.0 tail. call int32 Inl.Callee::NoInline(int32) ret
  }
  .method public static int32 NoInline(int32 a) cil managed noinlining { ldarg.0 ret }
  .method private static int32 Hidden(int32 a) cil managed noinlining { ldarg.0 ret }
  .method public static int32 HiddenTwiceInside(int32 a) cil managed
  {
    ldarg.0 call int32 Inl.Callee::Hidden(int32) call int32 Inl.Callee::Hidden(int32) ret
  }
  .method public static int32 Synced(int32 a) cil managed synchronized { ldarg.0 ret }
  .method public static int32 InnerCall(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::NoInline(int32) ret }
  .method public static int32 ThreeCalls(int32 a) cil managed aggressiveinlining
  {
    ldarg.0 call int32 Inl.Callee::NoInline(int32)
    call int32 Inl.Callee::NoInline(int32)
    call int32 Inl.Callee::NoInline(int32) ret
  }
  .method public static int32 Rec(int32 a) cil managed
  {
    ldarg.0 brfalse.s Z ldarg.0 ldc.i4.1 sub call int32 Inl.Callee::Rec(int32) ret
  Z: ldc.i4.0 ret
  }
  .method public static int32 BadIL(int32 a) cil managed { ldarg.0 add ret }
  .method public static int32 UsesLocalloc(int32 a) cil managed
  {
    ldc.i4.8 localloc pop ldarg.0 ret
  }
  .method public static int32 D0(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D1(int32) ret }
  .method public static int32 D1(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D2(int32) ret }
  .method public static int32 D2(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D3(int32) ret }
  .method public static int32 D3(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D4(int32) ret }
  .method public static int32 D4(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D5(int32) ret }
  .method public static int32 D5(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D6(int32) ret }
  .method public static int32 D6(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D7(int32) ret }
  .method public static int32 D7(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D8(int32) ret }
  .method public static int32 D8(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D9(int32) ret }
  .method public static int32 D9(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D10(int32) ret }
  .method public static int32 D10(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D11(int32) ret }
  .method public static int32 D11(int32 a) cil managed aggressiveinlining { ldarg.0 call int32 Inl.Callee::D12(int32) ret }
  .method public static int32 D12(int32 a) cil managed aggressiveinlining { ldarg.0 ldc.i4.1 add ret }
}

// Each caller makes one call of the callee its name gives.
.class public abstract sealed Inl.Caller extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Size19(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::Size19(int32) ret }
  .method public static int32 Size20(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::Size20(int32) ret }
  .method public static int32 Size20Aggressive(int32 a) cil managed
  {
    ldarg.0 call int32 Inl.Callee::Size20Aggressive(int32) ret
  }
  .method public static int32 Max(int32 a, int32 b) cil managed
  {
    ldarg.0 ldarg.1 call int32 Inl.Callee::Max(int32, int32) ret
  }
  .method public static int32 WithLocal(int32 a) cil managed
  {
    ldarg.0 call int32 Inl.Callee::WithLocal(int32) ret
  }
  // The same callees at several sites of one unit.
  .method public static int32 MaxThrice(int32 a, int32 b) cil managed
  {
    ldarg.0 ldarg.1 call int32 Inl.Callee::Max(int32, int32)
    ldarg.1 call int32 Inl.Callee::Max(int32, int32)
    ldarg.0 call int32 Inl.Callee::Max(int32, int32)
    ret
  }
  .method public static int32 WithLocalTwice(int32 a) cil managed
  {
    ldarg.0 call int32 Inl.Callee::WithLocal(int32) call int32 Inl.Callee::WithLocal(int32) ret
  }
  .method public static int32 HiddenTwice(int32 a) cil managed
  {
    ldarg.0 call int32 Inl.Callee::Hidden(int32) call int32 Inl.Callee::Hidden(int32) ret
  }
  .method public static int32 RefusedTwice(int32 a) cil managed
  {
    ldarg.0 call int32 Inl.Callee::NoInline(int32) call int32 Inl.Callee::BadIL(int32)
    call int32 Inl.Callee::NoInline(int32) call int32 Inl.Callee::BadIL(int32) ret
  }
  .method public static void Empty() cil managed { call void Inl.Callee::Empty() ret }
  .method public static int32 ThrowOnly(object o) cil managed { ldarg.0 call int32 Inl.Callee::ThrowOnly(object) ret }
  .method public static int32 WithClause(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::WithClause(int32) ret }
  .method public static int32 WithTail(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::WithTail(int32) ret }
  .method public static int32 NoInline(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::NoInline(int32) ret }
  .method public static int32 Synced(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::Synced(int32) ret }
  .method public static int32 InnerCall(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::InnerCall(int32) ret }
  .method public static int32 ThreeCalls(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::ThreeCalls(int32) ret }
  .method public static int32 Rec(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::Rec(int32) ret }
  .method public static int32 BadIL(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::BadIL(int32) ret }
  .method public static int32 UsesLocalloc(int32 a) cil managed
  {
    ldarg.0 call int32 Inl.Callee::UsesLocalloc(int32) ret
  }
  .method public static int32 D0(int32 a) cil managed { ldarg.0 call int32 Inl.Callee::D0(int32) ret }
  .method public static int32 Lazy() cil managed { call int32 Inl.Lazy::Get() ret }
  .method public static int32 Precise() cil managed { call int32 Inl.Precise::Get() ret }
  .method public static int32 Getter(class Inl.Box b) cil managed { ldarg.0 callvirt instance int32 Inl.Box::get_V() ret }
  .method public static void Setter(class Inl.Box b, int32 x) cil managed
  {
    ldarg.0 ldarg.1 callvirt instance void Inl.Box::set_V(int32) ret
  }
  .method public static int32 Virt(class Inl.Box b) cil managed { ldarg.0 callvirt instance int32 Inl.Box::Virt() ret }
  .method public static int32 NewBox(int32 x) cil managed
  {
    ldarg.0 newobj instance void Inl.Box::.ctor(int32) ldfld int32 Inl.Box::v ret
  }
  .method public static object NewException() cil managed { newobj instance void Inl.MyException::.ctor() ret }
  .method public static int32 StructGetter(int32 x) cil managed
  {
    .locals init (valuetype Inl.Pt p)
    ldloca.s p ldarg.0 stfld int32 Inl.Pt::x
    ldloca.s p call instance int32 Inl.Pt::GetX() ret
  }
  .method public static int32 NoOpt(int32 a) cil managed nooptimization
  {
    ldarg.0 call int32 Inl.Callee::Size19(int32) ret
  }
  // A mixed body: results must not depend on inlining.
  .method public static int32 Mixed(int32 a, int32 b) cil managed
  {
    .locals init (valuetype Inl.Pt p)
    ldloca.s p ldarg.0 ldarg.1 call int32 Inl.Callee::Max(int32, int32) stfld int32 Inl.Pt::x
    ldloca.s p call instance int32 Inl.Pt::GetX()
    call int32 Inl.Callee::WithLocal(int32)
    ldarg.1 call int32 Inl.Callee::Size19(int32) add
    call void Inl.Callee::Empty()
    ldarg.0 call int32 Inl.Callee::D0(int32) add
    ret
  }
}

// The getter benchmark's loops (bench/jit): n reads of a field through its one-line getter, and
// the same loop with the field read in place.
.class public abstract sealed Inl.Bench extends [System.Private.CoreLib]System.Object
{
  .method public static int64 GetterLoop(valuetype Inl.Pt& p, int64 n) cil managed
  {
    .locals init (int64 sum)
  L: ldarg.1 ldc.i4.0 conv.i8 ble.s D
    ldloc.0 ldarg.0 call instance int32 Inl.Pt::GetX() conv.i8 add stloc.0
    ldarg.1 ldc.i4.1 conv.i8 sub starg.s n
    br.s L
  D: ldloc.0 ret
  }
  .method public static int64 FieldLoop(valuetype Inl.Pt& p, int64 n) cil managed
  {
    .locals init (int64 sum)
  L: ldarg.1 ldc.i4.0 conv.i8 ble.s D
    ldloc.0 ldarg.0 ldfld int32 Inl.Pt::x conv.i8 add stloc.0
    ldarg.1 ldc.i4.1 conv.i8 sub starg.s n
    br.s L
  D: ldloc.0 ret
  }
}
