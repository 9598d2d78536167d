// Call-info records of the gsharedvt adapters, computed from the placements of the two
// signatures, and the argument shuffling the adapter trampoline runs before each call (see
// gsharedvt-call-info.h). Signatures come from metadata: every shape the record cannot express
// is refused with an error, never an assertion.
#include "engine/generic-sharing/gsharedvt-call-info.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "arch/amd64/amd64-arg-placement.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/object-layout.h"

namespace {

// Null until vorn_gsharedvt_install_place_args runs; until then a call info request fails with an
// error. It is a plain pointer, so install it before other threads ask for adapters.
VornGSharedVtPlaceArgsFunc place_args;

constexpr int kSlotBytes = 8;
// A source slot shares its map word with the conversion and the slot count, and has the low 16
// bits to itself.
constexpr int kMaxSlot = 0xffff;
// The slot count is stored from bit 24 up, so it has eight bits at most.
constexpr int kMaxSlotCount = 0xff;

bool is_gsharedvt_storage(uint8_t s) { return s == ArgGSharedVtInReg || s == ArgGSharedVtOnStack; }

// Incoming and outgoing stack arguments have separate slot bases. The placement's offset is in
// bytes, so offset 16 is two slots past the base of its side.
int stack_slot(const ArgInfo &a, bool caller_side)
{
    return (caller_side ? GSHAREDVT_CALLER_STACK_SLOT : GSHAREDVT_CALLEE_STACK_SLOT) + a.offset / kSlotBytes;
}

// The slot of an integer argument register, or -1 with the error set.
int ireg_slot(int reg, VornError *error)
{
    // The slot is the register's position in param_regs, not its hardware number.
    for (int i = 0; i < AMD64_PARAM_REGS; i++) {
        if (param_regs[i] == reg)
            return i;
    }
    vorn_error_set_invalid_program(error, "Invalid argument register number %d", reg);
    return -1;
}

// The slots an argument occupies on one side; false with the error set for a shape without slots.
bool arg_slots(const ArgInfo &a, bool caller_side, std::vector<int> &slots, VornError *error)
{
    switch (a.storage) {
    case ArgInIReg:
    case ArgValuetypeAddrInIReg:
        // A failed lookup pushes -1 here; the is_ok test at the end then makes the whole call
        // fail, so the list must not be used after a false result.
        slots.push_back(ireg_slot(a.reg, error));
        break;
    case ArgInFloatReg:
    case ArgInDoubleReg:
        slots.push_back(a.reg + GSHAREDVT_FIRST_XMM_SLOT);
        break;
    // A value on the stack takes consecutive slots: an arg_size of 24 gives three.
    case ArgOnStack:
        for (int i = 0; i < a.arg_size / kSlotBytes; i++)
            slots.push_back(stack_slot(a, caller_side) + i);
        break;
    // Each register of the struct is looked up separately, so one half may land in an integer slot
    // and the other in an xmm slot.
    case ArgValuetypeInReg:
        for (int q = 0; q < a.nregs && q < 2; q++)
            slots.push_back(a.pair_storage[q] == ArgInIReg ? ireg_slot(a.pair_regs[q], error)
                                                           : a.pair_regs[q] + GSHAREDVT_FIRST_XMM_SLOT);
        break;
    case ArgValuetypeAddrOnStack:
        slots.push_back(stack_slot(a, caller_side));
        break;
    default:
        vorn_error_set_invalid_program(error, "Gsharedvt can't place an argument of storage %d", a.storage);
        return false;
    }
    return is_ok(error);
}

// The one slot of an argument the gsharedvt side passes by reference.
int gsharedvt_slot(const ArgInfo &a, bool caller_side, VornError *error)
{
    // What travels is an address, so one slot is enough whatever the size of the value behind it.
    return a.storage == ArgGSharedVtInReg ? ireg_slot(a.reg, error) : stack_slot(a, caller_side);
}

// By reference -> by value: the slots copied from the referenced memory, by destination kind.
bool byref_slot_count(const ArgInfo &dst, int *marshal, int *nslots, VornError *error)
{
    // The caller presets *marshal to a by-value copy and *nslots to 1; a single-register
    // destination keeps both as they are.
    switch (dst.storage) {
    case ArgInIReg: case ArgInFloatReg: case ArgInDoubleReg:
        return true;
    case ArgOnStack:
        // The copy moves whole eight-byte slots. A size of 24 gives three slots, while 20 is
        // refused because the last slot would read past the value.
        if (dst.arg_size % kSlotBytes != 0) {
            vorn_error_set_invalid_program(error, "dst_info->arg_size %% SLOT_BYTE_SIZE == 0");
            return false;
        }
        *nslots = dst.arg_size / kSlotBytes;
        return true;
    case ArgValuetypeInReg:
        *nslots = dst.nregs;
        return true;
    // The destination expects an address as well, so the pointer is handed on unchanged instead of
    // being followed.
    case ArgValuetypeAddrInIReg:
    case ArgValuetypeAddrOnStack:
        *marshal = GSHAREDVT_ARG_NONE;
        *nslots = dst.nregs;
        return true;
    default:
        vorn_error_set_invalid_program(error, "Gsharedvt can't handle dest arg type %d", dst.storage);
        return false;
    }
}

// By value -> by reference: the conversion from the source kind.
bool byval_marshal(const ArgInfo &src, int *marshal, VornError *error)
{
    // Relies on the order of the storage enum: kinds up to ArgValuetypeInReg count as by value.
    // Their slot in the caller's saved area gets its address taken, so the callee sees a
    // reference.
    if (src.storage <= ArgValuetypeInReg) {
        *marshal = GSHAREDVT_ARG_BYVAL_TO_BYREF;
        return true;
    }
    // The caller already passes an address, which is just what the gsharedvt side wants.
    if (src.storage == ArgValuetypeAddrInIReg || src.storage == ArgValuetypeAddrOnStack) {
        *marshal = GSHAREDVT_ARG_NONE;
        return true;
    }
    vorn_error_set_invalid_program(error, "Gsharedvt can't handle source arg type %d", src.storage);
    return false;
}

// A by-reference to by-value copy into a small integer register loads with the right width.
int refine_by_element_size(const ArgInfo &dst)
{
    // A full eight-byte load from a small variable would pick up neighbouring bytes. A signed
    // two-byte argument therefore gets the I2 form, which reads two bytes and sign-extends them;
    // sizes not listed keep the whole-slot copy.
    switch (dst.small_arg_size) {
    case 1: return dst.is_signed ? GSHAREDVT_ARG_BYREF_TO_BYVAL_I1 : GSHAREDVT_ARG_BYREF_TO_BYVAL_U1;
    case 2: return dst.is_signed ? GSHAREDVT_ARG_BYREF_TO_BYVAL_I2 : GSHAREDVT_ARG_BYREF_TO_BYVAL_U2;
    case 4: return dst.is_signed ? GSHAREDVT_ARG_BYREF_TO_BYVAL_I4 : GSHAREDVT_ARG_BYREF_TO_BYVAL_U4;
    default: return GSHAREDVT_ARG_BYREF_TO_BYVAL;
    }
}

// Collects the map as a flat list that alternates packed source word and destination slot, ready
// to be copied behind the record.
struct MapBuilder {
    std::vector<int32_t> pairs;
    VornError *error;
    // One past the highest integer argument register either side uses, mapped or not: the
    // address of a register slot may expose the slots after it (a struct in two registers).
    int int_regs = 0;

