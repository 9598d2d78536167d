// Properties and events of a type built at run time: Count reads and writes a field through
// its accessors, Limit carries a constant, Changed has add, remove and another method. After
// CreateType they are found by name and their accessors run through Invoke; accessors that are
// null or of another type, a constant no blob can hold, and changes after CreateType are
// refused with their exceptions. Each failed check returns its own number.
.assembly extern System.Private.CoreLib as C {}
.assembly 'emit-properties-events' {}

.class public auto ansi Program extends [C]System.Object
{
  .method private static class [C]System.Type Int() cil managed
  { .maxstack 8 ldtoken int32 call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) ret }

  .method private static class [C]System.Type[] Types(class [C]System.Type t) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Type[] a)
    ldarg.0 brtrue.s One
    ldc.i4.0 newarr [C]System.Type ret
  One:
    ldc.i4.1 newarr [C]System.Type stloc a
    ldloc a ldc.i4.0 ldarg.0 stelem.ref
    ldloc a ret
  }

  .method private static class [C]System.Reflection.Emit.TypeBuilder NewType(string name) cil managed
  {
    .maxstack 8
    ldarg.0 newobj instance void [C]System.Reflection.AssemblyName::.ctor(string)
    ldc.i4.1 call class [C]System.Reflection.Emit.AssemblyBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicAssembly(class [C]System.Reflection.AssemblyName, valuetype [C]System.Reflection.Emit.AssemblyBuilderAccess)
    ldarg.0 callvirt instance class [C]System.Reflection.Emit.ModuleBuilder [C]System.Reflection.Emit.AssemblyBuilder::DefineDynamicModule(string)
    ldarg.0 ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.TypeBuilder [C]System.Reflection.Emit.ModuleBuilder::DefineType(string, valuetype [C]System.Reflection.TypeAttributes)
    ret
  }

  // A public special-name instance method of tb whose body by kind is: 1 load of field fb,
  // 2 store of its argument into fb, 3 the constant 7, else nothing; then ret.
  .method private static class [C]System.Reflection.Emit.MethodBuilder Accessor(class [C]System.Reflection.Emit.TypeBuilder tb, string name,
      class [C]System.Type rtype, class [C]System.Type param, int32 kind, class [C]System.Reflection.Emit.FieldBuilder fb) cil managed
  {
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.MethodBuilder mb, class [C]System.Reflection.Emit.ILGenerator il)
    ldarg.0 ldarg.1 ldc.i4 0x886 ldarg.2 ldarg.3 call class [C]System.Type[] Program::Types(class [C]System.Type)
    callvirt instance class [C]System.Reflection.Emit.MethodBuilder [C]System.Reflection.Emit.TypeBuilder::DefineMethod(string, valuetype [C]System.Reflection.MethodAttributes, class [C]System.Type, class [C]System.Type[])
    stloc mb
    ldloc mb callvirt instance class [C]System.Reflection.Emit.ILGenerator [C]System.Reflection.Emit.MethodBuilder::GetILGenerator() stloc il
    ldarg.s kind ldc.i4.1 beq.s Load
    ldarg.s kind ldc.i4.2 beq.s Store
    ldarg.s kind ldc.i4.3 beq.s Seven
    br Ret
  Load:
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldfld ldarg.s fb callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.FieldInfo)
    br Ret
  Store:
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_0 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldarg_1 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Stfld ldarg.s fb callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode, class [C]System.Reflection.FieldInfo)
    br Ret
  Seven:
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ldc_I4_7 callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
  Ret:
    ldloc il ldsfld valuetype [C]System.Reflection.Emit.OpCode [C]System.Reflection.Emit.OpCodes::Ret callvirt instance void [C]System.Reflection.Emit.ILGenerator::Emit(valuetype [C]System.Reflection.Emit.OpCode)
    ldloc mb ret
  }

  // 0 when the property builder refuses the method builder as getter with an ArgumentException
  // (ArgumentNullException included), 1 when it accepts it.
  .method private static int32 RefusesGetter(class [C]System.Reflection.Emit.PropertyBuilder pb, class [C]System.Reflection.Emit.MethodBuilder mb) cil managed
  {
    .maxstack 8
    .try {
      ldarg.0 ldarg.1 callvirt instance void [C]System.Reflection.Emit.PropertyBuilder::SetGetMethod(class [C]System.Reflection.Emit.MethodBuilder)
      leave.s Accepted
    } catch [C]System.ArgumentException {
      pop leave.s Refused
    }
  Accepted:
    ldc.i4.1 ret
  Refused:
    ldc.i4.0 ret
  }

  // 0 when CreateType fails with an ArgumentException.
  .method private static int32 CreateRefused(class [C]System.Reflection.Emit.TypeBuilder tb) cil managed
  {
    .maxstack 8
    .try {
      ldarg.0 callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() pop
      leave.s Created
    } catch [C]System.ArgumentException {
      pop leave.s Refused
    }
  Created:
    ldc.i4.1 ret
  Refused:
    ldc.i4.0 ret
  }

  // 0 when defining a property on the created type builder is an InvalidOperationException.
  .method private static int32 ClosedRefuses(class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.EventBuilder eb,
      class [C]System.Reflection.Emit.MethodBuilder mb) cil managed
  {
    .maxstack 8
    .try {
      ldarg.0 ldstr "Late" ldc.i4.0 call class [C]System.Type Program::Int() ldnull
      callvirt instance class [C]System.Reflection.Emit.PropertyBuilder [C]System.Reflection.Emit.TypeBuilder::DefineProperty(string, valuetype [C]System.Reflection.PropertyAttributes, class [C]System.Type, class [C]System.Type[])
      pop leave.s Accepted
    } catch [C]System.InvalidOperationException {
      pop leave.s Property
    }
  Property:
    .try {
      ldarg.1 ldarg.2 callvirt instance void [C]System.Reflection.Emit.EventBuilder::SetRaiseMethod(class [C]System.Reflection.Emit.MethodBuilder)
      leave.s Accepted
    } catch [C]System.InvalidOperationException {
      pop leave.s Refused
    }
  Accepted:
    ldc.i4.1 ret
  Refused:
    ldc.i4.0 ret
  }

  .method private static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class [C]System.Reflection.Emit.TypeBuilder tb, class [C]System.Reflection.Emit.FieldBuilder count, class [C]System.Reflection.Emit.PropertyBuilder pb,
        class [C]System.Reflection.Emit.EventBuilder eb, class [C]System.Type t, object o, object[] args, class [C]System.Reflection.PropertyInfo prop,
        class [C]System.Reflection.EventInfo ev, class [C]System.Reflection.Emit.TypeBuilder other, class [C]System.Reflection.Emit.MethodBuilder foreign,
        class [C]System.Reflection.Emit.MethodBuilder fire, class [C]System.Type handler)
    ldstr "Gen.Counter" call class [C]System.Reflection.Emit.TypeBuilder Program::NewType(string) stloc tb
    ldtoken [C]System.EventHandler call class [C]System.Type [C]System.Type::GetTypeFromHandle(valuetype [C]System.RuntimeTypeHandle) stloc handler
    ldloc tb ldc.i4.6 callvirt instance class [C]System.Reflection.Emit.ConstructorBuilder [C]System.Reflection.Emit.TypeBuilder::DefineDefaultConstructor(valuetype [C]System.Reflection.MethodAttributes) pop
    ldloc tb ldstr "count" call class [C]System.Type Program::Int() ldc.i4.1
    callvirt instance class [C]System.Reflection.Emit.FieldBuilder [C]System.Reflection.Emit.TypeBuilder::DefineField(string, class [C]System.Type, valuetype [C]System.Reflection.FieldAttributes)
    stloc count
    // Count { get => count; set => count = value; }
    ldloc tb ldstr "Count" ldc.i4.0 call class [C]System.Type Program::Int() ldnull
    callvirt instance class [C]System.Reflection.Emit.PropertyBuilder [C]System.Reflection.Emit.TypeBuilder::DefineProperty(string, valuetype [C]System.Reflection.PropertyAttributes, class [C]System.Type, class [C]System.Type[])
    stloc pb
    ldloc pb ldnull call int32 Program::RefusesGetter(class [C]System.Reflection.Emit.PropertyBuilder, class [C]System.Reflection.Emit.MethodBuilder) brfalse.s NullRefused
    ldc.i4.1 ret
  NullRefused:
    ldstr "Gen.Other" call class [C]System.Reflection.Emit.TypeBuilder Program::NewType(string) stloc other
    ldloc other ldstr "get_Count" call class [C]System.Type Program::Int() ldnull ldc.i4.3 ldnull
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type, int32, class [C]System.Reflection.Emit.FieldBuilder)
    stloc foreign
    ldloc pb ldloc foreign call int32 Program::RefusesGetter(class [C]System.Reflection.Emit.PropertyBuilder, class [C]System.Reflection.Emit.MethodBuilder) brfalse.s ForeignRefused
    ldc.i4.2 ret
  ForeignRefused:
    ldloc pb
    ldloc tb ldstr "get_Count" call class [C]System.Type Program::Int() ldnull ldc.i4.1 ldloc count
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type, int32, class [C]System.Reflection.Emit.FieldBuilder)
    callvirt instance void [C]System.Reflection.Emit.PropertyBuilder::SetGetMethod(class [C]System.Reflection.Emit.MethodBuilder)
    ldloc pb
    ldloc tb ldstr "set_Count" ldnull call class [C]System.Type Program::Int() ldc.i4.2 ldloc count
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type, int32, class [C]System.Reflection.Emit.FieldBuilder)
    callvirt instance void [C]System.Reflection.Emit.PropertyBuilder::SetSetMethod(class [C]System.Reflection.Emit.MethodBuilder)
    // Limit { get => 7; } = 7 as its constant
    ldloc tb ldstr "Limit" ldc.i4.0 call class [C]System.Type Program::Int() ldnull
    callvirt instance class [C]System.Reflection.Emit.PropertyBuilder [C]System.Reflection.Emit.TypeBuilder::DefineProperty(string, valuetype [C]System.Reflection.PropertyAttributes, class [C]System.Type, class [C]System.Type[])
    stloc pb
    ldloc pb
    ldloc tb ldstr "get_Limit" call class [C]System.Type Program::Int() ldnull ldc.i4.3 ldnull
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type, int32, class [C]System.Reflection.Emit.FieldBuilder)
    callvirt instance void [C]System.Reflection.Emit.PropertyBuilder::SetGetMethod(class [C]System.Reflection.Emit.MethodBuilder)
    ldloc pb ldc.i4.7 box [C]System.Int32 callvirt instance void [C]System.Reflection.Emit.PropertyBuilder::SetConstant(object)
    // event EventHandler Changed { add; remove; } with Fire as another method
    ldloc tb ldstr "Changed" ldc.i4.0 ldloc handler
    callvirt instance class [C]System.Reflection.Emit.EventBuilder [C]System.Reflection.Emit.TypeBuilder::DefineEvent(string, valuetype [C]System.Reflection.EventAttributes, class [C]System.Type)
    stloc eb
    ldloc eb
    ldloc tb ldstr "add_Changed" ldnull ldloc handler ldc.i4.0 ldnull
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type, int32, class [C]System.Reflection.Emit.FieldBuilder)
    callvirt instance void [C]System.Reflection.Emit.EventBuilder::SetAddOnMethod(class [C]System.Reflection.Emit.MethodBuilder)
    ldloc eb
    ldloc tb ldstr "remove_Changed" ldnull ldloc handler ldc.i4.0 ldnull
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type, int32, class [C]System.Reflection.Emit.FieldBuilder)
    callvirt instance void [C]System.Reflection.Emit.EventBuilder::SetRemoveOnMethod(class [C]System.Reflection.Emit.MethodBuilder)
    ldloc tb ldstr "Fire" ldnull ldnull ldc.i4.0 ldnull
    call class [C]System.Reflection.Emit.MethodBuilder Program::Accessor(class [C]System.Reflection.Emit.TypeBuilder, string, class [C]System.Type, class [C]System.Type, int32, class [C]System.Reflection.Emit.FieldBuilder)
    stloc fire
    ldloc eb ldloc fire callvirt instance void [C]System.Reflection.Emit.EventBuilder::AddOtherMethod(class [C]System.Reflection.Emit.MethodBuilder)
    ldloc tb callvirt instance class [C]System.Type [C]System.Reflection.Emit.TypeBuilder::CreateType() stloc t
    ldloc t brtrue.s Created
    ldc.i4.3 ret
  Created:
    ldloc t ldstr "Count" callvirt instance class [C]System.Reflection.PropertyInfo [C]System.Type::GetProperty(string) stloc prop
    ldloc prop brtrue.s HasCount
    ldc.i4.4 ret
  HasCount:
    ldloc prop call instance bool [C]System.Reflection.PropertyInfo::get_CanRead() brfalse.s NoAccess
    ldloc prop call instance bool [C]System.Reflection.PropertyInfo::get_CanWrite() brtrue.s Access
  NoAccess:
    ldc.i4.5 ret
  Access:
    ldloc t call object [C]System.Activator::CreateInstance(class [C]System.Type) stloc o
    ldc.i4.1 newarr [C]System.Object stloc args
    ldloc args ldc.i4.0 ldc.i4.s 41 box [C]System.Int32 stelem.ref
    ldloc prop call instance class [C]System.Reflection.MethodInfo [C]System.Reflection.PropertyInfo::GetSetMethod() ldloc o ldloc args
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[]) pop
    ldloc prop call instance class [C]System.Reflection.MethodInfo [C]System.Reflection.PropertyInfo::GetGetMethod() ldloc o ldnull
    callvirt instance object [C]System.Reflection.MethodBase::Invoke(object, object[])
    unbox.any [C]System.Int32 ldc.i4.s 41 beq.s RoundTrip
    ldc.i4.6 ret
  RoundTrip:
    ldloc t ldstr "Limit" callvirt instance class [C]System.Reflection.PropertyInfo [C]System.Type::GetProperty(string)
    callvirt instance object [C]System.Reflection.PropertyInfo::GetConstantValue() unbox.any [C]System.Int32 ldc.i4.7 beq.s Constant
    ldc.i4.7 ret
  Constant:
    ldloc t ldstr "Changed" callvirt instance class [C]System.Reflection.EventInfo [C]System.Type::GetEvent(string) stloc ev
    ldloc ev brtrue.s HasEvent
    ldc.i4.8 ret
  HasEvent:
    ldloc ev call instance class [C]System.Reflection.MethodInfo [C]System.Reflection.EventInfo::GetAddMethod() callvirt instance string [C]System.Reflection.MemberInfo::get_Name()
    ldstr "add_Changed" call bool [C]System.String::op_Equality(string, string) brtrue.s AddNamed
    ldc.i4.s 9 ret
  AddNamed:
    ldloc ev call instance class [C]System.Reflection.MethodInfo [C]System.Reflection.EventInfo::GetRemoveMethod() callvirt instance string [C]System.Reflection.MemberInfo::get_Name()
    ldstr "remove_Changed" call bool [C]System.String::op_Equality(string, string) brtrue.s RemoveNamed
    ldc.i4.s 10 ret
  RemoveNamed:
    ldloc ev call instance class [C]System.Reflection.MethodInfo [C]System.Reflection.EventInfo::GetRaiseMethod() brfalse.s NoRaise
    ldc.i4.s 11 ret
  NoRaise:
    ldloc tb ldloc eb ldloc fire call int32 Program::ClosedRefuses(class [C]System.Reflection.Emit.TypeBuilder, class [C]System.Reflection.Emit.EventBuilder, class [C]System.Reflection.Emit.MethodBuilder)
    brfalse.s ClosedOk
    ldc.i4.s 12 ret
  ClosedOk:
    // A constant no blob can hold (a plain object) fails the creation.
    ldloc other ldstr "Bad" ldc.i4.0 call class [C]System.Type Program::Int() ldnull
    callvirt instance class [C]System.Reflection.Emit.PropertyBuilder [C]System.Reflection.Emit.TypeBuilder::DefineProperty(string, valuetype [C]System.Reflection.PropertyAttributes, class [C]System.Type, class [C]System.Type[])
    newobj instance void [C]System.Object::.ctor() callvirt instance void [C]System.Reflection.Emit.PropertyBuilder::SetConstant(object)
    ldloc other call int32 Program::CreateRefused(class [C]System.Reflection.Emit.TypeBuilder) brfalse.s BadRefused
    ldc.i4.s 13 ret
  BadRefused:
    ldc.i4.s 100 ret
  }
}
