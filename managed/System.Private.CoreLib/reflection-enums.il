// The flag enumerations of System.Reflection, with the values metadata and the runtime use, and
// the interface-mapping record.
.namespace System.Reflection
{
  .class public auto ansi sealed serializable BindingFlags extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.BindingFlags Default = int32(0x00000000)
    .field public static literal valuetype System.Reflection.BindingFlags IgnoreCase = int32(0x00000001)
    .field public static literal valuetype System.Reflection.BindingFlags DeclaredOnly = int32(0x00000002)
    .field public static literal valuetype System.Reflection.BindingFlags Instance = int32(0x00000004)
    .field public static literal valuetype System.Reflection.BindingFlags Static = int32(0x00000008)
    .field public static literal valuetype System.Reflection.BindingFlags Public = int32(0x00000010)
    .field public static literal valuetype System.Reflection.BindingFlags NonPublic = int32(0x00000020)
    .field public static literal valuetype System.Reflection.BindingFlags FlattenHierarchy = int32(0x00000040)
    .field public static literal valuetype System.Reflection.BindingFlags InvokeMethod = int32(0x00000100)
    .field public static literal valuetype System.Reflection.BindingFlags CreateInstance = int32(0x00000200)
    .field public static literal valuetype System.Reflection.BindingFlags GetField = int32(0x00000400)
    .field public static literal valuetype System.Reflection.BindingFlags SetField = int32(0x00000800)
    .field public static literal valuetype System.Reflection.BindingFlags GetProperty = int32(0x00001000)
    .field public static literal valuetype System.Reflection.BindingFlags SetProperty = int32(0x00002000)
  }

  .class public auto ansi sealed serializable TypeAttributes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.TypeAttributes NotPublic = int32(0x00000000)
    .field public static literal valuetype System.Reflection.TypeAttributes Public = int32(0x00000001)
    .field public static literal valuetype System.Reflection.TypeAttributes NestedPublic = int32(0x00000002)
    .field public static literal valuetype System.Reflection.TypeAttributes NestedPrivate = int32(0x00000003)
    .field public static literal valuetype System.Reflection.TypeAttributes VisibilityMask = int32(0x00000007)
    .field public static literal valuetype System.Reflection.TypeAttributes SequentialLayout = int32(0x00000008)
    .field public static literal valuetype System.Reflection.TypeAttributes ExplicitLayout = int32(0x00000010)
    .field public static literal valuetype System.Reflection.TypeAttributes Interface = int32(0x00000020)
    .field public static literal valuetype System.Reflection.TypeAttributes Abstract = int32(0x00000080)
    .field public static literal valuetype System.Reflection.TypeAttributes Sealed = int32(0x00000100)
    .field public static literal valuetype System.Reflection.TypeAttributes SpecialName = int32(0x00000400)
    .field public static literal valuetype System.Reflection.TypeAttributes Import = int32(0x00001000)
    .field public static literal valuetype System.Reflection.TypeAttributes Serializable = int32(0x00002000)
    .field public static literal valuetype System.Reflection.TypeAttributes BeforeFieldInit = int32(0x00100000)
  }

  .class public auto ansi sealed serializable MethodAttributes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.MethodAttributes PrivateScope = int32(0x00000000)
    .field public static literal valuetype System.Reflection.MethodAttributes Private = int32(0x00000001)
    .field public static literal valuetype System.Reflection.MethodAttributes FamANDAssem = int32(0x00000002)
    .field public static literal valuetype System.Reflection.MethodAttributes Assembly = int32(0x00000003)
    .field public static literal valuetype System.Reflection.MethodAttributes Family = int32(0x00000004)
    .field public static literal valuetype System.Reflection.MethodAttributes FamORAssem = int32(0x00000005)
    .field public static literal valuetype System.Reflection.MethodAttributes Public = int32(0x00000006)
    .field public static literal valuetype System.Reflection.MethodAttributes MemberAccessMask = int32(0x00000007)
    .field public static literal valuetype System.Reflection.MethodAttributes Static = int32(0x00000010)
    .field public static literal valuetype System.Reflection.MethodAttributes Final = int32(0x00000020)
    .field public static literal valuetype System.Reflection.MethodAttributes Virtual = int32(0x00000040)
    .field public static literal valuetype System.Reflection.MethodAttributes HideBySig = int32(0x00000080)
    .field public static literal valuetype System.Reflection.MethodAttributes NewSlot = int32(0x00000100)
    .field public static literal valuetype System.Reflection.MethodAttributes Abstract = int32(0x00000400)
    .field public static literal valuetype System.Reflection.MethodAttributes SpecialName = int32(0x00000800)
    .field public static literal valuetype System.Reflection.MethodAttributes PinvokeImpl = int32(0x00002000)
    .field public static literal valuetype System.Reflection.MethodAttributes RTSpecialName = int32(0x00001000)
  }

  .class public auto ansi sealed serializable MethodImplAttributes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.MethodImplAttributes IL = int32(0x00000000)
    .field public static literal valuetype System.Reflection.MethodImplAttributes Native = int32(0x00000001)
    .field public static literal valuetype System.Reflection.MethodImplAttributes Runtime = int32(0x00000003)
    .field public static literal valuetype System.Reflection.MethodImplAttributes CodeTypeMask = int32(0x00000003)
    .field public static literal valuetype System.Reflection.MethodImplAttributes Unmanaged = int32(0x00000004)
    .field public static literal valuetype System.Reflection.MethodImplAttributes NoInlining = int32(0x00000008)
    .field public static literal valuetype System.Reflection.MethodImplAttributes InternalCall = int32(0x00001000)
    .field public static literal valuetype System.Reflection.MethodImplAttributes Synchronized = int32(0x00000020)
    .field public static literal valuetype System.Reflection.MethodImplAttributes PreserveSig = int32(0x00000080)
    .field public static literal valuetype System.Reflection.MethodImplAttributes AggressiveInlining = int32(0x00000100)
  }

  .class public auto ansi sealed serializable FieldAttributes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.FieldAttributes PrivateScope = int32(0x00000000)
    .field public static literal valuetype System.Reflection.FieldAttributes Private = int32(0x00000001)
    .field public static literal valuetype System.Reflection.FieldAttributes FamANDAssem = int32(0x00000002)
    .field public static literal valuetype System.Reflection.FieldAttributes Assembly = int32(0x00000003)
    .field public static literal valuetype System.Reflection.FieldAttributes Family = int32(0x00000004)
    .field public static literal valuetype System.Reflection.FieldAttributes FamORAssem = int32(0x00000005)
    .field public static literal valuetype System.Reflection.FieldAttributes Public = int32(0x00000006)
    .field public static literal valuetype System.Reflection.FieldAttributes FieldAccessMask = int32(0x00000007)
    .field public static literal valuetype System.Reflection.FieldAttributes Static = int32(0x00000010)
    .field public static literal valuetype System.Reflection.FieldAttributes InitOnly = int32(0x00000020)
    .field public static literal valuetype System.Reflection.FieldAttributes Literal = int32(0x00000040)
    .field public static literal valuetype System.Reflection.FieldAttributes NotSerialized = int32(0x00000080)
    .field public static literal valuetype System.Reflection.FieldAttributes SpecialName = int32(0x00000200)
    .field public static literal valuetype System.Reflection.FieldAttributes PinvokeImpl = int32(0x00002000)
    .field public static literal valuetype System.Reflection.FieldAttributes RTSpecialName = int32(0x00000400)
    .field public static literal valuetype System.Reflection.FieldAttributes HasFieldMarshal = int32(0x00001000)
    .field public static literal valuetype System.Reflection.FieldAttributes HasDefault = int32(0x00008000)
    .field public static literal valuetype System.Reflection.FieldAttributes HasFieldRVA = int32(0x00000100)
  }

  .class public auto ansi sealed serializable PropertyAttributes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.PropertyAttributes None = int32(0x00000000)
    .field public static literal valuetype System.Reflection.PropertyAttributes SpecialName = int32(0x00000200)
    .field public static literal valuetype System.Reflection.PropertyAttributes RTSpecialName = int32(0x00000400)
    .field public static literal valuetype System.Reflection.PropertyAttributes HasDefault = int32(0x00001000)
  }

  .class public auto ansi sealed serializable EventAttributes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.EventAttributes None = int32(0x00000000)
    .field public static literal valuetype System.Reflection.EventAttributes SpecialName = int32(0x00000200)
    .field public static literal valuetype System.Reflection.EventAttributes RTSpecialName = int32(0x00000400)
  }

  .class public auto ansi sealed serializable ParameterAttributes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.ParameterAttributes None = int32(0x00000000)
    .field public static literal valuetype System.Reflection.ParameterAttributes In = int32(0x00000001)
    .field public static literal valuetype System.Reflection.ParameterAttributes Out = int32(0x00000002)
    .field public static literal valuetype System.Reflection.ParameterAttributes Lcid = int32(0x00000004)
    .field public static literal valuetype System.Reflection.ParameterAttributes Retval = int32(0x00000008)
    .field public static literal valuetype System.Reflection.ParameterAttributes Optional = int32(0x00000010)
    .field public static literal valuetype System.Reflection.ParameterAttributes HasDefault = int32(0x00001000)
    .field public static literal valuetype System.Reflection.ParameterAttributes HasFieldMarshal = int32(0x00002000)
  }

  .class public auto ansi sealed serializable GenericParameterAttributes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.GenericParameterAttributes None = int32(0x00000000)
    .field public static literal valuetype System.Reflection.GenericParameterAttributes Covariant = int32(0x00000001)
    .field public static literal valuetype System.Reflection.GenericParameterAttributes Contravariant = int32(0x00000002)
    .field public static literal valuetype System.Reflection.GenericParameterAttributes VarianceMask = int32(0x00000003)
    .field public static literal valuetype System.Reflection.GenericParameterAttributes ReferenceTypeConstraint = int32(0x00000004)
    .field public static literal valuetype System.Reflection.GenericParameterAttributes NotNullableValueTypeConstraint = int32(0x00000008)
    .field public static literal valuetype System.Reflection.GenericParameterAttributes DefaultConstructorConstraint = int32(0x00000010)
    .field public static literal valuetype System.Reflection.GenericParameterAttributes SpecialConstraintMask = int32(0x0000001C)
  }

  .class public auto ansi sealed serializable CallingConventions extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.CallingConventions Standard = int32(0x00000001)
    .field public static literal valuetype System.Reflection.CallingConventions VarArgs = int32(0x00000002)
    .field public static literal valuetype System.Reflection.CallingConventions Any = int32(0x00000003)
    .field public static literal valuetype System.Reflection.CallingConventions HasThis = int32(0x00000020)
    .field public static literal valuetype System.Reflection.CallingConventions ExplicitThis = int32(0x00000040)
  }

  .class public auto ansi sealed serializable MemberTypes extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.MemberTypes Constructor = int32(0x00000001)
    .field public static literal valuetype System.Reflection.MemberTypes Event = int32(0x00000002)
    .field public static literal valuetype System.Reflection.MemberTypes Field = int32(0x00000004)
    .field public static literal valuetype System.Reflection.MemberTypes Method = int32(0x00000008)
    .field public static literal valuetype System.Reflection.MemberTypes Property = int32(0x00000010)
    .field public static literal valuetype System.Reflection.MemberTypes TypeInfo = int32(0x00000020)
    .field public static literal valuetype System.Reflection.MemberTypes Custom = int32(0x00000040)
    .field public static literal valuetype System.Reflection.MemberTypes NestedType = int32(0x00000080)
    .field public static literal valuetype System.Reflection.MemberTypes All = int32(0x000000BF)
  }

  .class public auto ansi sealed serializable ExceptionHandlingClauseOptions extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.ExceptionHandlingClauseOptions Clause = int32(0x00000000)
    .field public static literal valuetype System.Reflection.ExceptionHandlingClauseOptions Filter = int32(0x00000001)
    .field public static literal valuetype System.Reflection.ExceptionHandlingClauseOptions Finally = int32(0x00000002)
    .field public static literal valuetype System.Reflection.ExceptionHandlingClauseOptions Fault = int32(0x00000004)
  }

  .class public auto ansi sealed serializable ResourceLocation extends System.Enum
  {
    .custom instance void System.FlagsAttribute::.ctor() = ( 01 00 00 00 )
    .field public specialname rtspecialname int32 value__
    .field public static literal valuetype System.Reflection.ResourceLocation Embedded = int32(0x00000001)
    .field public static literal valuetype System.Reflection.ResourceLocation ContainedInAnotherAssembly = int32(0x00000002)
    .field public static literal valuetype System.Reflection.ResourceLocation ContainedInManifestFile = int32(0x00000004)
  }

}

.namespace System.Reflection
{
  // The methods of an interface and the methods of a type that implement them, index by index.
  .class public sequential ansi sealed beforefieldinit InterfaceMapping extends System.ValueType
  {
    .field public class System.Type TargetType
    .field public class System.Type InterfaceType
    .field public class System.Reflection.MethodInfo[] TargetMethods
    .field public class System.Reflection.MethodInfo[] InterfaceMethods
  }
}
