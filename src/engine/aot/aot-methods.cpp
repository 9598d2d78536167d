// The queries answered from a loaded precompiled module: a method's code by token, the JIT info of
// an address inside a module (found by binary search over the methods sorted by address, an
// array published once by compare-and-swap so that a signal handler can search it without a
// lock), and classes by name through the module's name table. An image without a module answers
// "nothing" at once. A method whose code needs per-method initialisation from GOT patches gets no
// precompiled code here (the JIT compiles it, or precompiled-only mode refuses it). An instance of
// a generic method without code of its own runs its form shared over value types when a module
// has that form (with value-type sharing on); shared code's JIT info carries its generic info.
// A vtable slot's code comes from the class info's reference for that slot, and the method flags
// of LLVM-only code are kept per code address once the method is loaded.
#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-compiler.h"
#include "engine/aot/aot-decode.h"
#include "engine/aot/aot-module.h"
#include "engine/aot/aot-runtime.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/debug-options.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/loader.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/type-equality.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads.h"
#include "vm/objects/object-layout.h"
#include "vm/tables/jit-info.h"

namespace {

#define aot_trace(...) vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_AOT, __VA_ARGS__)

constexpr uint32_t NOT_FOUND_INDEX = 0xffffff;
// Method flags of `method_flags_table` that call for per-method initialisation.
constexpr uint8_t METHOD_FLAG_INIT_CLASS = 1;
constexpr uint8_t METHOD_FLAG_HAS_PATCHES = 4;
constexpr uint8_t METHOD_FLAG_HAS_CTX = 8;
constexpr uint32_t TOKEN_TYPEDEF = 0x02000000;
constexpr uint32_t TOKEN_METHODDEF = 0x06000000;
// Exception-info flags.
constexpr uint32_t EX_FLAG_GENERIC = 1;
constexpr uint32_t EX_FLAG_UNWIND = 2;
constexpr uint32_t EX_FLAG_CLAUSES = 4;
constexpr uint32_t EX_FLAG_SEQ_POINTS = 8;
constexpr uint32_t EX_FLAG_LLVM = 16;
constexpr uint32_t EX_FLAG_HOLES = 32;
constexpr uint32_t EX_FLAG_GC_MAP = 64;
constexpr uint32_t EX_FLAG_ARCH_EH = 128;
constexpr int32_t CLAUSE_KIND_CATCH = 0;
constexpr int32_t CLAUSE_KIND_FILTER = 1;
constexpr int32_t CLAUSE_KIND_FINALLY = 2;
// Method flags recorded per code address for LLVM-only code.
constexpr uint8_t METHOD_FLAGS_RECORDED = 2 | 16;
// Class-info flag bits: a finalizer reference follows, a class-constructor reference follows.
constexpr uint32_t CLASS_INFO_HAS_FINALIZER = 2;
constexpr uint32_t CLASS_INFO_HAS_CCTOR = 4;
// A name table key is built in a buffer of this size unless longer.
constexpr size_t NAME_BUFFER = 1024;

int32_t aot_methods_loaded;

// The recorded method flags of LLVM-only code, by code address; created on first use.
GHashTable *method_flags_by_code;
vorn_mutex_t method_flags_mutex = PTHREAD_MUTEX_INITIALIZER;

}  // namespace

int32_t vorn_aot_methods_from_aot;

