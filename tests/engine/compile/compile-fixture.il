// Methods compile-on-demand tests request: plain IL methods, a class whose constructor throws,
// a delegate class with runtime-implemented members, a runtime-implemented method outside any
// delegate class, and a method of an open generic class. Each test that compiles a plain method has
// one of its own: a method is compiled once per process, so a shared one would make what a test
// sees depend on which tests ran before it.
.assembly extern System.Private.CoreLib {}
.assembly CompileFixture {}
.class public auto ansi Plain extends [System.Private.CoreLib]System.Object
{
  .method public static void A() cil managed { ret }
  .method public static void B() cil managed { ret }
  .method public static void C() cil managed { ret }
  .method public static void D() cil managed { ret }
  .method public static void E() cil managed { ret }
  .method public static void Described() cil managed { ret }
}
.class public auto ansi Nested extends [System.Private.CoreLib]System.Object
{
  .method public static void Outer() cil managed { ret }
  .method public static void Inner() cil managed { ret }
}
.class public auto ansi Throwing extends [System.Private.CoreLib]System.Object
{
  .method private specialname rtspecialname static void .cctor() cil managed
  {
    newobj instance void [System.Private.CoreLib]System.InvalidCastException::.ctor()
    throw
  }
  .method public static void M() cil managed { ret }
}
.class public auto ansi sealed Callback extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke() runtime managed {}
  .method public hidebysig newslot virtual instance void Other() runtime managed {}
}
.class public auto ansi NotDelegate extends [System.Private.CoreLib]System.Object
{
  .method public instance void Run() runtime managed {}
}
.class public auto ansi Box`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public static void Get() cil managed { ret }
}
