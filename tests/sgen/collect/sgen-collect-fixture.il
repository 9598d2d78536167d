// Classes the collection tests allocate on the whole engine, each of a chosen size: PlainN objects
// of N bytes without references, RefN objects of N bytes with one reference at word 2, a holder
// whose words 2 and 3 are the tests' weak fields (plain words to the descriptor) and whose word 4
// is a reference, classes named as the pinning report prints them, objects whose finalizer is
// an internal call the tests bind to a recorder (one of them a critical finalizer), and a class
// with the 32-bit field the test toggle-reference callback answers from.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly SgenCollectFix { .ver 1:0:0:0 }
.module SgenCollectFix.dll

.class public sequential ansi beforefieldinit Test.Plain24 extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
}
.class public sequential ansi beforefieldinit Test.Plain32 extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
}
.class public sequential ansi beforefieldinit Test.Plain48 extends [System.Private.CoreLib]System.Object
{
  .size 32
  .field public int64 a
}
.class public sequential ansi beforefieldinit Test.Plain56 extends [System.Private.CoreLib]System.Object
{
  .size 40
  .field public int64 a
}
.class public sequential ansi beforefieldinit Test.Plain64 extends [System.Private.CoreLib]System.Object
{
  .size 48
  .field public int64 a
}
.class public sequential ansi beforefieldinit Test.Plain1336 extends [System.Private.CoreLib]System.Object
{
  .size 1320
  .field public int64 a
}
.class public sequential ansi beforefieldinit Test.Plain2296 extends [System.Private.CoreLib]System.Object
{
  .size 2280
  .field public int64 a
}
.class public sequential ansi beforefieldinit Test.Plain4000 extends [System.Private.CoreLib]System.Object
{
  .size 3984
  .field public int64 a
}
.class public sequential ansi beforefieldinit Test.Plain5000 extends [System.Private.CoreLib]System.Object
{
  .size 4984
  .field public int64 a
}

.class public sequential ansi beforefieldinit Test.Ref24 extends [System.Private.CoreLib]System.Object
{
  .field public object target
}
.class public sequential ansi beforefieldinit Test.Ref32 extends [System.Private.CoreLib]System.Object
{
  .field public object target
  .field public int64 pad
}
.class public sequential ansi beforefieldinit Test.Ref40 extends [System.Private.CoreLib]System.Object
{
  .size 24
  .field public object target
}
.class public sequential ansi beforefieldinit Test.Ref512 extends [System.Private.CoreLib]System.Object
{
  .size 496
  .field public object target
}
.class public sequential ansi beforefieldinit Test.Ref2680 extends [System.Private.CoreLib]System.Object
{
  .size 2664
  .field public object target
}
.class public sequential ansi beforefieldinit Test.Ref5360 extends [System.Private.CoreLib]System.Object
{
  .size 5344
  .field public object target
}

.class public sequential ansi beforefieldinit Test.WeakHolder extends [System.Private.CoreLib]System.Object
{
  .field public native int weak0
  .field public native int weak1
  .field public object strong
}

.class public sequential ansi beforefieldinit App.Node extends [System.Private.CoreLib]System.Object
{
  .size 32
  .field public int64 a
}
.class public sequential ansi beforefieldinit App.Buffer extends [System.Private.CoreLib]System.Object
{
  .size 48
  .field public int64 a
}
.class public sequential ansi beforefieldinit Bare extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
}

.class public sequential ansi beforefieldinit Test.Finalizable extends [System.Private.CoreLib]System.Object
{
  .field public int64 id
  .field public int64 b
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}
.class public sequential ansi beforefieldinit Test.Critical
       extends [System.Private.CoreLib]System.Runtime.ConstrainedExecution.CriticalFinalizerObject
{
  .field public int64 id
  .field public int64 b
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}

.class public sequential ansi beforefieldinit Test.ToggleTest extends [System.Private.CoreLib]System.Object
{
  .field public int32 __test
  .field public int32 pad
}
