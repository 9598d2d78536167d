// Array elements indexed by loop variables: every element width written and read back through
// the typed forms (neighbours never overwritten, loads sign- or zero-extended by their form),
// element addresses stored and loaded through, references read back, native-int elements holding
// their own index, the characters of a string, the dependent loop a[i] = 3 * a[i - 1] + a[i], and
// IndexOutOfRangeException at -1, the length, int.MinValue and int.MaxValue for int32 indexes, for
// native-int indexes of 2^32 and above, for element addresses and for string characters. Each
// failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'array-loops' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Every element of an n-element int8 vector written with its own value, then each read back
  // through ldelem.i1, ldelem.u1: 0 when all match, 1 otherwise.
  .method public static int32 FillSByte(int32 n) cil managed noinlining
  {
    .locals init (int8[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.SByte stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 ldc.i4 0x9E3779B1 mul stelem.i1
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.i1 ldloc.1 ldc.i4 0x9E3779B1 mul conv.i1 bne.un FAIL
    ldloc.0 ldloc.1 ldelem.u1 ldloc.1 ldc.i4 0x9E3779B1 mul conv.u1 bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element uint8 vector written with its own value, then each read back
  // through ldelem.u1, ldelem.i1: 0 when all match, 1 otherwise.
  .method public static int32 FillByte(int32 n) cil managed noinlining
  {
    .locals init (uint8[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Byte stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 ldc.i4 0x9E3779B1 mul stelem.i1
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.u1 ldloc.1 ldc.i4 0x9E3779B1 mul conv.u1 bne.un FAIL
    ldloc.0 ldloc.1 ldelem.i1 ldloc.1 ldc.i4 0x9E3779B1 mul conv.i1 bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element int16 vector written with its own value, then each read back
  // through ldelem.i2, ldelem.u2: 0 when all match, 1 otherwise.
  .method public static int32 FillInt16(int32 n) cil managed noinlining
  {
    .locals init (int16[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Int16 stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 ldc.i4 0x9E3779B1 mul stelem.i2
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.i2 ldloc.1 ldc.i4 0x9E3779B1 mul conv.i2 bne.un FAIL
    ldloc.0 ldloc.1 ldelem.u2 ldloc.1 ldc.i4 0x9E3779B1 mul conv.u2 bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element char vector written with its own value, then each read back
  // through ldelem.u2: 0 when all match, 1 otherwise.
  .method public static int32 FillChar(int32 n) cil managed noinlining
  {
    .locals init (char[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Char stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 ldc.i4 0x9E3779B1 mul stelem.i2
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.u2 ldloc.1 ldc.i4 0x9E3779B1 mul conv.u2 bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element int32 vector written with its own value, then each read back
  // through ldelem.i4, ldelem.u4: 0 when all match, 1 otherwise.
  .method public static int32 FillInt32(int32 n) cil managed noinlining
  {
    .locals init (int32[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Int32 stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 ldc.i4 0x9E3779B1 mul stelem.i4
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.i4 ldloc.1 ldc.i4 0x9E3779B1 mul  bne.un FAIL
    ldloc.0 ldloc.1 ldelem.u4 ldloc.1 ldc.i4 0x9E3779B1 mul  bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element int64 vector written with its own value, then each read back
  // through ldelem.i8: 0 when all match, 1 otherwise.
  .method public static int32 FillInt64(int32 n) cil managed noinlining
  {
    .locals init (int64[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Int64 stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 conv.i8 ldc.i8 0x9E3779B97F4A7C15 mul stelem.i8
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.i8 ldloc.1 conv.i8 ldc.i8 0x9E3779B97F4A7C15 mul  bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element native int vector written with its own value, then each read back
  // through ldelem.i: 0 when all match, 1 otherwise.
  .method public static int32 FillIntPtr(int32 n) cil managed noinlining
  {
    .locals init (native int[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.IntPtr stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 conv.i8 ldc.i8 0x9E3779B97F4A7C15 mul conv.i stelem.i
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.i ldloc.1 conv.i8 ldc.i8 0x9E3779B97F4A7C15 mul conv.i  bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element float32 vector written with its own value, then each read back
  // through ldelem.r4: 0 when all match, 1 otherwise.
  .method public static int32 FillSingle(int32 n) cil managed noinlining
  {
    .locals init (float32[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Single stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 ldc.i4 0x9E3779B1 mul conv.r4 stelem.r4
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.r4 ldloc.1 ldc.i4 0x9E3779B1 mul conv.r4  bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element float64 vector written with its own value, then each read back
  // through ldelem.r8: 0 when all match, 1 otherwise.
  .method public static int32 FillDouble(int32 n) cil managed noinlining
  {
    .locals init (float64[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Double stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldloc.1 conv.i8 ldc.i8 0x9E3779B97F4A7C15 mul conv.r8 stelem.r8
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.r8 ldloc.1 conv.i8 ldc.i8 0x9E3779B97F4A7C15 mul conv.r8  bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element int32 vector written and read through its element address
  // (ldelema with stind.i4, then ldind.i4): 0 when all match, 1 otherwise.
  .method public static int32 ThroughAddresses(int32 n) cil managed noinlining
  {
    .locals init (int32[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Int32 stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 ldelema [System.Private.CoreLib]System.Int32 ldloc.1 ldc.i4 -7 mul stind.i4
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelema [System.Private.CoreLib]System.Int32 ldind.i4 ldloc.1 ldc.i4 -7 mul bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element object vector set to a distinct boxed int32 (odd indexes) or
  // left null (even indexes), then read back: 0 when each is the one stored, 1 otherwise.
  .method public static int32 References(int32 n) cil managed noinlining
  {
    .locals init (object[] a, int32 i, object[] kept)
    ldarg.0 newarr [System.Private.CoreLib]System.Object stloc.0
    ldarg.0 newarr [System.Private.CoreLib]System.Object stloc.2
  W: ldloc.1 ldarg.0 bge R0
    ldloc.1 ldc.i4.1 and brfalse NULL
    ldloc.2 ldloc.1 ldloc.1 box [System.Private.CoreLib]System.Int32 stelem.ref
    ldloc.0 ldloc.1 ldloc.2 ldloc.1 ldelem.ref stelem.ref br NEXT
  NULL: ldloc.0 ldloc.1 ldnull stelem.ref
  NEXT: ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 ldelem.ref ldloc.2 ldloc.1 ldelem.ref bne.un FAIL
    ldloc.1 ldc.i4.1 and brfalse SKIP
    ldloc.0 ldloc.1 ldelem.ref unbox.any [System.Private.CoreLib]System.Int32 ldloc.1 bne.un FAIL
  SKIP: ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // Every element of an n-element native-int vector set to its own index, the one value serving
  // as index and as stored value (dup), then read back: 0 when all match, 1 otherwise.
  .method public static int32 OwnIndexes(int32 n) cil managed noinlining
  {
    .locals init (native int[] a, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.IntPtr stloc.0
  W: ldloc.1 ldarg.0 bge R0
    ldloc.0 ldloc.1 conv.i dup stelem.i
    ldloc.1 ldc.i4.1 add stloc.1 br W
  R0: ldc.i4.0 stloc.1
  R: ldloc.1 ldarg.0 bge OK
    ldloc.0 ldloc.1 conv.i ldelem.i ldloc.1 conv.i bne.un FAIL
    ldloc.1 ldc.i4.1 add stloc.1 br R
  OK: ldc.i4.0 ret
  FAIL: ldc.i4.1 ret
  }
  // The sum of the characters of s read by index.
  .method public static int32 CharSum(string s) cil managed noinlining
  {
    .locals init (int32 i, int32 sum)
  L: ldloc.0 ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() bge D
    ldloc.1 ldarg.0 ldloc.0 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) add stloc.1
    ldloc.0 ldc.i4.1 add stloc.0 br L
  D: ldloc.1 ret
  }
  // passes of a[i] = 3 * a[i - 1] + a[i] over an n-element vector starting at a[i] = i; the last element.
  .method public static int32 Dependent(int32 n, int32 passes) cil managed noinlining
  {
    .locals init (int32[] a, int32 p, int32 i)
    ldarg.0 newarr [System.Private.CoreLib]System.Int32 stloc.0
  F: ldloc.2 ldarg.0 bge P0
    ldloc.0 ldloc.2 ldloc.2 stelem.i4 ldloc.2 ldc.i4.1 add stloc.2 br F
  P0:
  P: ldloc.1 ldarg.1 bge DONE
    ldc.i4.1 stloc.2
  I: ldloc.2 ldloc.0 ldlen conv.i4 bge NEXT
    ldloc.0 ldloc.2
    ldc.i4.3 ldloc.0 ldloc.2 ldc.i4.1 sub ldelem.i4 mul
    ldloc.0 ldloc.2 ldelem.i4 add
    stelem.i4
    ldloc.2 ldc.i4.1 add stloc.2 br I
  NEXT: ldloc.1 ldc.i4.1 add stloc.1 br P
  DONE: ldloc.0 ldarg.0 ldc.i4.1 sub ldelem.i4 ret
  }
  // 0 when a[i] loads, 1 for IndexOutOfRangeException, 2 for any other exception.
  .method public static int32 LoadInt32(int32[] a, int32 i) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 ldarg.1 ldelem.i4 pop leave DONE }
    catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  // 0 when a[i] = 5 is stored, 1 for IndexOutOfRangeException, 2 for any other exception.
  .method public static int32 StoreByte(uint8[] a, int32 i) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 ldarg.1 ldc.i4.5 stelem.i1 leave DONE }
    catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  // 0 when the address of a[i] is taken, 1 for IndexOutOfRangeException, 2 for any other.
  .method public static int32 AddressOfDouble(float64[] a, int32 i) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 ldarg.1 ldelema [System.Private.CoreLib]System.Double ldind.r8 pop leave DONE }
    catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  // 0 when a[i] loads with a native-int index, 1 for IndexOutOfRangeException, 2 for any other.
  .method public static int32 LoadNative(int64[] a, int64 i) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 ldarg.1 conv.i ldelem.i8 pop leave DONE }
    catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  // 0 when s[i] reads, 1 for IndexOutOfRangeException, 2 for any other exception.
  .method public static int32 CharAt(string s, int32 i) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 ldarg.1 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) pop leave DONE }
    catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32[] ints, uint8[] bytes, float64[] doubles, int64[] longs)
    ldc.i4 1 call int32 Program::FillSByte(int32) brfalse K1
    ldc.i4 1 ret
  K1:
    ldc.i4 37 call int32 Program::FillSByte(int32) brfalse K2
    ldc.i4 2 ret
  K2:
    ldc.i4 1 call int32 Program::FillByte(int32) brfalse K3
    ldc.i4 3 ret
  K3:
    ldc.i4 37 call int32 Program::FillByte(int32) brfalse K4
    ldc.i4 4 ret
  K4:
    ldc.i4 1 call int32 Program::FillInt16(int32) brfalse K5
    ldc.i4 5 ret
  K5:
    ldc.i4 37 call int32 Program::FillInt16(int32) brfalse K6
    ldc.i4 6 ret
  K6:
    ldc.i4 1 call int32 Program::FillChar(int32) brfalse K7
    ldc.i4 7 ret
  K7:
    ldc.i4 37 call int32 Program::FillChar(int32) brfalse K8
    ldc.i4 8 ret
  K8:
    ldc.i4 1 call int32 Program::FillInt32(int32) brfalse K9
    ldc.i4 9 ret
  K9:
    ldc.i4 37 call int32 Program::FillInt32(int32) brfalse K10
    ldc.i4 10 ret
  K10:
    ldc.i4 1 call int32 Program::FillInt64(int32) brfalse K11
    ldc.i4 11 ret
  K11:
    ldc.i4 37 call int32 Program::FillInt64(int32) brfalse K12
    ldc.i4 12 ret
  K12:
    ldc.i4 1 call int32 Program::FillIntPtr(int32) brfalse K13
    ldc.i4 13 ret
  K13:
    ldc.i4 37 call int32 Program::FillIntPtr(int32) brfalse K14
    ldc.i4 14 ret
  K14:
    ldc.i4 1 call int32 Program::FillSingle(int32) brfalse K15
    ldc.i4 15 ret
  K15:
    ldc.i4 37 call int32 Program::FillSingle(int32) brfalse K16
    ldc.i4 16 ret
  K16:
    ldc.i4 1 call int32 Program::FillDouble(int32) brfalse K17
    ldc.i4 17 ret
  K17:
    ldc.i4 37 call int32 Program::FillDouble(int32) brfalse K18
    ldc.i4 18 ret
  K18:
    ldc.i4 37 call int32 Program::ThroughAddresses(int32) brfalse K20
    ldc.i4 20 ret
  K20:
    ldc.i4 37 call int32 Program::References(int32) brfalse K21
    ldc.i4 21 ret
  K21:
    ldc.i4 37 call int32 Program::OwnIndexes(int32) brfalse K24
    ldc.i4 24 ret
  K24:
    ldstr "hello" call int32 Program::CharSum(string) ldc.i4 532 beq K22
    ldc.i4 22 ret
  K22:
    ldc.i4 16 ldc.i4 10 call int32 Program::Dependent(int32, int32) ldc.i4 662225656 beq K23
    ldc.i4 23 ret
  K23:
    ldc.i4.4 newarr [System.Private.CoreLib]System.Int32 stloc.0
    ldc.i4.4 newarr [System.Private.CoreLib]System.Byte stloc.1
    ldc.i4.4 newarr [System.Private.CoreLib]System.Double stloc.2
    ldc.i4.4 newarr [System.Private.CoreLib]System.Int64 stloc.3
    // In range: 0 and the last element.
    ldloc.0 ldc.i4.0 call int32 Program::LoadInt32(int32[], int32) brtrue F30
    ldloc.0 ldc.i4.3 call int32 Program::LoadInt32(int32[], int32) brtrue F30
    ldloc.1 ldc.i4.3 call int32 Program::StoreByte(uint8[], int32) brtrue F30
    ldloc.2 ldc.i4.3 call int32 Program::AddressOfDouble(float64[], int32) brtrue F30
    ldloc.3 ldc.i8 3 call int32 Program::LoadNative(int64[], int64) brtrue F30
    ldstr "hello" ldc.i4.4 call int32 Program::CharAt(string, int32) brtrue F30
    br K30
  F30: ldc.i4 30 ret
  K30:
    // Out of range: -1, the length, int.MinValue, int.MaxValue.
    ldloc.0 ldc.i4.m1 call int32 Program::LoadInt32(int32[], int32) ldc.i4.1 bne.un F31
    ldloc.0 ldc.i4.4 call int32 Program::LoadInt32(int32[], int32) ldc.i4.1 bne.un F31
    ldloc.0 ldc.i4 0x80000000 call int32 Program::LoadInt32(int32[], int32) ldc.i4.1 bne.un F31
    ldloc.0 ldc.i4 0x7fffffff call int32 Program::LoadInt32(int32[], int32) ldc.i4.1 bne.un F31
    br K31
  F31: ldc.i4 31 ret
  K31:
    ldloc.1 ldc.i4.m1 call int32 Program::StoreByte(uint8[], int32) ldc.i4.1 bne.un F32
    ldloc.1 ldc.i4.4 call int32 Program::StoreByte(uint8[], int32) ldc.i4.1 bne.un F32
    ldloc.1 ldc.i4 0x80000000 call int32 Program::StoreByte(uint8[], int32) ldc.i4.1 bne.un F32
    // Nothing outside the elements was written: the four bytes are still zero.
    ldloc.1 ldc.i4.0 ldelem.u1 ldloc.1 ldc.i4.1 ldelem.u1 or ldloc.1 ldc.i4.2 ldelem.u1 or brtrue F32
    ldloc.1 ldc.i4.3 ldelem.u1 ldc.i4.5 bne.un F32
    br K32
  F32: ldc.i4 32 ret
  K32:
    ldloc.2 ldc.i4.m1 call int32 Program::AddressOfDouble(float64[], int32) ldc.i4.1 bne.un F33
    ldloc.2 ldc.i4.4 call int32 Program::AddressOfDouble(float64[], int32) ldc.i4.1 bne.un F33
    ldloc.2 ldc.i4 0x80000000 call int32 Program::AddressOfDouble(float64[], int32) ldc.i4.1 bne.un F33
    br K33
  F33: ldc.i4 33 ret
  K33:
    // Native-int indexes are compared whole: 2^32, 2^32 + 1 and -1 are all out of range.
    ldloc.3 ldc.i8 0x100000000 call int32 Program::LoadNative(int64[], int64) ldc.i4.1 bne.un F34
    ldloc.3 ldc.i8 0x100000001 call int32 Program::LoadNative(int64[], int64) ldc.i4.1 bne.un F34
    ldloc.3 ldc.i8 -1 call int32 Program::LoadNative(int64[], int64) ldc.i4.1 bne.un F34
    ldloc.3 ldc.i8 4 call int32 Program::LoadNative(int64[], int64) ldc.i4.1 bne.un F34
    br K34
  F34: ldc.i4 34 ret
  K34:
    ldstr "hello" ldc.i4.m1 call int32 Program::CharAt(string, int32) ldc.i4.1 bne.un F35
    ldstr "hello" ldc.i4.5 call int32 Program::CharAt(string, int32) ldc.i4.1 bne.un F35
    ldstr "hello" ldc.i4 0x80000000 call int32 Program::CharAt(string, int32) ldc.i4.1 bne.un F35
    br K35
  F35: ldc.i4 35 ret
  K35:
    ldc.i4 100 ret
  }
}
