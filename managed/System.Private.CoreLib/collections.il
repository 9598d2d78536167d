// The collection and comparison interfaces the type system knows by name: the non-generic
// IEnumerable/IEnumerator, IDisposable and ICloneable, the generic IEnumerable`1, IEnumerator`1,
// ICollection`1, IList`1, IReadOnlyCollection`1, IReadOnlyList`1 (the interfaces every T[]
// implements), IEquatable`1, IComparable/IComparable`1, and EqualityComparer`1 with its
// GenericEqualityComparer`1 and ObjectEqualityComparer`1 implementations.
// Interfaces declare members only; the member order of the array interfaces matches the
// InternalArray__ helpers of System.Array.

.namespace System
{
  .class public interface abstract auto ansi IDisposable
  {
    .method public hidebysig newslot abstract virtual instance void Dispose() cil managed
    {
    }
  }

  .class public interface abstract auto ansi ICloneable
  {
    .method public hidebysig newslot abstract virtual instance object Clone() cil managed
    {
    }
  }

  .class public interface abstract auto ansi IComparable
  {
    .method public hidebysig newslot abstract virtual instance int32 CompareTo(object obj) cil managed
    {
    }
  }

  .class public interface abstract auto ansi IComparable`1<-T>
  {
    .method public hidebysig newslot abstract virtual instance int32 CompareTo(!0 other) cil managed
    {
    }
  }

  .class public interface abstract auto ansi IEquatable`1<T>
  {
    .method public hidebysig newslot abstract virtual instance bool Equals(!0 other) cil managed
    {
    }
  }
}

.namespace System.Collections
{
  .class public interface abstract auto ansi IEnumerator
  {
    .method public hidebysig newslot abstract virtual instance bool MoveNext() cil managed
    {
    }

    .method public hidebysig newslot specialname abstract virtual instance object get_Current() cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void Reset() cil managed
    {
    }

    .property instance object Current()
    {
      .get instance object System.Collections.IEnumerator::get_Current()
    }
  }

  .class public interface abstract auto ansi IEnumerable
  {
    .method public hidebysig newslot abstract virtual instance class System.Collections.IEnumerator GetEnumerator()
        cil managed
    {
    }
  }
}

