// The debug registry. Compact method records are LEB128-encoded into a buffer whose size is
// bounded up front from the counts (so encoding can never overrun), stored in the method's
// memory manager (on the heap for dynamic methods) and decoded on demand into heap records.
// The registry lock is recursive because the debug-data lookups take it again inside the
// registry's own critical sections.
#include "metadata/debug/debug-info.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/image/metadata-update.h"
#include "metadata/types/method-full-name.h"
#include "metadata/image/resource-bundles.h"
#include "metadata/hooks/metadata-upcalls.h"
#include "utils/data/vorn-leb128.h"
#include "utils/data/vorn-bitset.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-coop.h"

// Set by vorn_debug_init and cleared by vorn_debug_reset_for_tests. Functions that touch the
// handle table or create records test it first, because the table exists only between those two
// calls.
bool vorn_debug_initialized;
// Kept beside the flag above because the lookup functions test the format instead, with
// VORN_DEBUG_FORMAT_NONE meaning that they answer null.
VornDebugFormat vorn_debug_format;

namespace {

vorn_mutex_t debugger_lock_mutex;
// Stays true after a reset, so a later vorn_debug_init reuses the mutex and does not initialise it
// twice.
bool debugger_lock_created;
// Maps an image pointer to its VornDebugHandle. The table owns the handles and frees them through
// free_debug_handle, so removing an entry invalidates every pointer to that handle.
GHashTable *vorn_debug_handles;
// Optional fallback that turns a native offset into an IL offset when the registry has no line
// entry for it; may be null.
VornGetSeqPointFunc get_seq_point;
bool is_attached;

// Records whose size bound fits in this many bytes are encoded on the stack, and larger ones use a
// temporary heap buffer.
constexpr uint32_t kLocalBufferSize = 1024;
constexpr uint32_t kPoolFirstChunk = 8192;

// Guards the registry for a scope.
struct DebuggerLock {
    DebuggerLock() { vorn_debugger_lock(); }
    ~DebuggerLock() { vorn_debugger_unlock(); }
    DebuggerLock(const DebuggerLock &) = delete;
    DebuggerLock &operator=(const DebuggerLock &) = delete;
};

// Value destructor of vorn_debug_handles, run when an entry is removed or the table is destroyed.
// It gives back the image reference that vorn_debug_open_image took, after the debug data read for
// that image has been closed.
void free_debug_handle(void *value)
{
    VornDebugHandle *handle = static_cast<VornDebugHandle *>(value);
    if (handle->ppdb)
        vorn_ppdb_close(handle->ppdb);
    vorn_debug_close_vorn_symbol_file(handle->symfile);
    if (handle->delta_doc_hashes)
        vorneg_g_hash_table_destroy(handle->delta_doc_hashes);
    vorn_image_close(handle->image);
    vorneg_g_free(handle->image_file);
    vorneg_g_free(handle);
}

// Assembly load hook. Symbols bundled under the module name are preferred; without them the image
// is opened with no raw contents, which leaves finding the debug data to the loader.
void add_assembly(VornAssemblyLoadContext *, VornAssembly *assembly, void *, VornError *)
{
    VornImage *image = assembly->image;
    if (!image)
        return;
    DebuggerLock lock;
    const uint8_t *data = nullptr;
    uint32_t size = 0;
    VornDebugHandle *handle = nullptr;
    if (image->module_name &&
        vorn_bundled_resources_get_assembly_resource_symbol_values(image->module_name, &data, &size))
        handle = vorn_debug_open_image(image, data, static_cast<int>(size));
    if (!handle)
        vorn_debug_open_image(image, nullptr, 0);
}

// Readers of the compact record's base-128 encodings (vorn-leb128.h writes them).
uint32_t decode_leb128(const uint8_t **p)
{
    // Each byte carries seven bits, lowest group first, and a set top bit means another byte
    // follows. The bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
    uint32_t result = 0;
    int shift = 0;
    uint8_t b;
    do {
        b = *(*p)++;
        // Shifting a 32-bit value by 32 or more is undefined in C++, so surplus groups are
        // consumed but ignored.
        if (shift < 32)
            result |= static_cast<uint32_t>(b & 0x7f) << shift;
        shift += 7;
    } while (b & 0x80);
    return result;
}

int32_t decode_sleb128(const uint8_t **p)
{
    int32_t result = 0;
    int shift = 0;
    uint8_t b;
    do {
        b = *(*p)++;
        if (shift < 32)
            result |= static_cast<int32_t>(static_cast<uint32_t>(b & 0x7f) << shift);
        shift += 7;
    } while (b & 0x80);
    // Bit 0x40 of the last byte is the sign, and the bits above the groups read are filled with
    // it. The single byte 0x7E leaves shift at 7 and becomes 0xFFFFFFFE, which is -2. After five
    // bytes shift is 35 and all 32 bits are already present.
    if (shift < 32 && (b & 0x40))
        result |= static_cast<int32_t>(~0u << shift);
    return result;
}

// Field order and signedness must mirror read_variable exactly, as the record carries no tags or
// lengths. Only the offset is signed. A variable takes at most five bytes for each of five numbers
// plus the raw bytes of type, so 33 bytes with an eight-byte type.
void write_variable(const VornDebugVarInfo *var, uint8_t **p)
{
    vorn_leb128_encode_unsigned(var->index, p);
    vorn_leb128_encode_signed(var->offset, p);
    vorn_leb128_encode_unsigned(var->size, p);
    vorn_leb128_encode_unsigned(var->begin_scope, p);
    vorn_leb128_encode_unsigned(var->end_scope, p);
    // The type is copied as raw bytes because the position in the buffer need not be aligned for
    // it.
    memcpy(*p, &var->type, sizeof(var->type));
    *p += sizeof(var->type);
}

void read_variable(VornDebugVarInfo *var, const uint8_t **p)
{
    var->index = decode_leb128(p);
    var->offset = decode_sleb128(p);
    var->size = decode_leb128(p);
    var->begin_scope = decode_leb128(p);
    var->end_scope = decode_leb128(p);
    memcpy(&var->type, *p, sizeof(var->type));
    *p += sizeof(var->type);
}

// Worst case for encode_jit_info, to be revised whenever the record format grows. A 32-bit number
// takes at most five bytes, so a line entry needs 10 and a variable 33. Three lines, a this
// variable, two parameters and one local give 30 + 60 + 99 + 1 + 10 = 200.
uint64_t encoded_size_bound(const VornDebugMethodJitInfo *jit)
{
    // Computed in 64 bits so that large counts cannot wrap round to a small bound.
    uint64_t bound = 10ull * jit->num_line_numbers;
    if (!jit->has_var_info)
        return bound + 26;
    // The constants are 27 bytes for the leading fields and the presence byte, plus 33 when the
    // this variable is stored. The 67 below is likewise a presence byte and two variables, and the
    // final 10 covers the two counts.
    bound += jit->this_var ? 60 : 27;
    bound += 33ull * (uint64_t{jit->num_params} + jit->num_locals);
    bound += jit->gsharedvt_info_var ? 67 : 1;
    return bound + 10;
}

// Writes the record in the order decode_jit_info reads it and returns the bytes used. The buffer
// must hold encoded_size_bound(jit) bytes, since nothing here checks for its end.
uint32_t encode_jit_info(const VornDebugMethodJitInfo *jit, uint8_t *buf)
{
    uint8_t *p = buf;
    vorn_leb128_encode_unsigned(jit->prologue_end, &p);
    vorn_leb128_encode_unsigned(jit->epilogue_begin, &p);
    vorn_leb128_encode_unsigned(jit->num_line_numbers, &p);
    for (uint32_t i = 0; i < jit->num_line_numbers; ++i) {
        vorn_leb128_encode_signed(jit->line_numbers[i].il_offset, &p);
        vorn_leb128_encode_signed(jit->line_numbers[i].native_offset, &p);
    }
    // When this is zero the record ends here, and the decoder leaves the variable pointers and
    // counts at zero.
    vorn_leb128_encode_unsigned(jit->has_var_info, &p);
    if (jit->has_var_info) {
        *p++ = jit->this_var ? 1 : 0;
        if (jit->this_var)
            write_variable(jit->this_var, &p);
        vorn_leb128_encode_unsigned(jit->num_params, &p);
        for (uint32_t i = 0; i < jit->num_params; ++i)
            write_variable(&jit->params[i], &p);
        vorn_leb128_encode_unsigned(jit->num_locals, &p);
        for (uint32_t i = 0; i < jit->num_locals; ++i)
            write_variable(&jit->locals[i], &p);
        *p++ = jit->gsharedvt_info_var ? 1 : 0;
        // One presence byte covers both variables, so a caller that sets gsharedvt_info_var must
        // set gsharedvt_locals_var too.
        if (jit->gsharedvt_info_var) {
            write_variable(jit->gsharedvt_info_var, &p);
            write_variable(jit->gsharedvt_locals_var, &p);
        }
    }
    return static_cast<uint32_t>(p - buf);
}

VornDebugVarInfo *read_optional_variable(const uint8_t **p)
{
    VornDebugVarInfo *var = g_new0(VornDebugVarInfo, 1);
    read_variable(var, p);
    return var;
}

// Records are written by encode_jit_info, so decoding trusts their shape.
void decode_jit_info(const uint8_t *p, VornDebugMethodJitInfo *jit)
{
    // The target must arrive zeroed, because fields absent from the record are not written. The
    // arrays and single variables allocated here are released by vorn_debug_free_method_jit_info.
    jit->prologue_end = decode_leb128(&p);
    jit->epilogue_begin = decode_leb128(&p);
    jit->num_line_numbers = decode_leb128(&p);
    jit->line_numbers = g_new0(VornDebugLineNumberEntry, jit->num_line_numbers);
    for (uint32_t i = 0; i < jit->num_line_numbers; ++i) {
        jit->line_numbers[i].il_offset = decode_sleb128(&p);
        jit->line_numbers[i].native_offset = decode_sleb128(&p);
    }
    jit->has_var_info = decode_leb128(&p);
    if (!jit->has_var_info)
        return;
    // Presence flags are single raw bytes and not base-128 numbers, matching how the encoder
    // stores them.
    if (*p++)
        jit->this_var = read_optional_variable(&p);
    jit->num_params = decode_leb128(&p);
    jit->params = g_new0(VornDebugVarInfo, jit->num_params);
    for (uint32_t i = 0; i < jit->num_params; ++i)
        read_variable(&jit->params[i], &p);
    jit->num_locals = decode_leb128(&p);
    jit->locals = g_new0(VornDebugVarInfo, jit->num_locals);
    for (uint32_t i = 0; i < jit->num_locals; ++i)
        read_variable(&jit->locals[i], &p);
    if (*p++) {
        jit->gsharedvt_info_var = read_optional_variable(&p);
        jit->gsharedvt_locals_var = read_optional_variable(&p);
    }
}

// Chooses whose lifetime the debug record shares: the owner of an inflated method, then a
// wrapper's own manager if it has one, and otherwise the manager of the method's class.
VornMemManager *method_mem_manager(VornMethod *method)
{
    if (method->is_inflated)
        return reinterpret_cast<VornMethodInflated *>(method)->owner;
    if (VornMemManager *mm = vorn_method_wrapper_mem_manager(method))
        return mm;
    return m_class_get_mem_manager(method->klass);
}

// The memory manager's table, created on first use; a table built by a thread that lost the
// race is discarded. An inactive registry keeps no records.
VornDebugDataTable *get_mem_manager_table(VornMethod *method)
{
    if (!vorn_debug_initialized)
        return nullptr;
    VornMemManager *mm = method_mem_manager(method);
    if (!mm)
        return nullptr;
    // The acquire load pairs with the release store below, so a thread that sees the table without
    // taking the lock also sees its pool and hash table filled in.
    VornDebugDataTable *table = static_cast<VornDebugDataTable *>(__atomic_load_n(&mm->debug_data, __ATOMIC_ACQUIRE));
    if (table)
        return table;
    VornDebugDataTable *fresh = g_new0(VornDebugDataTable, 1);
    fresh->mp = vorn_mempool_new_size(kPoolFirstChunk);
    // Null hash and equality functions make the key the method pointer itself.
    fresh->method_address_hash = vorneg_g_hash_table_new(nullptr, nullptr);
    DebuggerLock lock;
    // Another thread may have published a table between the first load and taking the lock, so the
    // field is read again before storing.
    table = static_cast<VornDebugDataTable *>(mm->debug_data);
    if (table) {
        vorneg_g_hash_table_destroy(fresh->method_address_hash);
        vorn_mempool_destroy(fresh->mp);
        vorneg_g_free(fresh);
        return table;
    }
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&mm->debug_data, fresh, __ATOMIC_RELEASE);
    return fresh;
}

