// Patch requests of generated code: the request record and its 67 kinds, numbered from 0 in the
// fixed order of patch_info_str. The kind list below is the only place the kinds are numbered
// and named; the enum and the name table are both generated from it.
#pragma once

#include <cstdint>

#include "metadata/types/generic-inst.h"

#define VORN_PATCH_INFO_KINDS(X)                                                                    \
    X(BB) X(ABS) X(LABEL) X(METHOD) X(METHOD_JUMP) X(METHODCONST) X(JIT_ICALL_ID) X(SWITCH) X(EXC)  \
    X(EXC_NAME) X(CLASS) X(IMAGE) X(FIELD) X(VTABLE) X(SFLDA) X(LDSTR) X(LDTOKEN)                    \
    X(TYPE_FROM_HANDLE) X(R4) X(R8) X(X128) X(IP) X(IID) X(ADJUSTED_IID) X(BB_OVF) X(EXC_OVF)       \
    X(GOT_OFFSET) X(DECLSEC) X(RVA) X(DELEGATE_INFO) X(ICALL_ADDR) X(JIT_ICALL_ADDR)                 \
    X(INTERRUPTION_REQUEST_FLAG) X(METHOD_RGCTX) X(RGCTX_FETCH) X(RGCTX_SLOT_INDEX)                  \
    X(MSCORLIB_GOT_ADDR) X(SEQ_POINT_INFO) X(GC_CARD_TABLE_ADDR) X(CASTCLASS_CACHE) X(SIGNATURE)     \
    X(GSHAREDVT_CALL) X(GSHAREDVT_METHOD) X(OBJC_SELECTOR_REF) X(LDSTR_LIT) X(GC_NURSERY_START)      \
    X(VIRT_METHOD) X(GC_SAFE_POINT_FLAG) X(NONE) X(AOT_MODULE) X(AOT_JIT_INFO) X(GC_NURSERY_BITS)    \
    X(GSHAREDVT_IN_WRAPPER) X(ICALL_ADDR_CALL) X(JIT_ICALL_ADDR_NOCALL) X(PROFILER_ALLOCATION_COUNT) \
    X(PROFILER_CLAUSE_COUNT) X(METHOD_FTNDESC) X(SPECIFIC_TRAMPOLINE_LAZY_FETCH_ADDR)                \
    X(SPECIFIC_TRAMPOLINES) X(SPECIFIC_TRAMPOLINES_GOT_SLOTS_BASE) X(R8_GOT) X(R4_GOT) X(X128_GOT)   \
    X(METHOD_PINVOKE_ADDR_CACHE) X(LLVMONLY_INTERP_ENTRY) X(GSHARED_METHOD_INFO)

enum VornJumpInfoType : int32_t {
#define VORN_PATCH_INFO_ENUM(k) VORN_PATCH_INFO_##k,
    VORN_PATCH_INFO_KINDS(VORN_PATCH_INFO_ENUM)
#undef VORN_PATCH_INFO_ENUM
    VORN_PATCH_INFO_NUM
};
static_assert(VORN_PATCH_INFO_NUM == 67);
static_assert(VORN_PATCH_INFO_METHODCONST == 5 && VORN_PATCH_INFO_CLASS == 10 && VORN_PATCH_INFO_IMAGE == 11);
static_assert(VORN_PATCH_INFO_ICALL_ADDR == 30 && VORN_PATCH_INFO_JIT_ICALL_ADDR == 31);
static_assert(VORN_PATCH_INFO_SIGNATURE == 40 && VORN_PATCH_INFO_GSHAREDVT_IN_WRAPPER == 52);
static_assert(VORN_PATCH_INFO_ICALL_ADDR_CALL == 53 && VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL == 54);
static_assert(VORN_PATCH_INFO_SPECIFIC_TRAMPOLINE_LAZY_FETCH_ADDR == 58);
static_assert(VORN_PATCH_INFO_METHOD_PINVOKE_ADDR_CACHE == 64);


// One patch request: where in the code (ip), what kind, and the kind's target word.
struct VornJumpInfo {
    VornJumpInfo *next;
    int32_t relocation;
    union {
        intptr_t i;
        uint8_t *p;
        void *label;
    } ip;
    VornJumpInfoType type;
    union {
        void *target;
        intptr_t offset;
        int32_t index;
        uint8_t *p;
        struct VornBasicBlock *bb;
        struct VornMethod *method;
        int32_t jit_icall_id;
        const char *name;
    } data;
};

// The target of a SWITCH request: the jump table's target blocks (from the importer, or decoded
// from a precompiled module); code generation replaces it by the table it places in code memory.
struct VornSwitchTable {
    struct VornBasicBlock **table;
    int32_t table_size;
};

// A metadata token carried by a request, with the generic context it is read in.
struct VornJumpInfoToken {
    VornImage *image;
    uint32_t token;
    int32_t has_context;
    VornGenericContext context;
};

// The key of a DELEGATE_INFO request: one (delegate class, target method, virtual) triple.
struct VornDelegateInfoKey {
    VornClass *klass;
    VornMethod *method;
    bool is_virtual;
};

// The kind's name as patch_info_str holds it ("BB" ... "GSHARED_METHOD_INFO"); null outside 0..66.
const char *vorn_patch_info_name(int type);
