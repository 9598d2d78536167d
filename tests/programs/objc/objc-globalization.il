// The Foundation-backed rows of the globalisation library, reached the way the class library
// reaches them: platform invokes of "libSystem.Globalization.Native" that the executable answers
// itself. Checks the measurement system of "en-US", its parent name, and that ignoring symbols
// is refused with -2. Exits 100 when all three hold.
.assembly extern System.Private.CoreLib {}
.assembly 'objc-globalization' {}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("libSystem.Globalization.Native" ansi cdecl) int32
      GlobalizationNative_GetLocaleInfoIntNative(string localeName, int32 localeNumberData) cil managed preservesig {}
  .method static pinvokeimpl("libSystem.Globalization.Native" ansi cdecl) string
      GlobalizationNative_GetLocaleInfoStringNative(string localeName, int32 localeStringData) cil managed preservesig {}
  .method static pinvokeimpl("libSystem.Globalization.Native" cdecl) int32
      GlobalizationNative_CompareStringNative(native int localeName, int32 localeLength, native int string1,
      int32 length1, native int string2, int32 length2, int32 options) cil managed preservesig {}

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    ldstr "en-US"
    ldc.i4.s 13
    call int32 Program::GlobalizationNative_GetLocaleInfoIntNative(string, int32)
    ldc.i4.1
    bne.un.s Bad
    ldstr "en-US"
    ldc.i4.s 109
    call string Program::GlobalizationNative_GetLocaleInfoStringNative(string, int32)
    ldstr "en"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse.s Bad
    ldc.i4.0
    conv.i
    ldc.i4.0
    ldc.i4.0
    conv.i
    ldc.i4.0
    ldc.i4.0
    conv.i
    ldc.i4.0
    ldc.i4.4
    call int32 Program::GlobalizationNative_CompareStringNative(native int, int32, native int, int32, native int,
        int32, int32)
    ldc.i4.s -2
    bne.un.s Bad
    ldc.i4.s 100
    ret
  Bad:
    ldc.i4.1
    ret
  }
}
