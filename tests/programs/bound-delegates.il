// Delegates over static methods closed over their first argument, of a delegate class of the
// program's own and of the core library's generic Func`2: returning int32 (called through the
// delegate thunks) and returning a struct (called through the bound delegate-invoke wrappers).
// Each is called twice and must see its bound string. Last, an open static delegate of
// Func`2<int32, Pair>, called through that instance's delegate-invoke wrapper. Each failed check
// returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'bound-delegates' {}
.class public auto ansi sealed Measure extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 x) runtime managed {}
}
.class public auto ansi sealed PairOf extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance valuetype Pair Invoke(int32 x) runtime managed {}
}
.class public sequential ansi sealed Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 Length
  .field public int32 Value
  .field public int64 Padding
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // The bound string's length plus x.
  .method public static int32 AddLength(string s, int32 x) cil managed
  {
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    ldarg.1
    add
    ret
  }
  // The bound string's length and x, as a struct returned through memory.
  .method public static valuetype Pair MakePair(string s, int32 x) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s p
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    stfld int32 Pair::Length
    ldloca.s p
    ldarg.1
    stfld int32 Pair::Value
    ldloc.0
    ret
  }
  // Length * 100 + Value of a pair.
  .method public static int32 Code(valuetype Pair p) cil managed
  {
    ldarga.s p
    ldfld int32 Pair::Length
    ldc.i4.s 100
    mul
    ldarga.s p
    ldfld int32 Pair::Value
    add
    ret
  }
  // The pair (x, x).
  .method public static valuetype Pair Twice(int32 x) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s p
    ldarg.0
    stfld int32 Pair::Length
    ldloca.s p
    ldarg.0
    stfld int32 Pair::Value
    ldloc.0
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Measure m, class [System.Private.CoreLib]System.Func`2<int32, int32> f, class PairOf p,
             class [System.Private.CoreLib]System.Func`2<int32, valuetype Pair> g)
    ldstr "abc"
    ldftn int32 Program::AddLength(string, int32)
    newobj instance void Measure::.ctor(object, native int)
    stloc.0
    ldloc.0
    ldc.i4.5
    callvirt instance int32 Measure::Invoke(int32)
    ldc.i4.8
    beq.s m2
    ldc.i4.1
    ret
  m2:
    ldloc.0
    ldc.i4.s 10
    callvirt instance int32 Measure::Invoke(int32)
    ldc.i4.s 13
    beq.s f1
    ldc.i4.2
    ret
  f1:
    ldstr "hello"
    ldftn int32 Program::AddLength(string, int32)
    newobj instance void class [System.Private.CoreLib]System.Func`2<int32, int32>::.ctor(object, native int)
    stloc.1
    ldloc.1
    ldc.i4.1
    callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ldc.i4.6
    beq.s f2
    ldc.i4.3
    ret
  f2:
    ldloc.1
    ldc.i4.2
    callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ldc.i4.7
    beq.s p1
    ldc.i4.4
    ret
  p1:
    ldstr "four"
    ldftn valuetype Pair Program::MakePair(string, int32)
    newobj instance void PairOf::.ctor(object, native int)
    stloc.2
    ldloc.2
    ldc.i4.7
    callvirt instance valuetype Pair PairOf::Invoke(int32)
    call int32 Program::Code(valuetype Pair)
    ldc.i4 407
    beq.s p2
    ldc.i4.5
    ret
  p2:
    ldloc.2
    ldc.i4.s 9
    callvirt instance valuetype Pair PairOf::Invoke(int32)
    call int32 Program::Code(valuetype Pair)
    ldc.i4 409
    beq.s g1
    ldc.i4.6
    ret
  g1:
    ldstr "seven!!"
    ldftn valuetype Pair Program::MakePair(string, int32)
    newobj instance void class [System.Private.CoreLib]System.Func`2<int32, valuetype Pair>::.ctor(object, native int)
    stloc.3
    ldloc.3
    ldc.i4.1
    callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, valuetype Pair>::Invoke(!0)
    call int32 Program::Code(valuetype Pair)
    ldc.i4 701
    beq.s g2
    ldc.i4.7
    ret
  g2:
    ldloc.3
    ldc.i4.2
    callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, valuetype Pair>::Invoke(!0)
    call int32 Program::Code(valuetype Pair)
    ldc.i4 702
    beq.s o1
    ldc.i4.8
    ret
  o1:
    ldnull
    ldftn valuetype Pair Program::Twice(int32)
    newobj instance void class [System.Private.CoreLib]System.Func`2<int32, valuetype Pair>::.ctor(object, native int)
    ldc.i4.3
    callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, valuetype Pair>::Invoke(!0)
    call int32 Program::Code(valuetype Pair)
    ldc.i4 303
    beq.s ok
    ldc.i4.s 9
    ret
  ok:
    ldc.i4.s 100
    ret
  }
}
