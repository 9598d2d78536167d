// System.Array, the generic array helpers, Span`1/ReadOnlySpan`1 and System.Buffer.
// Layout invariants:
//  - Array declares no instance fields: the runtime presets its instance size to the 16-byte
//    header, and every array object continues with the bounds pointer (16), the element count
//    (24) and the elements (32), none of which is a declared field.
//  - Methods named InternalArray__<Interface>_<Member> (ICollection_, IEnumerable_,
//    IReadOnlyList_, IReadOnlyCollection_; no interface part means IList`1) become the
//    implementations of the generic collection interfaces on T[]; in them `this` is a T[].
//  - Span`1/ReadOnlySpan`1 are by-ref-like: _reference (a managed pointer) at value offset 0,
//    int32 _length at value offset 8.

.namespace System
{
  .class public abstract auto ansi serializable beforefieldinit Array extends System.Object
      implements System.ICloneable, System.Collections.IEnumerable
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    // ---- internal calls ----

    .method assembly hidebysig instance int32 GetLengthInternal(int32 dimension) cil managed internalcall
    {
    }

    .method assembly hidebysig instance int32 GetLowerBoundInternal(int32 dimension) cil managed internalcall
    {
    }

    .method assembly hidebysig instance object GetValueImpl(int32 pos) cil managed internalcall
    {
    }

    .method assembly hidebysig instance void SetValueImpl(object 'value', int32 pos) cil managed internalcall
    {
    }

    .method assembly hidebysig instance void SetValueRelaxedImpl(object 'value', int32 pos) cil managed internalcall
    {
    }

    .method assembly hidebysig instance void InitializeInternal() cil managed internalcall
    {
    }

    .method assembly hidebysig static bool FastCopy(class System.Array& source, int32 source_idx,
        class System.Array& dest, int32 dest_idx, int32 length) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 GetCorElementTypeOfElementTypeInternal(class System.Array& arr)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static bool IsValueOfElementTypeInternal(class System.Array& arr, object& obj)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetGenericValue_icall(class System.Array& self, int32 pos, void* 'value')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static void SetGenericValue_icall(class System.Array& self, int32 pos, void* 'value')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static void InternalCreate(class System.Array& result, native int elementType,
        int32 rank, int32* lengths, int32* lowerBounds) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool CanChangePrimitive(class System.RuntimeType& srcType,
        class System.RuntimeType& dstType, bool reliable) cil managed internalcall
    {
    }

    // Stores an element for callers that know the value fits the array; the store still checks
    // the bounds and, for references, the array's element type.
    .method assembly hidebysig static void UnsafeStore<T>(!!T[] 'array', int32 index, !!T val) cil managed
    {
      .maxstack 3
      ldarg.0
      ldarg.1
      ldarg.2
      stelem !!T
      ret
    }

    // ---- members ----

    .method public hidebysig specialname instance int32 get_Rank() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.Type System.Object::GetType()
      castclass System.RuntimeType
      call int32 System.RuntimeTypeHandle::GetArrayRank(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname instance int32 get_Length() cil managed
    {
      .maxstack 3
      .locals init (int32 V_length, int32 V_rank, int32 V_dim)
      ldc.i4.1
      stloc.0
      ldarg.0
      call instance int32 System.Array::get_Rank()
      stloc.1
      br.s Test
    Loop:
      ldloc.0
      ldarg.0
      ldloc.2
      call instance int32 System.Array::GetLengthInternal(int32)
      mul.ovf
      stloc.0
      ldloc.2
      ldc.i4.1
      add
      stloc.2
    Test:
      ldloc.2
      ldloc.1
      blt.s Loop
      ldloc.0
      ret
    }

    .method public hidebysig instance int32 GetLength(int32 dimension) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance int32 System.Array::GetLengthInternal(int32)
      ret
    }

    .method public hidebysig instance int32 GetLowerBound(int32 dimension) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance int32 System.Array::GetLowerBoundInternal(int32)
      ret
    }

    .method public hidebysig instance int32 GetUpperBound(int32 dimension) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance int32 System.Array::GetLowerBoundInternal(int32)
      ldarg.0
      ldarg.1
      call instance int32 System.Array::GetLengthInternal(int32)
      add
      ldc.i4.1
      sub
      ret
    }

    // A shallow copy of the same shape.
    .method public hidebysig newslot virtual final instance object Clone() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance object System.Object::MemberwiseClone()
      ret
    }

    // Element size in bytes; compiled code reads it from the array class.
    .method public hidebysig newslot virtual final instance class System.Collections.IEnumerator GetEnumerator()
        cil managed
    {
      .maxstack 8
      ldarg.0
      newobj instance void System.ArrayEnumerator::.ctor(class System.Array)
      ret
    }

    .method public hidebysig instance int32 GetElementSize() cil managed internalcall
    {
    }

    // Index of a one-dimensional array, made zero-based and checked against the length.
    .method private hidebysig instance int32 CheckedIndex(int32 index) cil managed
    {
      .maxstack 3
      .locals init (int32 V_offset)
      ldarg.0
      call instance int32 System.Array::get_Rank()
      ldc.i4.1
      beq.s RankOk
      ldstr "Only single dimension arrays are supported here."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    RankOk:
      ldarg.1
      ldarg.0
      ldc.i4.0
      call instance int32 System.Array::GetLowerBoundInternal(int32)
      sub
      stloc.0
      ldloc.0
      ldarg.0
      ldc.i4.0
      call instance int32 System.Array::GetLengthInternal(int32)
      blt.un.s InRange
      newobj instance void System.IndexOutOfRangeException::.ctor()
      throw
    InRange:
      ldloc.0
      ret
    }

    .method public hidebysig instance object GetValue(int32 index) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.0
      ldarg.1
      call instance int32 System.Array::CheckedIndex(int32)
      call instance object System.Array::GetValueImpl(int32)
      ret
    }

    .method public hidebysig instance void SetValue(object 'value', int32 index) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.0
      ldarg.2
      call instance int32 System.Array::CheckedIndex(int32)
      call instance void System.Array::SetValueImpl(object, int32)
      ret
    }

    .method public hidebysig instance void Initialize() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Array::InitializeInternal()
      ret
    }

    // The element at pos (an index outside the array raises IndexOutOfRangeException), read into
    // or written from the location.
    .method assembly hidebysig instance void GetGenericValueImpl<T>(int32 pos, !!0& 'value') cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      call instance int32 System.Array::get_Length()
      blt.un.s InRange
      newobj instance void System.IndexOutOfRangeException::.ctor()
      throw
    InRange:
      ldarga.s 0
      ldarg.1
      ldarg.2
      conv.u
      call void System.Array::GetGenericValue_icall(class System.Array&, int32, void*)
      ret
    }

    .method assembly hidebysig instance void SetGenericValueImpl<T>(int32 pos, !!0& 'value') cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      call instance int32 System.Array::get_Length()
      blt.un.s InRange
      newobj instance void System.IndexOutOfRangeException::.ctor()
      throw
    InRange:
      ldarga.s 0
      ldarg.1
      ldarg.2
      conv.u
      call void System.Array::SetGenericValue_icall(class System.Array&, int32, void*)
      ret
    }

    // Copies length elements between one-dimensional ranges; overlapping ranges of the same
    // array are copied in the safe direction.
    .method public hidebysig static void Copy(class System.Array sourceArray, int32 sourceIndex,
        class System.Array destinationArray, int32 destinationIndex, int32 length) cil managed
    {
      .maxstack 6
      .locals init (int32 V_index)
      ldarg.0
      brfalse NullArgument
      ldarg.2
      brfalse NullArgument
      ldarg.s length
      ldc.i4.0
      blt OutOfRange
      ldarg.1
      ldc.i4.0
      blt OutOfRange
      ldarg.3
      ldc.i4.0
      blt OutOfRange
      ldarga.s sourceArray
      ldarg.1
      ldarga.s destinationArray
      ldarg.3
      ldarg.s length
      call bool System.Array::FastCopy(class System.Array&, int32, class System.Array&, int32, int32)
      brtrue.s Done
      ldarg.1
      ldarg.s length
      add
      ldarg.0
      call instance int32 System.Array::get_Length()
      bgt.s OutOfRange
      ldarg.3
      ldarg.s length
      add
      ldarg.2
      call instance int32 System.Array::get_Length()
      bgt.s OutOfRange
      ldarg.0
      ldarg.2
      bne.un.s Forward
      ldarg.1
      ldarg.3
      bge.s Forward
      ldarg.s length
      stloc.0
    Backward:
      ldloc.0
      ldc.i4.1
      sub
      stloc.0
      ldloc.0
      ldc.i4.0
      blt.s Done
      ldarg.2
      ldarg.0
      ldarg.1
      ldloc.0
      add
      call instance object System.Array::GetValueImpl(int32)
      ldarg.3
      ldloc.0
      add
      call instance void System.Array::SetValueImpl(object, int32)
      br.s Backward
    Forward:
      ldloc.0
      ldarg.s length
      bge.s Done
      ldarg.2
      ldarg.0
      ldarg.1
      ldloc.0
      add
      call instance object System.Array::GetValueImpl(int32)
      ldarg.3
      ldloc.0
      add
      call instance void System.Array::SetValueImpl(object, int32)
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      br.s Forward
    Done:
      ret
    NullArgument:
      ldstr "array"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    OutOfRange:
      ldstr "length"
      ldstr "Index and length must refer to a location within the array."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string)
      throw
    }

    .method public hidebysig static void Copy(class System.Array sourceArray,
        class System.Array destinationArray, int32 length) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldarg.1
      ldc.i4.0
      ldarg.2
      call void System.Array::Copy(class System.Array, int32, class System.Array, int32, int32)
      ret
    }

    // ---- IList`1 ----

    .method assembly hidebysig instance !!0 InternalArray__get_Item<T>(int32 index) cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      call instance int32 System.Array::get_Length()
      blt.un.s InRange
      ldstr "index"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    InRange:
      ldarg.0
      castclass !!0[]
      ldarg.1
      ldelem !!0
      ret
    }

    .method assembly hidebysig instance void InternalArray__set_Item<T>(int32 index, !!0 item) cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      call instance int32 System.Array::get_Length()
      blt.un.s InRange
      ldstr "index"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    InRange:
      ldarg.0
      castclass !!0[]
      ldarg.1
      ldarg.2
      stelem !!0
      ret
    }

    .method assembly hidebysig instance int32 InternalArray__IndexOf<T>(!!0 item) cil managed
    {
      .maxstack 4
      .locals init (!!0[] V_items, int32 V_index)
      ldarg.0
      castclass !!0[]
      stloc.0
      br.s Test
    Loop:
      ldloc.0
      ldloc.1
      ldelem !!0
      box !!0
      ldarg.1
      box !!0
      call bool System.Object::Equals(object, object)
      brfalse.s Next
      ldloc.1
      ret
    Next:
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Test:
      ldloc.1
      ldloc.0
      ldlen
      conv.i4
      blt.s Loop
      ldc.i4.m1
      ret
    }

    .method assembly hidebysig instance void InternalArray__Insert<T>(int32 index, !!0 item) cil managed
    {
      .maxstack 8
      ldstr "Collection was of a fixed size."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method assembly hidebysig instance void InternalArray__RemoveAt<T>(int32 index) cil managed
    {
      .maxstack 8
      ldstr "Collection was of a fixed size."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    // ---- ICollection`1 ----

    .method assembly hidebysig instance int32 InternalArray__ICollection_get_Count<T>() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance int32 System.Array::get_Length()
      ret
    }

    .method assembly hidebysig instance bool InternalArray__ICollection_get_IsReadOnly<T>() cil managed
    {
      .maxstack 8
      ldc.i4.1
      ret
    }

    .method assembly hidebysig instance void InternalArray__ICollection_Add<T>(!!0 item) cil managed
    {
      .maxstack 8
      ldstr "Collection was of a fixed size."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method assembly hidebysig instance void InternalArray__ICollection_Clear<T>() cil managed
    {
      .maxstack 8
      ldstr "Collection is read-only."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method assembly hidebysig instance bool InternalArray__ICollection_Contains<T>(!!0 item) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance int32 System.Array::InternalArray__IndexOf<!!0>(!!0)
      ldc.i4.0
      clt
      ldc.i4.0
      ceq
      ret
    }

    .method assembly hidebysig instance void InternalArray__ICollection_CopyTo<T>(!!0[] 'array', int32 arrayIndex)
        cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldarg.1
      ldarg.2
      ldarg.0
      call instance int32 System.Array::get_Length()
      call void System.Array::Copy(class System.Array, int32, class System.Array, int32, int32)
      ret
    }

    .method assembly hidebysig instance bool InternalArray__ICollection_Remove<T>(!!0 item) cil managed
    {
      .maxstack 8
      ldstr "Collection was of a fixed size."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    // ---- IEnumerable`1, IReadOnlyCollection`1, IReadOnlyList`1 ----

    .method assembly hidebysig instance class System.Collections.Generic.IEnumerator`1<!!0>
        InternalArray__IEnumerable_GetEnumerator<T>() cil managed
    {
      .maxstack 8
      ldarg.0
      castclass !!0[]
      newobj instance void class System.ArrayEnumerator`1<!!0>::.ctor(!0[])
      ret
    }

    .method assembly hidebysig instance int32 InternalArray__IReadOnlyCollection_get_Count<T>() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance int32 System.Array::get_Length()
      ret
    }

    .method assembly hidebysig instance !!0 InternalArray__IReadOnlyList_get_Item<T>(int32 index) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call instance !!0 System.Array::InternalArray__get_Item<!!0>(int32)
      ret
    }
  }

  // Enumerator handed out for T[] through IEnumerable`1.
  .class assembly auto ansi sealed beforefieldinit ArrayEnumerator`1<T> extends System.Object
      implements class System.Collections.Generic.IEnumerator`1<!0>, System.Collections.IEnumerator,
                 System.IDisposable
  {
    .field private !0[] items
    .field private int32 position

    .method public hidebysig specialname rtspecialname instance void .ctor(!0[] items) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldarg.1
      stfld !0[] class System.ArrayEnumerator`1<!0>::items
      ldarg.0
      ldc.i4.m1
      stfld int32 class System.ArrayEnumerator`1<!0>::position
      ret
    }

    .method public final hidebysig newslot virtual instance bool MoveNext() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 class System.ArrayEnumerator`1<!0>::position
      ldarg.0
      ldfld !0[] class System.ArrayEnumerator`1<!0>::items
      ldlen
      conv.i4
      ldc.i4.1
      sub
      blt.s Advance
      ldarg.0
      ldarg.0
      ldfld !0[] class System.ArrayEnumerator`1<!0>::items
      ldlen
      conv.i4
      stfld int32 class System.ArrayEnumerator`1<!0>::position
      ldc.i4.0
      ret
    Advance:
      ldarg.0
      ldarg.0
      ldfld int32 class System.ArrayEnumerator`1<!0>::position
      ldc.i4.1
      add
      stfld int32 class System.ArrayEnumerator`1<!0>::position
      ldc.i4.1
      ret
    }

    .method public final hidebysig specialname newslot virtual instance !0 get_Current() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 class System.ArrayEnumerator`1<!0>::position
      ldarg.0
      ldfld !0[] class System.ArrayEnumerator`1<!0>::items
      ldlen
      conv.i4
      blt.un.s Valid
      ldstr "Enumeration has either not started or has already finished."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Valid:
      ldarg.0
      ldfld !0[] class System.ArrayEnumerator`1<!0>::items
      ldarg.0
      ldfld int32 class System.ArrayEnumerator`1<!0>::position
      ldelem !0
      ret
    }

    .method private final hidebysig specialname newslot virtual instance object
        System.Collections.IEnumerator.get_Current() cil managed
    {
      .override System.Collections.IEnumerator::get_Current
      .maxstack 8
      ldarg.0
      call instance !0 class System.ArrayEnumerator`1<!0>::get_Current()
      box !0
      ret
    }

    .method public final hidebysig newslot virtual instance void Reset() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.m1
      stfld int32 class System.ArrayEnumerator`1<!0>::position
      ret
    }

    .method public final hidebysig newslot virtual instance void Dispose() cil managed
    {
      .maxstack 8
      ret
    }

    .property instance !0 Current()
    {
      .get instance !0 System.ArrayEnumerator`1::get_Current()
    }
  }

  // Enumerator handed out for any array through the non-generic IEnumerable: elements in
  // index order, boxed by GetValue.
  .class assembly auto ansi sealed beforefieldinit ArrayEnumerator extends System.Object
      implements System.Collections.IEnumerator
  {
    .field private class System.Array 'array'
    .field private int32 position

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Array 'array') cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldarg.1
      stfld class System.Array System.ArrayEnumerator::'array'
      ldarg.0
      ldc.i4.m1
      stfld int32 System.ArrayEnumerator::position
      ret
    }

    .method public final hidebysig newslot virtual instance bool MoveNext() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.ArrayEnumerator::position
      ldarg.0
      ldfld class System.Array System.ArrayEnumerator::'array'
      call instance int32 System.Array::get_Length()
      ldc.i4.1
      sub
      blt.s Advance
      ldarg.0
      ldarg.0
      ldfld class System.Array System.ArrayEnumerator::'array'
      call instance int32 System.Array::get_Length()
      stfld int32 System.ArrayEnumerator::position
      ldc.i4.0
      ret
    Advance:
      ldarg.0
      ldarg.0
      ldfld int32 System.ArrayEnumerator::position
      ldc.i4.1
      add
      stfld int32 System.ArrayEnumerator::position
      ldc.i4.1
      ret
    }

    .method public final hidebysig specialname newslot virtual instance object get_Current() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.ArrayEnumerator::position
      ldarg.0
      ldfld class System.Array System.ArrayEnumerator::'array'
      call instance int32 System.Array::get_Length()
      blt.un.s Valid
      ldstr "Enumeration has either not started or has already finished."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Valid:
      ldarg.0
      ldfld class System.Array System.ArrayEnumerator::'array'
      ldarg.0
      ldfld int32 System.ArrayEnumerator::position
      call instance object System.Array::GetValue(int32)
      ret
    }

    .method public final hidebysig newslot virtual instance void Reset() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.m1
      stfld int32 System.ArrayEnumerator::position
      ret
    }

    .property instance object Current()
    {
      .get instance object System.ArrayEnumerator::get_Current()
    }
  }

  .class public sequential ansi sealed beforefieldinit Span`1<T> extends System.ValueType
  {
    .custom instance void System.Runtime.CompilerServices.IsByRefLikeAttribute::.ctor() = ( 01 00 00 00 )
    .field assembly !0& _reference
    .field private int32 _length

    .method public hidebysig specialname rtspecialname instance void .ctor(void* pointer, int32 length) cil managed
    {
      .maxstack 8
      ldarg.2
      ldc.i4.0
      bge.s LengthOk
      ldstr "length"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    LengthOk:
      ldarg.0
      ldarg.1
      stfld !0& valuetype System.Span`1<!0>::_reference
      ldarg.0
      ldarg.2
      stfld int32 valuetype System.Span`1<!0>::_length
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(!0[] 'array') cil managed
    {
      .maxstack 8
      ldarg.1
      brfalse.s Done
      ldarg.1
      ldlen
      conv.i4
      brfalse.s Done
      ldarg.0
      ldarg.1
      ldc.i4.0
      ldelema !0
      stfld !0& valuetype System.Span`1<!0>::_reference
      ldarg.0
      ldarg.1
      ldlen
      conv.i4
      stfld int32 valuetype System.Span`1<!0>::_length
    Done:
      ret
    }

    .method public hidebysig specialname instance int32 get_Length() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 valuetype System.Span`1<!0>::_length
      ret
    }

    .method public hidebysig specialname instance !0& get_Item(int32 index) cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      ldfld int32 valuetype System.Span`1<!0>::_length
      blt.un.s InRange
      newobj instance void System.IndexOutOfRangeException::.ctor()
      throw
    InRange:
      ldarg.0
      ldfld !0& valuetype System.Span`1<!0>::_reference
      ldarg.1
      conv.i
      sizeof !0
      mul
      add
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit ReadOnlySpan`1<T> extends System.ValueType
  {
    .custom instance void System.Runtime.CompilerServices.IsByRefLikeAttribute::.ctor() = ( 01 00 00 00 )
    .field assembly !0& _reference
    .field private int32 _length

    .method public hidebysig specialname rtspecialname instance void .ctor(void* pointer, int32 length) cil managed
    {
      .maxstack 8
      ldarg.2
      ldc.i4.0
      bge.s LengthOk
      ldstr "length"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    LengthOk:
      ldarg.0
      ldarg.1
      stfld !0& valuetype System.ReadOnlySpan`1<!0>::_reference
      ldarg.0
      ldarg.2
      stfld int32 valuetype System.ReadOnlySpan`1<!0>::_length
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(!0[] 'array') cil managed
    {
      .maxstack 8
      ldarg.1
      brfalse.s Done
      ldarg.1
      ldlen
      conv.i4
      brfalse.s Done
      ldarg.0
      ldarg.1
      ldc.i4.0
      ldelema !0
      stfld !0& valuetype System.ReadOnlySpan`1<!0>::_reference
      ldarg.0
      ldarg.1
      ldlen
      conv.i4
      stfld int32 valuetype System.ReadOnlySpan`1<!0>::_length
    Done:
      ret
    }

    .method public hidebysig specialname instance int32 get_Length() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 valuetype System.ReadOnlySpan`1<!0>::_length
      ret
    }

    .method public hidebysig specialname instance !0& get_Item(int32 index) cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      ldfld int32 valuetype System.ReadOnlySpan`1<!0>::_length
      blt.un.s InRange
      newobj instance void System.IndexOutOfRangeException::.ctor()
      throw
    InRange:
      ldarg.0
      ldfld !0& valuetype System.ReadOnlySpan`1<!0>::_reference
      ldarg.1
      conv.i
      sizeof !0
      mul
      add
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit Buffer extends System.Object
  {
    .method assembly hidebysig static void __Memmove(uint8* dest, uint8* src, native uint len) cil managed internalcall
    {
    }

    .method assembly hidebysig static void __ZeroMemory(void* b, native uint byteLength) cil managed internalcall
    {
    }

    .method assembly hidebysig static void BulkMoveWithWriteBarrier(uint8& destination, uint8& source,
        native uint elementCount, native int elementType) cil managed internalcall
    {
    }

    .method public hidebysig static void MemoryCopy(void* source, void* destination,
        int64 destinationSizeInBytes, int64 sourceBytesToCopy) cil managed
    {
      .maxstack 8
      ldarg.3
      ldarg.2
      ble.s Fits
      ldstr "sourceBytesToCopy"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    Fits:
      ldarg.1
      ldarg.0
      ldarg.3
      conv.ovf.u
      call void System.Buffer::__Memmove(uint8*, uint8*, native uint)
      ret
    }
  }
}
