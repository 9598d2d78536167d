// The generic collections programs use first: List`1 (a growable array), Dictionary`2 (a hash
// table chained through index arrays) and KeyValuePair`2, each with its struct Enumerator.
// Invariants: a List`1's live items are _items[0.._size); a Dictionary`2 slot i below _count is
// in use when _hashes[i] >= 0 (a removed slot holds -1 and heads the free list through _next),
// and _buckets[b] is one more than the first slot of bucket b (0: empty). Every change bumps
// _version, so an enumerator started before it throws on its next step.

.namespace System.Collections.Generic
{
  .class public sequential ansi serializable sealed beforefieldinit KeyValuePair`2<TKey, TValue>
      extends System.ValueType
  {
    .field private !TKey key
    .field private !TValue 'value'

    .method public hidebysig specialname rtspecialname instance void .ctor(!TKey key, !TValue 'value') cil managed
    {
      ldarg.0
      ldarg.1
      stfld !0 valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue>::key
      ldarg.0
      ldarg.2
      stfld !1 valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue>::'value'
      ret
    }

    .method public hidebysig specialname instance !TKey get_Key() cil managed
    {
      ldarg.0
      ldfld !0 valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue>::key
      ret
    }

    .method public hidebysig specialname instance !TValue get_Value() cil managed
    {
      ldarg.0
      ldfld !1 valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue>::'value'
      ret
    }

    .property instance !TKey Key() { .get instance !TKey System.Collections.Generic.KeyValuePair`2::get_Key() }
    .property instance !TValue Value() { .get instance !TValue System.Collections.Generic.KeyValuePair`2::get_Value() }
  }

  .class public auto ansi serializable beforefieldinit List`1<T> extends System.Object
  {
    .field private !T[] _items
    .field private int32 _size
    .field private int32 _version

    // Walks the list's items in order; a change to the list ends the walk with
    // InvalidOperationException.
    .class nested public sequential ansi sealed beforefieldinit Enumerator<T> extends System.ValueType
    {
      .field private class System.Collections.Generic.List`1<!T> _list
      .field private int32 _index
      .field private int32 _version
      .field private !T _current

      .method assembly hidebysig specialname rtspecialname instance void .ctor(class System.Collections.Generic.List`1<!T> list) cil managed
      {
        ldarg.0
        ldarg.1
        stfld class System.Collections.Generic.List`1<!0> valuetype System.Collections.Generic.List`1/Enumerator<!T>::_list
        ldarg.0
        ldarg.1
        ldfld int32 class System.Collections.Generic.List`1<!T>::_version
        stfld int32 valuetype System.Collections.Generic.List`1/Enumerator<!T>::_version
        ret
      }

      .method public hidebysig instance bool MoveNext() cil managed
      {
        .locals init (class System.Collections.Generic.List`1<!T> list)
        ldarg.0
        ldfld class System.Collections.Generic.List`1<!0> valuetype System.Collections.Generic.List`1/Enumerator<!T>::_list
        stloc.0
        ldarg.0
        ldfld int32 valuetype System.Collections.Generic.List`1/Enumerator<!T>::_version
        ldloc.0
        ldfld int32 class System.Collections.Generic.List`1<!T>::_version
        call void System.Collections.Generic.CollectionChecks::Unchanged(int32, int32)
        ldarg.0
        ldfld int32 valuetype System.Collections.Generic.List`1/Enumerator<!T>::_index
        ldloc.0
        ldfld int32 class System.Collections.Generic.List`1<!T>::_size
        blt.s Next
        ldc.i4.0
        ret
      Next:
        ldarg.0
        ldloc.0
        ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
        ldarg.0
        ldfld int32 valuetype System.Collections.Generic.List`1/Enumerator<!T>::_index
        ldelem !T
        stfld !0 valuetype System.Collections.Generic.List`1/Enumerator<!T>::_current
        ldarg.0
        dup
        ldfld int32 valuetype System.Collections.Generic.List`1/Enumerator<!T>::_index
        ldc.i4.1
        add
        stfld int32 valuetype System.Collections.Generic.List`1/Enumerator<!T>::_index
        ldc.i4.1
        ret
      }

      .method public hidebysig specialname instance !T get_Current() cil managed
      {
        ldarg.0
        ldfld !0 valuetype System.Collections.Generic.List`1/Enumerator<!T>::_current
        ret
      }

      .method public hidebysig instance void Dispose() cil managed
      {
        ret
      }

      .property instance !T Current() { .get instance !T System.Collections.Generic.List`1/Enumerator::get_Current() }
    }

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      ldarg.0
      ldc.i4.0
      call instance void class System.Collections.Generic.List`1<!T>::.ctor(int32)
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(int32 capacity) cil managed
    {
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.1
      ldc.i4.0
      bge.s Sized
      ldstr "capacity"
      ldstr "Non-negative number required."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    Sized:
      ldarg.0
      ldarg.1
      newarr !T
      stfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ret
    }

    .method public hidebysig specialname instance int32 get_Count() cil managed
    {
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      ret
    }

    .method public hidebysig specialname instance int32 get_Capacity() cil managed
    {
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ldlen
      conv.i4
      ret
    }

    // Raises ArgumentOutOfRangeException unless index < _size (limit 0) or index <= _size (limit 1).
    .method private hidebysig instance void CheckIndex(int32 index, int32 slack) cil managed
    {
      ldarg.1
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      ldarg.2
      add
      blt.un.s Good
      ldstr "index"
      ldstr "Index was out of range. Must be non-negative and less than the size of the collection."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    Good:
      ret
    }

    .method public hidebysig specialname instance !T get_Item(int32 index) cil managed
    {
      ldarg.0
      ldarg.1
      ldc.i4.0
      call instance void class System.Collections.Generic.List`1<!T>::CheckIndex(int32, int32)
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ldarg.1
      ldelem !T
      ret
    }

    .method public hidebysig specialname instance void set_Item(int32 index, !T 'value') cil managed
    {
      ldarg.0
      ldarg.1
      ldc.i4.0
      call instance void class System.Collections.Generic.List`1<!T>::CheckIndex(int32, int32)
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ldarg.1
      ldarg.2
      stelem !T
      ldarg.0
      call instance void class System.Collections.Generic.List`1<!T>::Changed()
      ret
    }

    .method private hidebysig instance void Changed() cil managed
    {
      ldarg.0
      dup
      ldfld int32 class System.Collections.Generic.List`1<!T>::_version
      ldc.i4.1
      add
      stfld int32 class System.Collections.Generic.List`1<!T>::_version
      ret
    }

    // Makes room for one more item: the array doubles (at least 4 slots).
    .method private hidebysig instance void Grow() cil managed
    {
      .locals init (!T[] items, int32 capacity)
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      stloc.0
      ldloc.0
      ldlen
      conv.i4
      ldc.i4.1
      shl
      stloc.1
      ldloc.1
      ldc.i4.4
      bge.s Sized
      ldc.i4.4
      stloc.1
    Sized:
      ldloc.1
      ldc.i4.0
      bgt.s Allocate
      // Doubling passed the largest length: the allocation reports the lack of memory.
      ldc.i4 0x7FFFFFC7
      stloc.1
    Allocate:
      ldarg.0
      ldloc.1
      newarr !T
      stfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ldloc.0
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      call void System.Array::Copy(class System.Array, class System.Array, int32)
      ret
    }

    .method public hidebysig instance void Add(!T item) cil managed
    {
      ldarg.0
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      ldarg.1
      call instance void class System.Collections.Generic.List`1<!T>::Insert(int32, !0)
      ret
    }

    .method public hidebysig instance void Insert(int32 index, !T item) cil managed
    {
      .locals init (!T[] items, int32 size)
      ldarg.0
      ldarg.1
      ldc.i4.1
      call instance void class System.Collections.Generic.List`1<!T>::CheckIndex(int32, int32)
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      stloc.1
      ldloc.1
      ldarg.0
      call instance int32 class System.Collections.Generic.List`1<!T>::get_Capacity()
      blt.s Room
      ldarg.0
      call instance void class System.Collections.Generic.List`1<!T>::Grow()
    Room:
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      stloc.0
      ldarg.1
      ldloc.1
      bge.s Store
      ldloc.0
      ldarg.1
      ldloc.0
      ldarg.1
      ldc.i4.1
      add
      ldloc.1
      ldarg.1
      sub
      call void System.Array::Copy(class System.Array, int32, class System.Array, int32, int32)
    Store:
      ldloc.0
      ldarg.1
      ldarg.2
      stelem !T
      ldarg.0
      ldloc.1
      ldc.i4.1
      add
      stfld int32 class System.Collections.Generic.List`1<!T>::_size
      ldarg.0
      call instance void class System.Collections.Generic.List`1<!T>::Changed()
      ret
    }

    .method public hidebysig instance void RemoveAt(int32 index) cil managed
    {
      .locals init (!T[] items, int32 last)
      ldarg.0
      ldarg.1
      ldc.i4.0
      call instance void class System.Collections.Generic.List`1<!T>::CheckIndex(int32, int32)
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      stloc.0
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      ldc.i4.1
      sub
      stloc.1
      ldloc.0
      ldarg.1
      ldc.i4.1
      add
      ldloc.0
      ldarg.1
      ldloc.1
      ldarg.1
      sub
      call void System.Array::Copy(class System.Array, int32, class System.Array, int32, int32)
      // The freed slot lets go of what it referred to.
      ldloc.0
      ldloc.1
      ldelema !T
      initobj !T
      ldarg.0
      ldloc.1
      stfld int32 class System.Collections.Generic.List`1<!T>::_size
      ldarg.0
      call instance void class System.Collections.Generic.List`1<!T>::Changed()
      ret
    }

    .method public hidebysig instance void Clear() cil managed
    {
      .locals init (int32 i)
    Loop:
      // The cleared slots let go of what they referred to.
      ldloc.0
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      bge.s Cleared
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ldloc.0
      ldelema !T
      initobj !T
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Loop
    Cleared:
      ldarg.0
      ldc.i4.0
      stfld int32 class System.Collections.Generic.List`1<!T>::_size
      ldarg.0
      call instance void class System.Collections.Generic.List`1<!T>::Changed()
      ret
    }

    // The first index holding an item equal to `item` by EqualityComparer`1.Default, or -1.
    .method public hidebysig instance int32 IndexOf(!T item) cil managed
    {
      .locals init (class System.Collections.Generic.EqualityComparer`1<!T> comparer, int32 i)
      call class System.Collections.Generic.EqualityComparer`1<!0> class System.Collections.Generic.EqualityComparer`1<!T>::get_Default()
      stloc.0
    Loop:
      ldloc.1
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      bge.s None
      ldloc.0
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ldloc.1
      ldelem !T
      ldarg.1
      callvirt instance bool class System.Collections.Generic.EqualityComparer`1<!T>::Equals(!0, !0)
      brtrue.s Found
      ldloc.1
      ldc.i4.1
      add
      stloc.1
      br.s Loop
    Found:
      ldloc.1
      ret
    None:
      ldc.i4.m1
      ret
    }

    .method public hidebysig instance bool Contains(!T item) cil managed
    {
      ldarg.0
      ldarg.1
      call instance int32 class System.Collections.Generic.List`1<!T>::IndexOf(!0)
      ldc.i4.0
      clt
      ldc.i4.0
      ceq
      ret
    }

    .method public hidebysig instance !T[] ToArray() cil managed
    {
      .locals init (!T[] copy)
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      newarr !T
      stloc.0
      ldarg.0
      ldfld !0[] class System.Collections.Generic.List`1<!T>::_items
      ldloc.0
      ldarg.0
      ldfld int32 class System.Collections.Generic.List`1<!T>::_size
      call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldloc.0
      ret
    }

    .method public hidebysig instance valuetype System.Collections.Generic.List`1/Enumerator<!T> GetEnumerator() cil managed
    {
      ldarg.0
      newobj instance void valuetype System.Collections.Generic.List`1/Enumerator<!T>::.ctor(class System.Collections.Generic.List`1<!0>)
      ret
    }

    .property instance int32 Count() { .get instance int32 System.Collections.Generic.List`1::get_Count() }
    .property instance int32 Capacity() { .get instance int32 System.Collections.Generic.List`1::get_Capacity() }
    .property instance !T Item(int32)
    {
      .get instance !T System.Collections.Generic.List`1::get_Item(int32)
      .set instance void System.Collections.Generic.List`1::set_Item(int32, !T)
    }
  }

  .class public auto ansi serializable beforefieldinit Dictionary`2<TKey, TValue> extends System.Object
  {
    .field private int32[] _buckets
    .field private int32[] _hashes
    .field private int32[] _next
    .field private !TKey[] _keys
    .field private !TValue[] _values
    .field private int32 _count
    .field private int32 _freeList
    .field private int32 _freeCount
    .field private int32 _version
    .field private class System.Collections.Generic.IEqualityComparer`1<!TKey> _comparer

    // Walks the pairs in slot order; a change to the dictionary ends the walk with
    // InvalidOperationException.
    .class nested public sequential ansi sealed beforefieldinit Enumerator<TKey, TValue> extends System.ValueType
    {
      .field private class System.Collections.Generic.Dictionary`2<!TKey, !TValue> _dictionary
      .field private int32 _index
      .field private int32 _version
      .field private valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue> _current

      .method assembly hidebysig specialname rtspecialname instance void .ctor(class System.Collections.Generic.Dictionary`2<!TKey, !TValue> dictionary) cil managed
      {
        ldarg.0
        ldarg.1
        stfld class System.Collections.Generic.Dictionary`2<!0, !1> valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_dictionary
        ldarg.0
        ldarg.1
        ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_version
        stfld int32 valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_version
        ret
      }

      .method public hidebysig instance bool MoveNext() cil managed
      {
        .locals init (class System.Collections.Generic.Dictionary`2<!TKey, !TValue> d, int32 i)
        ldarg.0
        ldfld class System.Collections.Generic.Dictionary`2<!0, !1> valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_dictionary
        stloc.0
        ldarg.0
        ldfld int32 valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_version
        ldloc.0
        ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_version
        call void System.Collections.Generic.CollectionChecks::Unchanged(int32, int32)
        ldarg.0
        ldfld int32 valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_index
        stloc.1
      Loop:
        ldloc.1
        ldloc.0
        ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_count
        bge.s Done
        ldloc.0
        ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
        ldloc.1
        ldelem.i4
        ldc.i4.0
        bge.s Found
        ldloc.1
        ldc.i4.1
        add
        stloc.1
        br.s Loop
      Found:
        ldarg.0
        ldloc.0
        ldfld !0[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_keys
        ldloc.1
        ldelem !TKey
        ldloc.0
        ldfld !1[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_values
        ldloc.1
        ldelem !TValue
        newobj instance void valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue>::.ctor(!0, !1)
        stfld valuetype System.Collections.Generic.KeyValuePair`2<!0, !1> valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_current
        ldarg.0
        ldloc.1
        ldc.i4.1
        add
        stfld int32 valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_index
        ldc.i4.1
        ret
      Done:
        ldarg.0
        ldloc.1
        stfld int32 valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_index
        ldc.i4.0
        ret
      }

      .method public hidebysig specialname instance valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue> get_Current() cil managed
      {
        ldarg.0
        ldfld valuetype System.Collections.Generic.KeyValuePair`2<!0, !1> valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::_current
        ret
      }

      .method public hidebysig instance void Dispose() cil managed
      {
        ret
      }

      .property instance valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue> Current()
      {
        .get instance valuetype System.Collections.Generic.KeyValuePair`2<!TKey, !TValue> System.Collections.Generic.Dictionary`2/Enumerator::get_Current()
      }
    }

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      call class System.Collections.Generic.EqualityComparer`1<!0> class System.Collections.Generic.EqualityComparer`1<!TKey>::get_Default()
      stfld class System.Collections.Generic.IEqualityComparer`1<!0> class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_comparer
      ldarg.0
      ldc.i4.m1
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeList
      ret
    }

    .method private hidebysig instance void Changed() cil managed
    {
      ldarg.0
      dup
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_version
      ldc.i4.1
      add
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_version
      ret
    }

    .method public hidebysig specialname instance int32 get_Count() cil managed
    {
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_count
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeCount
      sub
      ret
    }

    // The key's hash with the sign bit clear; a null key raises ArgumentNullException.
    .method private hidebysig instance int32 Hash(!TKey key) cil managed
    {
      ldarg.1
      box !TKey
      brtrue.s Some
      ldstr "key"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Some:
      ldarg.0
      ldfld class System.Collections.Generic.IEqualityComparer`1<!0> class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_comparer
      ldarg.1
      callvirt instance int32 class System.Collections.Generic.IEqualityComparer`1<!TKey>::GetHashCode(!0)
      ldc.i4 0x7FFFFFFF
      and
      ret
    }

    // The slot holding the key, or -1.
    .method private hidebysig instance int32 FindSlot(!TKey key) cil managed
    {
      .locals init (int32 hash, int32 i)
      ldarg.0
      ldarg.1
      call instance int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Hash(!0)
      stloc.0
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      brtrue.s Look
      ldc.i4.m1
      ret
    Look:
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldloc.0
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldlen
      conv.i4
      rem
      ldelem.i4
      ldc.i4.1
      sub
      stloc.1
    Chain:
      ldloc.1
      ldc.i4.0
      blt.s Missing
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
      ldloc.1
      ldelem.i4
      ldloc.0
      bne.un.s Next
      ldarg.0
      ldfld class System.Collections.Generic.IEqualityComparer`1<!0> class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_comparer
      ldarg.0
      ldfld !0[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_keys
      ldloc.1
      ldelem !TKey
      ldarg.1
      callvirt instance bool class System.Collections.Generic.IEqualityComparer`1<!TKey>::Equals(!0, !0)
      brfalse.s Next
      ldloc.1
      ret
    Next:
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_next
      ldloc.1
      ldelem.i4
      stloc.1
      br.s Chain
    Missing:
      ldc.i4.m1
      ret
    }

    // Sizes the slot arrays to `size` and links every slot in use into the new buckets.
    .method private hidebysig instance void Resize(int32 size) cil managed
    {
      .locals init (int32[] hashes, int32 i, int32 bucket)
      ldarg.0
      ldarg.1
      newarr System.Int32
      stfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldarg.0
      ldflda int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
      ldarg.1
      call void System.Collections.Generic.CollectionChecks::Resize<int32>(!!0[]&, int32)
      ldarg.0
      ldflda int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_next
      ldarg.1
      call void System.Collections.Generic.CollectionChecks::Resize<int32>(!!0[]&, int32)
      ldarg.0
      ldflda !0[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_keys
      ldarg.1
      call void System.Collections.Generic.CollectionChecks::Resize<!TKey>(!!0[]&, int32)
      ldarg.0
      ldflda !1[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_values
      ldarg.1
      call void System.Collections.Generic.CollectionChecks::Resize<!TValue>(!!0[]&, int32)
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
      stloc.0
    Loop:
      ldloc.1
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_count
      bge.s Done
      ldloc.0
      ldloc.1
      ldelem.i4
      ldc.i4.0
      blt.s Skip
      ldloc.0
      ldloc.1
      ldelem.i4
      ldarg.1
      rem
      stloc.2
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_next
      ldloc.1
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldloc.2
      ldelem.i4
      ldc.i4.1
      sub
      stelem.i4
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldloc.2
      ldloc.1
      ldc.i4.1
      add
      stelem.i4
    Skip:
      ldloc.1
      ldc.i4.1
      add
      stloc.1
      br.s Loop
    Done:
      ret
    }

    // Stores the pair; an existing key is replaced, or with `add` raises ArgumentException.
    .method private hidebysig instance void Insert(!TKey key, !TValue 'value', bool add) cil managed
    {
      .locals init (int32 slot, int32 hash, int32 bucket, int32 size)
      ldarg.0
      ldarg.1
      call instance int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::FindSlot(!0)
      stloc.0
      ldloc.0
      ldc.i4.0
      blt.s New
      ldarg.3
      brfalse.s Replace
      ldstr "An item with the same key has already been added. Key: "
      ldarg.1
      box !TKey
      callvirt instance string System.Object::ToString()
      call string System.String::Concat(string, string)
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    Replace:
      ldarg.0
      ldfld !1[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_values
      ldloc.0
      ldarg.2
      stelem !TValue
      br Changed
    New:
      ldarg.0
      ldarg.1
      call instance int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Hash(!0)
      stloc.1
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeCount
      brfalse.s Append
      // A removed slot is reused first.
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeList
      stloc.0
      ldarg.0
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_next
      ldloc.0
      ldelem.i4
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeList
      ldarg.0
      dup
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeCount
      ldc.i4.1
      sub
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeCount
      br.s Fill
    Append:
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      brfalse.s Grow
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_count
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
      ldlen
      conv.i4
      blt.s Take
    Grow:
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_count
      ldc.i4.1
      shl
      ldc.i4.1
      or
      stloc.3
      ldloc.3
      ldc.i4.7
      bge.s Sized
      ldc.i4.7
      stloc.3
    Sized:
      ldloc.3
      ldc.i4.0
      bgt.s Resize
      ldc.i4 0x7FFFFFC7
      stloc.3
    Resize:
      ldarg.0
      ldloc.3
      call instance void class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Resize(int32)
    Take:
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_count
      stloc.0
      ldarg.0
      ldloc.0
      ldc.i4.1
      add
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_count
    Fill:
      ldloc.1
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldlen
      conv.i4
      rem
      stloc.2
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
      ldloc.0
      ldloc.1
      stelem.i4
      ldarg.0
      ldfld !0[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_keys
      ldloc.0
      ldarg.1
      stelem !TKey
      ldarg.0
      ldfld !1[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_values
      ldloc.0
      ldarg.2
      stelem !TValue
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_next
      ldloc.0
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldloc.2
      ldelem.i4
      ldc.i4.1
      sub
      stelem.i4
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldloc.2
      ldloc.0
      ldc.i4.1
      add
      stelem.i4
    Changed:
      ldarg.0
      call instance void class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Changed()
      ret
    }

    .method public hidebysig instance void Add(!TKey key, !TValue 'value') cil managed
    {
      ldarg.0
      ldarg.1
      ldarg.2
      ldc.i4.1
      call instance void class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Insert(!0, !1, bool)
      ret
    }

    .method public hidebysig specialname instance void set_Item(!TKey key, !TValue 'value') cil managed
    {
      ldarg.0
      ldarg.1
      ldarg.2
      ldc.i4.0
      call instance void class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Insert(!0, !1, bool)
      ret
    }

    .method public hidebysig specialname instance !TValue get_Item(!TKey key) cil managed
    {
      .locals init (int32 slot)
      ldarg.0
      ldarg.1
      call instance int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::FindSlot(!0)
      stloc.0
      ldloc.0
      ldc.i4.0
      bge.s Found
      ldstr "The given key '"
      ldarg.1
      box !TKey
      callvirt instance string System.Object::ToString()
      ldstr "' was not present in the dictionary."
      call string System.String::Concat(string, string, string)
      newobj instance void System.Collections.Generic.KeyNotFoundException::.ctor(string)
      throw
    Found:
      ldarg.0
      ldfld !1[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_values
      ldloc.0
      ldelem !TValue
      ret
    }

    .method public hidebysig instance bool TryGetValue(!TKey key, [out] !TValue& 'value') cil managed
    {
      .locals init (int32 slot)
      ldarg.0
      ldarg.1
      call instance int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::FindSlot(!0)
      stloc.0
      ldloc.0
      ldc.i4.0
      bge.s Found
      ldarg.2
      initobj !TValue
      ldc.i4.0
      ret
    Found:
      ldarg.2
      ldarg.0
      ldfld !1[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_values
      ldloc.0
      ldelem !TValue
      stobj !TValue
      ldc.i4.1
      ret
    }

    .method public hidebysig instance bool ContainsKey(!TKey key) cil managed
    {
      ldarg.0
      ldarg.1
      call instance int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::FindSlot(!0)
      ldc.i4.0
      clt
      ldc.i4.0
      ceq
      ret
    }

    .method public hidebysig instance bool Remove(!TKey key) cil managed
    {
      .locals init (int32 hash, int32 bucket, int32 previous, int32 i, int32[] next)
      ldarg.0
      ldarg.1
      call instance int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Hash(!0)
      stloc.0
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      brtrue.s Look
      ldc.i4.0
      ret
    Look:
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_next
      stloc.s next
      ldloc.0
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldlen
      conv.i4
      rem
      stloc.1
      ldc.i4.m1
      stloc.2
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldloc.1
      ldelem.i4
      ldc.i4.1
      sub
      stloc.3
    Chain:
      ldloc.3
      ldc.i4.0
      bge.s Test
      ldc.i4.0
      ret
    Test:
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
      ldloc.3
      ldelem.i4
      ldloc.0
      bne.un.s Next
      ldarg.0
      ldfld class System.Collections.Generic.IEqualityComparer`1<!0> class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_comparer
      ldarg.0
      ldfld !0[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_keys
      ldloc.3
      ldelem !TKey
      ldarg.1
      callvirt instance bool class System.Collections.Generic.IEqualityComparer`1<!TKey>::Equals(!0, !0)
      brtrue.s Unlink
    Next:
      ldloc.3
      stloc.2
      ldloc.s next
      ldloc.3
      ldelem.i4
      stloc.3
      br.s Chain
    Unlink:
      ldloc.2
      ldc.i4.0
      bge.s Middle
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldloc.1
      ldloc.s next
      ldloc.3
      ldelem.i4
      ldc.i4.1
      add
      stelem.i4
      br.s Free
    Middle:
      ldloc.s next
      ldloc.2
      ldloc.s next
      ldloc.3
      ldelem.i4
      stelem.i4
    Free:
      // The slot lets go of its key and value and heads the free list.
      ldarg.0
      ldfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
      ldloc.3
      ldc.i4.m1
      stelem.i4
      ldarg.0
      ldfld !0[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_keys
      ldloc.3
      ldelema !TKey
      initobj !TKey
      ldarg.0
      ldfld !1[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_values
      ldloc.3
      ldelema !TValue
      initobj !TValue
      ldloc.s next
      ldloc.3
      ldarg.0
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeList
      stelem.i4
      ldarg.0
      ldloc.3
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeList
      ldarg.0
      dup
      ldfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeCount
      ldc.i4.1
      add
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeCount
      ldarg.0
      call instance void class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Changed()
      ldc.i4.1
      ret
    }

    .method public hidebysig instance void Clear() cil managed
    {
      ldarg.0
      ldnull
      stfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_buckets
      ldarg.0
      ldnull
      stfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_hashes
      ldarg.0
      ldnull
      stfld int32[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_next
      ldarg.0
      ldnull
      stfld !0[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_keys
      ldarg.0
      ldnull
      stfld !1[] class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_values
      ldarg.0
      ldc.i4.0
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_count
      ldarg.0
      ldc.i4.m1
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeList
      ldarg.0
      ldc.i4.0
      stfld int32 class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::_freeCount
      ldarg.0
      call instance void class System.Collections.Generic.Dictionary`2<!TKey, !TValue>::Changed()
      ret
    }

    .method public hidebysig instance valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue> GetEnumerator() cil managed
    {
      ldarg.0
      newobj instance void valuetype System.Collections.Generic.Dictionary`2/Enumerator<!TKey, !TValue>::.ctor(class System.Collections.Generic.Dictionary`2<!0, !1>)
      ret
    }

    .property instance int32 Count() { .get instance int32 System.Collections.Generic.Dictionary`2::get_Count() }
    .property instance !TValue Item(!TKey)
    {
      .get instance !TValue System.Collections.Generic.Dictionary`2::get_Item(!TKey)
      .set instance void System.Collections.Generic.Dictionary`2::set_Item(!TKey, !TValue)
    }
  }

  // The check every collection enumerator makes before each step.
  .class private abstract auto ansi sealed beforefieldinit CollectionChecks extends System.Object
  {
    // Replaces the array by one of `size` elements holding its first elements (null: none).
    .method assembly hidebysig static void Resize<U>(!!U[]& 'array', int32 size) cil managed
    {
      .locals init (!!U[] old, !!U[] resized, int32 keep)
      ldarg.0
      ldind.ref
      stloc.0
      ldarg.1
      newarr !!U
      stloc.1
      ldloc.0
      brfalse.s Store
      ldloc.0
      ldlen
      conv.i4
      stloc.2
      ldloc.2
      ldarg.1
      ble.s Copy
      ldarg.1
      stloc.2
    Copy:
      ldloc.0
      ldloc.1
      ldloc.2
      call void System.Array::Copy(class System.Array, class System.Array, int32)
    Store:
      ldarg.0
      ldloc.1
      stind.ref
      ret
    }

    .method assembly hidebysig static void Unchanged(int32 started, int32 now) cil managed
    {
      ldarg.0
      ldarg.1
      beq.s Same
      ldstr "Collection was modified; enumeration operation may not execute."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Same:
      ret
    }
  }
}