// The caller must hold the registry lock, since this walks the shared handle table.
VornDebugMethodInfo *lookup_method_internal(VornMethod *method)
{
    struct Search {
        VornMethod *method;
        VornDebugMethodInfo *found;
    } search{method, nullptr};
    vorneg_g_hash_table_foreach(
        vorn_debug_handles,
        [](void *, void *value, void *user_data) {
            Search *s = static_cast<Search *>(user_data);
            // The iteration cannot be stopped early, so once a handle has answered, the remaining
            // ones are skipped by this test.
            if (!s->found)
                s->found = vorn_ppdb_lookup_method(static_cast<VornDebugHandle *>(value), s->method);
        },
        &search);
    return search.found;
}

// No sequence points: every output given is cleared.
void clear_seq_point_outputs(char **source_file, GPtrArray **source_file_list, int **source_files,
                             VornSymSeqPoint **seq_points, int *n_seq_points)
{
    if (source_file)
        *source_file = nullptr;
    if (source_file_list)
        *source_file_list = nullptr;
    if (source_files)
        *source_files = nullptr;
    if (seq_points)
        *seq_points = nullptr;
    if (n_seq_points)
        *n_seq_points = 0;
}

// Row numbers in tokens start at 1, so a method whose row is greater than this count has no row in
// the image's own table. The callers use that to spot methods for which only updates can supply
// debug data.
uint32_t method_def_rows(VornImage *image)
{
    return table_info_get_rows(&image->tables[VORN_TABLE_METHOD]);
}

