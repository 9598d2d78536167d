// Methods whose locals name classes of another assembly: one the library has, one it lacks.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern DisasmLib { .ver 1:0:0:0 }
.assembly DisasmUser { .ver 1:0:0:0 }
.module DisasmUser.dll

.class public auto ansi beforefieldinit User.Calls extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 UsesThing() cil managed
  {
    .maxstack 1
    .locals init (class [DisasmLib]Lib.Thing t)
    ldnull
    stloc.0
    ldc.i4.7
    ret
  }
  .method public hidebysig static int32 UsesGone() cil managed
  {
    .maxstack 1
    .locals init (class [DisasmLib]Lib.Gone g)
    ldc.i4.5
    ret
  }
}
