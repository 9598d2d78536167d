// Printing helpers the reflection programs are assembled with: each case prints "label: value"
// lines (members by name, types by full name, arrays as their elements in brackets) or the type
// and message of the exception it raised, and the expected output holds every line. The
// program declares its own assembly and references the core library as C.
.class public auto ansi abstract sealed Out extends [C]System.Object
{
  .method public static string Show(object v) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Array arr, class [C]System.Text.StringBuilder sb, int32 i)
    ldarg.0 brtrue.s Have
    ldstr "null" ret
  Have:
    ldarg.0 isinst [C]System.String brfalse.s NotString
    ldarg.0 castclass [C]System.String ret
  NotString:
    ldarg.0 isinst [C]System.Type brfalse.s NotType
    ldarg.0 callvirt instance string [C]System.Object::ToString() ret
  NotType:
    ldarg.0 isinst [C]System.Reflection.MemberInfo brfalse.s NotMember
    ldarg.0 castclass [C]System.Reflection.MemberInfo callvirt instance string [C]System.Reflection.MemberInfo::get_Name() ret
  NotMember:
    ldarg.0 isinst [C]System.Array stloc arr
    ldloc arr brtrue.s List
    ldarg.0 callvirt instance string [C]System.Object::ToString() ret
  List:
    newobj instance void [C]System.Text.StringBuilder::.ctor() stloc sb
    ldloc sb ldc.i4.s 91 callvirt instance class [C]System.Text.StringBuilder [C]System.Text.StringBuilder::Append(char) pop
  Next:
    ldloc i ldloc arr callvirt instance int32 [C]System.Array::get_Length() bge.s Done
    ldloc i brfalse.s First
    ldloc sb ldc.i4.s 32 callvirt instance class [C]System.Text.StringBuilder [C]System.Text.StringBuilder::Append(char) pop
  First:
    ldloc sb ldloc arr ldloc i callvirt instance object [C]System.Array::GetValue(int32) call string Out::Show(object)
    callvirt instance class [C]System.Text.StringBuilder [C]System.Text.StringBuilder::Append(string) pop
    ldloc i ldc.i4.1 add stloc i br.s Next
  Done:
    ldloc sb ldc.i4.s 93 callvirt instance class [C]System.Text.StringBuilder [C]System.Text.StringBuilder::Append(char) pop
    ldloc sb callvirt instance string [C]System.Object::ToString() ret
  }

  .method public static void L(string label, object v) cil managed
  {
    .maxstack 8
    ldarg.0 ldstr ": " ldarg.1 call string Out::Show(object) call string [C]System.String::Concat(string, string, string)
    call void [C]System.Console::WriteLine(string)
    ret
  }

  .method public static void E(string label, class [C]System.Exception e) cil managed
  {
    .maxstack 8
    ldarg.0 ldstr ": " ldarg.1 callvirt instance class [C]System.Type [C]System.Object::GetType()
    callvirt instance string [C]System.Reflection.MemberInfo::get_Name() call string [C]System.String::Concat(string, string, string)
    ldstr ": " ldarg.1 callvirt instance string [C]System.Exception::get_Message() call string [C]System.String::Concat(string, string, string)
    call void [C]System.Console::WriteLine(string)
    ret
  }

  // E with the exception first, as a catch handler has it on the stack.
  .method public static void EFirst(class [C]System.Exception e, string label) cil managed
  { .maxstack 8 ldarg.1 ldarg.0 call void Out::E(string, class [C]System.Exception) ret }

  // Runs a case; an exception it lets out is printed under its label.
  .method public static void Run(string label, class [C]System.Action a) cil managed
  {
    .maxstack 8
    .try
    {
      ldarg.1 callvirt instance void [C]System.Action::Invoke()
      leave.s Done
    }
    catch [C]System.Exception
    {
      ldarg.0 call void Out::EFirst(class [C]System.Exception, string)
      leave.s Done
    }
  Done:
    ret
  }

  .method public static class [C]System.Type T(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method public static object[] A1(object a) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Object dup ldc.i4.0 ldarg.0 stelem.ref ret }
  .method public static object[] A2(object a, object b) cil managed
  { .maxstack 8 ldc.i4.2 newarr [C]System.Object dup ldc.i4.0 ldarg.0 stelem.ref dup ldc.i4.1 ldarg.1 stelem.ref ret }
  .method public static class [C]System.Type[] Types1(class [C]System.Type a) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldarg.0 stelem.ref ret }
  .method public static class [C]System.Type[] Types2(class [C]System.Type a, class [C]System.Type b) cil managed
  { .maxstack 8 ldc.i4.2 newarr [C]System.Type dup ldc.i4.0 ldarg.0 stelem.ref dup ldc.i4.1 ldarg.1 stelem.ref ret }

  // The members of a list declared by one of the program's classes (not by the core library).
  .method public static object[] Own(class [C]System.Array members) cil managed
  {
    .maxstack 8
    .locals init (object[] kept, int32 i, int32 n, class [C]System.Reflection.MemberInfo m, object[] res)
    ldarg.0 callvirt instance int32 [C]System.Array::get_Length() newarr [C]System.Object stloc kept
  Next:
    ldloc i ldarg.0 callvirt instance int32 [C]System.Array::get_Length() bge.s Done
    ldarg.0 ldloc i callvirt instance object [C]System.Array::GetValue(int32) castclass [C]System.Reflection.MemberInfo stloc m
    ldloc i ldc.i4.1 add stloc i
    ldloc m callvirt instance class [C]System.Type [C]System.Reflection.MemberInfo::get_DeclaringType()
    callvirt instance class [C]System.Reflection.Assembly [C]System.Type::get_Assembly()
    ldtoken Out call class [C]System.Type Out::T(valuetype [C]System.RuntimeTypeHandle)
    callvirt instance class [C]System.Reflection.Assembly [C]System.Type::get_Assembly()
    bne.un.s Next
    ldloc kept ldloc n ldloc m stelem.ref
    ldloc n ldc.i4.1 add stloc n
    br.s Next
  Done:
    ldloc n newarr [C]System.Object stloc res
    ldloc kept ldloc res ldloc n call void [C]System.Array::Copy(class [C]System.Array, class [C]System.Array, int32)
    ldloc res ret
  }
}
