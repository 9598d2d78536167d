// Generics over int32, int64, a struct and a class: a generic container class holding a
// vector of its parameter, static fields per instantiation, generic methods, a generic virtual
// method overridden and called through the base at several instantiations, constrained calls
// on a struct (mutating the caller's value, no boxing) and on a class, and a generic interface.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly generics {}
.class public sequential ansi sealed Pair extends [System.Private.CoreLib]System.ValueType
{ .field public int32 A .field public int64 B }
.class interface public abstract auto ansi IInc
{ .method public hidebysig newslot abstract virtual instance int32 Inc() cil managed {} }
.class interface public abstract auto ansi IGet`1<T>
{ .method public hidebysig newslot abstract virtual instance !T Get(int32 i) cil managed {} }
.class public sequential ansi sealed Counter extends [System.Private.CoreLib]System.ValueType implements IInc
{
  .field public int32 N
  .method public hidebysig newslot virtual final instance int32 Inc() cil managed
  { ldarg.0 ldarg.0 ldfld int32 Counter::N ldc.i4.1 add stfld int32 Counter::N ldarg.0 ldfld int32 Counter::N ret }
}
.class public auto ansi RefCounter extends [System.Private.CoreLib]System.Object implements IInc
{
  .field public int32 N
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual final instance int32 Inc() cil managed
  { ldarg.0 ldarg.0 ldfld int32 RefCounter::N ldc.i4.s 10 add stfld int32 RefCounter::N ldarg.0 ldfld int32 RefCounter::N ret }
}
// A stack of T over a vector; Pushes counts pushes per instantiation.
.class public auto ansi Stack`1<T> extends [System.Private.CoreLib]System.Object implements class IGet`1<!T>
{
  .field private !T[] items
  .field private int32 count
  .field public static int32 Pushes
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldc.i4.4 newarr !T stfld !0[] class Stack`1<!T>::items
    ret
  }
  .method public hidebysig instance void Push(!T x) cil managed
  {
    ldarg.0 ldfld !0[] class Stack`1<!T>::items ldarg.0 ldfld int32 class Stack`1<!T>::count ldarg.1 stelem !T
    ldarg.0 ldarg.0 ldfld int32 class Stack`1<!T>::count ldc.i4.1 add stfld int32 class Stack`1<!T>::count
    ldsfld int32 class Stack`1<!T>::Pushes ldc.i4.1 add stsfld int32 class Stack`1<!T>::Pushes
    ret
  }
  .method public hidebysig instance !T Pop() cil managed
  {
    ldarg.0 ldarg.0 ldfld int32 class Stack`1<!T>::count ldc.i4.1 sub stfld int32 class Stack`1<!T>::count
    ldarg.0 ldfld !0[] class Stack`1<!T>::items ldarg.0 ldfld int32 class Stack`1<!T>::count ldelem !T
    ret
  }
  .method public hidebysig newslot virtual final instance !T Get(int32 i) cil managed
  { ldarg.0 ldfld !0[] class Stack`1<!T>::items ldarg.1 ldelem !T ret }
}
.class public auto ansi Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual instance int32 Size<T>(!!T x) cil managed { ldc.i4.0 ret }
}
.class public auto ansi Derived extends Base
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void Base::.ctor() ret }
  .method public hidebysig virtual instance int32 Size<T>(!!T x) cil managed { sizeof !!T ldc.i4.s 100 add ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static !!T Id<T>(!!T x) cil managed noinlining { ldarg.0 ret }
  .method public static void Swap<T>(!!T& a, !!T& b) cil managed
  {
    .locals init (!!T t)
    ldarg.0 ldobj !!T stloc.0
    ldarg.0 ldarg.1 ldobj !!T stobj !!T
    ldarg.1 ldloc.0 stobj !!T
    ret
  }
  .method public static int32 Twice<(IInc) T>(!!T& x) cil managed
  {
    ldarg.0 constrained. !!T callvirt instance int32 IInc::Inc() pop
    ldarg.0 constrained. !!T callvirt instance int32 IInc::Inc()
    ret
  }
  .method public static int32 Hash<T>(!!T x) cil managed
  { ldarga.s x constrained. !!T callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode() ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Stack`1<int32> si, class Stack`1<int64> sl, class Stack`1<valuetype Pair> sp,
                  class Stack`1<string> ss, valuetype Pair p, valuetype Counter c, class RefCounter rc,
                  int64 x, int64 y, class Base b)
    newobj instance void class Stack`1<int32>::.ctor() stloc.0
    ldloc.0 ldc.i4.s 11 callvirt instance void class Stack`1<int32>::Push(!0)
    ldloc.0 ldc.i4.s 22 callvirt instance void class Stack`1<int32>::Push(!0)
    ldloc.0 callvirt instance !0 class Stack`1<int32>::Pop() ldc.i4.s 22 beq C2
    ldc.i4.1 ret
  C2: newobj instance void class Stack`1<int64>::.ctor() stloc.1
    ldloc.1 ldc.i8 0x100000000 callvirt instance void class Stack`1<int64>::Push(!0)
    ldloc.1 callvirt instance !0 class Stack`1<int64>::Pop() ldc.i8 0x100000000 beq C3
    ldc.i4.2 ret
  C3: newobj instance void class Stack`1<valuetype Pair>::.ctor() stloc.2
    ldloca.s p ldc.i4.7 stfld int32 Pair::A
    ldloca.s p ldc.i8 -8 stfld int64 Pair::B
    ldloc.2 ldloc.s p callvirt instance void class Stack`1<valuetype Pair>::Push(!0)
    ldloc.2 callvirt instance !0 class Stack`1<valuetype Pair>::Pop() stloc.s p
    ldloca.s p ldfld int64 Pair::B ldc.i8 -8 beq C4
    ldc.i4.3 ret
  C4: newobj instance void class Stack`1<string>::.ctor() stloc.3
    ldloc.3 ldstr "g" callvirt instance void class Stack`1<string>::Push(!0)
    ldloc.3 ldc.i4.0 callvirt instance !0 class IGet`1<string>::Get(int32) ldstr "g" beq C5
    ldc.i4.4 ret
    // Statics per instantiation: int32 pushed twice, int64 once, Pair once, string once.
  C5: ldsfld int32 class Stack`1<int32>::Pushes ldc.i4.2 beq C6
    ldc.i4.5 ret
  C6: ldsfld int32 class Stack`1<int64>::Pushes ldc.i4.1 beq C7
    ldc.i4.6 ret
  C7: ldsfld int32 class Stack`1<string>::Pushes ldc.i4.1 beq C8
    ldc.i4.7 ret
  C8: ldsfld int32 class Stack`1<object>::Pushes brfalse C9
    ldc.i4.8 ret
    // Generic methods.
  C9: ldc.i8 -5 call !!0 Program::Id<int64>(!!0) ldc.i8 -5 beq C10
    ldc.i4.s 9 ret
  C10: ldstr "q" call !!0 Program::Id<string>(!!0) ldstr "q" beq C11
    ldc.i4.s 10 ret
  C11: ldloc.s p call !!0 Program::Id<valuetype Pair>(!!0) stloc.s p ldloca.s p ldfld int32 Pair::A ldc.i4.7 beq C12
    ldc.i4.s 11 ret
  C12: ldc.i8 1 stloc.s x ldc.i8 2 stloc.s y
    ldloca.s x ldloca.s y call void Program::Swap<int64>(!!0&, !!0&)
    ldloc.s x ldc.i8 2 beq C13
    ldc.i4.s 12 ret
    // Generic virtual method through the base, at three instantiations.
  C13: newobj instance void Derived::.ctor() stloc.s b
    ldloc.s b ldc.i4.1 callvirt instance int32 Base::Size<int32>(!!0) ldc.i4.s 104 beq C14
    ldc.i4.s 13 ret
  C14: ldloc.s b ldloc.s p callvirt instance int32 Base::Size<valuetype Pair>(!!0) ldc.i4.s 116 beq C15
    ldc.i4.s 14 ret
  C15: ldloc.s b ldnull callvirt instance int32 Base::Size<string>(!!0) ldc.i4.s 108 beq C16
    ldc.i4.s 15 ret
  C16: newobj instance void Base::.ctor() ldc.i4.1 callvirt instance int32 Base::Size<int32>(!!0) brfalse C17
    ldc.i4.s 16 ret
    // Constrained calls: the struct is changed in place; the class through its reference.
  C17: ldloca.s c call int32 Program::Twice<valuetype Counter>(!!0&) ldc.i4.2 beq C18
    ldc.i4.s 17 ret
  C18: ldloca.s c ldfld int32 Counter::N ldc.i4.2 beq C19
    ldc.i4.s 18 ret
  C19: newobj instance void RefCounter::.ctor() stloc.s rc
    ldloca.s rc call int32 Program::Twice<class RefCounter>(!!0&) ldc.i4.s 20 beq C20
    ldc.i4.s 19 ret
  C20: ldc.i4.s 77 call int32 Program::Hash<int32>(!!0) ldc.i4.s 77 beq C21
    ldc.i4.s 20 ret
  C21: ldstr "hh" call int32 Program::Hash<string>(!!0) ldstr "hh" callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode() beq C22
    ldc.i4.s 21 ret
  C22:
    ldc.i4.s 100
    ret
  }
}
