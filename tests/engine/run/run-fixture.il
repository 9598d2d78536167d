// Entry points of each result kind, and methods runtime invoke is asked for: static and
// instance methods returning int32, a class whose constructor throws.
.assembly extern System.Private.CoreLib {}
.assembly RunFixture {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
  .method public static void VoidMain() cil managed { ret }
  .method public static unsigned int32 UIntMain() cil managed { ldc.i4.5 ret }
  .method public static int32 Answer(int32 x) cil managed { ldarg.0 ret }
  .method public instance int32 Field() cil managed { ldc.i4.1 ret }
  .method public specialname rtspecialname instance void .ctor() cil managed { ret }
}
.class public auto ansi Throwing extends [System.Private.CoreLib]System.Object
{
  .method private specialname rtspecialname static void .cctor() cil managed { ret }
  .method public static int32 Get() cil managed { ldc.i4.1 ret }
}
