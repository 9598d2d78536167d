// Methods of a two-dimensional array class asked for by ModuleBuilder.GetArrayMethod and called
// from emitted IL: the two constructors (lengths, and lower bounds with lengths), Set, Get and
// Address, in a method of a type built at run time and in a dynamic method. Requests with a
// type that is no array, or without a type or name, are refused. Each failed check returns its
// own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-array-methods' {}

.class public auto ansi Program extends [C]System.Object
{
  .field private static class [C]System.Reflection.Emit.ModuleBuilder 'module'

  .method private static class [C]System.Type T(valuetype [C]System.RuntimeTypeHandle h) cil managed
  { .maxstack 8 ldarg.0 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type Grid() cil managed
  { .maxstack 8 ldtoken int32[0...,0...] call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ret }

  // n parameters of type int32.
  .method private static class [C]System.Type[] Ints(int32 n) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Type[] a, int32 i)
    ldarg.0 newarr [C]System.Type stloc a
    br.s Test
  Next:
    ldloc a ldloc i ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) stelem.ref
    ldloc i ldc.i4.1 add stloc i
  Test:
    ldloc i ldarg.0 blt.s Next
    ldloc a ret
  }

  .method private static class [C]System.Reflection.MethodInfo ArrayMethod(string name, class [C]System.Type ret, int32 n) cil managed
  {
    .maxstack 8
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
    call class [C]System.Type Program::Grid() ldarg.0 ldc.i4.s 0x20 ldarg.1 ldarg.2 call class [C]System.Type[] Program::Ints(int32)
    callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.Emit.ModuleBuilder::GetArrayMethod(class [C]System.Type, string,
        valuetype [C]System.Reflection.CallingConventions, class [C]System.Type, class [C]System.Type[])
    ret
  }

  .method private static void Op(class [C]System.Reflection.Emit.ILGenerator il, valuetype [C]System.Reflection.Emit.OpCode op) cil managed
  { .maxstack 8 ldarg.0 ldarg.1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode) ret }

  .method private static void Int(class [C]System.Reflection.Emit.ILGenerator il, int32 v) cil managed
  {
    .maxstack 8
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4 ldarg.1
    callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ret
  }

  .method private static void Call(class [C]System.Reflection.Emit.ILGenerator il, valuetype [C]System.Reflection.Emit.OpCode op,
      class [C]System.Reflection.MethodInfo m) cil managed
  { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo) ret }

  // int[,] g = new int[2, 3]; g.Set(1, 2, 40); g.Address(1, 2) += 2; return g.Get(1, 2);
  .method private static void EmitSum(class [C]System.Reflection.Emit.ILGenerator il) cil managed
  {
    .maxstack 8
    ldarg.0 call class [C]System.Type Program::Grid()
    callvirt instance class [C]System.Reflection.Emit.LocalBuilder [C]System.Reflection.Emit.ILGenerator::DeclareLocal(class [C]System.Type) pop
    ldarg.0 ldc.i4.2 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.3 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Newobj
    ldstr ".ctor" ldnull ldc.i4.2 call class [C]System.Reflection.MethodInfo Program::ArrayMethod(string, class [C]System.Type, int32)
    call void Program::Call(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Stloc_0 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    // Set
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldloc_0 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldc.i4.1 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.2 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.s 40 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call
    ldstr "Set" ldnull ldc.i4.3 call class [C]System.Reflection.MethodInfo Program::ArrayMethod(string, class [C]System.Type, int32)
    call void Program::Call(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    // Address, += 2
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldloc_0 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldc.i4.1 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.2 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call
    ldstr "Address" ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) callvirt instance class [C]System.Type [C]System.Type::MakeByRefType()
    ldc.i4.2 call class [C]System.Reflection.MethodInfo Program::ArrayMethod(string, class [C]System.Type, int32)
    call void Program::Call(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Dup call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldind_I4 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldc.i4.2 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Add call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Stind_I4 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    // Get
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldloc_0 call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ldarg.0 ldc.i4.1 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.2 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Call
    ldstr "Get" ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle)
    ldc.i4.2 call class [C]System.Reflection.MethodInfo Program::ArrayMethod(string, class [C]System.Type, int32)
    call void Program::Call(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  // return new int[5..6, 7..9] through the constructor taking lower bounds and lengths.
  .method private static void EmitBounded(class [C]System.Reflection.Emit.ILGenerator il) cil managed
  {
    .maxstack 8
    ldarg.0 ldc.i4.5 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.2 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.7 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldc.i4.3 call void Program::Int(class [C]System.Reflection.Emit.ILGenerator, int32)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Newobj
    ldstr ".ctor" ldnull ldc.i4.4 call class [C]System.Reflection.MethodInfo Program::ArrayMethod(string, class [C]System.Type, int32)
    call void Program::Call(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.MethodInfo)
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret call void Program::Op(class [C]System.Reflection.Emit.ILGenerator, valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  // A public static method of the type builder, without parameters.
  .method private static class [C]System.Reflection.Emit.ILGenerator Define(class [C]System.Reflection.Emit.TypeBuilder tb, string name,
      class [C]System.Type ret) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 ldc.i4.s 0x16 ldarg.2 ldc.i4.0 newarr [C]System.Type
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator()
    ret
  }

  .method private static class [C]System.Reflection.Emit.DynamicMethod Dynamic(string name, class [C]System.Type ret) cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 ldc.i4.0 newarr [C]System.Type
    newobj instance void [C]System.Reflection.Emit.DynamicMethod::.ctor(string, class [C]System.Type, class [C]System.Type[])
    ret
  }

  .method private static object Run(class [C]System.Reflection.MethodInfo m) cil managed
  { .maxstack 8 ldarg.0 ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) ret }

  // 0 when the array made by the bounded constructor has the bounds and lengths asked for.
  .method private static int32 CheckBounded(object o) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Array a)
    ldarg.0 isinst int32[0...,0...] brtrue.s IsGrid
    ldc.i4.1 ret
  IsGrid:
    ldarg.0 castclass [C]System.Array stloc a
    ldloc a ldc.i4.0 callvirt instance int32 [C]System.Array::GetLowerBound(int32) ldc.i4.5 beq.s Low0
    ldc.i4.2 ret
  Low0:
    ldloc a ldc.i4.1 callvirt instance int32 [C]System.Array::GetLowerBound(int32) ldc.i4.7 beq.s Low1
    ldc.i4.3 ret
  Low1:
    ldloc a ldc.i4.1 callvirt instance int32 [C]System.Array::GetLength(int32) ldc.i4.3 beq.s Len1
    ldc.i4.4 ret
  Len1:
    ldc.i4.0 ret
  }

  // 0 when GetArrayMethod refuses a type that is no array, a null type and a null name.
  .method private static int32 CheckRefusals() cil managed
  {
    .maxstack 8
    .try {
      ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
      ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle) ldstr "Get" ldc.i4.s 0x20 ldnull ldnull
      callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.Emit.ModuleBuilder::GetArrayMethod(class [C]System.Type, string,
          valuetype [C]System.Reflection.CallingConventions, class [C]System.Type, class [C]System.Type[])
      pop leave.s NotArrayAccepted
    } catch [C]System.ArgumentException { pop leave.s NotArrayRefused }
  NotArrayAccepted:
    ldc.i4.1 ret
  NotArrayRefused:
    .try {
      ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
      ldnull ldstr "Get" ldc.i4.s 0x20 ldnull ldnull
      callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.Emit.ModuleBuilder::GetArrayMethod(class [C]System.Type, string,
          valuetype [C]System.Reflection.CallingConventions, class [C]System.Type, class [C]System.Type[])
      pop leave.s NullTypeAccepted
    } catch [C]System.ArgumentNullException { pop leave.s NullTypeRefused }
  NullTypeAccepted:
    ldc.i4.2 ret
  NullTypeRefused:
    .try {
      ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
      call class [C]System.Type Program::Grid() ldnull ldc.i4.s 0x20 ldnull ldnull
      callvirt instance class [C]System.Reflection.MethodInfo [C]System.Reflection.Emit.ModuleBuilder::GetArrayMethod(class [C]System.Type, string,
          valuetype [C]System.Reflection.CallingConventions, class [C]System.Type, class [C]System.Type[])
      pop leave.s NullNameAccepted
    } catch [C]System.ArgumentNullException { pop leave.s NullNameRefused }
  NullNameAccepted:
    ldc.i4.3 ret
  NullNameRefused:
    ldc.i4.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.AssemblyBuilder ab, class [C]System.Reflection.Emit.TypeBuilder tb,
                  class [C]System.Type t, class [C]System.Reflection.Emit.DynamicMethod sum, class [C]System.Reflection.Emit.DynamicMethod bounded,
                  int32 r)
    ldstr "Grids" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    stloc ab
    ldloc ab ldstr "Grids" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string)
    stsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
    // A type built at run time.
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module' ldstr "Gen.Grids" ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes)
    stloc tb
    ldloc tb ldstr "Sum" ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Reflection.Emit.ILGenerator Program::Define(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type)
    call void Program::EmitSum(class [C]System.Reflection.Emit.ILGenerator)
    ldloc tb ldstr "Bounded" ldtoken object call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Reflection.Emit.ILGenerator Program::Define(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type)
    call void Program::EmitBounded(class [C]System.Reflection.Emit.ILGenerator)
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc t ldstr "Sum" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    call object Program::Run(class [C]System.Reflection.MethodInfo) unbox.any [C]System.Int32 ldc.i4.s 42 beq.s TypeSumOk
    ldc.i4.1 ret
  TypeSumOk:
    ldloc t ldstr "Bounded" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    call object Program::Run(class [C]System.Reflection.MethodInfo) call int32 Program::CheckBounded(object) brfalse.s TypeBoundedOk
    ldc.i4.2 ret
  TypeBoundedOk:
    // The same bodies in dynamic methods.
    ldstr "Sum" ldtoken int32 call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Reflection.Emit.DynamicMethod Program::Dynamic(string, class [C]System.Type) stloc sum
    ldloc sum callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.DynamicMethod::GetILGenerator()
    call void Program::EmitSum(class [C]System.Reflection.Emit.ILGenerator)
    ldloc sum call object Program::Run(class [C]System.Reflection.MethodInfo) unbox.any [C]System.Int32 ldc.i4.s 42 beq.s DynamicSumOk
    ldc.i4.3 ret
  DynamicSumOk:
    ldstr "Bounded" ldtoken object call class [C]System.Type Program::T(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Reflection.Emit.DynamicMethod Program::Dynamic(string, class [C]System.Type) stloc bounded
    ldloc bounded callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.DynamicMethod::GetILGenerator()
    call void Program::EmitBounded(class [C]System.Reflection.Emit.ILGenerator)
    ldloc bounded call object Program::Run(class [C]System.Reflection.MethodInfo) call int32 Program::CheckBounded(object) brfalse.s DynamicBoundedOk
    ldc.i4.4 ret
  DynamicBoundedOk:
    call int32 Program::CheckRefusals() stloc r
    ldloc r brfalse.s Refused
    ldc.i4.s 10 ldloc r add ret
  Refused:
    ldstr "Get" call class [C]System.Type Program::Grid() ldc.i4.2
    call class [C]System.Reflection.MethodInfo Program::ArrayMethod(string, class [C]System.Type, int32)
    callvirt instance string [C]System.Reflection.MemberInfo::get_Name() ldstr "Get" call bool [C]System.String::op_Equality(string, string) brtrue.s Named
    ldc.i4.5 ret
  Named:
    ldc.i4.s 100 ret
  }
}
