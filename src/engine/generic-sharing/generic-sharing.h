// Generic code sharing: the switches set at start-up, the rules that decide whether and how a
// method's code is shared (context-used bits, sharable instantiations, shared forms), and the
// runtime generic contexts shared code reads its per-instantiation values from (info kinds,
// method contexts, lazily filled slot arrays with their templates). Switches are written on the
// main thread during start-up and only read afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

struct VornClass;
struct VornError;
struct VornGenericContext;
struct VornGenericInst;
struct VornMemManager;
struct VornMethod;
struct VornMethodSignature;
struct VornType;
struct VornVtable;

// --- switches -------------------------------------------------------------------------------------

void vorn_set_generic_sharing_supported(bool supported);
// Value-type sharing is never switched off again once on (false is ignored).
void vorn_set_generic_sharing_vt_supported(bool supported);
void vorn_set_partial_sharing_supported(bool supported);
// Whether sharing over primitive and enum types is allowed (partial sharing or AOT-only mode).
bool vorn_partial_sharing_enabled(void);
bool vorn_class_generic_sharing_enabled(VornClass *klass);
void vorn_generic_sharing_init(void);

// --- rules ----------------------------------------------------------------------------------------

// Context-used bits: the class's type parameters (1), the method's (2).
constexpr int VORN_GENERIC_CONTEXT_USED_CLASS = 1;
constexpr int VORN_GENERIC_CONTEXT_USED_METHOD = 2;

int vorn_class_check_context_used(VornClass *klass);
int vorn_method_check_context_used(VornMethod *method);
// An inflated method, or a non-wrapper method of a generic type definition.
bool vorn_method_is_generic_impl(VornMethod *method);
bool mini_generic_inst_is_sharable(VornGenericInst *inst, bool allow_type_vars, bool allow_partial);
bool mini_is_gsharedvt_sharable_method(VornMethod *method);
bool vorn_method_is_generic_sharable_full(VornMethod *method, bool allow_type_vars, bool allow_partial,
                                          bool allow_gsharedvt);
bool vorn_method_is_generic_sharable(VornMethod *method, bool allow_type_vars);
bool vorn_method_needs_static_rgctx_invoke(VornMethod *method, bool allow_type_vars);
bool mini_method_needs_mrgctx(VornMethod *method);
bool mini_method_is_default_method(VornMethod *method);
VornGenericContext *mini_method_get_context(VornMethod *method);
VornGenericContext *mini_class_get_context(VornClass *klass);
VornMethod *vorn_method_get_declaring_generic_method(VornMethod *method);

// Share mode bit of mini_get_shared_method_full: share over value types.
constexpr int VORN_SHARE_MODE_GSHAREDVT = 1;
// The shared form of a method (null when it has none); the shared form under a mode, null with
// the error set when the declaring method cannot be inflated with the shared context.
VornMethod *mini_method_to_shared(VornMethod *method);
VornMethod *mini_get_shared_method_full(VornMethod *method, int mode, VornError *error);
// The interned shared type variable standing for t's parameter with the given constraint.
VornType *mini_get_shared_gparam(VornType *t, VornType *constraint);

// Value-type sharing tests (all false while no parameter is shared over value types).
bool mini_type_var_is_vt(VornType *type);
bool mini_is_gsharedvt_gparam(VornType *type);
bool mini_is_gsharedvt_type(VornType *type);
bool mini_is_gsharedvt_klass(VornClass *klass);
bool mini_is_gsharedvt_signature(VornMethodSignature *sig);
bool mini_is_gsharedvt_inst(VornGenericInst *inst);
bool mini_is_gsharedvt_variable_type(VornType *type);
bool mini_is_gsharedvt_variable_signature(VornMethodSignature *sig);

// --- runtime generic contexts ---------------------------------------------------------------------

// The kinds of value a runtime generic context holds.
enum VornRgctxInfoType : uint8_t {
    VORN_RGCTX_INFO_STATIC_DATA = 0,
    VORN_RGCTX_INFO_KLASS = 1,
    VORN_RGCTX_INFO_ELEMENT_KLASS = 2,
    VORN_RGCTX_INFO_VTABLE = 3,
    VORN_RGCTX_INFO_TYPE = 4,
    VORN_RGCTX_INFO_REFLECTION_TYPE = 5,
    VORN_RGCTX_INFO_METHOD = 6,
    VORN_RGCTX_INFO_GENERIC_METHOD_CODE = 7,
    VORN_RGCTX_INFO_GSHAREDVT_OUT_WRAPPER = 8,
    VORN_RGCTX_INFO_CLASS_FIELD = 9,
    VORN_RGCTX_INFO_METHOD_RGCTX = 10,
    VORN_RGCTX_INFO_METHOD_CONTEXT = 11,
    VORN_RGCTX_INFO_REMOTING_INVOKE_WITH_CHECK = 12,
    VORN_RGCTX_INFO_METHOD_DELEGATE_CODE = 13,
    VORN_RGCTX_INFO_CAST_CACHE = 14,
    VORN_RGCTX_INFO_ARRAY_ELEMENT_SIZE = 15,
    VORN_RGCTX_INFO_VALUE_SIZE = 16,
    VORN_RGCTX_INFO_FIELD_OFFSET = 17,
    VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE = 18,
    VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT = 19,
    VORN_RGCTX_INFO_SIG_GSHAREDVT_OUT_TRAMPOLINE_CALLI = 20,
    VORN_RGCTX_INFO_SIG_GSHAREDVT_IN_TRAMPOLINE_CALLI = 21,
    VORN_RGCTX_INFO_CLASS_BOX_TYPE = 22,
    VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO = 23,
    VORN_RGCTX_INFO_LOCAL_OFFSET = 24,
    VORN_RGCTX_INFO_MEMCPY = 25,
    VORN_RGCTX_INFO_BZERO = 26,
    VORN_RGCTX_INFO_NULLABLE_CLASS_BOX = 27,
    VORN_RGCTX_INFO_NULLABLE_CLASS_UNBOX = 28,
    VORN_RGCTX_INFO_VIRT_METHOD_CODE = 29,
    VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE = 30,
    VORN_RGCTX_INFO_CLASS_IS_REF_OR_CONTAINS_REFS = 31,
    VORN_RGCTX_INFO_DELEGATE_TRAMP_INFO = 32,
    VORN_RGCTX_INFO_METHOD_FTNDESC = 33,
    VORN_RGCTX_INFO_CLASS_SIZEOF = 34,
    VORN_RGCTX_INFO_INTERP_METHOD = 35,
    VORN_RGCTX_INFO_LLVMONLY_INTERP_ENTRY = 36,
    VORN_RGCTX_INFO_VIRT_METHOD = 37,
    VORN_RGCTX_INFO_GSHAREDVT_CONSTRAINED_CALL_INFO = 38,
};
constexpr int VORN_RGCTX_INFO_COUNT = 39;