    // Skips xmm and stack slots as well as the -1 of a failed lookup. Slots 0 and 2 give int_regs
    // 3, so slot 1 is covered too.
    void note(const std::vector<int> &slots)
    {
        for (int slot : slots)
            if (slot >= 0 && slot < AMD64_PARAM_REGS)
                int_regs = std::max(int_regs, slot + 1);
    }

    bool add(int src, int dst)
    {
        // src is a packed word and dst a bare slot number. A negative value comes from a failed
        // register lookup.
        if (src < 0 || dst < 0 || (src & 0xffff) > kMaxSlot || dst > kMaxSlot) {
            // Keeps an earlier, more precise error instead of overwriting it.
            if (is_ok(error))
                vorn_error_set_invalid_program(error, "Gsharedvt argument slot out of range");
            return false;
        }
        pairs.push_back(src);
        pairs.push_back(dst);
        return true;
    }
};

// Appends the slot pairs of argument i.
bool map_argument(const ArgInfo &src, const ArgInfo &dst, MapBuilder &map, VornError *error)
{
    // Both range tests depend on the order of the storage enum, so a new storage kind must be
    // placed in it with these comparisons in mind.
    if (src.storage >= ArgGsharedvtVariableInReg) {
        vorn_error_set_invalid_program(error, "Gsharedvt can't handle source arg type %d", src.storage);
        return false;
    }
    if (dst.storage > ArgGSharedVtOnStack) {
        vorn_error_set_invalid_program(error, "Gsharedvt can't handle dest arg type %d", dst.storage);
        return false;
    }
    std::vector<int> src_slots, dst_slots;
    int marshal = GSHAREDVT_ARG_NONE;
    int nslots = 0;
    // The caller holds a reference. The conversion starts as a one-slot load and is adjusted once
    // the destination's storage is known.
    if (is_gsharedvt_storage(src.storage)) {
        marshal = GSHAREDVT_ARG_BYREF_TO_BYVAL;
        nslots = 1;
        if (!is_gsharedvt_storage(dst.storage) && !byref_slot_count(dst, &marshal, &nslots, error))
            return false;
        src_slots.push_back(gsharedvt_slot(src, true, error));
    } else if (!arg_slots(src, true, src_slots, error)) {
        return false;
    }
    // The callee wants a reference, so the destination is one slot and the conversion depends on
    // how the caller holds the value.
    if (is_gsharedvt_storage(dst.storage)) {
        if (!byval_marshal(src, &marshal, error))
            return false;
        dst_slots.push_back(gsharedvt_slot(dst, false, error));
    } else {
        if (!arg_slots(dst, false, dst_slots, error))
            return false;
        // Narrowing comes last, because byref_slot_count may have changed the conversion to a
        // plain pointer move, which must keep its full width.
        if (marshal == GSHAREDVT_ARG_BYREF_TO_BYVAL)
            marshal = refine_by_element_size(dst);
    }
    if (!is_ok(error))
        return false;
    if (nslots > kMaxSlotCount) {
        vorn_error_set_invalid_program(error, "Gsharedvt argument of %d slots", nslots);
        return false;
    }
    map.note(src_slots);
    map.note(dst_slots);
    // The shorter side sets the number of pairs. A 24-byte struct going from reference to stack
    // has one source slot and three destination slots: it yields one pair with slot count 3, and
    // the copy fills the rest. In the other direction, the single destination receives the address
    // of the first source slot.
    size_t n = std::min(src_slots.size(), dst_slots.size());
    for (size_t k = 0; k < n; k++) {
        int word = src_slots[k];
        // Conversion and count are packed into the first pair only; later pairs carry a bare
        // source slot. Slot 3 with count 2 becomes 0x02000003, with the conversion code added in
        // bits 16 to 23. A negative slot is left unpacked so that add still sees it as negative.
        if (k == 0 && word >= 0 && word <= kMaxSlot)
            word |= (marshal << 16) | (nslots << 24);
        if (!map.add(word, dst_slots[k]))
            return false;
    }
    return true;
}

// How an integer-register return moves into rax in the in direction.
bool int_return_marshal(VornType *ret, int32_t *marshal, VornError *error)
{
    // Works on the underlying type, since the value is read from a buffer with the exact width and
    // signedness of that type before it fills the register.
    VornType *t = mini_get_underlying_type(ret);
    switch (t->type) {
    case VORN_TYPE_I1: *marshal = GSHAREDVT_RET_I1; return true;
    case VORN_TYPE_U1: *marshal = GSHAREDVT_RET_U1; return true;
    case VORN_TYPE_I2: *marshal = GSHAREDVT_RET_I2; return true;
    case VORN_TYPE_U2: *marshal = GSHAREDVT_RET_U2; return true;
    case VORN_TYPE_I4: *marshal = GSHAREDVT_RET_I4; return true;
    case VORN_TYPE_U4: *marshal = GSHAREDVT_RET_U4; return true;
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_PTR:
    case VORN_TYPE_FNPTR: case VORN_TYPE_CLASS: case VORN_TYPE_OBJECT:
        *marshal = GSHAREDVT_RET_I8;
        return true;
    case VORN_TYPE_GENERICINST:
        // An instance of a generic class is a pointer and loads as eight bytes; a generic struct
        // has no single width that could be chosen here.
        if (vorn_type_generic_inst_is_valuetype(t)) {
            vorn_error_set_invalid_program(error, "!vorn_type_generic_inst_is_valuetype (ret)");
            return false;
        }
        *marshal = GSHAREDVT_RET_I8;
        return true;
    default:
        vorn_error_set_invalid_program(error, "Gsharedvt can't handle dst type [%d]", t->type);
        return false;
    }
}

// Used for error text only; storages without a case here print as unknown, next to their number.
const char *storage_name(uint8_t storage)
{
    switch (storage) {
    case ArgOnStack: return "ArgOnStack";
    case ArgValuetypeAddrOnStack: return "ArgValuetypeAddrOnStack";
    case ArgGSharedVtInReg: return "ArgGSharedVtInReg";
    case ArgGSharedVtOnStack: return "ArgGSharedVtOnStack";
    case ArgGsharedvtVariableInReg: return "ArgGsharedvtVariableInReg";
    case ArgNone: return "ArgNone";
    default: return "unknown";
    }
}

// The return conversion when the gsharedvt side returns through a variable-size buffer.
bool return_marshal(VornMethodSignature *sig, const ArgInfo &ret, bool in, int32_t *marshal, VornError *error)
{
    switch (ret.storage) {
    case ArgInIReg:
        // In the in direction the register is loaded from the buffer, so a non-reference type
        // needs its own width. References, and the whole out direction, use the full-register
        // form.
        if (in && !mini_type_is_reference(sig->ret))
            return int_return_marshal(sig->ret, marshal, error);
        *marshal = GSHAREDVT_RET_IREGS_1;
        return true;
    case ArgInFloatReg:
    case ArgInDoubleReg:
        *marshal = GSHAREDVT_RET_R8;
        return true;
    case ArgValuetypeInReg:
        // Only a one-register struct gets through, so the value computed below is GSHAREDVT_RET_I8
        // + 1. Renumbering those constants would change its meaning.
        if (ret.nregs != 1) {
            vorn_error_set_invalid_program(error, "cinfo->ret.nregs == 1");
            return false;
        }
        *marshal = GSHAREDVT_RET_I8 + ret.nregs;
        return true;
    // Both sides write through the hidden pointer that map_return_buffer forwards, which leaves
    // nothing to convert after the call.
    case ArgValuetypeAddrInIReg:
        *marshal = GSHAREDVT_RET_NONE;
        return true;
    default:
        vorn_error_set_invalid_program(error, "Can't marshal return of storage [%d] %s", ret.storage,
                                       storage_name(ret.storage));
        return false;
    }
}

// The caller's hidden return buffer goes to the callee's.
bool map_return_buffer(const CallInfo *caller, const CallInfo *callee, const CallInfo *gs_cinfo, MapBuilder &map,
                       VornError *error)
{
    uint8_t g = gs_cinfo->ret.storage;
    // The ordinary side returns through a hidden pointer here, so the gsharedvt side must take one
    // too; otherwise there is no register to forward it to.
    if (g != ArgValuetypeAddrInIReg && g != ArgGsharedvtVariableInReg) {
        vorn_error_set_invalid_program(
            error, "gcinfo->ret.storage == ArgValuetypeAddrInIReg || gcinfo->ret.storage == ArgGsharedvtVariableInReg");
        return false;
    }
    int src = ireg_slot(caller->ret.reg, error);
    // The second lookup is skipped after a failure, so the first error stays in place.
    int dst = src >= 0 ? ireg_slot(callee->ret.reg, error) : -1;
    // The pointer's registers count towards int_regs like those of an argument.
    map.note({src, dst});
    return is_ok(error) && map.add(src, dst);
}

VornGSharedVtCallInfo *fill_record(VornMemManager *mem_manager, const MapBuilder &map)
{
    // Header and map share one block, with two 32-bit integers per pair: three pairs add 24 bytes.
    // The block belongs to the memory manager and is not freed here.
    size_t bytes = sizeof(VornGSharedVtCallInfo) + map.pairs.size() * sizeof(int32_t);
    auto *info = static_cast<VornGSharedVtCallInfo *>(vorn_mem_manager_alloc0(mem_manager, (uint32_t)bytes));
    info->map_count = (int32_t)(map.pairs.size() / 2);
    info->int_regs = map.int_regs;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!map.pairs.empty())
        memcpy(info->map(), map.pairs.data(), map.pairs.size() * sizeof(int32_t));
    return info;
}

