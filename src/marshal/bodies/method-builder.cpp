// The method builder: IL emission into a growing buffer with the shortest encodings, the data
// item list, and creation of the VornMethodWrapper in the image arena, a memory manager or the
// heap. The life-cycle operations go through a versioned callback table that always holds the
// IL implementation; every write advances the position, and branches are patched in place.
#include "marshal/bodies/method-builder.h"
#include "metadata/image/metadata-flags.h"

#include <atomic>
#include <mutex>
#include <cstring>

#include "eglib/glist.h"
#include "eglib/ghashtable.h"
#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/core/marshal-layouts.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/image.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/metadata-types.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

// Turns a sequence of emit calls into a finished method. A builder starts with a heap wrapper
// record; emitters append bytes at pos and put runtime objects on a list, writing each item's
// number into the code. Creation then moves code, locals, data and names to the method's owner,
// after which the builder can only be freed. Clauses, parameter names and flags must therefore be
// set before creation. Shared between threads are the callback table, written once and published
// through cb_inited, and the parameter name table under its lock.
constexpr uint32_t INITIAL_CODE_CAPACITY = 40;
constexpr int MIN_MAX_STACK = 8;
constexpr int MAX_MAX_STACK = 0x7FFF; // the header's field has 15 bits
// Flag byte of the no. prefix: the access needs no null check.
constexpr uint8_t NO_NULLCHECK_FLAG = 0x04;

// A plain struct needs no lock here: it is written once, before the release store to cb_inited,
// and read after an acquire load has seen true or call_once has returned.
VornMethodBuilderCallbacks installed_callbacks;
std::atomic<bool> cb_inited{false};

// Parameter names of created wrappers, keyed by method.
GHashTable *param_names_table;
vorn_mutex_t param_names_lock = PTHREAD_MUTEX_INITIALIZER;

// The IL callbacks are installed on first use unless start-up installed others; two threads
// building their first wrappers at once install them once.
VornMethodBuilderCallbacks *get_callbacks()
{
    static std::once_flag installed;
    if (!cb_inited.load(std::memory_order_acquire))
        std::call_once(installed, [] {
            // Checked again inside the once block, since start-up may have installed a table after
            // the first load; a second installation would fail the assertion in
            // vorn_install_method_builder_callbacks.
            if (!cb_inited.load(std::memory_order_acquire))
                vorn_method_builder_ilgen_init();
        });
    return &installed_callbacks;
}

// The cast holds only while method is the first member of VornMethodWrapper, so that both have the
// same address.
VornMethodWrapper *method_wrapper(VornMethodBuilder *mb) { return reinterpret_cast<VornMethodWrapper *>(mb->method); }
// Until creation, method_data holds a GList with the newest item first, not the array its type
// suggests; take_data makes the conversion. Dereferences mb->method, which must not be null.
GList *data_list(VornMethodBuilder *mb) { return reinterpret_cast<GList *>(method_wrapper(mb)->method_data); }

// Memory for the created method and what it owns: the heap for a dynamic builder, else the
// memory manager when set, else the arena of the class's image.
void *owned_alloc0(VornMethodBuilder *mb, VornImage *image, size_t size)
{
    if (mb->dynamic)
        return vorneg_malloc0(size);
    if (mb->mem_manager)
        return vorn_mem_manager_alloc0(mb->mem_manager, static_cast<uint32_t>(size));
    return vorn_image_alloc0(image, static_cast<uint32_t>(size));
}

// Picks the owner in the same order as owned_alloc0, so that a string lives exactly as long as the
// method using it. A null string stays null.
char *owned_strdup(VornMethodBuilder *mb, VornImage *image, const char *s)
{
    if (!s)
        return nullptr;
    if (mb->dynamic)
        return vorneg_strdup(s);
    if (mb->mem_manager)
        return vorn_mem_manager_strdup(mb->mem_manager, s);
    return vorn_image_strdup(image, s);
}

// Makes room for bytes more bytes. One step is enough: the capacity starts at 40 and grows by half
// (40, 60, 90), so a step adds at least 20 bytes while a write needs at most 8. Multi-byte writes
// grow slightly early: 4 bytes at position 36 would just fit in 40, yet the buffer goes to 60.
void grow_for(VornMethodBuilder *mb, uint32_t bytes)
{
    bool full = bytes == 1 ? mb->pos >= mb->code_size : mb->pos + bytes >= mb->code_size;
    if (!full)
        return;
    mb->code_size += mb->code_size / 2;
    // The buffer may move, so no pointer into code may be kept across an emit call; labels and
    // patch positions are offsets for this reason.
    mb->code = static_cast<unsigned char *>(vorneg_realloc(mb->code, mb->code_size));
}

