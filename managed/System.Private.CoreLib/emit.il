// System.Reflection.Emit: the builder classes whose fields the runtime reads and writes while
// it turns builders into runtime types, methods and tokens, and the internal calls behind them.
// Layout invariant: every class here is sequential and the runtime relies on the declared field
// order. Type-like builders (SymbolType, TypeBuilderInstantiation, the generic parameter, enum
// and type builders) start with Type's VornType pointer word. RuntimeMethodBuilder and
// RuntimeConstructorBuilder share one field order, the order of the runtime's uniform method
// builder record, followed by the override list. The managed emitting logic (IL generation,
// defining members) is not provided yet: the classes hold data only.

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

  .class public sequential ansi sealed beforefieldinit RuntimeGenericTypeParameterBuilder extends System.Type
  {
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder tbuilder
    .field assembly class System.Reflection.Emit.RuntimeMethodBuilder mbuilder
    .field assembly string name
    .field assembly int32 index
    .field assembly int32 attrs

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Type::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeEnumBuilder extends System.Type
  {
    .field assembly class System.Reflection.Emit.RuntimeTypeBuilder tb

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Type::.ctor()
      ret
    }

    .method assembly hidebysig instance void setup_enum_type(class System.Type t) cil managed internalcall
    {
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeTypeBuilder extends System.Type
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

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Type::.ctor()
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

  .class public sequential ansi sealed beforefieldinit RuntimeModuleBuilder extends System.Reflection.RuntimeModule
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
      call instance void System.Reflection.RuntimeModule::.ctor()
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

  .class public sequential ansi sealed beforefieldinit RuntimeAssemblyBuilder extends System.Reflection.RuntimeAssembly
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
      call instance void System.Reflection.RuntimeAssembly::.ctor()
      ret
    }

    .method assembly hidebysig static void basic_init(class System.Reflection.Emit.RuntimeAssemblyBuilder ab) cil managed internalcall
    {
    }

    .method assembly hidebysig static void UpdateNativeCustomAttributes(class System.Reflection.Emit.RuntimeAssemblyBuilder ab) cil managed internalcall
    {
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeMethodBuilder extends System.Reflection.MethodInfo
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
      call instance void System.Reflection.MethodInfo::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeConstructorBuilder extends System.Reflection.ConstructorInfo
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
      call instance void System.Reflection.ConstructorInfo::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeFieldBuilder extends System.Reflection.FieldInfo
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
      call instance void System.Reflection.FieldInfo::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimePropertyBuilder extends System.Reflection.PropertyInfo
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
      call instance void System.Reflection.PropertyInfo::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeEventBuilder extends System.Reflection.EventInfo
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
      call instance void System.Reflection.EventInfo::.ctor()
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit RuntimeParameterBuilder extends System.Object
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

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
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

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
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

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MethodInfo::.ctor()
      ret
    }

    .method assembly hidebysig static void create_dynamic_method(class System.Reflection.Emit.DynamicMethod m) cil managed internalcall
    {
    }
  }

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

    .method assembly hidebysig static uint8[] GetBlob(class System.Reflection.Assembly asmb,
        class System.Reflection.ConstructorInfo con, object[] constructorArgs,
        class System.Reflection.PropertyInfo[] namedProperties, object[] propertyValues,
        class System.Reflection.FieldInfo[] namedFields, object[] fieldValues) cil managed internalcall
    {
    }
  }

}
