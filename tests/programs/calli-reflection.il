// Indirect calls and reflection objects: calli through ldftn to static methods (integer and
// floating signatures), calli through ldvirtftn to an override; typeof through ldtoken (a type's
// one object, distinct types, generic instances over different arguments, GetType of an object,
// an array type, a type's name); Math and String internal calls; ValueType's field-wise Equals.
// Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'calli-reflection' {}
.class public auto ansi G`1<T> extends [System.Private.CoreLib]System.Object {}
.class public sequential ansi sealed Pt extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public int32 y
}
.class public auto ansi Adder extends [System.Private.CoreLib]System.Object
{
  .field public int32 Base
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 b) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Adder::Base ret }
  .method public hidebysig newslot virtual instance int32 Add(int32 a) cil managed
  { ldarg.0 ldfld int32 Adder::Base ldarg.1 add ret }
}
.class public auto ansi Doubler extends Adder
{
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 b) cil managed
  { ldarg.0 ldarg.1 call instance void Adder::.ctor(int32) ret }
  .method public hidebysig virtual instance int32 Add(int32 a) cil managed
  { ldarg.0 ldfld int32 Adder::Base ldarg.1 add ldc.i4.2 mul ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Sub(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 sub ret }
  .method public static float64 Scale(float64 a, int32 n) cil managed { ldarg.0 ldarg.1 conv.r8 mul ret }
  .method public static class [System.Private.CoreLib]System.Type TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  {
    ldarg.0
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }
  .method public static object MakePt(int32 x, int32 y) cil managed
  {
    .locals init (valuetype Pt p)
    ldloca.s p ldarg.0 stfld int32 Pt::x
    ldloca.s p ldarg.1 stfld int32 Pt::y
    ldloc.0 box Pt ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class Adder a)
    // calli to a static method
    ldc.i4.s 10 ldc.i4.3 ldftn int32 Program::Sub(int32, int32) calli default int32(int32, int32)
    ldc.i4.7 beq.s C2
    ldc.i4.1 ret
  C2:
    ldc.r8 1.5 ldc.i4.4 ldftn float64 Program::Scale(float64, int32) calli default float64(float64, int32)
    ldc.r8 6 beq.s C3
    ldc.i4.2 ret
  C3:
    // calli through ldvirtftn reaches the override
    ldc.i4.5 newobj instance void Doubler::.ctor(int32) stloc.0
    ldloc.0 ldc.i4.2 ldloc.0 ldvirtftn instance int32 Adder::Add(int32) calli instance int32(int32)
    ldc.i4.s 14 beq.s C4
    ldc.i4.3 ret
  C4:
    // one type, one object
    ldtoken [System.Private.CoreLib]System.Int32 call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken [System.Private.CoreLib]System.Int32 call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    beq.s C5
    ldc.i4.4 ret
  C5:
    ldtoken [System.Private.CoreLib]System.Int32 call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken [System.Private.CoreLib]System.String call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    bne.un.s C6
    ldc.i4.5 ret
  C6:
    ldtoken class G`1<int32> call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken class G`1<string> call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s C7
    ldc.i4.6 ret
  C7:
    ldtoken class G`1<int32> call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken class G`1<int32> call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brtrue.s C8
    ldc.i4.7 ret
  C8:
    // GetType of an object is its class's type object
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    ldtoken Doubler call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    beq.s C9
    ldc.i4.8 ret
  C9:
    ldtoken [System.Private.CoreLib]System.Int32 call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ldstr "Int32"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s C10
    ldc.i4.s 9 ret
  C10:
    ldtoken valuetype Pt[] call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken valuetype Pt call class [System.Private.CoreLib]System.Type Program::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    bne.un.s C11
    ldc.i4.s 10 ret
  C11:
    // Math and String internal calls
    ldc.r8 2 ldc.r8 10 call float64 [System.Private.CoreLib]System.Math::Pow(float64, float64)
    ldc.r8 1024 beq.s C12
    ldc.i4.s 11 ret
  C12:
    ldc.r8 0 call float64 [System.Private.CoreLib]System.Math::Cos(float64)
    ldc.r8 1 beq.s C13
    ldc.i4.s 12 ret
  C13:
    ldstr "ab" ldstr "c" call string [System.Private.CoreLib]System.String::Concat(string, string)
    ldstr "abc" call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s C14
    ldc.i4.s 13 ret
  C14:
    // ValueType's field-wise Equals
    ldc.i4.1 ldc.i4.2 call object Program::MakePt(int32, int32)
    ldc.i4.1 ldc.i4.2 call object Program::MakePt(int32, int32)
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    brtrue.s C15
    ldc.i4.s 14 ret
  C15:
    ldc.i4.1 ldc.i4.2 call object Program::MakePt(int32, int32)
    ldc.i4.1 ldc.i4.3 call object Program::MakePt(int32, int32)
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    brfalse.s Done
    ldc.i4.s 15 ret
  Done:
    ldc.i4.s 100 ret
  }
}