// CLASS_BOX_TYPE values.
constexpr intptr_t VORN_GSHAREDVT_BOX_TYPE_VTYPE = 1;
constexpr intptr_t VORN_GSHAREDVT_BOX_TYPE_REF = 2;
constexpr intptr_t VORN_GSHAREDVT_BOX_TYPE_NULLABLE = 3;

const char *vorn_rgctx_info_type_to_str(int info_type);
// The patch kind (a VornJumpInfoType) of an info kind; -1 for the kinds that have none.
int mini_rgctx_info_type_to_patch_info_type(int info_type);

// The method runtime generic context: ten zeroed words. `entries` is null until the method's
// entries are filled and is published last, so it doubles as the "filled" mark.
struct VornMethodRuntimeGenericContext {
    VornVtable *class_vtable;
    VornMethod *method;
    VornGenericInst *method_inst;
    void **entries;
    void *infos[6];
};
static_assert(offsetof(VornMethodRuntimeGenericContext, class_vtable) == 0);
static_assert(offsetof(VornMethodRuntimeGenericContext, method_inst) == 16);
static_assert(offsetof(VornMethodRuntimeGenericContext, entries) == 3 * 8);
static_assert(offsetof(VornMethodRuntimeGenericContext, infos) == 4 * 8);
static_assert(sizeof(VornMethodRuntimeGenericContext) == 10 * 8);

// Word count of lazy slot array n (0 <= n < 30) of a class or method context.
int vorn_class_rgctx_get_array_size(int n, bool is_method);
// The class vtable, or the method context when the method needs one; null with the error set
// when the class's vtable cannot be made.
void *mini_method_get_rgctx(VornMethod *method, VornError *error);

// One entry of a template or of a method's entry list: a kind and its uninflated data.
struct VornRuntimeGenericContextInfoTemplate {
    uint32_t info_type;
    void *data;
    VornRuntimeGenericContextInfoTemplate *next;
};
// The slot lists of a generic type definition: one for class contexts, one per method type
// argument count (1, 2, ...) for method contexts.
struct VornRuntimeGenericContextTemplate {
    VornRuntimeGenericContextTemplate *next_subclass;
    VornRuntimeGenericContextInfoTemplate *infos;
    void *method_templates;  // GSList of per-count lists
};

// The value of entry {info_type, data} for the instantiation {context, klass}; null with the
// error set when a type fails to load (mini_instantiate_gshared_info reports through error too).
void *instantiate_info(VornMemManager *mem_manager, uint32_t info_type, void *data, VornGenericContext *context,
                       VornClass *klass, VornError *error);
void *mini_instantiate_gshared_info(uint32_t info_type, void *data, VornGenericContext *context, VornClass *klass,
                                    VornError *error);
VornRuntimeGenericContextTemplate *vorn_class_get_runtime_generic_context_template(VornClass *klass);
// Stores {info_type, data} into an empty slot of the template list for type_argc (0: the class
// list) of klass's definition, growing the list as needed.
void rgctx_template_set_slot(VornClass *klass, int type_argc, int slot, void *data, uint32_t info_type);

// The entries shared code of one method reads from its method context, in slot order; entry i
// is word 4 + i of the context for i < 6, else element i - 6 of the array word 3 points to. The
// entries' third words stay null. Allocated from the method's memory manager: it outlives the
// compilation.
struct VornGSharedMethodInfo {
    VornMethod *method;
    VornRuntimeGenericContextInfoTemplate *entries;
    uint32_t num_entries;
    uint32_t count_entries;
};
// Same shape, for the value-type sharing info table of a method.
using VornGSharedVtMethodInfo = VornGSharedMethodInfo;

// The JIT helper shared code calls on entry: fills the method context's entries from info once
// (word 3 set last, after a full fence). When a value cannot be made (a type argument fails to
// load, a callee fails to compile) word 3 stays null and the error becomes the thread's pending
// exception, which the helper's wrapper throws at the method's entry; the next call retries.
extern "C" void mini_init_method_rgctx(VornMethodRuntimeGenericContext *mrgctx, VornGSharedMethodInfo *info);

// Fill slot of a class's runtime generic context (through its vtable) or of a method runtime
// generic context, returning the value; null with the error set.
void *vorn_class_fill_runtime_generic_context(VornVtable *class_vtable, uint32_t slot, VornError *error);
void *vorn_method_fill_runtime_generic_context(void *mrgctx, uint32_t slot, VornError *error);
