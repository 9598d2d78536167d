// List`1 and Dictionary`2 of the core library: growth past several resizes, removal and reuse of
// freed dictionary slots, enumeration order and its end on modification, and the exceptions of
// bad use (missing key, duplicate key, null key, index out of range). Returns 100 when every
// check passes, else the number of the first failed check.
.assembly extern System.Private.CoreLib {}
.assembly 'generic-collections' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // 1000 keys in, the even ones out, 500 new ones in: the count, every value, and the sum seen by
  // enumeration match.
  .method public static int32 DictionaryChurn() cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32> d, int32 i, int64 sum,
        valuetype [System.Private.CoreLib]System.Collections.Generic.Dictionary`2/Enumerator<int32, int32> e,
        valuetype [System.Private.CoreLib]System.Collections.Generic.KeyValuePair`2<int32, int32> p, int32 v)
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::.ctor()
    stloc.0
  Fill:
    ldloc.1
    ldc.i4 1000
    bge.s Filled
    ldloc.0
    ldloc.1
    ldloc.1
    ldloc.1
    mul
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::Add(!0, !1)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Fill
  Filled:
    ldc.i4.0
    stloc.1
  Remove:
    ldloc.1
    ldc.i4 1000
    bge.s Removed
    ldloc.0
    ldloc.1
    callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::Remove(!0)
    brtrue.s RemovedOne
    ldc.i4.1
    ret
  RemovedOne:
    ldloc.1
    ldc.i4.2
    add
    stloc.1
    br.s Remove
  Removed:
    ldloc.0
    ldc.i4.2
    callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::ContainsKey(!0)
    brfalse.s Gone
    ldc.i4.2
    ret
  Gone:
    ldloc.0
    ldc.i4.2
    callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::Remove(!0)
    brfalse.s Readd
    ldc.i4.3
    ret
  Readd:
    // 500 new keys fill the freed slots.
    ldc.i4 2000
    stloc.1
  Add:
    ldloc.1
    ldc.i4 2500
    bge.s Count
    ldloc.0
    ldloc.1
    ldc.i4.1
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::set_Item(!0, !1)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Add
  Count:
    ldloc.0
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::get_Count()
    ldc.i4 1000
    beq.s Values
    ldc.i4.4
    ret
  Values:
    ldloc.0
    ldc.i4 999
    callvirt instance !1 class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::get_Item(!0)
    ldc.i4 998001
    beq.s Try
    ldc.i4.5
    ret
  Try:
    ldloc.0
    ldc.i4.4
    ldloca.s v
    callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::TryGetValue(!0, !1&)
    brtrue.s Bad
    ldloc.s v
    brfalse.s Walk
  Bad:
    ldc.i4.6
    ret
  Walk:
    ldloc.0
    callvirt instance valuetype [System.Private.CoreLib]System.Collections.Generic.Dictionary`2/Enumerator<!0, !1> class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<int32, int32>::GetEnumerator()
    stloc.3
  Next:
    ldloca.s e
    call instance bool valuetype [System.Private.CoreLib]System.Collections.Generic.Dictionary`2/Enumerator<int32, int32>::MoveNext()
    brfalse.s Sum
    ldloca.s e
    call instance valuetype [System.Private.CoreLib]System.Collections.Generic.KeyValuePair`2<!0, !1> valuetype [System.Private.CoreLib]System.Collections.Generic.Dictionary`2/Enumerator<int32, int32>::get_Current()
    stloc.s p
    ldloc.2
    ldloca.s p
    call instance !0 valuetype [System.Private.CoreLib]System.Collections.Generic.KeyValuePair`2<int32, int32>::get_Key()
    ldloca.s p
    call instance !1 valuetype [System.Private.CoreLib]System.Collections.Generic.KeyValuePair`2<int32, int32>::get_Value()
    add
    conv.i8
    add
    stloc.2
    br.s Next
  Sum:
    // odd keys 1..999 with their squares: 250000 + 166666500; new keys 2000..2499 with 1 each:
    // 1124750 + 500
    ldloc.2
    ldc.i8 168041750
    beq.s Ok
    ldc.i4.7
    ret
  Ok:
    ldc.i4.0
    ret
  }

  // Each bad use raises its exception: 0 when all did.
  .method public static int32 Misuse() cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32> d,
        class [System.Private.CoreLib]System.Collections.Generic.List`1<string> l,
        valuetype [System.Private.CoreLib]System.Collections.Generic.List`1/Enumerator<string> e, int32 caught)
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::.ctor()
    stloc.0
    ldloc.0
    ldstr "one"
    ldc.i4.1
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::Add(!0, !1)
    .try
    {
      ldloc.0
      ldstr "two"
      callvirt instance !1 class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::get_Item(!0)
      pop
      leave.s Duplicate
    }
    catch [System.Private.CoreLib]System.Collections.Generic.KeyNotFoundException
    {
      pop
      ldloc.3
      ldc.i4.1
      add
      stloc.3
      leave.s Duplicate
    }
  Duplicate:
    .try
    {
      ldloc.0
      ldstr "one"
      ldc.i4.2
      callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::Add(!0, !1)
      leave.s NullKey
    }
    catch [System.Private.CoreLib]System.ArgumentException
    {
      pop
      ldloc.3
      ldc.i4.1
      add
      stloc.3
      leave.s NullKey
    }
  NullKey:
    .try
    {
      ldloc.0
      ldnull
      callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::ContainsKey(!0)
      pop
      leave.s Index
    }
    catch [System.Private.CoreLib]System.ArgumentNullException
    {
      pop
      ldloc.3
      ldc.i4.1
      add
      stloc.3
      leave.s Index
    }
  Index:
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::.ctor()
    stloc.1
    ldloc.1
    ldstr "a"
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::Add(!0)
    .try
    {
      ldloc.1
      ldc.i4.1
      callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Item(int32)
      pop
      leave.s Modified
    }
    catch [System.Private.CoreLib]System.ArgumentOutOfRangeException
    {
      pop
      ldloc.3
      ldc.i4.1
      add
      stloc.3
      leave.s Modified
    }
  Modified:
    ldloc.1
    callvirt instance valuetype [System.Private.CoreLib]System.Collections.Generic.List`1/Enumerator<!0> class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::GetEnumerator()
    stloc.2
    ldloca.s e
    call instance bool valuetype [System.Private.CoreLib]System.Collections.Generic.List`1/Enumerator<string>::MoveNext()
    pop
    ldloc.1
    ldstr "b"
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::Add(!0)
    .try
    {
      ldloca.s e
      call instance bool valuetype [System.Private.CoreLib]System.Collections.Generic.List`1/Enumerator<string>::MoveNext()
      pop
      leave.s Done
    }
    catch [System.Private.CoreLib]System.InvalidOperationException
    {
      pop
      ldloc.3
      ldc.i4.1
      add
      stloc.3
      leave.s Done
    }
  Done:
    ldc.i4.5
    ldloc.3
    sub
    ret
  }

  // Insert, RemoveAt, IndexOf, Contains and ToArray keep the order: 0 when they did.
  .method public static int32 ListOrder() cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Collections.Generic.List`1<int32> l, int32 i, int32[] a)
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<int32>::.ctor()
    stloc.0
  Fill:
    ldloc.1
    ldc.i4.s 100
    bge.s Edit
    ldloc.0
    ldloc.1
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<int32>::Add(!0)
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Fill
  Edit:
    // 0..99 → remove 10, insert -1 at 0: -1, 0..9, 11..99
    ldloc.0
    ldc.i4.s 10
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<int32>::RemoveAt(int32)
    ldloc.0
    ldc.i4.0
    ldc.i4.m1
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<int32>::Insert(int32, !0)
    ldloc.0
    ldc.i4.s 11
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<int32>::IndexOf(!0)
    ldc.i4.s 11
    bne.un.s Fail
    ldloc.0
    ldc.i4.s 10
    callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.List`1<int32>::Contains(!0)
    brtrue.s Fail
    ldloc.0
    callvirt instance !0[] class [System.Private.CoreLib]System.Collections.Generic.List`1<int32>::ToArray()
    stloc.2
    ldloc.2
    ldlen
    conv.i4
    ldc.i4.s 100
    bne.un.s Fail
    ldloc.2
    ldc.i4.0
    ldelem.i4
    ldc.i4.m1
    bne.un.s Fail
    ldloc.2
    ldc.i4.s 99
    ldelem.i4
    ldc.i4.s 99
    bne.un.s Fail
    ldc.i4.0
    ret
  Fail:
    ldc.i4.1
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    call int32 Program::DictionaryChurn()
    brfalse.s Second
    ldc.i4.s 10
    ret
  Second:
    call int32 Program::Misuse()
    brfalse.s Third
    ldc.i4.s 20
    ret
  Third:
    call int32 Program::ListOrder()
    brfalse.s Pass
    ldc.i4.s 30
    ret
  Pass:
    ldc.i4.s 100
    ret
  }
}