bool is_xmm_slot(int slot) { return slot >= GSHAREDVT_FIRST_XMM_SLOT && slot < GSHAREDVT_REG_SLOTS; }

// Whether the trampoline can move the record's slots without the shuffle routine: a direct call
// whose pairs each fill one destination slot, where an xmm register is only ever kept in place. Those pairs go last (the map's order means nothing to the moves), so the trampoline
// moves the leading ones and passes the xmm registers through.
void choose_inline_shuffle(VornGSharedVtCallInfo *info)
{
    // Must be read before the field is overwritten two lines below. The hidden return register is
    // included; when there is none, vret_arg_reg is -1 and contributes 0.
    int int_regs = std::max(info->int_regs, info->vret_arg_reg + 1);
    // The fallback values go in first, so each early return below leaves a record that tells the
    // trampoline to call the shuffle routine with all integer registers.
    info->inline_pairs = GSHAREDVT_SHUFFLE_CALL;
    info->int_regs = AMD64_PARAM_REGS;
    // The target of a virtual or indirect call is worked out by vorn_amd64_start_gsharedvt_call,
    // so such a record needs the routine however simple its moves are.
    if (info->vcall_offset != GSHAREDVT_DIRECT_CALL || info->calli)
        return;
    int32_t *map = info->map();
    std::vector<int32_t> moved, kept;
    for (int i = 0; i < info->map_count; i++) {
        int32_t word = map[2 * i], dst = map[2 * i + 1];
        int src = gsharedvt_map_source_slot(word);
        int marshal = gsharedvt_map_marshal(word);
        bool xmm = is_xmm_slot(src) || is_xmm_slot(dst);
        std::vector<int32_t> &to = xmm ? kept : moved;
        // An xmm value that changes register, goes to or from another kind of slot, or needs a
        // conversion cannot just be passed through.
        if (xmm && (marshal != GSHAREDVT_ARG_NONE || src != dst))
            return;
        // A copy of several slots fills more than one destination. The narrow loads are not tested
        // here because they write a single slot.
        if (marshal == GSHAREDVT_ARG_BYREF_TO_BYVAL && gsharedvt_map_slot_count(word) != 1)
            return;
        to.push_back(word);
        to.push_back(dst);
    }
    // Each pair went to exactly one of the two lists, so together they fill the map again without
    // growing it, and map_count stays valid.
    std::copy(moved.begin(), moved.end(), map);
    std::copy(kept.begin(), kept.end(), map + moved.size());
    // Counts the leading pairs to move; the xmm pairs behind them are left out. The vector holds
    // two integers per pair, hence the division.
    info->inline_pairs = (int32_t)(moved.size() / 2);
    info->int_regs = int_regs;
}

