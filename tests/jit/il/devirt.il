// Call sites of the call path's devirtualisation and redirection: a virtual call on the typed
// result of EqualityComparer<T>.Default, String.FastAllocateString, and a parameterless callvirt
// right after the load of a class-typed argument.
.class public abstract sealed Imp.Devirt extends [System.Private.CoreLib]System.Object
{
  .method public static bool ComparerEquals(valuetype Imp.EqStruct a, valuetype Imp.EqStruct b) cil managed
  {
    call class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<!0> class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<valuetype Imp.EqStruct>::get_Default()
    ldarg.0 ldarg.1
    callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<valuetype Imp.EqStruct>::Equals(!0, !0)
    ret
  }
  .method public static bool PlainComparerEquals(valuetype Imp.PlainStruct a, valuetype Imp.PlainStruct b) cil managed
  {
    call class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<!0> class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<valuetype Imp.PlainStruct>::get_Default()
    ldarg.0 ldarg.1
    callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.EqualityComparer`1<valuetype Imp.PlainStruct>::Equals(!0, !0)
    ret
  }
  .method public static string Allocate(int32 n) cil managed
  {
    ldarg.0 call string [System.Private.CoreLib]System.String::FastAllocateString(int32) ret
  }
  .method public static int32 ArgFinalGet(class Imp.ArgFinal a) cil managed
  {
    ldarg.0 callvirt instance int32 Imp.ArgBase::Get() ret
  }
  .method public static int32 ArgSealedGet(class Imp.ArgSealed a) cil managed
  {
    ldarg.0 callvirt instance int32 Imp.ArgBase::Get() ret
  }
  .method public static int32 ArgOpenGet(class Imp.ArgOpen a) cil managed
  {
    ldarg.0 callvirt instance int32 Imp.ArgBase::Get() ret
  }
  .method public static int32 ArgFinalHash(class Imp.ArgFinal a) cil managed
  {
    ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode() ret
  }
  .method public static int32 ArgFinalTwice(class Imp.ArgFinal a) cil managed
  {
    ldarg.0 ldc.i4.2 callvirt instance int32 Imp.ArgBase::Twice(int32) ret
  }
  // The callvirt is also reached with b, of any class derived from ArgBase.
  .method public static int32 ArgFinalJoin(class Imp.ArgFinal a, class Imp.ArgBase b, bool c) cil managed
  {
    ldarg.2 brfalse.s L1
    ldarg.1 br.s L2
  L1: ldarg.0
  L2: callvirt instance int32 Imp.ArgBase::Get() ret
  }
}

.class public Imp.ArgBase extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance int32 Get() cil managed { ldc.i4.1 ret }
  .method public hidebysig newslot virtual instance int32 Twice(int32 x) cil managed { ldarg.1 ret }
}
.class public Imp.ArgFinal extends Imp.ArgBase
{
  .method public hidebysig virtual final instance int32 Get() cil managed { ldc.i4.2 ret }
  .method public hidebysig virtual final instance int32 Twice(int32 x) cil managed { ldarg.1 ret }
  .method public hidebysig virtual final instance int32 GetHashCode() cil managed { ldc.i4.3 ret }
}
.class public sealed Imp.ArgSealed extends Imp.ArgBase
{
  .method public hidebysig virtual instance int32 Get() cil managed { ldc.i4.4 ret }
}
.class public Imp.ArgOpen extends Imp.ArgBase
{
  .method public hidebysig virtual instance int32 Get() cil managed { ldc.i4.5 ret }
}