// Writes the low byte first whatever the host's byte order, as IL operands require: 0x0102 in two
// bytes becomes 02 01.
void write_le(VornMethodBuilder *mb, uint64_t value, uint32_t bytes)
{
    grow_for(mb, bytes);
    for (uint32_t i = 0; i < bytes; i++)
        mb->code[mb->pos + i] = static_cast<unsigned char>(value >> (8 * i));
    mb->pos += bytes;
}

// Both records start zeroed, so fields not set here are null or 0. The wrapper record belongs to
// the builder until creation.
VornMethodBuilder *new_base_ilgen(VornClass *klass, int wrapper_type, bool dynamic)
{
    g_assert(klass != NULL);
    auto *mb = static_cast<VornMethodBuilder *>(vorneg_malloc0(sizeof(VornMethodBuilder)));
    auto *m = static_cast<VornMethodWrapper *>(vorneg_malloc0(sizeof(VornMethodWrapper)));
    m->method.klass = klass;
    // A wrapper has no vtable slot until a vtable places it (the virtual stelemref wrappers of
    // array vtables); the importer may create one before any array's vtable asks for it.
    m->method.slot = -1;
    m->method.inline_info = 1;
    // Keeps the low five bits, so wrapper types must lie between 0 and 31.
    m->method.wrapper_type = static_cast<uint16_t>(wrapper_type & 0x1F);
    mb->method = &m->method;
    mb->code_size = INITIAL_CODE_CAPACITY;
    mb->code = static_cast<unsigned char *>(vorneg_malloc(mb->code_size));
    mb->init_locals = 1;
    mb->dynamic = dynamic;
    // Takes number 1 for the wrapper information before any emitter can; the first operand added
    // later gets 2.
    vorn_mb_add_data(mb, nullptr);
    return mb;
}

void free_local_types(GList *list)
{
    for (GList *l = list; l; l = l->next)
        vorneg_g_free(l->data);
    vorneg_g_list_free(list);
}

void free_ilgen(VornMethodBuilder *mb)
{
    // Empty after a creation, since take_locals has already handed over or freed the types;
    // otherwise the builder still owns these copies.
    free_local_types(mb->locals_list);
    // A dynamic builder's record became the created method (and was cleared then); one whose
    // method was never created still owns it.
    if (mb->method) {
        // For a non-dynamic builder this frees only the template record, because the created
        // method is a copy. The list is null by then if take_data has run.
        vorneg_g_list_free(data_list(mb));
        vorneg_g_free(mb->method);
    }
    // With no_dup_name the string belongs to the caller and may now be the created method's name,
    // so it must not be freed.
    if (!mb->no_dup_name)
        vorneg_g_free(mb->name);
    vorneg_g_free(mb->code);
    vorneg_g_free(mb);
}

// Moves the local types into the header: copies in the memory manager when one owns the
// method, else the header keeps the builder's heap copies.
void take_locals(VornMethodBuilder *mb, VornMethodHeader *header)
{
    int i = 0;
    // Walks the list in the order of the vorn_mb_add_local calls, so locals[i] is the type of the
    // local whose index i was returned and written into the IL.
    for (GList *l = mb->locals_list; l; l = l->next, i++) {
        auto *type = static_cast<VornType *>(l->data);
        if (mb->mem_manager) {
            size_t size = vorn_sizeof_type(type);
            auto *copy = static_cast<VornType *>(vorn_mem_manager_alloc0(mb->mem_manager, static_cast<uint32_t>(size)));
            memcpy(copy, type, size);
            vorneg_g_free(type);
            type = copy;
        }
        header->locals[i] = type;
    }
    vorneg_g_list_free(mb->locals_list);
    mb->locals_list = nullptr;
}

