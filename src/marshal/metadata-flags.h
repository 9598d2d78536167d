// ECMA-335 attribute bits that the wrapper front ends, their bodies and the JIT front end test
// on methods, fields, types and platform-invoke records, defined once.
#pragma once

#include <cstdint>

constexpr uint16_t METHOD_ATTRIBUTE_PUBLIC = 0x0006;
constexpr uint16_t METHOD_ATTRIBUTE_STATIC = 0x0010;
constexpr uint16_t METHOD_ATTRIBUTE_FINAL = 0x0020;
constexpr uint16_t METHOD_ATTRIBUTE_VIRTUAL = 0x0040;
constexpr uint16_t METHOD_ATTRIBUTE_HIDE_BY_SIG = 0x0080;
constexpr uint16_t METHOD_ATTRIBUTE_ABSTRACT = 0x0400;
constexpr uint16_t METHOD_ATTRIBUTE_SPECIAL_NAME = 0x0800;
constexpr uint16_t METHOD_ATTRIBUTE_PINVOKE_IMPL = 0x2000;
constexpr uint16_t METHOD_ATTRIBUTE_RT_SPECIAL_NAME = 0x1000;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK = 0x0003;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_NATIVE = 0x0001;
constexpr uint16_t METHOD_ATTRIBUTE_REQSECOBJ = 0x8000;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL = 0x1000;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_NOINLINING = 0x0008;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED = 0x0020;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_NOOPTIMIZATION = 0x0040;
constexpr uint16_t METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING = 0x0100;
constexpr uint16_t FIELD_ATTRIBUTE_STATIC = 0x0010;
constexpr uint16_t FIELD_ATTRIBUTE_INIT_ONLY = 0x0020;
constexpr uint16_t FIELD_ATTRIBUTE_LITERAL = 0x0040;
constexpr uint32_t TYPE_ATTRIBUTE_LAYOUT_MASK = 0x18;
constexpr uint32_t TYPE_ATTRIBUTE_EXPLICIT_LAYOUT = 0x10;
constexpr uint32_t TYPE_ATTRIBUTE_ABSTRACT = 0x80;
constexpr uint32_t TYPE_ATTRIBUTE_SEALED = 0x100;
constexpr uint32_t TYPE_ATTRIBUTE_IMPORT = 0x1000;
constexpr uint32_t TYPE_ATTRIBUTE_BEFORE_FIELD_INIT = 0x100000;
constexpr uint32_t PINVOKE_ATTRIBUTE_SUPPORTS_LAST_ERROR = 0x40;
