// Classes the collector's start-up and debug-output tests allocate on the whole engine: an object
// with one reference at word 2 of 32 bytes, plain objects of 32 and of 10000 bytes (the latter a
// large object), a large one whose name needs escaping in the XML dump, and an object whose
// finalizer is an internal call the tests bind to a recorder.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly SgenInitFix { .ver 1:0:0:0 }
.module SgenInitFix.dll

.class public sequential ansi beforefieldinit Test.Holder extends [System.Private.CoreLib]System.Object
{
  .field public object target
  .field public int64 pad
}

.class public sequential ansi beforefieldinit Test.Pinned extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
}

.class public sequential ansi beforefieldinit Test.Big extends [System.Private.CoreLib]System.Object
{
  .size 9984
  .field public int64 first
}

.class public sequential ansi beforefieldinit 'Test.Big<"T">' extends [System.Private.CoreLib]System.Object
{
  .size 9984
  .field public int64 first
}

.class public sequential ansi beforefieldinit Test.Finalizable extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}

// The bridge tests' graph nodes: four reference fields, an identity and, for the bridged class,
// the "__test" field the built-in test clients read.
.class public sequential ansi beforefieldinit Test.BridgeNode extends [System.Private.CoreLib]System.Object
{
  .field public object a
  .field public object b
  .field public object c
  .field public object d
  .field public int32 id
  .field public int32 __test
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}

.class public sequential ansi beforefieldinit Test.PlainNode extends [System.Private.CoreLib]System.Object
{
  .field public object a
  .field public object b
  .field public object c
  .field public object d
  .field public int32 id
}

// A plain object with twenty references (the bridge tests' heavy component).
.class public sequential ansi beforefieldinit Test.Wide extends [System.Private.CoreLib]System.Object
{
  .field public object f0
  .field public object f1
  .field public object f2
  .field public object f3
  .field public object f4
  .field public object f5
  .field public object f6
  .field public object f7
  .field public object f8
  .field public object f9
  .field public object f10
  .field public object f11
  .field public object f12
  .field public object f13
  .field public object f14
  .field public object f15
  .field public object f16
  .field public object f17
  .field public object f18
  .field public object f19
}
