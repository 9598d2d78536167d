// Generic types and methods the sharing tests instantiate: a class with an instance and a static
// field, a generic method, a generic struct, a plain class, and methods whose type parameter is
// constrained to an interface Enum does not implement.
.assembly extern System.Private.CoreLib {}
.assembly SharingFixture {}
.class interface public abstract auto ansi IShape {}
.class public auto ansi beforefieldinit Box`1<T> extends [System.Private.CoreLib]System.Object
{
  .field public !T item
  .field public int32 tail
  .field public static int32 count
  .method public instance !T Get() cil managed { ldarg.0 ldfld !0 class Box`1<!T>::item ret }
  .method public static void Make<U>() cil managed { ret }
  .method public static void Make2<U, V>() cil managed { ret }
}
.class public sequential ansi sealed beforefieldinit Pair`1<T> extends [System.Private.CoreLib]System.ValueType
{
  .field public !T first
  .field public int32 second
  .method public instance !T First() cil managed { ldarg.0 ldfld !0 valuetype Pair`1<!T>::first ret }
}
.class public auto ansi Plain extends [System.Private.CoreLib]System.Object
{
  .method public instance void Run() cil managed { ret }
}
.class public auto ansi Constrained extends [System.Private.CoreLib]System.Object
{
  .method public static void Shaped<(IShape) T>() cil managed { ret }
  .method public static void Free<T>() cil managed { ret }
}