// The buffer must hold 33 bytes, including the terminator. The result is either that buffer or a
// constant empty string, so the caller never frees it.
const char *module_guid_text(VornImage *image, char *buffer)
{
    const char *guid = vorn_metadata_guid_heap(image, 1);
    if (!guid)
        return "";
    char *text = vorn_guid_to_string_minimal(reinterpret_cast<const uint8_t *>(guid));
    vorneg_g_strlcpy(buffer, text, 33);
    vorneg_g_free(text);
    return buffer;
}

} // namespace

void vorn_debug_init(VornDebugFormat format)
{
    // A second call without a reset in between stops the process here, as it would replace a live
    // handle table.
    g_assert(!vorn_debug_initialized);
    if (format == VORN_DEBUG_FORMAT_DEBUGGER)
        g_error("The qrx debugger is no longer supported.");
    vorn_debug_initialized = true;
    vorn_debug_format = format;
    // The mutex has to exist before the scoped lock below, because vorn_debugger_lock asserts that
    // it was created.
    if (!debugger_lock_created) {
        vorn_os_mutex_init_recursive(&debugger_lock_mutex);
        debugger_lock_created = true;
    }
    DebuggerLock lock;
    vorn_debug_handles = vorneg_g_hash_table_new_full(nullptr, nullptr, nullptr, free_debug_handle);
    vorn_install_assembly_load_hook_v2(add_assembly, nullptr, true);
}