namespace {

uint8_t method_flags(VornAotModule *amodule, uint32_t index)
{
    const uint8_t *table = amodule->tables[VORN_AOT_TABLE_METHOD_FLAGS];
    return table && index < amodule->table_len[VORN_AOT_TABLE_METHOD_FLAGS] ? table[index] : 0;
}

// The "aot-skip=" and VORN_LASTAOT cut-offs, counted over methods loaded so far.
bool skipped_by_debug_options(VornMethod *method)
{
    int32_t number = __atomic_fetch_add(&aot_methods_loaded, 1, __ATOMIC_RELAXED);
    if (mini_debug_options.aot_skip_set && number == mini_debug_options.aot_skip) {
        char *name = vorn_method_full_name(method, true);
        fprintf(stdout, "NON AOT METHOD: %s.\n", name);
        vorneg_g_free(name);
        mini_debug_options.aot_skip_set = 0;
        return true;
    }
    if (vorn_last_aot_method != -1) {
        if (number == vorn_last_aot_method - 1) {
            char *name = vorn_method_full_name(method, true);
            fprintf(stdout, "LAST AOT METHOD: %s.\n", name);
            vorneg_g_free(name);
        }
        return number >= vorn_last_aot_method;
    }
    return false;
}

void record_method_flags(uint8_t *code, uint8_t flags)
{
    vorn_os_mutex_lock(&method_flags_mutex);
    if (!method_flags_by_code)
        method_flags_by_code = vorneg_g_hash_table_new(nullptr, nullptr);
    g_hash_table_replace(method_flags_by_code, code, reinterpret_cast<void *>(uintptr_t(flags)));
    vorn_os_mutex_unlock(&method_flags_mutex);
}

void *load_method(VornAotModule *amodule, VornMethod *method, uint32_t index)
{
    if (amodule->out_of_date || index >= amodule->info.nmethods)
        return nullptr;
    uint8_t *code = amodule->methods[index];
    if (code == VORN_AOT_NO_CODE) {
        aot_trace("AOT: NOT FOUND: %s.", method ? method->name : "");
        return nullptr;
    }
    uint8_t flags = method_flags(amodule, index);
    if (flags & (METHOD_FLAG_INIT_CLASS | METHOD_FLAG_HAS_CTX)) {
        aot_trace("AOT: method %u of %s needs a class or context initialisation; not used.", index, amodule->aot_name);
        return nullptr;
    }
    if (method && skipped_by_debug_options(method))
        return nullptr;
    vorn_aot_init_plt(amodule);
    if (flags & METHOD_FLAG_HAS_PATCHES) {
        VornError error;
        error_init(&error);
        if (!vorn_aot_init_method_got(amodule, method, index, code, &error)) {
            aot_trace("AOT: method %u of %s not used: %s", index, amodule->aot_name, vorn_error_get_message(&error));
            vorn_error_cleanup(&error);
            return nullptr;
        }
    }
    if (vorn_llvm_only && (flags & METHOD_FLAGS_RECORDED))
        record_method_flags(code, flags & METHOD_FLAGS_RECORDED);
    __atomic_fetch_add(&vorn_aot_methods_from_aot, 1, __ATOMIC_RELAXED);
    aot_trace("AOT: FOUND method %s [%p]", method ? method->name : "", code);
    return code;
}

bool has_precompiled_form(VornMethod *method)
{
    if (method->iflags & (METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL | METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK))
        return false;
    return !(method->flags & (METHOD_ATTRIBUTE_PINVOKE_IMPL | METHOD_ATTRIBUTE_ABSTRACT));
}

// Builds the address-sorted method arrays once; a thread that loses the race frees its copy.
void publish_sorted_methods(VornAotModule *amodule)
{
    if (__atomic_load_n(&amodule->sorted_methods, __ATOMIC_ACQUIRE))
        return;
    uint32_t n = amodule->info.nmethods, len = 0;
    auto *addrs = g_new0(uint8_t *, n + 1);
    auto *indexes = g_new0(uint32_t, n + 1);
    for (uint32_t i = 0; i < n; i++) {
        if (amodule->methods[i] == VORN_AOT_NO_CODE)
            continue;
        // Insertion keeps the pairs sorted; modules list their methods mostly in address order.
        uint32_t j = len++;
        for (; j > 0 && addrs[j - 1] > amodule->methods[i]; j--) {
            addrs[j] = addrs[j - 1];
            indexes[j] = indexes[j - 1];
        }
        addrs[j] = amodule->methods[i];
        indexes[j] = i;
    }
    amodule->sorted_method_indexes = indexes;
    amodule->sorted_methods_len = len;
    uint8_t **expected = nullptr;
    if (!__atomic_compare_exchange_n(&amodule->sorted_methods, &expected, addrs, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE)) {
        vorneg_g_free(addrs);
    }
}

bool decode_clauses(VornAotModule *amodule, VornAotCursor *c, VornJitInfo *ji, uint8_t *code, uint32_t code_len)
{
    for (uint32_t i = 0; i < ji->num_clauses; i++) {
        VornJitExceptionClause *ei = &ji->clauses[i];
        int32_t kind = int32_t(decode_value(c));
        ei->flags = uint32_t(kind);
        if (kind != CLAUSE_KIND_CATCH)
            ei->exvar_offset = int32_t(decode_value(c));
        if (kind == CLAUSE_KIND_FILTER || kind == CLAUSE_KIND_FINALLY) {
            uint32_t off = decode_value(c);
            if (off > code_len)
                return false;
            ei->data.handler_end = code + off;
        } else {
            uint32_t len = decode_value(c);
            if (kind == CLAUSE_KIND_CATCH && len > 0) {
                if (c->failed || len > size_t(c->end - c->p))
                    return false;
                const uint8_t *after = c->p + len;
                VornError error;
                error_init(&error);
                ei->data.catch_class = vorn_aot_decode_class_ref(amodule, c, &error);
                if (!ei->data.catch_class) {
                    vorn_error_cleanup(&error);
                    return false;
                }
                c->p = after;
            }
        }
        uint32_t offs[3] = {decode_value(c), decode_value(c), decode_value(c)};
        for (uint32_t off : offs)
            if (off > code_len)
                return false;
        ei->try_start = code + offs[0];
        ei->try_end = code + offs[1];
        ei->handler_start = code + offs[2];
    }
    return !c->failed;
}

// Where shared code keeps its generic context: a location list, or the register and offset of
// its slot (never a register for the whole method); then a skipped value, the shared method, which
// becomes the entry's method, and whether the code is shared over value types.
bool decode_generic_jit_info(VornAotModule *amodule, VornAotCursor *c, VornJitInfo *ji)
{
    constexpr uint32_t MAX_LOCATIONS = 1024;
    VornGenericJitInfo *gi = vorn_jit_info_get_generic_jit_info(ji);
    uint32_t nlocs = decode_value(c);
    if (c->failed || nlocs > MAX_LOCATIONS || nlocs > size_t(c->end - c->p))
        return false;
    gi->nlocs = int32_t(nlocs);
    if (nlocs) {
        gi->locations = g_new0(VornLocListEntry, nlocs);
        for (uint32_t i = 0; i < nlocs; i++) {
            VornLocListEntry &loc = gi->locations[i];
            loc.is_reg = decode_value(c);
            loc.reg = decode_value(c);
            loc.offset = loc.is_reg ? 0 : int32_t(decode_value(c));
            loc.from = i > 0 ? decode_value(c) : 0;
            loc.to = decode_value(c);
        }
        gi->has_this = 1;
    } else {
        gi->has_this = decode_value(c) != 0;
        gi->this_reg = uint8_t(decode_value(c));
        gi->this_offset = int32_t(decode_value(c));
    }
    gi->this_in_reg = 0;
    decode_value(c);
    VornError error;
    error_init(&error);
    VornMethod *shared = c->failed ? nullptr : vorn_aot_decode_method_ref(amodule, c, &error);
    vorn_error_cleanup(&error);
    if (!shared)
        return false;
    ji->d.method = shared;
    gi->generic_sharing_context = g_new0(VornGenericSharingContext, 1);
    gi->generic_sharing_context->is_gsharedvt = decode_value(c) != 0;
    return !c->failed;
}

// The JIT info of method `index` at `code`; null when the entry uses a form this loader does not
// read (LLVM code, sequence points, try-block holes) or is malformed.
VornJitInfo *decode_jit_info(VornAotModule *amodule, VornMethod *method, uint32_t index, uint8_t *code,
                             uint32_t code_len)
{
    uint32_t off;
    const uint8_t *table = amodule->tables[VORN_AOT_TABLE_EX_INFO_OFFSETS];
    if (!vorn_aot_get_offset(table, amodule->table_len[VORN_AOT_TABLE_EX_INFO_OFFSETS], index, &off))
        return nullptr;
    VornAotCursor c = vorn_aot_cursor(amodule->tables[VORN_AOT_TABLE_BLOB], amodule->table_len[VORN_AOT_TABLE_BLOB], off);
    uint32_t flags = decode_value(&c);
    if (flags & (EX_FLAG_LLVM | EX_FLAG_SEQ_POINTS | EX_FLAG_HOLES))
        return nullptr;
    uint32_t unwind_info = decode_value(&c);
    if ((flags & EX_FLAG_UNWIND) && unwind_info >= (1u << 30))
        return nullptr;
    if (flags & EX_FLAG_ARCH_EH) {
        uint32_t len = decode_value(&c);
        if (len <= code_len)
            code_len = len;
    }
    uint32_t nclauses = (flags & EX_FLAG_CLAUSES) ? decode_value(&c) : 0;
    if (c.failed || nclauses > 0x7fff || size_t(nclauses) > size_t(c.end - c.p))
        return nullptr;
    uint32_t ji_flags = ((flags & EX_FLAG_ARCH_EH) ? JIT_INFO_HAS_ARCH_EH_INFO : JIT_INFO_NONE) |
                        ((flags & EX_FLAG_GENERIC) ? JIT_INFO_HAS_GENERIC_JIT_INFO : JIT_INFO_NONE);
    auto *ji = static_cast<VornJitInfo *>(vorneg_malloc0(vorn_jit_info_size(ji_flags, int(nclauses), 0)));
    vorn_jit_info_init(ji, method, code, int(code_len), ji_flags, int(nclauses), 0);
    bool ok = decode_clauses(amodule, &c, ji, code, code_len);
    if (ok && (flags & EX_FLAG_ARCH_EH)) {
        auto *arch = reinterpret_cast<VornArchEHJitInfo *>(reinterpret_cast<uint8_t *>(&ji->clauses[nclauses]));
        arch->stack_size = decode_value(&c);
        arch->epilog_size = decode_value(&c);
    }
    if (ok && (flags & EX_FLAG_GENERIC))
        ok = decode_generic_jit_info(amodule, &c, ji);
    (void)EX_FLAG_GC_MAP;  // the map follows the debug info; precise scanning of modules is not used
    ji->unwind_info = unwind_info;
    ji->from_aot = 1;
    if (!ok || c.failed) {
        vorneg_g_free(ji);
        return nullptr;
    }
    return ji;
}

VornAotCursor table_cursor(VornAotModule *amodule, VornAotTable table, size_t offset)
{
    return vorn_aot_cursor(amodule->tables[table], amodule->table_len[table], offset);
}

// A field of `width` bytes (2 or 4) of the extra-method table.
uint32_t decode_width(VornAotCursor *c, uint32_t width)
{
    if (width == 4)
        return decode_u32_le(c);
    uint32_t lo = decode_byte(c);
    return lo | uint32_t(decode_byte(c)) << 8;
}

// The index of a method without a token of its own (a wrapper, a generic instance) in the
// extra-method table, by its hash; NOT_FOUND_INDEX when the module does not have it. The chain
// is bounded by the table's own entry count, so a malformed table cannot loop.
uint32_t find_extra_method(VornAotModule *amodule, VornMethod *method)
{
    if (!amodule->info.nextra_methods || !amodule->tables[VORN_AOT_TABLE_EXTRA_METHOD_TABLE])
        return NOT_FOUND_INDEX;
    VornAotCursor head = table_cursor(amodule, VORN_AOT_TABLE_EXTRA_METHOD_TABLE, 0);
    uint32_t buckets = decode_u32_le(&head);
    decode_u32_le(&head);
    uint32_t widths[3] = {decode_u32_le(&head), decode_u32_le(&head), decode_u32_le(&head)};
    if (head.failed || buckets == 0)
        return NOT_FOUND_INDEX;
    for (uint32_t w : widths)
        if (w != 2 && w != 4)
            return NOT_FOUND_INDEX;
    size_t entry_size = widths[0] + widths[1] + widths[2];
    size_t entries = (size_t(head.end - head.p)) / entry_size;
    uint32_t entry = vorn_aot_method_hash(method) % buckets;
    for (size_t probes = 0; probes <= entries && entry < entries; probes++) {
        VornAotCursor c = table_cursor(amodule, VORN_AOT_TABLE_EXTRA_METHOD_TABLE, 20 + entry * entry_size);
        uint32_t key = decode_width(&c, widths[0]);
        uint32_t index = decode_width(&c, widths[1]);
        uint32_t next = decode_width(&c, widths[2]);
        if (c.failed || key == 0)
            return NOT_FOUND_INDEX;
        VornAotCursor ref = table_cursor(amodule, VORN_AOT_TABLE_BLOB, key);
        if (vorn_aot_method_ref_matches(amodule, &ref, method))
            return index < amodule->info.nmethods ? index : NOT_FOUND_INDEX;
        if (next == 0)
            return NOT_FOUND_INDEX;
        entry = next;
    }
    return NOT_FOUND_INDEX;
}

// The first module other than `own` whose extra methods hold the method; `own` and
// NOT_FOUND_INDEX when none does.
VornAotModule *find_in_other_modules(VornAotModule *own, VornMethod *method, uint32_t *index)
{
    uint32_t count = 0;
    VornAotModule **modules = vorn_aot_modules_snapshot(&count);
    VornAotModule *found = own;
    *index = NOT_FOUND_INDEX;
    for (uint32_t i = 0; i < count && *index == NOT_FOUND_INDEX; i++) {
        if (modules[i] == own || modules[i]->out_of_date)
            continue;
        *index = find_extra_method(modules[i], method);
        if (*index != NOT_FOUND_INDEX)
            found = modules[i];
    }
    vorneg_g_free(modules);
    return found;
}

// Records the method a lookup found for an extra index, for the JIT info of its code.
void remember_extra_method(VornAotModule *amodule, uint32_t index, VornMethod *method)
{
    vorn_os_mutex_lock(&amodule->mutex);
    if (!amodule->extra_methods)
        amodule->extra_methods = vorneg_g_hash_table_new(nullptr, nullptr);
    g_hash_table_replace(amodule->extra_methods, reinterpret_cast<void *>(uintptr_t(index)), method);
    vorn_os_mutex_unlock(&amodule->mutex);
}

VornMethod *remembered_extra_method(VornAotModule *amodule, uint32_t index)
{
    vorn_os_mutex_lock(&amodule->mutex);
    void *method = amodule->extra_methods
                       ? vorneg_g_hash_table_lookup(amodule->extra_methods, reinterpret_cast<void *>(uintptr_t(index)))
                       : nullptr;
    vorn_os_mutex_unlock(&amodule->mutex);
    return static_cast<VornMethod *>(method);
}

// The method of an extra index: the one a lookup found for it, else the reference at its entry of
// the (index, blob offset) pairs sorted by index.
VornMethod *extra_method_of(VornAotModule *amodule, uint32_t index)
{
    if (VornMethod *found = remembered_extra_method(amodule, index))
        return found;
    VornAotCursor c = table_cursor(amodule, VORN_AOT_TABLE_EXTRA_METHOD_INFO_OFFSETS, 0);
    uint32_t count = decode_u32_le(&c);
    if (c.failed || count > size_t(c.end - c.p) / 8)
        return nullptr;
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        VornAotCursor pair = table_cursor(amodule, VORN_AOT_TABLE_EXTRA_METHOD_INFO_OFFSETS, 4 + size_t(mid) * 8);
        uint32_t key = decode_u32_le(&pair), offset = decode_u32_le(&pair);
        if (key < index) {
            lo = mid + 1;
        } else if (key > index) {
            hi = mid;
        } else {
            VornAotCursor ref = table_cursor(amodule, VORN_AOT_TABLE_BLOB, offset);
            VornError error;
            error_init(&error);
            VornMethod *method = vorn_aot_decode_method_ref(amodule, &ref, &error);
            vorn_error_cleanup(&error);
            return method;
        }
    }
    return nullptr;
}

