// `constrained. T ldftn` of a static interface method loads the implementation of T: over a class
// (in code shared over reference types) and a struct, named directly and through a type
// parameter, called through calli and through a delegate built by the ldftn/newobj pair. The
// prefix belongs to the ldftn alone: an ordinary call right after it is unaffected. Each failed
// check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'constrained-ldftn' {}

.class public interface abstract auto ansi IGet
{
  .method public hidebysig static abstract virtual int32 Get() cil managed {}
}
.class public auto ansi RefImpl extends [System.Private.CoreLib]System.Object implements IGet
{
  .method public hidebysig static int32 Get() cil managed { .override IGet::Get ldc.i4.s 11 ret }
}
.class public sequential ansi sealed ValImpl extends [System.Private.CoreLib]System.ValueType implements IGet
{
  .field public int32 unused
  .method public hidebysig static int32 Get() cil managed { .override IGet::Get ldc.i4.s 22 ret }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Seven() cil managed noinlining { ldc.i4.7 ret }

  // The implementation's pointer, called; then an ordinary call, which the prefix must not reach.
  .method public static int32 ByCalli<(IGet) T>() cil managed noinlining
  {
    constrained. !!T ldftn int32 IGet::Get()
    calli int32()
    call int32 Program::Seven()
    add
    ret
  }
  .method public static int32 ByDelegate<(IGet) T>() cil managed noinlining
  {
    ldnull
    constrained. !!T ldftn int32 IGet::Get()
    newobj instance void class [System.Private.CoreLib]System.Func`1<int32>::.ctor(object, native int)
    callvirt instance !0 class [System.Private.CoreLib]System.Func`1<int32>::Invoke()
    ret
  }
  .method public static int32 Direct() cil managed noinlining
  {
    constrained. RefImpl ldftn int32 IGet::Get()
    calli int32()
    constrained. ValImpl ldftn int32 IGet::Get()
    calli int32()
    add
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    call int32 Program::ByCalli<class RefImpl>() ldc.i4.s 18 beq.s C2
    ldc.i4.1 ret
  C2:
    call int32 Program::ByCalli<valuetype ValImpl>() ldc.i4.s 29 beq.s C3
    ldc.i4.2 ret
  C3:
    call int32 Program::ByDelegate<class RefImpl>() ldc.i4.s 11 beq.s C4
    ldc.i4.3 ret
  C4:
    call int32 Program::ByDelegate<valuetype ValImpl>() ldc.i4.s 22 beq.s C5
    ldc.i4.4 ret
  C5:
    call int32 Program::Direct() ldc.i4.s 33 beq.s OK
    ldc.i4.5 ret
  OK:
    ldc.i4.s 100 ret
  }
}