void **take_data(VornMethodBuilder *mb, VornImage *image)
{
    // Items were prepended, so reversing restores the order in which numbers were given out. With
    // null, A and B added, the array becomes 3, null, A, B: the count sits in element 0 and A is
    // at its number, 2.
    GList *items = vorneg_g_list_reverse(data_list(mb));
    uint32_t count = vorneg_g_list_length(items);
    auto **data = static_cast<void **>(owned_alloc0(mb, image, (count + 1) * sizeof(void *)));
    data[0] = reinterpret_cast<void *>(static_cast<uintptr_t>(count));
    uint32_t i = 1;
    for (GList *l = items; l; l = l->next)
        data[i++] = l->data;
    vorneg_g_list_free(items);
    // The list nodes are freed, so the field is cleared to keep free_ilgen from freeing them
    // again.
    method_wrapper(mb)->method_data = nullptr;
    return data;
}

// Copies the names into the method's own memory, so the caller's array is no longer needed
// afterwards. That array must have one entry for each signature parameter; null entries are
// allowed.
void store_param_names(VornMethodBuilder *mb, VornMethod *method, VornImage *image)
{
    int count = method->signature->param_count;
    auto **names = static_cast<const char **>(owned_alloc0(mb, image, (count ? count : 1) * sizeof(char *)));
    for (int i = 0; i < count; i++)
        names[i] = owned_strdup(mb, image, mb->param_names[i]);
    vorn_os_mutex_lock(&param_names_lock);
    if (!param_names_table)
        param_names_table = vorneg_g_hash_table_new(nullptr, nullptr);
    g_hash_table_replace(param_names_table, method, names);
    vorn_os_mutex_unlock(&param_names_lock);
}

// A dynamic method may reuse the address of a freed one: its names must not be inherited.
void forget_param_names(VornMethod *method)
{
    vorn_os_mutex_lock(&param_names_lock);
    if (param_names_table)
        vorneg_g_hash_table_remove(param_names_table, method);
    vorn_os_mutex_unlock(&param_names_lock);
}

// The clauses the method keeps. Bodies allocate their clauses in the image's arena; a dynamic
// method is freed with everything it owns, so it gets its own heap copy.
VornExceptionClause *owned_clauses(VornMethodBuilder *mb, uint16_t count)
{
    // A non-dynamic method keeps the caller's pointer, so its clauses must live as long as the
    // method. A dynamic one gets null when there is nothing to copy.
    if (!mb->dynamic || !mb->clauses || !count)
        return mb->dynamic ? nullptr : mb->clauses;
    size_t size = sizeof(VornExceptionClause) * count;
    auto *copy = static_cast<VornExceptionClause *>(vorneg_malloc0(size));
    memcpy(copy, mb->clauses, size);
    return copy;
}

// The header's maximum stack: at least 8; a wrapper whose signature would need more than the
// 15-bit field holds (some 32,000 parameters from an image) gets the field's largest value.
int max_stack_of(int requested)
{
    // Requests up to 8, zero and negative ones included, give 8; 9 stays 9 and 40000 gives 32767.
    // Without the upper limit the field would drop the high bit, and 32768 would be stored as 0.
    if (requested < 9)
        return MIN_MAX_STACK;
    return requested > MAX_MAX_STACK ? MAX_MAX_STACK : requested;
}

VornMethodHeader *build_header(VornMethodBuilder *mb, VornImage *image, int max_stack)
{
    // The local types follow the header in the same block, one pointer for each local, so
    // mb->locals must be final by now.
    size_t size = sizeof(VornMethodHeader) + mb->locals * sizeof(VornType *);
    auto *header = static_cast<VornMethodHeader *>(owned_alloc0(mb, image, size));
    // An empty body still asks for one byte, so that code points to a real block.
    auto *code = static_cast<unsigned char *>(owned_alloc0(mb, image, mb->pos ? mb->pos : 1));
    memcpy(code, mb->code, mb->pos);
    header->code = code;
    header->code_size = mb->pos;
    header->max_stack = static_cast<uint16_t>(max_stack_of(max_stack));
    header->num_locals = static_cast<uint16_t>(mb->locals);
    header->init_locals = mb->init_locals ? 1 : 0;
    header->volatile_args = mb->volatile_args;
    header->volatile_locals = mb->volatile_locals;
    // The bit sets now belong to the header; clearing the builder's pointers leaves them a single
    // owner.
    mb->volatile_args = nullptr;
    mb->volatile_locals = nullptr;
    header->num_clauses = static_cast<uint16_t>(mb->num_clauses & 0x7FFF);
    header->clauses = owned_clauses(mb, header->num_clauses);
    take_locals(mb, header);
    return header;
}