.namespace System.Collections.Generic
{
  .class public interface abstract auto ansi IEnumerator`1<+T>
      implements System.IDisposable, System.Collections.IEnumerator
  {
    .method public hidebysig newslot specialname abstract virtual instance !0 get_Current() cil managed
    {
    }

    .property instance !0 Current()
    {
      .get instance !0 System.Collections.Generic.IEnumerator`1::get_Current()
    }
  }

  .class public interface abstract auto ansi IEnumerable`1<+T>
      implements System.Collections.IEnumerable
  {
    .method public hidebysig newslot abstract virtual instance class System.Collections.Generic.IEnumerator`1<!0>
        GetEnumerator() cil managed
    {
    }
  }

  .class public interface abstract auto ansi ICollection`1<T>
      implements class System.Collections.Generic.IEnumerable`1<!0>, System.Collections.IEnumerable
  {
    .method public hidebysig newslot specialname abstract virtual instance int32 get_Count() cil managed
    {
    }

    .method public hidebysig newslot specialname abstract virtual instance bool get_IsReadOnly() cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void Add(!0 item) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void Clear() cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance bool Contains(!0 item) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void CopyTo(!0[] 'array', int32 arrayIndex) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance bool Remove(!0 item) cil managed
    {
    }
  }

  .class public interface abstract auto ansi IList`1<T>
      implements class System.Collections.Generic.ICollection`1<!0>,
                 class System.Collections.Generic.IEnumerable`1<!0>, System.Collections.IEnumerable
  {
    .method public hidebysig newslot specialname abstract virtual instance !0 get_Item(int32 index) cil managed
    {
    }

    .method public hidebysig newslot specialname abstract virtual instance void set_Item(int32 index, !0 'value')
        cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance int32 IndexOf(!0 item) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void Insert(int32 index, !0 item) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void RemoveAt(int32 index) cil managed
    {
    }
  }

  .class public interface abstract auto ansi IReadOnlyCollection`1<+T>
      implements class System.Collections.Generic.IEnumerable`1<!0>, System.Collections.IEnumerable
  {
    .method public hidebysig newslot specialname abstract virtual instance int32 get_Count() cil managed
    {
    }
  }

  .class public interface abstract auto ansi IReadOnlyList`1<+T>
      implements class System.Collections.Generic.IReadOnlyCollection`1<!0>,
                 class System.Collections.Generic.IEnumerable`1<!0>, System.Collections.IEnumerable
  {
    .method public hidebysig newslot specialname abstract virtual instance !0 get_Item(int32 index) cil managed
    {
    }
  }

  .class public interface abstract auto ansi IEqualityComparer`1<-T>
  {
    .method public hidebysig newslot abstract virtual instance bool Equals(!0 x, !0 y) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance int32 GetHashCode(!0 obj) cil managed
    {
    }
  }

  // Default is GenericEqualityComparer`1 when T implements IEquatable`1<T> and is not string (the
  // compilers type Default that way), else the object-based comparer.
  .class public abstract auto ansi serializable beforefieldinit EqualityComparer`1<T> extends System.Object
      implements class System.Collections.Generic.IEqualityComparer`1<!0>
  {
    .field private static class System.Collections.Generic.EqualityComparer`1<!0> default_comparer

    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method public hidebysig specialname static class System.Collections.Generic.EqualityComparer`1<!0>
        get_Default() cil managed
    {
      .maxstack 5
      ldsfld class System.Collections.Generic.EqualityComparer`1<!0> class System.Collections.Generic.EqualityComparer`1<!0>::default_comparer
      brtrue Done
      ldtoken class System.IEquatable`1<!0>
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      ldtoken !0
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      callvirt instance bool System.Type::IsAssignableFrom(class System.Type)
      brfalse.s ObjectBased
      // string keeps the object-based comparer: the JIT types Default's result as
      // GenericEqualityComparer`1<T> for every other IEquatable`1<T>, and only for those.
      ldtoken !0
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      ldtoken System.String
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      beq ObjectBased
      // GenericEqualityComparer`1<T> needs T : IEquatable`1<T>, which only holds here, so the
      // instance is made through reflection; its constructor has nothing to do.
      ldtoken System.Collections.Generic.GenericEqualityComparer`1
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      castclass System.RuntimeType
      ldc.i4.1
      newarr System.Type
      dup
      ldc.i4.0
      ldtoken !0
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      stelem.ref
      call instance class System.Type System.RuntimeType::MakeGenericType(class System.Type[])
      castclass System.RuntimeType
      call object System.RuntimeType::CreateInstanceInternal(class System.RuntimeType)
      castclass class System.Collections.Generic.EqualityComparer`1<!0>
      stsfld class System.Collections.Generic.EqualityComparer`1<!0> class System.Collections.Generic.EqualityComparer`1<!0>::default_comparer
      br.s Done
    ObjectBased:
      newobj instance void class System.Collections.Generic.ObjectEqualityComparer`1<!0>::.ctor()
      stsfld class System.Collections.Generic.EqualityComparer`1<!0> class System.Collections.Generic.EqualityComparer`1<!0>::default_comparer
    Done:
      ldsfld class System.Collections.Generic.EqualityComparer`1<!0> class System.Collections.Generic.EqualityComparer`1<!0>::default_comparer
      ret
    }

    .method public hidebysig newslot abstract virtual instance bool Equals(!0 x, !0 y) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance int32 GetHashCode(!0 obj) cil managed
    {
    }
  }

  .class public auto ansi sealed serializable beforefieldinit GenericEqualityComparer`1<(class System.IEquatable`1<!0>) T>
      extends class System.Collections.Generic.EqualityComparer`1<!0>
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void class System.Collections.Generic.EqualityComparer`1<!0>::.ctor()
      ret
    }

    .method public hidebysig virtual instance bool Equals(!0 x, !0 y) cil managed
    {
      .maxstack 8
      ldarg.1
      box !0
      brfalse.s XNull
      ldarga.s x
      ldarg.2
      constrained. !0
      callvirt instance bool class System.IEquatable`1<!0>::Equals(!0)
      ret
    XNull:
      ldarg.2
      box !0
      ldnull
      ceq
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode(!0 obj) cil managed
    {
      .maxstack 8
      ldarg.1
      box !0
      brtrue.s NotNull
      ldc.i4.0
      ret
    NotNull:
      ldarga.s obj
      constrained. !0
      callvirt instance int32 System.Object::GetHashCode()
      ret
    }
  }

  .class public auto ansi sealed serializable beforefieldinit ObjectEqualityComparer`1<T>
      extends class System.Collections.Generic.EqualityComparer`1<!0>
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void class System.Collections.Generic.EqualityComparer`1<!0>::.ctor()
      ret
    }

    .method public hidebysig virtual instance bool Equals(!0 x, !0 y) cil managed
    {
      .maxstack 8
      ldarg.1
      box !0
      ldarg.2
      box !0
      call bool System.Object::Equals(object, object)
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode(!0 obj) cil managed
    {
      .maxstack 8
      ldarg.1
      box !0
      brtrue.s NotNull
      ldc.i4.0
      ret
    NotNull:
      ldarga.s obj
      constrained. !0
      callvirt instance int32 System.Object::GetHashCode()
      ret
    }
  }
}