void vorn_debug_reset_for_tests(void)
{
    if (!vorn_debug_initialized)
        return;
    {
        DebuggerLock lock;
        // Destroying the table runs free_debug_handle on every entry, which closes the debug files
        // and drops the image references.
        vorneg_g_hash_table_destroy(vorn_debug_handles);
        vorn_debug_handles = nullptr;
    }
    vorn_debug_initialized = false;
    vorn_debug_format = VORN_DEBUG_FORMAT_NONE;
    get_seq_point = nullptr;
}

bool vorn_debug_enabled(void)
{
    return vorn_debug_format != VORN_DEBUG_FORMAT_NONE;
}

// Public so that code outside the registry can group several lookups. The lock may be taken again
// by the thread that holds it, and each call needs its own unlock.
void vorn_debugger_lock(void)
{
    g_assert(debugger_lock_created);
    vorn_os_mutex_lock(&debugger_lock_mutex);
}

void vorn_debugger_unlock(void)
{
    g_assert(debugger_lock_created);
    vorn_os_mutex_unlock(&debugger_lock_mutex);
}

// Returns the image's single handle, creating it on first use. The registry owns it. Null means a
// dynamic image or an inactive registry, not missing symbols.
VornDebugHandle *vorn_debug_open_image(VornImage *image, const uint8_t *raw_contents, int size)
{
    if (image->dynamic || !vorn_debug_initialized)
        return nullptr;
    DebuggerLock lock;
    // An image that is already open keeps its first handle, and raw contents passed on a later
    // call are ignored.
    VornDebugHandle *handle = static_cast<VornDebugHandle *>(vorneg_g_hash_table_lookup(vorn_debug_handles, image));
    if (handle)
        return handle;
    handle = g_new0(VornDebugHandle, 1);
    handle->image = image;
    // The handle keeps its own reference so that the image outlives its entry in the table;
    // free_debug_handle releases it.
    vorn_image_addref(image);
    handle->image_file = vorneg_strdup(image->name ? image->name : "");
    handle->ppdb = vorn_ppdb_load_file(image, raw_contents, size);
    if (!handle->ppdb)
        handle->symfile = vorn_debug_open_vorn_symbols(handle, raw_contents, size, false);
    // The handle is registered even when no debug data was found, so later opens do not repeat the
    // search. This is why vorn_debug_image_has_debug_info looks inside the handle and does not
    // merely test that one exists.
    vorneg_g_hash_table_insert_replace(vorn_debug_handles, image, handle, true);
    return handle;
}