// Can run only once per builder: it uses up the locals and the data list, and for a dynamic
// builder the record itself.
VornMethod *create_method_ilgen(VornMethodBuilder *mb, VornMethodSignature *signature, int max_stack)
{
    g_assert(mb != NULL);
    VornImage *image = mb->method->klass->image;
    VornMethodWrapper *result;
    // A dynamic method is the builder's own heap record, finished in place. Otherwise the record
    // is copied into longer-lived memory and the heap one is left for free_ilgen.
    if (mb->dynamic) {
        result = method_wrapper(mb);
    } else {
        result = static_cast<VornMethodWrapper *>(owned_alloc0(mb, image, sizeof(VornMethodWrapper)));
        *result = *method_wrapper(mb);
    }
    VornMethod *method = &result->method;
    result->mem_manager = mb->mem_manager;
    method->name = mb->no_dup_name ? mb->name : owned_strdup(mb, image, mb->name);
    method->dynamic = mb->dynamic ? 1 : 0;
    result->header = build_header(mb, image, max_stack);
    // Set before the names are stored, because store_param_names reads the parameter count from
    // the method's signature.
    method->signature = signature;
    if (!signature->hasthis)
        method->flags |= METHOD_ATTRIBUTE_STATIC;
    method->skip_visibility = mb->skip_visibility ? 1 : 0;
    // For a dynamic builder result and the builder's record are the same object: take_data first
    // clears the list from the field, then the array is assigned to it.
    result->method_data = take_data(mb, image);
    if (mb->param_names)
        store_param_names(mb, method, image);
    else if (mb->dynamic)
        forget_param_names(method);
    // Comes last because build_header and take_data still go through mb->method. The null tells
    // free_ilgen that the record now belongs to the method.
    if (mb->dynamic)
        mb->method = nullptr;
    return method;
}

VornMethodBuilder *new_builder(VornClass *klass, const char *name, int wrapper_type, bool dynamic, bool dup)
{
    VornMethodBuilder *mb = get_callbacks()->new_base(klass, wrapper_type, dynamic);
    // A null name is accepted in both modes. Without duplication the caller's string is used
    // directly and must outlive the method.
    mb->name = dup ? (name ? vorneg_strdup(name) : nullptr) : const_cast<char *>(name);
    mb->no_dup_name = dup ? 0 : 1;
    return mb;
}

} // namespace

void vorn_install_method_builder_callbacks(VornMethodBuilderCallbacks *cb)
{
    // Only one installation is possible, and it has to happen before the first builder is made,
    // since new_builder installs the IL table if none is there.
    g_assert(!cb_inited);
    g_assert(cb->version == VORN_METHOD_BUILDER_CALLBACKS_VERSION);
    installed_callbacks = *cb;
    cb_inited.store(true, std::memory_order_release);
}

void vorn_method_builder_ilgen_init(void)
{
    VornMethodBuilderCallbacks cb;
    cb.version = VORN_METHOD_BUILDER_CALLBACKS_VERSION;
    cb.new_base = new_base_ilgen;
    cb.free = free_ilgen;
    cb.create_method = create_method_ilgen;
    vorn_install_method_builder_callbacks(&cb);
}

VornMethodBuilder *vorn_mb_new(VornClass *klass, const char *name, int wrapper_type)
{
    return new_builder(klass, name, wrapper_type, false, true);
}

VornMethodBuilder *vorn_mb_new_no_dup_name(VornClass *klass, const char *name, int wrapper_type)
{
    return new_builder(klass, name, wrapper_type, false, false);
}

VornMethodBuilder *vorn_mb_new_dynamic(VornClass *klass, const char *name, int wrapper_type)
{
    return new_builder(klass, name, wrapper_type, true, true);
}

void vorn_mb_free(VornMethodBuilder *mb) { get_callbacks()->free(mb); }

VornMethod *vorn_mb_create_method(VornMethodBuilder *mb, VornMethodSignature *signature, int max_stack)
{
    return get_callbacks()->create_method(mb, signature, max_stack);
}

// Returns the item's number, counted from 1, which is what goes into the code as operand. The item
// is stored as a bare pointer, so it must live as long as the method. Equal items are not merged;
// each call gives a new number.
uint32_t vorn_mb_add_data(VornMethodBuilder *mb, void *data)
{
    g_assert(mb != NULL);
    VornMethodWrapper *m = method_wrapper(mb);
    m->method_data = reinterpret_cast<void **>(vorneg_g_list_prepend(data_list(mb), data));
    return ++mb->data_count;
}