// The method whose code is method `index` of the image's module.
VornMethod *method_of_index(VornAotModule *amodule, VornImage *image, uint32_t index)
{
    if (index >= table_info_get_rows(&image->tables[VORN_TABLE_METHOD]))
        return extra_method_of(amodule, index);
    VornError error;
    VornMethod *method = vorn_get_method_checked(image, TOKEN_METHODDEF | (index + 1), nullptr, nullptr, &error);
    if (!is_ok(&error))
        g_error("AOT runtime could not load method due to %s", vorn_error_get_message(&error));
    return method;
}

// The module and index of the form of an inflated method shared over value types, when value-type
// sharing is on and some module has code for it; null otherwise. (Modules hold no code shared over
// reference types: their instances over references are compiled as they are.)
VornMethod *find_shared_form(VornMethod *method, VornAotModule **amodule, uint32_t *index)
{
    if (!mini_is_gsharedvt_sharable_method(method))
        return nullptr;
    VornError error;
    VornMethod *shared = mini_get_shared_method_full(method, VORN_SHARE_MODE_GSHAREDVT, &error);
    vorn_error_cleanup(&error);
    if (!shared || shared == method)
        return nullptr;
    VornAotModule *own = vorn_aot_image_module(shared->klass->image);
    *index = own && !own->out_of_date ? find_extra_method(own, shared) : NOT_FOUND_INDEX;
    if (*index == NOT_FOUND_INDEX)
        own = find_in_other_modules(own, shared, index);
    if (*index == NOT_FOUND_INDEX)
        return nullptr;
    *amodule = own;
    return shared;
}

