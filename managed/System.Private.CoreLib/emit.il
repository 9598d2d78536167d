// System.Reflection.Emit: the builder classes whose fields the runtime reads and writes while
// it turns builders into runtime types, methods and tokens, and the internal calls behind them.
// Layout invariant: every class here is sequential and the runtime relies on the declared field
// order. Type-like builders (SymbolType, TypeBuilderInstantiation, the generic parameter, enum
// and type builders) start with Type's VornType pointer word. RuntimeMethodBuilder and
// RuntimeConstructorBuilder share one field order, the order of the runtime's uniform method
// builder record, followed by the override list. The managed emitting logic (IL generation,
// defining members) lives in the public builder classes (emit-builders.il).

.namespace System.Reflection.Emit
{
  .class public sequential ansi sealed beforefieldinit SymbolType extends System.Type
  {
    .field assembly class System.Type element_type
    .field assembly int32 type_kind
    .field assembly int32 rank

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Type::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit TypeBuilderInstantiation extends System.Type
  {
    .field assembly class System.Type generic_type
    .field assembly class System.Type[] type_arguments

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Type::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeGenericTypeParameterBuilder extends System.Reflection.Emit.GenericTypeParameterBuilder
  {
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder tbuilder
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder mbuilder
    .field assembly string name
    .field assembly int32 index
    .field assembly int32 attrs
    .field assembly class System.Type base_type
    .field assembly class System.Type[] iface_constraints
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.GenericTypeParameterBuilder::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeEnumBuilder extends System.Reflection.Emit.EnumBuilder
  {
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder tb

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.EnumBuilder::.ctor()
      ret
    }

    .method assembly hidebysig instance void setup_enum_type(class System.Type t) cil managed internalcall
    {
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeTypeBuilder extends System.Reflection.Emit.TypeBuilder
  {
    .field assembly string tname
    .field assembly string nspace
    .field assembly class System.Type parent
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder nesting_type
    .field assembly class System.Reflection.Emit.RuntimeModuleBuilder pmodule
    .field assembly int32 attrs
    .field assembly int32 table_idx
    .field assembly int32 state
    .field assembly bool is_byreflike
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder[] subtypes
    .field assembly class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] generic_params
    .field assembly class System.Reflection.Emit.RuntimeConstructorBuilder[] ctors
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder[] methods
    .field assembly int32 num_methods
    .field assembly class System.Type[] interfaces
    .field assembly class System.Reflection.Emit.RuntimeFieldBuilder[] fields
    .field assembly int32 num_fields
    .field assembly class System.Reflection.Emit.RuntimePropertyBuilder[] properties
    .field assembly class System.Reflection.Emit.RuntimeEventBuilder[] events
    .field assembly int32 class_size
    .field assembly int32 packing_size
    .field assembly class System.Type created

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.TypeBuilder::.ctor()
      ret
    }

    .method assembly hidebysig instance class System.Type create_runtime_class() cil managed internalcall
    {
    }

    // The runtime asks a type under construction whether another type is assignable to it.
    .method assembly hidebysig instance bool IsAssignableToInternal(class System.Type c) cil managed
    {
      .maxstack 8
      ldarg.1
      ldarg.0
      callvirt instance bool System.Type::IsAssignableFrom(class System.Type)
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeModuleBuilder extends System.Reflection.Emit.ModuleBuilder
  {
    .field assembly native int dynamic_image
    .field assembly native int unparented_classes
    .field assembly int32[] table_indexes
    .field assembly class System.Reflection.Emit.RuntimeAssemblyBuilder assemblyb
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder[] types
    .field assembly int32 num_types
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.ModuleBuilder::.ctor()
      ret
    }

    .method assembly hidebysig static void basic_init(class System.Reflection.Emit.RuntimeModuleBuilder ab) cil managed internalcall
    {
    }

    .method assembly hidebysig static void set_wrappers_type(class System.Reflection.Emit.RuntimeModuleBuilder mb, class System.Type 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 getUSIndex(class System.Reflection.Emit.RuntimeModuleBuilder mb, string str) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 getToken(class System.Reflection.Emit.RuntimeModuleBuilder mb, object obj, bool create_open_instance) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 getMethodToken(class System.Reflection.Emit.RuntimeModuleBuilder mb, class System.Reflection.MethodBase 'method',
        class System.Type[] opt_param_types) cil managed internalcall
    {
    }

    .method assembly hidebysig static void RegisterToken(class System.Reflection.Emit.RuntimeModuleBuilder mb, object obj, int32 token) cil managed internalcall
    {
    }

    .method assembly hidebysig static object GetRegisteredToken(class System.Reflection.Emit.RuntimeModuleBuilder mb, int32 token) cil managed internalcall
    {
    }

    // Called by the runtime to map a builder object to its finished runtime object.
    .method assembly hidebysig static object RuntimeResolve(object obj) cil managed
    {
      .maxstack 8
      ldarg.0
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeAssemblyBuilder extends System.Reflection.Emit.AssemblyBuilder
  {
    .field assembly native int dynamic_assembly
    .field assembly string name
    .field assembly string version
    .field assembly string culture
    .field assembly uint8[] public_key_token
    .field assembly class System.Reflection.Emit.RuntimeModuleBuilder[] modules
    .field assembly class System.Reflection.Module[] loaded_modules
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.AssemblyBuilder::.ctor()
      ret
    }

    .method assembly hidebysig static void basic_init(class System.Reflection.Emit.RuntimeAssemblyBuilder ab) cil managed internalcall
    {
    }

    .method assembly hidebysig static void UpdateNativeCustomAttributes(class System.Reflection.Emit.RuntimeAssemblyBuilder ab) cil managed internalcall
    {
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeMethodBuilder extends System.Reflection.Emit.MethodBuilder
  {
    .field assembly class System.Reflection.Emit.ILGenerator ilgen
    .field assembly class System.Type rtype
    .field assembly class System.Type[] parameters
    .field assembly class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] generic_params
    .field assembly native int generic_container
    .field assembly class System.Reflection.Emit.RuntimeParameterBuilder[] pinfo
    .field assembly int32 attrs
    .field assembly int32 iattrs
    .field assembly int32 call_conv
    .field assembly int32 table_idx
    .field assembly uint8[] code
    .field assembly class System.Type 'type'
    .field assembly string name
    .field assembly bool init_locals
    .field assembly bool skip_visibility
    .field assembly class System.Type[] return_modreq
    .field assembly class System.Type[] return_modopt
    .field assembly class System.Type[][] param_modreq
    .field assembly class System.Type[][] param_modopt
    .field assembly native int mhandle
    .field assembly int32 nrefs
    .field assembly object[] refs
    .field assembly int32 charset
    .field assembly int32 extra_flags
    .field assembly int32 native_cc
    .field assembly string dll
    .field assembly string dllentry
    .field assembly class System.Reflection.MethodInfo[] override_methods
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.MethodBuilder::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeConstructorBuilder extends System.Reflection.Emit.ConstructorBuilder
  {
    .field assembly class System.Reflection.Emit.ILGenerator ilgen
    .field assembly class System.Type rtype
    .field assembly class System.Type[] parameters
    .field assembly class System.Reflection.Emit.RuntimeGenericTypeParameterBuilder[] generic_params
    .field assembly native int generic_container
    .field assembly class System.Reflection.Emit.RuntimeParameterBuilder[] pinfo
    .field assembly int32 attrs
    .field assembly int32 iattrs
    .field assembly int32 call_conv
    .field assembly int32 table_idx
    .field assembly uint8[] code
    .field assembly class System.Type 'type'
    .field assembly string name
    .field assembly bool init_locals
    .field assembly bool skip_visibility
    .field assembly class System.Type[] return_modreq
    .field assembly class System.Type[] return_modopt
    .field assembly class System.Type[][] param_modreq
    .field assembly class System.Type[][] param_modopt
    .field assembly native int mhandle
    .field assembly int32 nrefs
    .field assembly object[] refs
    .field assembly int32 charset
    .field assembly int32 extra_flags
    .field assembly int32 native_cc
    .field assembly string dll
    .field assembly string dllentry
    .field assembly class System.Reflection.MethodInfo[] override_methods
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.ConstructorBuilder::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeFieldBuilder extends System.Reflection.Emit.FieldBuilder
  {
    .field assembly string name
    .field assembly class System.Type 'type'
    .field assembly int32 attrs
    .field assembly int32 offset
    .field assembly uint8[] rva_data
    .field assembly object def_value
    .field assembly native int handle
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs
    .field assembly object marshal_info
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder typeb
    .field assembly int32 table_idx
    .field assembly class System.Type[] required_modifiers
    .field assembly class System.Type[] optional_modifiers

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.FieldBuilder::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimePropertyBuilder extends System.Reflection.Emit.PropertyBuilder
  {
    .field assembly string name
    .field assembly class System.Type 'type'
    .field assembly int32 attrs
    .field assembly object def_value
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder get_method
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder set_method
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder typeb
    .field assembly int32 table_idx
    .field assembly class System.Type[] parameters

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.PropertyBuilder::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeEventBuilder extends System.Reflection.Emit.EventBuilder
  {
    .field assembly string name
    .field assembly class System.Type 'type'
    .field assembly int32 attrs
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder add_method
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder remove_method
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder raise_method
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder[] other_methods
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder typeb
    .field assembly int32 table_idx

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.EventBuilder::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeParameterBuilder extends System.Reflection.Emit.ParameterBuilder
  {
    .field assembly string name
    .field assembly class System.Type 'type'
    .field assembly int32 attrs
    .field assembly int32 position
    .field assembly object def_value
    .field assembly class System.Reflection.Emit.CustomAttributeBuilder[] cattrs
    .field assembly object marshal_info
    .field assembly int32 table_idx
    .field assembly object methodb

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Emit.ParameterBuilder::.ctor()
      ret
    }
  }

  // The marshalling a parameter builder carries (its marshal_info): the native type and, by
  // native type, the element count (fixed strings and arrays), the element type, size parameter
  // and count (native arrays; has_size false: none given), or the custom marshaler's type and
  // cookie. Read by the runtime when the method is created.
  .class assembly sequential ansi sealed beforefieldinit MarshalInfo extends System.Object
  {
    .field assembly class System.Type marshaller_type
    .field assembly string cookie
    .field assembly int32 native_type
    .field assembly int32 element_type
    .field assembly int32 element_count
    .field assembly int32 param_num
    .field assembly bool has_size

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit LocalBuilder extends System.Reflection.LocalVariableInfo
  {
    .field assembly class System.Type 'type'
    .field assembly bool is_pinned
    .field assembly uint16 position
    .field assembly string name

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.LocalVariableInfo::.ctor()
      ret
    }

    .method public hidebysig specialname instance class System.Type get_LocalType() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Type System.Reflection.Emit.LocalBuilder::'type' ret }
    .method public hidebysig specialname instance int32 get_LocalIndex() cil managed
    { .maxstack 8 ldarg.0 ldfld uint16 System.Reflection.Emit.LocalBuilder::position ret }
    .method public hidebysig specialname instance bool get_IsPinned() cil managed
    { .maxstack 8 ldarg.0 ldfld bool System.Reflection.Emit.LocalBuilder::is_pinned ret }
  }

  // One clause of an exception block, as the runtime reads it.
  .class public sequential ansi sealed beforefieldinit ILExceptionBlock extends System.ValueType
  {
    .field assembly class System.Type extype
    .field assembly int32 'type'
    .field assembly int32 start
    .field assembly int32 len
    .field assembly int32 filter_offset
  }

  // One try block with its handlers.
  .class public sequential ansi sealed beforefieldinit ILExceptionInfo extends System.ValueType
  {
    .field assembly valuetype System.Reflection.Emit.ILExceptionBlock[] handlers
    .field assembly int32 start
    .field assembly int32 len
    .field assembly int32 end_label
  }

  .class public sequential ansi sealed beforefieldinit ILGenerator extends System.Object
  {
    .field assembly uint8[] code
    .field assembly int32 code_len
    .field assembly int32 max_stack
    .field assembly int32 cur_stack
    .field assembly class System.Reflection.Emit.LocalBuilder[] locals
    .field assembly valuetype System.Reflection.Emit.ILExceptionInfo[] ex_handlers
    .field assembly int32 num_token_fixups
    .field assembly object token_fixups
    // Who numbers the generator's operands (a DynamicMethod: indexes into its references).
    .field assembly class System.Reflection.Emit.DynamicMethod token_owner
    // Offset of each label, -1 until marked.
    .field assembly int32[] label_pos
    .field assembly int32 num_labels
    // Branch operands to patch, four ints each: operand offset, label, operand size, base offset.
    .field assembly int32[] fixups
    .field assembly int32 num_fixups
    // Indexes into ex_handlers of the exception blocks begun and not yet ended, innermost last.
    .field assembly int32[] open_blocks
    .field assembly int32 num_open
    // The module that hands out tokens for a method builder's IL (null for a dynamic method).
    .field assembly class System.Reflection.Emit.RuntimeModuleBuilder token_module

    .method assembly hidebysig specialname rtspecialname instance void .ctor(
        class System.Reflection.Emit.DynamicMethod owner, int32 size) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.2 ldc.i4.s 16 bge.s SizeOk
      ldc.i4.s 16 starg.s size
    SizeOk:
      ldarg.0 ldarg.1 stfld class System.Reflection.Emit.DynamicMethod System.Reflection.Emit.ILGenerator::token_owner
      ldarg.0 ldarg.2 newarr System.Byte stfld uint8[] System.Reflection.Emit.ILGenerator::code
      ldarg.0 ldc.i4.8 newarr System.Int32 stfld int32[] System.Reflection.Emit.ILGenerator::label_pos
      ldarg.0 ldc.i4.s 32 newarr System.Int32 stfld int32[] System.Reflection.Emit.ILGenerator::fixups
      ldarg.0 ldc.i4.4 newarr System.Int32 stfld int32[] System.Reflection.Emit.ILGenerator::open_blocks
      ret
    }

    // The array grown (doubling) to hold at least min elements, elements kept.
    .method private hidebysig static uint8[] GrowBytes(uint8[] a, int32 min) cil managed
    {
      .maxstack 8
      .locals init (int32 len, uint8[] b)
      ldarg.0 ldlen conv.i4 stloc.0
      ldloc.0 ldarg.1 blt.s Grow
      ldarg.0 ret
    Grow:
      ldloc.0 ldc.i4.2 mul ldc.i4.4 add stloc.0
      ldloc.0 ldarg.1 bge.s Make
      ldarg.1 stloc.0
    Make:
      ldloc.0 newarr System.Byte stloc.1
      ldarg.0 ldloc.1 ldarg.0 ldlen conv.i4
      call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldloc.1 ret
    }

    .method private hidebysig static int32[] GrowInts(int32[] a, int32 min) cil managed
    {
      .maxstack 8
      .locals init (int32 len, int32[] b)
      ldarg.0 ldlen conv.i4 stloc.0
      ldloc.0 ldarg.1 blt.s Grow
      ldarg.0 ret
    Grow:
      ldloc.0 ldc.i4.2 mul ldc.i4.4 add stloc.0
      ldloc.0 ldarg.1 bge.s Make
      ldarg.1 stloc.0
    Make:
      ldloc.0 newarr System.Int32 stloc.1
      ldarg.0 ldloc.1 ldarg.0 ldlen conv.i4
      call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldloc.1 ret
    }

    .method private hidebysig instance void PutByte(int32 b) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.0 ldfld uint8[] System.Reflection.Emit.ILGenerator::code
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len ldc.i4.1 add
      call uint8[] System.Reflection.Emit.ILGenerator::GrowBytes(uint8[], int32)
      stfld uint8[] System.Reflection.Emit.ILGenerator::code
      ldarg.0 ldfld uint8[] System.Reflection.Emit.ILGenerator::code
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len
      ldarg.1 conv.u1 stelem.i1
      ldarg.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len ldc.i4.1 add
      stfld int32 System.Reflection.Emit.ILGenerator::code_len
      ret
    }

    .method private hidebysig instance void PutInt32(int32 v) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ldarg.0 ldarg.1 ldc.i4.8 shr call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ldarg.0 ldarg.1 ldc.i4.s 16 shr call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ldarg.0 ldarg.1 ldc.i4.s 24 shr call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ret
    }

    .method private hidebysig instance void AdjustStack(int32 delta) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::cur_stack ldarg.1 add
      stfld int32 System.Reflection.Emit.ILGenerator::cur_stack
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::cur_stack ldc.i4.0 bge.s NotNegative
      ldarg.0 ldc.i4.0 stfld int32 System.Reflection.Emit.ILGenerator::cur_stack
    NotNegative:
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::cur_stack
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::max_stack ble.s Done
      ldarg.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::cur_stack
      stfld int32 System.Reflection.Emit.ILGenerator::max_stack
    Done:
      ret
    }

    // The opcode's bytes and its fixed stack effect.
    .method private hidebysig instance void PutOp(valuetype System.Reflection.Emit.OpCode op) cil managed
    {
      .maxstack 8
      ldarga.s op ldfld int32 System.Reflection.Emit.OpCode::m_size ldc.i4.2 bne.un.s OneByte
      ldarg.0 ldarga.s op ldfld int32 System.Reflection.Emit.OpCode::m_value ldc.i4.8 shr
      call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
    OneByte:
      ldarg.0 ldarga.s op ldfld int32 System.Reflection.Emit.OpCode::m_value
      call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ldarg.0 ldarga.s op ldfld int32 System.Reflection.Emit.OpCode::m_delta
      call instance void System.Reflection.Emit.ILGenerator::AdjustStack(int32)
      ret
    }

    .method private hidebysig instance int32 Token(object item) cil managed
    {
      .maxstack 8
      ldarg.1 brtrue.s HasItem
      ldstr "The operand is null" ldstr "item" newobj instance void System.ArgumentNullException::.ctor(string, string) throw
    HasItem:
      ldarg.1 isinst System.Reflection.Emit.RuntimeEnumBuilder brfalse.s NotEnum
      ldarg.1 castclass System.Reflection.Emit.RuntimeEnumBuilder ldfld class System.Reflection.Emit.RuntimeTypeBuilder System.Reflection.Emit.RuntimeEnumBuilder::tb starg.s item
    NotEnum:
      ldarg.0 ldfld class System.Reflection.Emit.DynamicMethod System.Reflection.Emit.ILGenerator::token_owner brfalse.s Module
      ldarg.0 ldfld class System.Reflection.Emit.DynamicMethod System.Reflection.Emit.ILGenerator::token_owner
      ldarg.1 call instance int32 System.Reflection.Emit.DynamicMethod::AddRef(object)
      ret
    Module:
      ldarg.1 isinst System.String brfalse.s NotString
      ldarg.0 ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.ILGenerator::token_module
      ldarg.1 castclass System.String
      call int32 System.Reflection.Emit.RuntimeModuleBuilder::getUSIndex(class System.Reflection.Emit.RuntimeModuleBuilder, string)
      ret
    NotString:
      ldarg.0 ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.ILGenerator::token_module
      ldarg.1 ldc.i4.0
      call int32 System.Reflection.Emit.RuntimeModuleBuilder::getToken(class System.Reflection.Emit.RuntimeModuleBuilder, object, bool)
      ret
    }

    .method assembly hidebysig specialname rtspecialname instance void .ctor(
        class System.Reflection.Emit.RuntimeModuleBuilder 'module', int32 size) cil managed
    {
      .maxstack 8
      ldarg.0 ldnull ldarg.2 call instance void System.Reflection.Emit.ILGenerator::.ctor(class System.Reflection.Emit.DynamicMethod, int32)
      ldarg.0 ldarg.1 stfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.ILGenerator::token_module
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode) ret }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, uint8 arg) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, int8 arg) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, int16 arg) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ldarg.0 ldarg.2 ldc.i4.8 shr call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, int32 arg) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, int64 arg) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarg.2 conv.i4 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ldarg.0 ldarg.2 ldc.i4.s 32 shr conv.i4 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, float32 arg) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarga.s arg ldind.i4 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, float64 arg) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarga.s arg ldind.i8 conv.i4 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ldarg.0 ldarga.s arg ldind.i8 ldc.i4.s 32 shr conv.i4 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ret
    }

    .method private hidebysig instance void EmitToken(valuetype System.Reflection.Emit.OpCode opcode, object item) cil managed
    {
      .maxstack 8
      .locals init (int32 token)
      ldarg.0 ldarg.2 call instance int32 System.Reflection.Emit.ILGenerator::Token(object) stloc.0
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldloc.0 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, string str) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::EmitToken(valuetype System.Reflection.Emit.OpCode, object) ret }
    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, class System.Type cls) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::EmitToken(valuetype System.Reflection.Emit.OpCode, object) ret }
    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, class System.Reflection.FieldInfo field) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::EmitToken(valuetype System.Reflection.Emit.OpCode, object) ret }
    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, class System.Reflection.Emit.SignatureHelper signature) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::EmitToken(valuetype System.Reflection.Emit.OpCode, object) ret }

    // calli through a native signature: the arguments and the function pointer come off, the
    // result (unless void) goes on.
    .method public hidebysig instance void EmitCalli(valuetype System.Reflection.Emit.OpCode opcode,
        valuetype System.Runtime.InteropServices.CallingConvention unmanagedCallConv, class System.Type returnType,
        class System.Type[] parameterTypes) cil managed
    {
      .maxstack 4
      .locals init (class System.Reflection.Emit.SignatureHelper h, int32 i)
      ldnull ldarg.2 ldarg.3
      call class System.Reflection.Emit.SignatureHelper System.Reflection.Emit.SignatureHelper::GetMethodSigHelper(class System.Reflection.Module,
          valuetype System.Runtime.InteropServices.CallingConvention, class System.Type) stloc.0
      ldarg.s parameterTypes brfalse.s Counted
      br.s Test
    Next:
      ldloc.0 ldarg.s parameterTypes ldloc.1 ldelem.ref call instance void System.Reflection.Emit.SignatureHelper::AddArgument(class System.Type)
      ldloc.1 ldc.i4.1 add stloc.1
    Test:
      ldloc.1 ldarg.s parameterTypes ldlen conv.i4 blt.s Next
    Counted:
      ldarg.0 ldarg.1 ldloc.0 call instance void System.Reflection.Emit.ILGenerator::EmitToken(valuetype System.Reflection.Emit.OpCode, object)
      ldarg.0 ldloc.1 ldc.i4.1 add neg call instance void System.Reflection.Emit.ILGenerator::AdjustStack(int32)
      ldarg.3 brfalse.s Done
      ldarg.3 ldtoken System.Void call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call bool System.Type::op_Equality(class System.Type, class System.Type) brtrue.s Done
      ldarg.0 ldc.i4.1 call instance void System.Reflection.Emit.ILGenerator::AdjustStack(int32)
    Done:
      ret
    }

    // The variable part of a call's stack effect: its arguments (this included, except for
    // newobj) come off, a result goes on (newobj always pushes its object).
    .method private hidebysig instance void CallEffect(valuetype System.Reflection.Emit.OpCode opcode,
        class System.Reflection.MethodBase meth, int32 extra) cil managed
    {
      .maxstack 8
      .locals init (int32 args, bool is_newobj)
      ldarga.s opcode ldfld int32 System.Reflection.Emit.OpCode::m_value ldc.i4 0x73 ceq stloc.1
      ldarg.2 isinst System.Reflection.Emit.MethodOnTypeBuilderInstantiation brfalse.s NotMethodOnInstance
      ldarg.2 castclass System.Reflection.Emit.MethodOnTypeBuilderInstantiation ldfld class System.Reflection.MethodInfo System.Reflection.Emit.MethodOnTypeBuilderInstantiation::base_method starg.s meth
    NotMethodOnInstance:
      ldarg.2 isinst System.Reflection.Emit.ConstructorOnTypeBuilderInstantiation brfalse.s NotCtorOnInstance
      ldarg.2 castclass System.Reflection.Emit.ConstructorOnTypeBuilderInstantiation ldfld class System.Reflection.ConstructorInfo System.Reflection.Emit.ConstructorOnTypeBuilderInstantiation::cb starg.s meth
    NotCtorOnInstance:
      ldarg.2 isinst System.Reflection.Emit.DynamicMethod brfalse.s NotDynamic
      ldarg.2 castclass System.Reflection.Emit.DynamicMethod ldfld class System.Type[] System.Reflection.Emit.DynamicMethod::parameters
      brfalse Counted
      ldarg.2 castclass System.Reflection.Emit.DynamicMethod ldfld class System.Type[] System.Reflection.Emit.DynamicMethod::parameters
      ldlen conv.i4 stloc.0 br Counted
    NotDynamic:
      ldarg.2 isinst System.Reflection.Emit.RuntimeMethodBuilder brfalse.s NotMethodBuilder
      ldarg.2 castclass System.Reflection.Emit.RuntimeMethodBuilder ldfld class System.Type[] System.Reflection.Emit.RuntimeMethodBuilder::parameters
      call int32 System.Reflection.Emit.TypeBuilder::CountOf(class System.Type[]) stloc.0
      ldloc.1 brtrue Counted
      ldarg.2 castclass System.Reflection.Emit.RuntimeMethodBuilder ldfld int32 System.Reflection.Emit.RuntimeMethodBuilder::attrs
      ldc.i4.s 0x10 and brtrue Counted
      ldloc.0 ldc.i4.1 add stloc.0 br Counted
    NotMethodBuilder:
      ldarg.2 isinst System.Reflection.Emit.RuntimeConstructorBuilder brfalse.s NotBuilder
      ldarg.2 castclass System.Reflection.Emit.RuntimeConstructorBuilder ldfld class System.Type[] System.Reflection.Emit.RuntimeConstructorBuilder::parameters
      call int32 System.Reflection.Emit.TypeBuilder::CountOf(class System.Type[]) stloc.0
      ldloc.1 brtrue Counted
      ldloc.0 ldc.i4.1 add stloc.0 br Counted
    NotBuilder:
      ldarg.2 isinst System.Reflection.Emit.VornArrayMethod brfalse.s NotArrayMethod
      ldarg.2 castclass System.Reflection.Emit.VornArrayMethod ldfld class System.Type[] System.Reflection.Emit.VornArrayMethod::parameters
      call int32 System.Reflection.Emit.TypeBuilder::CountOf(class System.Type[]) stloc.0
      ldloc.1 brtrue Counted
      ldloc.0 ldc.i4.1 add stloc.0 br Counted
    NotArrayMethod:
      ldarg.2 callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters()
      ldlen conv.i4 stloc.0
      ldloc.1 brtrue Counted
      ldarg.2 call instance bool System.Reflection.MethodBase::get_IsStatic() brtrue Counted
      ldloc.0 ldc.i4.1 add stloc.0
    Counted:
      ldarg.0 ldloc.0 ldarg.3 add neg call instance void System.Reflection.Emit.ILGenerator::AdjustStack(int32)
      ldarg.0 ldc.i4.1 call instance void System.Reflection.Emit.ILGenerator::AdjustStack(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, class System.Reflection.MethodInfo meth) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::EmitToken(valuetype System.Reflection.Emit.OpCode, object)
      ldarg.0 ldarg.1 ldarg.2 ldc.i4.0 call instance void System.Reflection.Emit.ILGenerator::CallEffect(valuetype System.Reflection.Emit.OpCode, class System.Reflection.MethodBase, int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, class System.Reflection.ConstructorInfo con) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::EmitToken(valuetype System.Reflection.Emit.OpCode, object)
      ldarg.0 ldarg.1 ldarg.2 ldc.i4.0 call instance void System.Reflection.Emit.ILGenerator::CallEffect(valuetype System.Reflection.Emit.OpCode, class System.Reflection.MethodBase, int32)
      ret
    }

    .method public hidebysig instance void EmitCall(valuetype System.Reflection.Emit.OpCode opcode, class System.Reflection.MethodInfo methodInfo,
        class System.Type[] optionalParameterTypes) cil managed
    {
      .maxstack 8
      .locals init (int32 extra, int32 token)
      ldarg.3 brfalse.s NoExtra
      ldarg.3 ldlen conv.i4 stloc.0
    NoExtra:
      ldloc.0 brtrue.s CallSite
      ldarg.0 ldarg.1 ldarg.2 call instance void System.Reflection.Emit.ILGenerator::EmitToken(valuetype System.Reflection.Emit.OpCode, object)
      br.s Effect
    CallSite:
      // Extra arguments make a call site of its own, with its own token.
      ldarg.2 brtrue.s HasMethod
      ldstr "methodInfo" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasMethod:
      ldarg.0 ldfld class System.Reflection.Emit.DynamicMethod System.Reflection.Emit.ILGenerator::token_owner brfalse.s Module
      ldstr "A dynamic method cannot pass variable arguments" newobj instance void System.NotSupportedException::.ctor(string) throw
    Module:
      ldarg.0 ldfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.ILGenerator::token_module ldarg.2 ldarg.3
      call int32 System.Reflection.Emit.RuntimeModuleBuilder::getMethodToken(class System.Reflection.Emit.RuntimeModuleBuilder, class System.Reflection.MethodBase, class System.Type[])
      stloc.1
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldloc.1 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
    Effect:
      ldarg.0 ldarg.1 ldarg.2 ldloc.0 call instance void System.Reflection.Emit.ILGenerator::CallEffect(valuetype System.Reflection.Emit.OpCode, class System.Reflection.MethodBase, int32)
      ret
    }

    .method public hidebysig instance class System.Reflection.Emit.LocalBuilder DeclareLocal(class System.Type localType) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 call instance class System.Reflection.Emit.LocalBuilder System.Reflection.Emit.ILGenerator::DeclareLocal(class System.Type, bool) ret }

    .method public hidebysig instance class System.Reflection.Emit.LocalBuilder DeclareLocal(class System.Type localType, bool 'pinned') cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Emit.LocalBuilder lb, int32 n, class System.Reflection.Emit.LocalBuilder[] grown)
      ldarg.1 brtrue.s HasType
      ldstr "localType" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasType:
      ldarg.0 ldfld class System.Reflection.Emit.LocalBuilder[] System.Reflection.Emit.ILGenerator::locals brfalse.s Empty
      ldarg.0 ldfld class System.Reflection.Emit.LocalBuilder[] System.Reflection.Emit.ILGenerator::locals ldlen conv.i4 stloc.1
    Empty:
      ldloc.1 ldc.i4 0xFFFF blt.s Room
      ldstr "Too many locals" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Room:
      newobj instance void System.Reflection.Emit.LocalBuilder::.ctor() stloc.0
      ldloc.0 ldarg.1 stfld class System.Type System.Reflection.Emit.LocalBuilder::'type'
      ldloc.0 ldarg.2 stfld bool System.Reflection.Emit.LocalBuilder::is_pinned
      ldloc.0 ldloc.1 conv.u2 stfld uint16 System.Reflection.Emit.LocalBuilder::position
      // The runtime reads the array's length as the local count, so it grows by one.
      ldloc.1 ldc.i4.1 add newarr System.Reflection.Emit.LocalBuilder stloc.2
      ldloc.1 brfalse.s Copied
      ldarg.0 ldfld class System.Reflection.Emit.LocalBuilder[] System.Reflection.Emit.ILGenerator::locals ldloc.2 ldloc.1
      call void System.Array::Copy(class System.Array, class System.Array, int32)
    Copied:
      ldloc.2 ldloc.1 ldloc.0 stelem.ref
      ldarg.0 ldloc.2 stfld class System.Reflection.Emit.LocalBuilder[] System.Reflection.Emit.ILGenerator::locals
      ldloc.0 ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, class System.Reflection.Emit.LocalBuilder local) cil managed
    {
      .maxstack 8
      .locals init (int32 index)
      ldarg.2 brtrue.s HasLocal
      ldstr "local" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasLocal:
      ldarg.2 ldfld uint16 System.Reflection.Emit.LocalBuilder::position stloc.0
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarga.s opcode ldfld int32 System.Reflection.Emit.OpCode::m_operand ldc.i4.s 18 bne.un.s Wide
      ldloc.0 ldc.i4 256 blt.s Short
      ldstr "The local's index does not fit a short form" ldstr "local"
      newobj instance void System.ArgumentException::.ctor(string, string) throw
    Short:
      ldarg.0 ldloc.0 call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ret
    Wide:
      ldarg.0 ldloc.0 call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ldarg.0 ldloc.0 ldc.i4.8 shr call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ret
    }

    .method public hidebysig instance valuetype System.Reflection.Emit.Label DefineLabel() cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::label_pos
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_labels ldc.i4.1 add
      call int32[] System.Reflection.Emit.ILGenerator::GrowInts(int32[], int32)
      stfld int32[] System.Reflection.Emit.ILGenerator::label_pos
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::label_pos
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_labels
      ldc.i4.m1 stelem.i4
      ldarg.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_labels ldc.i4.1 add
      stfld int32 System.Reflection.Emit.ILGenerator::num_labels
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_labels ldc.i4.1 sub
      newobj instance void System.Reflection.Emit.Label::.ctor(int32)
      ret
    }

    .method private hidebysig instance int32 CheckedLabel(valuetype System.Reflection.Emit.Label loc) cil managed
    {
      .maxstack 8
      ldarga.s loc ldfld int32 System.Reflection.Emit.Label::label
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_labels
      blt.un.s Valid
      ldstr "The label does not belong to this generator" ldstr "loc"
      newobj instance void System.ArgumentException::.ctor(string, string) throw
    Valid:
      ldarga.s loc ldfld int32 System.Reflection.Emit.Label::label
      ret
    }

    .method public hidebysig instance void MarkLabel(valuetype System.Reflection.Emit.Label loc) cil managed
    {
      .maxstack 8
      .locals init (int32 index)
      ldarg.0 ldarg.1 call instance int32 System.Reflection.Emit.ILGenerator::CheckedLabel(valuetype System.Reflection.Emit.Label) stloc.0
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::label_pos ldloc.0 ldelem.i4 ldc.i4.0 blt.s Unmarked
      ldstr "The label has been marked already" ldstr "loc"
      newobj instance void System.ArgumentException::.ctor(string, string) throw
    Unmarked:
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::label_pos ldloc.0
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len stelem.i4
      ret
    }

    // Records a branch operand of size bytes at the current offset, relative to base, and
    // writes its placeholder.
    .method private hidebysig instance void AddFixup(valuetype System.Reflection.Emit.Label loc, int32 size, int32 base) cil managed
    {
      .maxstack 8
      .locals init (int32 at, int32[] f)
      ldarg.0
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::fixups
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_fixups ldc.i4.4 add
      call int32[] System.Reflection.Emit.ILGenerator::GrowInts(int32[], int32)
      stfld int32[] System.Reflection.Emit.ILGenerator::fixups
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::fixups stloc.1
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_fixups stloc.0
      ldloc.1 ldloc.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len stelem.i4
      ldloc.1 ldloc.0 ldc.i4.1 add ldarg.0 ldarg.1 call instance int32 System.Reflection.Emit.ILGenerator::CheckedLabel(valuetype System.Reflection.Emit.Label) stelem.i4
      ldloc.1 ldloc.0 ldc.i4.2 add ldarg.2 stelem.i4
      ldloc.1 ldloc.0 ldc.i4.3 add ldarg.3 stelem.i4
      ldarg.0 ldloc.0 ldc.i4.4 add stfld int32 System.Reflection.Emit.ILGenerator::num_fixups
      ldarg.2 ldc.i4.1 bne.un.s Long
      ldarg.0 ldc.i4.0 call instance void System.Reflection.Emit.ILGenerator::PutByte(int32)
      ret
    Long:
      ldarg.0 ldc.i4.0 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, valuetype System.Reflection.Emit.Label label) cil managed
    {
      .maxstack 8
      .locals init (int32 size)
      ldc.i4.4 stloc.0
      ldarga.s opcode ldfld int32 System.Reflection.Emit.OpCode::m_operand ldc.i4.s 15 bne.un.s Sized
      ldc.i4.1 stloc.0
    Sized:
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarg.2 ldloc.0
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len ldloc.0 add
      call instance void System.Reflection.Emit.ILGenerator::AddFixup(valuetype System.Reflection.Emit.Label, int32, int32)
      ret
    }

    .method public hidebysig instance void Emit(valuetype System.Reflection.Emit.OpCode opcode, valuetype System.Reflection.Emit.Label[] labels) cil managed
    {
      .maxstack 8
      .locals init (int32 i, int32 base)
      ldarg.2 brtrue.s HasLabels
      ldstr "labels" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasLabels:
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::PutOp(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldarg.2 ldlen conv.i4 call instance void System.Reflection.Emit.ILGenerator::PutInt32(int32)
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len ldarg.2 ldlen conv.i4 ldc.i4.4 mul add stloc.1
      br.s Test
    Next:
      ldarg.0 ldarg.2 ldloc.0 ldelem System.Reflection.Emit.Label ldc.i4.4 ldloc.1
      call instance void System.Reflection.Emit.ILGenerator::AddFixup(valuetype System.Reflection.Emit.Label, int32, int32)
      ldloc.0 ldc.i4.1 add stloc.0
    Test:
      ldloc.0 ldarg.2 ldlen conv.i4 blt.s Next
      ret
    }

    // Writes every branch operand once all labels are known; an unmarked label or a short
    // branch that does not reach is the caller's error.
    .method assembly hidebysig instance void label_fixup() cil managed
    {
      .maxstack 8
      .locals init (int32 i, int32 at, int32 target, int32 offset, int32[] f)
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_open brfalse.s Closed
      ldstr "An exception block is not ended" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Closed:
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::fixups stloc.s f
      br Test
    Next:
      ldloc.s f ldloc.0 ldelem.i4 stloc.1
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::label_pos ldloc.s f ldloc.0 ldc.i4.1 add ldelem.i4 ldelem.i4 stloc.2
      ldloc.2 ldc.i4.0 bge.s Marked
      ldstr "A label is used but never marked" newobj instance void System.ArgumentException::.ctor(string) throw
    Marked:
      ldloc.2 ldloc.s f ldloc.0 ldc.i4.3 add ldelem.i4 sub stloc.3
      ldloc.s f ldloc.0 ldc.i4.2 add ldelem.i4 ldc.i4.1 bne.un.s Long
      ldloc.3 ldc.i4.s -128 blt.s TooFar
      ldloc.3 ldc.i4 127 bgt.s TooFar
      ldarg.0 ldfld uint8[] System.Reflection.Emit.ILGenerator::code ldloc.1 ldloc.3 conv.u1 stelem.i1
      br.s Step
    TooFar:
      ldstr "A short branch does not reach its label" newobj instance void System.NotSupportedException::.ctor(string) throw
    Long:
      ldarg.0 ldfld uint8[] System.Reflection.Emit.ILGenerator::code ldloc.1 ldloc.3 conv.u1 stelem.i1
      ldarg.0 ldfld uint8[] System.Reflection.Emit.ILGenerator::code ldloc.1 ldc.i4.1 add ldloc.3 ldc.i4.8 shr conv.u1 stelem.i1
      ldarg.0 ldfld uint8[] System.Reflection.Emit.ILGenerator::code ldloc.1 ldc.i4.2 add ldloc.3 ldc.i4.s 16 shr conv.u1 stelem.i1
      ldarg.0 ldfld uint8[] System.Reflection.Emit.ILGenerator::code ldloc.1 ldc.i4.3 add ldloc.3 ldc.i4.s 24 shr conv.u1 stelem.i1
    Step:
      ldloc.0 ldc.i4.4 add stloc.0
    Test:
      ldloc.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_fixups blt Next
      ret
    }

    // Exception blocks. Each block is appended to ex_handlers when it begins, so an inner block
    // follows its outer one and the runtime, walking the blocks from the last, lists inner
    // clauses first. open_blocks is the stack of blocks not yet ended (innermost last). A filter
    // handler's start stays -1 until BeginCatchBlock ends its filter code.
    .method private hidebysig instance int32 CurrentBlock() cil managed
    {
      .maxstack 8
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_open ldc.i4.0 bgt.s Open
      ldstr "Not in an exception block" newobj instance void System.NotSupportedException::.ctor(string) throw
    Open:
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::open_blocks
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_open ldc.i4.1 sub ldelem.i4
      ret
    }

    .method private hidebysig instance valuetype System.Reflection.Emit.ILExceptionInfo& Block(int32 b) cil managed
    {
      .maxstack 8
      ldarg.0 ldfld valuetype System.Reflection.Emit.ILExceptionInfo[] System.Reflection.Emit.ILGenerator::ex_handlers
      ldarg.1 ldelema System.Reflection.Emit.ILExceptionInfo
      ret
    }

    .method private hidebysig instance int32 HandlerCount(int32 b) cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Reflection.Emit.ILExceptionBlock[] handlers)
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionInfo& System.Reflection.Emit.ILGenerator::Block(int32)
      ldfld valuetype System.Reflection.Emit.ILExceptionBlock[] System.Reflection.Emit.ILExceptionInfo::handlers stloc.0
      ldloc.0 brtrue.s Has
      ldc.i4.0 ret
    Has:
      ldloc.0 ldlen conv.i4 ret
    }

    // The last handler of block b, which has one.
    .method private hidebysig instance valuetype System.Reflection.Emit.ILExceptionBlock& LastHandler(int32 b) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionInfo& System.Reflection.Emit.ILGenerator::Block(int32)
      ldfld valuetype System.Reflection.Emit.ILExceptionBlock[] System.Reflection.Emit.ILExceptionInfo::handlers
      ldarg.0 ldarg.1 call instance int32 System.Reflection.Emit.ILGenerator::HandlerCount(int32) ldc.i4.1 sub
      ldelema System.Reflection.Emit.ILExceptionBlock
      ret
    }

    .method private hidebysig instance bool AwaitsFilterBody(int32 b) cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Reflection.Emit.ILExceptionBlock& h)
      ldarg.0 ldarg.1 call instance int32 System.Reflection.Emit.ILGenerator::HandlerCount(int32) brtrue.s Has
      ldc.i4.0 ret
    Has:
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionBlock& System.Reflection.Emit.ILGenerator::LastHandler(int32) stloc.0
      ldloc.0 ldfld int32 System.Reflection.Emit.ILExceptionBlock::'type' ldc.i4.1 bne.un.s No
      ldloc.0 ldfld int32 System.Reflection.Emit.ILExceptionBlock::start ldc.i4.0 clt ret
    No:
      ldc.i4.0 ret
    }

    // Starts handler code: the stack holds the exception object (catch and filter) or nothing.
    .method private hidebysig instance void EnterHandler(int32 depth) cil managed
    {
      .maxstack 8
      ldarg.0 ldc.i4.0 stfld int32 System.Reflection.Emit.ILGenerator::cur_stack
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::AdjustStack(int32)
      ret
    }

    // Ends the try region or the last handler of block b: a leave to the block's end (an
    // endfinally after a finally or fault handler) and the section's length.
    .method private hidebysig instance void CloseSection(int32 b) cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Reflection.Emit.ILExceptionBlock& h, int32 kind)
      ldarg.0 ldarg.1 call instance bool System.Reflection.Emit.ILGenerator::AwaitsFilterBody(int32) brfalse.s Closable
      ldstr "The filter has no handler; call BeginCatchBlock first" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Closable:
      ldarg.0 ldarg.1 call instance int32 System.Reflection.Emit.ILGenerator::HandlerCount(int32) brtrue.s InHandler
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::LeaveBlock(int32)
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionInfo& System.Reflection.Emit.ILGenerator::Block(int32)
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionInfo& System.Reflection.Emit.ILGenerator::Block(int32)
      ldfld int32 System.Reflection.Emit.ILExceptionInfo::start sub
      stfld int32 System.Reflection.Emit.ILExceptionInfo::len
      ret
    InHandler:
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionBlock& System.Reflection.Emit.ILGenerator::LastHandler(int32) stloc.0
      ldloc.0 ldfld int32 System.Reflection.Emit.ILExceptionBlock::'type' stloc.1
      ldloc.1 ldc.i4.2 beq.s EndFinally
      ldloc.1 ldc.i4.4 beq.s EndFinally
      ldarg.0 ldarg.1 call instance void System.Reflection.Emit.ILGenerator::LeaveBlock(int32)
      br.s Length
    EndFinally:
      ldarg.0 ldsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Endfinally
      call instance void System.Reflection.Emit.ILGenerator::Emit(valuetype System.Reflection.Emit.OpCode)
    Length:
      ldloc.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len
      ldloc.0 ldfld int32 System.Reflection.Emit.ILExceptionBlock::start sub
      stfld int32 System.Reflection.Emit.ILExceptionBlock::len
      ldarg.0 ldc.i4.0 stfld int32 System.Reflection.Emit.ILGenerator::cur_stack
      ret
    }

    .method private hidebysig instance void LeaveBlock(int32 b) cil managed
    {
      .maxstack 8
      ldarg.0 ldsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Leave
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionInfo& System.Reflection.Emit.ILGenerator::Block(int32)
      ldfld int32 System.Reflection.Emit.ILExceptionInfo::end_label
      newobj instance void System.Reflection.Emit.Label::.ctor(int32)
      call instance void System.Reflection.Emit.ILGenerator::Emit(valuetype System.Reflection.Emit.OpCode, valuetype System.Reflection.Emit.Label)
      ret
    }

    // Appends a handler to block b (the runtime reads the array's length as the handler count).
    .method private hidebysig instance void AddHandler(int32 b, class System.Type extype, int32 kind, int32 start, int32 filter_offset) cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Reflection.Emit.ILExceptionBlock[] old, valuetype System.Reflection.Emit.ILExceptionBlock[] grown, int32 n,
                    valuetype System.Reflection.Emit.ILExceptionBlock& h)
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionInfo& System.Reflection.Emit.ILGenerator::Block(int32)
      ldfld valuetype System.Reflection.Emit.ILExceptionBlock[] System.Reflection.Emit.ILExceptionInfo::handlers stloc.0
      ldloc.0 brfalse.s Empty
      ldloc.0 ldlen conv.i4 stloc.2
    Empty:
      ldloc.2 ldc.i4.1 add newarr System.Reflection.Emit.ILExceptionBlock stloc.1
      ldloc.2 brfalse.s Copied
      ldloc.0 ldloc.1 ldloc.2 call void System.Array::Copy(class System.Array, class System.Array, int32)
    Copied:
      ldloc.1 ldloc.2 ldelema System.Reflection.Emit.ILExceptionBlock stloc.3
      ldloc.3 ldarg.2 stfld class System.Type System.Reflection.Emit.ILExceptionBlock::extype
      ldloc.3 ldarg.3 stfld int32 System.Reflection.Emit.ILExceptionBlock::'type'
      ldloc.3 ldarg.s 4 stfld int32 System.Reflection.Emit.ILExceptionBlock::start
      ldloc.3 ldarg.s 5 stfld int32 System.Reflection.Emit.ILExceptionBlock::filter_offset
      ldarg.0 ldarg.1 call instance valuetype System.Reflection.Emit.ILExceptionInfo& System.Reflection.Emit.ILGenerator::Block(int32)
      ldloc.1 stfld valuetype System.Reflection.Emit.ILExceptionBlock[] System.Reflection.Emit.ILExceptionInfo::handlers
      ret
    }

    // Closes the current section of the innermost block and opens a handler of the kind at the
    // current offset, with the stack depth its code starts with.
    .method private hidebysig instance void BeginHandler(class System.Type extype, int32 kind, int32 depth) cil managed
    {
      .maxstack 8
      .locals init (int32 b)
      ldarg.0 call instance int32 System.Reflection.Emit.ILGenerator::CurrentBlock() stloc.0
      ldarg.0 ldloc.0 call instance void System.Reflection.Emit.ILGenerator::CloseSection(int32)
      ldarg.0 ldloc.0 ldarg.1 ldarg.2
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len ldc.i4.0
      call instance void System.Reflection.Emit.ILGenerator::AddHandler(int32, class System.Type, int32, int32, int32)
      ldarg.0 ldarg.3 call instance void System.Reflection.Emit.ILGenerator::EnterHandler(int32)
      ret
    }

    .method public hidebysig instance valuetype System.Reflection.Emit.Label BeginExceptionBlock() cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Reflection.Emit.Label end, valuetype System.Reflection.Emit.ILExceptionInfo[] old,
                    valuetype System.Reflection.Emit.ILExceptionInfo[] grown, int32 n)
      ldarg.0 call instance valuetype System.Reflection.Emit.Label System.Reflection.Emit.ILGenerator::DefineLabel() stloc.0
      ldarg.0 ldfld valuetype System.Reflection.Emit.ILExceptionInfo[] System.Reflection.Emit.ILGenerator::ex_handlers stloc.1
      ldloc.1 brfalse.s Empty
      ldloc.1 ldlen conv.i4 stloc.3
    Empty:
      ldloc.3 ldc.i4.1 add newarr System.Reflection.Emit.ILExceptionInfo stloc.2
      ldloc.3 brfalse.s Copied
      ldloc.1 ldloc.2 ldloc.3 call void System.Array::Copy(class System.Array, class System.Array, int32)
    Copied:
      ldloc.2 ldloc.3 ldelema System.Reflection.Emit.ILExceptionInfo ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len
      stfld int32 System.Reflection.Emit.ILExceptionInfo::start
      ldloc.2 ldloc.3 ldelema System.Reflection.Emit.ILExceptionInfo ldloca.s end ldfld int32 System.Reflection.Emit.Label::label
      stfld int32 System.Reflection.Emit.ILExceptionInfo::end_label
      ldarg.0 ldloc.2 stfld valuetype System.Reflection.Emit.ILExceptionInfo[] System.Reflection.Emit.ILGenerator::ex_handlers
      ldarg.0
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::open_blocks
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_open ldc.i4.1 add
      call int32[] System.Reflection.Emit.ILGenerator::GrowInts(int32[], int32)
      stfld int32[] System.Reflection.Emit.ILGenerator::open_blocks
      ldarg.0 ldfld int32[] System.Reflection.Emit.ILGenerator::open_blocks
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_open ldloc.3 stelem.i4
      ldarg.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_open ldc.i4.1 add
      stfld int32 System.Reflection.Emit.ILGenerator::num_open
      ldloc.0 ret
    }

    // A catch handler, or, right after BeginExceptFilterBlock, the end of the filter code (an
    // endfilter) and the start of the filter's handler, which takes no type.
    .method public hidebysig instance void BeginCatchBlock(class System.Type exceptionType) cil managed
    {
      .maxstack 8
      .locals init (int32 b)
      ldarg.0 call instance int32 System.Reflection.Emit.ILGenerator::CurrentBlock() stloc.0
      ldarg.0 ldloc.0 call instance bool System.Reflection.Emit.ILGenerator::AwaitsFilterBody(int32) brfalse.s Catch
      ldarg.1 brfalse.s FilterBody
      ldstr "Do not supply an exception type for a filter's handler" ldstr "exceptionType"
      newobj instance void System.ArgumentException::.ctor(string, string) throw
    FilterBody:
      ldarg.0 ldsfld valuetype System.Reflection.Emit.OpCode System.Reflection.Emit.OpCodes::Endfilter
      call instance void System.Reflection.Emit.ILGenerator::Emit(valuetype System.Reflection.Emit.OpCode)
      ldarg.0 ldloc.0 call instance valuetype System.Reflection.Emit.ILExceptionBlock& System.Reflection.Emit.ILGenerator::LastHandler(int32)
      ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len stfld int32 System.Reflection.Emit.ILExceptionBlock::start
      ldarg.0 ldc.i4.1 call instance void System.Reflection.Emit.ILGenerator::EnterHandler(int32)
      ret
    Catch:
      ldarg.1 brtrue.s Typed
      ldstr "exceptionType" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Typed:
      ldarg.0 ldarg.1 ldc.i4.0 ldc.i4.1 call instance void System.Reflection.Emit.ILGenerator::BeginHandler(class System.Type, int32, int32)
      ret
    }

    .method public hidebysig instance void BeginExceptFilterBlock() cil managed
    {
      .maxstack 8
      .locals init (int32 b)
      ldarg.0 ldnull ldc.i4.1 ldc.i4.1 call instance void System.Reflection.Emit.ILGenerator::BeginHandler(class System.Type, int32, int32)
      ldarg.0 call instance int32 System.Reflection.Emit.ILGenerator::CurrentBlock() stloc.0
      ldarg.0 ldloc.0 call instance valuetype System.Reflection.Emit.ILExceptionBlock& System.Reflection.Emit.ILGenerator::LastHandler(int32)
      dup ldfld int32 System.Reflection.Emit.ILExceptionBlock::start stfld int32 System.Reflection.Emit.ILExceptionBlock::filter_offset
      ldarg.0 ldloc.0 call instance valuetype System.Reflection.Emit.ILExceptionBlock& System.Reflection.Emit.ILGenerator::LastHandler(int32)
      ldc.i4.m1 stfld int32 System.Reflection.Emit.ILExceptionBlock::start
      ret
    }

    .method public hidebysig instance void BeginFinallyBlock() cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.2 ldc.i4.0 call instance void System.Reflection.Emit.ILGenerator::BeginHandler(class System.Type, int32, int32) ret }

    .method public hidebysig instance void BeginFaultBlock() cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.4 ldc.i4.0 call instance void System.Reflection.Emit.ILGenerator::BeginHandler(class System.Type, int32, int32) ret }

    // Ends the last handler, marks the block's end label (where its leaves go) and closes it.
    .method public hidebysig instance void EndExceptionBlock() cil managed
    {
      .maxstack 8
      .locals init (int32 b)
      ldarg.0 call instance int32 System.Reflection.Emit.ILGenerator::CurrentBlock() stloc.0
      ldarg.0 ldloc.0 call instance int32 System.Reflection.Emit.ILGenerator::HandlerCount(int32) brtrue.s HasHandler
      ldstr "The exception block has no handler" newobj instance void System.InvalidOperationException::.ctor(string) throw
    HasHandler:
      ldarg.0 ldloc.0 call instance void System.Reflection.Emit.ILGenerator::CloseSection(int32)
      ldarg.0
      ldarg.0 ldloc.0 call instance valuetype System.Reflection.Emit.ILExceptionInfo& System.Reflection.Emit.ILGenerator::Block(int32)
      ldfld int32 System.Reflection.Emit.ILExceptionInfo::end_label newobj instance void System.Reflection.Emit.Label::.ctor(int32)
      call instance void System.Reflection.Emit.ILGenerator::MarkLabel(valuetype System.Reflection.Emit.Label)
      ldarg.0 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::num_open ldc.i4.1 sub
      stfld int32 System.Reflection.Emit.ILGenerator::num_open
      ret
    }

    .method public hidebysig specialname instance int32 get_ILOffset() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.Emit.ILGenerator::code_len ret }
  }

  .class public sequential ansi sealed beforefieldinit SignatureHelper extends System.Object
  {
    .field assembly class System.Reflection.Emit.RuntimeModuleBuilder 'module'
    .field assembly class System.Type[] arguments
    .field assembly class System.Type returnType
    .field assembly int32 callConv
    .field assembly int32 unmanagedCallConv
    .field assembly class System.Type[][] modreqs
    .field assembly class System.Type[][] modopts
    // 0: local variables, 1: a field, 2: a method (a call-site signature, used as a token).
    .field assembly int32 kind

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    // Only a module being built numbers the types of a signature; any other module counts as none.
    .method private hidebysig static class System.Reflection.Emit.SignatureHelper Make(class System.Reflection.Module mod, int32 kind) cil managed
    {
      .maxstack 3
      .locals init (class System.Reflection.Emit.SignatureHelper h)
      newobj instance void System.Reflection.Emit.SignatureHelper::.ctor() stloc.0
      ldloc.0 ldarg.0 isinst System.Reflection.Emit.RuntimeModuleBuilder
      stfld class System.Reflection.Emit.RuntimeModuleBuilder System.Reflection.Emit.SignatureHelper::'module'
      ldloc.0 ldarg.1 stfld int32 System.Reflection.Emit.SignatureHelper::kind
      ldloc.0 ldc.i4.0 newarr System.Type stfld class System.Type[] System.Reflection.Emit.SignatureHelper::arguments
      ldloc.0 ret
    }

    .method public hidebysig static class System.Reflection.Emit.SignatureHelper GetLocalVarSigHelper() cil managed
    { .maxstack 2 ldnull ldc.i4.0 call class System.Reflection.Emit.SignatureHelper System.Reflection.Emit.SignatureHelper::Make(class System.Reflection.Module, int32) ret }

    .method public hidebysig static class System.Reflection.Emit.SignatureHelper GetLocalVarSigHelper(class System.Reflection.Module mod) cil managed
    { .maxstack 2 ldarg.0 ldc.i4.0 call class System.Reflection.Emit.SignatureHelper System.Reflection.Emit.SignatureHelper::Make(class System.Reflection.Module, int32) ret }

    .method public hidebysig static class System.Reflection.Emit.SignatureHelper GetFieldSigHelper(class System.Reflection.Module mod) cil managed
    { .maxstack 2 ldarg.0 ldc.i4.1 call class System.Reflection.Emit.SignatureHelper System.Reflection.Emit.SignatureHelper::Make(class System.Reflection.Module, int32) ret }

    // A call-site signature: managed calling convention (0x20 this, 0x40 explicit this, 0x02
    // variable arguments), return type (null: void) and parameter types.
    .method public hidebysig static class System.Reflection.Emit.SignatureHelper GetMethodSigHelper(class System.Reflection.Module mod,
        valuetype System.Reflection.CallingConventions callingConvention, class System.Type returnType, class System.Type[] parameterTypes) cil managed
    {
      .maxstack 3
      .locals init (class System.Reflection.Emit.SignatureHelper h, int32 i)
      ldarg.0 ldc.i4.2 call class System.Reflection.Emit.SignatureHelper System.Reflection.Emit.SignatureHelper::Make(class System.Reflection.Module, int32) stloc.0
      ldloc.0 ldarg.1 stfld int32 System.Reflection.Emit.SignatureHelper::callConv
      ldarg.2 brtrue.s HasReturn
      ldtoken System.Void call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle) starg.s returnType
    HasReturn:
      ldloc.0 ldarg.2 stfld class System.Type System.Reflection.Emit.SignatureHelper::returnType
      ldarg.3 brfalse.s Done
      br.s Test
    Next:
      ldloc.0 ldarg.3 ldloc.1 ldelem.ref call instance void System.Reflection.Emit.SignatureHelper::AddArgument(class System.Type)
      ldloc.1 ldc.i4.1 add stloc.1
    Test:
      ldloc.1 ldarg.3 ldlen conv.i4 blt.s Next
    Done:
      ldloc.0 ret
    }

    // A call-site signature of native code: the unmanaged calling convention (Cdecl, StdCall...)
    // and the return type (null: void); arguments are added one by one.
    .method public hidebysig static class System.Reflection.Emit.SignatureHelper GetMethodSigHelper(class System.Reflection.Module mod,
        valuetype System.Runtime.InteropServices.CallingConvention unmanagedCallConv, class System.Type returnType) cil managed
    {
      .maxstack 4
      .locals init (class System.Reflection.Emit.SignatureHelper h)
      ldarg.1 ldc.i4.1 blt.s Bad
      ldarg.1 ldc.i4.5 ble.s Good
    Bad:
      ldstr "The unmanaged calling convention is not one of Winapi, Cdecl, StdCall, ThisCall or FastCall"
      ldstr "unmanagedCallConv" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Good:
      ldarg.0 ldc.i4.0 ldarg.2 ldnull
      call class System.Reflection.Emit.SignatureHelper System.Reflection.Emit.SignatureHelper::GetMethodSigHelper(class System.Reflection.Module,
          valuetype System.Reflection.CallingConventions, class System.Type, class System.Type[]) stloc.0
      ldloc.0 ldarg.1 stfld int32 System.Reflection.Emit.SignatureHelper::unmanagedCallConv
      ldloc.0 ret
    }

    .method public hidebysig instance void AddArgument(class System.Type clsArgument) cil managed
    {
      .maxstack 5
      .locals init (class System.Type[] grown, int32 n)
      ldarg.1 brtrue.s HasType
      ldstr "clsArgument" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasType:
      ldarg.0 ldfld class System.Type[] System.Reflection.Emit.SignatureHelper::arguments ldlen conv.i4 stloc.1
      ldloc.1 ldc.i4.1 add newarr System.Type stloc.0
      ldarg.0 ldfld class System.Type[] System.Reflection.Emit.SignatureHelper::arguments ldloc.0 ldloc.1
      call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldloc.0 ldloc.1 ldarg.1 stelem.ref
      ldarg.0 ldloc.0 stfld class System.Type[] System.Reflection.Emit.SignatureHelper::arguments
      ret
    }

    .method public hidebysig instance uint8[] GetSignature() cil managed
    {
      .maxstack 2
      ldarg.0 ldfld int32 System.Reflection.Emit.SignatureHelper::kind
      switch (Local, Field)
      ldstr "A method signature helper stands for a call site and is used through its token"
      newobj instance void System.NotSupportedException::.ctor(string) throw
    Local:
      ldarg.0 call instance uint8[] System.Reflection.Emit.SignatureHelper::get_signature_local() ret
    Field:
      ldarg.0 call instance uint8[] System.Reflection.Emit.SignatureHelper::get_signature_field() ret
    }

    .method assembly hidebysig instance uint8[] get_signature_local() cil managed internalcall
    {
    }

    .method assembly hidebysig instance uint8[] get_signature_field() cil managed internalcall
    {
    }
  }

  .class public sequential ansi sealed beforefieldinit VornArrayMethod extends System.Reflection.MethodInfo
  {
    .field assembly class System.Type parent
    .field assembly class System.Type ret
    .field assembly class System.Type[] parameters
    .field assembly string name
    .field assembly int32 call_conv
    .field assembly int32 token

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MethodInfo::.ctor()
      ret
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 ldfld string System.Reflection.Emit.VornArrayMethod::name ret }
    .method public hidebysig specialname virtual instance class System.Type get_DeclaringType() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Type System.Reflection.Emit.VornArrayMethod::parent ret }
    .method public hidebysig specialname virtual instance class System.Type get_ReturnType() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Type System.Reflection.Emit.VornArrayMethod::ret ret }
  }

  .class public sequential ansi sealed beforefieldinit DynamicMethod extends System.Reflection.MethodInfo
  {
    .field assembly native int mhandle
    .field assembly class System.Type rtype
    .field assembly class System.Type[] parameters
    .field assembly class System.Reflection.Module 'module'
    .field assembly bool skip_visibility
    .field assembly bool restricted_skip_visibility
    .field assembly bool init_locals
    .field assembly class System.Reflection.Emit.ILGenerator ilgen
    .field assembly int32 nrefs
    .field assembly object[] refs
    .field assembly native int referenced_by
    .field assembly class System.Type owner
    .field assembly string name

    .method public hidebysig specialname rtspecialname instance void .ctor(string name, class System.Type returnType, class System.Type[] parameterTypes) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldarg.3
      ldnull ldnull ldc.i4.0 ldc.i4.0
      call instance void System.Reflection.Emit.DynamicMethod::Init(string, class System.Type, class System.Type[], class System.Reflection.Module, class System.Type, bool, bool)
      ret
    }
    .method public hidebysig specialname rtspecialname instance void .ctor(string name, class System.Type returnType, class System.Type[] parameterTypes, bool restrictedSkipVisibility) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldarg.3
      ldnull ldnull ldc.i4.0 ldarg.s restrictedSkipVisibility
      call instance void System.Reflection.Emit.DynamicMethod::Init(string, class System.Type, class System.Type[], class System.Reflection.Module, class System.Type, bool, bool)
      ret
    }
    .method public hidebysig specialname rtspecialname instance void .ctor(string name, class System.Type returnType, class System.Type[] parameterTypes, class System.Reflection.Module m) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldarg.3
      ldarg.s m ldnull ldc.i4.0 ldc.i4.0
      call instance void System.Reflection.Emit.DynamicMethod::Init(string, class System.Type, class System.Type[], class System.Reflection.Module, class System.Type, bool, bool)
      ret
    }
    .method public hidebysig specialname rtspecialname instance void .ctor(string name, class System.Type returnType, class System.Type[] parameterTypes, class System.Reflection.Module m, bool skipVisibility) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldarg.3
      ldarg.s m ldnull ldarg.s skipVisibility ldc.i4.0
      call instance void System.Reflection.Emit.DynamicMethod::Init(string, class System.Type, class System.Type[], class System.Reflection.Module, class System.Type, bool, bool)
      ret
    }
    .method public hidebysig specialname rtspecialname instance void .ctor(string name, class System.Type returnType, class System.Type[] parameterTypes, class System.Type owner) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldarg.3
      ldnull ldarg.s owner ldc.i4.0 ldc.i4.0
      call instance void System.Reflection.Emit.DynamicMethod::Init(string, class System.Type, class System.Type[], class System.Reflection.Module, class System.Type, bool, bool)
      ret
    }
    .method public hidebysig specialname rtspecialname instance void .ctor(string name, class System.Type returnType, class System.Type[] parameterTypes, class System.Type owner, bool skipVisibility) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldarg.3
      ldnull ldarg.s owner ldarg.s skipVisibility ldc.i4.0
      call instance void System.Reflection.Emit.DynamicMethod::Init(string, class System.Type, class System.Type[], class System.Reflection.Module, class System.Type, bool, bool)
      ret
    }

    .method private hidebysig instance void Init(string name, class System.Type returnType, class System.Type[] parameterTypes,
        class System.Reflection.Module m, class System.Type owner, bool skipVisibility, bool restrictedSkipVisibility) cil managed
    {
      .maxstack 8
      .locals init (int32 i)
      ldarg.0 call instance void System.Reflection.MethodInfo::.ctor()
      ldarg.1 brtrue.s HasName
      ldstr "name" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasName:
      ldarg.3 brfalse.s Checked
      br.s Test
    Next:
      ldarg.3 ldloc.0 ldelem.ref brtrue.s Step
      ldstr "A parameter type is null" ldstr "parameterTypes" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Step:
      ldloc.0 ldc.i4.1 add stloc.0
    Test:
      ldloc.0 ldarg.3 ldlen conv.i4 blt.s Next
    Checked:
      ldarg.0 ldarg.1 stfld string System.Reflection.Emit.DynamicMethod::name
      ldarg.0 ldarg.2 stfld class System.Type System.Reflection.Emit.DynamicMethod::rtype
      ldarg.0 ldarg.3 stfld class System.Type[] System.Reflection.Emit.DynamicMethod::parameters
      ldarg.0 ldarg.s m stfld class System.Reflection.Module System.Reflection.Emit.DynamicMethod::'module'
      ldarg.0 ldarg.s owner stfld class System.Type System.Reflection.Emit.DynamicMethod::owner
      ldarg.0 ldarg.s skipVisibility stfld bool System.Reflection.Emit.DynamicMethod::skip_visibility
      ldarg.0 ldarg.s restrictedSkipVisibility stfld bool System.Reflection.Emit.DynamicMethod::restricted_skip_visibility
      ldarg.0 ldc.i4.1 stfld bool System.Reflection.Emit.DynamicMethod::init_locals
      ldarg.0 ldc.i4.8 newarr System.Object stfld object[] System.Reflection.Emit.DynamicMethod::refs
      ret
    }

    .method public hidebysig instance class System.Reflection.Emit.ILGenerator GetILGenerator() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.s 64 call instance class System.Reflection.Emit.ILGenerator System.Reflection.Emit.DynamicMethod::GetILGenerator(int32) ret }

    .method public hidebysig instance class System.Reflection.Emit.ILGenerator GetILGenerator(int32 streamSize) cil managed
    {
      .maxstack 8
      ldarg.0 ldfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.DynamicMethod::ilgen brtrue.s Made
      ldarg.0 ldarg.0 ldarg.1 newobj instance void System.Reflection.Emit.ILGenerator::.ctor(class System.Reflection.Emit.DynamicMethod, int32)
      stfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.DynamicMethod::ilgen
    Made:
      ldarg.0 ldfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.DynamicMethod::ilgen
      ret
    }

    .method public hidebysig specialname instance bool get_InitLocals() cil managed
    { .maxstack 8 ldarg.0 ldfld bool System.Reflection.Emit.DynamicMethod::init_locals ret }
    .method public hidebysig specialname instance void set_InitLocals(bool 'value') cil managed
    { .maxstack 8 ldarg.0 ldarg.1 stfld bool System.Reflection.Emit.DynamicMethod::init_locals ret }
    .property instance bool InitLocals()
    {
      .get instance bool System.Reflection.Emit.DynamicMethod::get_InitLocals()
      .set instance void System.Reflection.Emit.DynamicMethod::set_InitLocals(bool)
    }

    .method public hidebysig virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 ldfld string System.Reflection.Emit.DynamicMethod::name ret }
    .method public hidebysig virtual instance class System.Type get_ReturnType() cil managed
    {
      .maxstack 8
      ldarg.0 ldfld class System.Type System.Reflection.Emit.DynamicMethod::rtype brtrue.s Has
      ldtoken System.Void call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle) ret
    Has:
      ldarg.0 ldfld class System.Type System.Reflection.Emit.DynamicMethod::rtype ret
    }
    .method public hidebysig virtual instance valuetype System.Reflection.MethodAttributes get_Attributes() cil managed
    { .maxstack 8 ldc.i4.s 0x16 ret }

    // Adds an item to the references and answers its operand: pair k is operand 2k + 1.
    .method assembly hidebysig instance int32 AddRef(object item) cil managed
    {
      .maxstack 8
      .locals init (object[] grown)
      ldarg.0 ldfld native int System.Reflection.Emit.DynamicMethod::mhandle brfalse.s Open
      ldstr "The dynamic method has been completed" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Open:
      ldarg.0 ldfld int32 System.Reflection.Emit.DynamicMethod::nrefs ldc.i4.2 add ldarg.0 ldfld object[] System.Reflection.Emit.DynamicMethod::refs ldlen conv.i4 ble.s Room
      ldarg.0 ldfld object[] System.Reflection.Emit.DynamicMethod::refs ldlen conv.i4 ldc.i4.2 mul newarr System.Object stloc.0
      ldarg.0 ldfld object[] System.Reflection.Emit.DynamicMethod::refs ldloc.0 ldarg.0 ldfld int32 System.Reflection.Emit.DynamicMethod::nrefs
      call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldarg.0 ldloc.0 stfld object[] System.Reflection.Emit.DynamicMethod::refs
    Room:
      ldarg.0 ldfld object[] System.Reflection.Emit.DynamicMethod::refs ldarg.0 ldfld int32 System.Reflection.Emit.DynamicMethod::nrefs ldarg.1 stelem.ref
      ldarg.0 ldarg.0 ldfld int32 System.Reflection.Emit.DynamicMethod::nrefs ldc.i4.2 add stfld int32 System.Reflection.Emit.DynamicMethod::nrefs
      ldarg.0 ldfld int32 System.Reflection.Emit.DynamicMethod::nrefs ldc.i4.1 sub
      ret
    }

    // Builds the runtime method on first need: branches are patched, then the runtime copies the
    // code and resolves the references.
    .method assembly hidebysig instance void CreateDynMethod() cil managed
    {
      .maxstack 8
      ldarg.0 ldfld native int System.Reflection.Emit.DynamicMethod::mhandle brtrue.s Done
      ldarg.0 ldfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.DynamicMethod::ilgen brfalse.s NoIL
      ldarg.0 ldfld class System.Reflection.Emit.ILGenerator System.Reflection.Emit.DynamicMethod::ilgen
      call instance void System.Reflection.Emit.ILGenerator::label_fixup()
      br.s Create
    NoIL:
      ldstr "The dynamic method has no body" newobj instance void System.InvalidOperationException::.ctor(string) throw
    Create:
      ldarg.0 ldarg.0 ldfld string System.Reflection.Emit.DynamicMethod::name ldc.i4.s 0x16 ldc.i4.1
      call void System.Reflection.Emit.DynamicMethod::create_dynamic_method(class System.Reflection.Emit.DynamicMethod, string, int32, int32)
    Done:
      ret
    }

    .method public hidebysig instance class System.Delegate CreateDelegate(class System.Type delegateType) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldnull call instance class System.Delegate System.Reflection.Emit.DynamicMethod::CreateDelegate(class System.Type, object) ret }

    // The delegate holds this object, which keeps the runtime method alive as long as it.
    .method public hidebysig instance class System.Delegate CreateDelegate(class System.Type delegateType, object target) cil managed
    {
      .maxstack 8
      .locals init (class System.Delegate d)
      ldarg.1 isinst System.RuntimeType brtrue.s Runtime
      ldstr "The delegate type must be a runtime type" ldstr "delegateType" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Runtime:
      ldarg.0 call instance void System.Reflection.Emit.DynamicMethod::CreateDynMethod()
      ldarg.1 castclass System.RuntimeType ldarg.2 ldarg.0 ldc.i4.1
      call class System.Delegate System.Delegate::CreateDelegate_internal(class System.RuntimeType, object, class System.Reflection.MethodInfo, bool)
      stloc.0
      ldloc.0 ldarg.0 stfld class System.Reflection.MethodInfo System.Delegate::method_info
      ldloc.0 ret
    }

    .method public hidebysig virtual instance object Invoke(object obj, object[] parameters) cil managed
    {
      .maxstack 8
      .locals init (valuetype System.RuntimeMethodHandle h)
      ldarg.0 call instance void System.Reflection.Emit.DynamicMethod::CreateDynMethod()
      ldloca.s h ldarg.0 ldfld native int System.Reflection.Emit.DynamicMethod::mhandle stfld native int System.RuntimeMethodHandle::m_handle
      ldloc.0 call class System.Reflection.MethodBase System.Reflection.MethodBase::GetMethodFromHandle(valuetype System.RuntimeMethodHandle)
      ldarg.1 ldarg.2 callvirt instance object System.Reflection.MethodBase::Invoke(object, object[])
      ret
    }

    .method assembly hidebysig static void create_dynamic_method(class System.Reflection.Emit.DynamicMethod m, string name, int32 attributes, int32 callingConvention) cil managed internalcall
    {
    }  }

  .class public sequential ansi sealed beforefieldinit MethodOnTypeBuilderInstantiation extends System.Reflection.MethodInfo
  {
    .field assembly class System.Reflection.MethodInfo base_method
    .field assembly class System.Type instantiation
    .field assembly class System.Type[] method_arguments

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MethodInfo::.ctor()
      ret
    }

    // A generic method builder seen on a generic type instance, instantiated over typeArguments;
    // an instance already made by MakeGenericMethod is no generic method definition.
    .method public hidebysig virtual instance class System.Reflection.MethodInfo MakeGenericMethod(class System.Type[] typeArguments) cil managed
    {
      .maxstack 8
      ldarg.0 ldfld class System.Type[] System.Reflection.Emit.MethodOnTypeBuilderInstantiation::method_arguments brfalse.s Definition
      ldnull br.s Make
    Definition:
      ldarg.0 ldfld class System.Reflection.MethodInfo System.Reflection.Emit.MethodOnTypeBuilderInstantiation::base_method
      isinst System.Reflection.Emit.RuntimeMethodBuilder
    Make:
      ldarg.0 ldfld class System.Type System.Reflection.Emit.MethodOnTypeBuilderInstantiation::instantiation ldarg.1
      call class System.Reflection.MethodInfo System.Reflection.Emit.MethodBuilder::Instantiate(class System.Reflection.Emit.RuntimeMethodBuilder, class System.Type, class System.Type[])
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit ConstructorOnTypeBuilderInstantiation extends System.Reflection.ConstructorInfo
  {
    .field assembly class System.Reflection.ConstructorInfo cb
    .field assembly class System.Type instantiation

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.ConstructorInfo::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit FieldOnTypeBuilderInstantiation extends System.Reflection.FieldInfo
  {
    .field assembly class System.Reflection.FieldInfo fb
    .field assembly class System.Type instantiation

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.FieldInfo::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit CustomAttributeBuilder extends System.Object
  {
    .field assembly class System.Reflection.ConstructorInfo ctor_info
    .field assembly uint8[] data
    .field assembly object[] args
    .field assembly class System.Reflection.PropertyInfo[] named_properties
    .field assembly object[] property_values
    .field assembly class System.Reflection.FieldInfo[] named_fields
    .field assembly object[] field_values

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Reflection.ConstructorInfo con, object[] constructorArgs) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldnull ldnull ldnull ldnull
      call instance void System.Reflection.Emit.CustomAttributeBuilder::Init(class System.Reflection.ConstructorInfo, object[],
          class System.Reflection.PropertyInfo[], object[], class System.Reflection.FieldInfo[], object[])
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Reflection.ConstructorInfo con, object[] constructorArgs,
        class System.Reflection.PropertyInfo[] namedProperties, object[] propertyValues,
        class System.Reflection.FieldInfo[] namedFields, object[] fieldValues) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldarg.3 ldarg.s propertyValues ldarg.s namedFields ldarg.s fieldValues
      call instance void System.Reflection.Emit.CustomAttributeBuilder::Init(class System.Reflection.ConstructorInfo, object[],
          class System.Reflection.PropertyInfo[], object[], class System.Reflection.FieldInfo[], object[])
      ret
    }

    // The blob is made at once, so a value the format cannot carry is refused here.
    .method private hidebysig instance void Init(class System.Reflection.ConstructorInfo con, object[] constructorArgs,
        class System.Reflection.PropertyInfo[] namedProperties, object[] propertyValues,
        class System.Reflection.FieldInfo[] namedFields, object[] fieldValues) cil managed
    {
      .maxstack 8
      ldarg.0 call instance void System.Object::.ctor()
      ldarg.1 brtrue.s HasCtor
      ldstr "con" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasCtor:
      ldarg.2 brtrue.s HasArgs
      ldstr "constructorArgs" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HasArgs:
      ldarg.0 ldarg.1 stfld class System.Reflection.ConstructorInfo System.Reflection.Emit.CustomAttributeBuilder::ctor_info
      ldarg.0 ldarg.2 stfld object[] System.Reflection.Emit.CustomAttributeBuilder::args
      ldarg.0 ldarg.3 stfld class System.Reflection.PropertyInfo[] System.Reflection.Emit.CustomAttributeBuilder::named_properties
      ldarg.0 ldarg.s propertyValues stfld object[] System.Reflection.Emit.CustomAttributeBuilder::property_values
      ldarg.0 ldarg.s namedFields stfld class System.Reflection.FieldInfo[] System.Reflection.Emit.CustomAttributeBuilder::named_fields
      ldarg.0 ldarg.s fieldValues stfld object[] System.Reflection.Emit.CustomAttributeBuilder::field_values
      ldarg.0
      ldnull ldarg.1 ldarg.2 ldarg.3 ldarg.s propertyValues ldarg.s namedFields ldarg.s fieldValues
      call uint8[] System.Reflection.Emit.CustomAttributeBuilder::GetBlob(class System.Reflection.Assembly,
          class System.Reflection.ConstructorInfo, object[], class System.Reflection.PropertyInfo[], object[],
          class System.Reflection.FieldInfo[], object[])
      stfld uint8[] System.Reflection.Emit.CustomAttributeBuilder::data
      ret
    }

    .method assembly hidebysig static uint8[] GetBlob(class System.Reflection.Assembly asmb,
        class System.Reflection.ConstructorInfo con, object[] constructorArgs,
        class System.Reflection.PropertyInfo[] namedProperties, object[] propertyValues,
        class System.Reflection.FieldInfo[] namedFields, object[] fieldValues) cil managed internalcall
    {
    }
  }

}
