// Variable arguments and typed references: an iterator over a call without extra arguments has
// none and refuses to read past the end; int32, int64 and a 16-byte structure advance the
// argument address by one, one and two stack slots; asking for the wrong type gives an empty
// reference and leaves the iterator in place; a default argument handle is refused. A typed
// reference to a field of a structure field of a structure field of an object points where
// ldflda does, ToObject copies the value, and MakeTypedReference refuses what does not lead
// into the target. Prints each failed check; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly varargs {}

.namespace N
{
  .class public sequential ansi sealed S16 extends [System.Private.CoreLib]System.ValueType
  {
    .field public int64 a
    .field public int64 b
  }

  .class public sequential ansi sealed Inner extends [System.Private.CoreLib]System.ValueType
  {
    .field public int32 a
    .field public int32 b
  }

  .class public sequential ansi sealed Outer extends [System.Private.CoreLib]System.ValueType
  {
    .field public int64 pad
    .field public valuetype N.Inner 'in'
  }

  .class public auto ansi Holder extends [System.Private.CoreLib]System.Object
  {
    .field public string name
    .field public valuetype N.Outer 'out'
    .field public class N.Holder next
    .field public static int32 shared

    .method public specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void [System.Private.CoreLib]System.Object::.ctor()
      ret
    }
  }

  .class public auto ansi V extends [System.Private.CoreLib]System.Object
  {
    .field static int32 failures

    .method static void Check(bool ok, string what) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Done
      ldstr "FAIL "
      ldarg.1
      call string [System.Private.CoreLib]System.String::Concat(string, string)
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      ldsfld int32 N.V::failures
      ldc.i4.1
      add
      stsfld int32 N.V::failures
    Done:
      ret
    }

    // The count of variable arguments, and whether reading past them is refused.
    .method public static vararg int32 Count() cil managed
    {
      .maxstack 8
      .locals init (valuetype [System.Private.CoreLib]System.ArgIterator V_it, int32 V_count)
      ldloca.s V_it
      arglist
      call instance void [System.Private.CoreLib]System.ArgIterator::.ctor(valuetype [System.Private.CoreLib]System.RuntimeArgumentHandle)
      ldloca.s V_it
      call instance int32 [System.Private.CoreLib]System.ArgIterator::GetRemainingCount()
      stloc.1
      .try
      {
        ldloca.s V_it
        call instance int32 [System.Private.CoreLib]System.ArgIterator::GetRemainingCount()
        brtrue.s Leave
        ldloca.s V_it
        call instance typedref [System.Private.CoreLib]System.ArgIterator::GetNextArg()
        pop
        ldc.i4.m1
        stloc.1
      Leave:
        leave.s Done
      }
      catch [System.Private.CoreLib]System.InvalidOperationException
      {
        pop
        leave.s Done
      }
    Done:
      ldloca.s V_it
      call instance void [System.Private.CoreLib]System.ArgIterator::End()
      ldloc.1
      ret
    }

    // Called with (int32 7, int64 8, S16 {9, 10}, int32 11).
    .method public static vararg void Slots(int32 fixed) cil managed
    {
      .maxstack 8
      .locals init (valuetype [System.Private.CoreLib]System.ArgIterator V_it, typedref V_r, native int V_first,
          native int V_second, native int V_third, native int V_fourth, valuetype [System.Private.CoreLib]System.ArgIterator V_again)
      ldloca.s V_it
      arglist
      call instance void [System.Private.CoreLib]System.ArgIterator::.ctor(valuetype [System.Private.CoreLib]System.RuntimeArgumentHandle)
      ldloca.s V_it
      call instance int32 [System.Private.CoreLib]System.ArgIterator::GetRemainingCount()
      ldc.i4.4
      ceq
      ldstr "four variable arguments"
      call void N.V::Check(bool, string)
      // Asking for an int64 where an int32 comes: an empty reference, and nothing consumed.
      ldloca.s V_it
      ldtoken [System.Private.CoreLib]System.Int64
      call instance typedref [System.Private.CoreLib]System.ArgIterator::GetNextArg(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      refanytype
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldnull
      ceq
      ldloca.s V_it
      call instance int32 [System.Private.CoreLib]System.ArgIterator::GetRemainingCount()
      ldc.i4.4
      ceq
      and
      ldstr "the wrong type gives an empty reference and stays"
      call void N.V::Check(bool, string)
      ldloca.s V_it
      call instance valuetype [System.Private.CoreLib]System.RuntimeTypeHandle [System.Private.CoreLib]System.ArgIterator::GetNextArgType()
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldtoken [System.Private.CoreLib]System.Int32
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      ldstr "the next argument's type"
      call void N.V::Check(bool, string)
      ldloca.s V_it
      ldtoken [System.Private.CoreLib]System.Int32
      call instance typedref [System.Private.CoreLib]System.ArgIterator::GetNextArg(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      refanyval [System.Private.CoreLib]System.Int32
      dup
      stloc.2
      ldind.i4
      ldc.i4.7
      ceq
      ldstr "the int32 by its type"
      call void N.V::Check(bool, string)
      ldloca.s V_it
      call instance typedref [System.Private.CoreLib]System.ArgIterator::GetNextArg()
      refanyval [System.Private.CoreLib]System.Int64
      dup
      stloc.3
      ldind.i8
      ldc.i4.8
      conv.i8
      ceq
      ldstr "the int64"
      call void N.V::Check(bool, string)
      ldloca.s V_it
      call instance typedref [System.Private.CoreLib]System.ArgIterator::GetNextArg()
      stloc.1
      ldloc.1
      refanyval N.S16
      dup
      stloc.s V_third
      ldfld int64 N.S16::b
      ldc.i4.s 10
      conv.i8
      ceq
      ldloc.1
      call object [System.Private.CoreLib]System.TypedReference::ToObject(typedref)
      unbox N.S16
      ldfld int64 N.S16::a
      ldc.i4.s 9
      conv.i8
      ceq
      and
      ldstr "the 16-byte structure, by address and as an object"
      call void N.V::Check(bool, string)
      ldloca.s V_it
      call instance typedref [System.Private.CoreLib]System.ArgIterator::GetNextArg()
      refanyval [System.Private.CoreLib]System.Int32
      dup
      stloc.s V_fourth
      ldind.i4
      ldc.i4.s 11
      ceq
      ldstr "the int32 after the structure"
      call void N.V::Check(bool, string)
      ldloc.3
      ldloc.2
      sub
      ldc.i4.8
      conv.i
      ceq
      ldloc.s V_third
      ldloc.3
      sub
      ldc.i4.8
      conv.i
      ceq
      and
      ldloc.s V_fourth
      ldloc.s V_third
      sub
      ldc.i4.s 16
      conv.i
      ceq
      and
      ldstr "int32, int64 and the structure take one, one and two slots"
      call void N.V::Check(bool, string)
      // An iterator started at the second argument's address reads from there.
      ldloca.s V_again
      arglist
      ldloc.3
      call instance void [System.Private.CoreLib]System.ArgIterator::.ctor(valuetype [System.Private.CoreLib]System.RuntimeArgumentHandle, void*)
      ldloca.s V_again
      call instance typedref [System.Private.CoreLib]System.ArgIterator::GetNextArg()
      refanyval [System.Private.CoreLib]System.Int32
      ldloc.3
      ceq
      ldstr "an iterator from a start address"
      call void N.V::Check(bool, string)
      ret
    }

    .method static void CheckIterators() cil managed
    {
      .maxstack 8
      .locals init (valuetype N.S16 V_s, int32 V_refused)
      call vararg int32 N.V::Count()
      ldc.i4.0
      ceq
      ldstr "a call without extra arguments has none"
      call void N.V::Check(bool, string)
      ldc.i4.1
      call vararg int32 N.V::Count(..., int32)
      ldc.i4.1
      ceq
      ldstr "one extra argument"
      call void N.V::Check(bool, string)
      ldloca.s V_s
      ldc.i4.s 9
      conv.i8
      stfld int64 N.S16::a
      ldloca.s V_s
      ldc.i4.s 10
      conv.i8
      stfld int64 N.S16::b
      ldc.i4.0
      ldc.i4.7
      ldc.i4.8
      conv.i8
      ldloc.0
      ldc.i4.s 11
      call vararg void N.V::Slots(int32, ..., int32, int64, valuetype N.S16, int32)
      .try
      {
        ldloca.s V_s
        initobj N.S16
        ldloca.s V_s
        conv.u
        pop
        ldc.i4.0
        conv.i
        call void N.V::FromDefaultHandle(native int)
        leave.s Done
      }
      catch [System.Private.CoreLib]System.ArgumentException
      {
        pop
        ldc.i4.1
        stloc.1
        leave.s Done
      }
    Done:
      ldloc.1
      ldstr "a default argument handle is refused"
      call void N.V::Check(bool, string)
      ret
    }

    .method static void FromDefaultHandle(native int unused) cil managed
    {
      .maxstack 8
      .locals init (valuetype [System.Private.CoreLib]System.ArgIterator V_it,
          valuetype [System.Private.CoreLib]System.RuntimeArgumentHandle V_none)
      ldloca.s V_it
      ldloc.1
      call instance void [System.Private.CoreLib]System.ArgIterator::.ctor(valuetype [System.Private.CoreLib]System.RuntimeArgumentHandle)
      ret
    }

    .method static class [System.Private.CoreLib]System.Reflection.FieldInfo FieldOf(class [System.Private.CoreLib]System.Type t,
        string name) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 60
      callvirt instance class [System.Private.CoreLib]System.Reflection.FieldInfo [System.Private.CoreLib]System.Type::GetField(string,
          valuetype [System.Private.CoreLib]System.Reflection.BindingFlags)
      ret
    }

    // 1 when MakeTypedReference refuses the list with an ArgumentException.
    .method static int32 Refuses(object target, class [System.Private.CoreLib]System.Reflection.FieldInfo[] fields) cil managed
    {
      .maxstack 8
      .locals init (int32 V_refused)
      .try
      {
        ldarg.0
        ldarg.1
        call typedref [System.Private.CoreLib]System.TypedReference::MakeTypedReference(object,
            class [System.Private.CoreLib]System.Reflection.FieldInfo[])
        pop
        leave.s Done
      }
      catch [System.Private.CoreLib]System.ArgumentException
      {
        pop
        ldc.i4.1
        stloc.0
        leave.s Done
      }
    Done:
      ldloc.0
      ret
    }

    .method static class [System.Private.CoreLib]System.Reflection.FieldInfo[] Fields(class [System.Private.CoreLib]System.Reflection.FieldInfo a,
        class [System.Private.CoreLib]System.Reflection.FieldInfo b, class [System.Private.CoreLib]System.Reflection.FieldInfo c) cil managed
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Reflection.FieldInfo[] V_list, int32 V_count)
      ldarg.0
      brfalse.s Counted
      ldloc.1 ldc.i4.1 add stloc.1
      ldarg.1
      brfalse.s Counted
      ldloc.1 ldc.i4.1 add stloc.1
      ldarg.2
      brfalse.s Counted
      ldloc.1 ldc.i4.1 add stloc.1
    Counted:
      ldloc.1
      newarr [System.Private.CoreLib]System.Reflection.FieldInfo
      stloc.0
      ldloc.1 ldc.i4.1 blt.s Done
      ldloc.0 ldc.i4.0 ldarg.0 stelem.ref
      ldloc.1 ldc.i4.2 blt.s Done
      ldloc.0 ldc.i4.1 ldarg.1 stelem.ref
      ldloc.1 ldc.i4.3 blt.s Done
      ldloc.0 ldc.i4.2 ldarg.2 stelem.ref
    Done:
      ldloc.0
      ret
    }

    .method static void CheckTypedReferences() cil managed
    {
      .maxstack 8
      .locals init (class N.Holder V_holder, class [System.Private.CoreLib]System.Reflection.FieldInfo V_out,
          class [System.Private.CoreLib]System.Reflection.FieldInfo V_in, class [System.Private.CoreLib]System.Reflection.FieldInfo V_b,
          typedref V_r, object V_copy, class [System.Private.CoreLib]System.Reflection.FieldInfo[] V_list, int32 V_refusals)
      newobj instance void N.Holder::.ctor()
      stloc.0
      ldloc.0
      ldflda valuetype N.Outer N.Holder::'out'
      ldflda valuetype N.Inner N.Outer::'in'
      ldc.i4.s 42
      stfld int32 N.Inner::b
      ldtoken N.Holder
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldstr "out"
      call class [System.Private.CoreLib]System.Reflection.FieldInfo N.V::FieldOf(class [System.Private.CoreLib]System.Type, string)
      stloc.1
      ldtoken N.Outer
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldstr "in"
      call class [System.Private.CoreLib]System.Reflection.FieldInfo N.V::FieldOf(class [System.Private.CoreLib]System.Type, string)
      stloc.2
      ldtoken N.Inner
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldstr "b"
      call class [System.Private.CoreLib]System.Reflection.FieldInfo N.V::FieldOf(class [System.Private.CoreLib]System.Type, string)
      stloc.3
      ldloc.0
      ldloc.1
      ldloc.2
      ldloc.3
      call class [System.Private.CoreLib]System.Reflection.FieldInfo[] N.V::Fields(class [System.Private.CoreLib]System.Reflection.FieldInfo,
          class [System.Private.CoreLib]System.Reflection.FieldInfo, class [System.Private.CoreLib]System.Reflection.FieldInfo)
      call typedref [System.Private.CoreLib]System.TypedReference::MakeTypedReference(object,
          class [System.Private.CoreLib]System.Reflection.FieldInfo[])
      stloc.s V_r
      ldloc.s V_r
      refanyval [System.Private.CoreLib]System.Int32
      ldloc.0
      ldflda valuetype N.Outer N.Holder::'out'
      ldflda valuetype N.Inner N.Outer::'in'
      ldflda int32 N.Inner::b
      ceq
      ldstr "a reference to a field of structure fields lies where ldflda points"
      call void N.V::Check(bool, string)
      ldloc.s V_r
      call object [System.Private.CoreLib]System.TypedReference::ToObject(typedref)
      stloc.s V_copy
      ldloc.s V_copy
      unbox [System.Private.CoreLib]System.Int32
      ldc.i4.5
      stind.i4
      ldloc.s V_copy
      unbox.any [System.Private.CoreLib]System.Int32
      ldc.i4.5
      ceq
      ldloc.0
      ldflda valuetype N.Outer N.Holder::'out'
      ldflda valuetype N.Inner N.Outer::'in'
      ldfld int32 N.Inner::b
      ldc.i4.s 42
      ceq
      and
      ldstr "ToObject of an int32 field is a copy"
      call void N.V::Check(bool, string)
      // Refusals: a null target, an empty or null-holding list, a static field, a field of
      // another type, and a field that leads through a reference rather than a structure.
      ldnull
      ldloc.1
      ldnull
      ldnull
      call class [System.Private.CoreLib]System.Reflection.FieldInfo[] N.V::Fields(class [System.Private.CoreLib]System.Reflection.FieldInfo,
          class [System.Private.CoreLib]System.Reflection.FieldInfo, class [System.Private.CoreLib]System.Reflection.FieldInfo)
      call int32 N.V::Refuses(object, class [System.Private.CoreLib]System.Reflection.FieldInfo[])
      ldloc.0
      ldnull
      ldnull
      ldnull
      call class [System.Private.CoreLib]System.Reflection.FieldInfo[] N.V::Fields(class [System.Private.CoreLib]System.Reflection.FieldInfo,
          class [System.Private.CoreLib]System.Reflection.FieldInfo, class [System.Private.CoreLib]System.Reflection.FieldInfo)
      call int32 N.V::Refuses(object, class [System.Private.CoreLib]System.Reflection.FieldInfo[])
      add
      ldc.i4.2
      newarr [System.Private.CoreLib]System.Reflection.FieldInfo
      stloc.s V_list
      ldloc.s V_list
      ldc.i4.0
      ldloc.1
      stelem.ref
      ldloc.0
      ldloc.s V_list
      call int32 N.V::Refuses(object, class [System.Private.CoreLib]System.Reflection.FieldInfo[])
      add
      ldloc.0
      ldtoken N.Holder
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldstr "shared"
      call class [System.Private.CoreLib]System.Reflection.FieldInfo N.V::FieldOf(class [System.Private.CoreLib]System.Type, string)
      ldnull
      ldnull
      call class [System.Private.CoreLib]System.Reflection.FieldInfo[] N.V::Fields(class [System.Private.CoreLib]System.Reflection.FieldInfo,
          class [System.Private.CoreLib]System.Reflection.FieldInfo, class [System.Private.CoreLib]System.Reflection.FieldInfo)
      call int32 N.V::Refuses(object, class [System.Private.CoreLib]System.Reflection.FieldInfo[])
      add
      ldloc.0
      ldloc.1
      ldloc.3
      ldnull
      call class [System.Private.CoreLib]System.Reflection.FieldInfo[] N.V::Fields(class [System.Private.CoreLib]System.Reflection.FieldInfo,
          class [System.Private.CoreLib]System.Reflection.FieldInfo, class [System.Private.CoreLib]System.Reflection.FieldInfo)
      call int32 N.V::Refuses(object, class [System.Private.CoreLib]System.Reflection.FieldInfo[])
      add
      ldloc.0
      ldtoken N.Holder
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldstr "next"
      call class [System.Private.CoreLib]System.Reflection.FieldInfo N.V::FieldOf(class [System.Private.CoreLib]System.Type, string)
      ldloc.1
      ldnull
      call class [System.Private.CoreLib]System.Reflection.FieldInfo[] N.V::Fields(class [System.Private.CoreLib]System.Reflection.FieldInfo,
          class [System.Private.CoreLib]System.Reflection.FieldInfo, class [System.Private.CoreLib]System.Reflection.FieldInfo)
      call int32 N.V::Refuses(object, class [System.Private.CoreLib]System.Reflection.FieldInfo[])
      add
      ldloc.0
      ldloc.2
      ldnull
      ldnull
      call class [System.Private.CoreLib]System.Reflection.FieldInfo[] N.V::Fields(class [System.Private.CoreLib]System.Reflection.FieldInfo,
          class [System.Private.CoreLib]System.Reflection.FieldInfo, class [System.Private.CoreLib]System.Reflection.FieldInfo)
      call int32 N.V::Refuses(object, class [System.Private.CoreLib]System.Reflection.FieldInfo[])
      add
      ldc.i4.7
      ceq
      ldstr "MakeTypedReference refuses what does not lead into the target"
      call void N.V::Check(bool, string)
      ret
    }

    .method public static int32 Main() cil managed
    {
      .entrypoint
      .maxstack 8
      call void N.V::CheckIterators()
      call void N.V::CheckTypedReferences()
      ldsfld int32 N.V::failures
      brtrue.s Failed
      ldc.i4 100
      ret
    Failed:
      ldsfld int32 N.V::failures
      ret
    }
  }
}
