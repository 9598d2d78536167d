// System.Type, System.RuntimeType and the System.Reflection classes whose objects the runtime
// creates and fills. Layout invariants (sequential; the runtime reads and writes these words):
//  - Type: the VornType pointer right after the header (16), shared by every type object;
//    RuntimeType adds the keep-alive reference (24). Type objects are allocated pinned.
//  - RuntimeAssembly: assembly pointer (16), keep-alive (24).
//  - RuntimeModule: image pointer, assembly object, fully qualified name, name, scope name,
//    is-resource byte, int32 token.
//  - RuntimeMethodInfo / RuntimeConstructorInfo: method pointer (16), name (24), reflected type (32).
//  - RuntimeFieldInfo: class pointer, field pointer, name, field type, int32 attributes.
//  - RuntimePropertyInfo / RuntimeEventInfo: class pointer, property or event pointer.
//  - VornPropertyInfo, VornEventInfo, VornMethodInfo, ManifestResourceInfo: records the runtime
//    fills in the field order declared here.
//  - RuntimeLocalVariableInfo: type, is_pinned byte, int16 position.
//  - RuntimeExceptionHandlingClause: catch type, then six int32s (filter offset, flags,
//    try offset, try length, handler offset, handler length).
//  - LoaderAllocator: the third field receives the runtime's Object[3] of weak tables.
//  - TypeDelegator: shares Type's pointer word, then the wrapped type.
// Internal-call parameter lists follow the runtime's argument lists; the pointer-typed ones take
// the native pointer as native int. The reflection-emit builders are in emit.il.

