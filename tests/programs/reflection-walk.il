// Reflection over the program's own assembly: its types, the plugin classes among them found by
// their interface and created with Activator, methods invoked by name (static, instance,
// override, by-ref, generic, int widened to long, null as a default value), fields and
// properties read and written (a refused value leaves the field unchanged), names, base types,
// interfaces and generic arguments, and the errors of Invoke (the callee's exception wrapped in
// TargetInvocationException, a missing target, a wrong count, an ambiguous name).
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'reflection-walk' {}
.class interface public abstract auto ansi IPlugin
{
  .method public hidebysig newslot abstract virtual instance int32 Run(int32 x) cil managed {}
}
.class public abstract auto ansi PluginBase extends [System.Private.CoreLib]System.Object implements IPlugin
{
  .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual instance int32 Run(int32 x) cil managed { ldarg.1 ret }
}
.class public auto ansi Doubler extends PluginBase
{
  .field public int32 Count
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void PluginBase::.ctor() ret }
  .method public hidebysig virtual instance int32 Run(int32 x) cil managed { ldarg.1 ldc.i4.2 mul ret }
  .method public hidebysig specialname instance int32 get_Twice() cil managed { ldarg.0 ldfld int32 Doubler::Count ldc.i4.2 mul ret }
  .method public hidebysig specialname instance void set_Twice(int32 v) cil managed { ldarg.0 ldarg.1 ldc.i4.2 div stfld int32 Doubler::Count ret }
  .property instance int32 Twice() { .get instance int32 Doubler::get_Twice() .set instance void Doubler::set_Twice(int32) }
}
.class public auto ansi Adder extends PluginBase
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void PluginBase::.ctor() ret }
  .method public hidebysig virtual instance int32 Run(int32 x) cil managed { ldarg.1 ldc.i4.s 10 add ret }
}
.class public auto ansi G`1<T> extends [System.Private.CoreLib]System.Object {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Add(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static int64 Wide(int64 a) cil managed { ldarg.0 ldc.i4.1 conv.i8 add ret }
  .method public static void Inc(int32& v) cil managed { ldarg.0 dup ldind.i4 ldc.i4.1 add stind.i4 ret }
  .method public static !!T Echo<T>(!!T v) cil managed { ldarg.0 ret }
  .method public static int32 Zero(int32 v) cil managed { ldarg.0 ret }
  .method public static void Throw() cil managed
  { ldstr "inner" newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string) throw }
  .method public static void Dup(int32 a) cil managed { ret }
  .method public static void Dup(string a) cil managed { ret }
  .method public static class [System.Private.CoreLib]System.Type T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  { ldarg.0 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ret }
  .method public static class [System.Private.CoreLib]System.Reflection.MethodInfo M(string name) cil managed
  {
    ldtoken Program call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldarg.0 callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Type::GetMethod(string)
    ret
  }
  .method public static object[] Args1(object a) cil managed
  { ldc.i4.1 newarr [System.Private.CoreLib]System.Object dup ldc.i4.0 ldarg.0 stelem.ref ret }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Type[] types, int32 i, int32 sum, class [System.Private.CoreLib]System.Type t,
                  object o, object[] args, class [System.Private.CoreLib]System.Reflection.FieldInfo f, int32 plugins)
    ldtoken Program call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Type::get_Assembly()
    callvirt instance class [System.Private.CoreLib]System.Type[] [System.Private.CoreLib]System.Reflection.Assembly::GetTypes()
    stloc types
    ldloc types ldlen conv.i4 ldc.i4.6 beq.s Walk
    ldc.i4.1 ret
  Walk:
    ldloc i ldloc types ldlen conv.i4 bge Walked
    ldloc types ldloc i ldelem.ref stloc t
    ldloc i ldc.i4.1 add stloc i
    ldloc t callvirt instance bool [System.Private.CoreLib]System.Type::get_IsAbstract() brtrue.s Walk
    ldtoken IPlugin call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldloc t callvirt instance bool [System.Private.CoreLib]System.Type::IsAssignableFrom(class [System.Private.CoreLib]System.Type)
    brfalse.s Walk
    ldloc t call object [System.Private.CoreLib]System.Activator::CreateInstance(class [System.Private.CoreLib]System.Type) stloc o
    ldloc t ldstr "Run" callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Type::GetMethod(string)
    ldloc o ldc.i4.5 box int32 call object[] Program::Args1(object)
    callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any int32 ldloc sum add stloc sum
    ldloc plugins ldc.i4.1 add stloc plugins
    br Walk
  Walked:
    // Doubler 10 + Adder 15
    ldloc plugins ldc.i4.2 beq.s P1
    ldc.i4.2 ret
  P1:
    ldloc sum ldc.i4.s 25 beq.s P2
    ldc.i4.3 ret
  P2:
    ldc.i4.2 newarr [System.Private.CoreLib]System.Object stloc args
    ldloc args ldc.i4.0 ldc.i4.1 box int32 stelem.ref
    ldloc args ldc.i4.1 ldc.i4.2 box int32 stelem.ref
    ldstr "Add" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
    ldnull ldloc args callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any int32 ldc.i4.3 beq.s P3
    ldc.i4.4 ret
  P3:
    // int widened to long
    ldstr "Wide" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
    ldnull ldc.i4.s 41 box int32 call object[] Program::Args1(object)
    callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any int64 ldc.i4.s 42 conv.i8 beq.s P4
    ldc.i4.5 ret
  P4:
    // by-ref write-back
    ldc.i4.5 box int32 call object[] Program::Args1(object) stloc args
    ldstr "Inc" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
    ldnull ldloc args callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc args ldc.i4.0 ldelem.ref unbox.any int32 ldc.i4.6 beq.s P5
    ldc.i4.6 ret
  P5:
    // generic method
    ldstr "Echo" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
    ldc.i4.1 newarr [System.Private.CoreLib]System.Type dup ldc.i4.0 ldtoken [System.Private.CoreLib]System.String
    call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) stelem.ref
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Reflection.MethodInfo::MakeGenericMethod(class [System.Private.CoreLib]System.Type[])
    ldnull ldstr "echo" call object[] Program::Args1(object)
    callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
    castclass [System.Private.CoreLib]System.String ldstr "echo"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s P6
    ldc.i4.7 ret
  P6:
    // null becomes the default value
    ldstr "Zero" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
    ldnull ldnull call object[] Program::Args1(object)
    callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any int32 brfalse.s P7
    ldc.i4.8 ret
  P7:
    // fields and properties
    newobj instance void Doubler::.ctor() stloc o
    ldtoken Doubler call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldstr "Count" callvirt instance class [System.Private.CoreLib]System.Reflection.FieldInfo [System.Private.CoreLib]System.Type::GetField(string) stloc f
    ldloc f ldloc o ldc.i4.7 box int32 callvirt instance void [System.Private.CoreLib]System.Reflection.FieldInfo::SetValue(object, object)
    ldloc o castclass Doubler ldfld int32 Doubler::Count ldc.i4.7 beq.s P8
    ldc.i4.s 9 ret
  P8:
    .try
    {
      ldloc f ldloc o ldstr "text" callvirt instance void [System.Private.CoreLib]System.Reflection.FieldInfo::SetValue(object, object)
      leave.s NoRefusal
    }
    catch [System.Private.CoreLib]System.ArgumentException
    {
      pop leave.s Refused
    }
  NoRefusal:
    ldc.i4.s 10 ret
  Refused:
    ldloc f ldloc o callvirt instance object [System.Private.CoreLib]System.Reflection.FieldInfo::GetValue(object)
    unbox.any int32 ldc.i4.7 beq.s P9
    ldc.i4.s 11 ret
  P9:
    ldtoken Doubler call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldstr "Twice" callvirt instance class [System.Private.CoreLib]System.Reflection.PropertyInfo [System.Private.CoreLib]System.Type::GetProperty(string)
    dup ldloc o ldc.i4.s 40 box int32 callvirt instance void [System.Private.CoreLib]System.Reflection.PropertyInfo::SetValue(object, object)
    ldloc o callvirt instance object [System.Private.CoreLib]System.Reflection.PropertyInfo::GetValue(object)
    unbox.any int32 ldc.i4.s 40 beq.s P10
    ldc.i4.s 12 ret
  P10:
    // names, base types, interfaces, generic arguments
    ldtoken Doubler call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::get_BaseType()
    ldtoken PluginBase call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    beq.s P11
    ldc.i4.s 13 ret
  P11:
    ldtoken Doubler call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Type[] [System.Private.CoreLib]System.Type::GetInterfaces()
    dup ldlen conv.i4 ldc.i4.1 beq.s P12a
    pop ldc.i4.s 14 ret
  P12a:
    ldc.i4.0 ldelem.ref
    ldtoken IPlugin call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    beq.s P12
    ldc.i4.s 14 ret
  P12:
    ldtoken class G`1<int32> call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Type[] [System.Private.CoreLib]System.Type::GetGenericArguments()
    ldc.i4.0 ldelem.ref callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ldstr "Int32" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue.s P13
    ldc.i4.s 15 ret
  P13:
    // the callee's exception comes wrapped
    .try
    {
      ldstr "Throw" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
      ldnull ldnull callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[]) pop
      leave.s NotWrapped
    }
    catch [System.Private.CoreLib]System.Reflection.TargetInvocationException
    {
      callvirt instance class [System.Private.CoreLib]System.Exception [System.Private.CoreLib]System.Exception::get_InnerException()
      isinst [System.Private.CoreLib]System.InvalidOperationException
      brfalse.s BadInner
      leave.s Wrapped
    BadInner:
      leave.s NotWrapped
    }
  NotWrapped:
    ldc.i4.s 16 ret
  Wrapped:
    .try
    {
      ldtoken Doubler call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ldstr "Run" callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Type::GetMethod(string)
      ldnull ldc.i4.1 box int32 call object[] Program::Args1(object)
      callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[]) pop
      leave.s NoTarget
    }
    catch [System.Private.CoreLib]System.Reflection.TargetException
    {
      pop leave.s Targeted
    }
  NoTarget:
    ldc.i4.s 17 ret
  Targeted:
    .try
    {
      ldstr "Add" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
      ldnull ldc.i4.1 box int32 call object[] Program::Args1(object)
      callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[]) pop
      leave.s NoCount
    }
    catch [System.Private.CoreLib]System.Reflection.TargetParameterCountException
    {
      pop leave.s Counted
    }
  NoCount:
    ldc.i4.s 18 ret
  Counted:
    .try
    {
      ldstr "Dup" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string) pop
      leave.s NotAmbiguous
    }
    catch [System.Private.CoreLib]System.Reflection.AmbiguousMatchException
    {
      pop leave.s Ambiguous
    }
  NotAmbiguous:
    ldc.i4.s 19 ret
  Ambiguous:
    ldstr "Add" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
    ldstr "Add" call class [System.Private.CoreLib]System.Reflection.MethodInfo Program::M(string)
    beq.s Same
    ldc.i4.s 20 ret
  Same:
    ldstr "reflection walk ok"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 100
    ret
  }
}
