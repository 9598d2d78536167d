// A void Main: the exit code is 0.
.assembly extern System.Private.CoreLib {}
.assembly 'void-main' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Main() cil managed
  {
    .entrypoint
    ret
  }
}