void vorn_debug_open_image_from_memory(VornImage *image, const uint8_t *raw_contents, int size)
{
    if (!vorn_debug_initialized)
        return;
    VORN_STACKDATA(stackdata);
    // The open runs inside a GC unsafe region, and leaving it needs the same cookie and stack data
    // that entering it produced.
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    vorn_debug_open_image(image, raw_contents, size);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
}

void vorn_debug_close_image(VornImage *image)
{
    if (!vorn_debug_initialized)
        return;
    DebuggerLock lock;
    // Frees the handle through the table's destructor, so method infos that still point to it must
    // not be used afterwards.
    vorneg_g_hash_table_remove(vorn_debug_handles, image);
}

VornDebugMethodInfo *vorn_debug_lookup_method(VornMethod *method)
{
    if (vorn_debug_format == VORN_DEBUG_FORMAT_NONE)
        return nullptr;
    DebuggerLock lock;
    return lookup_method_internal(method);
}

bool vorn_debug_image_has_debug_info(VornImage *image)
{
    if (!vorn_debug_initialized)
        return false;
    DebuggerLock lock;
    VornDebugHandle *handle = static_cast<VornDebugHandle *>(vorneg_g_hash_table_lookup(vorn_debug_handles, image));
    return handle && (handle->ppdb || handle->symfile);
}

// Stores a compact copy of jit, which stays the caller's. The returned record belongs to the
// registry, and null means that no table is available for the method.
VornDebugMethodAddress *vorn_debug_add_method(VornMethod *method, VornDebugMethodJitInfo *jit, VornDomain *)
{
    VornDebugDataTable *table = get_mem_manager_table(method);
    if (!table)
        return nullptr;
    uint64_t bound = encoded_size_bound(jit);
    uint8_t local[kLocalBufferSize];
    // The bound decides the buffer, not the real size: a bound of 200 uses the stack, and one of
    // 5000 is allocated even if the encoding turns out short.
    uint8_t *buf = bound <= kLocalBufferSize ? local : static_cast<uint8_t *>(vorneg_malloc(bound));
    uint32_t size = encode_jit_info(jit, buf);
    // Strictly smaller, because the bound allows more for the leading fields than they can take.
    g_assert(size < bound);
    // The encoded bytes start at the data member, so only the part of the struct before it is
    // added to their size.
    uint32_t total = static_cast<uint32_t>(offsetof(VornDebugMethodAddress, data)) + size;
    DebuggerLock lock;
    VornDebugMethodAddress *address;
    // A dynamic method can be removed on its own, so its record must be freeable alone. Pool
    // memory is released only with the whole pool. vorn_debug_remove_method relies on the same
    // split.
    if (method->dynamic)
        address = static_cast<VornDebugMethodAddress *>(vorneg_malloc0(total));
    else
        address = static_cast<VornDebugMethodAddress *>(vorn_mempool_alloc0(table->mp, total));
    address->code_start = jit->code_start;
    address->code_size = jit->code_size;
    memcpy(address->data, buf, size);
    if (buf != local)
        vorneg_g_free(buf);
    vorneg_g_hash_table_insert_replace(table->method_address_hash, method, address, true);
    return address;
}

