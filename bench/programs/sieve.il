// The primes below 10 million by the sieve of Eratosthenes over a byte vector: array stores
// and loops. Exits 100 when it counts 664579 (the same program as peers/sieve.cpp).
.assembly extern System.Private.CoreLib {}
.assembly sieve {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (uint8[] composite, int32 n, int32 i, int64 j, int32 count)
    ldc.i4 10000000 stloc.1
    ldloc.1 newarr [System.Private.CoreLib]System.Byte stloc.0
    ldc.i4.2 stloc.2
    br.s TEST
  BODY:
    ldloc.0 ldloc.2 ldelem.u1 brtrue.s NEXT
    ldloc.s count ldc.i4.1 add stloc.s count
    ldloc.2 conv.i8 ldloc.2 conv.i8 mul stloc.3
    br.s INNER_TEST
  INNER:
    ldloc.0 ldloc.3 conv.i4 ldc.i4.1 stelem.i1
    ldloc.3 ldloc.2 conv.i8 add stloc.3
  INNER_TEST:
    ldloc.3 ldloc.1 conv.i8 blt.s INNER
  NEXT:
    ldloc.2 ldc.i4.1 add stloc.2
  TEST:
    ldloc.2 ldloc.1 blt.s BODY
    ldloc.s count ldc.i4 664579 beq.s OK
    ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
}
