// Call sites of the call path's devirtualisation and redirection: a virtual call on the typed
// result of EqualityComparer<T>.Default, and String.FastAllocateString.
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
}