void vorn_debug_remove_method(VornMethod *method, VornDomain *)
{
    // Records of other methods live in the memory pool, so passing them to vorneg_g_free would
    // corrupt the heap.
    if (!vorn_debug_initialized || !method->dynamic)
        return;
    VornDebugDataTable *table = get_mem_manager_table(method);
    if (!table)
        return;
    DebuggerLock lock;
    void *address = vorneg_g_hash_table_lookup(table->method_address_hash, method);
    if (address) {
        vorneg_g_hash_table_remove(table->method_address_hash, method);
        vorneg_g_free(address);
    }
}

// Null means that debugging is off. An active registry without a record for the method returns a
// zeroed result, so callers must check the counts or code_start. Either way the caller frees it
// with vorn_debug_free_method_jit_info.
VornDebugMethodJitInfo *vorn_debug_find_method(VornMethod *method, VornDomain *)
{
    if (vorn_debug_format == VORN_DEBUG_FORMAT_NONE)
        return nullptr;
    VornDebugMethodJitInfo *jit = g_new0(VornDebugMethodJitInfo, 1);
    VornDebugDataTable *table = get_mem_manager_table(method);
    if (!table)
        return jit;
    // Held through the decoding, since vorn_debug_remove_method could otherwise free the record
    // while it is being read.
    DebuggerLock lock;
    VornDebugMethodAddress *address =
        static_cast<VornDebugMethodAddress *>(vorneg_g_hash_table_lookup(table->method_address_hash, method));
    if (address) {
        jit->code_start = address->code_start;
        jit->code_size = address->code_size;
        decode_jit_info(address->data, jit);
    }
    return jit;
}

void vorn_debug_free_method_jit_info(VornDebugMethodJitInfo *jit)
{
    if (!jit)
        return;
    vorneg_g_free(jit->line_numbers);
    vorneg_g_free(jit->this_var);
    vorneg_g_free(jit->params);
    vorneg_g_free(jit->locals);
    vorneg_g_free(jit->gsharedvt_info_var);
    vorneg_g_free(jit->gsharedvt_locals_var);
    vorneg_g_free(jit);
}

// Finds the last line entry that starts at or before the native offset, which assumes entries in
// ascending native order. With native offsets 0, 12 and 30 mapped to IL 0, 5 and 9, native offset
// 20 gives IL 5. The result is -1 when no entry qualifies.
int32_t il_offset_from_address(VornMethod *method, uint32_t native_offset)
{
    VornDebugMethodJitInfo *jit = vorn_debug_find_method(method, nullptr);
    int32_t result = -1;
    if (jit) {
        // A signed 64-bit index makes an empty table start at -1 and skip the loop, where an
        // unsigned count would wrap.
        for (int64_t i = static_cast<int64_t>(jit->num_line_numbers) - 1; i >= 0; --i) {
            // As an unsigned value a negative native offset becomes very large, so such an entry
            // does not match ordinary addresses.
            if (static_cast<uint32_t>(jit->line_numbers[i].native_offset) <= native_offset) {
                result = jit->line_numbers[i].il_offset;
                break;
            }
        }
    }
    vorn_debug_free_method_jit_info(jit);
    return result;
}

VornDebugSourceLocation *vorn_debug_lookup_source_location(VornMethod *method, uint32_t address, VornDomain *)
{
    if (vorn_debug_format == VORN_DEBUG_FORMAT_NONE)
        return nullptr;
    VornImage *image = m_class_get_image(method->klass);
    // Debug data delivered with an update comes first, because the method body may differ from the
    // one the original data describes. If that data has no location, the search continues with the
    // image's own.
    if (image->has_updates) {
        uint32_t row = vorn_metadata_token_index(method->token);
        if (void *updated = vorn_metadata_update_get_updated_method_ppdb(image, row)) {
            int32_t offset = il_offset_from_address(method, address);
            if (offset < 0)
                return nullptr;
            if (VornDebugSourceLocation *location = vorn_ppdb_lookup_location_enc(updated, row, static_cast<uint32_t>(offset)))
                return location;
        } else if (row > method_def_rows(image)) {
            return nullptr;
        }
    }
    // Taken here and again inside il_offset_from_address, which is one of the places that need the
    // recursive mutex.
    DebuggerLock lock;
    VornDebugMethodInfo *minfo = lookup_method_internal(method);
    if (!minfo || !minfo->handle->ppdb)
        return nullptr;
    int32_t offset = il_offset_from_address(method, address);
    if (offset < 0)
        return nullptr;
    return vorn_ppdb_lookup_location(minfo, static_cast<uint32_t>(offset));
}

