// The loops of the shared-generic-code benchmark: 10^7 calls of a method that allocates a T[4],
// stores its argument, reads the element back and casts it to T, and adds a static of a class
// instantiated over T. Mode "generic": the generic method over string (shared code: the array
// class, the cast and the static come from the generic context); mode "plain": the same IL written
// over string; mode "none": the loop without the call. The mode is the first argument; the program
// exits 100 only when every call returned its argument and the statics' sum is right.
.assembly extern System.Private.CoreLib {}
.assembly 'generic-sharing' {}
.class public auto ansi abstract sealed Cache`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Hits
}
.class public auto ansi abstract sealed Work extends [System.Private.CoreLib]System.Object
{
  .method public static !!T Generic<T>(!!T x, int32& sum) cil managed noinlining
  {
    .locals init (!!T[] a)
    ldc.i4.4 newarr !!T stloc.0
    ldloc.0 ldc.i4.1 ldarg.0 stelem !!T
    ldarg.1 ldarg.1 ldind.i4 ldsfld int32 class Cache`1<!!T>::Hits add stind.i4
    ldloc.0 ldc.i4.1 ldelem !!T box !!T castclass !!T unbox.any !!T ret
  }
  .method public static string Plain(string x, int32& sum) cil managed noinlining
  {
    .locals init (string[] a)
    ldc.i4.4 newarr [System.Private.CoreLib]System.String stloc.0
    ldloc.0 ldc.i4.1 ldarg.0 stelem [System.Private.CoreLib]System.String
    ldarg.1 ldarg.1 ldind.i4 ldsfld int32 class Cache`1<string>::Hits add stind.i4
    ldloc.0 ldc.i4.1 ldelem [System.Private.CoreLib]System.String box [System.Private.CoreLib]System.String
    castclass [System.Private.CoreLib]System.String unbox.any [System.Private.CoreLib]System.String ret
  }
}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (string mode, string s, int32 i, int32 sum, int32 n)
    ldarg.0 ldlen conv.i4 ldc.i4.1 beq.s HAVE
    ldc.i4.2 ret
  HAVE: ldarg.0 ldc.i4.0 ldelem.ref stloc.0
    ldstr "item" stloc.1
    ldc.i4 10000000 stloc.s n
    ldc.i4.3 stsfld int32 class Cache`1<string>::Hits
    ldloc.0 ldstr "generic" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s GENERIC
    ldloc.0 ldstr "plain" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s PLAIN
    ldloc.0 ldstr "none" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s NONE
    ldc.i4.3 ret
  GENERIC: ldloc.2 ldloc.s n bge.s CHECK
    ldloc.1 ldloca.s sum call !!0 Work::Generic<string>(!!0, int32&) ldloc.1 bne.un.s BAD
    ldloc.2 ldc.i4.1 add stloc.2 br.s GENERIC
  PLAIN: ldloc.2 ldloc.s n bge.s CHECK
    ldloc.1 ldloca.s sum call string Work::Plain(string, int32&) ldloc.1 bne.un.s BAD
    ldloc.2 ldc.i4.1 add stloc.2 br.s PLAIN
  NONE: ldloc.2 ldloc.s n bge.s CHECK
    ldloc.3 ldsfld int32 class Cache`1<string>::Hits add stloc.3
    ldloc.2 ldc.i4.1 add stloc.2 br.s NONE
  CHECK: ldloc.3 ldc.i4 30000000 beq.s OK
  BAD: ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
}
