// Pointers and structs over type parameters: a generic class with fields of type !T* and S<!T>*
// (inflating a pointer to a type parameter, or to an open instance, copies the pointer type);
// shared generic methods with locals of type S<!!T>* and S<!!T>, and a struct S<!!T> passed and
// returned by value (shared code sizes instances over its shared type variables). Each failed
// check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly generic_pointers {}
.class public sequential ansi sealed S`1<T> extends [System.Private.CoreLib]System.ValueType
{ .field public !T V .field public int32 N }
.class public auto ansi PtrHolder`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public !T* P
  .field public valuetype S`1<!T>* Q
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Stores x in a local struct through a pointer to it; 1 when it reads back.
  .method public static int32 ThroughPointer<T>(!!T x) cil managed noinlining
  {
    .locals init (valuetype S`1<!!T>* p, valuetype S`1<!!T> s)
    ldloca.s s conv.u stloc.0
    ldloc.0 ldarg.0 stfld !0 valuetype S`1<!!T>::V
    ldloc.0 ldc.i4.7 stfld int32 valuetype S`1<!!T>::N
    ldloca.s s ldfld !0 valuetype S`1<!!T>::V box !!T ldarg.0 box !!T
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object) brfalse.s BAD
    ldloc.0 ldfld int32 valuetype S`1<!!T>::N ldc.i4.7 bne.un.s BAD
    ldc.i4.1 ret
  BAD: ldc.i4.0 ret
  }
  .method public static valuetype S`1<!!T> Make<T>(!!T x, int32 n) cil managed noinlining
  {
    .locals init (valuetype S`1<!!T> s)
    ldloca.s s ldarg.0 stfld !0 valuetype S`1<!!T>::V
    ldloca.s s ldarg.1 stfld int32 valuetype S`1<!!T>::N
    ldloc.0 ret
  }
  .method public static int32 Count<T>(valuetype S`1<!!T> s) cil managed noinlining
  { ldarg.0 ldfld int32 valuetype S`1<!!T>::N ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class PtrHolder`1<int32> h, class PtrHolder`1<string> g, valuetype S`1<string> s)
    newobj instance void class PtrHolder`1<int32>::.ctor() stloc.0
    newobj instance void class PtrHolder`1<string>::.ctor() stloc.1
    ldloc.0 ldfld !0* class PtrHolder`1<int32>::P brfalse.s C2
    ldc.i4.1 ret
  C2:
    ldloc.1 ldfld valuetype S`1<!0>* class PtrHolder`1<string>::Q brfalse.s C3
    ldc.i4.2 ret
  C3:
    ldstr "x" call int32 Program::ThroughPointer<string>(!!0) ldc.i4.1 beq.s C4
    ldc.i4.3 ret
  C4:
    ldc.i4.5 call int32 Program::ThroughPointer<int32>(!!0) ldc.i4.1 beq.s C5
    ldc.i4.4 ret
  C5:
    ldstr "y" ldc.i4.s 9 call valuetype S`1<!!0> Program::Make<string>(!!0, int32) stloc.2
    ldloc.2 call int32 Program::Count<string>(valuetype S`1<!!0>) ldc.i4.s 9 beq.s C6
    ldc.i4.5 ret
  C6:
    ldloca.s s ldfld !0 valuetype S`1<string>::V ldstr "y" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s C7
    ldc.i4.6 ret
  C7:
    ldc.i4.s 100 ret
  }
}
