// Console output: the one line every runtime prints first.
.assembly extern System.Private.CoreLib {}
.assembly hello {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Main() cil managed
  {
    .entrypoint
    ldstr "Hello, world"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ret
  }
}
