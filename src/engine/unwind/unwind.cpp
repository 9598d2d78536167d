// Encoding, caching and interpreting of unwind programs (see unwind.h).
//
// The cache's entry array only grows: a full array is copied into one twice as large and the old
// one is kept for ever, so a reader that loaded the old pointer keeps reading valid entries. An
// index is published (next_index advanced) only after its entry is complete.
#include "engine/unwind/unwind.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/types/method-full-name.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/data/vorn-leb128.h"
#include "utils/locks/vorn-os-mutex.h"
#include "vm/tables/jit-info.h"

namespace {

// Hardware register number -> DWARF number and back (System V x86-64 numbering).
constexpr int kHwToDwarf[VORN_UNWIND_NUM_REGS] = {0, 2, 1, 3, 7, 6, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Inverse of the table above, so both must change together. The numberings differ only in entries
// 1, 2 and 4 to 7: hardware 5 maps to DWARF 6 above, and DWARF 6 maps back to 5 here.
constexpr int kDwarfToHw[VORN_UNWIND_NUM_REGS] = {0, 2, 1, 3, 6, 7, 5, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Save offsets are stored divided by this factor: a register kept at CFA - 16 is encoded as 2 and
// decoded as 2 * -8. The frame descriptions in unwind-fde.cpp are accepted only with the same
// factor.
constexpr int kDataAlign = -8;

// The caller checks that enough bytes remain; nothing is bounded here.
uint32_t read_le(const uint8_t *p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++)
        v |= (uint32_t)p[i] << (8 * i);
    return v;
}

// Picks the shortest form the encoder uses: a delta below 32 shares the opcode byte, larger ones
// follow it as 1, 2 or 4 little-endian bytes. A delta of 300 becomes the two-byte opcode, then
// 0x2c and 0x01. The decoder also takes deltas up to 63 in the opcode byte.
void write_advance(uint32_t delta, uint8_t **p)
{
    if (delta < 32) {
        *(*p)++ = DW_CFA_advance_loc | delta;
        return;
    }
    int bytes = delta < 256 ? 1 : delta < 65536 ? 2 : 4;
    *(*p)++ = bytes == 1 ? DW_CFA_advance_loc1 : bytes == 2 ? DW_CFA_advance_loc2 : DW_CFA_advance_loc4;
    for (int i = 0; i < bytes; i++)
        *(*p)++ = (uint8_t)(delta >> (8 * i));
}

void print_to_stderr(const char *format, ...) G_GNUC_PRINTF(1, 2);
void print_to_stderr(const char *format, ...)
{
    // A fixed stack buffer and a direct write keep the heap and stdio buffers out of failure
    // reports. Text past 511 characters is cut off.
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    ssize_t ignored = write(2, buffer, strlen(buffer));
    (void)ignored;
}

// The interpreter's failure reports name this unit and a line.
#define UNWIND_FAIL() (print_to_stderr("Unwind failure. Assertion at %s %d\n.\n", "unwind", __LINE__), false)
// Both macros are comma expressions whose value is false, so a return statement can report and
// fail in one step.
#define UNWIND_ILLEGAL() \
    (print_to_stderr("Unwind failure. Illegal value for switch statement, assertion at %s %d\n.\n", "unwind", __LINE__), false)

// Where one register of the caller is found. The offset is in bytes from the CFA, already
// multiplied by the data alignment, and has meaning only while saved is set and same_value is not.
struct RegLocation {
    bool saved;
    bool same_value;
    int32_t offset;
};

// The unwind rules in force at one code position. cfa_reg is a DWARF number, while locations is
// indexed by hardware number; mixing them up swaps registers such as rbp and rsp.
struct UnwindState {
    int cfa_reg;
    int32_t cfa_offset;
    RegLocation locations[VORN_UNWIND_NUM_REGS];
};

void mark_saved(UnwindState *state, uint32_t dwarf_reg, int32_t offset)
{
    // A column past the instruction pointer has no slot in the table. Its save is dropped, but the
    // caller has already consumed the operands, so decoding stays aligned.
    if (dwarf_reg > (uint32_t)VORN_UNWIND_IP_REG)
        return;
    RegLocation &loc = state->locations[kDwarfToHw[dwarf_reg]];
    // A new save cancels an earlier same-value mark, so the latest operation for a register wins.
    loc.saved = true;
    loc.same_value = false;
    loc.offset = offset;
}

// Runs the program while its location is at or before pos. False on a malformed program.
bool run_program(const uint8_t *p, const uint8_t *end, uint32_t pos, const uint8_t *start_ip, uint8_t **epilog,
                 UnwindState *state)
{
    // There is a single slot, not a stack: a second remember before a restore fails, and so does a
    // restore without a remember.
    UnwindState remembered {};
    bool has_remembered = false;
    uint32_t loc = 0;
    bool ok = true;
    // Operations at exactly pos still apply. With a one-byte push at the start, the program
    // advances by 1 and then sets the CFA offset to 16: at pos 0 the advance makes loc 1 and ends
    // the loop with the old offset, at pos 1 the new offset is taken.
    while (p < end && loc <= pos) {
        uint8_t op = *p++;
        switch (op & 0xc0) {
        case DW_CFA_advance_loc:
            loc += op & 0x3f;
            continue;
        case DW_CFA_offset:
            mark_saved(state, op & 0x3f, (int32_t)vorn_leb128_decode_unsigned(&p, end, &ok) * kDataAlign);
            if (!ok)
                return UNWIND_FAIL();
            continue;
        case 0xc0:
            return UNWIND_ILLEGAL();
        default:
            break;
        }
        switch (op) {
        case DW_CFA_advance_loc1:
        case DW_CFA_advance_loc2:
        case DW_CFA_advance_loc4: {
            int bytes = op == DW_CFA_advance_loc1 ? 1 : op == DW_CFA_advance_loc2 ? 2 : 4;
            // The LEB128 reads report a short operand through ok; these fixed-size operands need
            // their own bounds check before read_le.
            if (end - p < bytes)
                return UNWIND_FAIL();
            loc += read_le(p, bytes);
            p += bytes;
            break;
        }
        case DW_CFA_offset_extended: {
            uint32_t reg = vorn_leb128_decode_unsigned(&p, end, &ok);
            int32_t off = (int32_t)vorn_leb128_decode_unsigned(&p, end, &ok);
            if (!ok)
                return UNWIND_FAIL();
            mark_saved(state, reg, off * kDataAlign);
            break;
        }
        case DW_CFA_offset_extended_sf: {
            uint32_t reg = vorn_leb128_decode_unsigned(&p, end, &ok);
            int32_t off = vorn_leb128_decode_signed(&p, end, &ok);
            if (!ok)
                return UNWIND_FAIL();
            mark_saved(state, reg, off * kDataAlign);
            break;
        }
        case DW_CFA_same_value: {
            uint32_t reg = vorn_leb128_decode_unsigned(&p, end, &ok);
            if (!ok)
                return UNWIND_FAIL();
            // Only the flag changes. The old save offset stays in the entry, but vorn_unwind_frame
            // skips it and leaves the register's current value in place.
            if (reg <= (uint32_t)VORN_UNWIND_IP_REG)
                state->locations[kDwarfToHw[reg]].same_value = true;
            break;
        }
        case DW_CFA_def_cfa:
            state->cfa_reg = (int)vorn_leb128_decode_unsigned(&p, end, &ok);
            state->cfa_offset = (int32_t)vorn_leb128_decode_unsigned(&p, end, &ok);
            if (!ok)
                return UNWIND_FAIL();
            break;
        case DW_CFA_def_cfa_register:
            state->cfa_reg = (int)vorn_leb128_decode_unsigned(&p, end, &ok);
            if (!ok)
                return UNWIND_FAIL();
            break;
        case DW_CFA_def_cfa_offset:
            state->cfa_offset = (int32_t)vorn_leb128_decode_unsigned(&p, end, &ok);
            if (!ok)
                return UNWIND_FAIL();
            break;
        case DW_CFA_remember_state:
            if (has_remembered)
                return UNWIND_FAIL();
            remembered = *state;
            has_remembered = true;
            break;
        case DW_CFA_restore_state:
            if (!has_remembered)
                return UNWIND_FAIL();
            *state = remembered;
            has_remembered = false;
            break;
        case DW_CFA_vorn_advance_loc_to_epilogue:
            // The marker has no operand because the epilogue's position comes from the caller.
            // With code at 0x100 and an epilogue at 0x140, loc becomes 64, so a frame stopped at
            // offset 20 leaves the loop with the rules of the method body.
            if (!epilog || !*epilog)
                return UNWIND_FAIL();
            loc = (uint32_t)(*epilog - start_ip);
            break;
        default:
            return UNWIND_ILLEGAL();
        }
    }
    return true;
}

// Diagnostic for a frame whose program never set a CFA register, or whose ip lies before the code
// start so that no program ran.
void report_unset_cfa(const uint8_t *ip)
{
    VornJitInfo *ji = vorn_jit_info_table_find_internal((void *)ip, false, true);
    char *name = ji ? vorn_method_full_name(vorn_jit_info_get_method(ji), true) : nullptr;
    print_to_stderr("Unset cfa_reg in method %s. Memory around ip (%p):\n", name ? name : "(unknown)", (const void *)ip);
    // Only code we registered is dumped: an instruction pointer elsewhere may point at data.
    if (ji)
        vorn_dump_mem(ip - 16, 64);
    vorneg_g_free(name);
}

// The deduplicated program table.
struct CachedBlob {
    // A program's bytes. For a published entry data is the cache's own copy; for the candidate of
    // a lookup it still points at the caller's buffer.
    uint32_t len;
    uint8_t *data;
};

// Guards every change to the cache and its set. Readers of cached programs don't take it and rely
// on the order of the atomic stores instead.
vorn_mutex_t cache_lock;
std::atomic<CachedBlob *> cached_info;
std::atomic<uint32_t> cached_info_size;
std::atomic<uint32_t> cached_info_next;
GSList *cached_info_list;   // replaced arrays, kept so lock-free readers stay valid
GHashTable *cached_info_set;
// A running total in bytes for statistics only; relaxed updates suffice because nothing is
// synchronised through it.
std::atomic<int32_t> unwind_info_size;
std::once_flag init_once;

// Each byte is shifted by its index modulo 16 and XORed in, so order matters: the bytes 0x0c, 0x07
// give 0x0c ^ 0x0e = 0x02. Collisions are settled by cached_info_equal.
uint32_t blob_hash(const CachedBlob &blob)
{
    uint32_t hash = 0;
    for (uint32_t i = 0; i < blob.len; i++)
        hash ^= (uint32_t)blob.data[i] << (i % 16);
    return hash;
}

// Set keys are entry indexes plus one, so no key is the null pointer.
void *index_key(uint32_t index) { return (void *)(uintptr_t)(index + 1); }
uint32_t key_index(const void *key) { return (uint32_t)((uintptr_t)key - 1); }

// Keys are indexes looked up in the current array, not pointers to entries, so the set stays valid
// when the array is replaced. The cache lock is held whenever the set is used, hence the relaxed
// load.
uint32_t cached_info_hash(const void *key)
{
    return blob_hash(cached_info.load(std::memory_order_relaxed)[key_index(key)]);
}

bool cached_info_equal(const void *a, const void *b)
{
    const CachedBlob *table = cached_info.load(std::memory_order_relaxed);
    const CachedBlob &x = table[key_index(a)];
    const CachedBlob &y = table[key_index(b)];
    return x.len == y.len && (x.len == 0 || memcmp(x.data, y.data, x.len) == 0);
}

void grow_cache_locked(void)
{
    uint32_t size = cached_info_size.load(std::memory_order_relaxed);
    // Capacity goes 16, 32, 64 and so on. On the first call there is no old array to copy or keep.
    uint32_t new_size = size ? size * 2 : 16;
    CachedBlob *old_table = cached_info.load(std::memory_order_relaxed);
    CachedBlob *new_table = g_new0(CachedBlob, new_size);
    if (old_table) {
        memcpy(new_table, old_table, size * sizeof(CachedBlob));
        cached_info_list = vorneg_g_slist_prepend(cached_info_list, old_table);
    }
    // The array is published before its size, and filled before either, so a thread that sees the
    // new size can't be left with the smaller array.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    cached_info.store(new_table, std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    cached_info_size.store(new_size, std::memory_order_release);
    unwind_info_size.fetch_add((int32_t)((new_size - size) * 16), std::memory_order_relaxed);
}

void init_cache_lock(void)
{
    vorn_os_mutex_init_recursive(&cache_lock);
}

} // namespace

int vorn_hw_reg_to_dwarf_reg(int reg)
{
    g_assert(reg >= 0 && reg < VORN_UNWIND_NUM_REGS);
    return kHwToDwarf[reg];
}

int vorn_dwarf_reg_to_hw_reg(int reg)
{
    g_assert(reg >= 0 && reg < VORN_UNWIND_NUM_REGS);
    return kDwarfToHw[reg];
}

int vorn_unwind_get_dwarf_pc_reg(void)
{
    return VORN_UNWIND_IP_REG;
}

// Turns a list of operations into program bytes in a new buffer that the caller owns. The list has
// to be ordered by when: an operation lying behind the current location gets no advance and would
// take effect too late.
uint8_t *vorn_unwind_ops_encode_full(GSList *unwind_ops, uint32_t *out_len, bool allow_extended)
{
    // Room for one more operation past the limit: the longest (an advance plus an op with two
    // LEB128 operands) takes 16 bytes, so a program is checked against the limit before each
    // operation and once at the end.
    static_assert(VORN_UNWIND_MAX_PROGRAM == 4096);
    uint8_t buf[VORN_UNWIND_MAX_PROGRAM + 16];
    uint8_t *p = buf;
    uint32_t loc = 0;
    for (GSList *l = unwind_ops; l; l = l->next) {
        const auto *op = static_cast<const VornUnwindOp *>(l->data);
        g_assert(p - buf < 4096);
        if (op->op == DW_CFA_vorn_advance_loc_to_epilogue) {
            if (allow_extended) {
                g_assert(op->val == 0);
                *p++ = DW_CFA_vorn_advance_loc_to_epilogue;
            }
            // No distance is written for the marker, since run_program jumps to the epilogue
            // itself; later advances are counted from there.
            loc = op->when;
            continue;
        }
        if (op->when > loc) {
            write_advance(op->when - loc, &p);
            loc = op->when;
        }
        // This runs for operations that use no register too, so their reg field must still be in
        // range or the assertion stops the process.
        int dwarf_reg = vorn_hw_reg_to_dwarf_reg(op->reg);
        switch (op->op) {
        case DW_CFA_same_value:
            *p++ = op->op;
            vorn_leb128_encode_unsigned(dwarf_reg, &p);
            break;
        case DW_CFA_remember_state:
        case DW_CFA_restore_state:
            *p++ = op->op;
            break;
        case DW_CFA_def_cfa:
            *p++ = op->op;
            vorn_leb128_encode_unsigned(dwarf_reg, &p);
            vorn_leb128_encode_unsigned((uint32_t)op->val, &p);
            break;
        case DW_CFA_def_cfa_register:
            *p++ = op->op;
            vorn_leb128_encode_unsigned(dwarf_reg, &p);
            break;
        case DW_CFA_def_cfa_offset:
            *p++ = op->op;
            vorn_leb128_encode_unsigned((uint32_t)op->val, &p);
            break;
        case DW_CFA_offset:
            *p++ = (uint8_t)(DW_CFA_offset | dwarf_reg);
            // The value must be a multiple of 8 at or below zero: -16 / -8 stores 2. The register
            // number above shares the opcode byte, using its low six bits.
            vorn_leb128_encode_unsigned((uint32_t)(op->val / kDataAlign), &p);
            break;
        default:
            g_assert_not_reached();
        }
    }
    g_assert(p - buf < 4096);
    *out_len = (uint32_t)(p - buf);
    // An empty program still gets a one-byte allocation, so the result doesn't depend on what a
    // zero-size request returns.
    auto *res = static_cast<uint8_t *>(vorneg_malloc(*out_len ? *out_len : 1));
    memcpy(res, buf, *out_len);
    return res;
}

uint8_t *vorn_unwind_ops_encode(GSList *unwind_ops, uint32_t *out_len)
{
    return vorn_unwind_ops_encode_full(unwind_ops, out_len, true);
}

// Replaces regs, in place, with the caller's values: runs the program up to ip, computes the CFA,
// then loads each saved register from its stack slot. The stack pointer changes only if the
// program saves it; the CFA is handed back for that purpose. After a false result regs may be
// partly overwritten and out_cfa is not set.
bool vorn_unwind_frame(const uint8_t *unwind_info, uint32_t unwind_info_len, const uint8_t *start_ip,
                       const uint8_t *end_ip, const uint8_t *ip, uint8_t **epilog, uintptr_t *regs, int nregs,
                       uintptr_t **save_locations, int save_locations_len, uint8_t **out_cfa)
{
    (void)end_ip;
    UnwindState state {};
    // Zero is a real register number, so -1 stands for a CFA that was never defined.
    state.cfa_reg = -1;
    if (ip >= start_ip) {
        uint32_t pos = (uint32_t)(ip - start_ip);
        if (!run_program(unwind_info, unwind_info + unwind_info_len, pos, start_ip, epilog, &state))
            return false;
    }
    if (save_locations)
        memset(save_locations, 0, sizeof(uintptr_t *) * (size_t)save_locations_len);
    if (state.cfa_reg < 0) {
        report_unset_cfa(ip);
        return false;
    }
    if (state.cfa_reg > VORN_UNWIND_IP_REG)
        return UNWIND_FAIL();
    int cfa_hw = kDwarfToHw[state.cfa_reg];
    if (cfa_hw >= nregs)
        return UNWIND_FAIL();
    // Computed before the loop below, which may overwrite the very register the CFA is based on,
    // as when rbp is both the frame pointer and a saved register.
    auto *cfa = reinterpret_cast<uint8_t *>(regs[cfa_hw] + (intptr_t)state.cfa_offset);
    for (int hw = 0; hw < VORN_UNWIND_NUM_REGS; hw++) {
        const RegLocation &loc = state.locations[hw];
        if (!loc.saved || loc.same_value)
            continue;
        if (hw >= nregs)
            return UNWIND_FAIL();
        auto *slot = reinterpret_cast<uintptr_t *>(cfa + loc.offset);
        regs[hw] = *slot;
        if (save_locations && hw < save_locations_len)
            save_locations[hw] = slot;
    }
    *out_cfa = cfa;
    return true;
}

// Returns a stable index for a program, the same one for equal bytes, so methods with identical
// prologues share an entry. The caller keeps its buffer, because a new entry stores a copy.
uint32_t vorn_cache_unwind_info(const uint8_t *unwind_info, uint32_t unwind_info_len)
{
    std::call_once(init_once, init_cache_lock);
    vorn_os_mutex_lock(&cache_lock);
    if (!cached_info_set)
        cached_info_set = vorneg_g_hash_table_new(cached_info_hash, cached_info_equal);
    uint32_t index = cached_info_next.load(std::memory_order_relaxed);
    if (index >= cached_info_size.load(std::memory_order_relaxed))
        grow_cache_locked();
    CachedBlob *table = cached_info.load(std::memory_order_relaxed);
    // The candidate sits in the next free entry while it is looked up; it is only published when new.
    table[index].len = unwind_info_len;
    table[index].data = const_cast<uint8_t *>(unwind_info);
    void *found_key = nullptr;
    // On a duplicate the candidate entry is simply left behind: next_index doesn't move, so the
    // following call reuses it.
    if (vorneg_g_hash_table_lookup_extended(cached_info_set, index_key(index), &found_key, nullptr)) {
        vorn_os_mutex_unlock(&cache_lock);
        return key_index(found_key);
    }
    auto *copy = static_cast<uint8_t *>(vorneg_malloc(unwind_info_len ? unwind_info_len : 1));
    if (unwind_info_len)
        memcpy(copy, unwind_info, unwind_info_len);
    // The set compares by content, so switching from the caller's buffer to the equal copy keeps
    // the key's hash unchanged. It must happen before the insert and before the index is handed
    // out.
    table[index].data = copy;
    vorneg_g_hash_table_insert_replace(cached_info_set, index_key(index), nullptr, false);
    unwind_info_size.fetch_add((int32_t)unwind_info_len + 24, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    cached_info_next.store(index + 1, std::memory_order_release);
    vorn_os_mutex_unlock(&cache_lock);
    return index;
}

// Takes no lock. The index must be one that vorn_cache_unwind_info returned, and the bytes still
// belong to the cache, so the caller must not free them.
uint8_t *vorn_get_cached_unwind_info(uint32_t index, uint32_t *unwind_info_len)
{
    const CachedBlob *table = cached_info.load(std::memory_order_acquire);
    *unwind_info_len = table[index].len;
    return table[index].data;
}

int32_t vorn_unwind_info_size(void)
{
    return unwind_info_size.load(std::memory_order_relaxed);
}

// The register is a hardware number and val is in plain bytes; translation and scaling happen in
// the encoder. The caller owns the new operation.
VornUnwindOp *vorn_create_unwind_op(int when, int op, int reg, int val)
{
    VornUnwindOp *uw = g_new0(VornUnwindOp, 1);
    uw->op = static_cast<uint8_t>(op);
    uw->reg = static_cast<uint16_t>(reg);
    uw->val = val;
    uw->when = static_cast<uint32_t>(when);
    return uw;
}

// State on entry to a method, right after the call pushed the return address. With rsp at 0x1000
// the CFA is 0x1008 and the return address is read from 0x1000. The caller owns the list and its
// operations.
GSList *vorn_unwind_get_cie_program(void)
{
    constexpr int rsp = 4;
    GSList *list = vorneg_g_slist_append(nullptr, vorn_create_unwind_op(0, DW_CFA_def_cfa, rsp, 8));
    return vorneg_g_slist_append(list, vorn_create_unwind_op(0, DW_CFA_offset, VORN_UNWIND_IP_REG, -8));
}

void vorn_unwind_init(void)
{
    // Shares its once flag with vorn_cache_unwind_info, so the lock is created a single time
    // whichever of the two runs first.
    std::call_once(init_once, init_cache_lock);
    vorn_counters_register("Unwind info size", 0, &unwind_info_size);
}
