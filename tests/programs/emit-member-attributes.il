// Attributes on the members of a type built at run time that are not types or methods: a
// type's and a method's generic parameter, a property, an event and an enum. After CreateType
// reflection finds each attribute with its argument on the finished member; a null attribute
// builder is an ArgumentNullException and an attribute added after CreateType an
// InvalidOperationException. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-member-attributes' {}

.class public auto ansi beforefieldinit MarkAttribute extends [C]System.Attribute
{
  .field public int32 n
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 n) cil managed
  { .maxstack 8 ldarg.0 call instance void [C]System.Attribute::.ctor() ldarg.0 ldarg.1 stfld int32 MarkAttribute::n ret }
}

.class public auto ansi Program extends [C]System.Object
{
  .method private static class [C]System.Type Int() cil managed
  { .maxstack 8 ldtoken int32 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type Handler() cil managed
  { .maxstack 8 ldtoken [C]System.EventHandler call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type[] Types(class [C]System.Type t) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.Type dup ldc.i4.0 ldarg.0 stelem.ref ret }

  .method private static string[] Names(string n) cil managed
  { .maxstack 8 ldc.i4.1 newarr [C]System.String dup ldc.i4.0 ldarg.0 stelem.ref ret }

  // [Mark(n)] as an attribute builder.
  .method private static class [C]System.Reflection.Emit.CustomAttributeBuilder Mark(int32 n) cil managed
  {
    .maxstack 8
    .locals init (object[] args)
    ldc.i4.1 newarr [C]System.Object stloc args
    ldloc args ldc.i4.0 ldarg.0 box [C]System.Int32 stelem.ref
    ldtoken MarkAttribute call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle)
    call class [C]System.Type Program::Int() call class [C]System.Type[] Program::Types(class [C]System.Type)
    callvirt instance class [C]System.Reflection.ConstructorInfo [C]System.Type::GetConstructor(class [C]System.Type[])
    ldloc args newobj instance void [C]System.Reflection.Emit.CustomAttributeBuilder::.ctor(class [C]System.Reflection.ConstructorInfo, object[])
    ret
  }

  // The argument of the member's one Mark attribute; -1 when it has none or several.
  .method private static int32 MarkOf(class [C]System.Reflection.MemberInfo m) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Attribute[] marks)
    ldarg.0 brtrue.s Has
    ldc.i4.m1 ret
  Has:
    ldarg.0 ldtoken MarkAttribute call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ldc.i4.0
    call class [C]System.Attribute[] [C]System.Attribute::GetCustomAttributes(class [C]System.Reflection.MemberInfo, class [C]System.Type, bool) stloc marks
    ldloc marks ldlen conv.i4 ldc.i4.1 beq.s One
    ldc.i4.m1 ret
  One:
    ldloc marks ldc.i4.0 ldelem.ref castclass MarkAttribute ldfld int32 MarkAttribute::n ret
  }

  // Adds the attribute to a generic parameter, property, event or enum builder.
  .method private static void Attach(object b, class [C]System.Reflection.Emit.CustomAttributeBuilder cab) cil managed
  {
    .maxstack 8
    ldarg.0 isinst [C]System.Reflection.Emit.GenericTypeParameterBuilder brfalse.s NotParam
    ldarg.0 castclass [C]System.Reflection.Emit.GenericTypeParameterBuilder ldarg.1
    callvirt instance void [C]System.Reflection.Emit.GenericTypeParameterBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder) ret
  NotParam:
    ldarg.0 isinst [C]System.Reflection.Emit.PropertyBuilder brfalse.s NotProperty
    ldarg.0 castclass [C]System.Reflection.Emit.PropertyBuilder ldarg.1
    callvirt instance void [C]System.Reflection.Emit.PropertyBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder) ret
  NotProperty:
    ldarg.0 isinst [C]System.Reflection.Emit.EventBuilder brfalse.s NotEvent
    ldarg.0 castclass [C]System.Reflection.Emit.EventBuilder ldarg.1
    callvirt instance void [C]System.Reflection.Emit.EventBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder) ret
  NotEvent:
    ldarg.0 castclass [C]System.Reflection.Emit.EnumBuilder ldarg.1
    callvirt instance void [C]System.Reflection.Emit.EnumBuilder::SetCustomAttribute(class [C]System.Reflection.Emit.CustomAttributeBuilder) ret
  }

  // How Attach ends: 0 accepted, 1 ArgumentNullException, 2 InvalidOperationException.
  .method private static int32 Outcome(object b, class [C]System.Reflection.Emit.CustomAttributeBuilder cab) cil managed
  {
    .maxstack 8
    .locals init (int32 r)
    .try {
      ldarg.0 ldarg.1 call void Program::Attach(object, class [C]System.Reflection.Emit.CustomAttributeBuilder)
      leave.s Done
    } catch [C]System.ArgumentNullException {
      pop ldc.i4.1 stloc r leave.s Done
    } catch [C]System.InvalidOperationException {
      pop ldc.i4.2 stloc r leave.s Done
    }
  Done:
    ldloc r ret
  }

  // A public instance method of tb with the given return and parameter types whose body returns
  // 7 for an int result and nothing otherwise.
  .method private static class [C]System.Reflection.Emit.MethodBuilder Accessor(class [C]System.Reflection.Emit.TypeBuilder tb, string name,
      class [C]System.Type rtype, class [C]System.Type[] params) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.MethodBuilder mb, class [C]System.Reflection.Emit.ILGenerator il)
    ldarg.0 ldarg.1 ldc.i4 0x886 ldarg.2 ldarg.3
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    stloc mb
    ldloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldarg.2 brfalse.s Ret
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4_7 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
  Ret:
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc mb ret
  }

  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.ModuleBuilder mod, class [C]System.Reflection.Emit.TypeBuilder tb,
        class [C]System.Reflection.Emit.GenericTypeParameterBuilder tp, class [C]System.Reflection.Emit.GenericTypeParameterBuilder mp,
        class [C]System.Reflection.Emit.MethodBuilder pick, class [C]System.Reflection.Emit.PropertyBuilder pb,
        class [C]System.Reflection.Emit.EventBuilder eb, class [C]System.Reflection.Emit.EnumBuilder en, class [C]System.Type t, class [C]System.Type e)
    ldstr "emit-member-attributes" newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldstr "emit-member-attributes" callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string) stloc mod
    ldloc mod ldstr "Gen.Holder" ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes) stloc tb
    ldloc tb ldstr "T" call string[] Program::Names(string)
    callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.TypeBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc tp
    // static void Pick<U>()
    ldloc tb ldstr "Pick" ldc.i4 0x96 ldnull ldc.i4.0 newarr [C]System.Type
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[]) stloc pick
    ldloc pick ldstr "U" call string[] Program::Names(string)
    callvirt instance class [C]System.Reflection.Emit.GenericTypeParameterBuilder[] [C]System.Reflection.Emit.MethodBuilder::DefineGenericParameters(string[]) ldc.i4.0 ldelem.ref stloc mp
    ldloc pick callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator()
    ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    // int P { get => 7; }
    ldloc tb ldstr "P" ldc.i4.0 call class [C]System.Type Program::Int() ldnull
    callvirt instance class [C]System.Reflection.Emit.PropertyBuilder [C]System.Reflection.Emit.TypeBuilder::DefineProperty(string, valuetype [C]System.Reflection.PropertyAttributes, class [C]System.Type, class [C]System.Type[]) stloc pb
    ldloc pb ldloc tb ldstr "get_P" call class [C]System.Type Program::Int() ldc.i4.0 newarr [C]System.Type
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type[])
    callvirt instance void [C]System.Reflection.Emit.PropertyBuilder::SetGetMethod(class [C]System.Reflection.Emit.MethodBuilder)
    // event EventHandler E { add; remove; }
    ldloc tb ldstr "E" ldc.i4.0 call class [C]System.Type Program::Handler()
    callvirt instance class [C]System.Reflection.Emit.EventBuilder [C]System.Reflection.Emit.TypeBuilder::DefineEvent(string, valuetype [C]System.Reflection.EventAttributes, class [C]System.Type) stloc eb
    ldloc eb ldloc tb ldstr "add_E" ldnull call class [C]System.Type Program::Handler() call class [C]System.Type[] Program::Types(class [C]System.Type)
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type[])
    callvirt instance void [C]System.Reflection.Emit.EventBuilder::SetAddOnMethod(class [C]System.Reflection.Emit.MethodBuilder)
    ldloc eb ldloc tb ldstr "remove_E" ldnull call class [C]System.Type Program::Handler() call class [C]System.Type[] Program::Types(class [C]System.Type)
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type[])
    callvirt instance void [C]System.Reflection.Emit.EventBuilder::SetRemoveOnMethod(class [C]System.Reflection.Emit.MethodBuilder)
    // enum Gen.Color : int { Red }
    ldloc mod ldstr "Gen.Color" ldc.i4.1 call class [C]System.Type Program::Int()
    callvirt instance class [C]System.Reflection.Emit.EnumBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineEnum(string, valuetype [C]System.Reflection.TypeAttributes, class [C]System.Type) stloc en
    ldloc en ldstr "Red" ldc.i4.0 box [C]System.Int32 callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.EnumBuilder::DefineLiteral(string, object) pop

    // A null attribute builder is refused by each.
    ldloc tp ldnull call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) ldc.i4.1 beq.s NullParam
    ldc.i4.1 ret
  NullParam:
    ldloc pb ldnull call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) ldc.i4.1 beq.s NullProperty
    ldc.i4.2 ret
  NullProperty:
    ldloc eb ldnull call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) ldc.i4.1 beq.s NullEvent
    ldc.i4.3 ret
  NullEvent:
    ldloc en ldnull call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) ldc.i4.1 beq.s NullEnum
    ldc.i4.4 ret
  NullEnum:
    ldloc tp ldc.i4.1 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) brfalse.s MarkedParam
    ldc.i4.5 ret
  MarkedParam:
    ldloc mp ldc.i4.2 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) brfalse.s MarkedMethodParam
    ldc.i4.6 ret
  MarkedMethodParam:
    ldloc pb ldc.i4.3 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) brfalse.s MarkedProperty
    ldc.i4.7 ret
  MarkedProperty:
    ldloc eb ldc.i4.4 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) brfalse.s MarkedEvent
    ldc.i4.8 ret
  MarkedEvent:
    ldloc en ldc.i4.5 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) brfalse.s MarkedEnum
    ldc.i4.s 9 ret
  MarkedEnum:
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc en callvirt instance class [C]System.Type [C]System.Reflection.Emit.EnumBuilder::CreateType() stloc e

    // Each finished member carries its own attribute and argument.
    ldloc t callvirt instance class [C]System.Type[] [C]System.Type::GetGenericArguments() ldc.i4.0 ldelem.ref
    call int32 Program::MarkOf(class [C]System.Reflection.MemberInfo) ldc.i4.1 beq.s ParamFound
    ldc.i4.s 10 ret
  ParamFound:
    ldloc t ldstr "Pick" callvirt instance class [C]System.Reflection.MethodInfo [C]System.Type::GetMethod(string)
    callvirt instance class [C]System.Type[] [C]System.Reflection.MethodBase::GetGenericArguments() ldc.i4.0 ldelem.ref
    call int32 Program::MarkOf(class [C]System.Reflection.MemberInfo) ldc.i4.2 beq.s MethodParamFound
    ldc.i4.s 11 ret
  MethodParamFound:
    ldloc t ldstr "P" callvirt instance class [C]System.Reflection.PropertyInfo [C]System.Type::GetProperty(string)
    call int32 Program::MarkOf(class [C]System.Reflection.MemberInfo) ldc.i4.3 beq.s PropertyFound
    ldc.i4.s 12 ret
  PropertyFound:
    ldloc t ldstr "E" callvirt instance class [C]System.Reflection.EventInfo [C]System.Type::GetEvent(string)
    call int32 Program::MarkOf(class [C]System.Reflection.MemberInfo) ldc.i4.4 beq.s EventFound
    ldc.i4.s 13 ret
  EventFound:
    ldloc e call int32 Program::MarkOf(class [C]System.Reflection.MemberInfo) ldc.i4.5 beq.s EnumFound
    ldc.i4.s 14 ret
  EnumFound:
    // After CreateType every builder refuses a further attribute.
    ldloc tp ldc.i4.6 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) ldc.i4.2 beq.s LateParam
    ldc.i4.s 15 ret
  LateParam:
    ldloc pb ldc.i4.6 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) ldc.i4.2 beq.s LateProperty
    ldc.i4.s 16 ret
  LateProperty:
    ldloc eb ldc.i4.6 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) ldc.i4.2 beq.s LateEvent
    ldc.i4.s 17 ret
  LateEvent:
    ldloc en ldc.i4.6 call class [C]System.Reflection.Emit.CustomAttributeBuilder Program::Mark(int32) call int32 Program::Outcome(object, class [C]System.Reflection.Emit.CustomAttributeBuilder) ldc.i4.2 beq.s LateEnum
    ldc.i4.s 18 ret
  LateEnum:
    ldc.i4.s 100 ret
  }
}
