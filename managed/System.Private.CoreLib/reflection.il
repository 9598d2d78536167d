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
      .locals init (!!T V_value)
      ldloca.s V_value
      initobj !!T
      ldloc.0
      box !!T
      brtrue.s ValueType
      ldstr "Creating instances of reference types needs constructor lookup, which is not available."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    ValueType:
      ldloc.0
      ret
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
