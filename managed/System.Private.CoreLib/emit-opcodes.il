// System.Reflection.Emit.OpCodes: one field per instruction of the standard instruction set,
// each carrying the instruction's name, encoding, operand kind, control flow and stack effect as
// the standard's opcode table gives them. Generated from that table; the runtime's internal
// opcodes never appear here.
.namespace System.Reflection.Emit
{
  .class public auto ansi sealed beforefieldinit OpCodes extends System.Object
  {
    .field public static initonly valuetype System.Reflection.Emit.OpCode Nop
    .field public static initonly valuetype System.Reflection.Emit.OpCode Break
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldarg_0
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldarg_1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldarg_2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldarg_3
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldloc_0
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldloc_1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldloc_2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldloc_3
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stloc_0
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stloc_1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stloc_2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stloc_3
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldarg_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldarga_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Starg_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldloc_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldloca_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stloc_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldnull
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_M1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_0
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_3
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_5
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_6
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_7
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_I8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_R4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldc_R8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Dup
    .field public static initonly valuetype System.Reflection.Emit.OpCode Pop
    .field public static initonly valuetype System.Reflection.Emit.OpCode Jmp
    .field public static initonly valuetype System.Reflection.Emit.OpCode Call
    .field public static initonly valuetype System.Reflection.Emit.OpCode Calli
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ret
    .field public static initonly valuetype System.Reflection.Emit.OpCode Br_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Brfalse_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Brtrue_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Beq_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bge_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bgt_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ble_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Blt_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bne_Un_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bge_Un_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bgt_Un_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ble_Un_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Blt_Un_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Br
    .field public static initonly valuetype System.Reflection.Emit.OpCode Brfalse
    .field public static initonly valuetype System.Reflection.Emit.OpCode Brtrue
    .field public static initonly valuetype System.Reflection.Emit.OpCode Beq
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bge
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bgt
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ble
    .field public static initonly valuetype System.Reflection.Emit.OpCode Blt
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bne_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bge_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Bgt_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ble_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Blt_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Switch
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_I1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_U1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_I2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_U2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_I4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_U4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_I8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_I
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_R4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_R8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldind_Ref
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stind_Ref
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stind_I1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stind_I2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stind_I4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stind_I8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stind_R4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stind_R8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Add
    .field public static initonly valuetype System.Reflection.Emit.OpCode Sub
    .field public static initonly valuetype System.Reflection.Emit.OpCode Mul
    .field public static initonly valuetype System.Reflection.Emit.OpCode Div
    .field public static initonly valuetype System.Reflection.Emit.OpCode Div_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Rem
    .field public static initonly valuetype System.Reflection.Emit.OpCode Rem_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode And
    .field public static initonly valuetype System.Reflection.Emit.OpCode Or
    .field public static initonly valuetype System.Reflection.Emit.OpCode Xor
    .field public static initonly valuetype System.Reflection.Emit.OpCode Shl
    .field public static initonly valuetype System.Reflection.Emit.OpCode Shr
    .field public static initonly valuetype System.Reflection.Emit.OpCode Shr_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Neg
    .field public static initonly valuetype System.Reflection.Emit.OpCode Not
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_I1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_I2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_I4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_I8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_R4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_R8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_U4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_U8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Callvirt
    .field public static initonly valuetype System.Reflection.Emit.OpCode Cpobj
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldobj
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldstr
    .field public static initonly valuetype System.Reflection.Emit.OpCode Newobj
    .field public static initonly valuetype System.Reflection.Emit.OpCode Castclass
    .field public static initonly valuetype System.Reflection.Emit.OpCode Isinst
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_R_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Unbox
    .field public static initonly valuetype System.Reflection.Emit.OpCode Throw
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldfld
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldflda
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stfld
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldsfld
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldsflda
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stsfld
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stobj
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I1_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I2_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I4_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I8_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U1_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U2_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U4_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U8_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Box
    .field public static initonly valuetype System.Reflection.Emit.OpCode Newarr
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldlen
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelema
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_I1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_U1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_I2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_U2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_I4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_U4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_I8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_I
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_R4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_R8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem_Ref
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem_I
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem_I1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem_I2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem_I4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem_I8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem_R4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem_R8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem_Ref
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U4
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U8
    .field public static initonly valuetype System.Reflection.Emit.OpCode Refanyval
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ckfinite
    .field public static initonly valuetype System.Reflection.Emit.OpCode Mkrefany
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldtoken
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_U2
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_U1
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_I
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_I
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_Ovf_U
    .field public static initonly valuetype System.Reflection.Emit.OpCode Add_Ovf
    .field public static initonly valuetype System.Reflection.Emit.OpCode Add_Ovf_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Mul_Ovf
    .field public static initonly valuetype System.Reflection.Emit.OpCode Mul_Ovf_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Sub_Ovf
    .field public static initonly valuetype System.Reflection.Emit.OpCode Sub_Ovf_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Endfinally
    .field public static initonly valuetype System.Reflection.Emit.OpCode Leave
    .field public static initonly valuetype System.Reflection.Emit.OpCode Leave_S
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stind_I
    .field public static initonly valuetype System.Reflection.Emit.OpCode Conv_U
    .field public static initonly valuetype System.Reflection.Emit.OpCode Arglist
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ceq
    .field public static initonly valuetype System.Reflection.Emit.OpCode Cgt
    .field public static initonly valuetype System.Reflection.Emit.OpCode Cgt_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Clt
    .field public static initonly valuetype System.Reflection.Emit.OpCode Clt_Un
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldftn
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldvirtftn
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldarg
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldarga
    .field public static initonly valuetype System.Reflection.Emit.OpCode Starg
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldloc
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldloca
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stloc
    .field public static initonly valuetype System.Reflection.Emit.OpCode Localloc
    .field public static initonly valuetype System.Reflection.Emit.OpCode Endfilter
    .field public static initonly valuetype System.Reflection.Emit.OpCode Unaligned
    .field public static initonly valuetype System.Reflection.Emit.OpCode Volatile
    .field public static initonly valuetype System.Reflection.Emit.OpCode Tailcall
    .field public static initonly valuetype System.Reflection.Emit.OpCode Initobj
    .field public static initonly valuetype System.Reflection.Emit.OpCode Cpblk
    .field public static initonly valuetype System.Reflection.Emit.OpCode Initblk
    .field public static initonly valuetype System.Reflection.Emit.OpCode Rethrow
    .field public static initonly valuetype System.Reflection.Emit.OpCode Sizeof
    .field public static initonly valuetype System.Reflection.Emit.OpCode Refanytype
    .field public static initonly valuetype System.Reflection.Emit.OpCode Ldelem
    .field public static initonly valuetype System.Reflection.Emit.OpCode Stelem
    .field public static initonly valuetype System.Reflection.Emit.OpCode Unbox_Any
    .field public static initonly valuetype System.Reflection.Emit.OpCode Constrained
    .field public static initonly valuetype System.Reflection.Emit.OpCode Readonly

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      ldstr "nop"
      ldc.i4 0
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Nop
      ldstr "break"
      ldc.i4 1
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Break
      ldstr "ldarg.0"
      ldc.i4 2
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarg_0
      ldstr "ldarg.1"
      ldc.i4 3
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarg_1
      ldstr "ldarg.2"
      ldc.i4 4
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarg_2
      ldstr "ldarg.3"
      ldc.i4 5
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarg_3
      ldstr "ldloc.0"
      ldc.i4 6
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldloc_0
      ldstr "ldloc.1"
      ldc.i4 7
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldloc_1
      ldstr "ldloc.2"
      ldc.i4 8
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldloc_2
      ldstr "ldloc.3"
      ldc.i4 9
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldloc_3
      ldstr "stloc.0"
      ldc.i4 10
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stloc_0
      ldstr "stloc.1"
      ldc.i4 11
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stloc_1
      ldstr "stloc.2"
      ldc.i4 12
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stloc_2
      ldstr "stloc.3"
      ldc.i4 13
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stloc_3
      ldstr "ldarg.s"
      ldc.i4 14
      ldc.i4.1
      ldc.i4.s 18
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarg_S
      ldstr "ldarga.s"
      ldc.i4 15
      ldc.i4.1
      ldc.i4.s 18
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarga_S
      ldstr "starg.s"
      ldc.i4 16
      ldc.i4.1
      ldc.i4.s 18
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Starg_S
      ldstr "ldloc.s"
      ldc.i4 17
      ldc.i4.1
      ldc.i4.s 18
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldloc_S
      ldstr "ldloca.s"
      ldc.i4 18
      ldc.i4.1
      ldc.i4.s 18
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldloca_S
      ldstr "stloc.s"
      ldc.i4 19
      ldc.i4.1
      ldc.i4.s 18
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stloc_S
      ldstr "ldnull"
      ldc.i4 20
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 25
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldnull
      ldstr "ldc.i4.m1"
      ldc.i4 21
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_M1
      ldstr "ldc.i4.0"
      ldc.i4 22
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_0
      ldstr "ldc.i4.1"
      ldc.i4 23
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_1
      ldstr "ldc.i4.2"
      ldc.i4 24
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_2
      ldstr "ldc.i4.3"
      ldc.i4 25
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_3
      ldstr "ldc.i4.4"
      ldc.i4 26
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_4
      ldstr "ldc.i4.5"
      ldc.i4 27
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_5
      ldstr "ldc.i4.6"
      ldc.i4 28
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_6
      ldstr "ldc.i4.7"
      ldc.i4 29
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_7
      ldstr "ldc.i4.8"
      ldc.i4 30
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_8
      ldstr "ldc.i4.s"
      ldc.i4 31
      ldc.i4.1
      ldc.i4.s 16
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4_S
      ldstr "ldc.i4"
      ldc.i4 32
      ldc.i4.1
      ldc.i4.s 2
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I4
      ldstr "ldc.i8"
      ldc.i4 33
      ldc.i4.1
      ldc.i4.s 3
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 22
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_I8
      ldstr "ldc.r4"
      ldc.i4 34
      ldc.i4.1
      ldc.i4.s 17
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 23
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_R4
      ldstr "ldc.r8"
      ldc.i4 35
      ldc.i4.1
      ldc.i4.s 7
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 24
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldc_R8
      ldstr "dup"
      ldc.i4 37
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 20
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Dup
      ldstr "pop"
      ldc.i4 38
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Pop
      ldstr "jmp"
      ldc.i4 39
      ldc.i4.1
      ldc.i4.s 4
      ldc.i4.s 2
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Jmp
      ldstr "call"
      ldc.i4 40
      ldc.i4.1
      ldc.i4.s 4
      ldc.i4.s 2
      ldc.i4.s 26
      ldc.i4.s 27
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Call
      ldstr "calli"
      ldc.i4 41
      ldc.i4.1
      ldc.i4.s 9
      ldc.i4.s 2
      ldc.i4.s 26
      ldc.i4.s 27
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Calli
      ldstr "ret"
      ldc.i4 42
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 7
      ldc.i4.s 26
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ret
      ldstr "br.s"
      ldc.i4 43
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 0
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Br_S
      ldstr "brfalse.s"
      ldc.i4 44
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 3
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Brfalse_S
      ldstr "brtrue.s"
      ldc.i4 45
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 3
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Brtrue_S
      ldstr "beq.s"
      ldc.i4 46
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Beq_S
      ldstr "bge.s"
      ldc.i4 47
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bge_S
      ldstr "bgt.s"
      ldc.i4 48
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bgt_S
      ldstr "ble.s"
      ldc.i4 49
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ble_S
      ldstr "blt.s"
      ldc.i4 50
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Blt_S
      ldstr "bne.un.s"
      ldc.i4 51
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bne_Un_S
      ldstr "bge.un.s"
      ldc.i4 52
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bge_Un_S
      ldstr "bgt.un.s"
      ldc.i4 53
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bgt_Un_S
      ldstr "ble.un.s"
      ldc.i4 54
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ble_Un_S
      ldstr "blt.un.s"
      ldc.i4 55
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Blt_Un_S
      ldstr "br"
      ldc.i4 56
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 0
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Br
      ldstr "brfalse"
      ldc.i4 57
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 3
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Brfalse
      ldstr "brtrue"
      ldc.i4 58
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 3
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Brtrue
      ldstr "beq"
      ldc.i4 59
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Beq
      ldstr "bge"
      ldc.i4 60
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bge
      ldstr "bgt"
      ldc.i4 61
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bgt
      ldstr "ble"
      ldc.i4 62
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ble
      ldstr "blt"
      ldc.i4 63
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Blt
      ldstr "bne.un"
      ldc.i4 64
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bne_Un
      ldstr "bge.un"
      ldc.i4 65
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bge_Un
      ldstr "bgt.un"
      ldc.i4 66
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Bgt_Un
      ldstr "ble.un"
      ldc.i4 67
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ble_Un
      ldstr "blt.un"
      ldc.i4 68
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 3
      ldc.i4.s 2
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Blt_Un
      ldstr "switch"
      ldc.i4 69
      ldc.i4.1
      ldc.i4.s 11
      ldc.i4.s 3
      ldc.i4.s 3
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Switch
      ldstr "ldind.i1"
      ldc.i4 70
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_I1
      ldstr "ldind.u1"
      ldc.i4 71
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_U1
      ldstr "ldind.i2"
      ldc.i4 72
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_I2
      ldstr "ldind.u2"
      ldc.i4 73
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_U2
      ldstr "ldind.i4"
      ldc.i4 74
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_I4
      ldstr "ldind.u4"
      ldc.i4 75
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_U4
      ldstr "ldind.i8"
      ldc.i4 76
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 22
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_I8
      ldstr "ldind.i"
      ldc.i4 77
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_I
      ldstr "ldind.r4"
      ldc.i4 78
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 23
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_R4
      ldstr "ldind.r8"
      ldc.i4 79
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 24
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_R8
      ldstr "ldind.ref"
      ldc.i4 80
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 25
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldind_Ref
      ldstr "stind.ref"
      ldc.i4 81
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stind_Ref
      ldstr "stind.i1"
      ldc.i4 82
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stind_I1
      ldstr "stind.i2"
      ldc.i4 83
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stind_I2
      ldstr "stind.i4"
      ldc.i4 84
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stind_I4
      ldstr "stind.i8"
      ldc.i4 85
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 6
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stind_I8
      ldstr "stind.r4"
      ldc.i4 86
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 8
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stind_R4
      ldstr "stind.r8"
      ldc.i4 87
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 9
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stind_R8
      ldstr "add"
      ldc.i4 88
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Add
      ldstr "sub"
      ldc.i4 89
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Sub
      ldstr "mul"
      ldc.i4 90
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Mul
      ldstr "div"
      ldc.i4 91
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Div
      ldstr "div.un"
      ldc.i4 92
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Div_Un
      ldstr "rem"
      ldc.i4 93
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Rem
      ldstr "rem.un"
      ldc.i4 94
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Rem_Un
      ldstr "and"
      ldc.i4 95
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::And
      ldstr "or"
      ldc.i4 96
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Or
      ldstr "xor"
      ldc.i4 97
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Xor
      ldstr "shl"
      ldc.i4 98
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Shl
      ldstr "shr"
      ldc.i4 99
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Shr
      ldstr "shr.un"
      ldc.i4 100
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Shr_Un
      ldstr "neg"
      ldc.i4 101
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 19
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Neg
      ldstr "not"
      ldc.i4 102
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 19
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Not
      ldstr "conv.i1"
      ldc.i4 103
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_I1
      ldstr "conv.i2"
      ldc.i4 104
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_I2
      ldstr "conv.i4"
      ldc.i4 105
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_I4
      ldstr "conv.i8"
      ldc.i4 106
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 22
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_I8
      ldstr "conv.r4"
      ldc.i4 107
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 23
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_R4
      ldstr "conv.r8"
      ldc.i4 108
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 24
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_R8
      ldstr "conv.u4"
      ldc.i4 109
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_U4
      ldstr "conv.u8"
      ldc.i4 110
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 22
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_U8
      ldstr "callvirt"
      ldc.i4 111
      ldc.i4.1
      ldc.i4.s 4
      ldc.i4.s 2
      ldc.i4.s 26
      ldc.i4.s 27
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Callvirt
      ldstr "cpobj"
      ldc.i4 112
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Cpobj
      ldstr "ldobj"
      ldc.i4 113
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 19
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldobj
      ldstr "ldstr"
      ldc.i4 114
      ldc.i4.1
      ldc.i4.s 10
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 25
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldstr
      ldstr "newobj"
      ldc.i4 115
      ldc.i4.1
      ldc.i4.s 4
      ldc.i4.s 2
      ldc.i4.s 26
      ldc.i4.s 25
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Newobj
      ldstr "castclass"
      ldc.i4 116
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 10
      ldc.i4.s 25
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Castclass
      ldstr "isinst"
      ldc.i4 117
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 10
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Isinst
      ldstr "conv.r.un"
      ldc.i4 118
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 24
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_R_Un
      ldstr "unbox"
      ldc.i4 121
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 10
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Unbox
      ldstr "throw"
      ldc.i4 122
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 8
      ldc.i4.s 10
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Throw
      ldstr "ldfld"
      ldc.i4 123
      ldc.i4.1
      ldc.i4.s 1
      ldc.i4.s 5
      ldc.i4.s 10
      ldc.i4.s 19
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldfld
      ldstr "ldflda"
      ldc.i4 124
      ldc.i4.1
      ldc.i4.s 1
      ldc.i4.s 5
      ldc.i4.s 10
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldflda
      ldstr "stfld"
      ldc.i4 125
      ldc.i4.1
      ldc.i4.s 1
      ldc.i4.s 5
      ldc.i4.s 11
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stfld
      ldstr "ldsfld"
      ldc.i4 126
      ldc.i4.1
      ldc.i4.s 1
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldsfld
      ldstr "ldsflda"
      ldc.i4 127
      ldc.i4.1
      ldc.i4.s 1
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldsflda
      ldstr "stsfld"
      ldc.i4 128
      ldc.i4.1
      ldc.i4.s 1
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stsfld
      ldstr "stobj"
      ldc.i4 129
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 4
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stobj
      ldstr "conv.ovf.i1.un"
      ldc.i4 130
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I1_Un
      ldstr "conv.ovf.i2.un"
      ldc.i4 131
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I2_Un
      ldstr "conv.ovf.i4.un"
      ldc.i4 132
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I4_Un
      ldstr "conv.ovf.i8.un"
      ldc.i4 133
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 22
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I8_Un
      ldstr "conv.ovf.u1.un"
      ldc.i4 134
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U1_Un
      ldstr "conv.ovf.u2.un"
      ldc.i4 135
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U2_Un
      ldstr "conv.ovf.u4.un"
      ldc.i4 136
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U4_Un
      ldstr "conv.ovf.u8.un"
      ldc.i4 137
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 22
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U8_Un
      ldstr "conv.ovf.i.un"
      ldc.i4 138
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I_Un
      ldstr "conv.ovf.u.un"
      ldc.i4 139
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U_Un
      ldstr "box"
      ldc.i4 140
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 25
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Box
      ldstr "newarr"
      ldc.i4 141
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 25
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Newarr
      ldstr "ldlen"
      ldc.i4 142
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 10
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldlen
      ldstr "ldelema"
      ldc.i4 143
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelema
      ldstr "ldelem.i1"
      ldc.i4 144
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_I1
      ldstr "ldelem.u1"
      ldc.i4 145
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_U1
      ldstr "ldelem.i2"
      ldc.i4 146
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_I2
      ldstr "ldelem.u2"
      ldc.i4 147
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_U2
      ldstr "ldelem.i4"
      ldc.i4 148
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_I4
      ldstr "ldelem.u4"
      ldc.i4 149
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_U4
      ldstr "ldelem.i8"
      ldc.i4 150
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 22
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_I8
      ldstr "ldelem.i"
      ldc.i4 151
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_I
      ldstr "ldelem.r4"
      ldc.i4 152
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 23
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_R4
      ldstr "ldelem.r8"
      ldc.i4 153
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 24
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_R8
      ldstr "ldelem.ref"
      ldc.i4 154
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 25
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem_Ref
      ldstr "stelem.i"
      ldc.i4 155
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 13
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem_I
      ldstr "stelem.i1"
      ldc.i4 156
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 13
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem_I1
      ldstr "stelem.i2"
      ldc.i4 157
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 13
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem_I2
      ldstr "stelem.i4"
      ldc.i4 158
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 13
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem_I4
      ldstr "stelem.i8"
      ldc.i4 159
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 14
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem_I8
      ldstr "stelem.r4"
      ldc.i4 160
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 15
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem_R4
      ldstr "stelem.r8"
      ldc.i4 161
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 16
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem_R8
      ldstr "stelem.ref"
      ldc.i4 162
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 17
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem_Ref
      ldstr "conv.ovf.i1"
      ldc.i4 179
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I1
      ldstr "conv.ovf.u1"
      ldc.i4 180
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U1
      ldstr "conv.ovf.i2"
      ldc.i4 181
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I2
      ldstr "conv.ovf.u2"
      ldc.i4 182
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U2
      ldstr "conv.ovf.i4"
      ldc.i4 183
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I4
      ldstr "conv.ovf.u4"
      ldc.i4 184
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U4
      ldstr "conv.ovf.i8"
      ldc.i4 185
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 22
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I8
      ldstr "conv.ovf.u8"
      ldc.i4 186
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 22
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U8
      ldstr "refanyval"
      ldc.i4 194
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Refanyval
      ldstr "ckfinite"
      ldc.i4 195
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 24
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ckfinite
      ldstr "mkrefany"
      ldc.i4 198
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 19
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Mkrefany
      ldstr "ldtoken"
      ldc.i4 208
      ldc.i4.1
      ldc.i4.s 12
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldtoken
      ldstr "conv.u2"
      ldc.i4 209
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_U2
      ldstr "conv.u1"
      ldc.i4 210
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_U1
      ldstr "conv.i"
      ldc.i4 211
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_I
      ldstr "conv.ovf.i"
      ldc.i4 212
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_I
      ldstr "conv.ovf.u"
      ldc.i4 213
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_Ovf_U
      ldstr "add.ovf"
      ldc.i4 214
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Add_Ovf
      ldstr "add.ovf.un"
      ldc.i4 215
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Add_Ovf_Un
      ldstr "mul.ovf"
      ldc.i4 216
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Mul_Ovf
      ldstr "mul.ovf.un"
      ldc.i4 217
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Mul_Ovf_Un
      ldstr "sub.ovf"
      ldc.i4 218
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Sub_Ovf
      ldstr "sub.ovf.un"
      ldc.i4 219
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Sub_Ovf_Un
      ldstr "endfinally"
      ldc.i4 220
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 7
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Endfinally
      ldstr "leave"
      ldc.i4 221
      ldc.i4.1
      ldc.i4.s 0
      ldc.i4.s 0
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Leave
      ldstr "leave.s"
      ldc.i4 222
      ldc.i4.1
      ldc.i4.s 15
      ldc.i4.s 0
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Leave_S
      ldstr "stind.i"
      ldc.i4 223
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 18
      ldc.i4 -2
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stind_I
      ldstr "conv.u"
      ldc.i4 224
      ldc.i4.1
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Conv_U
      ldstr "arglist"
      ldc.i4 -512
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Arglist
      ldstr "ceq"
      ldc.i4 -511
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ceq
      ldstr "cgt"
      ldc.i4 -510
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Cgt
      ldstr "cgt.un"
      ldc.i4 -509
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Cgt_Un
      ldstr "clt"
      ldc.i4 -508
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Clt
      ldstr "clt.un"
      ldc.i4 -507
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 2
      ldc.i4.s 21
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Clt_Un
      ldstr "ldftn"
      ldc.i4 -506
      ldc.i4.2
      ldc.i4.s 4
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldftn
      ldstr "ldvirtftn"
      ldc.i4 -505
      ldc.i4.2
      ldc.i4.s 4
      ldc.i4.s 5
      ldc.i4.s 10
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldvirtftn
      ldstr "ldarg"
      ldc.i4 -503
      ldc.i4.2
      ldc.i4.s 14
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarg
      ldstr "ldarga"
      ldc.i4 -502
      ldc.i4.2
      ldc.i4.s 14
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldarga
      ldstr "starg"
      ldc.i4 -501
      ldc.i4.2
      ldc.i4.s 14
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Starg
      ldstr "ldloc"
      ldc.i4 -500
      ldc.i4.2
      ldc.i4.s 14
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 19
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldloc
      ldstr "ldloca"
      ldc.i4 -499
      ldc.i4.2
      ldc.i4.s 14
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldloca
      ldstr "stloc"
      ldc.i4 -498
      ldc.i4.2
      ldc.i4.s 14
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stloc
      ldstr "localloc"
      ldc.i4 -497
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Localloc
      ldstr "endfilter"
      ldc.i4 -495
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 7
      ldc.i4.s 3
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Endfilter
      ldstr "unaligned."
      ldc.i4 -494
      ldc.i4.2
      ldc.i4.s 16
      ldc.i4.s 4
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Unaligned
      ldstr "volatile."
      ldc.i4 -493
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 4
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Volatile
      ldstr "tail."
      ldc.i4 -492
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 4
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Tailcall
      ldstr "initobj"
      ldc.i4 -491
      ldc.i4.2
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 3
      ldc.i4.s 18
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Initobj
      ldstr "cpblk"
      ldc.i4 -489
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 7
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Cpblk
      ldstr "initblk"
      ldc.i4 -488
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 7
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Initblk
      ldstr "rethrow"
      ldc.i4 -486
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 8
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Rethrow
      ldstr "sizeof"
      ldc.i4 -484
      ldc.i4.2
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 0
      ldc.i4.s 21
      ldc.i4 1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Sizeof
      ldstr "refanytype"
      ldc.i4 -483
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 5
      ldc.i4.s 1
      ldc.i4.s 21
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Refanytype
      ldstr "ldelem"
      ldc.i4 163
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 12
      ldc.i4.s 19
      ldc.i4 -1
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Ldelem
      ldstr "stelem"
      ldc.i4 164
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 28
      ldc.i4.s 18
      ldc.i4 -3
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Stelem
      ldstr "unbox.any"
      ldc.i4 165
      ldc.i4.1
      ldc.i4.s 13
      ldc.i4.s 5
      ldc.i4.s 10
      ldc.i4.s 19
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Unbox_Any
      ldstr "constrained."
      ldc.i4 -490
      ldc.i4.2
      ldc.i4.s 13
      ldc.i4.s 4
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Constrained
      ldstr "readonly."
      ldc.i4 -482
      ldc.i4.2
      ldc.i4.s 5
      ldc.i4.s 4
      ldc.i4.s 0
      ldc.i4.s 18
      ldc.i4 0
      newobj instance void System.Reflection.Emit.OpCode::.ctor(string, int32, int32, int32, int32, int32, int32, int32)
      stsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Readonly
      ret
    }
  }
}
