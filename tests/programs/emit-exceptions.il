// Exception blocks built with an IL generator: catch with finally in one block, a filter, a
// fault nested in a catch block, a finally left by a branch, a rethrow; then misuse of the block
// calls, each refused with its exception. Each failed check returns its own number.
.assembly extern System.Private.CoreLib {}
.assembly 'emit-exceptions' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method private static class [System.Private.CoreLib]System.Type T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  {
    .maxstack 8
    ldarg.0 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }

  // A dynamic method int32 (int32).
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod NewIntMethod(string name) cil managed
  {
    .maxstack 8
    ldarg.0 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4.1 newarr [System.Private.CoreLib]System.Type dup ldc.i4.0 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) stelem.ref
    newobj instance void [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::.ctor(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type[])
    ret
  }

  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod NewBare() cil managed
  { .maxstack 8 ldstr "Bare" call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewIntMethod(string) ret }

  .method private static int32 Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, int32 x) cil managed
  {
    .maxstack 8
    ldarg.0 ldtoken class [System.Private.CoreLib]System.Func`2<int32, int32> call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::CreateDelegate(class [System.Private.CoreLib]System.Type)
    castclass class [System.Private.CoreLib]System.Func`2<int32, int32> ldarg.1 callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ret
  }

  // r = 100 / x, or -10 when that fails; a finally adds 1 either way.
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod CatchFinally() cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder r, valuetype [System.Private.CoreLib]System.Reflection.Emit.Label skip)
    ldstr "CatchFinally" call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewIntMethod(string) stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DeclareLocal(class [System.Private.CoreLib]System.Type) stloc.s r
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 100 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Div callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldtoken [System.Private.CoreLib]System.DivideByZeroException call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginCatchBlock(class [System.Private.CoreLib]System.Type)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Pop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 -10 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginFinallyBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Add callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EndExceptionBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0 ret
  }

  // r = 100 / x; a filter takes the failure only when x is 0 and the handler sets r = -1.
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Filter() cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder r, valuetype [System.Private.CoreLib]System.Reflection.Emit.Label skip)
    ldstr "Filter" call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewIntMethod(string) stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DeclareLocal(class [System.Private.CoreLib]System.Type) stloc.s r
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DefineLabel() stloc.s skip
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 100 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Div callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptFilterBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Pop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ceq callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldnull callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginCatchBlock(class [System.Private.CoreLib]System.Type)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Pop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 -1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EndExceptionBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0 ret
  }

  // Outer try { inner try { r = 100 / x } fault { r += 5 } } catch { r += 1 }.
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Fault() cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder r, valuetype [System.Private.CoreLib]System.Reflection.Emit.Label skip)
    ldstr "Fault" call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewIntMethod(string) stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DeclareLocal(class [System.Private.CoreLib]System.Type) stloc.s r
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 100 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Div callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginFaultBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 5 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Add callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EndExceptionBlock()
    ldloc.1 ldtoken [System.Private.CoreLib]System.DivideByZeroException call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginCatchBlock(class [System.Private.CoreLib]System.Type)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Pop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Add callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EndExceptionBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0 ret
  }

  // r = 3, or 100 / x when x is not 0; a finally doubles r, also when a branch leaves the try.
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod FinallyOnly() cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder r, valuetype [System.Private.CoreLib]System.Reflection.Emit.Label skip)
    ldstr "FinallyOnly" call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewIntMethod(string) stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DeclareLocal(class [System.Private.CoreLib]System.Type) stloc.s r
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DefineLabel() stloc.s skip
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 3 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Brfalse ldloc.s skip callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, valuetype [System.Private.CoreLib]System.Reflection.Emit.Label)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 100 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Div callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldloc.s skip callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::MarkLabel(valuetype [System.Private.CoreLib]System.Reflection.Emit.Label)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginFinallyBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 2 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Mul callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EndExceptionBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0 ret
  }

  // r = 100 / x; a catch of every exception rethrows it.
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Rethrow() cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder r, valuetype [System.Private.CoreLib]System.Reflection.Emit.Label skip)
    ldstr "Rethrow" call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewIntMethod(string) stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::DeclareLocal(class [System.Private.CoreLib]System.Type) stloc.s r
    ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4 ldc.i4 100 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int32)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Div callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Stloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldtoken [System.Private.CoreLib]System.Exception call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginCatchBlock(class [System.Private.CoreLib]System.Type)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Pop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Rethrow callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EndExceptionBlock()
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldloc ldloc.s r callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, class [System.Private.CoreLib]System.Reflection.Emit.LocalBuilder)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il)
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::CatchFinally() ldc.i4 5 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 21 beq.s Ok1
    ldc.i4 1 ret
  Ok1:
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::CatchFinally() ldc.i4 0 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 -9 beq.s Ok2
    ldc.i4 2 ret
  Ok2:
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::Filter() ldc.i4 4 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 25 beq.s Ok3
    ldc.i4 3 ret
  Ok3:
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::Filter() ldc.i4 0 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 -1 beq.s Ok4
    ldc.i4 4 ret
  Ok4:
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::Fault() ldc.i4 4 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 25 beq.s Ok5
    ldc.i4 5 ret
  Ok5:
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::Fault() ldc.i4 0 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 6 beq.s Ok6
    ldc.i4 6 ret
  Ok6:
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::FinallyOnly() ldc.i4 0 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 6 beq.s Ok7
    ldc.i4 7 ret
  Ok7:
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::FinallyOnly() ldc.i4 50 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 4 beq.s Ok8
    ldc.i4 8 ret
  Ok8:
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::Rethrow() ldc.i4 1 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32)
    ldc.i4 100 beq.s Ok9
    ldc.i4 9 ret
  Ok9:
    // The rethrown exception reaches the caller.
    .try
    {
      call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::Rethrow() ldc.i4.0 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32) pop
      leave.s NotRethrown
    }
    catch [System.Private.CoreLib]System.DivideByZeroException
    {
      pop leave.s Rethrown
    }
  NotRethrown:
    ldc.i4 10 ret
  Rethrown:
    .try
    {
      call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewBare() stloc.0
      ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
      ldloc.1 ldtoken [System.Private.CoreLib]System.DivideByZeroException call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginCatchBlock(class [System.Private.CoreLib]System.Type)
      leave.s NotRefused11
    }
    catch [System.Private.CoreLib]System.NotSupportedException
    {
      pop leave.s Refused11
    }
  NotRefused11:
    ldc.i4 11 ret
  Refused11:
    .try
    {
      call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewBare() stloc.0
      ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
      ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EndExceptionBlock()
      leave.s NotRefused12
    }
    catch [System.Private.CoreLib]System.InvalidOperationException
    {
      pop leave.s Refused12
    }
  NotRefused12:
    ldc.i4 12 ret
  Refused12:
    .try
    {
      call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewBare() stloc.0
      ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
      ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Nop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode) ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptFilterBlock() ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Pop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode) ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EndExceptionBlock()
      leave.s NotRefused13
    }
    catch [System.Private.CoreLib]System.InvalidOperationException
    {
      pop leave.s Refused13
    }
  NotRefused13:
    ldc.i4 13 ret
  Refused13:
    .try
    {
      call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewBare() stloc.0
      ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
      ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Nop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode) ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptFilterBlock() ldloc.1 ldtoken [System.Private.CoreLib]System.DivideByZeroException call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginCatchBlock(class [System.Private.CoreLib]System.Type)
      leave.s NotRefused14
    }
    catch [System.Private.CoreLib]System.ArgumentException
    {
      pop leave.s Refused14
    }
  NotRefused14:
    ldc.i4 14 ret
  Refused14:
    .try
    {
      call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NewBare() stloc.0
      ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
      ldloc.1 callvirt instance valuetype [System.Private.CoreLib]System.Reflection.Emit.Label [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginExceptionBlock() pop ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Nop callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode) ldloc.1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::BeginFinallyBlock() ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode) ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode) ldloc.0 ldc.i4.0 call int32 Program::Run(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, int32) pop
      leave.s NotRefused15
    }
    catch [System.Private.CoreLib]System.InvalidOperationException
    {
      pop leave.s Refused15
    }
  NotRefused15:
    ldc.i4 15 ret
  Refused15:
    ldc.i4 100
    ret
  }
}