// Moves the cursor past one method reference of a sequence: a reference continued in the blob
// takes one value here; an image/token reference is read alone; any other form is decoded whole,
// since its length depends on the classes and instances it names.
bool skip_method_ref(VornAotModule *amodule, VornAotCursor *c)
{
    VornAotCursor start = *c;
    uint32_t v = decode_value(c);
    if ((v >> 24) == VORN_AOT_METHODREF_NO_AOT_TRAMP)
        v = decode_value(c);
    if (c->failed || (v >> 24) == VORN_AOT_METHODREF_BLOB_INDEX)
        return !c->failed;
    *c = start;
    VornAotMethodRef ref;
    if (!decode_method_ref_token(c, table_cursor(amodule, VORN_AOT_TABLE_BLOB, 0), &ref))
        return false;
    if (ref.form == 0)
        return true;
    *c = start;
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_aot_decode_method_ref(amodule, c, &error);
    vorn_error_cleanup(&error);
    return method != nullptr;
}

// The cursor at the first vtable-slot reference of a TypeDef row's class info, past the vtable
// size, flags, class-constructor and finalizer references and the four layout values; the
// vtable size in *vtable_size (-1 for a class the module does not describe). False when the
// module has no class info for the row or the record is malformed.
bool class_info_slots(VornAotModule *amodule, uint32_t row, VornAotCursor *c, int32_t *vtable_size)
{
    uint32_t offset;
    if (row == 0 || !vorn_aot_get_offset(amodule->tables[VORN_AOT_TABLE_CLASS_INFO_OFFSETS],
                                         amodule->table_len[VORN_AOT_TABLE_CLASS_INFO_OFFSETS], row - 1, &offset))
        return false;
    *c = table_cursor(amodule, VORN_AOT_TABLE_BLOB, offset);
    *vtable_size = int32_t(decode_value(c));
    if (*vtable_size == -1)
        return !c->failed;
    uint32_t flags = decode_value(c);
    if ((flags & CLASS_INFO_HAS_CCTOR) && !skip_method_ref(amodule, c))
        return false;
    if ((flags & CLASS_INFO_HAS_FINALIZER) && !skip_method_ref(amodule, c))
        return false;
    for (int i = 0; i < 4; i++)
        decode_value(c);
    return !c->failed;
}

