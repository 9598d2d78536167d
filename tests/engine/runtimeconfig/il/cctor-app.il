// An executable with a module initialiser (the test's runtime-invoke double makes it fail) and
// an entry point returning 0.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly CctorApp { .ver 1:0:0:0 }
.module CctorApp.exe
.method private hidebysig specialname rtspecialname static void .cctor() cil managed
{
  ret
}
.class public auto ansi CctorApp.Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.0
    ret
  }
}