// A type variable the placement can handle: by reference, or shared over value types.
bool placeable(VornType *t)
{
    return t->byref || (t->type != VORN_TYPE_VAR && t->type != VORN_TYPE_MVAR) || mini_is_gsharedvt_type(t);
}

// Checks the return type as well as the parameters, because both are placed.
bool signature_placeable(VornMethodSignature *sig)
{
    bool ok = placeable(sig->ret);
    for (int i = 0; i < sig->param_count; i++)
        ok &= placeable(sig->params[i]);
    return ok;
}

// Owns the two placements and frees them on each way out of vorn_arch_get_gsharedvt_call_info. The
// record must therefore copy values out of them and keep no pointer to them.
struct CallInfoPair {
    CallInfo *normal;
    CallInfo *gs;
    ~CallInfoPair()
    {
        vorneg_g_free(normal);
        vorneg_g_free(gs);
    }
};

} // namespace

// Validates the two signatures, places both, pairs their argument slots, works out the return and
// then writes the record. Nothing is allocated from mem_manager until the last possible error has
// passed. Neither signature may be null, since both are read at once.
VornGSharedVtCallInfo *vorn_arch_get_gsharedvt_call_info(VornMemManager *mem_manager, void *addr,
                                                         VornMethodSignature *normal_sig,
                                                         VornMethodSignature *gsharedvt_sig, bool gsharedvt_in,
                                                         int32_t vcall_offset, bool calli, VornError *error)
{
    error_init(error);
    // Both placements are indexed with the same argument number below, so parameter count and
    // receiver must agree.
    if (normal_sig->param_count != gsharedvt_sig->param_count || normal_sig->hasthis != gsharedvt_sig->hasthis) {
        vorn_error_set_invalid_program(error, "Gsharedvt signatures of different shapes");
        return nullptr;
    }
    if (!signature_placeable(normal_sig) || !signature_placeable(gsharedvt_sig)) {
        vorn_error_set_invalid_program(error, "Gsharedvt signature with an unshared type variable");
        return nullptr;
    }
    if (!place_args) {
        vorn_error_set_invalid_program(error, "Gsharedvt adapters need the JIT's argument placement");
        return nullptr;
    }
    CallInfoPair cinfos = {place_args(nullptr, normal_sig), place_args(nullptr, gsharedvt_sig)};
    // In the in direction ordinary code calls gsharedvt code, so the ordinary signature describes
    // the caller; in the out direction the roles swap.
    const CallInfo *caller = gsharedvt_in ? cinfos.normal : cinfos.gs;
    const CallInfo *callee = gsharedvt_in ? cinfos.gs : cinfos.normal;
    MapBuilder map{{}, error};
    for (int i = 0; i < caller->nargs; i++) {
        if (!map_argument(caller->args[i], callee->args[i], map, error))
            return nullptr;
    }
    // The hidden pointer is not handled by the loop over args, so it gets its own pair.
    if (cinfos.normal->ret.storage == ArgValuetypeAddrInIReg && !map_return_buffer(caller, callee, cinfos.gs, map, error))
        return nullptr;

    int32_t ret_marshal = GSHAREDVT_RET_NONE;
    // The gsharedvt side writes its result through a pointer held in this register, whatever the
    // ordinary side does, so the result may need converting after the call.
    bool variable_ret = cinfos.gs->ret.storage == ArgGsharedvtVariableInReg;
    int vret_arg_reg = variable_ret ? ireg_slot(cinfos.gs->ret.reg, error) : -1;
    if (variable_ret && (!is_ok(error) || !return_marshal(normal_sig, cinfos.normal->ret, gsharedvt_in, &ret_marshal, error)))
        return nullptr;

    VornGSharedVtCallInfo *info = fill_record(mem_manager, map);
    info->addr = addr;
    info->stack_usage = (int32_t)callee->stack_usage;
    info->ret_marshal = ret_marshal;
    info->gsharedvt_in = gsharedvt_in;
    // -1 means the adapter supplies no return buffer of its own.
    info->vret_slot = -1;
    info->calli = calli;
    info->vcall_offset = vcall_offset;
    info->vret_arg_reg = vret_arg_reg;
    // The caller expects the value in a register and passes no buffer, yet the callee writes to
    // one, so room is reserved in the callee's stack area.
    if (variable_ret && gsharedvt_in && cinfos.normal->ret.storage != ArgValuetypeAddrInIReg) {
        int32_t align;
        // The buffer starts just past the outgoing arguments: with 32 bytes of them it is slot
        // GSHAREDVT_CALLEE_STACK_SLOT + 4. For a return type of stack size 8, usage then grows to
        // 32 + 8 + 8 = 48.
        info->vret_slot = info->stack_usage / kSlotBytes + GSHAREDVT_CALLEE_STACK_SLOT;
        info->stack_usage += mini_type_stack_size(normal_sig->ret, &align) + kSlotBytes;
    }
    // Rounds up to a multiple of 16, the stack alignment that amd64 calling conventions require at
    // a call: 40 becomes 48, and 48 stays.
    info->stack_usage = (info->stack_usage + 15) & ~15;
    // Has to run last, because it reads the call kind, the return register and int_regs from the
    // finished record.
    choose_inline_shuffle(info);
    return info;
}

