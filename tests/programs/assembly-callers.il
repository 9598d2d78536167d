// GetExecutingAssembly, GetCallingAssembly and GetEntryAssembly across two assemblies: a library
// method's executing assembly is the library, its calling assembly is whichever assembly called
// it (this program, the library itself, or this program through a delegate), the entry assembly
// is this program wherever it is asked. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly extern CallersLib {}
.assembly 'assembly-callers' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method private static class [System.Private.CoreLib]System.Reflection.Assembly Of(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  {
    ldarg.0
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Type::get_Assembly()
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Reflection.Assembly self, class [System.Private.CoreLib]System.Reflection.Assembly lib)
    ldtoken Program
    call class [System.Private.CoreLib]System.Reflection.Assembly Program::Of(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stloc.0
    ldtoken [CallersLib]Frames
    call class [System.Private.CoreLib]System.Reflection.Assembly Program::Of(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stloc.1
    ldloc.0
    ldloc.1
    bne.un.s Distinct
    ldc.i4.1
    ret
  Distinct:
    call class [System.Private.CoreLib]System.Reflection.Assembly [CallersLib]Frames::Executing()
    ldloc.1
    beq.s C3
    ldc.i4.2
    ret
  C3:
    call class [System.Private.CoreLib]System.Reflection.Assembly [CallersLib]Frames::Calling()
    ldloc.0
    beq.s C4
    ldc.i4.3
    ret
  C4:
    call class [System.Private.CoreLib]System.Reflection.Assembly [CallersLib]Frames::CallingFromHere()
    ldloc.1
    beq.s C5
    ldc.i4.4
    ret
  C5:
    call class [System.Private.CoreLib]System.Reflection.Assembly [CallersLib]Frames::Entry()
    ldloc.0
    beq.s C6
    ldc.i4.5
    ret
  C6:
    call class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Reflection.Assembly::GetExecutingAssembly()
    ldloc.0
    beq.s C7
    ldc.i4.6
    ret
  C7:
    ldnull
    ldftn class [System.Private.CoreLib]System.Reflection.Assembly [CallersLib]Frames::Calling()
    newobj instance void class [System.Private.CoreLib]System.Func`1<class [System.Private.CoreLib]System.Reflection.Assembly>::.ctor(object, native int)
    callvirt instance !0 class [System.Private.CoreLib]System.Func`1<class [System.Private.CoreLib]System.Reflection.Assembly>::Invoke()
    ldloc.0
    beq.s Done
    ldc.i4.7
    ret
  Done:
    ldc.i4.s 100
    ret
  }
}
