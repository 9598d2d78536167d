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
      ldloc r
      ret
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

    .method assembly hidebysig static class System.Reflection.MethodBase GetCurrentMethod() cil managed internalcall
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

    // Invokes through InternalInvoke after checking the target, the argument count, each value and
    // open generics; argument pointers live on this frame's stack, which pins what they point into.
    // A by-ref argument's final value goes back into the caller's array; the callee's exception comes
    // wrapped in TargetInvocationException.
    .method assembly hidebysig instance object InvokeChecked(object obj, object[] parameters, bool isCtor) cil managed
    {
      .maxstack 8
      .locals init (class System.Reflection.ParameterInfo[] ps, int32 n, object[] vals, native int args, int32 i,
                    class System.Type t, class System.Exception exc, object result, class System.Type declaring)
      ldarg.0
      callvirt instance class System.Reflection.ParameterInfo[] System.Reflection.MethodBase::GetParameters()
      stloc ps
      ldloc ps ldlen conv.i4 stloc n
      ldarg.2
      brfalse.s NoArgs
      ldarg.2 ldlen conv.i4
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
      ldarg.0
      callvirt instance bool System.Reflection.MethodBase::get_IsGenericMethodDefinition()
      brtrue.s Open
      ldarg.0
      callvirt instance class System.Type System.Reflection.MemberInfo::get_DeclaringType()
      stloc declaring
      ldloc declaring
      call instance bool System.Type::get_ContainsGenericParameters()
      brfalse.s Closed
    Open:
      ldstr "Late bound operations cannot be performed on types or methods for which ContainsGenericParameters is true."
      newobj instance void System.InvalidOperationException::.ctor(string)
      throw
    Closed:
      ldarg.3
      brtrue.s TargetOk
      ldarg.0
      call instance bool System.Reflection.MethodBase::get_IsStatic()
      brtrue.s TargetOk
      ldarg.1
      brtrue.s HaveTarget
      ldstr "Non-static method requires a target."
      newobj instance void System.Reflection.TargetException::.ctor(string)
      throw
    HaveTarget:
      ldloc declaring
      ldarg.1
      call instance bool System.Type::IsInstanceOfType(object)
      brtrue.s TargetOk
      ldstr "Object does not match target type."
      newobj instance void System.Reflection.TargetException::.ctor(string)
      throw
    TargetOk:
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
      ldloc ps ldloc i ldelem.ref
      callvirt instance class System.Type System.Reflection.ParameterInfo::get_ParameterType()
      stloc t
      ldloc t
      call instance bool System.Type::get_IsByRef()
      brfalse.s Plain
      ldloc t
      call instance class System.Type System.Type::GetElementType()
      stloc t
    Plain:
      ldloc vals ldloc i
      ldarg.2 ldloc i ldelem.ref
      ldloc t
      call object System.Reflection.MethodBase::ConvertArgument(object, class System.Type)
      stelem.ref
      ldloc args
      ldloc i conv.i sizeof native int mul add
      ldloc t
      callvirt instance bool System.Type::get_IsValueType()
      brfalse.s Reference
      ldloc vals ldloc i ldelem.ref
      brfalse.s NullableNull
      ldloc vals ldloc i ldelema System.Object
      ldind.i
      sizeof native int
      ldc.i4.2
      mul
      add
      stind.i
      br.s Advance
    NullableNull:
      ldc.i4.0
      conv.i
      stind.i
      br.s Advance
    Reference:
      ldloc vals ldloc i ldelema System.Object
      conv.u
      stind.i
    Advance:
      ldloc i ldc.i4.1 add stloc i
      br Convert
    Call:
      .try
      {
        ldarg.0
        ldarg.3
        brfalse.s Method
        castclass System.Reflection.RuntimeConstructorInfo
        ldarg.1
        ldloc args
        ldloca.s exc
        call instance object System.Reflection.RuntimeConstructorInfo::InternalInvoke(object, native int, class System.Exception&)
        stloc result
        leave.s Invoked
      Method:
        castclass System.Reflection.RuntimeMethodInfo
        ldarg.1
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
      brfalse.s WriteBack
      ldloc exc
      throw
    WriteBack:
      ldc.i4.0
      stloc i
    Back:
      ldloc i
      ldloc n
      bge.s Done
      ldloc ps ldloc i ldelem.ref
      callvirt instance class System.Type System.Reflection.ParameterInfo::get_ParameterType()
      call instance bool System.Type::get_IsByRef()
      brfalse.s NextBack
      ldarg.2 ldloc i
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
  }

  .class public abstract auto ansi serializable beforefieldinit ConstructorInfo extends System.Reflection.MethodBase
  {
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

  .class public abstract auto ansi serializable beforefieldinit Module extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

  .class public abstract auto ansi serializable beforefieldinit Assembly extends System.Object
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

    .method assembly hidebysig static class System.Reflection.Assembly GetCallingAssembly() cil managed internalcall
    {
    }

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

    .method assembly hidebysig static class System.Reflection.MethodBody GetMethodBodyInternal(native int handle)
        cil managed internalcall
    {
    }

    .method assembly hidebysig instance object InternalInvoke(object obj, native int args, class System.Exception& exc)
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
      ldarg.0 ldarg.1 ldarg.2 ldc.i4.0
      call instance object System.Reflection.MethodBase::InvokeChecked(object, object[], bool)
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

    .method assembly hidebysig instance class System.Type[] GetTypeModifiers(bool optional) cil managed internalcall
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

  .class public auto ansi serializable beforefieldinit MethodBody extends System.Object
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }
  }

  .class assembly sequential ansi sealed beforefieldinit RuntimeMethodBody extends System.Reflection.MethodBody
  {
    .field private class System.Reflection.ExceptionHandlingClause[] clauses
    .field private class System.Reflection.LocalVariableInfo[] locals
    .field private uint8[] il
    .field private bool init_locals
    .field private int32 sig_token
    .field private int32 max_stack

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
  }

  // Keeps the raw custom-attribute blob; the arguments are decoded on demand by the runtime.
  .class assembly sequential ansi sealed beforefieldinit RuntimeCustomAttributeData extends System.Reflection.CustomAttributeData
  {
    .field private class System.Reflection.ConstructorInfo ctor_info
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
  }

  .class assembly abstract auto ansi sealed beforefieldinit CustomAttribute extends System.Object
  {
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
  .class public auto ansi sealed serializable beforefieldinit AssemblyName extends System.Object
  {
    .field private string name
    .field private string full_name

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method public hidebysig specialname rtspecialname instance void .ctor(string assemblyName) cil managed
    {
      .maxstack 3
      .locals init (class System.Text.StringBuilder V_simple, int32 V_i, char V_c)
      ldarg.0
      call instance void System.Object::.ctor()
      ldarg.1
      brfalse.s NO_NAME
      ldarg.0
      ldarg.1
      stfld string System.Reflection.AssemblyName::full_name
      newobj instance void System.Text.StringBuilder::.ctor()
      stloc.0
      ldc.i4.0
      stloc.1
    NEXT:
      ldloc.1
      ldarg.1
      callvirt instance int32 System.String::get_Length()
      bge.s DONE
      ldarg.1
      ldloc.1
      callvirt instance char System.String::get_Chars(int32)
      stloc.2
      ldloc.2
      ldc.i4.s 44
      beq.s DONE
      ldloc.0
      ldloc.2
      callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      pop
      ldloc.1
      ldc.i4.1
      add
      stloc.1
      br.s NEXT
    DONE:
      ldarg.0
      ldloc.0
      callvirt instance string System.Object::ToString()
      stfld string System.Reflection.AssemblyName::name
    NO_NAME:
      ret
    }

    .method public hidebysig specialname instance string get_Name() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Reflection.AssemblyName::name
      ret
    }

    .method public hidebysig specialname instance string get_FullName() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld string System.Reflection.AssemblyName::full_name
      ret
    }

    .property instance string Name()
    {
      .get instance string System.Reflection.AssemblyName::get_Name()
    }

    .property instance string FullName()
    {
      .get instance string System.Reflection.AssemblyName::get_FullName()
    }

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
