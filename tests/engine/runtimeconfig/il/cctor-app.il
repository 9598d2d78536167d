// An executable whose module initialiser throws, and an entry point returning 0.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly CctorApp { .ver 1:0:0:0 }
.module CctorApp.exe
.method private hidebysig specialname rtspecialname static void .cctor() cil managed
{
  newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
  throw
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
