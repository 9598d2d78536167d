// Smart enums: enumerations whose members stand for NSString constants of the frameworks. A
// member carries NSStringConstantAttribute with the symbol under which a loaded library exports
// the constant (an `NSString *` variable); a value converts to that constant itself, and an
// NSString converts to the member whose constant it equals (isEqualToString:). An exported
// method's smart-enum parameters and result travel as NSString (the registrar binds them so).
// Errors are RuntimeExceptions: 4108 a type that is not an enumeration, 4109 a value or string
// that stands for no member.

.class public auto ansi sealed beforefieldinit ObjCRuntime.NSStringConstantAttribute extends [System.Private.CoreLib]System.Attribute
{
  .field private string symbol
  .method public hidebysig specialname rtspecialname instance void .ctor(string symbol) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Attribute::.ctor()
    ldarg.0
    ldarg.1
    stfld string ObjCRuntime.NSStringConstantAttribute::symbol
    ret
  }
  .method public hidebysig specialname instance string get_Symbol() cil managed
  {
    ldarg.0
    ldfld string ObjCRuntime.NSStringConstantAttribute::symbol
    ret
  }
}

.class public abstract auto ansi sealed beforefieldinit ObjCRuntime.SmartEnums extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig static pinvokeimpl("__Internal" cdecl) native int dlsym(native int library, int8* name) cil managed preservesig {}

  // The NSString the member's symbol holds; 0 for a member without one or a symbol no loaded
  // library exports.
  .method private hidebysig static native int ConstantOf(class [System.Private.CoreLib]System.Reflection.FieldInfo member) cil managed
  {
    .locals init (object[] attributes, int8* name, native int address)
    ldarg.0
    ldtoken ObjCRuntime.NSStringConstantAttribute
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4.0
    callvirt instance object[] [System.Private.CoreLib]System.Reflection.MemberInfo::GetCustomAttributes(class [System.Private.CoreLib]System.Type, bool)
    stloc.0
    ldloc.0
    ldlen
    brfalse.s None
    ldloc.0
    ldc.i4.0
    ldelem.ref
    castclass ObjCRuntime.NSStringConstantAttribute
    callvirt instance string ObjCRuntime.NSStringConstantAttribute::get_Symbol()
    dup
    brfalse.s NoneWithNull
    call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
    stloc.1
    ldc.i4.0
    conv.i
    ldloc.1
    call native int ObjCRuntime.SmartEnums::dlsym(native int, int8*)
    stloc.2
    ldloc.1
    call void ObjCRuntime.Messaging::quorvex_free(void*)
    ldloc.2
    brfalse.s None
    ldloc.2
    ldind.i
    ret
  NoneWithNull:
    pop
  None:
    ldc.i4.0
    conv.i
    ret
  }

  // Whether the type is an enumeration with a member naming an NSString constant: such a type
  // crosses to Objective-C as that NSString.
  .method assembly hidebysig static bool IsSmartEnum(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Reflection.FieldInfo[] members, int32 i)
    ldarg.0
    brfalse.s No
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Type::get_IsEnum()
    brfalse.s No
    ldarg.0
    ldc.i4.s 24
    callvirt instance class [System.Private.CoreLib]System.Reflection.FieldInfo[] [System.Private.CoreLib]System.Type::GetFields(valuetype [System.Private.CoreLib]System.Reflection.BindingFlags)
    stloc.0
  Next:
    ldloc.1
    ldloc.0
    ldlen
    conv.i4
    bge.s No
    ldloc.0
    ldloc.1
    ldelem.ref
    ldtoken ObjCRuntime.NSStringConstantAttribute
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4.0
    callvirt instance object[] [System.Private.CoreLib]System.Reflection.MemberInfo::GetCustomAttributes(class [System.Private.CoreLib]System.Type, bool)
    ldlen
    brtrue.s Yes
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Next
  Yes:
    ldc.i4.1
    ret
  No:
    ldc.i4.0
    ret
  }

  // The enumeration's members.
  .method private hidebysig static class [System.Private.CoreLib]System.Reflection.FieldInfo[] MembersOf(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    ldarg.0
    brfalse.s NotEnum
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Type::get_IsEnum()
    brfalse.s NotEnum
    ldarg.0
    ldc.i4.s 24
    callvirt instance class [System.Private.CoreLib]System.Reflection.FieldInfo[] [System.Private.CoreLib]System.Type::GetFields(valuetype [System.Private.CoreLib]System.Reflection.BindingFlags)
    ret
  NotEnum:
    ldc.i4 4108
    ldc.i4.1
    ldstr "The type '"
    ldarg.0
    brtrue.s Named
    ldstr "(null)"
    br.s Text
  Named:
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
  Text:
    ldstr "' is not an enumeration, so it is no smart enum."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  }

  // The NSString constant the member of this value stands for (not retained); 0 for null.
  .method assembly hidebysig static native int ToNSString(object 'value') cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Reflection.FieldInfo[] members, int32 i, native int constant)
    ldarg.0
    brtrue.s Given
    ldc.i4.0
    conv.i
    ret
  Given:
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    call class [System.Private.CoreLib]System.Reflection.FieldInfo[] ObjCRuntime.SmartEnums::MembersOf(class [System.Private.CoreLib]System.Type)
    stloc.0
  Next:
    ldloc.1
    ldloc.0
    ldlen
    conv.i4
    bge.s Unmatched
    ldloc.0
    ldloc.1
    ldelem.ref
    ldnull
    callvirt instance object [System.Private.CoreLib]System.Reflection.FieldInfo::GetValue(object)
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
    brfalse.s Other
    ldloc.0
    ldloc.1
    ldelem.ref
    call native int ObjCRuntime.SmartEnums::ConstantOf(class [System.Private.CoreLib]System.Reflection.FieldInfo)
    stloc.2
    ldloc.2
    brfalse.s Unmatched
    ldloc.2
    ret
  Other:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Next
  Unmatched:
    ldc.i4 4109
    ldc.i4.1
    ldstr "A value of '"
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    ldstr "' stands for no NSString constant: its member names none, or no loaded library exports it."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  }

  // The member of the enumeration whose NSString constant equals the string, boxed.
  .method assembly hidebysig static object FromNSString(native int text, class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Reflection.FieldInfo[] members, int32 i, native int constant)
    ldarg.1
    call class [System.Private.CoreLib]System.Reflection.FieldInfo[] ObjCRuntime.SmartEnums::MembersOf(class [System.Private.CoreLib]System.Type)
    stloc.0
    ldarg.0
    brfalse.s Unmatched
  Next:
    ldloc.1
    ldloc.0
    ldlen
    conv.i4
    bge.s Unmatched
    ldloc.0
    ldloc.1
    ldelem.ref
    call native int ObjCRuntime.SmartEnums::ConstantOf(class [System.Private.CoreLib]System.Reflection.FieldInfo)
    stloc.2
    ldloc.2
    brfalse.s Other
    ldloc.2
    ldarg.0
    beq.s Found
    ldarg.0
    ldstr "isEqualToString:"
    ldloc.2
    call native int ObjCRuntime.Messaging::Send(native int, string, native int)
    conv.u1
    brfalse.s Other
  Found:
    ldloc.0
    ldloc.1
    ldelem.ref
    ldnull
    callvirt instance object [System.Private.CoreLib]System.Reflection.FieldInfo::GetValue(object)
    ret
  Other:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Next
  Unmatched:
    ldc.i4 4109
    ldc.i4.1
    ldstr "The string '"
    ldarg.0
    call string Foundation.NSObject::TextOf(native int)
    ldstr "' stands for no member of '"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldarg.1
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    ldstr "'."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  }
}
