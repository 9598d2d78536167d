// MethodInfo.Invoke over every shape of call, each case run three times so the repeated calls take
// the path a method's later invocations use: static, instance, virtual on its own class and on a
// derived one, interface, generic, by-ref and out write-back, value-type and enum arguments and
// results, a box for a System.ValueType parameter, int widened to long, null as a default value,
// more than four arguments, a class constructor run on first use and one invoking its own class's
// method while the class is being initialised, a callee collecting while it holds its arguments,
// the callee's exception wrapped in TargetInvocationException (the same object inside), and the
// errors of the target, the count and each value. Each failed check returns its own number; 100
// when all pass.
.assembly extern System.Private.CoreLib as C {}
.assembly 'reflection-invoke' {}

.class public sequential ansi sealed beforefieldinit Pair extends [C]System.ValueType
{
  .field public int32 a
  .field public int32 b
  .method public static valuetype Pair Make(int32 a, int32 b) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s p ldarg.0 stfld int32 Pair::a
    ldloca.s p ldarg.1 stfld int32 Pair::b
    ldloc.0 ret
  }
  .method public hidebysig instance int32 Bump() cil managed
  { ldarg.0 ldarg.0 ldfld int32 Pair::a ldc.i4.1 add stfld int32 Pair::a ldarg.0 ldfld int32 Pair::a ret }
}

.class public auto ansi sealed Shade extends [C]System.Enum
{
  .field public specialname rtspecialname int32 value__
}

.class interface public abstract auto ansi IShape
{
  .method public hidebysig newslot abstract virtual instance int32 Area() cil managed {}
}

.class public auto ansi beforefieldinit Target extends [C]System.Object implements IShape
{
  .field public int32 count
  .field public static class [C]System.Exception thrown
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [C]System.Object::.ctor() ret }

  .method public static int32 Add(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static int64 Wide(int64 a) cil managed { ldarg.0 ldc.i4.1 conv.i8 add ret }
  .method public static float64 Half(float64 v) cil managed { ldarg.0 ldc.r8 2 div ret }
  .method public static bool IsNull(object o) cil managed { ldarg.0 ldnull ceq ret }
  .method public static string Join5(string a, string b, string c, string d, string e) cil managed
  {
    ldarg.0 ldarg.1 ldarg.2 call string [C]System.String::Concat(string, string, string)
    ldarg.3 ldarg.s e call string [C]System.String::Concat(string, string, string) ret
  }
  .method public static int32 Sum6(int32 a, int32 b, int32 c, int32 d, int32 e, int32 f) cil managed
  { ldarg.0 ldarg.1 add ldarg.2 add ldarg.3 add ldarg.s e add ldarg.s f add ret }
  .method public static void Swap(int32& a, int32& b) cil managed
  {
    .locals init (int32 t)
    ldarg.0 ldind.i4 stloc t
    ldarg.0 ldarg.1 ldind.i4 stind.i4
    ldarg.1 ldloc t stind.i4 ret
  }
  .method public static void Exclaim(string& s) cil managed
  { ldarg.0 ldarg.0 ldind.ref ldstr "!" call string [C]System.String::Concat(string, string) stind.ref ret }
  .method public static void OutPair(int32 v, [out] valuetype Pair& p) cil managed
  { ldarg.1 ldarg.0 ldarg.0 ldc.i4.1 add call valuetype Pair Pair::Make(int32, int32) stobj Pair ret }
  .method public static int32 PairSum(valuetype Pair p) cil managed
  { ldarga.s p ldfld int32 Pair::a ldarga.s p ldfld int32 Pair::b add ret }
  .method public static !!T Echo<T>(!!T v) cil managed { ldarg.0 ret }
  .method public static string Text(class [C]System.ValueType v) cil managed
  { ldarg.0 callvirt instance string [C]System.Object::ToString() ret }
  .method public static int32 Level(valuetype Shade d) cil managed { ldarg.0 ldc.i4.s 10 mul ret }
  // Returns 0 for code 0, else throws.
  .method public static int32 Throw(int32 code) cil managed
  {
    ldarg.0 brtrue.s Raise
    ldc.i4.0 ret
  Raise:
    ldstr "code " ldarga.s code call instance string [C]System.Int32::ToString() call string [C]System.String::Concat(string, string)
    newobj instance void [C]System.InvalidOperationException::.ctor(string)
    dup stsfld class [C]System.Exception Target::thrown
    throw
  }
  // Collects while it holds its arguments: a fresh object, a string and an array must come through
  // intact (100 + the string's length + the array's first element).
  .method public static int32 Collect(object keep, string s, int32[] nums) cil managed
  {
    ldc.i4.0 call void [C]System.GC::Collect(int32)
    call void [C]System.GC::Collect()
    ldarg.0 callvirt instance string [C]System.Object::ToString() ldstr "kept" call bool [C]System.String::op_Equality(string, string)
    brtrue.s Kept
    ldc.i4.0 ret
  Kept:
    ldc.i4.s 100 ldarg.1 callvirt instance int32 [C]System.String::get_Length() add
    ldarg.2 ldc.i4.0 ldelem.i4 add ret
  }
  .method public hidebysig instance int32 Bump(int32 by) cil managed
  { ldarg.0 ldarg.0 ldfld int32 Target::count ldarg.1 add stfld int32 Target::count ldarg.0 ldfld int32 Target::count ret }
  .method public hidebysig newslot virtual instance string Who() cil managed { ldstr "Target" ret }
  .method public hidebysig newslot virtual final instance string Sealed() cil managed { ldstr "final" ret }
  .method public hidebysig newslot virtual instance int32 Area() cil managed { ldc.i4.s 12 ret }
}

