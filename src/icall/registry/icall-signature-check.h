// Compile-time agreement between a helper's C++ function type and the named signature it is
// registered under. Compiled code calls a helper by its registered signature, so a helper whose
// C++ return or parameter differs in width or kind (a bool result registered as Int32, a void
// result registered as Int32, a 64-bit parameter registered as Int32) hands compiled code
// undefined upper bits. Each C++ type maps to one ABI kind; every signature code maps to one kind;
// a registration agrees when the counts and every kind agree. A 32-bit C++ parameter agrees with
// a 32-bit or a pointer-sized code whatever its signedness (compiled code writes at least the 32
// bits the callee reads); results keep their exact kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "icall/registry/icall-signatures.h"

namespace vorn_icall_check {

// What a value is to the calling convention.
enum class Kind : uint8_t { Void, Bool, I8, U8, I16, U16, I32, U32, Word, F32, F64, Unknown };

constexpr Kind kind_of_code(VornIcallSigTypeCode code)
{
    switch (code) {
    case VORN_ICALL_SIG_TYPE_VOID: return Kind::Void;
    case VORN_ICALL_SIG_TYPE_BOOLEAN: return Kind::Bool;
    case VORN_ICALL_SIG_TYPE_SBYTE: return Kind::I8;
    case VORN_ICALL_SIG_TYPE_BYTE: return Kind::U8;
    case VORN_ICALL_SIG_TYPE_INT16: return Kind::I16;
    case VORN_ICALL_SIG_TYPE_UINT16: return Kind::U16;
    case VORN_ICALL_SIG_TYPE_INT32: return Kind::I32;
    case VORN_ICALL_SIG_TYPE_UINT32: return Kind::U32;
    case VORN_ICALL_SIG_TYPE_SINGLE: return Kind::F32;
    case VORN_ICALL_SIG_TYPE_DOUBLE: return Kind::F64;
    case VORN_ICALL_SIG_TYPE_INT64:
    case VORN_ICALL_SIG_TYPE_UINT64:
    case VORN_ICALL_SIG_TYPE_OBJECT:
    case VORN_ICALL_SIG_TYPE_INTPTR:
    case VORN_ICALL_SIG_TYPE_INTPTR_BYREF:
    case VORN_ICALL_SIG_TYPE_STRING:
    case VORN_ICALL_SIG_TYPE_SIZET: return Kind::Word;
    }
    return Kind::Unknown;
}

template <typename T> constexpr Kind kind_of_type()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_enum_v<U>)
        return kind_of_type<std::underlying_type_t<U>>();
    else if constexpr (std::is_void_v<U>)
        return Kind::Void;
    else if constexpr (std::is_same_v<U, bool>)
        return Kind::Bool;
    else if constexpr (std::is_pointer_v<U>)
        return Kind::Word;
    else if constexpr (std::is_same_v<U, float>)
        return Kind::F32;
    else if constexpr (std::is_same_v<U, double>)
        return Kind::F64;
    else if constexpr (std::is_integral_v<U> && sizeof(U) == 8)
        return Kind::Word;
    else if constexpr (std::is_integral_v<U> && sizeof(U) == 4)
        return std::is_signed_v<U> ? Kind::I32 : Kind::U32;
    else if constexpr (std::is_integral_v<U> && sizeof(U) == 2)
        return std::is_signed_v<U> ? Kind::I16 : Kind::U16;
    else if constexpr (std::is_integral_v<U> && sizeof(U) == 1)
        return std::is_signed_v<U> ? Kind::I8 : Kind::U8;
    else
        return Kind::Unknown;
}

constexpr bool param_agrees(Kind cxx, Kind sig)
{
    auto is32 = [](Kind k) { return k == Kind::I32 || k == Kind::U32; };
    return cxx != Kind::Unknown && (cxx == sig || (is32(cxx) && (is32(sig) || sig == Kind::Word)));
}

// Codes: return code first, then one per parameter.
template <typename F> struct FunctionKinds;
template <typename R, typename... A> struct FunctionKinds<R(A...)> {
    static constexpr size_t count = 1 + sizeof...(A);
    static constexpr Kind ret = kind_of_type<R>();
    static constexpr Kind params[sizeof...(A) + 1] = {kind_of_type<A>()..., Kind::Void};
};
template <typename R, typename... A> struct FunctionKinds<R(A...) noexcept> : FunctionKinds<R(A...)> {};

template <typename F, size_t N> constexpr bool agrees(const VornIcallSigTypeCode (&codes)[N])
{
    using K = FunctionKinds<F>;
    if (K::count != N || K::ret == Kind::Unknown || K::ret != kind_of_code(codes[0]))
        return false;
    for (size_t i = 1; i < N; i++)
        if (!param_agrees(K::params[i - 1], kind_of_code(codes[i])))
            return false;
    return true;
}

// One record per named signature holding its codes.
#define VORN_ICALL_SIG_CODES(name, ...) \
    struct Codes_##name { static constexpr VornIcallSigTypeCode codes[] = {__VA_ARGS__}; };
VORN_ICALL_SIG_LIST(VORN_ICALL_SIG_CODES)
#undef VORN_ICALL_SIG_CODES

// The function as the registry's untyped word, after the agreement check.
template <typename Codes, typename F> void *checked_func(F *func)
{
    static_assert(agrees<F>(Codes::codes), "a helper's C++ function type disagrees with its registered signature");
    return reinterpret_cast<void *>(func);
}

}  // namespace vorn_icall_check

// Whether function `func` agrees with the named signature `sig` (tests over registration lists).
#define VORN_ICALL_SIG_AGREES(func, sig) (vorn_icall_check::agrees<decltype(func)>(vorn_icall_check::Codes_##sig::codes))
