// Interfaces and interface methods by their flags: static abstract, static virtual with a default
// body and static virtual final methods called through constrained calls; an abstract final
// (reabstracted) method, which has no slot, refused with TypeLoadException whether called
// through a constrained call or an interface call; and a value type flagged interface, which
// names a base type no interface may have, refused with TypeLoadException where it is used.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly interface_flags {}
.class interface public abstract auto ansi IS
{
  .method public hidebysig static abstract virtual int32 A() cil managed {}
  .method public hidebysig static virtual int32 B() cil managed { ldc.i4.2 ret }
  .method public hidebysig static virtual final int32 C() cil managed { ldc.i4.3 ret }
  .method public hidebysig newslot abstract virtual final instance int32 D() cil managed {}
}
.class public auto ansi Impl extends [System.Private.CoreLib]System.Object implements IS
{
  .method public hidebysig static int32 A() cil managed { .override IS::A ldc.i4.1 ret }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class interface public sequential ansi sealed abstract ValueInterface extends [System.Private.CoreLib]System.ValueType
{ .field public int32 F }
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 CallA<(IS) T>() cil managed noinlining { constrained. !!T call int32 IS::A() ret }
  .method public static int32 CallB<(IS) T>() cil managed noinlining { constrained. !!T call int32 IS::B() ret }
  .method public static int32 CallC<(IS) T>() cil managed noinlining { constrained. !!T call int32 IS::C() ret }
  .method public static int32 CallD<(IS) T>(!!T x) cil managed noinlining
  { ldarga.s 0 constrained. !!T callvirt instance int32 IS::D() ret }
  .method public static int32 CallDThroughInterface(class IS x) cil managed noinlining
  { ldarg.0 callvirt instance int32 IS::D() ret }
  .method public static int32 UseValueInterface() cil managed noinlining
  {
    .locals init (valuetype ValueInterface v)
    ldloca.s v ldc.i4.5 stfld int32 ValueInterface::F
    ldloc.0 box ValueInterface pop
    ldc.i4.0 ret
  }
  // 1 when the call raised TypeLoadException, 0 when it returned, 2 for any other exception.
  .method public static int32 RefusesD() cil managed noinlining
  {
    .locals init (int32 r)
    .try { newobj instance void Impl::.ctor() call int32 Program::CallD<class Impl>(!!0) pop leave DONE }
    catch [System.Private.CoreLib]System.TypeLoadException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 RefusesDThroughInterface() cil managed noinlining
  {
    .locals init (int32 r)
    .try { newobj instance void Impl::.ctor() call int32 Program::CallDThroughInterface(class IS) pop leave DONE }
    catch [System.Private.CoreLib]System.TypeLoadException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 RefusesValueInterface() cil managed noinlining
  {
    .locals init (int32 r)
    .try { call int32 Program::UseValueInterface() pop leave DONE }
    catch [System.Private.CoreLib]System.TypeLoadException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    call int32 Program::CallA<class Impl>() ldc.i4.1 beq.s C2
    ldc.i4.1 ret
  C2:
    call int32 Program::CallB<class Impl>() ldc.i4.2 beq.s C3
    ldc.i4.2 ret
  C3:
    call int32 Program::CallC<class Impl>() ldc.i4.3 beq.s C4
    ldc.i4.3 ret
  C4:
    call int32 Program::RefusesD() ldc.i4.1 beq.s C5
    ldc.i4.4 ret
  C5:
    call int32 Program::RefusesDThroughInterface() ldc.i4.1 beq.s C6
    ldc.i4.5 ret
  C6:
    call int32 Program::RefusesValueInterface() ldc.i4.1 beq.s C7
    ldc.i4.6 ret
  C7:
    ldc.i4.s 100 ret
  }
}
