// Signature helpers and attribute builders from managed code: a field signature's bytes, a null
// argument refused, a call-site helper that has no byte form; attribute builders made over a
// constructor of this program, and the ones the blob format cannot carry refused with the
// argument exceptions. Each failed check returns its own number.
.assembly extern System.Private.CoreLib {}
.assembly 'emit-signature-attribute' {}

.class public sequential ansi sealed beforefieldinit Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 A
}

.class public auto ansi beforefieldinit NoteAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public hidebysig specialname rtspecialname instance void .ctor(string text) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Attribute::.ctor() ret }
  .method public hidebysig specialname rtspecialname instance void .ctor(valuetype Pair p) cil managed
  { .maxstack 1 ldarg.0 call instance void [System.Private.CoreLib]System.Attribute::.ctor() ret }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method private static class [System.Private.CoreLib]System.Type T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  {
    .maxstack 8
    ldarg.0 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }

  // NoteAttribute's constructor over the one parameter type.
  .method private static class [System.Private.CoreLib]System.Reflection.ConstructorInfo NoteCtor(class [System.Private.CoreLib]System.Type param) cil managed
  {
    .maxstack 8
    ldtoken NoteAttribute call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4.1 newarr [System.Private.CoreLib]System.Type dup ldc.i4.0 ldarg.0 stelem.ref
    callvirt instance class [System.Private.CoreLib]System.Reflection.ConstructorInfo [System.Private.CoreLib]System.Type::GetConstructor(class [System.Private.CoreLib]System.Type[])
    ret
  }

  .method private static class [System.Private.CoreLib]System.Reflection.ConstructorInfo StringCtor() cil managed
  {
    .maxstack 8
    ldtoken [System.Private.CoreLib]System.String call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call class [System.Private.CoreLib]System.Reflection.ConstructorInfo Program::NoteCtor(class [System.Private.CoreLib]System.Type)
    ret
  }

  // 0: made; 1: ArgumentNullException; 2: ArgumentException; 3: another exception.
  .method private static int32 TryAttribute(class [System.Private.CoreLib]System.Reflection.ConstructorInfo con, object[] args) cil managed
  {
    .maxstack 8
    .locals init (int32 r)
    .try {
      ldarg.0 ldarg.1 newobj instance void [System.Private.CoreLib]System.Reflection.Emit.CustomAttributeBuilder::.ctor(class [System.Private.CoreLib]System.Reflection.ConstructorInfo, object[])
      pop ldc.i4.0 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.ArgumentNullException {
      pop ldc.i4.1 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop ldc.i4.2 stloc.0 leave.s Done
    } catch [System.Private.CoreLib]System.Exception {
      pop ldc.i4.3 stloc.0 leave.s Done
    }
  Done:
    ldloc.0 ret
  }

  .method private static int32 CheckSignatures() cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper h, uint8[] sig)
    ldnull call class [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper::GetFieldSigHelper(class [System.Private.CoreLib]System.Reflection.Module) stloc.0
    ldloc.0 ldtoken int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper::AddArgument(class [System.Private.CoreLib]System.Type)
    ldloc.0 callvirt instance uint8[] [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper::GetSignature() stloc.1
    ldloc.1 ldlen conv.i4 ldc.i4.2 beq.s LengthOk
    ldc.i4.1 ret
  LengthOk:
    ldloc.1 ldc.i4.0 ldelem.u1 ldc.i4.6 beq.s HeaderOk
    ldc.i4.2 ret
  HeaderOk:
    ldloc.1 ldc.i4.1 ldelem.u1 ldc.i4.8 beq.s TypeOk
    ldc.i4.3 ret
  TypeOk:
    .try {
      ldloc.0 ldnull callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper::AddArgument(class [System.Private.CoreLib]System.Type)
      leave.s NullAccepted
    } catch [System.Private.CoreLib]System.ArgumentNullException {
      pop leave.s NullRefused
    }
  NullAccepted:
    ldc.i4.4 ret
  NullRefused:
    .try {
      ldnull ldc.i4.1 ldnull ldnull
      call class [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper::GetMethodSigHelper(class [System.Private.CoreLib]System.Reflection.Module,
          valuetype [System.Private.CoreLib]System.Reflection.CallingConventions, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type[])
      callvirt instance uint8[] [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper::GetSignature() pop
      leave.s MethodBytes
    } catch [System.Private.CoreLib]System.NotSupportedException {
      pop leave.s MethodRefused
    }
  MethodBytes:
    ldc.i4.5 ret
  MethodRefused:
    ldc.i4.0 ret
  }

  .method private static int32 CheckAttributes() cil managed
  {
    .maxstack 8
    call class [System.Private.CoreLib]System.Reflection.ConstructorInfo Program::StringCtor()
    ldc.i4.1 newarr [System.Private.CoreLib]System.Object dup ldc.i4.0 ldstr "ab" stelem.ref
    call int32 Program::TryAttribute(class [System.Private.CoreLib]System.Reflection.ConstructorInfo, object[])
    brfalse.s Made
    ldc.i4.s 11 ret
  Made:
    // Too few arguments.
    call class [System.Private.CoreLib]System.Reflection.ConstructorInfo Program::StringCtor()
    ldc.i4.0 newarr [System.Private.CoreLib]System.Object
    call int32 Program::TryAttribute(class [System.Private.CoreLib]System.Reflection.ConstructorInfo, object[])
    ldc.i4.2 beq.s CountRefused
    ldc.i4.s 12 ret
  CountRefused:
    // A structure that is no enum has no blob form.
    ldtoken Pair call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call class [System.Private.CoreLib]System.Reflection.ConstructorInfo Program::NoteCtor(class [System.Private.CoreLib]System.Type)
    ldc.i4.1 newarr [System.Private.CoreLib]System.Object dup ldc.i4.0
    ldsflda valuetype Pair Program::pair ldobj Pair box Pair stelem.ref
    call int32 Program::TryAttribute(class [System.Private.CoreLib]System.Reflection.ConstructorInfo, object[])
    ldc.i4.2 beq.s StructRefused
    ldc.i4.s 13 ret
  StructRefused:
    // An int where a string is declared.
    call class [System.Private.CoreLib]System.Reflection.ConstructorInfo Program::StringCtor()
    ldc.i4.1 newarr [System.Private.CoreLib]System.Object dup ldc.i4.0 ldc.i4.7 box [System.Private.CoreLib]System.Int32 stelem.ref
    call int32 Program::TryAttribute(class [System.Private.CoreLib]System.Reflection.ConstructorInfo, object[])
    brtrue.s WrongKindRefused
    ldc.i4.s 14 ret
  WrongKindRefused:
    ldnull ldc.i4.0 newarr [System.Private.CoreLib]System.Object
    call int32 Program::TryAttribute(class [System.Private.CoreLib]System.Reflection.ConstructorInfo, object[])
    ldc.i4.1 beq.s NullRefused
    ldc.i4.s 15 ret
  NullRefused:
    ldc.i4.0 ret
  }

  .field private static valuetype Pair pair

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32 r)
    call int32 Program::CheckSignatures() dup stloc.0 brfalse.s SignaturesOk
    ldloc.0 ret
  SignaturesOk:
    call int32 Program::CheckAttributes() dup stloc.0 brfalse.s AttributesOk
    ldloc.0 ret
  AttributesOk:
    ldstr "emit signatures and attributes ok" call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 100 ret
  }
}
