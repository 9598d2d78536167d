// The attribute bits of metadata rows, defined once for every layer: type, method, method
// implementation, field, parameter, generic parameter, property and platform-invoke
// flags as ECMA-335 numbers them. Masks end in _MASK; a value under a mask is compared after
// masking, never tested as a bit.
#pragma once

#include <cstdint>

// TypeDef flags.
constexpr uint32_t TYPE_ATTRIBUTE_VISIBILITY_MASK = 0x00000007;
// Zero has no bit to test: flags & 0x7 must equal 0, as in 0x00100100, a sealed type that is not
// public.
constexpr uint32_t TYPE_ATTRIBUTE_NOT_PUBLIC = 0x00000000;
constexpr uint32_t TYPE_ATTRIBUTE_PUBLIC = 0x00000001;
// Values 2 to 7 are the nested ones, so a masked value of 2 or more means the type is declared
// inside another.
constexpr uint32_t TYPE_ATTRIBUTE_NESTED_PUBLIC = 0x00000002;
constexpr uint32_t TYPE_ATTRIBUTE_NESTED_PRIVATE = 0x00000003;
constexpr uint32_t TYPE_ATTRIBUTE_NESTED_FAMILY = 0x00000004;
constexpr uint32_t TYPE_ATTRIBUTE_NESTED_ASSEMBLY = 0x00000005;
constexpr uint32_t TYPE_ATTRIBUTE_NESTED_FAM_AND_ASSEM = 0x00000006;
constexpr uint32_t TYPE_ATTRIBUTE_NESTED_FAM_OR_ASSEM = 0x00000007;
constexpr uint32_t TYPE_ATTRIBUTE_LAYOUT_MASK = 0x00000018;
// Layout values step by 8 because the field starts at bit 3; they are compared without shifting.
constexpr uint32_t TYPE_ATTRIBUTE_AUTO_LAYOUT = 0x00000000;
constexpr uint32_t TYPE_ATTRIBUTE_SEQUENTIAL_LAYOUT = 0x00000008;
constexpr uint32_t TYPE_ATTRIBUTE_EXPLICIT_LAYOUT = 0x00000010;
// From here on each constant is one independent bit. For example 0x000000A1 is a public (1)
// abstract (0x80) interface (0x20).
constexpr uint32_t TYPE_ATTRIBUTE_INTERFACE = 0x00000020;
constexpr uint32_t TYPE_ATTRIBUTE_ABSTRACT = 0x00000080;
constexpr uint32_t TYPE_ATTRIBUTE_SEALED = 0x00000100;
constexpr uint32_t TYPE_ATTRIBUTE_SPECIAL_NAME = 0x00000400;
constexpr uint32_t TYPE_ATTRIBUTE_IMPORT = 0x00001000;
constexpr uint32_t TYPE_ATTRIBUTE_SERIALIZABLE = 0x00002000;
// In ECMA-335 this is one value of the two-bit field 0x00030000, so a plain bit test also matches
// the value with both bits set.
constexpr uint32_t TYPE_ATTRIBUTE_UNICODE_CLASS = 0x00010000;
constexpr uint32_t TYPE_ATTRIBUTE_BEFORE_FIELD_INIT = 0x00100000;

// MethodDef flags.
constexpr uint16_t METHOD_ATTRIBUTE_MEMBER_ACCESS_MASK = 0x0007;
constexpr uint16_t METHOD_ATTRIBUTE_COMPILER_CONTROLLED = 0x0000;
// The access order differs from the nested visibility order of types: assembly access is 3 here
// but 5 there, while family is 4 in both. The two must not be compared with each other.
constexpr uint16_t METHOD_ATTRIBUTE_PRIVATE = 0x0001;
constexpr uint16_t METHOD_ATTRIBUTE_FAM_AND_ASSEM = 0x0002;
constexpr uint16_t METHOD_ATTRIBUTE_ASSEM = 0x0003;
constexpr uint16_t METHOD_ATTRIBUTE_FAMILY = 0x0004;
constexpr uint16_t METHOD_ATTRIBUTE_FAM_OR_ASSEM = 0x0005;
constexpr uint16_t METHOD_ATTRIBUTE_PUBLIC = 0x0006;
// Independent bits start here. For example 0x01C6 is public (6), virtual (0x40), hide-by-sig
// (0x80) and new-slot (0x100).
constexpr uint16_t METHOD_ATTRIBUTE_STATIC = 0x0010;
constexpr uint16_t METHOD_ATTRIBUTE_FINAL = 0x0020;
constexpr uint16_t METHOD_ATTRIBUTE_VIRTUAL = 0x0040;
constexpr uint16_t METHOD_ATTRIBUTE_HIDE_BY_SIG = 0x0080;
constexpr uint16_t METHOD_ATTRIBUTE_NEW_SLOT = 0x0100;
constexpr uint16_t METHOD_ATTRIBUTE_ABSTRACT = 0x0400;
// The same bit differs in meaning between row kinds: 0x0400 is abstract on a method, special-name
// on a type and runtime-special-name on a field.
constexpr uint16_t METHOD_ATTRIBUTE_SPECIAL_NAME = 0x0800;
constexpr uint16_t METHOD_ATTRIBUTE_RT_SPECIAL_NAME = 0x1000;
constexpr uint16_t METHOD_ATTRIBUTE_PINVOKE_IMPL = 0x2000;
constexpr uint16_t METHOD_ATTRIBUTE_REQSECOBJ = 0x8000;

// MethodDef implementation flags.
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK = 0x0003;
// This is a value under the two-bit code type mask: a masked 3 has this bit set too but is a
// different code type.
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_NATIVE = 0x0001;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_NOINLINING = 0x0008;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED = 0x0020;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_NOOPTIMIZATION = 0x0040;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING = 0x0100;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL = 0x1000;

