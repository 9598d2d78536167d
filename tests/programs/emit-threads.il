// Eight threads emit and call at once while another collects: each makes 150 dynamic methods
// (x => x + k) and calls each through its delegate, and every fifteenth round defines a type
// with a static method returning k in the one module they share, creates it and invokes the
// method. The collector thread runs a bounded number of collections until the workers are
// done. Returns 100 when every answer was right, else 1.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-threads' {}

.class public auto ansi Program extends [C]System.Object
{
  .field private static class [C]System.Reflection.Emit.ModuleBuilder 'module'
  .field private static int32 failures
  .field private static int32 types
  .field private static int32 done

  .method private static class [C]System.Type Int() cil managed
  { .maxstack 8 ldtoken int32 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type[] Ints(int32 n) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Type[] a)
    ldarg.0 newarr [C]System.Type stloc a
    ldarg.0 brfalse.s Done
    ldloc a ldc.i4.0 call class [C]System.Type Program::Int() stelem.ref
  Done:
    ldloc a ret
  }

  .method private static void Fail() cil managed
  { .maxstack 8 ldsflda int32 Program::failures call int32 [C]System.Threading.Interlocked::Increment(int32&) pop ret }

  // Emits into il: [ldarg.0] ldc.i4 k [add] ret.
  .method private static void Body(class [C]System.Reflection.Emit.ILGenerator il, int32 k, bool withArgument) cil managed
  {
    .maxstack 8
    ldarg.2 brfalse.s Constant
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
  Constant:
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4 ldarg.1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, int32)
    ldarg.2 brfalse.s Return
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Add callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
  Return:
    ldarg.0 ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ret
  }

  // A dynamic method x => x + k made, called with 1 through its delegate and dropped.
  .method private static void CallDynamic(int32 k) cil managed noinlining
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.DynamicMethod dm)
    ldstr "AddK" call class [C]System.Type Program::Int() ldc.i4.1 call class [C]System.Type[] Program::Ints(int32)
    newobj instance void [C]System.Reflection.Emit.DynamicMethod::.ctor(string, class [C]System.Type, class [C]System.Type[]) stloc dm
    ldloc dm callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.DynamicMethod::GetILGenerator() ldarg.0 ldc.i4.1
    call void Program::Body(class [C]System.Reflection.Emit.ILGenerator, int32, bool)
    ldloc dm ldtoken class [C]System.Func`2<int32, int32> call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    callvirt instance class [C]System.Delegate [C]System.Reflection.Emit.DynamicMethod::CreateDelegate(class [C]System.Type)
    castclass class [C]System.Func`2<int32, int32>
    ldc.i4.1 callvirt instance !1 class [C]System.Func`2<int32, int32>::Invoke(!0)
    ldarg.0 ldc.i4.1 add beq.s Right
    call void Program::Fail()
  Right:
    ret
  }

  // A type of the shared module with static int Get() => k, created and its method invoked.
  .method private static void CallType(int32 k) cil managed noinlining
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, int32 n, class [C]System.Type t)
    ldsflda int32 Program::types call int32 [C]System.Threading.Interlocked::Increment(int32&) stloc n
    ldsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
    ldstr "Gen.T" ldloca n call instance string [C]System.Int32::ToString() call string [C]System.String::Concat(string, string)
    ldc.i4.1 callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes)
    stloc tb
    ldloc tb ldstr "Get" ldc.i4.s 0x16 call class [C]System.Type Program::Int() ldc.i4.0 call class [C]System.Type[] Program::Ints(int32)
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() ldarg.0 ldc.i4.0
    call void Program::Body(class [C]System.Reflection.Emit.ILGenerator, int32, bool)
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc t ldstr "Get" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    ldnull ldnull callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any [C]System.Int32 ldarg.0 beq.s Right
    call void Program::Fail()
  Right:
    ret
  }

  .method public static void Work() cil managed
  {
    .maxstack 8
    .locals init (int32 i)
  Loop:
    ldloc i call void Program::CallDynamic(int32)
    ldloc i ldc.i4.s 15 rem brtrue.s Next
    ldloc i call void Program::CallType(int32)
  Next:
    ldloc i ldc.i4.1 add stloc i
    ldloc i ldc.i4 150 blt.s Loop
    ret
  }

  // At most 400 collections, ending early once the workers are done.
  .method public static void Collect() cil managed
  {
    .maxstack 8
    .locals init (int32 i)
  Loop:
    volatile. ldsfld int32 Program::done brtrue.s Done
    call void [C]System.GC::Collect()
    ldloc i ldc.i4.1 add stloc i
    ldloc i ldc.i4 400 blt.s Loop
  Done:
    ret
  }

  .method private static class [C]System.Threading.Thread Start(native int entry) cil managed
  {
    .maxstack 8
    ldnull ldarg.0 newobj instance void [C]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [C]System.Threading.Thread::.ctor(class [C]System.Threading.ThreadStart)
    dup callvirt instance void [C]System.Threading.Thread::Start()
    ret
  }

  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Threading.Thread[] workers, class [C]System.Threading.Thread collector, int32 i)
    ldstr "Shared" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "Shared" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string)
    stsfld class [C]System.Reflection.Emit.ModuleBuilder Program::'module'
    ldftn void Program::Collect() call class [C]System.Threading.Thread Program::Start(native int) stloc collector
    ldc.i4.8 newarr [C]System.Threading.Thread stloc workers
  StartNext:
    ldloc workers ldloc i ldftn void Program::Work() call class [C]System.Threading.Thread Program::Start(native int) stelem.ref
    ldloc i ldc.i4.1 add stloc i
    ldloc i ldc.i4.8 blt.s StartNext
    ldc.i4.0 stloc i
  JoinNext:
    ldloc workers ldloc i ldelem.ref callvirt instance void [C]System.Threading.Thread::Join()
    ldloc i ldc.i4.1 add stloc i
    ldloc i ldc.i4.8 blt.s JoinNext
    ldc.i4.1 volatile. stsfld int32 Program::done
    ldloc collector callvirt instance void [C]System.Threading.Thread::Join()
    ldsfld int32 Program::failures brtrue.s Failed
    ldsfld int32 Program::types ldc.i4.s 80 beq.s AllTypes
  Failed:
    ldc.i4.1 ret
  AllTypes:
    ldc.i4.s 100 ret
  }
}
