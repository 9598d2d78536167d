// The library type-by-name.il references: a type only it defines, a type whose name the program
// defines too, and a finder whose Type.GetType calls are charged to this library.
.assembly extern System.Private.CoreLib {}
.assembly TypeByNameLib {}

.namespace N
{
  .class public auto ansi OnlyInLib extends [System.Private.CoreLib]System.Object
  {
  }

  .class public auto ansi Shared extends [System.Private.CoreLib]System.Object
  {
  }

  .class public auto ansi Finder extends [System.Private.CoreLib]System.Object
  {
    .method public static class [System.Private.CoreLib]System.Type Find(string name) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetType(string)
      ret
    }
  }
}