// Field flags. A field's access values under its mask are the method access values above.
constexpr uint16_t FIELD_ATTRIBUTE_FIELD_ACCESS_MASK = 0x0007;
constexpr uint16_t FIELD_ATTRIBUTE_STATIC = 0x0010;
constexpr uint16_t FIELD_ATTRIBUTE_INIT_ONLY = 0x0020;
constexpr uint16_t FIELD_ATTRIBUTE_LITERAL = 0x0040;
// The address itself is in the FieldRVA table, keyed by the field's row.
constexpr uint16_t FIELD_ATTRIBUTE_HAS_FIELD_RVA = 0x0100;
constexpr uint16_t FIELD_ATTRIBUTE_SPECIAL_NAME = 0x0200;
constexpr uint16_t FIELD_ATTRIBUTE_RT_SPECIAL_NAME = 0x0400;
constexpr uint16_t FIELD_ATTRIBUTE_HAS_FIELD_MARSHAL = 0x1000;
constexpr uint16_t FIELD_ATTRIBUTE_HAS_DEFAULT = 0x8000;

// Param flags.
constexpr uint16_t PARAM_ATTRIBUTE_IN = 0x0001;
// In and out are separate bits, and a parameter may carry both, giving 0x0003.
constexpr uint16_t PARAM_ATTRIBUTE_OUT = 0x0002;

// GenericParam flags.
constexpr uint16_t GENERIC_PARAMETER_ATTRIBUTE_VARIANCE_MASK = 0x0003;
// Variance 0 under the mask means invariant; 1 and 2 exclude each other.
constexpr uint16_t GENERIC_PARAMETER_ATTRIBUTE_COVARIANT = 0x0001;
constexpr uint16_t GENERIC_PARAMETER_ATTRIBUTE_CONTRAVARIANT = 0x0002;
constexpr uint16_t GENERIC_PARAMETER_ATTRIBUTE_REFERENCE_TYPE_CONSTRAINT = 0x0004;
constexpr uint16_t GENERIC_PARAMETER_ATTRIBUTE_VALUE_TYPE_CONSTRAINT = 0x0008;
constexpr uint16_t GENERIC_PARAMETER_ATTRIBUTE_CONSTRUCTOR_CONSTRAINT = 0x0010;
// The mask is the union of the three constraint bits: 0x04 | 0x08 | 0x10 = 0x1c. Unlike variance,
// these are tested bit by bit.
constexpr uint16_t GENERIC_PARAMETER_ATTRIBUTE_SPECIAL_CONSTRAINT_MASK = 0x001c;

// Property flags.
constexpr uint16_t PROPERTY_ATTRIBUTE_HAS_DEFAULT = 0x1000;

// ImplMap (platform-invoke) flags.
constexpr uint32_t PINVOKE_ATTRIBUTE_CHAR_SET_MASK = 0x0006;
// Compared under the mask, since the value 0x0006 also contains this bit.
constexpr uint32_t PINVOKE_ATTRIBUTE_CHAR_SET_UNICODE = 0x0004;
constexpr uint32_t PINVOKE_ATTRIBUTE_SUPPORTS_LAST_ERROR = 0x0040;

// Coded-index tags: the low bits of a coded column name its table, the rest is the row.
constexpr uint32_t VORN_RESOLUTION_SCOPE_BITS = 2;
// Example: 0x0E is binary 11 10, so tag 2 and row 3, the third AssemblyRef.
constexpr uint32_t VORN_RESOLUTION_SCOPE_MODULE = 0;
constexpr uint32_t VORN_RESOLUTION_SCOPE_MODULEREF = 1;
constexpr uint32_t VORN_RESOLUTION_SCOPE_ASSEMBLYREF = 2;
constexpr uint32_t VORN_RESOLUTION_SCOPE_TYPEREF = 3;

// Five tags need three bits. Example: 0x2C gives tag 4 and row 5, the fifth TypeSpec.
constexpr uint32_t VORN_MEMBERREF_PARENT_BITS = 3;
constexpr uint32_t VORN_MEMBERREF_PARENT_TYPEDEF = 0;
constexpr uint32_t VORN_MEMBERREF_PARENT_TYPEREF = 1;
constexpr uint32_t VORN_MEMBERREF_PARENT_MODULEREF = 2;
constexpr uint32_t VORN_MEMBERREF_PARENT_METHODDEF = 3;
constexpr uint32_t VORN_MEMBERREF_PARENT_TYPESPEC = 4;

// Two bits leave the tag value 3 without a table, so a decoder has to handle it as invalid.
constexpr uint32_t VORN_IMPLEMENTATION_BITS = 2;
constexpr uint32_t VORN_IMPLEMENTATION_FILE = 0;
constexpr uint32_t VORN_IMPLEMENTATION_ASSEMBLYREF = 1;
constexpr uint32_t VORN_IMPLEMENTATION_EXPORTEDTYPE = 2;

// Example: 0x09 gives tag 1 and row 2, the second TypeRef.
constexpr uint32_t VORN_TYPEDEFORREF_BITS = 2;
constexpr uint32_t VORN_TYPEDEFORREF_TYPEDEF = 0;
constexpr uint32_t VORN_TYPEDEFORREF_TYPEREF = 1;
constexpr uint32_t VORN_TYPEDEFORREF_TYPESPEC = 2;

// The tag of a coded value whose tag field is `bits` wide.
constexpr uint32_t vorn_coded_tag(uint32_t coded, uint32_t bits) { return coded & ((1u << bits) - 1); }