void vorn_debug_free_source_location(VornDebugSourceLocation *location)
{
    if (!location)
        return;
    vorneg_g_free(location->source_file);
    vorneg_g_free(location);
}

VornDebugMethodAsyncInfo *vorn_debug_lookup_method_async_debug_info(VornDebugMethodInfo *minfo)
{
    if (!minfo || !minfo->handle->ppdb)
        return nullptr;
    DebuggerLock lock;
    return vorn_ppdb_lookup_method_async_debug_info(minfo);
}

void vorn_debug_free_method_async_debug_info(VornDebugMethodAsyncInfo *info)
{
    if (!info)
        return;
    // The three arrays are released only when there are awaits, so whoever fills this struct must
    // allocate them only with a non-zero count.
    if (info->num_awaits) {
        vorneg_g_free(info->yield_offsets);
        vorneg_g_free(info->resume_offsets);
        vorneg_g_free(info->move_next_method_token);
    }
    vorneg_g_free(info);
}

// Any output pointer may be null if the caller does not want it. Updated debug data is tried
// first, then the image's own, and minfo itself must not be null.
void vorn_debug_get_seq_points(VornDebugMethodInfo *minfo, char **source_file, GPtrArray **source_file_list,
                               int **source_files, VornSymSeqPoint **seq_points, int *n_seq_points)
{
    VornImage *image = m_class_get_image(minfo->method->klass);
    if (image->has_updates) {
        uint32_t row = vorn_metadata_token_index(minfo->method->token);
        void *updated = vorn_metadata_update_get_updated_method_ppdb(image, row);
        if (updated) {
            if (vorn_ppdb_get_seq_points_enc(minfo, updated, row, source_file, source_file_list, source_files,
                                             seq_points, n_seq_points))
                return;
            // No rows for the method there: only the empty document list was made.
            if (source_file_list)
                vorneg_g_ptr_array_free(*source_file_list, true);
        }
        // Reached also when the updated data had no rows for the method. A method added by an
        // update has nothing to fall back on, so the outputs are cleared, including the list
        // pointer that was just freed.
        if (row > method_def_rows(image)) {
            clear_seq_point_outputs(source_file, source_file_list, source_files, seq_points, n_seq_points);
            return;
        }
    }
    if (minfo->handle->ppdb)
        vorn_ppdb_get_seq_points(minfo, source_file, source_file_list, source_files, seq_points, n_seq_points);
    else
        vorn_debug_symfile_get_seq_points(minfo, source_file, source_file_list, source_files, seq_points,
                                          n_seq_points);
}

// Marks IL offsets from both sequence points and await points. The bit set must have room for
// code_size bits. The return value counts sequence points only, including those out of range:
// points 0, 4 and 12 with code_size 10 set two bits and return 3.
int vorn_debug_mark_seq_point_offsets(VornDebugMethodInfo *minfo, VornBitSet *offsets, uint32_t code_size)
{
    auto mark = [&](int32_t offset) {
        // The sign is checked before the cast, as a negative offset marks no position in the body.
        if (offset >= 0 && static_cast<uint32_t>(offset) < code_size)
            vorn_bitset_set(offsets, static_cast<uint32_t>(offset));
    };
    VornSymSeqPoint *points = nullptr;
    int n_points = 0;
    vorn_debug_get_seq_points(minfo, nullptr, nullptr, nullptr, &points, &n_points);
    for (int i = 0; i < n_points; ++i)
        mark(points[i].il_offset);
    vorneg_g_free(points);
    if (VornDebugMethodAsyncInfo *async = vorn_debug_lookup_method_async_debug_info(minfo)) {
        for (int32_t i = 0; i < async->num_awaits; ++i) {
            mark(async->resume_offsets[i]);
            mark(async->yield_offsets[i]);
        }
        vorn_debug_free_method_async_debug_info(async);
    }
    return n_points;
}

