// Entry-point shape fixture: uint32 Main(string[]) is allowed; it returns 17.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly UIntArgs { .ver 1:0:0:0 }
.module UIntArgs.exe
.class public auto ansi Shape.Program extends [System.Private.CoreLib]System.Object
{
  .method public static unsigned int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldc.i4.s 17
    ret
  }
}
