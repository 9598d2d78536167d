// The accessors through which profilers and call tracing read a call-context record: each
// answers a heap copy of the value (freed with mini_profiler_context_free_buffer) or null when
// the record holds no such value. Compiled code fills only `args`, `return_value` and the frame
// registers of the context, so a local kept in any other register answers null.
#include "jit/driver/jit-init.h"

#include <cstring>

#include "eglib/glib.h"
#include "jit/front/jit-profiler.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/debug/debug-info.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "vm/domain/root-domain.h"

namespace {

constexpr uint32_t kLocationKindShift = 28;
constexpr uint32_t kLocationRegMask = (1u << kLocationKindShift) - 1;
constexpr uint32_t kLocationLastWord = 0x6fffffff;

enum LocationKind : uint32_t { kInRegister = 0, kAtRegOffset = 1, kIndirect = 4, kGsharedvtLocal = 5, kIndirectAlt = 6 };

VornProfilerCallContext *record_of(void *context) { return static_cast<VornProfilerCallContext *>(context); }

// Nothing is sized for a value that has no address (a local the compiler left without a home).
void *copy_value(const void *address, VornType *type)
{
    if (!address)
        return nullptr;
    int32_t align;
    int32_t size = type->byref ? static_cast<int32_t>(sizeof(void *)) : vorn_type_size(type, &align);
    if (size <= 0)
        return nullptr;
    void *copy = vorneg_malloc(static_cast<size_t>(size));
    memcpy(copy, address, static_cast<size_t>(size));
    return copy;
}

// The registers the record holds: the frame registers; any other reads as absent.
bool register_value(VornProfilerCallContext *record, uint32_t reg, uint64_t *value)
{
    if (reg != VORN_AMD64_RBP && reg != VORN_AMD64_RSP)
        return false;
    *value = record->context.gregs[reg];
    return *value != 0;
}

// The address of a local from its location word and offset; null when the record cannot say.
void *local_address(VornProfilerCallContext *record, const VornDebugVarInfo *var, uint64_t *in_register)
{
    if (var->index > kLocationLastWord)
        g_assert_not_reached();
    uint32_t kind = var->index >> kLocationKindShift;
    uint64_t base;
    if (kind == kGsharedvtLocal || !register_value(record, var->index & kLocationRegMask, &base))
        return nullptr;
    switch (kind) {
    case kInRegister: *in_register = base; return in_register;
    case kAtRegOffset: return reinterpret_cast<uint8_t *>(base) + var->offset;
    case kIndirect:
    case kIndirectAlt: return *reinterpret_cast<void **>(reinterpret_cast<uint8_t *>(base) + var->offset);
    default: return nullptr;
    }
}

}  // namespace

bool mini_profiler_context_enable(void)
{
    if (!vorn_debug_enabled())
        vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
    return true;
}

void *mini_profiler_context_get_this(void *context)
{
    VornProfilerCallContext *record = record_of(context);
    VornMethodSignature *sig = vorn_method_signature(record->method);
    if (!sig->hasthis || !record->args)
        return nullptr;
    return copy_value(record->args[0], m_class_get_this_arg(record->method->klass));
}

void *mini_profiler_context_get_argument(void *context, uint32_t position)
{
    VornProfilerCallContext *record = record_of(context);
    VornMethodSignature *sig = vorn_method_signature(record->method);
    if (position >= sig->param_count || !record->args)
        return nullptr;
    return copy_value(record->args[position + (sig->hasthis ? 1 : 0)], sig->params[position]);
}

void *mini_profiler_context_get_local(void *context, uint32_t position)
{
    VornProfilerCallContext *record = record_of(context);
    VornDebugMethodJitInfo *info = vorn_debug_find_method(record->method, vorn_domain_get());
    if (!info)
        return nullptr;
    void *copy = nullptr;
    if (position < info->num_locals && info->locals[position].type) {
        uint64_t in_register = 0;
        void *address = local_address(record, &info->locals[position], &in_register);
        copy = copy_value(address, static_cast<VornType *>(info->locals[position].type));
    }
    vorn_debug_free_method_jit_info(info);
    return copy;
}

void *mini_profiler_context_get_result(void *context)
{
    VornProfilerCallContext *record = record_of(context);
    if (!record->return_value)
        return nullptr;
    return copy_value(record->return_value, vorn_method_signature(record->method)->ret);
}

void mini_profiler_context_free_buffer(void *buffer) { vorneg_g_free(buffer); }