.class public auto ansi beforefieldinit Derived extends Target
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void Target::.ctor() ret }
  .method public hidebysig virtual instance string Who() cil managed { ldstr "Derived" ret }
  .method public hidebysig virtual instance int32 Area() cil managed { ldc.i4.s 30 ret }
}

.class public auto ansi Kept extends [C]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [C]System.Object::.ctor() ret }
  .method public hidebysig virtual instance string ToString() cil managed { ldstr "kept" ret }
}

// Its class constructor runs once, on the first Invoke of Get.
.class public auto ansi Lazy extends [C]System.Object
{
  .field public static int32 runs
  .field public static int32 'value'
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldsfld int32 Lazy::runs ldc.i4.1 add stsfld int32 Lazy::runs
    ldc.i4.s 42 stsfld int32 Lazy::'value' ret
  }
  .method public static int32 Get() cil managed { ldsfld int32 Lazy::'value' ret }
}

// Its class constructor invokes the class's own method by reflection while the class is still
// being initialised, three times.
.class public auto ansi SelfInvoking extends [C]System.Object
{
  .field public static int32 sum
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.MethodInfo m, int32 i)
    ldtoken SelfInvoking call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    ldstr "Twice" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) stloc m
  Again:
    ldloc i ldc.i4.3 bge.s Done
    ldsfld int32 SelfInvoking::sum
    ldloc m ldnull ldc.i4.1 newarr [C]System.Object dup ldc.i4.0 ldloc i box int32 stelem.ref
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) unbox.any int32
    add stsfld int32 SelfInvoking::sum
    ldloc i ldc.i4.1 add stloc i
    br.s Again
  Done:
    ret
  }
  .method public static int32 Twice(int32 v) cil managed { ldarg.0 ldc.i4.2 mul ret }
}