.namespace System
{
  .class public abstract sequential ansi serializable beforefieldinit Type extends System.Reflection.MemberInfo
  {
    .field assembly native int _impl

    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MemberInfo::.ctor()
      ret
    }

    .method assembly hidebysig static class System.Type internal_from_handle(native int handle) cil managed internalcall
    {
    }

    .method public hidebysig static class System.Type GetTypeFromHandle(valuetype System.RuntimeTypeHandle handle)
        cil managed
    {
      .maxstack 8
      ldarga.s 0
      call instance native int System.RuntimeTypeHandle::get_Value()
      dup
      brtrue.s Known
      pop
      ldnull
      ret
    Known:
      call class System.Type System.Type::internal_from_handle(native int)
      ret
    }

    // The type an assembly-qualified name names: without an assembly part it is looked up in the
    // calling assembly, then in the core library. Null when it does not resolve, unless asked to
    // throw.
    .method public hidebysig static class System.Type GetType(string typeName) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldc.i4.0
      call class System.Type System.Type::GetType(string, bool, bool)
      ret
    }

    .method public hidebysig static class System.Type GetType(string typeName, bool throwOnError) cil managed noinlining
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.0
      call class System.Type System.Type::GetType(string, bool, bool)
      ret
    }

    .method public hidebysig reqsecobj static class System.Type GetType(string typeName, bool throwOnError, bool ignoreCase)
        cil managed noinlining
    {
      .maxstack 5
      .locals init (native int V_name, class System.RuntimeType V_type, valuetype System.Threading.StackCrawlMark V_mark)
      ldarg.0
      brtrue.s Named
      ldstr "typeName"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Named:
      // The runtime reads the name up to its first NUL: a name holding one names no type.
      ldarg.0
      call bool System.Type::HasNul(string)
      brfalse.s Look
      ldarg.1
      brfalse.s NotFound
      ldarg.0
      ldstr ""
      newobj instance void System.TypeLoadException::.ctor(string, string)
      throw
    NotFound:
      ldnull
      ret
    Look:
      ldarg.0
      call native int System.Runtime.InteropServices.Marshal::StringToCoTaskMemUTF8(string)
      stloc.0
      ldc.i4.1
      stloc.2
      .try
      {
        ldloc.0
        ldloca.s V_mark
        ldloca.s V_type
        ldarg.1
        ldarg.2
        call void System.RuntimeTypeHandle::internal_from_name(native int, valuetype System.Threading.StackCrawlMark&,
            class System.RuntimeType&, bool, bool)
        leave.s Done
      }
      finally
      {
        ldloc.0
        call void System.Runtime.InteropServices.Marshal::FreeCoTaskMem(native int)
        endfinally
      }
    Done:
      ldloc.1
      ret
    }

    .method private hidebysig static bool HasNul(string text) cil managed
    {
      .maxstack 8
      .locals init (int32 V_index)
      br.s Next
    Unit:
      ldarg.0
      ldloc.0
      callvirt instance char System.String::get_Chars(int32)
      brfalse.s Found
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldloc.0
      ldarg.0
      callvirt instance int32 System.String::get_Length()
      blt.s Unit
      ldc.i4.0
      ret
    Found:
      ldc.i4.1
      ret
    }

    .method public hidebysig specialname static bool op_Equality(class System.Type left, class System.Type right)
        cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ceq
      ret
    }

    .method public hidebysig specialname static bool op_Inequality(class System.Type left, class System.Type right)
        cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ceq
      ldc.i4.0
      ceq
      ret
    }

    .method public hidebysig newslot specialname virtual instance class System.Type get_UnderlyingSystemType()
        cil managed
    {
      .maxstack 8
      ldarg.0
      ret
    }

    .method public hidebysig newslot specialname virtual instance bool get_IsValueType() cil managed
    {
      .maxstack 8
      ldc.i4.0
      ret
    }

    .method public hidebysig newslot specialname virtual instance string get_FullName() cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method public hidebysig newslot specialname virtual instance string get_Namespace() cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method public hidebysig newslot virtual instance int32 GetArrayRank() cil managed
    {
      .maxstack 8
      ldstr "Must be an array type."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    }

    .method public hidebysig specialname instance valuetype System.RuntimeTypeHandle get_TypeHandle() cil managed
    {
      .maxstack 2
      .locals init (valuetype System.RuntimeTypeHandle V_handle)
      ldloca.s V_handle
      ldarg.0
      ldfld native int System.Type::_impl
      stfld native int System.RuntimeTypeHandle::m_handle
      ldloc.0
      ret
    }

    .method public hidebysig static valuetype System.RuntimeTypeHandle GetTypeHandle(object o) cil managed
    {
      .maxstack 8
      ldarg.0
      callvirt instance class System.Type System.Object::GetType()
      callvirt instance valuetype System.RuntimeTypeHandle System.Type::get_TypeHandle()
      ret
    }

    .method public hidebysig newslot virtual instance bool IsAssignableFrom(class System.Type c) cil managed
    {
      .maxstack 8
      ldarg.1
      brtrue.s Test
      ldc.i4.0
      ret
    Test:
      ldarg.0
      ldarg.1
      call bool System.RuntimeTypeHandle::type_is_assignable_from(class System.Type, class System.Type)
      ret
    }


    .method assembly hidebysig instance class System.RuntimeType AsRuntime() cil managed
    {
      .maxstack 8
      ldarg.0
      callvirt instance class System.Type System.Type::get_UnderlyingSystemType()
      castclass System.RuntimeType
      ret
    }

    // The modifier list the runtime answers, or the shared empty array for none.
    .method assembly hidebysig static class System.Type[] OrEmpty(class System.Type[] types) cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s Have
      ldsfld class System.Type[] System.Type::EmptyTypes ret
    Have:
      ldarg.0 ret
    }

    .method public hidebysig specialname instance class System.Type get_BaseType() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call class System.RuntimeType System.RuntimeTypeHandle::GetBaseType(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname instance class System.Reflection.Assembly get_Assembly() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call class System.Reflection.RuntimeAssembly System.RuntimeTypeHandle::GetAssembly(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname virtual instance valuetype System.Reflection.MemberTypes get_MemberType() cil managed
    {
      .maxstack 8
      ldarg.0 callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType() brtrue.s Nested
      ldc.i4.s 32 ret
    Nested:
      ldc.i4 128 ret
    }
    .method public hidebysig specialname virtual instance class System.Reflection.Module get_Module() cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.RuntimeType System.Type::AsRuntime()
      call class System.Reflection.RuntimeModule System.RuntimeTypeHandle::GetModule(class System.RuntimeType)
      ret
    }
    .method public hidebysig specialname virtual instance int32 get_MetadataToken() cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.RuntimeType System.Type::AsRuntime()
      call int32 System.RuntimeTypeHandle::GetMetadataToken(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname instance valuetype System.Reflection.TypeAttributes get_Attributes() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call int32 System.RuntimeTypeHandle::GetAttributes(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname instance string get_AssemblyQualifiedName() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldc.i4.1
      ldc.i4.1
      call string System.RuntimeType::getFullName(class System.RuntimeType, bool, bool)
      ret
    }

    .method public hidebysig specialname instance class System.Reflection.MethodBase get_DeclaringMethod() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call class System.Reflection.MethodBase System.RuntimeType::GetDeclaringMethod(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname virtual instance class System.Type get_DeclaringType() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call class System.RuntimeType System.RuntimeType::GetDeclaringType(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname instance bool get_IsInterface() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call int32 System.RuntimeTypeHandle::GetAttributes(class System.RuntimeType)
      ldc.i4 32
      and
      ldc.i4.0
      cgt.un
      ret
    }

    .method public hidebysig specialname instance bool get_IsAbstract() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call int32 System.RuntimeTypeHandle::GetAttributes(class System.RuntimeType)
      ldc.i4 128
      and
      ldc.i4.0
      cgt.un
      ret
    }

    .method public hidebysig specialname instance bool get_IsSealed() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call int32 System.RuntimeTypeHandle::GetAttributes(class System.RuntimeType)
      ldc.i4 256
      and
      ldc.i4.0
      cgt.un
      ret
    }

    .method public hidebysig specialname instance bool get_IsPublic() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call int32 System.RuntimeTypeHandle::GetAttributes(class System.RuntimeType)
      ldc.i4 7
      and
      ldc.i4 1
      ceq
      ret
    }

    .method public hidebysig specialname instance bool get_IsClass() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance bool System.Type::get_IsInterface()
      brtrue.s No
      ldarg.0
      callvirt instance bool System.Type::get_IsValueType()
      ldc.i4.0
      ceq
      ret
    No:
      ldc.i4.0
      ret
    }

    .method public hidebysig specialname instance bool get_IsEnum() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.Type System.Type::get_BaseType()
      ldtoken System.Enum
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      ceq
      ret
    }

    .method public hidebysig specialname instance bool get_IsArray() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call uint8 System.RuntimeTypeHandle::GetCorElementType(class System.RuntimeType)
      dup
      ldc.i4.s 0x14
      beq.s Yes
      ldc.i4.s 0x1D
      ceq
      ret
    Yes:
      pop
      ldc.i4.1
      ret
    }

    .method public hidebysig specialname instance bool get_IsByRef() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call uint8 System.RuntimeTypeHandle::GetCorElementType(class System.RuntimeType)
      ldc.i4 16
      ceq
      ret
    }

    .method public hidebysig specialname instance bool get_IsPointer() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call uint8 System.RuntimeTypeHandle::GetCorElementType(class System.RuntimeType)
      ldc.i4 15
      ceq
      ret
    }

    .method public hidebysig specialname instance bool get_IsGenericType() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call bool System.RuntimeTypeHandle::HasInstantiation(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname instance bool get_IsGenericTypeDefinition() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call bool System.RuntimeTypeHandle::IsGenericTypeDefinition(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname instance bool get_IsGenericParameter() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call int32 System.RuntimeType::GetGenericParameterPosition(class System.RuntimeType)
      ldc.i4.0
      clt
      ldc.i4.0
      ceq
      ret
    }

    .method public hidebysig specialname instance int32 get_GenericParameterPosition() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call int32 System.RuntimeType::GetGenericParameterPosition(class System.RuntimeType)
      dup
      ldc.i4.0
      bge.s Ok
      pop
      ldstr "Method may only be called on a Type for which Type.IsGenericParameter is true."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Ok:
      ret
    }

    .method public hidebysig specialname instance bool get_ContainsGenericParameters() cil managed
    {
      .maxstack 8
      .locals init (class System.Type[] args, int32 i)
      ldarg.0
      call instance bool System.Type::get_IsGenericParameter()
      brtrue.s Yes
      ldarg.0
      call instance class System.Type System.Type::GetElementType()
      dup
      brfalse.s NoElement
      call instance bool System.Type::get_ContainsGenericParameters()
      ret
    NoElement:
      pop
      ldarg.0
      call instance class System.Type[] System.Type::GetGenericArguments()
      stloc.0
      ldc.i4.0
      stloc.1
      br.s Check
    Loop:
      ldloc.0
      ldloc.1
      ldelem.ref
      call instance bool System.Type::get_ContainsGenericParameters()
      brtrue.s Yes
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Check:
      ldloc.1
      ldloc.0
      ldlen
      conv.i4
      blt.s Loop
      ldc.i4.0
      ret
    Yes:
      ldc.i4.1
      ret
    }

    .method public hidebysig instance class System.Type[] GetGenericArguments() cil managed
    {
      .maxstack 8
      .locals init (class System.Type[] r)
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldloca.s r
      ldc.i4.0
      call void System.RuntimeType::GetGenericArgumentsInternal(class System.RuntimeType, class System.Type[]&, bool)
      ldloc.0
      brtrue.s Done
      ldc.i4.0
      newarr System.Type
      ret
    Done:
      ldloc.0
      ret
    }

    .method public hidebysig instance class System.Type GetGenericTypeDefinition() cil managed
    {
      .maxstack 8
      .locals init (object r)
      ldarg.0
      call instance bool System.Type::get_IsGenericType()
      brtrue.s Generic
      ldstr "This operation is only valid on generic types."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Generic:
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldloca.s r
      call void System.RuntimeTypeHandle::GetGenericTypeDefinition_impl(class System.RuntimeType, object&)
      ldloc.0
      brtrue.s Done
      ldarg.0
      ret
    Done:
      ldloc.0
      castclass System.Type
      ret
    }

    .method public hidebysig newslot virtual instance class System.Type MakeGenericType(class System.Type[] typeArguments) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      call instance class System.Type System.RuntimeType::MakeGenericType(class System.Type[])
      ret
    }

    .method public hidebysig instance class System.Type MakeArrayType() cil managed
    {
      .maxstack 8
      .locals init (class System.RuntimeType r)
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldc.i4.0
      ldloca.s r
      call void System.RuntimeType::make_array_type(class System.RuntimeType, int32, class System.RuntimeType&)
      ldloc.0
      ret
    }

    .method public hidebysig instance class System.Type MakeArrayType(int32 rank) cil managed
    {
      .maxstack 8
      .locals init (class System.RuntimeType r)
      ldarg.1
      ldc.i4.1
      bge.s Ok
      newobj instance void System.IndexOutOfRangeException::.ctor()
      throw
    Ok:
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      ldloca.s r
      call void System.RuntimeType::make_array_type(class System.RuntimeType, int32, class System.RuntimeType&)
      ldloc.0
      ret
    }

    .method public hidebysig instance class System.Type MakeByRefType() cil managed
    {
      .maxstack 8
      .locals init (class System.RuntimeType r)
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldloca.s r
      call void System.RuntimeType::make_byref_type(class System.RuntimeType, class System.RuntimeType&)
      ldloc.0
      ret
    }

    .method public hidebysig instance class System.Type MakePointerType() cil managed
    {
      .maxstack 8
      .locals init (class System.RuntimeType r)
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldloca.s r
      call void System.RuntimeType::make_pointer_type(class System.RuntimeType, class System.RuntimeType&)
      ldloc.0
      ret
    }

    .method public hidebysig instance class System.Type GetElementType() cil managed
    {
      .maxstack 8
      .locals init (class System.RuntimeType r)
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldloca.s r
      call void System.RuntimeTypeHandle::GetElementType(class System.RuntimeType, class System.RuntimeType&)
      ldloc.0
      ret
    }

    .method public hidebysig instance bool IsSubclassOf(class System.Type c) cil managed
    {
      .maxstack 8
      ldarg.1
      brtrue.s Have
      ldstr "c"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Have:
      ldarg.0
      ldfld native int System.Type::_impl
      ldarg.1
      ldfld native int System.Type::_impl
      call bool System.RuntimeTypeHandle::is_subclass_of(native int, native int)
      ret
    }

    .method public hidebysig instance bool IsInstanceOfType(object o) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      call bool System.RuntimeTypeHandle::IsInstanceOfType(class System.RuntimeType, object)
      ret
    }

    .method public hidebysig instance class System.Type[] GetInterfaces() cil managed
    {
      .maxstack 8
      .locals init (class System.RuntimeType[] r)
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldloca.s r
      call void System.RuntimeType::GetInterfaces(class System.RuntimeType, class System.RuntimeType[]&)
      ldloc.0
      ret
    }

    .method public hidebysig instance valuetype System.Reflection.InterfaceMapping GetInterfaceMap(class System.Type interfaceType) cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Reflection.InterfaceMapping map)
      ldarg.1
      brtrue.s Have
      ldstr "interfaceType"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Have:
      ldloca.s map
      ldarg.0
      stfld class System.Type System.Reflection.InterfaceMapping::TargetType
      ldloca.s map
      ldarg.1
      stfld class System.Type System.Reflection.InterfaceMapping::InterfaceType
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldloca.s map
      ldflda class System.Reflection.MethodInfo[] System.Reflection.InterfaceMapping::TargetMethods
      ldloca.s map
      ldflda class System.Reflection.MethodInfo[] System.Reflection.InterfaceMapping::InterfaceMethods
      call void System.RuntimeType::GetInterfaceMapData(class System.RuntimeType, class System.RuntimeType,
          class System.Reflection.MethodInfo[]&, class System.Reflection.MethodInfo[]&)
      ldloc.0
      ldfld class System.Reflection.MethodInfo[] System.Reflection.InterfaceMapping::InterfaceMethods
      brtrue.s Done
      ldstr "Interface not found."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    Done:
      ldloc.0
      ret
    }

    .method public hidebysig instance class System.Reflection.MethodInfo[] GetMethods() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.s 28
      call instance class System.Reflection.MethodInfo[] System.Type::GetMethods(valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.MethodInfo[] GetMethods(valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldnull
      ldarg.1
      ldc.i4.0
      ldc.i4 0
      call object[] System.RuntimeType::ListMembers(class System.RuntimeType, string, int32, int32, int32)
      castclass class System.Reflection.MethodInfo[]
      ret
    }

    .method public hidebysig instance class System.Reflection.FieldInfo[] GetFields() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.s 28
      call instance class System.Reflection.FieldInfo[] System.Type::GetFields(valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.FieldInfo[] GetFields(valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldnull
      ldarg.1
      ldc.i4.0
      ldc.i4 1
      call object[] System.RuntimeType::ListMembers(class System.RuntimeType, string, int32, int32, int32)
      castclass class System.Reflection.FieldInfo[]
      ret
    }

    .method public hidebysig instance class System.Reflection.PropertyInfo[] GetProperties() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.s 28
      call instance class System.Reflection.PropertyInfo[] System.Type::GetProperties(valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.PropertyInfo[] GetProperties(valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldnull
      ldarg.1
      ldc.i4.0
      ldc.i4 2
      call object[] System.RuntimeType::ListMembers(class System.RuntimeType, string, int32, int32, int32)
      castclass class System.Reflection.PropertyInfo[]
      ret
    }

    .method public hidebysig instance class System.Reflection.EventInfo[] GetEvents() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.s 28
      call instance class System.Reflection.EventInfo[] System.Type::GetEvents(valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.EventInfo[] GetEvents(valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldnull
      ldarg.1
      ldc.i4.0
      ldc.i4 3
      call object[] System.RuntimeType::ListMembers(class System.RuntimeType, string, int32, int32, int32)
      castclass class System.Reflection.EventInfo[]
      ret
    }

    .method public hidebysig instance class System.Reflection.ConstructorInfo[] GetConstructors() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.s 20
      call instance class System.Reflection.ConstructorInfo[] System.Type::GetConstructors(valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.ConstructorInfo[] GetConstructors(valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldnull
      ldarg.1
      ldc.i4.0
      ldc.i4 5
      call object[] System.RuntimeType::ListMembers(class System.RuntimeType, string, int32, int32, int32)
      castclass class System.Reflection.ConstructorInfo[]
      ret
    }

    .method public hidebysig instance class System.Type[] GetNestedTypes() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.s 16
      call instance class System.Type[] System.Type::GetNestedTypes(valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Type[] GetNestedTypes(valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldnull
      ldarg.1
      ldc.i4.0
      ldc.i4 4
      call object[] System.RuntimeType::ListMembers(class System.RuntimeType, string, int32, int32, int32)
      castclass class System.Type[]
      ret
    }

    .method public hidebysig instance class System.Reflection.MethodInfo GetMethod(string name) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 28
      call instance class System.Reflection.MethodInfo System.Type::GetMethod(string, valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.MethodInfo GetMethod(string name, valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      ldarg.2
      ldc.i4 0
      call object System.RuntimeType::SingleMember(class System.RuntimeType, string, int32, int32)
      castclass class System.Reflection.MethodInfo
      ret
    }

    .method public hidebysig instance class System.Reflection.FieldInfo GetField(string name) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 28
      call instance class System.Reflection.FieldInfo System.Type::GetField(string, valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.FieldInfo GetField(string name, valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      ldarg.2
      ldc.i4 1
      call object System.RuntimeType::SingleMember(class System.RuntimeType, string, int32, int32)
      castclass class System.Reflection.FieldInfo
      ret
    }

    .method public hidebysig instance class System.Reflection.PropertyInfo GetProperty(string name) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 28
      call instance class System.Reflection.PropertyInfo System.Type::GetProperty(string, valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.PropertyInfo GetProperty(string name, valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      ldarg.2
      ldc.i4 2
      call object System.RuntimeType::SingleMember(class System.RuntimeType, string, int32, int32)
      castclass class System.Reflection.PropertyInfo
      ret
    }

    .method public hidebysig instance class System.Reflection.EventInfo GetEvent(string name) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 28
      call instance class System.Reflection.EventInfo System.Type::GetEvent(string, valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Reflection.EventInfo GetEvent(string name, valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      ldarg.2
      ldc.i4 3
      call object System.RuntimeType::SingleMember(class System.RuntimeType, string, int32, int32)
      castclass class System.Reflection.EventInfo
      ret
    }

    .method public hidebysig instance class System.Type GetNestedType(string name) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldc.i4.s 16
      call instance class System.Type System.Type::GetNestedType(string, valuetype System.Reflection.BindingFlags)
      ret
    }

    .method public hidebysig instance class System.Type GetNestedType(string name, valuetype System.Reflection.BindingFlags bindingAttr) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      ldarg.2
      ldc.i4 4
      call object System.RuntimeType::SingleMember(class System.RuntimeType, string, int32, int32)
      castclass class System.Type
      ret
    }

    .method public hidebysig instance class System.Reflection.MethodInfo GetMethod(string name, class System.Type[] types) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldarg.1
      ldc.i4.s 28
      ldc.i4.0
      ldarg.2
      call class System.Reflection.MethodBase System.RuntimeType::SelectByParameters(class System.RuntimeType, string, int32, int32, class System.Type[])
      castclass System.Reflection.MethodInfo
      ret
    }

    .method public hidebysig instance class System.Reflection.ConstructorInfo GetConstructor(class System.Type[] types) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      ldnull
      ldc.i4.s 20
      ldc.i4.5
      ldarg.1
      call class System.Reflection.MethodBase System.RuntimeType::SelectByParameters(class System.RuntimeType, string, int32, int32, class System.Type[])
      castclass System.Reflection.ConstructorInfo
      ret
    }

    .field public static initonly class System.Type[] EmptyTypes

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      ldc.i4.0
      newarr System.Type
      stsfld class System.Type[] System.Type::EmptyTypes
      ret
    }
    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      callvirt instance string System.Reflection.MemberInfo::get_Name()
      ret
    }
  }

  .class assembly sequential ansi serializable sealed beforefieldinit RuntimeType extends System.Type
  {
    .field assembly object keep_alive

    .method private hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Type::.ctor()
      ret
    }

    .method assembly hidebysig static string getFullName(class System.RuntimeType 'type', bool full_name,
        bool assembly_qualified) cil managed internalcall
    {
    }

    .method assembly hidebysig static string GetName(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static string GetNamespace(class System.RuntimeType 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.RuntimeType GetDeclaringType(class System.RuntimeType 'type')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static void MakeGenericType(class System.Type gt, class System.Type[] types,
        class System.RuntimeType& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetGenericArgumentsInternal(class System.RuntimeType 'type',
        class System.Type[]& res, bool runtimeArray) cil managed internalcall
    {
    }

    .method assembly hidebysig static void make_array_type(class System.RuntimeType 'type', int32 rank,
        class System.RuntimeType& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static void make_byref_type(class System.RuntimeType 'type',
        class System.RuntimeType& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static void make_pointer_type(class System.RuntimeType 'type',
        class System.RuntimeType& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static object CreateInstanceInternal(class System.RuntimeType 'type')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static void AllocateValueType(class System.RuntimeType 'type', object 'value',
        object& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.MethodBase GetDeclaringMethod(class System.RuntimeType 'type')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.MemberInfo GetCorrespondingInflatedMethod(
        class System.RuntimeType 'type', class System.Reflection.MemberInfo generic) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 GetGenericParameterPosition(class System.RuntimeType 'type')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetInterfaces(class System.RuntimeType 'type',
        class System.RuntimeType[]& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetInterfaceMapData(class System.RuntimeType t,
        class System.RuntimeType iface, class System.Reflection.MethodInfo[]& targets,
        class System.Reflection.MethodInfo[]& methods) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetPacking(class System.RuntimeType 'type', int32& packing, int32& size)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static uint8 GetCallingConventionFromFunctionPointerInternal(class System.RuntimeType 'type')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static bool IsUnmanagedFunctionPointerInternal(class System.RuntimeType 'type')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static native int FunctionPointerReturnAndParameterTypes(class System.RuntimeType 'type')
        cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Type[] GetFunctionPointerTypeModifiers(class System.RuntimeType 'type',
        int32 position, bool optional) cil managed internalcall
    {
    }

    // The member lists answer a native list (freed with GPtrArrayFree) of member pointers;
    // names are UTF-8 from StringToUtf8_icall, null for no name filter.
    .method assembly hidebysig static native int GetFields_native(class System.RuntimeType 'type', native int name,
        int32 bindingAttr, int32 listType) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int GetMethodsByName_native(class System.RuntimeType 'type', native int name,
        int32 bindingAttr, int32 listType) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int GetConstructors_native(class System.RuntimeType 'type',
        int32 bindingAttr) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int GetPropertiesByName_native(class System.RuntimeType 'type',
        native int name, int32 bindingAttr, int32 listType) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int GetEvents_native(class System.RuntimeType 'type', native int name,
        int32 listType) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int GetNestedTypes_native(class System.RuntimeType 'type', native int name,
        int32 bindingAttr, int32 listType) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int ListItem(native int list, int32 index) cil managed
    {
      .maxstack 8
      ldarg.0
      ldind.i
      ldarg.1
      conv.i
      sizeof native int
      mul
      add
      ldind.i
      ret
    }

    // Reflection objects (element class by kind: 0 methods, 1 fields, 2 properties, 3 events,
    // 4 nested types, 5 constructors) for the native member list of the kind, reflected through t.
    .method assembly hidebysig static object[] ListMembers(class System.RuntimeType t, string name, int32 flags,
        int32 unused, int32 kind) cil managed
    {
      .maxstack 8
      .locals init (native int np, native int list, int32 n, object[] r, int32 i, int32 listKind, native int item,
                    object obj)
      ldarg.1
      brfalse.s NoName
      ldarga.s name
      call native int Vorn.SafeStringMarshal::StringToUtf8_icall(string&)
      stloc np
      ldarg.2
      ldc.i4.1
      and
      ldc.i4.1
      add
      stloc listKind
    NoName:
      ldarg.s kind
      switch (KMethods, KFields, KProperties, KEvents, KNested, KCtors)
      ldstr "kind"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    KMethods:
      ldarg.0 ldloc np ldarg.2 ldloc listKind
      call native int System.RuntimeType::GetMethodsByName_native(class System.RuntimeType, native int, int32, int32)
      stloc list
      ldloc list ldc.i4.8 add ldind.i4 stloc n
      ldloc n newarr System.Reflection.MethodInfo stloc r
      br Fill
    KFields:
      ldarg.0 ldloc np ldarg.2 ldloc listKind
      call native int System.RuntimeType::GetFields_native(class System.RuntimeType, native int, int32, int32)
      stloc list
      ldloc list ldc.i4.8 add ldind.i4 stloc n
      ldloc n newarr System.Reflection.FieldInfo stloc r
      br Fill
    KProperties:
      ldarg.0 ldloc np ldarg.2 ldloc listKind
      call native int System.RuntimeType::GetPropertiesByName_native(class System.RuntimeType, native int, int32, int32)
      stloc list
      ldloc list ldc.i4.8 add ldind.i4 stloc n
      ldloc n newarr System.Reflection.PropertyInfo stloc r
      br Fill
    KEvents:
      ldarg.0 ldloc np ldloc listKind
      call native int System.RuntimeType::GetEvents_native(class System.RuntimeType, native int, int32)
      stloc list
      ldloc list ldc.i4.8 add ldind.i4 stloc n
      ldloc n newarr System.Reflection.EventInfo stloc r
      br Fill
    KNested:
      ldarg.0 ldloc np ldarg.2 ldloc listKind
      call native int System.RuntimeType::GetNestedTypes_native(class System.RuntimeType, native int, int32, int32)
      stloc list
      ldloc list ldc.i4.8 add ldind.i4 stloc n
      ldloc n newarr System.Type stloc r
      br Fill
    KCtors:
      ldarg.0 ldarg.2
      call native int System.RuntimeType::GetConstructors_native(class System.RuntimeType, int32)
      stloc list
      ldloc list ldc.i4.8 add ldind.i4 stloc n
      ldloc n newarr System.Reflection.ConstructorInfo stloc r
    Fill:
      ldloc np
      brfalse.s Loop
      ldloc np
      call void Vorn.SafeStringMarshal::GFree(native int)
    Loop:
      ldloc i
      ldloc n
      bge Done
      ldloc list ldloc i call native int System.RuntimeType::ListItem(native int, int32) stloc item
      ldarg.s kind
      switch (OMethod, OField, OProperty, OEvent, ONested, OMethod)
    OMethod:
      ldloc item ldarg.0 ldfld native int System.Type::_impl ldc.i4.0
      call class System.Reflection.MethodBase System.Reflection.RuntimeMethodInfo::GetMethodFromHandleInternalType_native(native int, native int, bool)
      stloc obj
      br Store
    OField:
      ldloc item ldarg.0 ldfld native int System.Type::_impl
      call class System.Reflection.FieldInfo System.Reflection.FieldInfo::internal_from_handle_type(native int, native int)
      stloc obj
      br Store
    OProperty:
      ldloc item ldarg.0 ldfld native int System.Type::_impl
      call class System.Reflection.PropertyInfo System.Reflection.RuntimePropertyInfo::internal_from_handle_type(native int, native int)
      stloc obj
      br Store
    OEvent:
      ldloc item ldarg.0 ldfld native int System.Type::_impl
      call class System.Reflection.EventInfo System.Reflection.RuntimeEventInfo::internal_from_handle_type(native int, native int)
      stloc obj
      br Store
    ONested:
      ldloc item
      call class System.Type System.Type::internal_from_handle(native int)
      stloc obj
    Store:
      ldloc r ldloc i ldloc obj stelem.ref
      ldloc i ldc.i4.1 add stloc i
      br Loop
    Done:
      ldloc list
      call void Vorn.RuntimeGPtrArrayHandle::GPtrArrayFree(native int)
      ldarg.s kind ldc.i4.2 blt.s Plain
      ldarg.s kind ldc.i4.3 bgt.s Plain
      ldloc r ldarg.0 ldarg.2 ldarg.s kind
      call object[] System.RuntimeType::FilterAccessorMembers(object[], class System.RuntimeType, int32, int32)
      ret
    Plain:
      ldloc r
      ret
    }

    // Properties and events pass the binding flags by their accessors: public when one accessor
    // is public (else they need NonPublic), static or instance by the first accessor, a static one
    // of a base class only with FlattenHierarchy, and one of a base class never with DeclaredOnly.
    .method assembly hidebysig static object[] FilterAccessorMembers(object[] r, class System.RuntimeType t, int32 flags,
        int32 kind) cil managed
    {
      .maxstack 8
      .locals init (object[] kept, int32 i, int32 n, class System.Reflection.MethodInfo a, class System.Reflection.MethodInfo b,
                    class System.Reflection.MemberInfo m, object[] res)
      ldarg.0 ldlen conv.i4 newarr System.Object stloc kept
    Next:
      ldloc i ldarg.0 ldlen conv.i4 bge Done
      ldarg.0 ldloc i ldelem.ref castclass System.Reflection.MemberInfo stloc m
      ldloc i ldc.i4.1 add stloc i
      ldarg.3 ldc.i4.2 bne.un.s Event
      ldloc m castclass System.Reflection.PropertyInfo ldc.i4.1 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::GetGetMethod(bool) stloc a
      ldloc m castclass System.Reflection.PropertyInfo ldc.i4.1 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::GetSetMethod(bool) stloc b
      br.s Accessors
    Event:
      ldloc m castclass System.Reflection.EventInfo ldc.i4.1 call instance class System.Reflection.MethodInfo System.Reflection.EventInfo::GetAddMethod(bool) stloc a
      ldloc m castclass System.Reflection.EventInfo ldc.i4.1 call instance class System.Reflection.MethodInfo System.Reflection.EventInfo::GetRemoveMethod(bool) stloc b
    Accessors:
      ldloc a brtrue.s HaveFirst
      ldloc b stloc a
      ldnull stloc b
    HaveFirst:
      ldloc a brfalse Next
      ldarg.2
      ldloc a call instance bool System.Reflection.MethodBase::get_IsPublic()
      ldloc b brfalse.s OnePublic
      ldloc b call instance bool System.Reflection.MethodBase::get_IsPublic() or
    OnePublic:
      ldloc a call instance bool System.Reflection.MethodBase::get_IsStatic()
      ldloc m callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType() ldarg.1 call bool System.Type::op_Equality(class System.Type, class System.Type)
      call bool System.RuntimeType::PassesFlags(int32, bool, bool, bool) brfalse Next
      ldloc kept ldloc n ldloc m stelem.ref
      ldloc n ldc.i4.1 add stloc n
      br Next
    Done:
      ldarg.3 ldc.i4.2 bne.un.s Events
      ldloc n newarr System.Reflection.PropertyInfo stloc res
      br.s Copy
    Events:
      ldloc n newarr System.Reflection.EventInfo stloc res
    Copy:
      ldloc kept ldloc res ldloc n call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldloc res ret
    }

    .method assembly hidebysig static bool PassesFlags(int32 flags, bool isPublic, bool isStatic, bool declaredHere) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 brfalse.s NonPublic
      ldc.i4.s 16 br.s Visibility
    NonPublic:
      ldc.i4.s 32
    Visibility:
      and brfalse.s No
      ldarg.2 brfalse.s Instance
      ldarg.0 ldc.i4.8 and brfalse.s No
      ldarg.3 brtrue.s Declared
      ldarg.0 ldc.i4.s 64 and brfalse.s No
      br.s Declared
    Instance:
      ldarg.0 ldc.i4.4 and brfalse.s No
    Declared:
      ldarg.3 brtrue.s Yes
      ldarg.0 ldc.i4.2 and brtrue.s No
    Yes:
      ldc.i4.1 ret
    No:
      ldc.i4.0 ret
    }

    .method assembly hidebysig static void ThrowAmbiguous() cil managed
    {
      .maxstack 8
      ldstr "Ambiguous match found."
      newobj instance void System.Reflection.AmbiguousMatchException::.ctor(string)
      throw
    }

    // The one member of the kind with that name; null when none, ambiguous when several.
    .method assembly hidebysig static object SingleMember(class System.RuntimeType t, string name, int32 flags, int32 kind)
        cil managed
    {
      .maxstack 8
      .locals init (object[] r)
      ldarg.1
      brtrue.s Have
      ldstr "name"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Have:
      ldarg.0 ldarg.1 ldarg.2 ldc.i4.0 ldarg.3
      call object[] System.RuntimeType::ListMembers(class System.RuntimeType, string, int32, int32, int32)
      stloc r
      ldloc r ldlen conv.i4
      brtrue.s Some
      ldnull
      ret
    Some:
      ldloc r ldlen conv.i4 ldc.i4.1
      beq.s One
      call void System.RuntimeType::ThrowAmbiguous()
    One:
      ldloc r ldc.i4.0 ldelem.ref
      ret
    }

    // The one method or constructor (kind 0 or 5) whose parameter types are exactly types.
    .method assembly hidebysig static class System.Reflection.MethodBase SelectByParameters(class System.RuntimeType t,
        string name, int32 flags, int32 kind, class System.Type[] types) cil managed
    {
      .maxstack 8
      .locals init (object[] r, int32 i, class System.Reflection.ParameterInfo[] ps, int32 j,
                    class System.Reflection.MethodBase found, class System.Reflection.MethodBase candidate)
      ldarg.s types
      brtrue.s Have
      ldstr "types"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Have:
      ldarg.1
      brtrue.s Named
      ldarg.3
      brtrue.s Named
      ldstr "name"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Named:
      ldarg.0 ldarg.1 ldarg.2 ldc.i4.0 ldarg.3
      call object[] System.RuntimeType::ListMembers(class System.RuntimeType, string, int32, int32, int32)
      stloc r
    Next:
      ldloc i
      ldloc r ldlen conv.i4
      bge Done
      ldloc r ldloc i ldelem.ref castclass System.Reflection.MethodBase stloc candidate
      ldloc i ldc.i4.1 add stloc i
      ldloc candidate
      callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters()
      stloc ps
      ldloc ps ldlen conv.i4
      ldarg.s types ldlen conv.i4
      bne.un Next
      ldc.i4.0 stloc j
    Param:
      ldloc j
      ldloc ps ldlen conv.i4
      bge.s Match
      ldloc ps ldloc j ldelem.ref
      callvirt instance class System.Type System.Reflection.ParameterInfo::get_ParameterType()
      ldarg.s types ldloc j ldelem.ref
      bne.un Next
      ldloc j ldc.i4.1 add stloc j
      br.s Param
    Match:
      ldloc found
      brfalse.s First
      call void System.RuntimeType::ThrowAmbiguous()
    First:
      ldloc candidate stloc found
      br Next
    Done:
      ldloc found
      ret
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0
      call string System.RuntimeType::GetName(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname virtual instance string get_Namespace() cil managed
    {
      .maxstack 8
      ldarg.0
      call string System.RuntimeType::GetNamespace(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname virtual instance string get_FullName() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.1
      ldc.i4.0
      call string System.RuntimeType::getFullName(class System.RuntimeType, bool, bool)
      ret
    }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldc.i4.0
      call string System.RuntimeType::getFullName(class System.RuntimeType, bool, bool)
      ret
    }

    .method public hidebysig virtual instance int32 GetArrayRank() cil managed
    {
      .maxstack 8
      ldarg.0
      call int32 System.RuntimeTypeHandle::GetArrayRank(class System.RuntimeType)
      ret
    }

    .method public hidebysig specialname virtual instance bool get_IsValueType() cil managed
    {
      .maxstack 8
      ldarg.0
      ldtoken System.ValueType
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      beq.s No
      ldarg.0
      ldtoken System.Enum
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      beq.s No
      ldtoken System.ValueType
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      ldarg.0
      call bool System.RuntimeTypeHandle::type_is_assignable_from(class System.Type, class System.Type)
      ret
    No:
      ldc.i4.0
      ret
    }

    // The type built from this generic definition and the given arguments.
    .method public hidebysig instance class System.Type MakeGenericType(class System.Type[] typeArguments) cil managed
    {
      .maxstack 3
      .locals init (class System.RuntimeType V_result)
      ldarg.1
      brtrue.s HaveArguments
      ldstr "typeArguments"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveArguments:
      ldarg.0
      ldarg.1
      ldloca.s V_result
      call void System.RuntimeType::MakeGenericType(class System.Type, class System.Type[], class System.RuntimeType&)
      ldloc.0
      ret
    }

    .method assembly hidebysig instance object CreateUninitialized() cil managed
    {
      .maxstack 8
      ldarg.0
      call object System.RuntimeType::CreateInstanceInternal(class System.RuntimeType)
      ret
    }
  }

  .class public auto ansi serializable sealed beforefieldinit Activator extends System.Object
  {
    .method public hidebysig static !!T CreateInstance<T>() cil managed
    {
      .maxstack 8
      ldtoken !!T
      call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      call object System.Activator::CreateInstance(class System.Type)
      unbox.any !!T
      ret
    }

    .method public hidebysig static object CreateInstance(class System.Type 'type') cil managed
    {
      .maxstack 8
      ldarg.0
      ldnull
      call object System.Activator::CreateInstance(class System.Type, object[])
      ret
    }

    // Runs the first public instance constructor whose parameters take the arguments (a value type
    // without arguments is its zeroed value).
    .method public hidebysig static object CreateInstance(class System.Type 'type', object[] args) cil managed
    {
      .param [2]
      .custom instance void System.ParamArrayAttribute::.ctor() = ( 01 00 00 00 )
      .maxstack 8
      .locals init (class System.Reflection.ConstructorInfo[] ctors, int32 i, int32 n, class System.Reflection.ParameterInfo[] ps,
                    int32 j, object a)
      ldarg.0
      brtrue.s Have
      ldstr "type"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Have:
      ldarg.1
      brfalse.s NoArgs
      ldarg.1 ldlen conv.i4 stloc n
    NoArgs:
      ldarg.0
      callvirt instance bool System.Type::get_IsValueType()
      brfalse.s Ctors
      ldloc n
      brtrue.s Ctors
      ldarg.0
      call instance class System.RuntimeType System.Type::AsRuntime()
      call object System.RuntimeType::CreateInstanceInternal(class System.RuntimeType)
      ret
    Ctors:
      ldarg.0
      ldc.i4.s 20
      call instance class System.Reflection.ConstructorInfo[] System.Type::GetConstructors(valuetype System.Reflection.BindingFlags)
      stloc ctors
    Next:
      ldloc i
      ldloc ctors ldlen conv.i4
      bge.s Missing
      ldloc ctors ldloc i ldelem.ref
      callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters()
      stloc ps
      ldloc i ldc.i4.1 add stloc i
      ldloc ps ldlen conv.i4 ldloc n
      bne.un.s Next
      ldc.i4.0 stloc j
    Param:
      ldloc j ldloc n
      bge.s Found
      ldarg.1 ldloc j ldelem.ref stloc a
      ldloc a
      brfalse.s Fits
      ldloc ps ldloc j ldelem.ref
      callvirt instance class System.Type System.Reflection.ParameterInfo::get_ParameterType()
      ldloc a
      call instance bool System.Type::IsInstanceOfType(object)
      brfalse.s Next
    Fits:
      ldloc j ldc.i4.1 add stloc j
      br.s Param
    Found:
      ldloc ctors ldloc i ldc.i4.1 sub ldelem.ref
      ldarg.1
      call instance object System.Reflection.ConstructorInfo::Invoke(object[])
      ret
    Missing:
      ldstr "Constructor on type not found."
      newobj instance void System.MissingMethodException::.ctor(string)
      throw
    }
  }
}

.namespace System.Reflection
{
  .class public abstract auto ansi serializable beforefieldinit MemberInfo extends System.Object
      implements System.Reflection.ICustomAttributeProvider
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method public hidebysig newslot specialname virtual instance string get_Name() cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method public hidebysig newslot specialname virtual instance class System.Type get_DeclaringType() cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method public hidebysig newslot specialname virtual instance class System.Type get_ReflectedType() cil managed
    { .maxstack 8 ldarg.0 callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType() ret }
    .method public hidebysig newslot specialname virtual instance valuetype System.Reflection.MemberTypes get_MemberType() cil managed
    { .maxstack 8 ldstr "The member is not supported by this reflection object." newobj instance void System.NotSupportedException::.ctor(string) throw }
    .method public hidebysig newslot specialname virtual instance class System.Reflection.Module get_Module() cil managed
    {
      .maxstack 8
      ldarg.0 callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType()
      callvirt instance class System.Reflection.Module System.Reflection.MemberInfo::get_Module()
      ret
    }
    .method public hidebysig newslot specialname virtual instance int32 get_MetadataToken() cil managed
    { .maxstack 8 ldstr "The member is not supported by this reflection object." newobj instance void System.InvalidOperationException::.ctor(string) throw }
    .method public hidebysig newslot virtual instance object[] GetCustomAttributes(bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldnull ldarg.1 call object[] System.Reflection.CustomAttribute::GetCustomAttributes(object, class System.Type, bool) ret }
    .method public hidebysig newslot virtual instance object[] GetCustomAttributes(class System.Type attributeType, bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) ret }
    .method public hidebysig newslot virtual instance bool IsDefined(class System.Type attributeType, bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) ldlen ldc.i4.0 cgt.un ret }
    .method public hidebysig newslot virtual instance class System.Collections.Generic.IList`1<class System.Reflection.CustomAttributeData> GetCustomAttributesData() cil managed
    {
      .maxstack 8
      ldarg.0 call object System.Reflection.CustomAttribute::RuntimeProvider(object)
      castclass System.Reflection.ICustomAttributeProvider
      call class System.Reflection.CustomAttributeData[] System.Reflection.CustomAttribute::GetCustomAttributesDataInternal(class System.Reflection.ICustomAttributeProvider)
      ret
    }

    .property instance class System.Type ReflectedType() { .get instance class System.Type System.Reflection.MemberInfo::get_ReflectedType() }
    .property instance valuetype System.Reflection.MemberTypes MemberType() { .get instance valuetype System.Reflection.MemberTypes System.Reflection.MemberInfo::get_MemberType() }
    .property instance class System.Reflection.Module Module() { .get instance class System.Reflection.Module System.Reflection.MemberInfo::get_Module() }
    .property instance int32 MetadataToken() { .get instance int32 System.Reflection.MemberInfo::get_MetadataToken() }
    .property instance string Name() { .get instance string System.Reflection.MemberInfo::get_Name() }
    .property instance class System.Type DeclaringType()
    {
      .get instance class System.Type System.Reflection.MemberInfo::get_DeclaringType()
    }
  }

  // Wraps another type; the runtime treats it as a user-defined type object.
  .class public sequential ansi serializable beforefieldinit TypeDelegator extends System.Type
  {
    .field family class System.Type typeImpl

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Type delegatingType) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Type::.ctor()
      ldarg.1
      brtrue.s HaveType
      ldstr "delegatingType"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveType:
      ldarg.0
      ldarg.1
      stfld class System.Type System.Reflection.TypeDelegator::typeImpl
      ret
    }

    .method public hidebysig specialname virtual instance class System.Type get_UnderlyingSystemType() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Type System.Reflection.TypeDelegator::typeImpl
      callvirt instance class System.Type System.Type::get_UnderlyingSystemType()
      ret
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Type System.Reflection.TypeDelegator::typeImpl
      callvirt instance string System.Reflection.MemberInfo::get_Name()
      ret
    }
  }

  .class public abstract auto ansi serializable beforefieldinit MethodBase extends System.Reflection.MemberInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MemberInfo::.ctor()
      ret
    }

    .method public hidebysig static class System.Reflection.MethodBase GetCurrentMethod() cil managed internalcall
    {
    }

    .method public hidebysig static class System.Reflection.MethodBase GetMethodFromHandle(
        valuetype System.RuntimeMethodHandle 'handle') cil managed
    {
      .maxstack 8
      ldarga.s 'handle'
      call instance native int System.RuntimeMethodHandle::get_Value()
      brtrue.s Known
      ldstr "The handle is invalid."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    Known:
      ldarga.s 'handle'
      call instance native int System.RuntimeMethodHandle::get_Value()
      ldc.i4.0
      conv.i
      ldc.i4.0
      call class System.Reflection.MethodBase System.Reflection.RuntimeMethodInfo::GetMethodFromHandleInternalType_native(
          native int, native int, bool)
      ret
    }

    .method public hidebysig static class System.Reflection.MethodBase GetMethodFromHandle(
        valuetype System.RuntimeMethodHandle 'handle', valuetype System.RuntimeTypeHandle declaringType) cil managed
    {
      .maxstack 8
      ldarga.s 'handle'
      call instance native int System.RuntimeMethodHandle::get_Value()
      brtrue.s Known
      ldstr "The handle is invalid."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    Known:
      ldarga.s 'handle'
      call instance native int System.RuntimeMethodHandle::get_Value()
      ldarga.s declaringType
      call instance native int System.RuntimeTypeHandle::get_Value()
      ldc.i4.1
      call class System.Reflection.MethodBase System.Reflection.RuntimeMethodInfo::GetMethodFromHandleInternalType_native(
          native int, native int, bool)
      ret
    }

    .method public hidebysig newslot virtual instance class System.Reflection.ParameterInfo[] GetParameters() cil managed
    {
      .maxstack 8
      ldstr "The member is not supported by this reflection object."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method public hidebysig newslot virtual instance class System.Type[] GetGenericArguments() cil managed
    {
      .maxstack 8
      ldstr "The member is not supported by this reflection object."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method public hidebysig newslot virtual instance object Invoke(object obj, object[] parameters) cil managed
    {
      .maxstack 8
      ldstr "The member is not supported by this reflection object."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method public hidebysig newslot specialname virtual instance valuetype System.Reflection.MethodAttributes get_Attributes() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance native int System.Reflection.MethodBase::get_Handle()
      call int32 System.Reflection.VornMethodInfo::get_method_attributes(native int)
      ret
    }

    .method public hidebysig newslot specialname virtual instance valuetype System.Reflection.CallingConventions get_CallingConvention() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance native int System.Reflection.MethodBase::get_Handle()
      call int32 System.Reflection.VornMethodInfo::GetCallingConvention(native int)
      ret
    }

    .method public hidebysig specialname instance valuetype System.RuntimeMethodHandle get_MethodHandle() cil managed
    {
      .maxstack 8
      .locals init (valuetype System.RuntimeMethodHandle h)
      ldloca.s h
      ldarg.0
      call instance native int System.Reflection.MethodBase::get_Handle()
      stfld native int System.RuntimeMethodHandle::m_handle
      ldloc.0
      ret
    }

    // The native method behind a runtime method or constructor object (both keep it first).
    .method assembly hidebysig instance native int get_Handle() cil managed
    {
      .maxstack 8
      ldarg.0
      isinst System.Reflection.RuntimeConstructorInfo
      brfalse.s Method
      ldarg.0
      castclass System.Reflection.RuntimeConstructorInfo
      ldfld native int System.Reflection.RuntimeConstructorInfo::mhandle
      ret
    Method:
      ldarg.0
      castclass System.Reflection.RuntimeMethodInfo
      ldfld native int System.Reflection.RuntimeMethodInfo::mhandle
      ret
    }

    .method public hidebysig specialname instance bool get_IsStatic() cil managed
    { .maxstack 8 ldarg.0 callvirt instance valuetype System.Reflection.MethodAttributes System.Reflection.MethodBase::get_Attributes() ldc.i4.s 0x10 and ldc.i4.0 cgt.un ret }
    .method public hidebysig specialname instance bool get_IsVirtual() cil managed
    { .maxstack 8 ldarg.0 callvirt instance valuetype System.Reflection.MethodAttributes System.Reflection.MethodBase::get_Attributes() ldc.i4.s 0x40 and ldc.i4.0 cgt.un ret }
    .method public hidebysig specialname instance bool get_IsAbstract() cil managed
    { .maxstack 8 ldarg.0 callvirt instance valuetype System.Reflection.MethodAttributes System.Reflection.MethodBase::get_Attributes() ldc.i4 0x400 and ldc.i4.0 cgt.un ret }
    .method public hidebysig specialname instance bool get_IsPublic() cil managed
    { .maxstack 8 ldarg.0 callvirt instance valuetype System.Reflection.MethodAttributes System.Reflection.MethodBase::get_Attributes() ldc.i4.7 and ldc.i4.6 ceq ret }
    .method public hidebysig specialname instance bool get_IsPrivate() cil managed
    { .maxstack 8 ldarg.0 callvirt instance valuetype System.Reflection.MethodAttributes System.Reflection.MethodBase::get_Attributes() ldc.i4.7 and ldc.i4.1 ceq ret }
    .method public hidebysig specialname instance bool get_IsConstructor() cil managed
    { .maxstack 8 ldarg.0 isinst System.Reflection.ConstructorInfo ldnull cgt.un ret }
    .method public hidebysig newslot specialname virtual instance bool get_IsGenericMethod() cil managed
    { .maxstack 8 ldc.i4.0 ret }
    .method public hidebysig newslot specialname virtual instance bool get_IsGenericMethodDefinition() cil managed
    { .maxstack 8 ldc.i4.0 ret }

    .method public hidebysig instance class System.Reflection.MethodBody GetMethodBody() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance native int System.Reflection.MethodBase::get_Handle()
      call class System.Reflection.MethodBody System.Reflection.RuntimeMethodInfo::GetMethodBodyInternal(native int)
      ret
    }

    .method assembly hidebysig static void ThrowConversion(object 'value', class System.Type 'type') cil managed
    {
      .maxstack 8
      ldstr "Object of type '"
      ldarg.0
      callvirt instance class System.Type System.Object::GetType()
      callvirt instance string System.Reflection.MemberInfo::get_Name()
      call string System.String::Concat(string, string)
      ldstr "' cannot be converted to type '"
      call string System.String::Concat(string, string)
      ldarg.1
      callvirt instance string System.Reflection.MemberInfo::get_Name()
      call string System.String::Concat(string, string)
      ldstr "'."
      call string System.String::Concat(string, string)
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    }

    // The value as the type takes it: null as a default value type (or null), an instance as it
    // is, a primitive widened without loss; anything else is the conversion error.
    .method assembly hidebysig static object ConvertArgument(object 'value', class System.Type 'type') cil managed
    {
      .maxstack 8
      .locals init (class System.RuntimeType src, class System.RuntimeType dst, class System.Array one, int32 length)
      ldarg.0
      brtrue.s Have
      ldarg.1
      callvirt instance bool System.Type::get_IsValueType()
      brfalse.s Null
      ldarg.1
      call instance class System.RuntimeType System.Type::AsRuntime()
      call object System.RuntimeType::CreateInstanceInternal(class System.RuntimeType)
      ret
    Null:
      ldnull
      ret
    Have:
      ldarg.1
      ldarg.0
      call instance bool System.Type::IsInstanceOfType(object)
      brfalse.s Widen
      ldarg.0
      ret
    Widen:
      ldarg.0
      callvirt instance class System.Type System.Object::GetType()
      castclass System.RuntimeType
      stloc src
      ldarg.1
      call instance class System.RuntimeType System.Type::AsRuntime()
      stloc dst
      ldloc src
      callvirt instance bool System.Type::get_IsValueType()
      brfalse.s Fail
      ldloc dst
      callvirt instance bool System.Type::get_IsValueType()
      brfalse.s Fail
      ldloca.s src
      ldloca.s dst
      ldc.i4.0
      call bool System.Array::CanChangePrimitive(class System.RuntimeType&, class System.RuntimeType&, bool)
      brfalse.s Fail
      ldc.i4.1
      stloc length
      ldloca.s one
      ldloc dst
      ldfld native int System.Type::_impl
      ldc.i4.1
      ldloca.s length
      conv.u
      ldc.i4.0
      conv.u
      call void System.Array::InternalCreate(class System.Array&, native int, int32, int32*, int32*)
      ldloc one
      ldarg.0
      ldc.i4.0
      callvirt instance void System.Array::SetValue(object, int32)
      ldloc one
      ldc.i4.0
      callvirt instance object System.Array::GetValue(int32)
      ret
    Fail:
      ldarg.0
      ldarg.1
      call void System.Reflection.MethodBase::ThrowConversion(object, class System.Type)
      ldnull
      ret
    }

    // The invoke plan of this method: kept on the runtime method and constructor objects, so the
    // parameter types are read once per method instead of once per call.
    .method assembly hidebysig instance class System.Reflection.InvokePlan GetInvokePlan() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.RuntimeMethodInfo rm, class System.Reflection.RuntimeConstructorInfo rc,
                    class System.Reflection.InvokePlan plan)
      ldarg.0 isinst System.Reflection.RuntimeMethodInfo stloc rm
      ldloc rm brfalse.s NotMethod
      ldloc rm ldfld class System.Reflection.InvokePlan System.Reflection.RuntimeMethodInfo::invoke_plan stloc plan
      ldloc plan brtrue.s Done
      ldarg.0 newobj instance void System.Reflection.InvokePlan::.ctor(class System.Reflection.MethodBase) stloc plan
      ldloc rm ldloc plan stfld class System.Reflection.InvokePlan System.Reflection.RuntimeMethodInfo::invoke_plan
      br.s Done
    NotMethod:
      ldarg.0 isinst System.Reflection.RuntimeConstructorInfo stloc rc
      ldloc rc brfalse.s Fresh
      ldloc rc ldfld class System.Reflection.InvokePlan System.Reflection.RuntimeConstructorInfo::invoke_plan stloc plan
      ldloc plan brtrue.s Done
      ldarg.0 newobj instance void System.Reflection.InvokePlan::.ctor(class System.Reflection.MethodBase) stloc plan
      ldloc rc ldloc plan stfld class System.Reflection.InvokePlan System.Reflection.RuntimeConstructorInfo::invoke_plan
      br.s Done
    Fresh:
      ldarg.0 newobj instance void System.Reflection.InvokePlan::.ctor(class System.Reflection.MethodBase) stloc plan
    Done:
      ldloc plan ret
    }

    // Invokes through InternalInvoke after checking the target, the argument count, each value and
    // open generics (see InvokeWithPlan).
    .method assembly hidebysig instance object InvokeChecked(object obj, object[] parameters, bool isCtor) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.0 call instance class System.Reflection.InvokePlan System.Reflection.MethodBase::GetInvokePlan()
      ldarg.1 ldarg.2 ldarg.3
      call instance object System.Reflection.MethodBase::InvokeWithPlan(class System.Reflection.InvokePlan, object, object[], bool)
      ret
    }

    // Invokes after checking the target, the argument count, each value and open generics;
    // argument pointers live on this frame's stack, which pins what they point into. Up to four
    // arguments without a by-ref keep their pointers and the references they point at in the words
    // of this frame, so such a call allocates nothing before the callee runs. A by-ref argument
    // works on a copy of the caller's value (a box handed in is never changed) kept in an array
    // whose final value goes back into the caller's array; the callee's exception comes wrapped in
    // TargetInvocationException. A method's first invocations go through InternalInvoke; after
    // one returns, its plan asks for the method's runtime-invoke wrapper (InvokePlan::FindEntry),
    // and later calls with a target the plan allows call that wrapper directly, a reference passed
    // by value being then its own argument word, not a pointer to it.
    .method assembly hidebysig instance object InvokeWithPlan(class System.Reflection.InvokePlan plan, object obj,
                                                             object[] parameters, bool isCtor) cil managed
    {
      .maxstack 8
      .locals init (int32 n, object[] vals, native int args, int32 i, class System.Type t, class System.Exception exc,
                    object result, object v, native int slot, valuetype System.Reflection.InvokeWords words,
                    native int held, bool direct, int32 targets)
      ldarg.1 ldfld class System.Type[] System.Reflection.InvokePlan::types ldlen conv.i4 stloc n
      ldarg.3
      brfalse.s NoArgs
      ldarg.3 ldlen conv.i4
      br.s CountArgs
    NoArgs:
      ldc.i4.0
    CountArgs:
      ldloc n
      beq.s CountOk
      ldstr "Parameter count mismatch."
      newobj instance void System.Reflection.TargetParameterCountException::.ctor(string)
      throw
    CountOk:
      ldarg.1 ldfld bool System.Reflection.InvokePlan::open
      brfalse.s Closed
      ldstr "Late bound operations cannot be performed on types or methods for which ContainsGenericParameters is true."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Closed:
      ldarg.s isCtor
      brtrue.s TargetOk
      ldarg.1 ldfld bool System.Reflection.InvokePlan::isStatic
      brtrue.s TargetOk
      ldarg.2
      brtrue.s HaveTarget
      ldstr "Non-static method requires a target."
      newobj instance void System.Reflection.TargetException::.ctor(string)
      throw
    HaveTarget:
      ldarg.2 callvirt instance class System.Type System.Object::GetType()
      ldarg.1 ldfld class System.Type System.Reflection.InvokePlan::declaring
      beq.s TargetOk
      ldarg.1 ldfld class System.Type System.Reflection.InvokePlan::declaring
      ldarg.2
      call instance bool System.Type::IsInstanceOfType(object)
      brtrue.s TargetOk
      ldstr "Object does not match target type."
      newobj instance void System.Reflection.TargetException::.ctor(string)
      throw
    TargetOk:
      ldarg.s isCtor
      brtrue.s Decided
      ldarg.1 volatile. ldfld int32 System.Reflection.InvokePlan::entryTargets stloc targets
      ldloc targets ldc.i4.1
      beq.s Direct
      ldloc targets ldc.i4.2
      bne.un.s Decided
      ldarg.2 callvirt instance class System.Type System.Object::GetType()
      ldarg.1 ldfld class System.Type System.Reflection.InvokePlan::declaring
      bne.un.s Decided
    Direct:
      ldc.i4.1 stloc direct
    Decided:
      ldloc n
      ldc.i4.4
      bgt.s Many
      ldloca.s words
      conv.u
      stloc args
      ldloc args
      ldc.i4.4 sizeof native int mul
      add
      stloc held
      ldarg.1 ldfld bool System.Reflection.InvokePlan::anyByRef
      brfalse.s Convert
      ldloc n
      newarr System.Object
      stloc vals
      br.s Convert
    Many:
      ldloc n
      newarr System.Object
      stloc vals
      ldloc n
      ldc.i4.1
      add
      sizeof native int
      mul
      conv.u
      localloc
      stloc args
    Convert:
      ldloc i
      ldloc n
      bge Call
      ldarg.1 ldfld class System.Type[] System.Reflection.InvokePlan::types ldloc i ldelem.ref stloc t
      ldarg.3 ldloc i ldelem.ref stloc v
      ldloc v brfalse.s Slow
      ldloc v callvirt instance class System.Type System.Object::GetType()
      ldloc t
      beq.s Exact
    Slow:
      ldloc v ldloc t
      call object System.Reflection.MethodBase::ConvertArgument(object, class System.Type)
      stloc v
    Exact:
      ldloc v brfalse.s Converted
      ldarg.1 ldfld uint8[] System.Reflection.InvokePlan::kinds ldloc i ldelem.u1
      ldc.i4.3
      bne.un.s Converted
      ldloc v call instance object System.Object::MemberwiseClone() stloc v
    Converted:
      ldloc args
      ldloc i conv.i sizeof native int mul add
      stloc slot
      ldloc direct
      brfalse.s Pointers
      ldarg.1 ldfld uint8[] System.Reflection.InvokePlan::kinds ldloc i ldelem.u1
      brtrue.s Pointers
      ldloc slot
      ldloca.s v ldind.i
      stind.i
      br Advance
    Pointers:
      ldloc vals
      brtrue.s InArray
      // The word at held[i] keeps the value's reference; the argument pointer is the payload of a
      // value type's box (null for a null nullable) or the address of that word.
      ldloc held ldloc i conv.i sizeof native int mul add
      ldloca.s v ldind.i
      stind.i
      ldarg.1 ldfld uint8[] System.Reflection.InvokePlan::kinds ldloc i ldelem.u1
      ldc.i4.1 and
      brfalse.s HeldReference
      ldloc v
      brfalse.s NullableNull
      ldloc slot
      ldloca.s v ldind.i
      sizeof native int ldc.i4.2 mul
      add
      stind.i
      br.s Advance
    HeldReference:
      ldloc slot
      ldloc held ldloc i conv.i sizeof native int mul add
      stind.i
      br.s Advance
    InArray:
      ldloc vals ldloc i ldloc v stelem.ref
      ldarg.1 ldfld uint8[] System.Reflection.InvokePlan::kinds ldloc i ldelem.u1
      ldc.i4.1 and
      brfalse.s Reference
      ldloc v
      brfalse.s NullableNull
      ldloc slot
      ldloc vals ldloc i ldelema System.Object
      ldind.i
      sizeof native int
      ldc.i4.2
      mul
      add
      stind.i
      br.s Advance
    NullableNull:
      ldloc slot
      ldc.i4.0
      conv.i
      stind.i
      br.s Advance
    Reference:
      ldloc slot
      ldloc vals ldloc i ldelema System.Object
      conv.u
      stind.i
    Advance:
      ldloc i ldc.i4.1 add stloc i
      br Convert
    Call:
      ldloc direct
      brfalse.s Internal
      ldarg.2
      ldloc args
      ldloca.s exc conv.u
      ldarg.1 ldfld native int System.Reflection.InvokePlan::entryCode
      ldarg.1 ldfld native int System.Reflection.InvokePlan::entry
      calli object(object, native int, native int, native int)
      stloc result
      ldloc exc
      brfalse.s WriteBack
      ldloc exc
      newobj instance void System.Reflection.TargetInvocationException::.ctor(class System.Exception)
      throw
    Internal:
      .try
      {
        ldarg.0
        ldarg.s isCtor
        brfalse.s Method
        castclass System.Reflection.RuntimeConstructorInfo
        ldarg.2
        ldloc args
        ldloca.s exc
        call instance object System.Reflection.RuntimeConstructorInfo::InternalInvoke(object, native int, class System.Exception&)
        stloc result
        leave.s Invoked
      Method:
        castclass System.Reflection.RuntimeMethodInfo
        ldarg.2
        ldloc args
        ldloca.s exc
        call instance object System.Reflection.RuntimeMethodInfo::InternalInvoke(object, native int, class System.Exception&)
        stloc result
        leave.s Invoked
      }
      catch System.Exception
      {
        newobj instance void System.Reflection.TargetInvocationException::.ctor(class System.Exception)
        throw
      }
    Invoked:
      ldloc exc
      brfalse.s Learn
      ldloc exc
      throw
    Learn:
      // The method has run once the ordinary way (its class is initialised): its plan may now
      // keep the wrapper for the calls that follow.
      ldarg.s isCtor
      brtrue.s WriteBack
      ldloc targets
      brtrue.s WriteBack
      ldarg.1 ldarg.0 call instance native int System.Reflection.MethodBase::get_Handle()
      call instance int32 System.Reflection.InvokePlan::FindEntry(native int) pop
    WriteBack:
      ldarg.1 ldfld bool System.Reflection.InvokePlan::anyByRef
      brfalse.s Done
      ldc.i4.0
      stloc i
    Back:
      ldloc i
      ldloc n
      bge.s Done
      ldarg.1 ldfld uint8[] System.Reflection.InvokePlan::kinds ldloc i ldelem.u1
      ldc.i4.2 and
      brfalse.s NextBack
      ldarg.3 ldloc i
      ldloc vals ldloc i ldelem.ref
      stelem.ref
    NextBack:
      ldloc i ldc.i4.1 add stloc i
      br.s Back
    Done:
      ldloc result
      ret
    }
  }

  // The words one Invoke of up to four arguments keeps on its caller's stack: four argument
  // pointers, then the four references they point at or into. Sixty-four bytes, so clearing them
  // on entry stays inline.
  .class assembly sequential ansi sealed beforefieldinit InvokeWords extends System.ValueType
  {
    .field assembly native int p0
    .field assembly native int p1
    .field assembly native int p2
    .field assembly native int p3
    .field assembly native int r0
    .field assembly native int r1
    .field assembly native int r2
    .field assembly native int r3
  }

  // What invoking a method needs of it, read once: each parameter's type with any by-ref removed
  // and its kind (bit 1 a value type, bit 2 passed by reference), whether any is by reference,
  // the declaring type, staticness, and whether the method or its type is still open. A method's
  // plan also keeps its runtime-invoke wrapper and target code once the runtime hands them out,
  // with the targets they may be called with (entryTargets: 0 not asked yet, 1 any target,
  // 2 a target of exactly the declaring type, -1 never); entryTargets is written last.
  .class assembly auto ansi sealed beforefieldinit InvokePlan extends System.Object
  {
    .field assembly class System.Type[] types
    .field assembly uint8[] kinds
    .field assembly bool anyByRef
    .field assembly class System.Type declaring
    .field assembly bool isStatic
    .field assembly bool open
    .field assembly native int entry
    .field assembly native int entryCode
    .field assembly int32 entryTargets

    // Asks the runtime for the method's wrapper and keeps the answer, except "not yet" (its class
    // is still being initialised, by a class constructor that invokes its own methods), which is
    // asked again after the next ordinary invoke.
    .method assembly hidebysig instance int32 FindEntry(native int 'method') cil managed
    {
      .maxstack 8
      .locals init (native int wrapper, native int code, int32 targets)
      ldarg.1 ldloca.s wrapper ldloca.s code
      call int32 System.Reflection.RuntimeMethodInfo::GetInvokeEntry(native int, native int&, native int&)
      stloc targets
      ldloc targets ldc.i4.0
      ble.s Keep
      ldarg.0 ldloc wrapper stfld native int System.Reflection.InvokePlan::entry
      ldarg.0 ldloc code stfld native int System.Reflection.InvokePlan::entryCode
    Keep:
      ldarg.0 ldloc targets volatile. stfld int32 System.Reflection.InvokePlan::entryTargets
      ldloc targets
      ret
    }

    .method assembly hidebysig specialname rtspecialname instance void .ctor(class System.Reflection.MethodBase m) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.ParameterInfo[] ps, int32 n, int32 i, class System.Type t, int32 kind)
      ldarg.0 call instance void System.Object::.ctor()
      ldarg.1 callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters() stloc ps
      ldloc ps ldlen conv.i4 stloc n
      ldarg.0 ldloc n newarr System.Type stfld class System.Type[] System.Reflection.InvokePlan::types
      ldarg.0 ldloc n newarr System.Byte stfld uint8[] System.Reflection.InvokePlan::kinds
    Next:
      ldloc i ldloc n bge Params
      ldloc ps ldloc i ldelem.ref callvirt instance class System.Type System.Reflection.ParameterInfo::get_ParameterType() stloc t
      ldc.i4.0 stloc kind
      ldloc t call instance bool System.Type::get_IsByRef() brfalse.s Plain
      ldloc t call instance class System.Type System.Type::GetElementType() stloc t
      ldc.i4.2 stloc kind
      ldarg.0 ldc.i4.1 stfld bool System.Reflection.InvokePlan::anyByRef
    Plain:
      ldloc t callvirt instance bool System.Type::get_IsValueType() brfalse.s Store
      ldloc kind ldc.i4.1 or stloc kind
    Store:
      ldarg.0 ldfld class System.Type[] System.Reflection.InvokePlan::types ldloc i ldloc t stelem.ref
      ldarg.0 ldfld uint8[] System.Reflection.InvokePlan::kinds ldloc i ldloc kind conv.u1 stelem.i1
      ldloc i ldc.i4.1 add stloc i
      br Next
    Params:
      ldarg.0 ldarg.1 callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType() stfld class System.Type System.Reflection.InvokePlan::declaring
      ldarg.0 ldarg.1 call instance bool System.Reflection.MethodBase::get_IsStatic() stfld bool System.Reflection.InvokePlan::isStatic
      ldarg.0
      ldarg.1 callvirt instance bool System.Reflection.MethodBase::get_IsGenericMethodDefinition()
      ldarg.0 ldfld class System.Type System.Reflection.InvokePlan::declaring call instance bool System.Type::get_ContainsGenericParameters()
      or
      stfld bool System.Reflection.InvokePlan::open
      ret
    }
  }

  .class public abstract auto ansi serializable beforefieldinit MethodInfo extends System.Reflection.MethodBase
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MethodBase::.ctor()
      ret
    }

    .method public hidebysig newslot specialname virtual instance class System.Type get_ReturnType() cil managed
    { .maxstack 8 ldnull ret }
    .method public hidebysig newslot virtual instance class System.Reflection.MethodInfo MakeGenericMethod(class System.Type[] typeArguments) cil managed
    { .maxstack 8 ldstr "The method is not a generic method definition." newobj instance void System.InvalidOperationException::.ctor(string) throw }
    .method public hidebysig newslot virtual instance class System.Reflection.MethodInfo GetGenericMethodDefinition() cil managed
    { .maxstack 8 ldstr "The method is not a generic method." newobj instance void System.InvalidOperationException::.ctor(string) throw }
    .method public hidebysig newslot virtual instance class System.Reflection.MethodInfo GetBaseDefinition() cil managed
    { .maxstack 8 ldarg.0 ret }
    .method public hidebysig specialname virtual instance valuetype System.Reflection.MemberTypes get_MemberType() cil managed
    { .maxstack 8 ldc.i4.8 ret }
    .method public hidebysig newslot virtual instance class System.Delegate CreateDelegate(class System.Type delegateType) cil managed
    { .maxstack 8 ldarg.1 ldarg.0 call class System.Delegate System.Delegate::CreateDelegate(class System.Type, class System.Reflection.MethodInfo) ret }
    .method public hidebysig newslot virtual instance class System.Delegate CreateDelegate(class System.Type delegateType, object target) cil managed
    { .maxstack 8 ldarg.1 ldarg.2 ldarg.0 call class System.Delegate System.Delegate::CreateDelegate(class System.Type, object, class System.Reflection.MethodInfo) ret }
    .property instance class System.Type ReturnType() { .get instance class System.Type System.Reflection.MethodInfo::get_ReturnType() }
  }

  .class public abstract auto ansi serializable beforefieldinit ConstructorInfo extends System.Reflection.MethodBase
  {
    .method public hidebysig specialname virtual instance valuetype System.Reflection.MemberTypes get_MemberType() cil managed
    { .maxstack 8 ldc.i4.1 ret }
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MethodBase::.ctor()
      ret
    }

    .method public hidebysig instance object Invoke(object[] parameters) cil managed
    {
      .maxstack 8
      ldarg.0 ldnull ldarg.1 ldc.i4.1
      call instance object System.Reflection.MethodBase::InvokeChecked(object, object[], bool)
      ret
    }

    .method public hidebysig virtual instance object Invoke(object obj, object[] parameters) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 ldarg.2 ldarg.1 ldnull ceq
      call instance object System.Reflection.MethodBase::InvokeChecked(object, object[], bool)
      ret
    }
  }

  .class public abstract auto ansi serializable beforefieldinit FieldInfo extends System.Reflection.MemberInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MemberInfo::.ctor()
      ret
    }

    .method assembly hidebysig static class System.Reflection.FieldInfo internal_from_handle_type(native int field_handle,
        native int type_handle) cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Runtime.InteropServices.MarshalAsAttribute get_marshal_info()
        cil managed internalcall
    {
    }

    .method public hidebysig static class System.Reflection.FieldInfo GetFieldFromHandle(
        valuetype System.RuntimeFieldHandle handle) cil managed
    {
      .maxstack 8
      ldarga.s 0
      call instance native int System.RuntimeFieldHandle::get_Value()
      brtrue.s Known
      ldstr "The handle is invalid."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    Known:
      ldarga.s 0
      call instance native int System.RuntimeFieldHandle::get_Value()
      ldc.i4.0
      conv.i
      call class System.Reflection.FieldInfo System.Reflection.FieldInfo::internal_from_handle_type(native int, native int)
      ret
    }

    .method assembly hidebysig instance class System.Reflection.RuntimeFieldInfo AsRuntime() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeFieldInfo ret }
    .method public hidebysig specialname instance class System.Type get_FieldType() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime() ldfld class System.Type System.Reflection.RuntimeFieldInfo::'type' ret }
    .method public hidebysig specialname instance valuetype System.Reflection.FieldAttributes get_Attributes() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime() ldfld int32 System.Reflection.RuntimeFieldInfo::attrs ret }
    .method public hidebysig specialname instance bool get_IsStatic() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.FieldAttributes System.Reflection.FieldInfo::get_Attributes() ldc.i4.s 0x10 and ldc.i4.0 cgt.un ret }
    .method public hidebysig specialname instance bool get_IsLiteral() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.FieldAttributes System.Reflection.FieldInfo::get_Attributes() ldc.i4.s 0x40 and ldc.i4.0 cgt.un ret }
    .method public hidebysig specialname instance bool get_IsInitOnly() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.FieldAttributes System.Reflection.FieldInfo::get_Attributes() ldc.i4.s 0x20 and ldc.i4.0 cgt.un ret }
    .method public hidebysig specialname virtual instance class System.Type get_DeclaringType() cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime()
      ldc.i4.1
      call instance class System.RuntimeType System.Reflection.RuntimeFieldInfo::GetParentType(bool)
      ret
    }
    .method public hidebysig instance object GetValue(object obj) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime()
      ldarg.1
      call instance object System.Reflection.RuntimeFieldInfo::GetValueInternal(object)
      ret
    }
    .method public hidebysig instance void SetValue(object obj, object 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ldarg.2
      ldarg.0 call instance class System.Type System.Reflection.FieldInfo::get_FieldType()
      call object System.Reflection.MethodBase::ConvertArgument(object, class System.Type)
      call void System.Reflection.RuntimeFieldInfo::SetValueInternal(class System.Reflection.FieldInfo, object, object)
      ret
    }
    .method public hidebysig specialname virtual instance valuetype System.Reflection.MemberTypes get_MemberType() cil managed
    { .maxstack 8 ldc.i4.4 ret }
    .method public hidebysig specialname virtual instance class System.Type get_ReflectedType() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime() ldc.i4.0 call instance class System.RuntimeType System.Reflection.RuntimeFieldInfo::GetParentType(bool) ret }
    .method public hidebysig specialname virtual instance int32 get_MetadataToken() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime() call int32 System.Reflection.RuntimeFieldInfo::get_metadata_token(class System.Reflection.RuntimeFieldInfo) ret }
    .method public hidebysig instance object GetRawConstantValue() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime() call instance object System.Reflection.RuntimeFieldInfo::GetRawConstantValue() ret }
    .method public hidebysig instance object GetValueDirect(valuetype System.TypedReference obj) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime()
      ldarga.s obj conv.u
      call object System.RuntimeFieldHandle::GetValueDirect(class System.Reflection.RuntimeFieldInfo, valuetype System.TypedReference*)
      ret
    }
    .method public hidebysig instance void SetValueDirect(valuetype System.TypedReference obj, object 'value') cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime()
      ldarga.s obj conv.u
      ldarg.2 ldarg.0 call instance class System.Type System.Reflection.FieldInfo::get_FieldType()
      call object System.Reflection.MethodBase::ConvertArgument(object, class System.Type)
      call void System.RuntimeFieldHandle::SetValueDirect(class System.Reflection.RuntimeFieldInfo, valuetype System.TypedReference*, object)
      ret
    }
    .method public hidebysig instance class System.Type[] GetRequiredCustomModifiers() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime() ldc.i4.0 ldc.i4.m1 call instance class System.Type[] System.Reflection.RuntimeFieldInfo::GetTypeModifiers(bool, int32) call class System.Type[] System.Type::OrEmpty(class System.Type[]) ret }
    .method public hidebysig instance class System.Type[] GetOptionalCustomModifiers() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeFieldInfo System.Reflection.FieldInfo::AsRuntime() ldc.i4.1 ldc.i4.m1 call instance class System.Type[] System.Reflection.RuntimeFieldInfo::GetTypeModifiers(bool, int32) call class System.Type[] System.Type::OrEmpty(class System.Type[]) ret }
    .property instance class System.Type FieldType() { .get instance class System.Type System.Reflection.FieldInfo::get_FieldType() }
    .property instance valuetype System.Reflection.FieldAttributes Attributes() { .get instance valuetype System.Reflection.FieldAttributes System.Reflection.FieldInfo::get_Attributes() }
  }

  .class public abstract auto ansi serializable beforefieldinit PropertyInfo extends System.Reflection.MemberInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MemberInfo::.ctor()
      ret
    }

    .method assembly hidebysig instance valuetype System.Reflection.VornPropertyInfo Info() cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Reflection.VornPropertyInfo info)
      ldarg.0
      castclass System.Reflection.RuntimePropertyInfo
      ldloca.s info
      ldc.i4.s 63
      call void System.Reflection.RuntimePropertyInfo::get_property_info(class System.Reflection.RuntimePropertyInfo,
          valuetype System.Reflection.VornPropertyInfo&, int32)
      ldloc.0
      ret
    }
    .method public hidebysig specialname instance class System.Reflection.MethodInfo get_GetMethod() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornPropertyInfo System.Reflection.PropertyInfo::Info() ldfld class System.Reflection.MethodInfo System.Reflection.VornPropertyInfo::get_method ret }
    .method public hidebysig specialname instance class System.Reflection.MethodInfo get_SetMethod() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornPropertyInfo System.Reflection.PropertyInfo::Info() ldfld class System.Reflection.MethodInfo System.Reflection.VornPropertyInfo::set_method ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetGetMethod() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::GetGetMethod(bool) ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetSetMethod() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::GetSetMethod(bool) ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetGetMethod(bool nonPublic) cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_GetMethod() ldarg.1 call class System.Reflection.MethodInfo System.Reflection.PropertyInfo::Visible(class System.Reflection.MethodInfo, bool) ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetSetMethod(bool nonPublic) cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_SetMethod() ldarg.1 call class System.Reflection.MethodInfo System.Reflection.PropertyInfo::Visible(class System.Reflection.MethodInfo, bool) ret }
    .method assembly hidebysig static class System.Reflection.MethodInfo Visible(class System.Reflection.MethodInfo m, bool nonPublic) cil managed
    {
      .maxstack 8
      ldarg.0 brfalse.s None
      ldarg.1 brtrue.s Keep
      ldarg.0 call instance bool System.Reflection.MethodBase::get_IsPublic() brtrue.s Keep
    None:
      ldnull ret
    Keep:
      ldarg.0 ret
    }
    .method public hidebysig specialname instance bool get_CanRead() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_GetMethod() ldnull cgt.un ret }
    .method public hidebysig specialname instance bool get_CanWrite() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_SetMethod() ldnull cgt.un ret }
    .method public hidebysig specialname virtual instance valuetype System.Reflection.MemberTypes get_MemberType() cil managed
    { .maxstack 8 ldc.i4.s 16 ret }
    .method public hidebysig specialname virtual instance class System.Type get_ReflectedType() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornPropertyInfo System.Reflection.PropertyInfo::Info() ldfld class System.Type System.Reflection.VornPropertyInfo::parent ret }
    .method public hidebysig specialname virtual instance int32 get_MetadataToken() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimePropertyInfo call int32 System.Reflection.RuntimePropertyInfo::get_metadata_token(class System.Reflection.RuntimePropertyInfo) ret }
    .method public hidebysig newslot virtual instance object GetConstantValue() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimePropertyInfo call object System.Reflection.RuntimePropertyInfo::get_default_value(class System.Reflection.RuntimePropertyInfo) ret }
    .method public hidebysig instance class System.Type[] GetRequiredCustomModifiers() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimePropertyInfo ldc.i4.0 ldc.i4.m1 call class System.Type[] System.Reflection.RuntimePropertyInfo::GetTypeModifiers(class System.Reflection.RuntimePropertyInfo, bool, int32) call class System.Type[] System.Type::OrEmpty(class System.Type[]) ret }
    .method public hidebysig instance class System.Type[] GetOptionalCustomModifiers() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimePropertyInfo ldc.i4.1 ldc.i4.m1 call class System.Type[] System.Reflection.RuntimePropertyInfo::GetTypeModifiers(class System.Reflection.RuntimePropertyInfo, bool, int32) call class System.Type[] System.Type::OrEmpty(class System.Type[]) ret }
    .method public hidebysig specialname instance valuetype System.Reflection.PropertyAttributes get_Attributes() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornPropertyInfo System.Reflection.PropertyInfo::Info() ldfld int32 System.Reflection.VornPropertyInfo::attrs ret }
    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornPropertyInfo System.Reflection.PropertyInfo::Info() ldfld string System.Reflection.VornPropertyInfo::name ret }
    .method public hidebysig specialname virtual instance class System.Type get_DeclaringType() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornPropertyInfo System.Reflection.PropertyInfo::Info() ldfld class System.Type System.Reflection.VornPropertyInfo::declaring_type ret }
    .method public hidebysig specialname instance class System.Type get_PropertyType() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.ParameterInfo[] ps)
      ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_GetMethod()
      dup brfalse.s Setter
      callvirt instance class System.Type System.Reflection.MethodInfo::get_ReturnType()
      ret
    Setter:
      pop
      ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_SetMethod()
      callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters()
      stloc ps
      ldloc ps ldloc ps ldlen conv.i4 ldc.i4.1 sub ldelem.ref
      callvirt instance class System.Type System.Reflection.ParameterInfo::get_ParameterType()
      ret
    }
    .method public hidebysig instance class System.Reflection.ParameterInfo[] GetIndexParameters() cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_GetMethod()
      dup brfalse.s None
      callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters()
      ret
    None:
      pop
      ldc.i4.0 newarr System.Reflection.ParameterInfo
      ret
    }
    .method public hidebysig instance object GetValue(object obj) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldnull call instance object System.Reflection.PropertyInfo::GetValue(object, object[]) ret }
    .method public hidebysig instance object GetValue(object obj, object[] index) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_GetMethod()
      dup brtrue.s Have
      pop ldstr "Property get method not found." newobj instance void System.ArgumentException::.ctor(string) throw
    Have:
      ldarg.1 ldarg.2
      callvirt instance object System.Reflection.MethodBase::Invoke(object, object[])
      ret
    }
    .method public hidebysig instance void SetValue(object obj, object 'value') cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldnull call instance void System.Reflection.PropertyInfo::SetValue(object, object, object[]) ret }
    .method public hidebysig instance void SetValue(object obj, object 'value', object[] index) cil managed
    {
      .maxstack 8
      .locals init (object[] args, int32 n)
      ldarg.3 brfalse.s NoIndex
      ldarg.3 ldlen conv.i4 stloc n
    NoIndex:
      ldloc n ldc.i4.1 add newarr System.Object stloc args
      ldloc n brfalse.s Value
      ldarg.3 ldloc args ldloc n
      call void System.Array::Copy(class System.Array, class System.Array, int32)
    Value:
      ldloc args ldloc n ldarg.2 stelem.ref
      ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.PropertyInfo::get_SetMethod()
      dup brtrue.s Have
      pop ldstr "Property set method not found." newobj instance void System.ArgumentException::.ctor(string) throw
    Have:
      ldarg.1 ldloc args
      callvirt instance object System.Reflection.MethodBase::Invoke(object, object[])
      pop
      ret
    }
  }

  .class public abstract auto ansi serializable beforefieldinit EventInfo extends System.Reflection.MemberInfo
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MemberInfo::.ctor()
      ret
    }

    .method assembly hidebysig instance valuetype System.Reflection.VornEventInfo Info() cil managed
    {
      .maxstack 8
      .locals init (valuetype System.Reflection.VornEventInfo info)
      ldarg.0 castclass System.Reflection.RuntimeEventInfo ldloca.s info
      call void System.Reflection.RuntimeEventInfo::get_event_info(class System.Reflection.RuntimeEventInfo, valuetype System.Reflection.VornEventInfo&)
      ldloc.0 ret
    }
    .method public hidebysig specialname virtual instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornEventInfo System.Reflection.EventInfo::Info() ldfld string System.Reflection.VornEventInfo::name ret }
    .method public hidebysig specialname virtual instance class System.Type get_DeclaringType() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornEventInfo System.Reflection.EventInfo::Info() ldfld class System.Type System.Reflection.VornEventInfo::declaring_type ret }
    .method public hidebysig specialname virtual instance class System.Type get_ReflectedType() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornEventInfo System.Reflection.EventInfo::Info() ldfld class System.Type System.Reflection.VornEventInfo::reflected_type ret }
    .method public hidebysig specialname virtual instance valuetype System.Reflection.MemberTypes get_MemberType() cil managed
    { .maxstack 8 ldc.i4.2 ret }
    .method public hidebysig specialname virtual instance int32 get_MetadataToken() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeEventInfo call int32 System.Reflection.RuntimeEventInfo::get_metadata_token(class System.Reflection.RuntimeEventInfo) ret }
    .method public hidebysig specialname instance valuetype System.Reflection.EventAttributes get_Attributes() cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornEventInfo System.Reflection.EventInfo::Info() ldfld int32 System.Reflection.VornEventInfo::attrs ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetAddMethod() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.0 call instance class System.Reflection.MethodInfo System.Reflection.EventInfo::GetAddMethod(bool) ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetRemoveMethod() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.0 call instance class System.Reflection.MethodInfo System.Reflection.EventInfo::GetRemoveMethod(bool) ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetRaiseMethod() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.0 call instance class System.Reflection.MethodInfo System.Reflection.EventInfo::GetRaiseMethod(bool) ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetAddMethod(bool nonPublic) cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornEventInfo System.Reflection.EventInfo::Info() ldfld class System.Reflection.MethodInfo System.Reflection.VornEventInfo::add_method ldarg.1 call class System.Reflection.MethodInfo System.Reflection.PropertyInfo::Visible(class System.Reflection.MethodInfo, bool) ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetRemoveMethod(bool nonPublic) cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornEventInfo System.Reflection.EventInfo::Info() ldfld class System.Reflection.MethodInfo System.Reflection.VornEventInfo::remove_method ldarg.1 call class System.Reflection.MethodInfo System.Reflection.PropertyInfo::Visible(class System.Reflection.MethodInfo, bool) ret }
    .method public hidebysig instance class System.Reflection.MethodInfo GetRaiseMethod(bool nonPublic) cil managed
    { .maxstack 8 ldarg.0 call instance valuetype System.Reflection.VornEventInfo System.Reflection.EventInfo::Info() ldfld class System.Reflection.MethodInfo System.Reflection.VornEventInfo::raise_method ldarg.1 call class System.Reflection.MethodInfo System.Reflection.PropertyInfo::Visible(class System.Reflection.MethodInfo, bool) ret }
    // The delegate type the add method takes.
    .method public hidebysig specialname instance class System.Type get_EventHandlerType() cil managed
    {
      .maxstack 8
      ldarg.0 ldc.i4.1 call instance class System.Reflection.MethodInfo System.Reflection.EventInfo::GetAddMethod(bool)
      callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters()
      ldc.i4.0 ldelem.ref callvirt instance class System.Type System.Reflection.ParameterInfo::get_ParameterType()
      ret
    }
    .method public hidebysig instance void AddEventHandler(object target, class System.Delegate handler) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.EventInfo::GetAddMethod()
      dup brtrue.s Have
      pop ldstr "Cannot add the event handler since no public add method exists for the event."
      newobj instance void System.InvalidOperationException::.ctor(string) throw
    Have:
      ldarg.1 ldarg.2 call object[] System.Reflection.EventInfo::One(object)
      callvirt instance object System.Reflection.MethodBase::Invoke(object, object[]) pop
      ret
    }
    .method public hidebysig instance void RemoveEventHandler(object target, class System.Delegate handler) cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.MethodInfo System.Reflection.EventInfo::GetRemoveMethod()
      dup brtrue.s Have
      pop ldstr "Cannot remove the event handler since no public remove method exists for the event."
      newobj instance void System.InvalidOperationException::.ctor(string) throw
    Have:
      ldarg.1 ldarg.2 call object[] System.Reflection.EventInfo::One(object)
      callvirt instance object System.Reflection.MethodBase::Invoke(object, object[]) pop
      ret
    }
    .method private hidebysig static object[] One(object 'value') cil managed
    { .maxstack 8 ldc.i4.1 newarr System.Object dup ldc.i4.0 ldarg.0 stelem.ref ret }
    .property instance class System.Type EventHandlerType() { .get instance class System.Type System.Reflection.EventInfo::get_EventHandlerType() }
    .property instance valuetype System.Reflection.EventAttributes Attributes() { .get instance valuetype System.Reflection.EventAttributes System.Reflection.EventInfo::get_Attributes() }
  }

  .class public auto ansi serializable beforefieldinit ParameterInfo extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method public hidebysig newslot specialname virtual instance string get_Name() cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method public hidebysig newslot specialname virtual instance class System.Type get_ParameterType() cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method public hidebysig newslot specialname virtual instance int32 get_Position() cil managed
    {
      .maxstack 8
      ldc.i4.0
      ret
    }

    .method public hidebysig newslot specialname virtual instance valuetype System.Reflection.ParameterAttributes get_Attributes() cil managed
    {
      .maxstack 8
      ldc.i4.0
      ret
    }

    .method public hidebysig newslot specialname virtual instance class System.Reflection.MemberInfo get_Member() cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method public hidebysig newslot specialname virtual instance object get_DefaultValue() cil managed
    {
      .maxstack 8
      ldnull
      ret
    }

    .method public hidebysig newslot specialname virtual instance bool get_HasDefaultValue() cil managed
    {
      .maxstack 8
      ldc.i4.0
      ret
    }

    .method public hidebysig specialname instance bool get_IsIn() cil managed
    {
      .maxstack 8
      ldarg.0
      callvirt instance valuetype System.Reflection.ParameterAttributes System.Reflection.ParameterInfo::get_Attributes()
      ldc.i4 1
      and
      ldc.i4.0
      cgt.un
      ret
    }

    .method public hidebysig specialname instance bool get_IsOut() cil managed
    {
      .maxstack 8
      ldarg.0
      callvirt instance valuetype System.Reflection.ParameterAttributes System.Reflection.ParameterInfo::get_Attributes()
      ldc.i4 2
      and
      ldc.i4.0
      cgt.un
      ret
    }

    .method public hidebysig specialname instance bool get_IsOptional() cil managed
    {
      .maxstack 8
      ldarg.0
      callvirt instance valuetype System.Reflection.ParameterAttributes System.Reflection.ParameterInfo::get_Attributes()
      ldc.i4 16
      and
      ldc.i4.0
      cgt.un
      ret
    }

    .property instance string Name() { .get instance string System.Reflection.ParameterInfo::get_Name() }
    .property instance class System.Type ParameterType()
    {
      .get instance class System.Type System.Reflection.ParameterInfo::get_ParameterType()
    }
    .property instance int32 Position() { .get instance int32 System.Reflection.ParameterInfo::get_Position() }
  }

  // A module of an assembly; the runtime's modules are RuntimeModule objects, whose fields the
  // runtime fills. Resolve* take a metadata token of this module (and the generic arguments its
  // signatures refer to) and raise ArgumentOutOfRangeException for a row outside its table and
  // ArgumentException for a token of another kind.
  .class public abstract auto ansi serializable beforefieldinit Module extends System.Object
      implements System.Reflection.ICustomAttributeProvider
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method assembly hidebysig instance class System.Reflection.RuntimeModule AsRuntime() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeModule ret }
    .method assembly hidebysig instance native int Image() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeModule System.Reflection.Module::AsRuntime() ldfld native int System.Reflection.RuntimeModule::_impl ret }

    .method public hidebysig specialname instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeModule System.Reflection.Module::AsRuntime() ldfld string System.Reflection.RuntimeModule::name ret }
    .method public hidebysig specialname instance string get_ScopeName() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeModule System.Reflection.Module::AsRuntime() ldfld string System.Reflection.RuntimeModule::scopename ret }
    .method public hidebysig specialname instance string get_FullyQualifiedName() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeModule System.Reflection.Module::AsRuntime() ldfld string System.Reflection.RuntimeModule::fqname ret }
    .method public hidebysig specialname instance class System.Reflection.Assembly get_Assembly() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeModule System.Reflection.Module::AsRuntime() ldfld class System.Reflection.Assembly System.Reflection.RuntimeModule::owner_assembly ret }
    .method public hidebysig specialname instance int32 get_MetadataToken() cil managed
    { .maxstack 8 ldarg.0 call int32 System.Reflection.RuntimeModule::get_MetadataToken(class System.Reflection.Module) ret }
    .method public hidebysig specialname instance int32 get_MDStreamVersion() cil managed
    { .maxstack 8 ldarg.0 call instance native int System.Reflection.Module::Image() call int32 System.Reflection.RuntimeModule::GetMDStreamVersion(native int) ret }
    .method public hidebysig instance class System.Type[] GetTypes() cil managed
    { .maxstack 8 ldarg.0 call instance native int System.Reflection.Module::Image() call class System.Type[] System.Reflection.RuntimeModule::InternalGetTypes(native int) ret }
    .method public hidebysig instance class System.Type GetType(string className) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 ldc.i4.0 call instance class System.Type System.Reflection.Module::GetType(string, bool, bool) ret }
    .method public hidebysig instance class System.Type GetType(string className, bool throwOnError, bool ignoreCase) cil managed
    {
      .maxstack 8
      ldarg.1 brtrue.s Have
      ldstr "className" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.0 call instance class System.Reflection.Assembly System.Reflection.Module::get_Assembly()
      ldarg.0 ldarg.1 ldarg.2 ldarg.3
      call instance class System.Type System.Reflection.Assembly::InternalGetType(class System.Reflection.Module, string, bool, bool)
      ret
    }
    .method public hidebysig instance object[] GetCustomAttributes(bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributes(object, class System.Type, bool) ret }
    .method public hidebysig instance object[] GetCustomAttributes(class System.Type attributeType, bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) ret }
    .method public hidebysig virtual instance string ToString() cil managed
    { .maxstack 8 ldarg.0 call instance string System.Reflection.Module::get_ScopeName() ret }

    // ---- token resolution ----

    .method private hidebysig static native int[] Handles(class System.Type[] types) cil managed
    {
      .maxstack 8
      .locals init (native int[] handles, int32 i)
      ldarg.0 brtrue.s Have
      ldnull ret
    Have:
      ldarg.0 ldlen conv.i4 newarr System.IntPtr stloc handles
    Next:
      ldloc i ldarg.0 ldlen conv.i4 bge.s Done
      ldarg.0 ldloc i ldelem.ref brtrue.s Element
      ldstr "genericArguments" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Element:
      ldloc handles ldloc i
      ldarg.0 ldloc i ldelem.ref call instance class System.RuntimeType System.Type::AsRuntime() ldfld native int System.Type::_impl
      stelem.i
      ldloc i ldc.i4.1 add stloc i br.s Next
    Done:
      ldloc handles ret
    }

    .method private hidebysig static string Hex(int32 token) cil managed
    {
      .maxstack 8
      .locals init (class System.Text.StringBuilder sb, int32 shift)
      newobj instance void System.Text.StringBuilder::.ctor() stloc sb
      ldc.i4.s 28 stloc shift
    Next:
      ldloc shift ldc.i4.0 blt.s Done
      ldloc sb ldstr "0123456789abcdef" ldarg.0 ldloc shift shr.un ldc.i4.s 15 and callvirt instance char System.String::get_Chars(int32)
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char) pop
      ldloc shift ldc.i4.4 sub stloc shift br.s Next
    Done:
      ldstr "0x" ldloc sb callvirt instance string System.Object::ToString() call string System.String::Concat(string, string) ret
    }

    // Raises the error a failed resolution reports (kind 0: row outside the table; 1: token of
    // another kind; else nothing: the runtime raised its own error already).
    .method private hidebysig instance void Refuse(int32 token, int32 kind, string what) cil managed
    {
      .maxstack 8
      ldarg.2 brtrue.s WrongTable
      ldstr "metadataToken"
      ldstr "Token " ldarg.1 call string System.Reflection.Module::Hex(int32)
      ldstr " is not valid in the scope of module " call string System.String::Concat(string, string, string)
      ldarg.0 call instance string System.Reflection.Module::get_Name() ldstr "." call string System.String::Concat(string, string, string)
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string) throw
    WrongTable:
      ldarg.2 ldc.i4.1 bne.un.s Other
      ldstr "Token " ldarg.1 call string System.Reflection.Module::Hex(int32)
      ldstr " is not a valid " call string System.String::Concat(string, string, string)
      ldarg.3 ldstr " token in the scope of module " call string System.String::Concat(string, string, string)
      ldarg.0 call instance string System.Reflection.Module::get_Name() ldstr "." call string System.String::Concat(string, string, string)
      ldstr "metadataToken" newobj instance void System.ArgumentException::.ctor(string, string) throw
    Other:
      ret
    }

    .method public hidebysig instance class System.Type ResolveType(int32 metadataToken) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldnull ldnull call instance class System.Type System.Reflection.Module::ResolveType(int32, class System.Type[], class System.Type[]) ret }
    .method public hidebysig instance class System.Type ResolveType(int32 metadataToken, class System.Type[] genericTypeArguments,
        class System.Type[] genericMethodArguments) cil managed
    {
      .maxstack 8
      .locals init (native int 'type', int32 kind)
      ldarg.0 call instance native int System.Reflection.Module::Image() ldarg.1
      ldarg.2 call native int[] System.Reflection.Module::Handles(class System.Type[]) ldarg.3 call native int[] System.Reflection.Module::Handles(class System.Type[])
      ldloca.s kind call native int System.Reflection.RuntimeModule::ResolveTypeToken(native int, int32, native int[], native int[], int32&) stloc 'type'
      ldloc 'type' brtrue.s Found
      ldarg.0 ldarg.1 ldloc kind ldstr "Type" call instance void System.Reflection.Module::Refuse(int32, int32, string)
      ldnull ret
    Found:
      ldloc 'type' call class System.Type System.Type::internal_from_handle(native int) ret
    }
    .method public hidebysig instance class System.Reflection.MethodBase ResolveMethod(int32 metadataToken) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldnull ldnull call instance class System.Reflection.MethodBase System.Reflection.Module::ResolveMethod(int32, class System.Type[], class System.Type[]) ret }
    .method public hidebysig instance class System.Reflection.MethodBase ResolveMethod(int32 metadataToken,
        class System.Type[] genericTypeArguments, class System.Type[] genericMethodArguments) cil managed
    {
      .maxstack 8
      .locals init (native int 'method', int32 kind)
      ldarg.0 call instance native int System.Reflection.Module::Image() ldarg.1
      ldarg.2 call native int[] System.Reflection.Module::Handles(class System.Type[]) ldarg.3 call native int[] System.Reflection.Module::Handles(class System.Type[])
      ldloca.s kind call native int System.Reflection.RuntimeModule::ResolveMethodToken(native int, int32, native int[], native int[], int32&) stloc 'method'
      ldloc 'method' brtrue.s Found
      ldarg.0 ldarg.1 ldloc kind ldstr "MethodBase" call instance void System.Reflection.Module::Refuse(int32, int32, string)
      ldnull ret
    Found:
      ldloc 'method' ldc.i4.0 conv.i ldc.i4.0
      call class System.Reflection.MethodBase System.Reflection.RuntimeMethodInfo::GetMethodFromHandleInternalType_native(native int, native int, bool)
      ret
    }
    .method public hidebysig instance class System.Reflection.FieldInfo ResolveField(int32 metadataToken) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldnull ldnull call instance class System.Reflection.FieldInfo System.Reflection.Module::ResolveField(int32, class System.Type[], class System.Type[]) ret }
    .method public hidebysig instance class System.Reflection.FieldInfo ResolveField(int32 metadataToken,
        class System.Type[] genericTypeArguments, class System.Type[] genericMethodArguments) cil managed
    {
      .maxstack 8
      .locals init (native int 'field', int32 kind)
      ldarg.0 call instance native int System.Reflection.Module::Image() ldarg.1
      ldarg.2 call native int[] System.Reflection.Module::Handles(class System.Type[]) ldarg.3 call native int[] System.Reflection.Module::Handles(class System.Type[])
      ldloca.s kind call native int System.Reflection.RuntimeModule::ResolveFieldToken(native int, int32, native int[], native int[], int32&) stloc 'field'
      ldloc 'field' brtrue.s Found
      ldarg.0 ldarg.1 ldloc kind ldstr "FieldInfo" call instance void System.Reflection.Module::Refuse(int32, int32, string)
      ldnull ret
    Found:
      ldloc 'field' ldc.i4.0 conv.i
      call class System.Reflection.FieldInfo System.Reflection.FieldInfo::internal_from_handle_type(native int, native int)
      ret
    }
    .method public hidebysig instance class System.Reflection.MemberInfo ResolveMember(int32 metadataToken) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldnull ldnull call instance class System.Reflection.MemberInfo System.Reflection.Module::ResolveMember(int32, class System.Type[], class System.Type[]) ret }
    .method public hidebysig instance class System.Reflection.MemberInfo ResolveMember(int32 metadataToken,
        class System.Type[] genericTypeArguments, class System.Type[] genericMethodArguments) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.MemberInfo member, int32 kind)
      ldarg.0 call instance native int System.Reflection.Module::Image() ldarg.1
      ldarg.2 call native int[] System.Reflection.Module::Handles(class System.Type[]) ldarg.3 call native int[] System.Reflection.Module::Handles(class System.Type[])
      ldloca.s kind call class System.Reflection.MemberInfo System.Reflection.RuntimeModule::ResolveMemberToken(native int, int32, native int[], native int[], int32&) stloc member
      ldloc member brtrue.s Found
      ldarg.0 ldarg.1 ldloc kind ldstr "MemberInfo" call instance void System.Reflection.Module::Refuse(int32, int32, string)
    Found:
      ldloc member ret
    }
    .method public hidebysig instance string ResolveString(int32 metadataToken) cil managed
    {
      .maxstack 8
      .locals init (string str, int32 kind)
      ldarg.0 call instance native int System.Reflection.Module::Image() ldarg.1 ldloca.s kind
      call string System.Reflection.RuntimeModule::ResolveStringToken(native int, int32, int32&) stloc str
      ldloc str brtrue.s Found
      ldarg.0 ldarg.1 ldloc kind ldstr "string" call instance void System.Reflection.Module::Refuse(int32, int32, string)
    Found:
      ldloc str ret
    }
    .method public hidebysig instance uint8[] ResolveSignature(int32 metadataToken) cil managed
    {
      .maxstack 8
      .locals init (uint8[] sig, int32 kind)
      ldarg.0 call instance native int System.Reflection.Module::Image() ldarg.1 ldloca.s kind
      call uint8[] System.Reflection.RuntimeModule::ResolveSignature(native int, int32, int32&) stloc sig
      ldloc sig brtrue.s Found
      ldarg.0 ldarg.1 ldloc kind ldstr "signature" call instance void System.Reflection.Module::Refuse(int32, int32, string)
    Found:
      ldloc sig ret
    }

    .property instance string Name() { .get instance string System.Reflection.Module::get_Name() }
    .property instance string ScopeName() { .get instance string System.Reflection.Module::get_ScopeName() }
    .property instance string FullyQualifiedName() { .get instance string System.Reflection.Module::get_FullyQualifiedName() }
    .property instance class System.Reflection.Assembly Assembly() { .get instance class System.Reflection.Assembly System.Reflection.Module::get_Assembly() }
    .property instance int32 MetadataToken() { .get instance int32 System.Reflection.Module::get_MetadataToken() }
  }

  // An assembly. Its queries go to the runtime through RuntimeAssembly; GetExecutingAssembly and
  // GetCallingAssembly look at the caller's stack, so a method that asks must not be inlined
  // into its own caller.
  .class public abstract auto ansi serializable beforefieldinit Assembly extends System.Object
      implements System.Reflection.ICustomAttributeProvider
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method assembly hidebysig static class System.Reflection.Assembly GetExecutingAssembly(
        valuetype System.Threading.StackCrawlMark& stackMark) cil managed internalcall
    {
    }

    .method public hidebysig static class System.Reflection.Assembly GetCallingAssembly() cil managed internalcall
    {
    }

    .method public hidebysig reqsecobj static class System.Reflection.Assembly GetExecutingAssembly() cil managed noinlining
    {
      .maxstack 8
      .locals init (valuetype System.Threading.StackCrawlMark mark)
      ldc.i4.1 stloc mark
      ldloca.s mark
      call class System.Reflection.Assembly System.Reflection.Assembly::GetExecutingAssembly(valuetype System.Threading.StackCrawlMark&)
      ret
    }

    .method assembly hidebysig instance class System.Reflection.RuntimeAssembly AsRuntime() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeAssembly ret }

    .method private hidebysig instance string Info(int32 kind) cil managed
    {
      .maxstack 8
      .locals init (string res)
      ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() ldloca.s res ldarg.1
      call void System.Reflection.RuntimeAssembly::GetInfo(class System.Reflection.RuntimeAssembly, string&, int32)
      ldloc res ret
    }
    .method public hidebysig newslot specialname virtual instance string get_FullName() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.3 call instance string System.Reflection.Assembly::Info(int32) ret }
    .method public hidebysig newslot specialname virtual instance string get_Location() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.1 call instance string System.Reflection.Assembly::Info(int32) ret }
    .method public hidebysig newslot specialname virtual instance string get_ImageRuntimeVersion() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.4 call instance string System.Reflection.Assembly::Info(int32) ret }
    .method public hidebysig newslot specialname virtual instance bool get_IsDynamic() cil managed
    { .maxstack 8 ldc.i4.0 ret }
    .method public hidebysig newslot specialname virtual instance class System.Reflection.MethodInfo get_EntryPoint() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() call class System.Reflection.MethodInfo System.Reflection.RuntimeAssembly::GetEntryPoint(class System.Reflection.RuntimeAssembly) ret }
    .method public hidebysig newslot specialname virtual instance class System.Reflection.Module get_ManifestModule() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() call class System.Reflection.RuntimeModule System.Reflection.RuntimeAssembly::GetManifestModuleInternal(class System.Reflection.RuntimeAssembly) ret }
    .method public hidebysig newslot virtual instance class System.Reflection.AssemblyName GetName() cil managed
    {
      .maxstack 8
      ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() ldfld native int System.Reflection.RuntimeAssembly::_vorn_assembly
      call native int System.Reflection.AssemblyName::GetNativeName(native int)
      call class System.Reflection.AssemblyName System.Reflection.AssemblyName::FromNative(native int)
      ret
    }
    .method public hidebysig newslot virtual instance class System.Type[] GetExportedTypes() cil managed
    {
      .maxstack 8
      .locals init (class System.Type[] res)
      ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() ldloca.s res
      call void System.Reflection.RuntimeAssembly::GetExportedTypes(class System.Reflection.RuntimeAssembly, class System.Type[]&)
      ldloc res ret
    }
    .method public hidebysig newslot virtual instance class System.Type[] GetForwardedTypes() cil managed
    {
      .maxstack 8
      .locals init (class System.Type[] res)
      ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() ldloca.s res
      call void System.Reflection.RuntimeAssembly::GetTopLevelForwardedTypes(class System.Reflection.RuntimeAssembly, class System.Type[]&)
      ldloc res ret
    }
    .method public hidebysig newslot virtual instance class System.Reflection.Module[] GetModules() cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.Module[] res)
      ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() ldloca.s res
      call void System.Reflection.RuntimeAssembly::GetModulesInternal(class System.Reflection.RuntimeAssembly, class System.Reflection.Module[]&)
      ldloc res ret
    }
    .method public hidebysig newslot virtual instance class System.Reflection.AssemblyName[] GetReferencedAssemblies() cil managed
    {
      .maxstack 8
      .locals init (native int list, int32 n, int32 i, class System.Reflection.AssemblyName[] names, native int item)
      ldarg.0 call native int System.Reflection.RuntimeAssembly::InternalGetReferencedAssemblies(class System.Reflection.Assembly) stloc list
      ldloc list ldc.i4.8 add ldind.i4 stloc n
      ldloc n newarr System.Reflection.AssemblyName stloc names
    Next:
      ldloc i ldloc n bge.s Done
      ldloc list ldloc i call native int System.RuntimeType::ListItem(native int, int32) stloc item
      ldloc names ldloc i ldloc item call class System.Reflection.AssemblyName System.Reflection.AssemblyName::FromNative(native int) stelem.ref
      ldloc item ldc.i4.1 call void System.Reflection.AssemblyName::FreeAssemblyName(native int, bool)
      ldloc i ldc.i4.1 add stloc i br.s Next
    Done:
      ldloc list call void Vorn.RuntimeGPtrArrayHandle::GPtrArrayFree(native int)
      ldloc names ret
    }
    .method public hidebysig newslot virtual instance string[] GetManifestResourceNames() cil managed
    {
      .maxstack 8
      .locals init (string[] res)
      ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() ldloca.s res
      call void System.Reflection.RuntimeAssembly::GetManifestResourceNames(class System.Reflection.RuntimeAssembly, string[]&)
      ldloc res ret
    }
    .method public hidebysig newslot virtual instance class System.Reflection.ManifestResourceInfo GetManifestResourceInfo(
        string resourceName) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.ManifestResourceInfo info)
      ldarg.1 brtrue.s Have
      ldstr "resourceName" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldnull ldnull ldc.i4.0 newobj instance void System.Reflection.ManifestResourceInfo::.ctor(class System.Reflection.Assembly, string, int32) stloc info
      ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() ldarg.1 ldloc info
      call bool System.Reflection.RuntimeAssembly::GetManifestResourceInfoInternal(class System.Reflection.RuntimeAssembly, string, class System.Reflection.ManifestResourceInfo)
      brtrue.s Found
      ldnull ret
    Found:
      ldloc info ret
    }
    // The resource's bytes as a stream; a resource of a referenced assembly comes from that one;
    // null when there is none of that name.
    .method public hidebysig newslot virtual instance class System.IO.Stream GetManifestResourceStream(string name) cil managed
    {
      .maxstack 8
      .locals init (native int data, int32 size, class System.Reflection.Module 'module', class System.Reflection.ManifestResourceInfo info)
      ldarg.1 brtrue.s Have
      ldstr "name" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.0 call instance class System.Reflection.RuntimeAssembly System.Reflection.Assembly::AsRuntime() ldarg.1 ldloca.s size ldloca.s 'module'
      call native int System.Reflection.RuntimeAssembly::GetManifestResourceInternal(class System.Reflection.RuntimeAssembly, string, int32&, class System.Reflection.Module&)
      stloc data
      ldloc data brfalse.s Elsewhere
      ldloc data ldloc size conv.i8 newobj instance void System.IO.UnmanagedMemoryStream::.ctor(uint8*, int64) ret
    Elsewhere:
      ldarg.0 ldarg.1 callvirt instance class System.Reflection.ManifestResourceInfo System.Reflection.Assembly::GetManifestResourceInfo(string) stloc info
      ldloc info brfalse.s None
      ldloc info call instance valuetype System.Reflection.ResourceLocation System.Reflection.ManifestResourceInfo::get_ResourceLocation()
      ldc.i4.2 and brfalse.s None
      ldloc info call instance class System.Reflection.Assembly System.Reflection.ManifestResourceInfo::get_ReferencedAssembly()
      ldarg.1 callvirt instance class System.IO.Stream System.Reflection.Assembly::GetManifestResourceStream(string) ret
    None:
      ldnull ret
    }
    .method public hidebysig newslot virtual instance object[] GetCustomAttributes(bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldnull ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributes(object, class System.Type, bool) ret }
    .method public hidebysig newslot virtual instance object[] GetCustomAttributes(class System.Type attributeType, bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) ret }
    .method public hidebysig newslot virtual instance bool IsDefined(class System.Type attributeType, bool inherit) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 call object[] System.Reflection.CustomAttribute::GetCustomAttributesOfType(object, class System.Type, bool) ldlen ldc.i4.0 cgt.un ret }
    .method public hidebysig instance class System.Type GetType(string name) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldc.i4.0 ldc.i4.0 callvirt instance class System.Type System.Reflection.Assembly::GetType(string, bool, bool) ret }
    .method public hidebysig instance class System.Type GetType(string name, bool throwOnError) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldc.i4.0 callvirt instance class System.Type System.Reflection.Assembly::GetType(string, bool, bool) ret }
    .method public hidebysig newslot virtual instance class System.Type GetType(string name, bool throwOnError, bool ignoreCase) cil managed
    {
      .maxstack 8
      ldarg.1 brtrue.s Have
      ldstr "name" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.0 ldnull ldarg.1 ldarg.2 ldarg.3
      call instance class System.Type System.Reflection.Assembly::InternalGetType(class System.Reflection.Module, string, bool, bool)
      ret
    }
    .method public hidebysig virtual instance string ToString() cil managed
    { .maxstack 8 ldarg.0 callvirt instance string System.Reflection.Assembly::get_FullName() ret }

    .property instance string FullName() { .get instance string System.Reflection.Assembly::get_FullName() }
    .property instance string Location() { .get instance string System.Reflection.Assembly::get_Location() }
    .property instance bool IsDynamic() { .get instance bool System.Reflection.Assembly::get_IsDynamic() }
    .property instance class System.Reflection.MethodInfo EntryPoint() { .get instance class System.Reflection.MethodInfo System.Reflection.Assembly::get_EntryPoint() }
    .property instance class System.Reflection.Module ManifestModule() { .get instance class System.Reflection.Module System.Reflection.Assembly::get_ManifestModule() }

    .method public hidebysig newslot virtual instance class System.Type[] GetTypes() cil managed
    {
      .maxstack 8
      ldarg.0
      castclass System.Reflection.RuntimeAssembly
      call class System.Reflection.RuntimeModule System.Reflection.RuntimeAssembly::GetManifestModuleInternal(
          class System.Reflection.RuntimeAssembly)
      ldfld native int System.Reflection.RuntimeModule::_impl
      call class System.Type[] System.Reflection.RuntimeModule::InternalGetTypes(native int)
      ret
    }

    .method assembly hidebysig static class System.Reflection.Assembly GetEntryAssemblyNative() cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.Assembly InternalLoad(string assemblyName,
        valuetype System.Threading.StackCrawlMark& stackMark, native int ptrLoadContextBinder) cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Type InternalGetType(class System.Reflection.Module 'module',
        string name, bool throwOnError, bool ignoreCase) cil managed internalcall
    {
    }

    .method public hidebysig static class System.Reflection.Assembly GetEntryAssembly() cil managed
    {
      .maxstack 8
      call class System.Reflection.Assembly System.Reflection.Assembly::GetEntryAssemblyNative()
      ret
    }

    // The StackCrawlMark local needs the caller-frame flag (reqsecobj).
    .method public hidebysig reqsecobj static class System.Reflection.Assembly Load(string assemblyString) cil managed
    {
      .maxstack 3
      .locals init (valuetype System.Threading.StackCrawlMark V_mark)
      ldarg.0
      brtrue.s HaveName
      ldstr "assemblyString"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveName:
      ldc.i4.1
      stloc.0
      ldarg.0
      ldloca.s V_mark
      ldc.i4.0
      conv.i
      call class System.Reflection.Assembly System.Reflection.Assembly::InternalLoad(string,
          valuetype System.Threading.StackCrawlMark&, native int)
      ret
    }
  }

  .class assembly sequential ansi serializable beforefieldinit RuntimeAssembly extends System.Reflection.Assembly
  {
    .field assembly native int _vorn_assembly
    .field assembly object keep_alive

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Assembly::.ctor()
      ret
    }

    .method assembly hidebysig static class System.Reflection.MethodInfo GetEntryPoint(
        class System.Reflection.RuntimeAssembly assembly_object) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.RuntimeModule GetManifestModuleInternal(
        class System.Reflection.RuntimeAssembly assembly_object) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetExportedTypes(class System.Reflection.RuntimeAssembly assembly_object,
        class System.Type[]& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetTopLevelForwardedTypes(class System.Reflection.RuntimeAssembly assembly_object,
        class System.Type[]& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetModulesInternal(class System.Reflection.RuntimeAssembly assembly_object,
        class System.Reflection.Module[]& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetInfo(class System.Reflection.RuntimeAssembly assembly_object,
        string& res, int32 kind) cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetManifestResourceNames(class System.Reflection.RuntimeAssembly assembly_object,
        string[]& res) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int GetManifestResourceInternal(
        class System.Reflection.RuntimeAssembly assembly_object, string name, [out] int32& size,
        [out] class System.Reflection.Module& 'module') cil managed internalcall
    {
    }

    .method assembly hidebysig static bool GetManifestResourceInfoInternal(
        class System.Reflection.RuntimeAssembly assembly_object, string name,
        class System.Reflection.ManifestResourceInfo info) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int InternalGetReferencedAssemblies(
        class System.Reflection.Assembly assembly_object) cil managed internalcall
    {
    }
  }

  .class assembly sequential ansi serializable beforefieldinit RuntimeModule extends System.Reflection.Module
  {
    .field assembly native int _impl
    .field assembly class System.Reflection.Assembly owner_assembly
    .field assembly string fqname
    .field assembly string name
    .field assembly string scopename
    .field assembly bool is_resource
    .field assembly int32 token

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.Module::.ctor()
      ret
    }

    .method assembly hidebysig static class System.Type GetGlobalType(native int 'module') cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Type[] InternalGetTypes(native int 'module') cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 get_MetadataToken(class System.Reflection.Module 'module') cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetGuidInternal(native int 'module', uint8[] guid) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 GetMDStreamVersion(native int 'module') cil managed internalcall
    {
    }

    .method assembly hidebysig static void GetPEKind(native int 'module', [out] int32& peKind, [out] int32& machine)
        cil managed internalcall
    {
    }

    // Token resolution answers a native VornType, VornMethod or VornClassField pointer; the
    // generic arguments are given as arrays of native type handles.
    .method assembly hidebysig static native int ResolveTypeToken(native int 'module', int32 token,
        native int[] type_args, native int[] method_args, [out] int32& error) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int ResolveMethodToken(native int 'module', int32 token,
        native int[] type_args, native int[] method_args, [out] int32& error) cil managed internalcall
    {
    }

    .method assembly hidebysig static native int ResolveFieldToken(native int 'module', int32 token,
        native int[] type_args, native int[] method_args, [out] int32& error) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.MemberInfo ResolveMemberToken(native int 'module',
        int32 token, native int[] type_args, native int[] method_args, [out] int32& error) cil managed internalcall
    {
    }

    .method assembly hidebysig static uint8[] ResolveSignature(native int 'module', int32 token, [out] int32& error)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static string ResolveStringToken(native int 'module', int32 token, [out] int32& error)
        cil managed internalcall
    {
    }
  }

  .class assembly sequential ansi serializable beforefieldinit RuntimeMethodInfo extends System.Reflection.MethodInfo
  {
    .field assembly native int mhandle
    .field assembly string name
    .field assembly class System.Type reftype
    .field assembly class System.Reflection.InvokePlan invoke_plan

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MethodInfo::.ctor()
      ret
    }

    .method assembly hidebysig static string get_name(class System.Reflection.MethodBase 'method') cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.MethodBase GetMethodFromHandleInternalType_native(
        native int method_handle, native int type_handle, bool genericCheck) cil managed internalcall
    {
    }

    .method assembly hidebysig instance void GetPInvoke([out] int32& flags, [out] string& entryPoint,
        [out] string& dllName) cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Reflection.MethodInfo GetGenericMethodDefinition_impl()
        cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Type[] GetGenericArguments() cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Reflection.MethodInfo MakeGenericMethod_impl(class System.Type[] types)
        cil managed internalcall
    {
    }

    .method assembly hidebysig specialname instance bool get_IsGenericMethod() cil managed internalcall
    {
    }

    .method assembly hidebysig specialname instance bool get_IsGenericMethodDefinition() cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.MethodInfo get_base_method(
        class System.Reflection.RuntimeMethodInfo 'method', bool definition) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 get_metadata_token(class System.Reflection.RuntimeMethodInfo 'method')
        cil managed internalcall
    {
    }

    .method public hidebysig specialname virtual instance class System.Type get_ReflectedType() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Type System.Reflection.RuntimeMethodInfo::reftype ret }
    .method public hidebysig specialname virtual instance int32 get_MetadataToken() cil managed
    { .maxstack 8 ldarg.0 call int32 System.Reflection.RuntimeMethodInfo::get_metadata_token(class System.Reflection.RuntimeMethodInfo) ret }

    .method assembly hidebysig static class System.Reflection.MethodBody GetMethodBodyInternal(native int handle)
        cil managed internalcall
    {
    }

    .method assembly hidebysig instance object InternalInvoke(object obj, native int args, class System.Exception& exc)
        cil managed internalcall
    {
    }

    // The method's runtime-invoke wrapper and target code, and the targets they may be called with
    // (see InvokePlan).
    .method assembly hidebysig static int32 GetInvokeEntry(native int 'method', native int& wrapper, native int& code)
        cil managed internalcall
    {
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Reflection.RuntimeMethodInfo::name
      brtrue.s Cached
      ldarg.0
      ldarg.0
      call string System.Reflection.RuntimeMethodInfo::get_name(class System.Reflection.MethodBase)
      stfld string System.Reflection.RuntimeMethodInfo::name
    Cached:
      ldarg.0
      ldfld string System.Reflection.RuntimeMethodInfo::name
      ret
    }

    .method public hidebysig specialname virtual instance class System.Type get_DeclaringType() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Reflection.RuntimeMethodInfo::mhandle
      call class System.Type System.Reflection.VornMethodInfo::GetDeclaringType(native int)
      ret
    }

    .method public hidebysig virtual instance class System.Reflection.ParameterInfo[] GetParameters() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Reflection.RuntimeMethodInfo::mhandle
      ldarg.0
      call class System.Reflection.ParameterInfo[] System.Reflection.VornMethodInfo::CopyParameters(native int,
          class System.Reflection.MemberInfo)
      ret
    }

    .method private hidebysig virtual final instance class System.Type[] GetGenericArgumentsOfMethod() cil managed
    {
      .override System.Reflection.MethodBase::GetGenericArguments
      .maxstack 8
      ldarg.0
      call instance class System.Type[] System.Reflection.RuntimeMethodInfo::GetGenericArguments()
      ret
    }

    .method public hidebysig virtual instance object Invoke(object obj, object[] parameters) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.0 ldfld class System.Reflection.InvokePlan System.Reflection.RuntimeMethodInfo::invoke_plan
      dup
      brtrue.s Planned
      pop
      ldarg.0 call instance class System.Reflection.InvokePlan System.Reflection.MethodBase::GetInvokePlan()
    Planned:
      ldarg.1 ldarg.2 ldc.i4.0
      call instance object System.Reflection.MethodBase::InvokeWithPlan(class System.Reflection.InvokePlan, object, object[], bool)
      ret
    }

    .method public hidebysig specialname virtual instance class System.Type get_ReturnType() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Reflection.RuntimeMethodInfo::mhandle
      call class System.Type System.Reflection.VornMethodInfo::GetReturnType(native int)
      ret
    }

    .method private hidebysig specialname virtual final instance bool IsGenericMethodOfThis() cil managed
    {
      .override System.Reflection.MethodBase::get_IsGenericMethod
      .maxstack 8
      ldarg.0
      call instance bool System.Reflection.RuntimeMethodInfo::get_IsGenericMethod()
      ret
    }

    .method private hidebysig specialname virtual final instance bool IsGenericMethodDefinitionOfThis() cil managed
    {
      .override System.Reflection.MethodBase::get_IsGenericMethodDefinition
      .maxstack 8
      ldarg.0
      call instance bool System.Reflection.RuntimeMethodInfo::get_IsGenericMethodDefinition()
      ret
    }

    .method public hidebysig virtual instance class System.Reflection.MethodInfo MakeGenericMethod(class System.Type[] typeArguments) cil managed
    {
      .param [1]
      .custom instance void System.ParamArrayAttribute::.ctor() = ( 01 00 00 00 )
      .maxstack 8
      ldarg.1
      brtrue.s Have
      ldstr "typeArguments"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    Have:
      ldarg.0
      ldarg.1
      call instance class System.Reflection.MethodInfo System.Reflection.RuntimeMethodInfo::MakeGenericMethod_impl(class System.Type[])
      ret
    }

    .method public hidebysig virtual instance class System.Reflection.MethodInfo GetGenericMethodDefinition() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance class System.Reflection.MethodInfo System.Reflection.RuntimeMethodInfo::GetGenericMethodDefinition_impl()
      dup
      brtrue.s Done
      pop
      ldstr "The method is not a generic method."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Done:
      ret
    }

    .method public hidebysig virtual instance class System.Reflection.MethodInfo GetBaseDefinition() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.1
      call class System.Reflection.MethodInfo System.Reflection.RuntimeMethodInfo::get_base_method(class System.Reflection.RuntimeMethodInfo, bool)
      ret
    }
  }

  .class assembly sequential ansi serializable beforefieldinit RuntimeConstructorInfo extends System.Reflection.ConstructorInfo
  {
    .field assembly native int mhandle
    .field assembly string name
    .field assembly class System.Type reftype
    .field assembly class System.Reflection.InvokePlan invoke_plan

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.ConstructorInfo::.ctor()
      ret
    }

    .method assembly hidebysig instance object InternalInvoke(object obj, native int args, class System.Exception& exc)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static void InvokeClassConstructor(native int 'type') cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Reflection.MethodInfo GetGenericMethodDefinition_impl()
        cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 get_metadata_token(class System.Reflection.RuntimeConstructorInfo 'method')
        cil managed internalcall
    {
    }

    .method public hidebysig specialname virtual instance class System.Type get_ReflectedType() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Type System.Reflection.RuntimeConstructorInfo::reftype ret }
    .method public hidebysig specialname virtual instance int32 get_MetadataToken() cil managed
    { .maxstack 8 ldarg.0 call int32 System.Reflection.RuntimeConstructorInfo::get_metadata_token(class System.Reflection.RuntimeConstructorInfo) ret }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Reflection.RuntimeConstructorInfo::name
      brtrue.s Cached
      ldarg.0
      call string System.Reflection.RuntimeMethodInfo::get_name(class System.Reflection.MethodBase)
      pop
    Cached:
      ldarg.0
      ldfld string System.Reflection.RuntimeConstructorInfo::name
      ret
    }

    .method public hidebysig virtual instance class System.Type[] GetGenericArguments() cil managed
    {
      .maxstack 8
      ldc.i4.0
      newarr System.Type
      ret
    }

    .method public hidebysig specialname virtual instance class System.Type get_DeclaringType() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Reflection.RuntimeConstructorInfo::mhandle
      call class System.Type System.Reflection.VornMethodInfo::GetDeclaringType(native int)
      ret
    }

    .method public hidebysig virtual instance class System.Reflection.ParameterInfo[] GetParameters() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Reflection.RuntimeConstructorInfo::mhandle
      ldarg.0
      call class System.Reflection.ParameterInfo[] System.Reflection.VornMethodInfo::CopyParameters(native int,
          class System.Reflection.MemberInfo)
      ret
    }
  }

  .class assembly sequential ansi serializable beforefieldinit RuntimeFieldInfo extends System.Reflection.FieldInfo
  {
    .field assembly native int klass
    .field assembly native int fhandle
    .field assembly string name
    .field assembly class System.Type 'type'
    .field assembly int32 attrs

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.FieldInfo::.ctor()
      ret
    }

    .method assembly hidebysig instance int32 GetFieldOffset() cil managed internalcall
    {
    }

    .method assembly hidebysig instance object GetValueInternal(object obj) cil managed internalcall
    {
    }

    .method assembly hidebysig static void SetValueInternal(class System.Reflection.FieldInfo fi, object obj,
        object 'value') cil managed internalcall
    {
    }

    .method assembly hidebysig instance object GetRawConstantValue() cil managed internalcall
    {
    }

    .method assembly hidebysig instance object UnsafeGetValue(object obj) cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.RuntimeType GetParentType(bool declaring) cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Type ResolveType() cil managed internalcall
    {
    }

    .method assembly hidebysig instance class System.Type[] GetTypeModifiers(bool optional, int32 genericArgumentPosition)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 get_metadata_token(class System.Reflection.RuntimeFieldInfo 'field')
        cil managed internalcall
    {
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Reflection.RuntimeFieldInfo::name
      ret
    }
  }

  .class assembly sequential ansi serializable beforefieldinit RuntimePropertyInfo extends System.Reflection.PropertyInfo
  {
    .field assembly native int klass
    .field assembly native int prop
    .field assembly valuetype System.Reflection.VornPropertyInfo info
    .field assembly int32 cached

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.PropertyInfo::.ctor()
      ret
    }

    .method assembly hidebysig static void get_property_info(class System.Reflection.RuntimePropertyInfo prop,
        valuetype System.Reflection.VornPropertyInfo& info, int32 req_info) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.PropertyInfo internal_from_handle_type(
        native int property_handle, native int type_handle) cil managed internalcall
    {
    }

    .method assembly hidebysig static object get_default_value(class System.Reflection.RuntimePropertyInfo prop)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Type[] GetTypeModifiers(class System.Reflection.RuntimePropertyInfo prop,
        bool optional, int32 genericArgumentPosition) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 get_metadata_token(class System.Reflection.RuntimePropertyInfo prop)
        cil managed internalcall
    {
    }
  }

  .class assembly sequential ansi serializable beforefieldinit RuntimeEventInfo extends System.Reflection.EventInfo
  {
    .field assembly native int klass
    .field assembly native int handle

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.EventInfo::.ctor()
      ret
    }

    .method assembly hidebysig static void get_event_info(class System.Reflection.RuntimeEventInfo ev,
        valuetype System.Reflection.VornEventInfo& info) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.EventInfo internal_from_handle_type(
        native int event_handle, native int type_handle) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 get_metadata_token(class System.Reflection.RuntimeEventInfo ev)
        cil managed internalcall
    {
    }
  }

  .class assembly sequential ansi serializable beforefieldinit RuntimeParameterInfo extends System.Reflection.ParameterInfo
  {
    .field family class System.Type param_type
    .field family object default_value
    .field family class System.Reflection.MemberInfo MemberImpl
    .field family string param_name
    .field family int32 PositionImpl
    .field family int32 attributes
    .field private class System.Runtime.InteropServices.MarshalAsAttribute marshal_as

    .method assembly hidebysig specialname rtspecialname instance void .ctor(string name, class System.Type 'type',
        int32 position, int32 attrs, object defaultValue, class System.Reflection.MemberInfo member,
        class System.Runtime.InteropServices.MarshalAsAttribute marshalAs) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.ParameterInfo::.ctor()
      ldarg.0
      ldarg.1
      stfld string System.Reflection.RuntimeParameterInfo::param_name
      ldarg.0
      ldarg.2
      stfld class System.Type System.Reflection.RuntimeParameterInfo::param_type
      ldarg.0
      ldarg.3
      stfld int32 System.Reflection.RuntimeParameterInfo::PositionImpl
      ldarg.0
      ldarg.s attrs
      stfld int32 System.Reflection.RuntimeParameterInfo::attributes
      ldarg.0
      ldarg.s defaultValue
      stfld object System.Reflection.RuntimeParameterInfo::default_value
      ldarg.0
      ldarg.s member
      stfld class System.Reflection.MemberInfo System.Reflection.RuntimeParameterInfo::MemberImpl
      ldarg.0
      ldarg.s marshalAs
      stfld class System.Runtime.InteropServices.MarshalAsAttribute System.Reflection.RuntimeParameterInfo::marshal_as
      ret
    }

    .method assembly hidebysig static int32 GetMetadataToken(class System.Reflection.RuntimeParameterInfo param)
        cil managed internalcall
    {
    }

    .method public hidebysig specialname virtual instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Reflection.RuntimeParameterInfo::param_name
      ret
    }

    .method public hidebysig specialname virtual instance class System.Type get_ParameterType() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Type System.Reflection.RuntimeParameterInfo::param_type
      ret
    }

    .method public hidebysig specialname virtual instance int32 get_Position() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Reflection.RuntimeParameterInfo::PositionImpl
      ret
    }

    .method public hidebysig specialname virtual instance valuetype System.Reflection.ParameterAttributes get_Attributes() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 System.Reflection.RuntimeParameterInfo::attributes
      ret
    }

    .method public hidebysig specialname virtual instance class System.Reflection.MemberInfo get_Member() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Reflection.MemberInfo System.Reflection.RuntimeParameterInfo::MemberImpl
      ret
    }

    .method public hidebysig specialname virtual instance object get_DefaultValue() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld object System.Reflection.RuntimeParameterInfo::default_value
      ret
    }

    // A default exists unless the runtime stood in DBNull (none) or Missing (optional, none given).
    .method public hidebysig specialname virtual instance bool get_HasDefaultValue() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld object System.Reflection.RuntimeParameterInfo::default_value
      isinst System.DBNull
      brtrue.s None
      ldarg.0
      ldfld object System.Reflection.RuntimeParameterInfo::default_value
      isinst System.Reflection.Missing
      brtrue.s None
      ldc.i4.1
      ret
    None:
      ldc.i4.0
      ret
    }

    .method assembly hidebysig static class System.Type[] GetTypeModifiers(class System.Type 'type',
        class System.Reflection.MemberInfo member, int32 position, bool optional, int32 genericArgumentPosition)
        cil managed internalcall
    {
    }
  }

  // A method's IL body as the runtime describes it: code, locals, clauses and header values.
  .class public auto ansi serializable beforefieldinit MethodBody extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method private hidebysig instance class System.Reflection.RuntimeMethodBody Body() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeMethodBody ret }
    .method public hidebysig newslot virtual instance uint8[] GetILAsByteArray() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeMethodBody System.Reflection.MethodBody::Body() ldfld uint8[] System.Reflection.RuntimeMethodBody::il ret }
    .method public hidebysig newslot specialname virtual instance class System.Collections.Generic.IList`1<class System.Reflection.LocalVariableInfo> get_LocalVariables() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeMethodBody System.Reflection.MethodBody::Body() ldfld class System.Reflection.LocalVariableInfo[] System.Reflection.RuntimeMethodBody::locals ret }
    .method public hidebysig newslot specialname virtual instance class System.Collections.Generic.IList`1<class System.Reflection.ExceptionHandlingClause> get_ExceptionHandlingClauses() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeMethodBody System.Reflection.MethodBody::Body() ldfld class System.Reflection.ExceptionHandlingClause[] System.Reflection.RuntimeMethodBody::clauses ret }
    .method public hidebysig newslot specialname virtual instance bool get_InitLocals() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeMethodBody System.Reflection.MethodBody::Body() ldfld bool System.Reflection.RuntimeMethodBody::init_locals ret }
    .method public hidebysig newslot specialname virtual instance int32 get_LocalSignatureMetadataToken() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeMethodBody System.Reflection.MethodBody::Body() ldfld int32 System.Reflection.RuntimeMethodBody::sig_token ret }
    .method public hidebysig newslot specialname virtual instance int32 get_MaxStackSize() cil managed
    { .maxstack 8 ldarg.0 call instance class System.Reflection.RuntimeMethodBody System.Reflection.MethodBody::Body() ldfld int32 System.Reflection.RuntimeMethodBody::max_stack ret }
    .property instance class System.Collections.Generic.IList`1<class System.Reflection.LocalVariableInfo> LocalVariables() { .get instance class System.Collections.Generic.IList`1<class System.Reflection.LocalVariableInfo> System.Reflection.MethodBody::get_LocalVariables() }
    .property instance class System.Collections.Generic.IList`1<class System.Reflection.ExceptionHandlingClause> ExceptionHandlingClauses() { .get instance class System.Collections.Generic.IList`1<class System.Reflection.ExceptionHandlingClause> System.Reflection.MethodBody::get_ExceptionHandlingClauses() }
    .property instance bool InitLocals() { .get instance bool System.Reflection.MethodBody::get_InitLocals() }
    .property instance int32 LocalSignatureMetadataToken() { .get instance int32 System.Reflection.MethodBody::get_LocalSignatureMetadataToken() }
    .property instance int32 MaxStackSize() { .get instance int32 System.Reflection.MethodBody::get_MaxStackSize() }
  }

  .class assembly sequential ansi sealed beforefieldinit RuntimeMethodBody extends System.Reflection.MethodBody
  {
    .field assembly class System.Reflection.ExceptionHandlingClause[] clauses
    .field assembly class System.Reflection.LocalVariableInfo[] locals
    .field assembly uint8[] il
    .field assembly bool init_locals
    .field assembly int32 sig_token
    .field assembly int32 max_stack

    .method assembly hidebysig specialname rtspecialname instance void .ctor(
        class System.Reflection.ExceptionHandlingClause[] clauses, class System.Reflection.LocalVariableInfo[] locals,
        uint8[] il, bool init_locals, int32 sig_token, int32 max_stack) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.MethodBody::.ctor()
      ldarg.0
      ldarg.1
      stfld class System.Reflection.ExceptionHandlingClause[] System.Reflection.RuntimeMethodBody::clauses
      ldarg.0
      ldarg.2
      stfld class System.Reflection.LocalVariableInfo[] System.Reflection.RuntimeMethodBody::locals
      ldarg.0
      ldarg.3
      stfld uint8[] System.Reflection.RuntimeMethodBody::il
      ldarg.0
      ldarg.s init_locals
      stfld bool System.Reflection.RuntimeMethodBody::init_locals
      ldarg.0
      ldarg.s sig_token
      stfld int32 System.Reflection.RuntimeMethodBody::sig_token
      ldarg.0
      ldarg.s max_stack
      stfld int32 System.Reflection.RuntimeMethodBody::max_stack
      ret
    }
  }

  .class public auto ansi serializable beforefieldinit LocalVariableInfo extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
    .method public hidebysig newslot specialname virtual instance class System.Type get_LocalType() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeLocalVariableInfo ldfld class System.Type System.Reflection.RuntimeLocalVariableInfo::'type' ret }
    .method public hidebysig newslot specialname virtual instance bool get_IsPinned() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeLocalVariableInfo ldfld bool System.Reflection.RuntimeLocalVariableInfo::is_pinned ret }
    .method public hidebysig newslot specialname virtual instance int32 get_LocalIndex() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeLocalVariableInfo ldfld uint16 System.Reflection.RuntimeLocalVariableInfo::position ret }
    .property instance class System.Type LocalType() { .get instance class System.Type System.Reflection.LocalVariableInfo::get_LocalType() }
    .property instance bool IsPinned() { .get instance bool System.Reflection.LocalVariableInfo::get_IsPinned() }
    .property instance int32 LocalIndex() { .get instance int32 System.Reflection.LocalVariableInfo::get_LocalIndex() }
  }

  .class assembly sequential ansi sealed beforefieldinit RuntimeLocalVariableInfo extends System.Reflection.LocalVariableInfo
  {
    .field assembly class System.Type 'type'
    .field assembly bool is_pinned
    .field assembly uint16 position

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.LocalVariableInfo::.ctor()
      ret
    }
  }

  .class public auto ansi serializable beforefieldinit ExceptionHandlingClause extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
    .method public hidebysig newslot specialname virtual instance valuetype System.Reflection.ExceptionHandlingClauseOptions get_Flags() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeExceptionHandlingClause ldfld int32 System.Reflection.RuntimeExceptionHandlingClause::flags ret }
    .method public hidebysig newslot specialname virtual instance int32 get_TryOffset() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeExceptionHandlingClause ldfld int32 System.Reflection.RuntimeExceptionHandlingClause::try_offset ret }
    .method public hidebysig newslot specialname virtual instance int32 get_TryLength() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeExceptionHandlingClause ldfld int32 System.Reflection.RuntimeExceptionHandlingClause::try_length ret }
    .method public hidebysig newslot specialname virtual instance int32 get_HandlerOffset() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeExceptionHandlingClause ldfld int32 System.Reflection.RuntimeExceptionHandlingClause::handler_offset ret }
    .method public hidebysig newslot specialname virtual instance int32 get_HandlerLength() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeExceptionHandlingClause ldfld int32 System.Reflection.RuntimeExceptionHandlingClause::handler_length ret }
    .method public hidebysig newslot specialname virtual instance int32 get_FilterOffset() cil managed
    {
      .maxstack 8
      ldarg.0 callvirt instance valuetype System.Reflection.ExceptionHandlingClauseOptions System.Reflection.ExceptionHandlingClause::get_Flags()
      ldc.i4.1 beq.s Filter
      ldstr "This property is only valid for a filter clause." newobj instance void System.InvalidOperationException::.ctor(string) throw
    Filter:
      ldarg.0 castclass System.Reflection.RuntimeExceptionHandlingClause ldfld int32 System.Reflection.RuntimeExceptionHandlingClause::filter_offset ret
    }
    .method public hidebysig newslot specialname virtual instance class System.Type get_CatchType() cil managed
    {
      .maxstack 8
      ldarg.0 callvirt instance valuetype System.Reflection.ExceptionHandlingClauseOptions System.Reflection.ExceptionHandlingClause::get_Flags()
      brfalse.s Catch
      ldstr "This property is only valid for a catch clause." newobj instance void System.InvalidOperationException::.ctor(string) throw
    Catch:
      ldarg.0 castclass System.Reflection.RuntimeExceptionHandlingClause ldfld class System.Type System.Reflection.RuntimeExceptionHandlingClause::catch_type ret
    }
    .property instance valuetype System.Reflection.ExceptionHandlingClauseOptions Flags() { .get instance valuetype System.Reflection.ExceptionHandlingClauseOptions System.Reflection.ExceptionHandlingClause::get_Flags() }
    .property instance int32 TryOffset() { .get instance int32 System.Reflection.ExceptionHandlingClause::get_TryOffset() }
    .property instance int32 TryLength() { .get instance int32 System.Reflection.ExceptionHandlingClause::get_TryLength() }
    .property instance int32 HandlerOffset() { .get instance int32 System.Reflection.ExceptionHandlingClause::get_HandlerOffset() }
    .property instance int32 HandlerLength() { .get instance int32 System.Reflection.ExceptionHandlingClause::get_HandlerLength() }
    .property instance int32 FilterOffset() { .get instance int32 System.Reflection.ExceptionHandlingClause::get_FilterOffset() }
    .property instance class System.Type CatchType() { .get instance class System.Type System.Reflection.ExceptionHandlingClause::get_CatchType() }
  }

  .class assembly sequential ansi sealed beforefieldinit RuntimeExceptionHandlingClause
      extends System.Reflection.ExceptionHandlingClause
  {
    .field assembly class System.Type catch_type
    .field assembly int32 filter_offset
    .field assembly int32 flags
    .field assembly int32 try_offset
    .field assembly int32 try_length
    .field assembly int32 handler_offset
    .field assembly int32 handler_length

    .method assembly hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.ExceptionHandlingClause::.ctor()
      ret
    }
  }

  // Filled by the runtime: reflected type, declaring type, name, getter, setter, attributes.
  .class assembly sequential ansi sealed beforefieldinit VornPropertyInfo extends System.ValueType
  {
    .field public class System.Type parent
    .field public class System.Type declaring_type
    .field public string name
    .field public class System.Reflection.MethodInfo get_method
    .field public class System.Reflection.MethodInfo set_method
    .field public int32 attrs
  }

  // Filled by the runtime: declaring type, reflected type, name, add, remove, raise, attributes,
  // other methods.
  .class assembly sequential ansi sealed beforefieldinit VornEventInfo extends System.ValueType
  {
    .field public class System.Type declaring_type
    .field public class System.Type reflected_type
    .field public string name
    .field public class System.Reflection.MethodInfo add_method
    .field public class System.Reflection.MethodInfo remove_method
    .field public class System.Reflection.MethodInfo raise_method
    .field public int32 attrs
    .field public class System.Reflection.MethodInfo[] other_methods
  }

  // Filled by the runtime: declaring type, return type, attributes, implementation attributes,
  // calling convention.
  .class assembly sequential ansi sealed beforefieldinit VornMethodInfo extends System.ValueType
  {
    .field public class System.Type parent
    .field public class System.Type ret
    .field public int32 attrs
    .field public int32 iattrs
    .field public int32 callconv

    .method assembly hidebysig static void get_method_info(native int handle,
        valuetype System.Reflection.VornMethodInfo& info) cil managed internalcall
    {
    }

    .method assembly hidebysig static int32 get_method_attributes(native int handle) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.ParameterInfo[] get_parameter_info(native int handle,
        class System.Reflection.MemberInfo member) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Runtime.InteropServices.MarshalAsAttribute get_retval_marshal(
        native int handle) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Type GetDeclaringType(native int handle) cil managed
    {
      .maxstack 2
      .locals init (valuetype System.Reflection.VornMethodInfo info)
      ldarg.0
      ldloca.s info
      call void System.Reflection.VornMethodInfo::get_method_info(native int, valuetype System.Reflection.VornMethodInfo&)
      ldloc.0
      ldfld class System.Type System.Reflection.VornMethodInfo::parent
      ret
    }

    .method assembly hidebysig static class System.Type GetReturnType(native int handle) cil managed
    {
      .maxstack 2
      .locals init (valuetype System.Reflection.VornMethodInfo info)
      ldarg.0
      ldloca.s info
      call void System.Reflection.VornMethodInfo::get_method_info(native int, valuetype System.Reflection.VornMethodInfo&)
      ldloc.0
      ldfld class System.Type System.Reflection.VornMethodInfo::ret
      ret
    }

    .method assembly hidebysig static int32 GetCallingConvention(native int handle) cil managed
    {
      .maxstack 2
      .locals init (valuetype System.Reflection.VornMethodInfo info)
      ldarg.0
      ldloca.s info
      call void System.Reflection.VornMethodInfo::get_method_info(native int, valuetype System.Reflection.VornMethodInfo&)
      ldloc.0
      ldfld int32 System.Reflection.VornMethodInfo::callconv
      ret
    }

    // A copy of the cached parameter array, so callers cannot change what the cache hands out.
    .method assembly hidebysig static class System.Reflection.ParameterInfo[] CopyParameters(native int handle,
        class System.Reflection.MemberInfo member) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call class System.Reflection.ParameterInfo[] System.Reflection.VornMethodInfo::get_parameter_info(native int,
          class System.Reflection.MemberInfo)
      callvirt instance object System.Array::Clone()
      castclass class System.Reflection.ParameterInfo[]
      ret
    }
  }

  // Filled by the runtime: containing assembly, file name, location.
  .class public sequential ansi beforefieldinit ManifestResourceInfo extends System.Object
  {
    .field private class System.Reflection.Assembly containing_assembly
    .field private string file_name
    .field private int32 resource_location

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Reflection.Assembly containingAssembly,
        string containingFileName, int32 resourceLocation) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldarg.1
      stfld class System.Reflection.Assembly System.Reflection.ManifestResourceInfo::containing_assembly
      ldarg.0
      ldarg.2
      stfld string System.Reflection.ManifestResourceInfo::file_name
      ldarg.0
      ldarg.3
      stfld int32 System.Reflection.ManifestResourceInfo::resource_location
      ret
    }
    .method public hidebysig newslot specialname virtual instance class System.Reflection.Assembly get_ReferencedAssembly() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Reflection.Assembly System.Reflection.ManifestResourceInfo::containing_assembly ret }
    .method public hidebysig newslot specialname virtual instance string get_FileName() cil managed
    { .maxstack 8 ldarg.0 ldfld string System.Reflection.ManifestResourceInfo::file_name ret }
    .method public hidebysig newslot specialname virtual instance valuetype System.Reflection.ResourceLocation get_ResourceLocation() cil managed
    { .maxstack 8 ldarg.0 ldfld int32 System.Reflection.ManifestResourceInfo::resource_location ret }
    .property instance class System.Reflection.Assembly ReferencedAssembly() { .get instance class System.Reflection.Assembly System.Reflection.ManifestResourceInfo::get_ReferencedAssembly() }
    .property instance string FileName() { .get instance string System.Reflection.ManifestResourceInfo::get_FileName() }
    .property instance valuetype System.Reflection.ResourceLocation ResourceLocation() { .get instance valuetype System.Reflection.ResourceLocation System.Reflection.ManifestResourceInfo::get_ResourceLocation() }
  }

  .class public auto ansi serializable beforefieldinit CustomAttributeData extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method public hidebysig static class System.Collections.Generic.IList`1<class System.Reflection.CustomAttributeData>
        GetCustomAttributes(class System.Reflection.MemberInfo target) cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s Have
      ldstr "target" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.0 callvirt instance class System.Collections.Generic.IList`1<class System.Reflection.CustomAttributeData> System.Reflection.MemberInfo::GetCustomAttributesData()
      ret
    }
    .method public hidebysig newslot specialname virtual instance class System.Reflection.ConstructorInfo get_Constructor() cil managed
    { .maxstack 8 ldarg.0 castclass System.Reflection.RuntimeCustomAttributeData ldfld class System.Reflection.ConstructorInfo System.Reflection.RuntimeCustomAttributeData::ctor_info ret }
    .method public hidebysig specialname instance class System.Type get_AttributeType() cil managed
    { .maxstack 8 ldarg.0 callvirt instance class System.Reflection.ConstructorInfo System.Reflection.CustomAttributeData::get_Constructor() callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType() ret }
    .method public hidebysig newslot specialname virtual instance class System.Collections.Generic.IList`1<valuetype System.Reflection.CustomAttributeTypedArgument>
        get_ConstructorArguments() cil managed
    {
      .maxstack 8
      .locals init (object[] boxed, valuetype System.Reflection.CustomAttributeTypedArgument[] args, int32 i)
      ldarg.0 castclass System.Reflection.RuntimeCustomAttributeData ldc.i4.0 call instance object[] System.Reflection.RuntimeCustomAttributeData::Arguments(bool) stloc boxed
      ldloc boxed ldlen conv.i4 newarr System.Reflection.CustomAttributeTypedArgument stloc args
    Next:
      ldloc i ldloc boxed ldlen conv.i4 bge.s Done
      ldloc args ldloc i ldelema System.Reflection.CustomAttributeTypedArgument
      ldloc boxed ldloc i ldelem.ref unbox.any System.Reflection.CustomAttributeTypedArgument
      stobj System.Reflection.CustomAttributeTypedArgument
      ldloc i ldc.i4.1 add stloc i br.s Next
    Done:
      ldloc args ret
    }
    .method public hidebysig newslot specialname virtual instance class System.Collections.Generic.IList`1<valuetype System.Reflection.CustomAttributeNamedArgument>
        get_NamedArguments() cil managed
    {
      .maxstack 8
      .locals init (object[] boxed, valuetype System.Reflection.CustomAttributeNamedArgument[] args, int32 i)
      ldarg.0 castclass System.Reflection.RuntimeCustomAttributeData ldc.i4.1 call instance object[] System.Reflection.RuntimeCustomAttributeData::Arguments(bool) stloc boxed
      ldloc boxed ldlen conv.i4 newarr System.Reflection.CustomAttributeNamedArgument stloc args
    Next:
      ldloc i ldloc boxed ldlen conv.i4 bge.s Done
      ldloc args ldloc i ldelema System.Reflection.CustomAttributeNamedArgument
      ldloc boxed ldloc i ldelem.ref unbox.any System.Reflection.CustomAttributeNamedArgument
      stobj System.Reflection.CustomAttributeNamedArgument
      ldloc i ldc.i4.1 add stloc i br.s Next
    Done:
      ldloc args ret
    }

    .property instance class System.Reflection.ConstructorInfo Constructor() { .get instance class System.Reflection.ConstructorInfo System.Reflection.CustomAttributeData::get_Constructor() }
    .property instance class System.Type AttributeType() { .get instance class System.Type System.Reflection.CustomAttributeData::get_AttributeType() }
  }

  // Keeps the raw custom-attribute blob; the arguments are decoded on demand by the runtime.
  .class assembly sequential ansi sealed beforefieldinit RuntimeCustomAttributeData extends System.Reflection.CustomAttributeData
  {
    .field assembly class System.Reflection.ConstructorInfo ctor_info
    .field private class System.Reflection.Assembly owner_assembly
    .field private native int data
    .field private uint32 data_length
    .field private object[] ctor_args
    .field private object[] named_args

    .method assembly hidebysig specialname rtspecialname instance void .ctor(class System.Reflection.ConstructorInfo ctorInfo,
        class System.Reflection.Assembly assembly_object, native int data, uint32 data_length) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Reflection.CustomAttributeData::.ctor()
      ldarg.0
      ldarg.1
      stfld class System.Reflection.ConstructorInfo System.Reflection.RuntimeCustomAttributeData::ctor_info
      ldarg.0
      ldarg.2
      stfld class System.Reflection.Assembly System.Reflection.RuntimeCustomAttributeData::owner_assembly
      ldarg.0
      ldarg.3
      stfld native int System.Reflection.RuntimeCustomAttributeData::data
      ldarg.0
      ldarg.s data_length
      stfld uint32 System.Reflection.RuntimeCustomAttributeData::data_length
      ret
    }

    .method assembly hidebysig static void ResolveArgumentsInternal(class System.Reflection.ConstructorInfo ctor,
        class System.Reflection.Assembly assembly_object, native int data, uint32 data_length,
        object[]& ctorArgs, object[]& namedArgs) cil managed internalcall
    {
    }

    // The constructor arguments (or the named ones), decoded from the blob on first use.
    .method assembly hidebysig instance object[] Arguments(bool named) cil managed
    {
      .maxstack 8
      .locals init (object[] ctor_values, object[] named_values)
      ldarg.0 ldfld object[] System.Reflection.RuntimeCustomAttributeData::ctor_args brtrue.s Decoded
      ldarg.0 ldfld class System.Reflection.ConstructorInfo System.Reflection.RuntimeCustomAttributeData::ctor_info
      ldarg.0 ldfld class System.Reflection.Assembly System.Reflection.RuntimeCustomAttributeData::owner_assembly
      ldarg.0 ldfld native int System.Reflection.RuntimeCustomAttributeData::data
      ldarg.0 ldfld uint32 System.Reflection.RuntimeCustomAttributeData::data_length
      ldloca.s ctor_values ldloca.s named_values
      call void System.Reflection.RuntimeCustomAttributeData::ResolveArgumentsInternal(class System.Reflection.ConstructorInfo,
          class System.Reflection.Assembly, native int, uint32, object[]&, object[]&)
      ldloc ctor_values brtrue.s HaveCtor
      ldc.i4.0 newarr System.Object stloc ctor_values
    HaveCtor:
      ldloc named_values brtrue.s HaveNamed
      ldc.i4.0 newarr System.Object stloc named_values
    HaveNamed:
      ldarg.0 ldloc named_values stfld object[] System.Reflection.RuntimeCustomAttributeData::named_args
      ldarg.0 ldloc ctor_values stfld object[] System.Reflection.RuntimeCustomAttributeData::ctor_args
    Decoded:
      ldarg.1 brtrue.s Named
      ldarg.0 ldfld object[] System.Reflection.RuntimeCustomAttributeData::ctor_args ret
    Named:
      ldarg.0 ldfld object[] System.Reflection.RuntimeCustomAttributeData::named_args ret
    }
  }

  .class public sequential ansi sealed beforefieldinit CustomAttributeTypedArgument extends System.ValueType
  {
    .field private class System.Type argument_type
    .field private object 'value'

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Type argumentType,
        object 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld class System.Type System.Reflection.CustomAttributeTypedArgument::argument_type
      ldarg.0
      ldarg.2
      stfld object System.Reflection.CustomAttributeTypedArgument::'value'
      ret
    }

    .method public hidebysig specialname instance class System.Type get_ArgumentType() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Type System.Reflection.CustomAttributeTypedArgument::argument_type
      ret
    }

    .method public hidebysig specialname instance object get_Value() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld object System.Reflection.CustomAttributeTypedArgument::'value'
      ret
    }
  }

  .class public sequential ansi sealed beforefieldinit CustomAttributeNamedArgument extends System.ValueType
  {
    .field private class System.Reflection.MemberInfo member_info
    .field private object 'value'

    .method public hidebysig specialname rtspecialname instance void .ctor(class System.Reflection.MemberInfo memberInfo,
        object 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      stfld class System.Reflection.MemberInfo System.Reflection.CustomAttributeNamedArgument::member_info
      ldarg.0
      ldarg.2
      stfld object System.Reflection.CustomAttributeNamedArgument::'value'
      ret
    }

    .method public hidebysig specialname instance class System.Reflection.MemberInfo get_MemberInfo() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld class System.Reflection.MemberInfo System.Reflection.CustomAttributeNamedArgument::member_info
      ret
    }
    .method public hidebysig specialname instance string get_MemberName() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Reflection.MemberInfo System.Reflection.CustomAttributeNamedArgument::member_info callvirt instance string System.Reflection.MemberInfo::get_Name() ret }
    .method public hidebysig specialname instance bool get_IsField() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Reflection.MemberInfo System.Reflection.CustomAttributeNamedArgument::member_info isinst System.Reflection.FieldInfo ldnull cgt.un ret }
    // The value with the declared type of the field or property it sets.
    .method public hidebysig specialname instance valuetype System.Reflection.CustomAttributeTypedArgument get_TypedValue() cil managed
    {
      .maxstack 8
      .locals init (class System.Type t)
      ldarg.0 ldfld class System.Reflection.MemberInfo System.Reflection.CustomAttributeNamedArgument::member_info
      isinst System.Reflection.FieldInfo brfalse.s Property
      ldarg.0 ldfld class System.Reflection.MemberInfo System.Reflection.CustomAttributeNamedArgument::member_info
      castclass System.Reflection.FieldInfo call instance class System.Type System.Reflection.FieldInfo::get_FieldType() stloc t
      br.s Make
    Property:
      ldarg.0 ldfld class System.Reflection.MemberInfo System.Reflection.CustomAttributeNamedArgument::member_info
      castclass System.Reflection.PropertyInfo call instance class System.Type System.Reflection.PropertyInfo::get_PropertyType() stloc t
    Make:
      ldloc t ldarg.0 ldfld object System.Reflection.CustomAttributeNamedArgument::'value'
      newobj instance void System.Reflection.CustomAttributeTypedArgument::.ctor(class System.Type, object)
      ret
    }
    .property instance string MemberName() { .get instance string System.Reflection.CustomAttributeNamedArgument::get_MemberName() }
    .property instance valuetype System.Reflection.CustomAttributeTypedArgument TypedValue() { .get instance valuetype System.Reflection.CustomAttributeTypedArgument System.Reflection.CustomAttributeNamedArgument::get_TypedValue() }
  }

  // Attribute queries over the runtime's own reflection objects (a type object stands for its
  // underlying system type); inherited attributes of classes come from the base classes, keeping
  // only those whose usage says Inherited, and one of each type unless the usage allows several.
  .class assembly abstract auto ansi sealed beforefieldinit CustomAttribute extends System.Object
  {
    .method assembly hidebysig static object RuntimeProvider(object obj) cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s Have
      ldstr "element" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.0 isinst System.Type brfalse.s NotType
      ldarg.0 castclass System.Type callvirt instance class System.Type System.Type::get_UnderlyingSystemType() starg.s 0
    NotType:
      ldarg.0 isinst System.RuntimeType brtrue.s Ok
      ldarg.0 isinst System.Reflection.RuntimeMethodInfo brtrue.s Ok
      ldarg.0 isinst System.Reflection.RuntimeConstructorInfo brtrue.s Ok
      ldarg.0 isinst System.Reflection.RuntimeFieldInfo brtrue.s Ok
      ldarg.0 isinst System.Reflection.RuntimePropertyInfo brtrue.s Ok
      ldarg.0 isinst System.Reflection.RuntimeEventInfo brtrue.s Ok
      ldarg.0 isinst System.Reflection.RuntimeParameterInfo brtrue.s Ok
      ldarg.0 isinst System.Reflection.RuntimeAssembly brtrue.s Ok
      ldarg.0 isinst System.Reflection.RuntimeModule brtrue.s Ok
      ldstr "The member is not supported by this reflection object." newobj instance void System.NotSupportedException::.ctor(string) throw
    Ok:
      ldarg.0 ret
    }

    // The attribute type as the runtime's type object; an argument error for anything that is not
    // System.Attribute or derived from it.
    .method assembly hidebysig static class System.Type AttributeTypeOf(class System.Type attributeType) cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s Have
      ldstr "attributeType" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.0 callvirt instance class System.Type System.Type::get_UnderlyingSystemType() starg.s 0
      ldarg.0 isinst System.RuntimeType brfalse.s Bad
      ldtoken System.Attribute call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      ldarg.0 callvirt instance bool System.Type::IsAssignableFrom(class System.Type) brfalse.s Bad
      ldarg.0 ret
    Bad:
      ldstr "Type passed in must be derived from System.Attribute or System.Attribute itself."
      newobj instance void System.ArgumentException::.ctor(string) throw
    }

    .method assembly hidebysig static object[] GetCustomAttributesOfType(object obj, class System.Type attributeType,
        bool inherit) cil managed
    {
      .maxstack 8
      ldarg.0 ldarg.1 call class System.Type System.Reflection.CustomAttribute::AttributeTypeOf(class System.Type) ldarg.2
      call object[] System.Reflection.CustomAttribute::GetCustomAttributes(object, class System.Type, bool)
      ret
    }

    .method assembly hidebysig static object[] GetCustomAttributes(object obj, class System.Type attributeType, bool inherit)
        cil managed
    {
      .maxstack 8
      .locals init (object target, object[] res, class System.Type b)
      ldarg.0 call object System.Reflection.CustomAttribute::RuntimeProvider(object) stloc target
      ldloc target castclass System.Reflection.ICustomAttributeProvider ldarg.1 ldc.i4.0
      call object[] System.Reflection.CustomAttribute::GetCustomAttributesInternal(class System.Reflection.ICustomAttributeProvider, class System.Type, bool)
      stloc res
      ldarg.2 brfalse.s Done
      ldloc target isinst System.RuntimeType brfalse.s Done
      ldloc target castclass System.Type call instance class System.Type System.Type::get_BaseType() stloc b
    Walk:
      ldloc b brfalse.s Done
      ldloc res
      ldloc b castclass System.Reflection.ICustomAttributeProvider ldarg.1 ldc.i4.0
      call object[] System.Reflection.CustomAttribute::GetCustomAttributesInternal(class System.Reflection.ICustomAttributeProvider, class System.Type, bool)
      call object[] System.Reflection.CustomAttribute::AppendInherited(object[], object[])
      stloc res
      ldloc b call instance class System.Type System.Type::get_BaseType() stloc b
      br.s Walk
    Done:
      ldloc res ret
    }

    .method assembly hidebysig static class System.AttributeUsageAttribute UsageOf(class System.Type attributeType) cil managed
    {
      .maxstack 8
      .locals init (object[] found)
      ldarg.0 castclass System.Reflection.ICustomAttributeProvider
      ldtoken System.AttributeUsageAttribute call class System.Type System.Type::GetTypeFromHandle(valuetype System.RuntimeTypeHandle)
      ldc.i4.0
      call object[] System.Reflection.CustomAttribute::GetCustomAttributesInternal(class System.Reflection.ICustomAttributeProvider, class System.Type, bool)
      stloc found
      ldloc found ldlen brfalse.s Default
      ldloc found ldc.i4.0 ldelem.ref castclass System.AttributeUsageAttribute ret
    Default:
      ldc.i4 0x7FFF newobj instance void System.AttributeUsageAttribute::.ctor(valuetype System.AttributeTargets) ret
    }

    // Whether an attribute of the base class joins those already found.
    .method assembly hidebysig static bool Inherits(object[] have, object attr) cil managed
    {
      .maxstack 8
      .locals init (class System.AttributeUsageAttribute usage, int32 i)
      ldarg.1 callvirt instance class System.Type System.Object::GetType() call class System.AttributeUsageAttribute System.Reflection.CustomAttribute::UsageOf(class System.Type) stloc usage
      ldloc usage callvirt instance bool System.AttributeUsageAttribute::get_Inherited() brfalse.s No
      ldloc usage callvirt instance bool System.AttributeUsageAttribute::get_AllowMultiple() brtrue.s Yes
    Scan:
      ldloc i ldarg.0 ldlen conv.i4 bge.s Yes
      ldarg.0 ldloc i ldelem.ref callvirt instance class System.Type System.Object::GetType()
      ldarg.1 callvirt instance class System.Type System.Object::GetType()
      call bool System.Type::op_Equality(class System.Type, class System.Type) brtrue.s No
      ldloc i ldc.i4.1 add stloc i br.s Scan
    Yes:
      ldc.i4.1 ret
    No:
      ldc.i4.0 ret
    }

    .method assembly hidebysig static object[] AppendInherited(object[] have, object[] more) cil managed
    {
      .maxstack 8
      .locals init (object[] res, int32 i, int32 n)
      ldarg.0 ldlen conv.i4 ldarg.1 ldlen conv.i4 add newarr System.Attribute stloc res
      ldarg.0 ldloc res ldarg.0 ldlen conv.i4 call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldarg.0 ldlen conv.i4 stloc n
    Next:
      ldloc i ldarg.1 ldlen conv.i4 bge.s Trim
      ldloc res ldloc n call object[] System.Reflection.CustomAttribute::Prefix(object[], int32)
      ldarg.1 ldloc i ldelem.ref call bool System.Reflection.CustomAttribute::Inherits(object[], object) brfalse.s Skip
      ldloc res ldloc n ldarg.1 ldloc i ldelem.ref stelem.ref
      ldloc n ldc.i4.1 add stloc n
    Skip:
      ldloc i ldc.i4.1 add stloc i br.s Next
    Trim:
      ldloc res ldloc n call object[] System.Reflection.CustomAttribute::Prefix(object[], int32) ret
    }

    // The first n elements of an attribute array (the array itself when it has n).
    .method assembly hidebysig static object[] Prefix(object[] all, int32 n) cil managed
    {
      .maxstack 8
      .locals init (object[] res)
      ldarg.0 ldlen conv.i4 ldarg.1 bne.un.s Copy
      ldarg.0 ret
    Copy:
      ldarg.1 newarr System.Attribute stloc res
      ldarg.0 ldloc res ldarg.1 call void System.Array::Copy(class System.Array, class System.Array, int32)
      ldloc res ret
    }

    .method assembly hidebysig static object[] GetCustomAttributesInternal(class System.Reflection.ICustomAttributeProvider obj,
        class System.Type attributeType, bool pseudoAttrs) cil managed internalcall
    {
    }

    .method assembly hidebysig static bool IsDefinedInternal(class System.Reflection.ICustomAttributeProvider obj,
        class System.Type AttributeType) cil managed internalcall
    {
    }

    .method assembly hidebysig static class System.Reflection.CustomAttributeData[] GetCustomAttributesDataInternal(
        class System.Reflection.ICustomAttributeProvider obj) cil managed internalcall
    {
    }
  }

  .class public interface abstract auto ansi ICustomAttributeProvider
  {
  }

  // The value reflection passes for an optional parameter that was not given.
  .class public auto ansi sealed serializable beforefieldinit Missing extends System.Object
  {
    .field public static initonly class System.Reflection.Missing Value

    .method private hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method private hidebysig specialname rtspecialname static void .cctor() cil managed
    {
      .maxstack 8
      newobj instance void System.Reflection.Missing::.ctor()
      stsfld class System.Reflection.Missing System.Reflection.Missing::Value
      ret
    }
  }

  // A boxed unmanaged pointer and its pointer type.
  .class public auto ansi sealed serializable beforefieldinit Pointer extends System.Object
  {
    .field private void* ptr
    .field private class System.Type ptr_type

    .method private hidebysig specialname rtspecialname instance void .ctor(void* ptr, class System.Type ptrType) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldarg.1
      stfld void* System.Reflection.Pointer::ptr
      ldarg.0
      ldarg.2
      stfld class System.Type System.Reflection.Pointer::ptr_type
      ret
    }

    .method public hidebysig static object Box(void* ptr, class System.Type 'type') cil managed
    {
      .maxstack 8
      ldarg.1
      brtrue.s HaveType
      ldstr "type"
      newobj instance void System.ArgumentNullException::.ctor(string)
      throw
    HaveType:
      ldarg.0
      ldarg.1
      newobj instance void System.Reflection.Pointer::.ctor(void*, class System.Type)
      ret
    }

    .method public hidebysig static void* Unbox(object ptr) cil managed
    {
      .maxstack 8
      ldarg.0
      isinst System.Reflection.Pointer
      brtrue.s IsPointer
      ldstr "Argument must be a pointer."
      newobj instance void System.ArgumentException::.ctor(string)
      throw
    IsPointer:
      ldarg.0
      castclass System.Reflection.Pointer
      ldfld void* System.Reflection.Pointer::ptr
      ret
    }
  }

  // One per collectible memory manager, created pinned by the runtime with the manager's address.
  .class assembly sequential ansi sealed beforefieldinit LoaderAllocator extends System.Object
  {
    .field private class System.Reflection.LoaderAllocatorScout scout
    .field private object[] slots
    .field private object[] weak_tables
    .field private int32 slots_used

    .method private hidebysig specialname rtspecialname instance void .ctor(native int native_manager) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldarg.1
      newobj instance void System.Reflection.LoaderAllocatorScout::.ctor(native int)
      stfld class System.Reflection.LoaderAllocatorScout System.Reflection.LoaderAllocator::scout
      ret
    }
  }

  // Tells the runtime, when collected, that the memory manager it stands for may go.
  .class assembly auto ansi sealed beforefieldinit LoaderAllocatorScout extends System.Object
  {
    .field assembly native int native_manager

    .method assembly hidebysig specialname rtspecialname instance void .ctor(native int native_manager) cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.0
      ldarg.1
      stfld native int System.Reflection.LoaderAllocatorScout::native_manager
      ret
    }

    .method assembly hidebysig static bool Destroy(native int native_manager) cil managed internalcall
    {
    }

    .method family hidebysig virtual instance void Finalize() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld native int System.Reflection.LoaderAllocatorScout::native_manager
      call bool System.Reflection.LoaderAllocatorScout::Destroy(native int)
      pop
      ret
    }
  }
}

.namespace System.Reflection
{
  // A name made from a display name keeps the text and its simple name (everything before the
  // first comma); the rest of the display name is not parsed.
  // An assembly's identity: simple name, version, culture and public-key token. Built from a
  // display name ("Name, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef") or
  // from the runtime's name record of a loaded or referenced assembly.
  .class public auto ansi sealed serializable beforefieldinit AssemblyName extends System.Object
  {
    .field private string name
    .field private string full_name
    .field private class System.Version version
    .field private string culture
    .field private uint8[] public_key_token

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 call instance void System.Object::.ctor() ret }

    .method public hidebysig specialname rtspecialname instance void .ctor(string assemblyName) cil managed
    {
      .maxstack 8
      .locals init (int32 at, int32 next, string part)
      ldarg.0 call instance void System.Object::.ctor()
      ldarg.1 brtrue.s Have
      ldstr "assemblyName" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.0 ldarg.1 stfld string System.Reflection.AssemblyName::full_name
    Part:
      ldarg.1 ldloc at call int32 System.Reflection.AssemblyName::NextComma(string, int32) stloc next
      ldarg.1 ldloc at ldloc next call string System.Reflection.AssemblyName::Trimmed(string, int32, int32) stloc part
      ldloc at brtrue.s Pair
      ldarg.0 ldloc part stfld string System.Reflection.AssemblyName::name
      br.s Advance
    Pair:
      ldarg.0 ldloc part call instance void System.Reflection.AssemblyName::SetPair(string)
    Advance:
      ldloc next ldc.i4.1 add stloc at
      ldloc next ldarg.1 callvirt instance int32 System.String::get_Length() blt.s Part
      ldarg.0 ldfld string System.Reflection.AssemblyName::name callvirt instance int32 System.String::get_Length() brtrue.s Done
      ldstr "The assembly name is invalid." newobj instance void System.IO.FileLoadException::.ctor(string) throw
    Done:
      ret
    }

    // The index of the next ',' at or after at, or the text's length.
    .method private hidebysig static int32 NextComma(string text, int32 at) cil managed
    {
      .maxstack 8
    Scan:
      ldarg.1 ldarg.0 callvirt instance int32 System.String::get_Length() bge.s Done
      ldarg.0 ldarg.1 callvirt instance char System.String::get_Chars(int32) ldc.i4.s 44 beq.s Done
      ldarg.1 ldc.i4.1 add starg.s 1 br.s Scan
    Done:
      ldarg.1 ret
    }

    // The text from start to end without the spaces around it.
    .method assembly hidebysig static string Trimmed(string text, int32 start, int32 end) cil managed
    {
      .maxstack 8
      .locals init (class System.Text.StringBuilder sb)
    Front:
      ldarg.1 ldarg.2 bge.s Back
      ldarg.0 ldarg.1 callvirt instance char System.String::get_Chars(int32) ldc.i4.s 32 bne.un.s Back
      ldarg.1 ldc.i4.1 add starg.s 1 br.s Front
    Back:
      ldarg.2 ldarg.1 ble.s Copy
      ldarg.0 ldarg.2 ldc.i4.1 sub callvirt instance char System.String::get_Chars(int32) ldc.i4.s 32 bne.un.s Copy
      ldarg.2 ldc.i4.1 sub starg.s 2 br.s Back
    Copy:
      newobj instance void System.Text.StringBuilder::.ctor() stloc sb
    Next:
      ldarg.1 ldarg.2 bge.s Done
      ldloc sb ldarg.0 ldarg.1 callvirt instance char System.String::get_Chars(int32)
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char) pop
      ldarg.1 ldc.i4.1 add starg.s 1 br.s Next
    Done:
      ldloc sb callvirt instance string System.Object::ToString() ret
    }

    // Whether text starts with key (ASCII letters of either case) followed by '='.
    .method private hidebysig static bool IsKey(string text, string key) cil managed
    {
      .maxstack 8
      .locals init (int32 i)
      ldarg.0 callvirt instance int32 System.String::get_Length() ldarg.1 callvirt instance int32 System.String::get_Length() ble.s No
      ldarg.0 ldarg.1 callvirt instance int32 System.String::get_Length() callvirt instance char System.String::get_Chars(int32) ldc.i4.s 61 bne.un.s No
    Next:
      ldloc i ldarg.1 callvirt instance int32 System.String::get_Length() bge.s Yes
      ldarg.0 ldloc i callvirt instance char System.String::get_Chars(int32) ldc.i4.s 32 or
      ldarg.1 ldloc i callvirt instance char System.String::get_Chars(int32) ldc.i4.s 32 or
      bne.un.s No
      ldloc i ldc.i4.1 add stloc i br.s Next
    Yes:
      ldc.i4.1 ret
    No:
      ldc.i4.0 ret
    }

    // Applies one "Key=Value" part of a display name; other keys are passed over.
    .method private hidebysig instance void SetPair(string part) cil managed
    {
      .maxstack 8
      ldarg.1 ldstr "version" call bool System.Reflection.AssemblyName::IsKey(string, string) brfalse.s NotVersion
      ldarg.0 ldarg.1 ldc.i4.8 call class System.Version System.Reflection.AssemblyName::ParseVersion(string, int32)
      stfld class System.Version System.Reflection.AssemblyName::version
      ret
    NotVersion:
      ldarg.1 ldstr "culture" call bool System.Reflection.AssemblyName::IsKey(string, string) brfalse.s NotCulture
      ldarg.0 ldarg.1 ldc.i4.8 ldarg.1 callvirt instance int32 System.String::get_Length()
      call string System.Reflection.AssemblyName::Trimmed(string, int32, int32)
      call instance void System.Reflection.AssemblyName::set_CultureName(string)
      ret
    NotCulture:
      ldarg.1 ldstr "publickeytoken" call bool System.Reflection.AssemblyName::IsKey(string, string) brfalse.s Other
      ldarg.0 ldarg.1 ldc.i4.s 15 ldarg.1 callvirt instance int32 System.String::get_Length()
      call string System.Reflection.AssemblyName::Trimmed(string, int32, int32)
      call uint8[] System.Reflection.AssemblyName::ParseToken(string)
      stfld uint8[] System.Reflection.AssemblyName::public_key_token
    Other:
      ret
    }

    // Up to four decimal parts separated by '.', from index at.
    .method private hidebysig static class System.Version ParseVersion(string text, int32 at) cil managed
    {
      .maxstack 8
      .locals init (int32[] parts, int32 count, int32 value, bool digits, char c)
      ldc.i4.4 newarr System.Int32 stloc parts
      ldloc parts ldc.i4.2 ldc.i4.m1 stelem.i4
      ldloc parts ldc.i4.3 ldc.i4.m1 stelem.i4
    Next:
      ldarg.1 ldarg.0 callvirt instance int32 System.String::get_Length() bge End
      ldarg.0 ldarg.1 callvirt instance char System.String::get_Chars(int32) stloc c
      ldarg.1 ldc.i4.1 add starg.s 1
      ldloc c ldc.i4.s 46 beq.s Dot
      ldloc c ldc.i4.s 32 beq.s Next
      ldloc c ldc.i4.s 48 blt Bad
      ldloc c ldc.i4.s 57 bgt Bad
      ldloc value ldc.i4.s 10 mul ldloc c add ldc.i4.s 48 sub stloc value
      ldloc value ldc.i4 0x7FFFFFF bgt.s Bad
      ldc.i4.1 stloc digits
      br.s Next
    Dot:
      ldloc digits brfalse.s Bad
      ldloc count ldc.i4.3 bge.s Bad
      ldloc parts ldloc count ldloc value stelem.i4
      ldloc count ldc.i4.1 add stloc count
      ldc.i4.0 stloc value ldc.i4.0 stloc digits
      br Next
    End:
      ldloc digits brfalse.s Bad
      ldloc parts ldloc count ldloc value stelem.i4
      ldloc count brfalse.s Bad
      ldloc parts ldc.i4.0 ldelem.i4 ldloc parts ldc.i4.1 ldelem.i4 ldloc parts ldc.i4.2 ldelem.i4 ldloc parts ldc.i4.3 ldelem.i4
      newobj instance void System.Version::.ctor(int32, int32, int32, int32) ret
    Bad:
      ldstr "The assembly name is invalid." newobj instance void System.IO.FileLoadException::.ctor(string) throw
    }

    .method private hidebysig static int32 HexDigit(char c) cil managed
    {
      .maxstack 8
      ldarg.0 ldc.i4.s 48 blt.s Letter
      ldarg.0 ldc.i4.s 57 bgt.s Letter
      ldarg.0 ldc.i4.s 48 sub ret
    Letter:
      ldarg.0 ldc.i4.s 32 or starg.s 0
      ldarg.0 ldc.i4.s 97 blt.s Bad
      ldarg.0 ldc.i4.s 102 bgt.s Bad
      ldarg.0 ldc.i4.s 87 sub ret
    Bad:
      ldstr "The assembly name is invalid." newobj instance void System.IO.FileLoadException::.ctor(string) throw
    }

    // "null" is an empty token; otherwise sixteen hexadecimal digits, eight bytes.
    .method private hidebysig static uint8[] ParseToken(string text) cil managed
    {
      .maxstack 8
      .locals init (uint8[] token, int32 i)
      ldarg.0 ldstr "null" call bool System.String::op_Equality(string, string) brfalse.s Hex
      ldc.i4.0 newarr System.Byte ret
    Hex:
      ldarg.0 callvirt instance int32 System.String::get_Length() ldc.i4.s 16 beq.s Sized
      ldstr "The assembly name is invalid." newobj instance void System.IO.FileLoadException::.ctor(string) throw
    Sized:
      ldc.i4.8 newarr System.Byte stloc token
    Next:
      ldloc i ldc.i4.8 bge.s Done
      ldloc token ldloc i
      ldarg.0 ldloc i ldc.i4.2 mul callvirt instance char System.String::get_Chars(int32) call int32 System.Reflection.AssemblyName::HexDigit(char) ldc.i4.4 shl
      ldarg.0 ldloc i ldc.i4.2 mul ldc.i4.1 add callvirt instance char System.String::get_Chars(int32) call int32 System.Reflection.AssemblyName::HexDigit(char) or
      conv.u1 stelem.i1
      ldloc i ldc.i4.1 add stloc i br.s Next
    Done:
      ldloc token ret
    }

    // A name from the runtime's record (layout pinned by the runtime): name and culture as UTF-8,
    // the token as lower-case hexadecimal text at 32, the four version parts at 64..76, and the
    // flags that say which of version, culture and token were absent at 84..86.
    .method assembly hidebysig static class System.Reflection.AssemblyName FromNative(native int record) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.AssemblyName an)
      newobj instance void System.Reflection.AssemblyName::.ctor() stloc an
      ldloc an ldarg.0 ldind.i newobj instance void System.String::.ctor(int8*) stfld string System.Reflection.AssemblyName::name
      ldarg.0 ldc.i4.s 84 add ldind.u1 brtrue.s NoVersion
      ldloc an
      ldarg.0 ldc.i4.s 64 add ldind.i4 ldarg.0 ldc.i4.s 68 add ldind.i4 ldarg.0 ldc.i4.s 72 add ldind.i4 ldarg.0 ldc.i4.s 76 add ldind.i4
      newobj instance void System.Version::.ctor(int32, int32, int32, int32)
      stfld class System.Version System.Reflection.AssemblyName::version
    NoVersion:
      ldarg.0 ldc.i4.8 add ldind.i brfalse.s NoCulture
      ldloc an ldarg.0 ldc.i4.8 add ldind.i newobj instance void System.String::.ctor(int8*)
      call instance void System.Reflection.AssemblyName::set_CultureName(string)
    NoCulture:
      ldarg.0 ldc.i4.s 32 add ldind.u1 brfalse.s NoToken
      ldloc an ldarg.0 ldc.i4.s 32 add newobj instance void System.String::.ctor(int8*)
      call uint8[] System.Reflection.AssemblyName::ParseToken(string)
      stfld uint8[] System.Reflection.AssemblyName::public_key_token
      ldloc an ret
    NoToken:
      ldarg.0 ldc.i4.s 86 add ldind.u1 brtrue.s Done
      ldloc an ldc.i4.0 newarr System.Byte stfld uint8[] System.Reflection.AssemblyName::public_key_token
    Done:
      ldloc an ret
    }

    .method public hidebysig specialname instance string get_Name() cil managed
    { .maxstack 8 ldarg.0 ldfld string System.Reflection.AssemblyName::name ret }
    .method public hidebysig specialname instance void set_Name(string 'value') cil managed
    { .maxstack 8 ldarg.0 ldarg.1 stfld string System.Reflection.AssemblyName::name ldarg.0 ldnull stfld string System.Reflection.AssemblyName::full_name ret }
    .method public hidebysig specialname instance class System.Version get_Version() cil managed
    { .maxstack 8 ldarg.0 ldfld class System.Version System.Reflection.AssemblyName::version ret }
    .method public hidebysig specialname instance void set_Version(class System.Version 'value') cil managed
    { .maxstack 8 ldarg.0 ldarg.1 stfld class System.Version System.Reflection.AssemblyName::version ldarg.0 ldnull stfld string System.Reflection.AssemblyName::full_name ret }
    // The culture's name; "neutral" (any case) is the invariant culture, written as "".
    .method public hidebysig specialname instance string get_CultureName() cil managed
    { .maxstack 8 ldarg.0 ldfld string System.Reflection.AssemblyName::culture ret }
    .method public hidebysig specialname instance void set_CultureName(string 'value') cil managed
    {
      .maxstack 8
      ldarg.1 brfalse.s Store
      ldarg.1 ldstr "neutral" call bool System.Reflection.AssemblyName::IsKeyText(string, string) brfalse.s Store
      ldstr "" starg.s 1
    Store:
      ldarg.0 ldarg.1 stfld string System.Reflection.AssemblyName::culture
      ldarg.0 ldnull stfld string System.Reflection.AssemblyName::full_name
      ret
    }
    .method private hidebysig static bool IsKeyText(string text, string key) cil managed
    {
      .maxstack 8
      ldarg.0 ldstr "=" call string System.String::Concat(string, string) ldarg.1
      call bool System.Reflection.AssemblyName::IsKey(string, string) ret
    }
    .method public hidebysig instance uint8[] GetPublicKeyToken() cil managed
    { .maxstack 8 ldarg.0 ldfld uint8[] System.Reflection.AssemblyName::public_key_token ret }
    .method public hidebysig instance void SetPublicKeyToken(uint8[] publicKeyToken) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 stfld uint8[] System.Reflection.AssemblyName::public_key_token ldarg.0 ldnull stfld string System.Reflection.AssemblyName::full_name ret }

    // The display name: the name, then the version, culture and token when known.
    .method public hidebysig specialname instance string get_FullName() cil managed
    {
      .maxstack 8
      .locals init (class System.Text.StringBuilder sb, int32 i, uint8 b)
      ldarg.0 ldfld string System.Reflection.AssemblyName::full_name brfalse.s Build
      ldarg.0 ldfld string System.Reflection.AssemblyName::full_name ret
    Build:
      ldarg.0 ldfld string System.Reflection.AssemblyName::name brtrue.s HaveName
      ldstr "" ret
    HaveName:
      newobj instance void System.Text.StringBuilder::.ctor() stloc sb
      ldloc sb ldarg.0 ldfld string System.Reflection.AssemblyName::name callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
      ldarg.0 ldfld class System.Version System.Reflection.AssemblyName::version brfalse.s Culture
      ldloc sb ldstr ", Version=" callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string)
      ldarg.0 ldfld class System.Version System.Reflection.AssemblyName::version callvirt instance string System.Object::ToString()
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
    Culture:
      ldarg.0 ldfld string System.Reflection.AssemblyName::culture brfalse.s Token
      ldloc sb ldstr ", Culture=" callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
      ldarg.0 ldfld string System.Reflection.AssemblyName::culture callvirt instance int32 System.String::get_Length() brtrue.s Named
      ldloc sb ldstr "neutral" callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
      br.s Token
    Named:
      ldloc sb ldarg.0 ldfld string System.Reflection.AssemblyName::culture callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
    Token:
      ldarg.0 ldfld uint8[] System.Reflection.AssemblyName::public_key_token brfalse Done
      ldloc sb ldstr ", PublicKeyToken=" callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
      ldarg.0 ldfld uint8[] System.Reflection.AssemblyName::public_key_token ldlen brtrue.s Hex
      ldloc sb ldstr "null" callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
      br.s Done
    Hex:
      ldloc i ldarg.0 ldfld uint8[] System.Reflection.AssemblyName::public_key_token ldlen conv.i4 bge.s Done
      ldarg.0 ldfld uint8[] System.Reflection.AssemblyName::public_key_token ldloc i ldelem.u1 stloc b
      ldloc sb ldstr "0123456789abcdef" ldloc b ldc.i4.4 shr callvirt instance char System.String::get_Chars(int32)
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      ldstr "0123456789abcdef" ldloc b ldc.i4.s 15 and callvirt instance char System.String::get_Chars(int32)
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char) pop
      ldloc i ldc.i4.1 add stloc i br.s Hex
    Done:
      ldloc sb callvirt instance string System.Object::ToString() ret
    }
    .method public hidebysig virtual instance string ToString() cil managed
    { .maxstack 8 ldarg.0 call instance string System.Reflection.AssemblyName::get_FullName() ret }

    .property instance string Name() { .get instance string System.Reflection.AssemblyName::get_Name() .set instance void System.Reflection.AssemblyName::set_Name(string) }
    .property instance string FullName() { .get instance string System.Reflection.AssemblyName::get_FullName() }
    .property instance class System.Version Version() { .get instance class System.Version System.Reflection.AssemblyName::get_Version() .set instance void System.Reflection.AssemblyName::set_Version(class System.Version) }
    .property instance string CultureName() { .get instance string System.Reflection.AssemblyName::get_CultureName() .set instance void System.Reflection.AssemblyName::set_CultureName(string) }

    .method assembly hidebysig static native int GetNativeName(native int assembly_ptr) cil managed internalcall
    {
    }

    .method assembly hidebysig static void FreeAssemblyName(native int name, bool freeStruct) cil managed internalcall
    {
    }
  }
}

.namespace System.Reflection.Metadata
{
  .class public abstract auto ansi sealed beforefieldinit MetadataUpdater extends System.Object
  {
    .method assembly hidebysig static int32 ApplyUpdateEnabled(bool justComponentCheck) cil managed internalcall
    {
    }

    .method assembly hidebysig static void ApplyUpdate_internal(native int base_assm, uint8* dmeta_bytes,
        int32 dmeta_length, uint8* dil_bytes, int32 dil_length, uint8* dpdb_bytes, int32 dpdb_length)
        cil managed internalcall
    {
    }

    .method assembly hidebysig static string GetApplyUpdateCapabilities() cil managed internalcall
    {
    }
  }
}