// --- argument shuffling -------------------------------------------------------------------------

namespace {

// Fills the whole 64-bit slot, so no stale upper bits reach the callee. The byte 0xFF becomes all
// ones as I1 and 0xFF as U1.
void load_small(uint64_t *dst, const void *from, int marshal)
{
    switch (marshal) {
    case GSHAREDVT_ARG_BYREF_TO_BYVAL_I1: *dst = (uint64_t)(int64_t)*static_cast<const int8_t *>(from); break;
    case GSHAREDVT_ARG_BYREF_TO_BYVAL_U1: *dst = *static_cast<const uint8_t *>(from); break;
    case GSHAREDVT_ARG_BYREF_TO_BYVAL_I2: *dst = (uint64_t)(int64_t)*static_cast<const int16_t *>(from); break;
    case GSHAREDVT_ARG_BYREF_TO_BYVAL_U2: *dst = *static_cast<const uint16_t *>(from); break;
    case GSHAREDVT_ARG_BYREF_TO_BYVAL_I4: *dst = (uint64_t)(int64_t)*static_cast<const int32_t *>(from); break;
    case GSHAREDVT_ARG_BYREF_TO_BYVAL_U4: *dst = *static_cast<const uint32_t *>(from); break;
    // An unknown conversion means a corrupt record; g_error ends the process.
    default: g_error("cant handle arg marshal %d\n", marshal);
    }
}

// Carries out one pair of the map. The caller array is only read, while one pair may write several
// callee slots.
void move_slot(const uint64_t *caller, uint64_t *callee, int32_t src_word, int32_t dst)
{
    int src = gsharedvt_map_source_slot(src_word);
    int marshal = gsharedvt_map_marshal(src_word);
    switch (marshal) {
    case GSHAREDVT_ARG_NONE:
        callee[dst] = caller[src];
        break;
    case GSHAREDVT_ARG_BYVAL_TO_BYREF:
        // The reference points into the caller's slot array, so it is good only while that frame
        // is alive, and writes through it change the saved copy.
        callee[dst] = (uint64_t)(uintptr_t)&caller[src];
        break;
    case GSHAREDVT_ARG_BYREF_TO_BYVAL:
        // Copies whole slots into consecutive callee slots: count 3 moves 24 bytes starting at
        // dst.
        memcpy(&callee[dst], reinterpret_cast<const void *>(caller[src]),
               (size_t)gsharedvt_map_slot_count(src_word) * kSlotBytes);
        break;
    default:
        load_small(&callee[dst], reinterpret_cast<const void *>(caller[src]), marshal);
    }
}

// Called in place of the target of a virtual call on a null receiver, with the receiver as the
// first argument: the adapter's frame is a described trampoline frame, so the throw unwinds
// through it to the managed caller.
uint8_t *null_receiver_target(uint64_t *callee)
{
    // Slot 0 becomes the first integer argument register, so the exception replaces the receiver
    // as the argument of the throw routine.
    callee[0] = (uint64_t)(uintptr_t)vorn_get_exception_null_reference();
    return vorn_get_throw_exception();
}

} // namespace

