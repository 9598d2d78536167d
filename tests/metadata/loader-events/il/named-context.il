// A load context whose Load override answers two names with assemblies the test hands it, and
// counts how often it was asked.
.assembly extern System.Private.CoreLib {}
.assembly LoaderEventsContext {}

.class public auto ansi beforefieldinit Loader.NamedContext
    extends [System.Private.CoreLib]System.Runtime.Loader.AssemblyLoadContext
{
  .field private static class [System.Private.CoreLib]System.Reflection.Assembly alive
  .field private static class [System.Private.CoreLib]System.Reflection.Assembly last
  .field public static int32 calls

  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    .maxstack 8
    ldarg.0
    call instance void [System.Private.CoreLib]System.Runtime.Loader.AssemblyLoadContext::.ctor()
    ret
  }

  // A new context and a normal GC handle to it: the handle a native context is given.
  .method public hidebysig static native int NewContextHandle() cil managed
  {
    .maxstack 8
    newobj instance void Loader.NamedContext::.ctor()
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle
        [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Alloc(object)
    call native int [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::ToIntPtr(
        valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle)
    ret
  }

  .method public hidebysig static void Answer(class [System.Private.CoreLib]System.Reflection.Assembly alive,
      class [System.Private.CoreLib]System.Reflection.Assembly last) cil managed
  {
    .maxstack 8
    ldarg.0
    stsfld class [System.Private.CoreLib]System.Reflection.Assembly Loader.NamedContext::alive
    ldarg.1
    stsfld class [System.Private.CoreLib]System.Reflection.Assembly Loader.NamedContext::last
    ret
  }

  // "Alive" and "Last" by simple name; nothing else.
  .method family hidebysig virtual instance class [System.Private.CoreLib]System.Reflection.Assembly
      Load(class [System.Private.CoreLib]System.Reflection.AssemblyName assemblyName) cil managed
  {
    .maxstack 2
    .locals init (string V_name)
    ldsfld int32 Loader.NamedContext::calls
    ldc.i4.1
    add
    stsfld int32 Loader.NamedContext::calls
    ldarg.1
    callvirt instance string [System.Private.CoreLib]System.Reflection.AssemblyName::get_Name()
    stloc.0
    ldloc.0
    ldstr "Alive"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s NOT_ALIVE
    ldsfld class [System.Private.CoreLib]System.Reflection.Assembly Loader.NamedContext::alive
    ret
  NOT_ALIVE:
    ldloc.0
    ldstr "Last"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s NONE
    ldsfld class [System.Private.CoreLib]System.Reflection.Assembly Loader.NamedContext::last
    ret
  NONE:
    ldnull
    ret
  }
}