// Whether a class's vtable slots can be read from its class info: a class of its own TypeDef
// row, neither an interface, a generic parameter, an array nor a generic instance (whose row is
// its definition's, whose slots are not the instance's code).
bool has_class_info_slots(VornClass *klass)
{
    VornType *t = m_class_get_byval_arg(klass);
    return !m_class_is_interface(klass) && t->type != VORN_TYPE_VAR && t->type != VORN_TYPE_MVAR &&
           m_class_get_rank(klass) == 0 && !vorn_class_try_get_generic_class(klass) &&
           (klass->type_token >> 24) == (TOKEN_TYPEDEF >> 24);
}

}  // namespace

void *vorn_aot_get_method_from_vt_slot(VornVtable *vtable, int slot, VornError *error)
{
    error_init(error);
    VornClass *klass = vtable->klass;
    VornAotModule *amodule = vorn_aot_image_module(klass->image);
    if (!amodule || amodule->out_of_date || slot < 0 || !has_class_info_slots(klass))
        return nullptr;
    VornAotCursor c;
    int32_t vtable_size;
    if (!class_info_slots(amodule, klass->type_token & 0xffffff, &c, &vtable_size) || vtable_size < 0 ||
        slot >= vtable_size)
        return nullptr;
    for (int i = 0; i < slot; i++)
        if (!skip_method_ref(amodule, &c))
            return nullptr;
    VornAotMethodRef ref;
    if (!decode_method_ref_token(&c, table_cursor(amodule, VORN_AOT_TABLE_BLOB, 0), &ref) || ref.form != 0 ||
        ref.no_aot_trampoline || (ref.token >> 24) != (TOKEN_METHODDEF >> 24))
        return nullptr;
    VornImage *image = vorn_aot_load_image(amodule, ref.image_index, error);
    return image ? vorn_aot_get_method_from_token(image, ref.token, error) : nullptr;
}

