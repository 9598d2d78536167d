// Creation and first call of 2,000 dynamic methods of a dozen instructions each (x => ((x + 1)
// * 2 - 3 ^ 4 | 5) & 6), each through CreateDelegate and one call; without an argument the
// program only starts, so the caller can subtract start-up. Exits with 100.
.assembly extern System.Private.CoreLib {}
.assembly dynamic_first_call {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method private static int32 MakeAndCall(class [System.Private.CoreLib]System.Type[] params, class [System.Private.CoreLib]System.Type int32Type, class [System.Private.CoreLib]System.Type funcType) cil managed noinlining
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm, class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il)
    ldstr "F" ldarg.1 ldarg.0
    newobj instance void [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::.ctor(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type[]) stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_1 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Add callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_2 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Mul callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_3 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Sub callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_4 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Xor callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_5 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Or callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I4_6 callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::And callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0 ldarg.2 callvirt instance class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::CreateDelegate(class [System.Private.CoreLib]System.Type)
    castclass class [System.Private.CoreLib]System.Func`2<int32, int32>
    ldc.i4.1 callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ret
  }

  .method public static int32 Main(string[] argv) cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32 i, class [System.Private.CoreLib]System.Type[] params, class [System.Private.CoreLib]System.Type int32Type, class [System.Private.CoreLib]System.Type funcType)
    ldarg.0 ldlen brfalse Done
    ldtoken int32 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) stloc.2
    ldtoken class [System.Private.CoreLib]System.Func`2<int32, int32> call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) stloc.3
    ldc.i4.1 newarr [System.Private.CoreLib]System.Type stloc.1
    ldloc.1 ldc.i4.0 ldloc.2 stelem.ref
  Loop:
    ldloc.1 ldloc.2 ldloc.3 call int32 Program::MakeAndCall(class [System.Private.CoreLib]System.Type[], class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ldc.i4.4 beq.s Right
    ldc.i4.1 ret
  Right:
    ldloc.0 ldc.i4.1 add stloc.0
    ldloc.0 ldc.i4 2000 blt.s Loop
  Done:
    ldc.i4.s 100
    ret
  }
}
