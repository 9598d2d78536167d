// The empty Main: start-up and shut-down alone. Exits 0.
.assembly extern System.Private.CoreLib {}
.assembly empty {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Main() cil managed
  {
    .entrypoint
    ret
  }
}