uint32_t vorn_aot_find_method_index(VornMethod *method)
{
    uint32_t index;
    return vorn_aot_find_method_module(method, &index) ? index : NOT_FOUND_INDEX;
}

uint8_t vorn_aot_get_method_flags(const void *code)
{
    vorn_os_mutex_lock(&method_flags_mutex);
    void *flags = method_flags_by_code ? vorneg_g_hash_table_lookup(method_flags_by_code, code) : nullptr;
    vorn_os_mutex_unlock(&method_flags_mutex);
    return uint8_t(reinterpret_cast<uintptr_t>(flags));
}

void *vorn_aot_get_method(VornMethod *method, VornError *error)
{
    error_init(error);
    VornAotModule *amodule = vorn_aot_image_module(method->klass->image);
    if (!amodule || amodule->out_of_date || !has_precompiled_form(method))
        return nullptr;
    // Inflated methods and wrappers are found by hash in the extra-method table: that of the
    // method's own module first, then those of the others (a wrapper of a core class that only a
    // program's code names lives in that program's module).
    if (method->is_inflated || method->wrapper_type || (method->token >> 24) != (TOKEN_METHODDEF >> 24)) {
        uint32_t index = find_extra_method(amodule, method);
        if (index == NOT_FOUND_INDEX)
            amodule = find_in_other_modules(amodule, method, &index);
        if (index == NOT_FOUND_INDEX && method->is_inflated && !method->wrapper_type) {
            // An instance without code of its own runs its shared form's code.
            if (VornMethod *shared = find_shared_form(method, &amodule, &index))
                return load_method(amodule, shared, index);
        }
        if (index == NOT_FOUND_INDEX) {
            char *name = vorn_method_full_name(method, true);
            aot_trace("AOT NOT FOUND: %s.", name);
            vorneg_g_free(name);
            return nullptr;
        }
        remember_extra_method(amodule, index, method);
        return load_method(amodule, method, index);
    }
    uint32_t index = (method->token & 0xffffff) - 1;
    if (index >= amodule->info.nmethods - amodule->info.nextra_methods)
        return nullptr;
    return load_method(amodule, method, index);
}

