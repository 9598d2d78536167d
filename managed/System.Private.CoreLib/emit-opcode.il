// System.Reflection.Emit: the description of one instruction (OpCode), the enums it answers
// with, and the branch label handle. An OpCode is a value: two are equal when their encodings
// are. Its stack delta is the fixed part of its effect; calls add the variable part.
.namespace System.Reflection.Emit
{
  .class public auto ansi sealed OperandType extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineBrTarget = int32(0)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineField = int32(1)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineI = int32(2)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineI8 = int32(3)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineMethod = int32(4)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineNone = int32(5)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlinePhi = int32(6)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineR = int32(7)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineSig = int32(9)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineString = int32(10)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineSwitch = int32(11)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineTok = int32(12)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineType = int32(13)
    .field public static literal valuetype System.Reflection.Emit.OperandType InlineVar = int32(14)
    .field public static literal valuetype System.Reflection.Emit.OperandType ShortInlineBrTarget = int32(15)
    .field public static literal valuetype System.Reflection.Emit.OperandType ShortInlineI = int32(16)
    .field public static literal valuetype System.Reflection.Emit.OperandType ShortInlineR = int32(17)
    .field public static literal valuetype System.Reflection.Emit.OperandType ShortInlineVar = int32(18)
  }

  .class public auto ansi sealed FlowControl extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.Emit.FlowControl Branch = int32(0)
    .field public static literal valuetype System.Reflection.Emit.FlowControl Break = int32(1)
    .field public static literal valuetype System.Reflection.Emit.FlowControl Call = int32(2)
    .field public static literal valuetype System.Reflection.Emit.FlowControl Cond_Branch = int32(3)
    .field public static literal valuetype System.Reflection.Emit.FlowControl Meta = int32(4)
    .field public static literal valuetype System.Reflection.Emit.FlowControl Next = int32(5)
    .field public static literal valuetype System.Reflection.Emit.FlowControl Phi = int32(6)
    .field public static literal valuetype System.Reflection.Emit.FlowControl Return = int32(7)
    .field public static literal valuetype System.Reflection.Emit.FlowControl Throw = int32(8)
  }

  .class public auto ansi sealed StackBehaviour extends System.Enum
  {
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Pop0 = int32(0)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Pop1 = int32(1)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Pop1_pop1 = int32(2)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popi = int32(3)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popi_pop1 = int32(4)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popi_popi = int32(5)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popi_popi8 = int32(6)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popi_popi_popi = int32(7)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popi_popr4 = int32(8)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popi_popr8 = int32(9)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref = int32(10)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref_pop1 = int32(11)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref_popi = int32(12)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref_popi_popi = int32(13)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref_popi_popi8 = int32(14)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref_popi_popr4 = int32(15)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref_popi_popr8 = int32(16)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref_popi_popref = int32(17)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Push0 = int32(18)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Push1 = int32(19)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Push1_push1 = int32(20)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Pushi = int32(21)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Pushi8 = int32(22)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Pushr4 = int32(23)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Pushr8 = int32(24)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Pushref = int32(25)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Varpop = int32(26)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Varpush = int32(27)
    .field public static literal valuetype System.Reflection.Emit.StackBehaviour Popref_popi_pop1 = int32(28)
  }

  .class public sequential ansi sealed beforefieldinit OpCode extends System.ValueType
  {
    .field assembly string m_name
    .field assembly int32 m_value
    .field assembly int32 m_size
    .field assembly int32 m_operand
    .field assembly int32 m_flow
    .field assembly int32 m_pop
    .field assembly int32 m_push
    .field assembly int32 m_delta

    .method assembly hidebysig specialname rtspecialname instance void .ctor(string name, int32 'value', int32 size,
        int32 operand, int32 flow, int32 pop, int32 push, int32 delta) cil managed
    {
      .maxstack 8
      ldarg.0  ldarg.1  stfld string System.Reflection.Emit.OpCode::m_name
      ldarg.0  ldarg.2  stfld int32 System.Reflection.Emit.OpCode::m_value
      ldarg.0  ldarg.3  stfld int32 System.Reflection.Emit.OpCode::m_size
      ldarg.0  ldarg.s operand  stfld int32 System.Reflection.Emit.OpCode::m_operand
      ldarg.0  ldarg.s flow  stfld int32 System.Reflection.Emit.OpCode::m_flow
      ldarg.0  ldarg.s pop  stfld int32 System.Reflection.Emit.OpCode::m_pop
      ldarg.0  ldarg.s push  stfld int32 System.Reflection.Emit.OpCode::m_push
      ldarg.0  ldarg.s delta  stfld int32 System.Reflection.Emit.OpCode::m_delta
      ret
    }

    .method public hidebysig specialname instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 ldfld string System.Reflection.Emit.OpCode::m_name ret }
    .method public hidebysig specialname instance int32 get_Size() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.OpCode::m_size ret }
    .method public hidebysig specialname instance int16 get_Value() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.OpCode::m_value conv.i2 ret }
    .method public hidebysig specialname instance valuetype System.Reflection.Emit.OperandType get_OperandType() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.OpCode::m_operand ret }
    .method public hidebysig specialname instance valuetype System.Reflection.Emit.FlowControl get_FlowControl() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.OpCode::m_flow ret }
    .method public hidebysig specialname instance valuetype System.Reflection.Emit.StackBehaviour get_StackBehaviourPop() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.OpCode::m_pop ret }
    .method public hidebysig specialname instance valuetype System.Reflection.Emit.StackBehaviour get_StackBehaviourPush() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.OpCode::m_push ret }

    .method public hidebysig specialname static bool op_Equality(valuetype System.Reflection.Emit.OpCode a,
        valuetype System.Reflection.Emit.OpCode b) cil managed
    {
      .maxstack 8
      ldarga.s a  ldfld int32 System.Reflection.Emit.OpCode::m_value
      ldarga.s b  ldfld int32 System.Reflection.Emit.OpCode::m_value
      ceq
      ret
    }
    .method public hidebysig specialname static bool op_Inequality(valuetype System.Reflection.Emit.OpCode a,
        valuetype System.Reflection.Emit.OpCode b) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1
      call bool System.Reflection.Emit.OpCode::op_Equality(valuetype System.Reflection.Emit.OpCode, valuetype System.Reflection.Emit.OpCode)
      ldc.i4.0 ceq
      ret
    }
    .method public hidebysig instance bool Equals(valuetype System.Reflection.Emit.OpCode obj) cil managed
    {
      .maxstack 8
      ldarg.0 ldfld int32 System.Reflection.Emit.OpCode::m_value
      ldarga.s obj ldfld int32 System.Reflection.Emit.OpCode::m_value
      ceq
      ret
    }
    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 8
      ldarg.1 isinst System.Reflection.Emit.OpCode brfalse.s NotOpCode
      ldarg.0 ldarg.1 unbox.any System.Reflection.Emit.OpCode
      call instance bool System.Reflection.Emit.OpCode::Equals(valuetype System.Reflection.Emit.OpCode)
      ret
    NotOpCode:
      ldc.i4.0 ret
    }
    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.OpCode::m_value ret }
    .method public hidebysig virtual instance string ToString() cil managed
    { .maxstack 8 ldarg.0 ldfld string System.Reflection.Emit.OpCode::m_name ret }
  }

  .class public sequential ansi sealed beforefieldinit Label extends System.ValueType
  {
    .field assembly int32 label

    .method assembly hidebysig specialname rtspecialname instance void .ctor(int32 label) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 stfld int32 System.Reflection.Emit.Label::label ret }
    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.Label::label ret }
  }
}
