// Tail-call sites the importer tests compile: calls the tail-call test accepts (references only,
// an enum result over the caller's integer result) and the ones it refuses (a by-reference,
// pointer or value-type `this`, a wider result, more stack arguments, an instance calli).
.class public auto ansi Imp.TailTarget extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance object Next(object o) cil managed { ldarg.1 ret }
  .method public specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
}

.class public sequential ansi sealed Imp.TailStruct extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 v
  .method public hidebysig instance int32 Get() cil managed { ldarg.0 ldfld int32 Imp.TailStruct::v ret }
}

.class public auto ansi sealed Imp.TailEnum extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
}

.class public abstract sealed Imp.Tail extends [System.Private.CoreLib]System.Object
{
  .method public static int32 TakesRef(int32& p) cil managed { ldarg.0 ldind.i4 ret }
  .method public static int32 TakesPtr(int32* p) cil managed { ldc.i4.0 ret }
  .method public static valuetype Imp.TailEnum GivesEnum(int32 x) cil managed { ldarg.0 ret }
  .method public static float64 GivesDouble() cil managed { ldc.r8 1.5 ret }
  .method public static int64 Eight(int64 a, int64 b, int64 c, int64 d, int64 e, int64 f, int64 g, int64 h) cil managed
  {
    ldarg.0 ret
  }

  .method public static object VirtualRefs(class Imp.TailTarget t, object o) cil managed
  {
    ldarg.0 ldarg.1 tail. callvirt instance object Imp.TailTarget::Next(object) ret
  }
  .method public static int32 ByRefParam(int32& p) cil managed
  {
    ldarg.0 tail. call int32 Imp.Tail::TakesRef(int32&) ret
  }
  .method public static int32 PointerParam(int32* p) cil managed
  {
    ldarg.0 tail. call int32 Imp.Tail::TakesPtr(int32*) ret
  }
  .method public static int32 EnumResult(int32 x) cil managed
  {
    ldarg.0 tail. call valuetype Imp.TailEnum Imp.Tail::GivesEnum(int32) ret
  }
  .method public static float32 FloatToDouble() cil managed
  {
    tail. call float64 Imp.Tail::GivesDouble() ret
  }
  .method public static int32 InstanceCalli(object o, native int f) cil managed
  {
    ldarg.0 ldarg.1 tail. calli instance int32() ret
  }
  .method public static int32 ValueTypeThis(valuetype Imp.TailStruct s) cil managed
  {
    ldarga.s s tail. call instance int32 Imp.TailStruct::Get() ret
  }
  .method public static int64 MoreStackArguments() cil managed
  {
    ldc.i8 1 ldc.i8 2 ldc.i8 3 ldc.i8 4 ldc.i8 5 ldc.i8 6 ldc.i8 7 ldc.i8 8
    tail. call int64 Imp.Tail::Eight(int64, int64, int64, int64, int64, int64, int64, int64) ret
  }
  // tail. must come right before a call.
  .method public static int32 PrefixOnLdarg(int32 x) cil managed
  {
    tail. ldarg.0 ret
  }
}