.class public auto ansi abstract sealed Program extends [C]System.Object
{
  .method static class [C]System.Type T(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }
  .method static class [C]System.Reflection.MethodInfo M(class [C]System.Type t, string name) cil managed
  { ldarg.0 ldarg.1 callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string) ret }
  .method static class [C]System.Reflection.MethodInfo TM(string name) cil managed
  { ldtoken Target call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldarg.0 call class [C]System.Reflection.MethodInfo Program::M(class [C]System.Type, string) ret }
  .method static object[] A1(object a) cil managed
  { ldc.i4.1 newarr [C]System.Object dup ldc.i4.0 ldarg.0 stelem.ref ret }
  .method static object[] A2(object a, object b) cil managed
  { ldc.i4.2 newarr [C]System.Object dup ldc.i4.0 ldarg.0 stelem.ref dup ldc.i4.1 ldarg.1 stelem.ref ret }

  // Invokes three times and answers whether each result equals the expected value.
  .method static bool Thrice(class [C]System.Reflection.MethodInfo m, object target, object[] args, object expected) cil managed
  {
    .locals init (int32 i, object r)
  Again:
    ldloc i ldc.i4.3 bge.s Same
    ldarg.0 ldarg.1 ldarg.2 callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) stloc r
    ldloc i ldc.i4.1 add stloc i
    ldarg.3 brtrue.s Compare
    ldloc r brfalse.s Again
    ldc.i4.0 ret
  Compare:
    ldarg.3 ldloc r callvirt instance bool [C]System.Object::Equals(object) brtrue.s Again
    ldc.i4.0 ret
  Same:
    ldc.i4.1 ret
  }

  // Invokes and answers the type name and message of the exception raised ("none" without one),
  // and for TargetInvocationException " <- " with its inner exception's.
  .method static string Raised(class [C]System.Reflection.MethodInfo m, object target, object[] args) cil managed
  {
    .locals init (string text, class [C]System.Exception e)
    .try
    {
      ldarg.0 ldarg.1 ldarg.2 callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
      ldstr "none" stloc text
      leave.s Done
    }
    catch [C]System.Exception
    {
      stloc e
      ldloc e call string Program::Describe(class [C]System.Exception) stloc text
      ldloc e isinst [C]System.Reflection.TargetInvocationException brfalse.s Plain
      ldloc text ldstr " <- " ldloc e callvirt instance class [C]System.Exception [C]System.Exception::get_InnerException()
      call string Program::Describe(class [C]System.Exception) call string [C]System.String::Concat(string, string, string) stloc text
    Plain:
      leave.s Done
    }
  Done:
    ldloc text ret
  }
  .method static string Describe(class [C]System.Exception e) cil managed
  {
    ldarg.0 callvirt instance class [C]System.Type [C]System.Object::GetType() callvirt instance string [C]System.Reflection.MemberInfo::get_Name()
    ldstr ": " ldarg.0 callvirt instance string [C]System.Exception::get_Message() call string [C]System.String::Concat(string, string, string) ret
  }
  .method static bool Is(string a, string b) cil managed
  { ldarg.0 ldarg.1 call bool [C]System.String::op_Equality(string, string) ret }

  // Results by value: each row is a method of Target, its arguments and the result expected.
  .method static int32 Values() cil managed
  {
    .maxstack 16
    ldstr "Add" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.2 box int32 ldc.i4.3 box int32 call object[] Program::A2(object, object) ldc.i4.5 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V1
    ldc.i4.1 ret
  V1:
    ldstr "Wide" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.s 41 box int32 call object[] Program::A1(object) ldc.i4.s 42 conv.i8 box int64
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V2
    ldc.i4.2 ret
  V2:
    ldstr "Wide" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldnull call object[] Program::A1(object) ldc.i4.1 conv.i8 box int64
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V3
    ldc.i4.3 ret
  V3:
    ldstr "Half" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.r8 3 box float64 call object[] Program::A1(object) ldc.r8 1.5 box float64
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V4
    ldc.i4.4 ret
  V4:
    ldstr "IsNull" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldnull call object[] Program::A1(object) ldc.i4.1 box bool
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V5
    ldc.i4.5 ret
  V5:
    ldstr "Join5" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.5 newarr [C]System.Object
    dup ldc.i4.0 ldstr "a" stelem.ref dup ldc.i4.1 ldstr "b" stelem.ref dup ldc.i4.2 ldstr "c" stelem.ref
    dup ldc.i4.3 ldstr "d" stelem.ref dup ldc.i4.4 ldstr "e" stelem.ref
    ldstr "abcde"
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V6
    ldc.i4.6 ret
  V6:
    ldstr "Sum6" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.6 newarr [C]System.Object
    dup ldc.i4.0 ldc.i4.1 box int32 stelem.ref dup ldc.i4.1 ldc.i4.2 box int32 stelem.ref
    dup ldc.i4.2 ldc.i4.3 box int32 stelem.ref dup ldc.i4.3 ldc.i4.4 box int32 stelem.ref
    dup ldc.i4.4 ldc.i4.5 box int32 stelem.ref dup ldc.i4.5 ldc.i4.6 box int32 stelem.ref
    ldc.i4.s 21 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V7
    ldc.i4.7 ret
  V7:
    ldstr "PairSum" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.5 ldc.i4.6 call valuetype Pair Pair::Make(int32, int32) box Pair call object[] Program::A1(object)
    ldc.i4.s 11 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V8
    ldc.i4.8 ret
  V8:
    ldtoken Pair call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Make"
    call class [C]System.Reflection.MethodInfo Program::M(class [C]System.Type, string) ldnull
    ldc.i4.3 box int32 ldc.i4.4 box int32 call object[] Program::A2(object, object)
    ldc.i4.3 ldc.i4.4 call valuetype Pair Pair::Make(int32, int32) box Pair
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V9
    ldc.i4.s 9 ret
  V9:
    ldstr "Echo" call class [C]System.Reflection.MethodInfo Program::TM(string)
    ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldtoken [C]System.Int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) ldnull
    ldc.i4.s 9 box int32 call object[] Program::A1(object) ldc.i4.s 9 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V10
    ldc.i4.s 10 ret
  V10:
    ldstr "Echo" call class [C]System.Reflection.MethodInfo Program::TM(string)
    ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldtoken [C]System.String call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.MethodInfo::MakeGenericMethod(class [C]System.Type[]) ldnull
    ldstr "s" call object[] Program::A1(object) ldstr "s"
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V11
    ldc.i4.s 11 ret
  V11:
    ldstr "Collect" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.3 newarr [C]System.Object
    dup ldc.i4.0 newobj instance void Kept::.ctor() stelem.ref
    dup ldc.i4.1 ldstr "abc" ldc.i4.0 ldc.i4.3 callvirt instance string [C]System.String::Substring(int32, int32) stelem.ref
    dup ldc.i4.2 ldc.i4.1 newarr int32 dup ldc.i4.0 ldc.i4.4 stelem.i4 stelem.ref
    ldc.i4.s 107 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V12
    ldc.i4.s 12 ret
  V12:
    ldtoken Lazy call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Get"
    call class [C]System.Reflection.MethodInfo Program::M(class [C]System.Type, string) ldnull ldnull
    ldc.i4.s 42 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V13
    ldc.i4.s 13 ret
  V13:
    ldsfld int32 Lazy::runs ldc.i4.1 beq.s V14
    ldc.i4.s 14 ret
  V14:
    // a boxed value for a System.ValueType parameter is passed as the reference it is
    ldstr "Text" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.s 77 box int32 call object[] Program::A1(object) ldstr "77"
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V15
    ldc.i4.s 15 ret
  V15:
    ldstr "Level" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.3 box Shade call object[] Program::A1(object) ldc.i4.s 30 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V16
    ldc.i4.s 16 ret
  V16:
    // 0 + 2 + 4 from the class constructor, then the method through its plan from outside
    ldsfld int32 SelfInvoking::sum ldc.i4.6 beq.s V17
    ldc.i4.s 17 ret
  V17:
    ldtoken SelfInvoking call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Twice"
    call class [C]System.Reflection.MethodInfo Program::M(class [C]System.Type, string) ldnull
    ldc.i4.s 21 box int32 call object[] Program::A1(object) ldc.i4.s 42 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s V18
    ldc.i4.s 18 ret
  V18:
    ldc.i4.0 ret
  }

  // Instance methods: fields changed through the target, virtual calls by the target's own
  // class, an interface method, and a struct method changing its box.
  .method static int32 Instances() cil managed
  {
    .locals init (class Target t, class Derived d, object box, class [C]System.Reflection.MethodInfo m, int32 i)
    newobj instance void Target::.ctor() stloc t
    newobj instance void Derived::.ctor() stloc d
    ldstr "Bump" call class [C]System.Reflection.MethodInfo Program::TM(string) stloc m
  Bumps:
    ldloc m ldloc t ldc.i4.5 box int32 call object[] Program::A1(object)
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) unbox.any int32
    ldloc i ldc.i4.1 add ldc.i4.5 mul beq.s Bumped
    ldc.i4.s 20 ret
  Bumped:
    ldloc i ldc.i4.1 add stloc i
    ldloc i ldc.i4.3 blt.s Bumps
    ldloc t ldfld int32 Target::count ldc.i4.s 15 beq.s I1
    ldc.i4.s 21 ret
  I1:
    // Bump declared by Target runs on a Derived target too.
    ldloc m ldloc d ldc.i4.2 box int32 call object[] Program::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc m ldloc d ldc.i4.2 box int32 call object[] Program::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc m ldloc d ldc.i4.2 box int32 call object[] Program::A1(object) callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc d ldfld int32 Target::count ldc.i4.6 beq.s I2
    ldc.i4.s 22 ret
  I2:
    // Who is virtual: the target's own class picks the body, in either order.
    ldstr "Who" call class [C]System.Reflection.MethodInfo Program::TM(string) stloc m
    ldloc m ldloc t ldnull ldstr "Target"
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s I3
    ldc.i4.s 23 ret
  I3:
    ldloc m ldloc d ldnull ldstr "Derived"
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s I4
    ldc.i4.s 24 ret
  I4:
    ldloc m ldloc t ldnull ldstr "Target"
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s I5
    ldc.i4.s 25 ret
  I5:
    ldtoken Derived call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Who"
    call class [C]System.Reflection.MethodInfo Program::M(class [C]System.Type, string) ldloc d ldnull ldstr "Derived"
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s I6
    ldc.i4.s 26 ret
  I6:
    ldstr "Sealed" call class [C]System.Reflection.MethodInfo Program::TM(string) ldloc d ldnull ldstr "final"
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s I7
    ldc.i4.s 27 ret
  I7:
    ldtoken IShape call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Area"
    call class [C]System.Reflection.MethodInfo Program::M(class [C]System.Type, string) stloc m
    ldloc m ldloc t ldnull ldc.i4.s 12 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brfalse.s I7Bad
    ldloc m ldloc d ldnull ldc.i4.s 30 box int32
    call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s I8
  I7Bad:
    ldc.i4.s 28 ret
  I8:
    ldc.i4.7 ldc.i4.0 call valuetype Pair Pair::Make(int32, int32) box Pair stloc box
    ldtoken Pair call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Bump"
    call class [C]System.Reflection.MethodInfo Program::M(class [C]System.Type, string) stloc m
    ldloc m ldloc box ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc m ldloc box ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any int32 ldc.i4.s 9 bne.un.s I8Bad
    ldloc box unbox Pair ldfld int32 Pair::a ldc.i4.s 9 beq.s I9
  I8Bad:
    ldc.i4.s 29 ret
  I9:
    ldc.i4.0 ret
  }

  // By-ref and out arguments come back into the caller's array; the boxes handed in stay as they were.
  .method static int32 ByRefs() cil managed
  {
    .locals init (object[] args, object one, int32 i)
    ldc.i4.1 box int32 stloc one
    ldloc one ldc.i4.2 box int32 call object[] Program::A2(object, object) stloc args
  Swaps:
    ldstr "Swap" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldloc args
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) brfalse.s Swapped
    ldc.i4.s 40 ret
  Swapped:
    ldloc i ldc.i4.1 add stloc i
    ldloc i ldc.i4.3 blt.s Swaps
    // three swaps: 2, 1
    ldloc args ldc.i4.0 ldelem.ref unbox.any int32 ldc.i4.2 bne.un.s SwapBad
    ldloc args ldc.i4.1 ldelem.ref unbox.any int32 ldc.i4.1 bne.un.s SwapBad
    ldloc one unbox.any int32 ldc.i4.1 beq.s B1
  SwapBad:
    ldc.i4.s 41 ret
  B1:
    ldstr "hi" call object[] Program::A1(object) stloc args
    ldstr "Exclaim" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldloc args
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldstr "Exclaim" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldloc args
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc args ldc.i4.0 ldelem.ref castclass [C]System.String ldstr "hi!!" call bool Program::Is(string, string) brtrue.s B2
    ldc.i4.s 42 ret
  B2:
    ldc.i4.7 box int32 ldnull call object[] Program::A2(object, object) stloc args
    ldstr "OutPair" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldloc args
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc args ldc.i4.1 ldelem.ref ldc.i4.7 ldc.i4.8 call valuetype Pair Pair::Make(int32, int32) box Pair
    callvirt instance bool [C]System.Object::Equals(object) brtrue.s B3
    ldc.i4.s 43 ret
  B3:
    ldc.i4.0 ret
  }

  // The callee's exception, wrapped, is the object it threw; the errors of target, count and value.
  .method static int32 Errors() cil managed
  {
    .locals init (int32 i, class [C]System.Exception e)
    // a call that returns first, so the throwing calls after it take the method's later path
    ldstr "Throw" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldc.i4.0 box int32 call object[] Program::A1(object)
    ldc.i4.0 box int32 call bool Program::Thrice(class [C]System.Reflection.MethodInfo, object, object[], object) brtrue.s Throws
    ldc.i4.s 59 ret
  Throws:
    .try
    {
      ldstr "Throw" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldc.i4.7 box int32 call object[] Program::A1(object)
      callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
      leave.s NotThrown
    }
    catch [C]System.Reflection.TargetInvocationException
    {
      callvirt instance class [C]System.Exception [C]System.Exception::get_InnerException() stloc e
      leave.s Thrown
    }
  NotThrown:
    ldc.i4.s 60 ret
  Thrown:
    ldloc e ldsfld class [C]System.Exception Target::thrown beq.s SameObject
    ldc.i4.s 61 ret
  SameObject:
    ldloc e callvirt instance string [C]System.Exception::get_Message() ldstr "code 7" call bool Program::Is(string, string) brtrue.s ThrownOk
    ldc.i4.s 62 ret
  ThrownOk:
    ldloc i ldc.i4.1 add stloc i
    ldloc i ldc.i4.3 blt Throws
    ldstr "Add" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldc.i4.1 box int32 call object[] Program::A1(object)
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "TargetParameterCountException: Parameter count mismatch." call bool Program::Is(string, string) brtrue.s E1
    ldc.i4.s 63 ret
  E1:
    ldstr "Add" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldstr "x" ldc.i4.1 box int32 call object[] Program::A2(object, object)
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "ArgumentException: Object of type 'String' cannot be converted to type 'Int32'." call bool Program::Is(string, string) brtrue.s E2
    ldc.i4.s 64 ret
  E2:
    ldstr "Add" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldc.i4.1 conv.i8 box int64 ldc.i4.1 box int32 call object[] Program::A2(object, object)
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "ArgumentException: Object of type 'Int64' cannot be converted to type 'Int32'." call bool Program::Is(string, string) brtrue.s E3
    ldc.i4.s 65 ret
  E3:
    ldstr "Join5" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull
    ldc.i4.5 newarr [C]System.Object dup ldc.i4.4 ldc.i4.1 box int32 stelem.ref
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "ArgumentException: Object of type 'Int32' cannot be converted to type 'String'." call bool Program::Is(string, string) brtrue.s E4
    ldc.i4.s 66 ret
  E4:
    ldstr "Bump" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldc.i4.1 box int32 call object[] Program::A1(object)
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "TargetException: Non-static method requires a target." call bool Program::Is(string, string) brtrue.s E5
    ldc.i4.s 67 ret
  E5:
    ldstr "Bump" call class [C]System.Reflection.MethodInfo Program::TM(string) ldstr "not a target" ldc.i4.1 box int32 call object[] Program::A1(object)
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "TargetException: Object does not match target type." call bool Program::Is(string, string) brtrue.s E6
    ldc.i4.s 68 ret
  E6:
    ldstr "Who" call class [C]System.Reflection.MethodInfo Program::TM(string) newobj instance void Kept::.ctor() ldnull
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "TargetException: Object does not match target type." call bool Program::Is(string, string) brtrue.s E7
    ldc.i4.s 69 ret
  E7:
    ldstr "Throw" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldc.i4.3 box int32 call object[] Program::A1(object)
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "TargetInvocationException: Exception has been thrown by the target of an invocation. <- InvalidOperationException: code 3"
    call bool Program::Is(string, string) brtrue.s E8
    ldc.i4.s 70 ret
  E8:
    ldstr "Echo" call class [C]System.Reflection.MethodInfo Program::TM(string) ldnull ldc.i4.1 box int32 call object[] Program::A1(object)
    call string Program::Raised(class [C]System.Reflection.MethodInfo, object, object[])
    ldstr "InvalidOperationException: Late bound operations cannot be performed on types or methods for which ContainsGenericParameters is true."
    call bool Program::Is(string, string) brtrue.s E9
    ldc.i4.s 71 ret
  E9:
    ldc.i4.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    call int32 Program::Values() dup brtrue.s Failed pop
    call int32 Program::Instances() dup brtrue.s Failed pop
    call int32 Program::ByRefs() dup brtrue.s Failed pop
    call int32 Program::Errors() dup brtrue.s Failed pop
    ldstr "reflection invoke ok" call void [C]System.Console::WriteLine(string)
    ldc.i4.s 100 ret
  Failed:
    ret
  }
}