// Fills the callee's slots from the caller's and returns the address to call next. The callee
// array must have room for the register slots and for the stack_usage bytes computed with the
// record.
void *vorn_amd64_start_gsharedvt_call(VornGSharedVtCallInfo *info, uint64_t *caller, uint64_t *callee,
                                      void *calli_target)
{
    if (info->vret_slot != -1) {
        // Slot 0 is an argument register and cannot be the buffer, so a zero here would mean the
        // field was not set up.
        g_assert(info->vret_slot);
        // Hands the callee the buffer inside its own stack area. No pair forwards a caller's
        // return buffer in this case: vret_slot is set only when the ordinary side returns without
        // one.
        callee[info->vret_arg_reg] = (uint64_t)(uintptr_t)&callee[info->vret_slot];
    }
    // The count is read once: the moves write through pointers the compiler cannot tell apart
    // from the record.
    const int32_t *map = info->map();
    const int32_t count = info->map_count;
    for (int i = 0; i < count; i++)
        move_slot(caller, callee, map[2 * i], map[2 * i + 1]);
    // The call kind is tested before calli, so a virtual record ignores both calli_target and
    // addr.
    if (info->vcall_offset != GSHAREDVT_DIRECT_CALL) {
        // The receiver is read from the caller's slots, which the moves above leave as they were.
        auto *receiver = reinterpret_cast<VornObject *>(caller[0]);
        if (!receiver)
            return null_receiver_target(callee);
        if (info->vcall_offset == GSHAREDVT_DELEGATE_INVOKE)
            return reinterpret_cast<VornDelegate *>(receiver)->invoke_impl;
        // vcall_offset is a byte offset from the vtable pointer, and the word stored there is the
        // code address.
        return *reinterpret_cast<void **>(reinterpret_cast<uint8_t *>(receiver->vtable) + info->vcall_offset);
    }
    return info->calli ? calli_target : info->addr;
}

// Replaces any earlier function without synchronisation; records already built are not recomputed.
void vorn_gsharedvt_install_place_args(VornGSharedVtPlaceArgsFunc func) { place_args = func; }
