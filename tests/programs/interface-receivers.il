// Interface calls whose receiver's static type does not implement the interface (IL the
// verifier refuses, which the engine still runs): a receiver that does not implement it at run
// time raises InvalidCastException, whether its class implements no interface at all (so its
// vtable has no interface slots), implements other interfaces only, or is typed as that class;
// a receiver typed object that does implement it is called; a null receiver raises
// NullReferenceException. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'interface-receivers' {}
.class interface public abstract auto ansi IAnswer
{
  .method public hidebysig newslot abstract virtual instance int32 Answer() cil managed {}
}
.class interface public abstract auto ansi IOther
{
  .method public hidebysig newslot abstract virtual instance int32 Other() cil managed {}
}
// No interfaces at all: its vtable has no interface slots in front of it.
.class public auto ansi Plain extends [System.Private.CoreLib]System.Object
{
  .field public int64 Payload
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldc.i8 0x4141414141414141 stfld int64 Plain::Payload
    ret
  }
}
.class public auto ansi OtherOnly extends [System.Private.CoreLib]System.Object implements IOther
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual final instance int32 Other() cil managed { ldc.i4.7 ret }
}
.class public auto ansi Answers extends [System.Private.CoreLib]System.Object implements IAnswer
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual final instance int32 Answer() cil managed { ldc.i4.s 42 ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // The answer through an object-typed receiver; -1 for InvalidCastException, -2 for
  // NullReferenceException, -3 for any other exception.
  .method public static int32 AnswerOf(object o) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 callvirt instance int32 IAnswer::Answer() stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.InvalidCastException { pop ldc.i4.m1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.NullReferenceException { pop ldc.i4.s -2 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.s -3 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  // The same call on a receiver typed as the class that lacks the interface.
  .method public static int32 AnswerOfPlain(class Plain p) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 callvirt instance int32 IAnswer::Answer() stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.InvalidCastException { pop ldc.i4.m1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.s -3 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    newobj instance void Plain::.ctor() call int32 Program::AnswerOf(object)
    ldc.i4.m1 beq.s P2 ldc.i4.1 ret
  P2: newobj instance void OtherOnly::.ctor() call int32 Program::AnswerOf(object)
    ldc.i4.m1 beq.s P3 ldc.i4.2 ret
  P3: newobj instance void Plain::.ctor() call int32 Program::AnswerOfPlain(class Plain)
    ldc.i4.m1 beq.s P4 ldc.i4.3 ret
  P4: newobj instance void Answers::.ctor() call int32 Program::AnswerOf(object)
    ldc.i4.s 42 beq.s P5 ldc.i4.4 ret
  P5: ldnull call int32 Program::AnswerOf(object)
    ldc.i4.s -2 beq.s P6 ldc.i4.5 ret
  P6: ldstr "text" call int32 Program::AnswerOf(object)
    ldc.i4.m1 beq.s DONE ldc.i4.6 ret
  DONE: ldc.i4.s 100 ret
  }
}
