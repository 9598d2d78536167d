// Classes the signature-layer tests name by token. The TypeDef and TypeRef rows are pinned by
// the order below: the assembler numbers TypeDefs in declaration order after <Module>, and
// TypeRefs in the order member signatures first name them (all signatures before any extends
// clause). Only Tests.TypeRefs has class-typed members, so its fields decide TypeRef rows 1 to
// 7; Tests.Color's extends clause adds row 8. The test fixture checks every row it relies on.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly TypesFix { .ver 1:0:0:0 }
.module TypesFix.dll

// TypeDef 2: a plain class.
.class public auto ansi beforefieldinit Tests.Widget extends [System.Private.CoreLib]System.Object
{
}

// TypeDef 3: a 12-byte struct aligned to 4.
.class public sequential ansi sealed beforefieldinit Tests.Point extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public int32 y
  .field public int32 z
}

// TypeDef 4: a generic class with generic methods of one and two parameters.
.class public auto ansi beforefieldinit Tests.List`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void One<A>() cil managed { ret }
  .method public hidebysig static void Other<B>() cil managed { ret }
  .method public hidebysig static void Two<U, V>() cil managed { ret }
}

// TypeDef 5: a generic 16-byte struct aligned to 8 whatever its arguments.
.class public sequential ansi sealed beforefieldinit Tests.Pair`2<A, B> extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 first
  .field public int64 second
}

// TypeDef 6: an enum over uint16.
.class public auto ansi sealed Tests.Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint16 value__
}

// TypeDef 7: its fields name the TypeRef rows 1 to 7 in order; System.Missing does not exist.
.class public abstract auto ansi sealed beforefieldinit Tests.TypeRefs extends [System.Private.CoreLib]System.Object
{
  .field public static int32 modopt([System.Private.CoreLib]System.Object) object_ref
  .field public static int32 modopt([System.Private.CoreLib]System.ValueType) value_type_ref
  .field public static int32 modopt([System.Private.CoreLib]System.Runtime.CompilerServices.CallConvStdcall) stdcall_ref
  .field public static int32 modopt([System.Private.CoreLib]System.Runtime.CompilerServices.CallConvSuppressGCTransition) suppress_ref
  .field public static int32 modopt([System.Private.CoreLib]System.Runtime.CompilerServices.CallConvCdecl) cdecl_ref
  .field public static int32 modopt([System.Private.CoreLib]System.String) string_ref
  .field public static int32 modopt([System.Private.CoreLib]System.Missing) missing_ref
}
