// Call costs of a non-inlined static int Add(int, int): 10^6 direct calls, 10^6 calls through a
// delegate and 10^6 calls through MethodInfo.Invoke with one reused argument array, all in one
// run. Each way is timed inside the process (so start-up is never counted), in rounds of 10^6
// calls repeated until a round set lasts at least a quarter second, after one warm-up round that
// compiles everything it reaches; the program prints ns per call and both ratios, and exits 100.
.assembly extern System.Private.CoreLib as C {}
.assembly 'reflection-invoke' {}
.class public auto ansi sealed AddFn extends [C]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object o, native int m) runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a, int32 b) runtime managed {}
}
.class public auto ansi Program extends [C]System.Object
{
  .field static class AddFn fn
  .field static class [C]System.Reflection.MethodInfo method
  .field static object[] args

  .method public static int32 Add(int32 a, int32 b) cil managed noinlining { ldarg.0 ldarg.1 add ret }

  // One round of 10^6 calls by the way numbered: 0 direct, 1 delegate, 2 MethodInfo.Invoke.
  .method static int32 Round(int32 way) cil managed noinlining
  {
    .maxstack 8
    .locals init (int32 i, int32 acc)
    ldarg.0 brfalse Direct
    ldarg.0 ldc.i4.1 beq Delegate
  Invoke:
    ldloc i ldc.i4 1000000 bge Done
    ldsfld class [C]System.Reflection.MethodInfo Program::method ldnull ldsfld object[] Program::args
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any [C]System.Int32 ldloc acc add stloc acc
    ldloc i ldc.i4.1 add stloc i
    br Invoke
  Direct:
    ldloc i ldc.i4 1000000 bge Done
    ldloc i ldc.i4.1 call int32 Program::Add(int32, int32) ldloc acc add stloc acc
    ldloc i ldc.i4.1 add stloc i
    br Direct
  Delegate:
    ldloc i ldc.i4 1000000 bge Done
    ldsfld class AddFn Program::fn ldloc i ldc.i4.1 callvirt instance int32 AddFn::Invoke(int32, int32) ldloc acc add stloc acc
    ldloc i ldc.i4.1 add stloc i
    br Delegate
  Done:
    ldloc acc ret
  }

  // Nanoseconds per call of the way: rounds until 250 ms have passed.
  .method static float64 NsPerCall(int32 way) cil managed noinlining
  {
    .maxstack 8
    .locals init (int64 start, int64 elapsed, int32 rounds)
    ldarg.0 call int32 Program::Round(int32) pop
    call int64 [C]System.Environment::get_TickCount64() stloc start
  Again:
    ldarg.0 call int32 Program::Round(int32) pop
    ldloc rounds ldc.i4.1 add stloc rounds
    call int64 [C]System.Environment::get_TickCount64() ldloc start sub stloc elapsed
    ldloc elapsed ldc.i4 250 conv.i8 blt Again
    ldloc elapsed conv.r8 ldc.r8 1000000 mul ldloc rounds conv.r8 ldc.r8 1000000 mul div ret
  }

  // v with one decimal.
  .method static string Fixed(float64 v) cil managed
  {
    .maxstack 8
    .locals init (int64 tenths, int64 whole, int64 frac)
    ldarg.0 ldc.r8 10 mul ldc.r8 0.5 add conv.i8 stloc tenths
    ldloc tenths ldc.i4.s 10 conv.i8 div stloc whole
    ldloc tenths ldc.i4.s 10 conv.i8 rem stloc frac
    ldloca.s whole call instance string [C]System.Int64::ToString() ldstr "."
    ldloca.s frac call instance string [C]System.Int64::ToString()
    call string [C]System.String::Concat(string, string, string) ret
  }

  // Prints "label value" for one figure.
  .method static void Figure(string label, float64 v) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 call string Program::Fixed(float64) call string [C]System.String::Concat(string, string)
    call void [C]System.Console::WriteLine(string) ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (float64 direct, float64 viaDelegate, float64 invoke)
    ldnull ldftn int32 Program::Add(int32, int32) newobj instance void AddFn::.ctor(object, native int) stsfld class AddFn Program::fn
    ldtoken Program call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    ldstr "Add" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) stsfld class [C]System.Reflection.MethodInfo Program::method
    ldc.i4.2 newarr [C]System.Object stsfld object[] Program::args
    ldsfld object[] Program::args ldc.i4.0 ldc.i4.1 box [C]System.Int32 stelem.ref
    ldsfld object[] Program::args ldc.i4.1 ldc.i4.2 box [C]System.Int32 stelem.ref
    ldc.i4.0 call float64 Program::NsPerCall(int32) stloc direct
    ldc.i4.1 call float64 Program::NsPerCall(int32) stloc viaDelegate
    ldc.i4.2 call float64 Program::NsPerCall(int32) stloc invoke
    ldstr "direct ns per call: " ldloc direct call void Program::Figure(string, float64)
    ldstr "delegate ns per call: " ldloc viaDelegate call void Program::Figure(string, float64)
    ldstr "invoke ns per call: " ldloc invoke call void Program::Figure(string, float64)
    ldstr "delegate/direct: " ldloc viaDelegate ldloc direct div call void Program::Figure(string, float64)
    ldstr "invoke/direct: " ldloc invoke ldloc direct div call void Program::Figure(string, float64)
    ldc.i4.s 100
    ret
  }
}