int vorn_mb_add_local(VornMethodBuilder *mb, VornType *type)
{
    g_assert(mb != NULL);
    g_assert(type != NULL);
    int index = mb->locals;
    // Passing a null image gives the builder its own heap copy, which free_ilgen or take_locals
    // later frees or hands on.
    mb->locals_list = vorneg_g_list_append(mb->locals_list, vorn_metadata_type_dup(nullptr, type));
    mb->locals++;
    return index;
}

// Keeps the pointer without copying; a second call replaces the first set.
void vorn_mb_set_clauses(VornMethodBuilder *mb, int num_clauses, VornExceptionClause *clauses)
{
    mb->num_clauses = num_clauses;
    mb->clauses = clauses;
}

void vorn_mb_set_param_names(VornMethodBuilder *mb, const char **param_names) { mb->param_names = param_names; }

const char **vorn_marshal_get_wrapper_param_names(VornMethod *method)
{
    vorn_os_mutex_lock(&param_names_lock);
    // Gives null when no names were set for the method or no wrapper has stored names yet. The
    // array belongs to the method, so it must not be freed by the caller or used after the method
    // is gone.
    auto **names = param_names_table ? static_cast<const char **>(vorneg_g_hash_table_lookup(param_names_table, method))
                                     : nullptr;
    vorn_os_mutex_unlock(&param_names_lock);
    return names;
}

void vorn_mb_emit_byte(VornMethodBuilder *mb, uint8_t op)
{
    grow_for(mb, 1);
    mb->code[mb->pos++] = op;
}

void vorn_mb_emit_i4(VornMethodBuilder *mb, int32_t data) { write_le(mb, static_cast<uint32_t>(data), 4); }
void vorn_mb_emit_i8(VornMethodBuilder *mb, int64_t data) { write_le(mb, static_cast<uint64_t>(data), 8); }
static void emit_i2(VornMethodBuilder *mb, uint16_t data) { write_le(mb, data, 2); }

// Writes five bytes, the opcode and a four-byte item number. In a new builder the first such
// operand is 2.
void vorn_mb_emit_op(VornMethodBuilder *mb, uint8_t op, void *data)
{
    vorn_mb_emit_byte(mb, op);
    vorn_mb_emit_i4(mb, static_cast<int32_t>(vorn_mb_add_data(mb, data)));
}

// Opcode numbers of this group start at VORN_CEE_INTERNAL_FIRST; the difference must fit in one
// byte.
void vorn_mb_emit_engine_op(VornMethodBuilder *mb, int op)
{
    vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
    vorn_mb_emit_byte(mb, static_cast<uint8_t>(op - VORN_CEE_INTERNAL_FIRST));
}

void vorn_mb_emit_opcode(VornMethodBuilder *mb, int op)
{
    if (op >= VORN_CEE_FE_FIRST) {
        vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_FE);
        vorn_mb_emit_byte(mb, static_cast<uint8_t>(op - VORN_CEE_FE_FIRST));
    } else {
        vorn_mb_emit_byte(mb, static_cast<uint8_t>(op));
    }
}

void vorn_mb_emit_ldstr(VornMethodBuilder *mb, const char *str) { vorn_mb_emit_op(mb, VORN_CEE_LDSTR, const_cast<char *>(str)); }
void vorn_mb_emit_calli(VornMethodBuilder *mb, VornMethodSignature *sig) { vorn_mb_emit_op(mb, VORN_CEE_CALLI, sig); }

// The signature is ignored; the call is bound directly to the given method, without virtual
// dispatch.
void vorn_mb_emit_managed_call(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *)
{
    vorn_mb_emit_op(mb, VORN_CEE_CALL, method);
}

// The pointer is loaded last because calli takes it from the top of the stack; the arguments must
// already be there.
void vorn_mb_emit_native_call(VornMethodBuilder *mb, VornMethodSignature *sig, void *func)
{
    vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
    vorn_mb_emit_op(mb, static_cast<uint8_t>(VORN_CEE_VORN_LDPTR - VORN_CEE_INTERNAL_FIRST), func);
    vorn_mb_emit_calli(mb, sig);
}