VornAotModule *vorn_aot_find_method_module(VornMethod *method, uint32_t *index)
{
    *index = NOT_FOUND_INDEX;
    VornAotModule *amodule = vorn_aot_image_module(method->klass->image);
    if (!amodule || amodule->out_of_date)
        return nullptr;
    if (!method->is_inflated && !method->wrapper_type && (method->token >> 24) == (TOKEN_METHODDEF >> 24)) {
        *index = (method->token & 0xffffff) - 1;
        return *index < amodule->info.nmethods ? amodule : nullptr;
    }
    *index = find_extra_method(amodule, method);
    if (*index == NOT_FOUND_INDEX)
        amodule = find_in_other_modules(amodule, method, index);
    return *index == NOT_FOUND_INDEX ? nullptr : amodule;
}

void *vorn_aot_get_method_from_token(VornImage *image, uint32_t token, VornError *error)
{
    error_init(error);
    VornAotModule *amodule = vorn_aot_image_module(image);
    uint32_t row = token & 0xffffff;
    if (!amodule || (token >> 24) != (TOKEN_METHODDEF >> 24) || row == 0)
        return nullptr;
    return load_method(amodule, nullptr, row - 1);
}

VornJitInfo *vorn_aot_find_jit_info(VornImage *image, void *addr)
{
    VornAotModule *amodule = vorn_aot_image_module(image);
    auto *p = static_cast<uint8_t *>(addr);
    if (!amodule || p < amodule->jit_code_start || p > amodule->jit_code_end)
        return nullptr;
    publish_sorted_methods(amodule);
    uint8_t **addrs = __atomic_load_n(&amodule->sorted_methods, __ATOMIC_ACQUIRE);
    uint32_t lo = 0, hi = amodule->sorted_methods_len;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint8_t *end = mid + 1 < amodule->sorted_methods_len ? addrs[mid + 1] : amodule->jit_code_end;
        if (p < addrs[mid]) {
            hi = mid;
        } else if (p >= end) {
            lo = mid + 1;
        } else {
            uint32_t index = amodule->sorted_method_indexes[mid];
            // Decoding allocates: a signal handler gets no entry rather than a lock.
            if (vorn_thread_info_is_async_context())
                return nullptr;
            VornMethod *method = method_of_index(amodule, image, index);
            if (!method)
                return nullptr;
            VornJitInfo *ji = decode_jit_info(amodule, method, index, addrs[mid], uint32_t(end - addrs[mid]));
            if (ji)
                vorn_jit_info_table_add(ji);
            return ji;
        }
    }
    return nullptr;
}

