// A second assembly for the signature-layer tests: loaded into the default context and into
// contexts of their own, so generic instances can mention classes of several images and
// contexts. Other.Holder's field is the first signature, so TypeRef row 1 names TypesFix's
// Tests.List`1 (the tests read List<int32> through it).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern TypesFix { .ver 1:0:0:0 }
.assembly TypesOther { .ver 1:0:0:0 }
.module TypesOther.dll

.class public auto ansi beforefieldinit Other.Holder extends [System.Private.CoreLib]System.Object
{
  .field public class [TypesFix]Tests.List`1<int32> items
}

.class public auto ansi beforefieldinit Other.Thing extends [System.Private.CoreLib]System.Object
{
}