// The id is written into the code as it is and takes no data item, unlike the operands of
// vorn_mb_emit_op.
void vorn_mb_emit_icall_id(VornMethodBuilder *mb, uint32_t jit_icall_id)
{
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_ICALL);
    vorn_mb_emit_i4(mb, static_cast<int32_t>(jit_icall_id));
}

void vorn_mb_emit_icon(VornMethodBuilder *mb, int32_t value)
{
    // The -1 form sits just below ldc.i4.0, so one addition covers -1 to 7. The value 8 takes the
    // two-byte form, as does 127, while 128 needs five bytes.
    if (value >= -1 && value < 8) {
        vorn_mb_emit_byte(mb, static_cast<uint8_t>(VORN_CEE_LDC_I4_0 + value));
    } else if (value >= -128 && value <= 127) {
        vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_S);
        vorn_mb_emit_byte(mb, static_cast<uint8_t>(value));
    } else {
        vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4);
        vorn_mb_emit_i4(mb, value);
    }
}

void vorn_mb_emit_icon8(VornMethodBuilder *mb, int64_t value)
{
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I8);
    vorn_mb_emit_i8(mb, value);
}

// One local or argument access: the one-byte form for indices 0-3 when the operation has one,
// the short form (one-byte index) up to 255, else the 0xFE form with a 16-bit index.
static void emit_indexed(VornMethodBuilder *mb, uint32_t index, int base, int short_op, int long_op)
{
    // A base of -1 marks operations without one-byte forms, such as taking an address. Index 3 of
    // ldloc takes one byte, 4 takes two and 256 takes four. The index must stay below 65536.
    if (base >= 0 && index < 4) {
        vorn_mb_emit_byte(mb, static_cast<uint8_t>(base + static_cast<int>(index)));
    } else if (index < 256) {
        vorn_mb_emit_opcode(mb, short_op);
        vorn_mb_emit_byte(mb, static_cast<uint8_t>(index));
    } else {
        vorn_mb_emit_opcode(mb, long_op);
        emit_i2(mb, static_cast<uint16_t>(index));
    }
}

void vorn_mb_emit_ldarg(VornMethodBuilder *mb, uint32_t argnum)
{
    emit_indexed(mb, argnum, VORN_CEE_LDARG_0, VORN_CEE_LDARG_S, VORN_CEE_LDARG);
}

void vorn_mb_emit_ldarg_addr(VornMethodBuilder *mb, uint32_t argnum)
{
    emit_indexed(mb, argnum, -1, VORN_CEE_LDARGA_S, VORN_CEE_LDARGA);
}

void vorn_mb_emit_ldloc(VornMethodBuilder *mb, uint32_t num)
{
    emit_indexed(mb, num, VORN_CEE_LDLOC_0, VORN_CEE_LDLOC_S, VORN_CEE_LDLOC);
}

void vorn_mb_emit_ldloc_addr(VornMethodBuilder *mb, uint32_t locnum)
{
    emit_indexed(mb, locnum, -1, VORN_CEE_LDLOCA_S, VORN_CEE_LDLOCA);
}

void vorn_mb_emit_stloc(VornMethodBuilder *mb, uint32_t num)
{
    emit_indexed(mb, num, VORN_CEE_STLOC_0, VORN_CEE_STLOC_S, VORN_CEE_STLOC);
}

// Expects the object on the stack and replaces it with the address at offset bytes into it. A zero
// offset needs no addition.
void vorn_mb_emit_ldflda(VornMethodBuilder *mb, int32_t offset)
{
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_OBJADDR);
    if (offset) {
        vorn_mb_emit_icon(mb, offset);
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    }
}

void vorn_mb_emit_add_to_local(VornMethodBuilder *mb, uint16_t local, int32_t incr)
{
    vorn_mb_emit_ldloc(mb, local);
    vorn_mb_emit_icon(mb, incr);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_stloc(mb, local);
}

// A prefix acts on the instruction right after it, so the access it is meant for must be emitted
// next.
void vorn_mb_emit_no_nullcheck(VornMethodBuilder *mb)
{
    vorn_mb_emit_opcode(mb, VORN_CEE_NO);
    vorn_mb_emit_byte(mb, NO_NULLCHECK_FLAG);
}