const uint8_t *vorn_aot_get_unwind_info(VornJitInfo *ji, uint32_t *len)
{
    // The module holding the code: a wrapper of a core class may live in a program's module.
    VornAotModule *amodule = vorn_aot_find_module(ji->code_start);
    VornMethod *method = vorn_jit_info_get_method(ji);
    if (!amodule && method)
        amodule = vorn_aot_image_module(method->klass->image);
    *len = 0;
    if (!amodule || !ji->from_aot)
        return nullptr;
    VornAotCursor c = vorn_aot_cursor(amodule->unwind_table, amodule->unwind_len, ji->unwind_info);
    uint32_t n = decode_value(&c);
    if (c.failed || n > size_t(c.end - c.p))
        return nullptr;
    *len = n;
    return c.p;
}

bool vorn_aot_get_cached_class_info(VornClass *, VornCachedClassInfo *)
{
    // The cached layout record is not kept by this type system: it lays every class out itself.
    return false;
}

bool vorn_aot_get_class_from_name(VornImage *image, const char *name_space, const char *name, VornClass **klass)
{
    VornAotModule *amodule = vorn_aot_image_module(image);
    if (!amodule)
        return false;
    VornAotCursor c = vorn_aot_cursor(amodule->tables[VORN_AOT_TABLE_CLASS_NAME],
                                      amodule->table_len[VORN_AOT_TABLE_CLASS_NAME], 0);
    auto u16 = [](VornAotCursor *cur) { return uint32_t(decode_byte(cur)) | uint32_t(decode_byte(cur)) << 8; };
    uint32_t nbuckets = u16(&c);
    if (c.failed || nbuckets == 0)
        return false;
    const uint8_t *pairs = c.p;
    size_t npairs = size_t(c.end - pairs) / 4;
    char buf[NAME_BUFFER];
    char *key = buf;
    size_t ns_len = strlen(name_space), name_len = strlen(name);
    if (ns_len + name_len > NAME_BUFFER - 25)
        key = static_cast<char *>(vorneg_malloc0(ns_len + name_len + 2));
    if (ns_len)
        sprintf(key, "%s.%s", name_space, name);
    else
        strcpy(key, name);
    uint32_t entry = vorn_metadata_str_hash(key) % nbuckets;
    if (key != buf)
        vorneg_g_free(key);
    *klass = nullptr;
    const VornTableInfo *typedefs = &image->tables[VORN_TABLE_TYPEDEF];
    for (size_t probes = 0; entry < npairs && probes < npairs; probes++) {
        VornAotCursor e = vorn_aot_cursor(pairs, npairs * 4, size_t(entry) * 4);
        uint32_t row = u16(&e), next = u16(&e);
        if (row == 0 || row > table_info_get_rows(typedefs))
            break;
        const char *n = vorn_metadata_string_heap(image, vorn_metadata_decode_row_col(typedefs, int(row - 1), VORN_TYPEDEF_NAME));
        const char *ns = vorn_metadata_string_heap(image, vorn_metadata_decode_row_col(typedefs, int(row - 1), VORN_TYPEDEF_NAMESPACE));
        if (n && ns && strcmp(n, name) == 0 && strcmp(ns, name_space) == 0) {
            VornError error;
            *klass = vorn_class_get_checked(image, TOKEN_TYPEDEF | row, &error);
            vorn_error_cleanup(&error);
            return true;
        }
        if (next == 0)
            break;
        entry = next;
    }
    return true;
}
