// fannkuch-redux(n) (n = args[0], default 10): every permutation of 0..n-1 in the published
// generation order; for each, the prefix reversals until 0 is first are counted; the checksum
// adds the flips of even-numbered permutations and subtracts those of odd ones. Prints the
// checksum and "Pfannkuchen(n) = max" like the peers' fannkuch-redux and exits 100.
.assembly extern System.Private.CoreLib {}
.assembly fannkuch {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (int32 n, int32[] perm, int32[] perm1, int32[] count, int32 maxFlips, int32 checksum,
                  int32 permCount, int32 r, int32 i, int32 flips, int32 k, int32 k2, int32 t, int32 perm0)
    ldarg.0 ldc.i4.s 10 call int32 BenchArgs::Size(string[], int32) stloc.0
    ldloc.0 ldc.i4.1 blt BAD_SIZE
    ldloc.0 ldc.i4.s 32 bgt BAD_SIZE
    ldc.i4.s 32 newarr [System.Private.CoreLib]System.Int32 stloc.1
    ldc.i4.s 32 newarr [System.Private.CoreLib]System.Int32 stloc.2
    ldc.i4.s 32 newarr [System.Private.CoreLib]System.Int32 stloc.3
    ldloc.0 stloc.s r
    ldc.i4.0 stloc.s i
    br INIT_TEST
  INIT:
    ldloc.2 ldloc.s i ldloc.s i stelem.i4
    ldloc.s i ldc.i4.1 add stloc.s i
  INIT_TEST:
    ldloc.s i ldloc.0 blt INIT
  PERMUTATION:
    br COUNT_TEST
  COUNT:
    ldloc.3 ldloc.s r ldc.i4.1 sub ldloc.s r stelem.i4
    ldloc.s r ldc.i4.1 sub stloc.s r
  COUNT_TEST:
    ldloc.s r ldc.i4.1 bne.un COUNT
    ldc.i4.0 stloc.s i
    br COPY_TEST
  COPY:
    ldloc.1 ldloc.s i ldloc.2 ldloc.s i ldelem.i4 stelem.i4
    ldloc.s i ldc.i4.1 add stloc.s i
  COPY_TEST:
    ldloc.s i ldloc.0 blt COPY
    ldc.i4.0 stloc.s flips
  FLIP_TEST:
    ldloc.1 ldc.i4.0 ldelem.i4 dup stloc.s k brfalse FLIPPED
    ldloc.s k ldc.i4.1 add ldc.i4.1 shr stloc.s k2
    ldc.i4.0 stloc.s i
    br SWAP_TEST
  SWAP:
    ldloc.1 ldloc.s i ldelem.i4 stloc.s t
    ldloc.1 ldloc.s i ldloc.1 ldloc.s k ldloc.s i sub ldelem.i4 stelem.i4
    ldloc.1 ldloc.s k ldloc.s i sub ldloc.s t stelem.i4
    ldloc.s i ldc.i4.1 add stloc.s i
  SWAP_TEST:
    ldloc.s i ldloc.s k2 blt SWAP
    ldloc.s flips ldc.i4.1 add stloc.s flips
    br FLIP_TEST
  FLIPPED:
    ldloc.s flips ldloc.s maxFlips ble KEEP_MAX
    ldloc.s flips stloc.s maxFlips
  KEEP_MAX:
    ldloc.s permCount ldc.i4.1 and brtrue ODD
    ldloc.s checksum ldloc.s flips add stloc.s checksum
    br NEXT
  ODD:
    ldloc.s checksum ldloc.s flips sub stloc.s checksum
  NEXT:
    ldloc.s r ldloc.0 beq DONE
    ldloc.2 ldc.i4.0 ldelem.i4 stloc.s perm0
    ldc.i4.0 stloc.s i
    br ROTATE_TEST
  ROTATE:
    ldloc.2 ldloc.s i ldloc.2 ldloc.s i ldc.i4.1 add ldelem.i4 stelem.i4
    ldloc.s i ldc.i4.1 add stloc.s i
  ROTATE_TEST:
    ldloc.s i ldloc.s r blt ROTATE
    ldloc.2 ldloc.s r ldloc.s perm0 stelem.i4
    ldloc.3 ldloc.s r ldelema [System.Private.CoreLib]System.Int32 dup ldind.i4 ldc.i4.1 sub dup stloc.s t stind.i4
    ldloc.s t ldc.i4.0 bgt COUNTED
    ldloc.s r ldc.i4.1 add stloc.s r
    br NEXT
  COUNTED:
    ldloc.s permCount ldc.i4.1 add stloc.s permCount
    br PERMUTATION
  DONE:
    ldloc.s checksum call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldstr "Pfannkuchen(" call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.0 call void [System.Private.CoreLib]System.Console::Write(int32)
    ldstr ") = " call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.s maxFlips call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.s 100 ret
  BAD_SIZE:
    ldc.i4.2 ret
  }
}