// Looks up the parameterless constructor while the body is being built, so an exception type
// without one fails here and not when the wrapper runs.
void vorn_mb_emit_exception_full(VornMethodBuilder *mb, const char *exc_nspace, const char *exc_name, const char *msg)
{
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, exc_nspace, exc_name);
    vorn_class_init_internal(klass);
    VornError error;
    error_init(&error);
    VornMethod *ctor = vorn_class_get_method_from_name_checked(klass, ".ctor", 0, 0, &error);
    g_assertf(is_ok(&error), "%s", "is_ok (error)");
    g_assert(ctor);
    vorn_mb_emit_op(mb, VORN_CEE_NEWOBJ, ctor);
    // That constructor takes no text, so the message is stored straight into the field. The stack
    // goes from exception to exception, field address, string; the store leaves the exception for
    // throw. The body needs three free stack slots, and msg must live as long as the method.
    if (msg) {
        vorn_mb_emit_byte(mb, VORN_CEE_DUP);
        vorn_mb_emit_ldflda(mb, VORN_LAYOUT_EXCEPTION_MESSAGE);
        vorn_mb_emit_ldstr(mb, msg);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    }
    vorn_mb_emit_byte(mb, VORN_CEE_THROW);
}

void vorn_mb_emit_exception(VornMethodBuilder *mb, const char *exc_name, const char *msg)
{
    vorn_mb_emit_exception_full(mb, "System", exc_name, msg);
}

void vorn_mb_emit_exception_for_error(VornMethodBuilder *mb, VornError *error)
{
    g_assertf(vorn_error_get_error_code(error) == VORN_ERROR_GENERIC && vorn_error_get_exception_name(error),
              "Unsupported error code.");
    // The record's own text, without the assembly, type and member fields of its long form.
    const char *message = reinterpret_cast<VornErrorInternal *>(error)->full_message;
    // The text belongs to the error record, while the IL keeps a pointer to it, so it is copied to
    // memory that outlasts the record.
    char *copy = nullptr;
    if (message)
        copy = mb->dynamic ? vorneg_strdup(message) : vorn_image_strdup(mb->method->klass->image, message);
    vorn_mb_emit_exception_full(mb, vorn_error_get_exception_name_space(error), vorn_error_get_exception_name(error),
                                copy);
}

uint32_t vorn_mb_get_label(VornMethodBuilder *mb) { return mb->pos; }
uint32_t vorn_mb_get_pos(VornMethodBuilder *mb) { return mb->pos; }

// Returns the position of the operand, not of the opcode, for vorn_mb_patch_branch. Until patched,
// the zero offset leads to the next instruction.
uint32_t vorn_mb_emit_branch(VornMethodBuilder *mb, uint8_t op)
{
    vorn_mb_emit_byte(mb, op);
    uint32_t res = mb->pos;
    vorn_mb_emit_i4(mb, 0);
    return res;
}

// The result must go to vorn_mb_patch_short_branch; the four-byte patch would overwrite the code
// that follows.
uint32_t vorn_mb_emit_short_branch(VornMethodBuilder *mb, uint8_t op)
{
    vorn_mb_emit_byte(mb, op);
    uint32_t res = mb->pos;
    vorn_mb_emit_byte(mb, 0);
    return res;
}

void vorn_mb_emit_branch_label(VornMethodBuilder *mb, uint8_t op, uint32_t label)
{
    vorn_mb_emit_byte(mb, op);
    // For targets already emitted. Offsets count from the end of the operand: with the opcode at
    // 20 and label 5, pos is 21 and the offset is 5 - 25 = -20.
    vorn_mb_emit_i4(mb, static_cast<int32_t>(label - (mb->pos + 4)));
}

void vorn_mb_patch_branch(VornMethodBuilder *mb, uint32_t pos)
{
    // Makes the branch lead to the current position, so call it just before emitting the target.
    // An operand at 11 patched at position 20 gets 5, counted from 15.
    int32_t offset = static_cast<int32_t>(mb->pos - pos - 4);
    memcpy(mb->code + pos, &offset, 4);
}

void vorn_mb_patch_short_branch(VornMethodBuilder *mb, uint32_t pos)
{
    // The distance from the end of the operand must be at most 127, as the byte is signed: an
    // operand at 11 patched at position 20 gets 8.
    mb->code[pos] = static_cast<unsigned char>(mb->pos - pos - 1);
}

// Stores value unchanged, with no distance computed, over four bytes already emitted; pos does not
// move.
void vorn_mb_patch_addr(VornMethodBuilder *mb, int pos, int value) { memcpy(mb->code + pos, &value, 4); }
