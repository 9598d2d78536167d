// shape-catalog: a program that finds its own parts by reflection. It walks the types of its own
// assembly (Assembly.GetExecutingAssembly().GetTypes()), and for each type that has a public
// static method named Describe it prints the type's full name and the text Describe returns,
// called through MethodInfo.Invoke; a type whose Describe throws gets the inner exception's
// message instead. Exits 100 when exactly the three describing types were found, 1 otherwise.
.assembly extern System.Private.CoreLib {}
.assembly 'shape-catalog' {}
.namespace Shapes
{
  .class public auto ansi Circle extends [System.Private.CoreLib]System.Object
  {
    .method public static string Describe() cil managed
    {
      ldstr "round, with no corners"
      ret
    }
  }
  .class public auto ansi Square extends [System.Private.CoreLib]System.Object
  {
    .method public static string Describe() cil managed
    {
      ldstr "four equal sides and "
      ldc.i4.4
      box [System.Private.CoreLib]System.Int32
      ldstr " corners"
      call string [System.Private.CoreLib]System.String::Concat(object, object)
      call string [System.Private.CoreLib]System.String::Concat(string, string)
      ret
    }
  }
  .class public auto ansi Blob extends [System.Private.CoreLib]System.Object
  {
    .method public static string Describe() cil managed
    {
      ldstr "a blob will not be described"
      newobj instance void [System.Private.CoreLib]System.NotSupportedException::.ctor(string)
      throw
    }
  }
  // No Describe: left out of the listing.
  .class public auto ansi Helper extends [System.Private.CoreLib]System.Object
  {
    .method public static string Other() cil managed
    {
      ldstr "not listed"
      ret
    }
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Type[] types, int32 i, class [System.Private.CoreLib]System.Reflection.MethodInfo describe,
        int32 found, string text)
    call class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Reflection.Assembly::GetExecutingAssembly()
    callvirt instance class [System.Private.CoreLib]System.Type[] [System.Private.CoreLib]System.Reflection.Assembly::GetTypes()
    stloc.0
  Loop:
    ldloc.1
    ldloc.0
    ldlen
    conv.i4
    bge Done
    ldloc.0
    ldloc.1
    ldelem.ref
    ldstr "Describe"
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Type::GetMethod(string)
    stloc.2
    ldloc.2
    brfalse.s Next
    ldloc.3
    ldc.i4.1
    add
    stloc.3
    .try
    {
      ldloc.2
      ldnull
      ldnull
      callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
      castclass [System.Private.CoreLib]System.String
      stloc.s text
      leave.s Print
    }
    catch [System.Private.CoreLib]System.Reflection.TargetInvocationException
    {
      callvirt instance class [System.Private.CoreLib]System.Exception [System.Private.CoreLib]System.Exception::get_InnerException()
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      ldstr "refused: "
      call string Program::Prefix(string, string)
      stloc.s text
      leave.s Print
    }
  Print:
    ldloc.0
    ldloc.1
    ldelem.ref
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldstr ": "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.s text
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
  Next:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br Loop
  Done:
    ldstr "types with Describe: "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.3
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldloc.3
    ldc.i4.3
    beq.s Pass
    ldc.i4.1
    ret
  Pass:
    ldc.i4.s 100
    ret
  }

  .method public static string Prefix(string text, string prefix) cil managed
  {
    ldarg.1
    ldarg.0
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    ret
  }
}