// True only if the image has been updated and this method has no updated debug data, which
// includes methods the update did not touch.
bool vorn_debug_generate_enc_seq_points_without_debug_info(VornDebugMethodInfo *minfo)
{
    VornImage *image = m_class_get_image(minfo->method->klass);
    if (!image->has_updates)
        return false;
    uint32_t row = vorn_metadata_token_index(minfo->method->token);
    return vorn_metadata_update_get_updated_method_ppdb(image, row) == nullptr;
}

// Falls back in steps: file and row, then IL offset with the module GUID, then the bare native
// offset. The caller frees the returned string.
char *vorn_debug_print_stack_frame(VornMethod *method, uint32_t native_offset, VornDomain *domain)
{
    char *name = vorn_method_full_name(method, true);
    // Every colon is replaced, so a name such as Type:Run is printed as Type.Run.
    for (char *p = name; *p; ++p) {
        if (*p == ':')
            *p = '.';
    }
    char *result;
    VornDebugSourceLocation *location = vorn_debug_lookup_source_location(method, native_offset, domain);
    if (location) {
        result = vorneg_g_strdup_printf("at %s [0x%05x] in %s:%d", name, location->il_offset,
                                        location->source_file ? location->source_file : "", location->row);
        vorn_debug_free_source_location(location);
        vorneg_g_free(name);
        return result;
    }
    int32_t offset = -1;
    if (vorn_debug_initialized) {
        DebuggerLock lock;
        offset = il_offset_from_address(method, native_offset);
    }
    // The installed callback is consulted only when the registry has no IL offset, and it works
    // even while the registry is inactive.
    if (offset < 0 && get_seq_point)
        offset = get_seq_point(method, static_cast<int32_t>(native_offset));
    if (offset < 0) {
        result = vorneg_g_strdup_printf("at %s <0x%05x>", name, native_offset);
    } else {
        char guid_buffer[33] = {};
        const char *guid = module_guid_text(m_class_get_image(method->klass), guid_buffer);
        // When there is an AOT id it follows the GUID after a # sign. The string is owned here and
        // freed once it has been formatted.
        char *aotid = vorn_metadata_upcalls()->runtime_get_aotid();
        if (aotid)
            result = vorneg_g_strdup_printf("at %s [0x%05x] in <%s#%s>:0", name, offset, guid, aotid);
        else
            result = vorneg_g_strdup_printf("at %s [0x%05x] in <%s>:0", name, offset, guid);
        vorneg_g_free(aotid);
    }
    vorneg_g_free(name);
    return result;
}

// Replaces any earlier callback; null removes it, and so does vorn_debug_reset_for_tests.
void vorn_install_get_seq_point(VornGetSeqPointFunc func)
{
    get_seq_point = func;
}

bool vorn_is_debugger_attached(void)
{
    return is_attached;
}

// Answers null for every image, so handle->symfile stays null and portable debug data is the only
// source of symbols.
void *vorn_debug_open_vorn_symbols(VornDebugHandle *, const uint8_t *, int, bool)
{
    return nullptr;
}

// Accepts null, which is what free_debug_handle passes for handles without a symbol file.
void vorn_debug_close_vorn_symbol_file(void *) {}

bool vorn_debug_symfile_is_loaded(void *)
{
    return false;
}

VornDebugMethodInfo *vorn_debug_symfile_lookup_method(VornDebugHandle *, VornMethod *)
{
    return nullptr;
}

VornDebugSourceLocation *vorn_debug_symfile_lookup_location(VornDebugMethodInfo *, uint32_t)
{
    return nullptr;
}

// Never reached (every method info comes from portable debug data); answers no points.
void vorn_debug_symfile_get_seq_points(VornDebugMethodInfo *, char **source_file, GPtrArray **source_file_list,
                                       int **source_files, VornSymSeqPoint **seq_points, int *n_seq_points)
{
    clear_seq_point_outputs(source_file, source_file_list, source_files, seq_points, n_seq_points);
}
