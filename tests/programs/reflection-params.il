// Method names, declaring types, parameters and generic arguments through reflection objects:
// a method's objects from its handle are one object; parameter names, types, positions and
// attributes; default values (a constant, a null class default, a boxed enum, DBNull for a
// required parameter without one, Missing for an optional one); a fresh empty array for a
// method without parameters; a generic method's parameter types and a constructor's name.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'reflection-params' {}
.class public auto ansi sealed Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Color Red = int32(0)
  .field public static literal valuetype Color Green = int32(1)
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public static void M(int32 a, string b, [opt] int32 c, [opt] object d, [opt] valuetype Color e,
      [opt] int32 f) cil managed
  {
    .param [3] = int32(5)
    .param [4] = nullref
    .param [5] = int32(1)
    ret
  }
  .method public static void None() cil managed { ret }
  .method public static void G<T, U>(!!T t) cil managed { ret }
  .method public static class [System.Private.CoreLib]System.Type T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  { ldarg.0 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ret }
  .method public static class [System.Private.CoreLib]System.Reflection.ParameterInfo P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[] ps, int32 i) cil managed
  { ldarg.0 ldarg.1 ldelem.ref ret }
  .method public static bool Is(string a, string b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.String::op_Equality(string, string) ret }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.MethodBase m,
                  class [System.Private.CoreLib]System.Reflection.ParameterInfo[] ps,
                  class [System.Private.CoreLib]System.Type[] ga)
    ldtoken method void Program::M(int32, string, int32, object, valuetype Color, int32)
    call class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Reflection.MethodBase::GetMethodFromHandle(valuetype [System.Private.CoreLib]System.RuntimeMethodHandle)
    stloc m
    // one object per method
    ldloc m
    ldtoken method void Program::M(int32, string, int32, object, valuetype Color, int32)
    call class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Reflection.MethodBase::GetMethodFromHandle(valuetype [System.Private.CoreLib]System.RuntimeMethodHandle)
    beq.s C1
    ldc.i4.1 ret
  C1:
    ldloc m callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ldstr "M" call bool Program::Is(string, string) brtrue.s C2
    ldc.i4.2 ret
  C2:
    ldloc m callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.MemberInfo::get_DeclaringType()
    ldtoken Program call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    beq.s C3
    ldc.i4.3 ret
  C3:
    ldloc m callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
    stloc ps
    ldloc ps ldlen conv.i4 ldc.i4.6 beq.s C4
    ldc.i4.4 ret
  C4:
    ldloc ps ldc.i4.1 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    callvirt instance string [System.Private.CoreLib]System.Reflection.ParameterInfo::get_Name()
    ldstr "b" call bool Program::Is(string, string) brtrue.s C5
    ldc.i4.5 ret
  C5:
    ldloc ps ldc.i4.1 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.ParameterInfo::get_ParameterType()
    ldtoken [System.Private.CoreLib]System.String call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    beq.s C6
    ldc.i4.6 ret
  C6:
    ldloc ps ldc.i4.4 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    callvirt instance int32 [System.Private.CoreLib]System.Reflection.ParameterInfo::get_Position()
    ldc.i4.4 beq.s C7
    ldc.i4.7 ret
  C7:
    // required parameter without a default: DBNull
    ldloc ps ldc.i4.0 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    callvirt instance object [System.Private.CoreLib]System.Reflection.ParameterInfo::get_DefaultValue()
    isinst [System.Private.CoreLib]System.DBNull brtrue.s C8
    ldc.i4.8 ret
  C8:
    // constant 5
    ldloc ps ldc.i4.2 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    callvirt instance object [System.Private.CoreLib]System.Reflection.ParameterInfo::get_DefaultValue()
    unbox.any int32 ldc.i4.5 beq.s C9
    ldc.i4.s 9 ret
  C9:
    // null class default stays null
    ldloc ps ldc.i4.3 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    dup callvirt instance object [System.Private.CoreLib]System.Reflection.ParameterInfo::get_DefaultValue()
    brfalse.s C10a
    pop ldc.i4.s 10 ret
  C10a:
    callvirt instance bool [System.Private.CoreLib]System.Reflection.ParameterInfo::get_HasDefaultValue()
    brtrue.s C10
    ldc.i4.s 10 ret
  C10:
    // enum default is a boxed enum
    ldloc ps ldc.i4.4 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    callvirt instance object [System.Private.CoreLib]System.Reflection.ParameterInfo::get_DefaultValue()
    isinst Color brtrue.s C11
    ldc.i4.s 11 ret
  C11:
    // optional without a default: Missing
    ldloc ps ldc.i4.5 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    dup callvirt instance object [System.Private.CoreLib]System.Reflection.ParameterInfo::get_DefaultValue()
    isinst [System.Private.CoreLib]System.Reflection.Missing brtrue.s C12a
    pop ldc.i4.s 12 ret
  C12a:
    callvirt instance bool [System.Private.CoreLib]System.Reflection.ParameterInfo::get_IsOptional()
    brtrue.s C12
    ldc.i4.s 12 ret
  C12:
    ldloc ps ldc.i4.0 call class [System.Private.CoreLib]System.Reflection.ParameterInfo Program::P(class [System.Private.CoreLib]System.Reflection.ParameterInfo[], int32)
    callvirt instance class [System.Private.CoreLib]System.Reflection.MemberInfo [System.Private.CoreLib]System.Reflection.ParameterInfo::get_Member()
    ldloc m beq.s C13
    ldc.i4.s 13 ret
  C13:
    // no parameters: an empty array, fresh each time
    ldtoken method void Program::None()
    call class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Reflection.MethodBase::GetMethodFromHandle(valuetype [System.Private.CoreLib]System.RuntimeMethodHandle)
    dup callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
    ldlen brfalse.s C14a
    pop ldc.i4.s 14 ret
  C14a:
    stloc m
    ldloc m callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
    ldloc m callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
    bne.un.s C14
    ldc.i4.s 14 ret
  C14:
    // a generic method's own parameters
    ldtoken method void Program::G<[2]>(!!0)
    call class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Reflection.MethodBase::GetMethodFromHandle(valuetype [System.Private.CoreLib]System.RuntimeMethodHandle)
    callvirt instance class [System.Private.CoreLib]System.Type[] [System.Private.CoreLib]System.Reflection.MethodBase::GetGenericArguments()
    stloc ga
    ldloc ga ldlen conv.i4 ldc.i4.2 beq.s C15
    ldc.i4.s 15 ret
  C15:
    ldloc ga ldc.i4.1 ldelem.ref callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ldstr "U" call bool Program::Is(string, string) brtrue.s C16
    ldc.i4.s 16 ret
  C16:
    // a constructor's name
    ldtoken method instance void Program::.ctor()
    call class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Reflection.MethodBase::GetMethodFromHandle(valuetype [System.Private.CoreLib]System.RuntimeMethodHandle)
    callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ldstr ".ctor" call bool Program::Is(string, string) brtrue.s C17
    ldc.i4.s 17 ret
  C17:
    ldstr "reflection parameters ok"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 100
    ret
  }
}
