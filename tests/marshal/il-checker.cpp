// Structural IL checker for wrapper methods (see il-checker.h). Stack effects of calls come from
// the signatures in the method's data array; those of helper calls from the caller's table.
#include "il-checker.h"

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/opcodes.h"

namespace il_check {
namespace {

// One decoded instruction. Offsets count from the start of the code, and size includes opcode and
// operand. operand is filled only for 32-bit integers and tokens and stays 0 otherwise; targets
// holds absolute offsets, not displacements.
struct Insn {
    uint32_t offset, size;
    int op;
    int64_t operand;
    std::vector<uint32_t> targets;
};

// Operands follow the opcode bytes directly and so may sit at an unaligned address; memcpy reads
// them without an unaligned load.
uint32_t u32(const unsigned char *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Engine opcodes whose 4-byte operand is a data-array token.
bool engine_operand_is_token(int op)
{
    switch (op) {
    case VORN_CEE_VORN_LDPTR:
    case VORN_CEE_VORN_NEWOBJ:
    case VORN_CEE_VORN_RETOBJ:
    case VORN_CEE_VORN_LDNATIVEOBJ:
    case VORN_CEE_VORN_CISINST:
    case VORN_CEE_VORN_CCASTCLASS:
    case VORN_CEE_VORN_CLASSCONST:
    case VORN_CEE_VORN_ICALL_ADDR:
    case VORN_CEE_VORN_CALLI_EXTRA_ARG:
    case VORN_CEE_VORN_METHODCONST:
    case VORN_CEE_VORN_PINVOKE_ADDR_CACHE:
        return true;
    default:
        return false;
    }
}

// For engine opcodes the argument kind is not consulted, since their operand may be a plain
// number, such as the helper id of VORN_CEE_VORN_ICALL. A new engine opcode that takes a token
// must be added to the list above, or its operand goes unchecked.
bool operand_is_token(int op)
{
    if (op >= VORN_CEE_INTERNAL_FIRST)
        return engine_operand_is_token(op);
    switch (vorn_opcodes[op].argument) {
    case InlineType:
    case InlineField:
    case InlineMethod:
    case InlineTok:
    case InlineString:
    case InlineSig:
        return true;
    default:
        return false;
    }
}

// Tells step() that control never runs on into the following instruction. br and leave belong here
// although they have targets, because step() enters the targets first. Conditional branches and
// switch must stay out, as they can fall through.
bool is_terminal(int op)
{
    switch (op) {
    case VORN_CEE_RET:
    case VORN_CEE_THROW:
    case VORN_CEE_RETHROW:
    case VORN_CEE_ENDFINALLY:
    case VORN_CEE_ENDFILTER:
    case VORN_CEE_JMP:
    case VORN_CEE_BR:
    case VORN_CEE_BR_S:
    case VORN_CEE_LEAVE:
    case VORN_CEE_LEAVE_S:
    case VORN_CEE_VORN_RETOBJ:
    case VORN_CEE_VORN_RETHROW:
        return true;
    default:
        return false;
    }
}

// Checks one method in three passes: decode() splits the code into instructions, check_clauses()
// tests the exception ranges, and flow() follows the control paths while tracking stack depth.
// Faults gather in result_, so one run can report several. The passes share insns_ and starts_,
// which decode() has to fill first.
class Checker {
public:
    Checker(VornMethod *method, const HelperEffects &helpers, bool allow_unreachable)
        : method_(method), helpers_(helpers), allow_unreachable_(allow_unreachable)
    {
        // The cast requires method to be a wrapper; other kinds of method don't have this layout.
        header_ = reinterpret_cast<VornMethodWrapper *>(method)->header;
        // Slot 0 of the data array holds the number of entries, stored as a pointer value. Real
        // entries therefore start at index 1.
        data_count_ = reinterpret_cast<uintptr_t>(reinterpret_cast<VornMethodWrapper *>(method)->method_data[0]);
    }

    Result run()
    {
        // Stops on a decoding error because the later passes look up instructions by offset and
        // read data entries by token.
        if (!decode())
            return result_;
        check_clauses();
        flow();
        return result_;
    }

private:
    // Offsets are printed in hex, so a fault at offset 26 starts with "IL_1a: ".
    void error(uint32_t offset, const std::string &what)
    {
        std::ostringstream s;
        s << "IL_" << std::hex << offset << ": " << what;
        result_.errors.push_back(s.str());
    }

    // Works in two steps: the loop records the instructions, then the targets are checked. A
    // forward branch names an offset that is not in starts_ yet while the loop is running.
    bool decode()
    {
        const unsigned char *code = header_->code, *end = code + header_->code_size;
        const unsigned char *ip = code;
        while (ip < end) {
            const unsigned char *start = ip;
            int op = -1;
            // A negative size ends decoding at once, as there is no telling where the next
            // instruction would begin.
            int size = vorn_opcode_value_and_size(&ip, end, &op);
            if (size < 0) {
                error(static_cast<uint32_t>(start - code), "undecodable instruction");
                return false;
            }
            Insn insn{static_cast<uint32_t>(start - code), static_cast<uint32_t>(size), op, 0, {}};
            // Counts on the call above leaving ip on the last opcode byte, so that ip + 1 is the
            // operand for one-byte and prefixed opcodes alike.
            const unsigned char *operand = ip + 1;
            // Displacements count from the end of the instruction. A switch with 3 entries at
            // offset 10 takes 1 + 4 + 12 = 17 bytes, so next is 27 and an entry of 5 means offset
            // 32. A negative displacement works through unsigned wraparound.
            uint32_t next = insn.offset + insn.size;
            uint8_t arg = vorn_opcodes[op].argument;
            if (arg == InlineBrTarget)
                insn.targets.push_back(next + static_cast<int32_t>(u32(operand)));
            else if (arg == ShortInlineBrTarget)
                insn.targets.push_back(next + static_cast<int8_t>(*operand));
            else if (arg == InlineSwitch)
                for (uint32_t i = 0, n = u32(operand); i < n; i++)
                    insn.targets.push_back(next + static_cast<int32_t>(u32(operand + 4 + 4 * i)));
            if (arg == InlineI || arg == InlineType || arg == InlineField || arg == InlineMethod || arg == InlineTok ||
                arg == InlineString || arg == InlineSig)
                insn.operand = u32(operand);
            // With 3 data entries, tokens 1 to 3 pass while 0 and 4 are errors. Decoding carries
            // on afterwards, so later bad tokens are reported too.
            if (operand_is_token(op) && (insn.operand < 1 || static_cast<uint64_t>(insn.operand) > data_count_))
                error(insn.offset, "token outside the data array");
            // Must come before push_back, while size() is still the index the new instruction will
            // get.
            starts_[insn.offset] = insns_.size();
            insns_.push_back(insn);
            // Moves past the operand; the decoder call only moved ip within the opcode.
            ip = start + size;
        }
        result_.instructions = static_cast<int>(insns_.size());
        for (const Insn &insn : insns_)
            for (uint32_t t : insn.targets)
                if (!starts_.count(t))
                    error(insn.offset, "branch target not on an instruction start");
        return result_.ok();
    }

    // For the exclusive end of a range, which may equal code_size where no instruction starts. In
    // 10 bytes of code, a handler at 6 with length 4 ends at 10 and passes.
    bool boundary(uint32_t offset) const { return starts_.count(offset) || offset == header_->code_size; }

    void check_clauses()
    {
        for (int i = 0; i < header_->num_clauses; i++) {
            const VornExceptionClause &c = header_->clauses[i];
            if (!starts_.count(c.try_offset) || !boundary(c.try_offset + c.try_len) || !starts_.count(c.handler_offset) ||
                !boundary(c.handler_offset + c.handler_len))
                error(c.try_offset, "clause bound not on an instruction start");
            // flags decides which member of data has a meaning: filter_offset for a filter,
            // catch_class for a plain catch.
            if (c.flags == VORN_EXCEPTION_CLAUSE_FILTER && !starts_.count(c.data.filter_offset))
                error(c.data.filter_offset, "filter not on an instruction start");
            if (c.flags == VORN_EXCEPTION_CLAUSE_NONE && !c.data.catch_class)
                error(c.handler_offset, "catch clause without class");
        }
    }

    // The token of a calli names a signature directly, while that of call, callvirt and newobj
    // names a method whose signature has to be fetched.
    VornMethodSignature *call_signature(const Insn &insn)
    {
        void *item = vorn_method_get_wrapper_data(method_, static_cast<uint32_t>(insn.operand));
        if (insn.op == VORN_CEE_CALLI || insn.op == VORN_CEE_VORN_CALLI_EXTRA_ARG)
            return static_cast<VornMethodSignature *>(item);
        return vorn_method_signature(static_cast<VornMethod *>(item));
    }

    // Only for opcodes whose token is a method; for calli the same entry is a signature and the
    // cast would be wrong.
    VornMethod *called_method(const Insn &insn)
    {
        return static_cast<VornMethod *>(vorn_method_get_wrapper_data(method_, static_cast<uint32_t>(insn.operand)));
    }

    // Handles the opcodes whose effect depends on a signature or a helper and leaves the rest to
    // fixed_effect(). False means the effect is unknown.
    bool effect(const Insn &insn, int *pop, int *push)
    {
        int op = insn.op;
        *pop = 0;
        *push = 0;
        switch (op) {
        case VORN_CEE_CALL:
        case VORN_CEE_CALLVIRT:
        case VORN_CEE_NEWOBJ:
        case VORN_CEE_CALLI:
        case VORN_CEE_VORN_CALLI_EXTRA_ARG: {
            // param_count leaves out "this". An instance method with 2 parameters that returns int
            // pops 3 and pushes 1; newobj on a 2-parameter constructor pops 2 and pushes the new
            // object. calli also pops the function pointer, and the extra-argument form one value
            // more. A byref return counts as a value even if its type is void.
            VornMethodSignature *sig = call_signature(insn);
            *pop = sig->param_count + (sig->hasthis && op != VORN_CEE_NEWOBJ ? 1 : 0);
            *pop += op == VORN_CEE_CALLI ? 1 : op == VORN_CEE_VORN_CALLI_EXTRA_ARG ? 2 : 0;
            *push = op == VORN_CEE_NEWOBJ || sig->ret->type != VORN_TYPE_VOID || sig->ret->byref ? 1 : 0;
            // A string constructor called directly returns the new string.
            if ((op == VORN_CEE_CALL || op == VORN_CEE_CALLVIRT) && called_method(insn)->string_ctor)
                *push = 1;
            return true;
        }
        case VORN_CEE_RET: {
            // The return value is popped here, which lets step() demand an empty stack after ret.
            VornMethodSignature *sig = method_->signature;
            *pop = sig->ret->type != VORN_TYPE_VOID || sig->ret->byref ? 1 : 0;
            return true;
        }
        case VORN_CEE_VORN_ICALL: {
            HelperEffect e{};
            // The operand is a helper id. Without a helper table, or with an id the table doesn't
            // know, the effect stays unknown and step() reports it.
            if (!helpers_ || !helpers_(static_cast<uint32_t>(insn.operand), &e))
                return false;
            *pop = e.pop;
            *push = e.push;
            return true;
        }
        default:
            return fixed_effect(op, pop, push);
        }
    }

    static bool fixed_effect(int op, int *pop, int *push)
    {
        // Covers the opcodes first to last inclusive, so it relies on their numeric order. An
        // opcode added between the two ends silently takes on the row's effect.
        struct Range {
            int first, last, pop, push;
        };
        // Counts are what an instruction takes and gives, not the net change: dup is 1 and 2, so
        // that dup on an empty stack shows as underflow. The two rethrows differ, the engine one
        // popping a value and the standard one none.
        static const Range table[] = {
            {VORN_CEE_NOP, VORN_CEE_NOP, 0, 0},
            {VORN_CEE_LDARG_0, VORN_CEE_LDLOC_3, 0, 1},
            {VORN_CEE_STLOC_0, VORN_CEE_STLOC_3, 1, 0},
            {VORN_CEE_LDARG_S, VORN_CEE_LDARGA_S, 0, 1},
            {VORN_CEE_STARG_S, VORN_CEE_STARG_S, 1, 0},
            {VORN_CEE_LDLOC_S, VORN_CEE_LDLOCA_S, 0, 1},
            {VORN_CEE_STLOC_S, VORN_CEE_STLOC_S, 1, 0},
            {VORN_CEE_LDNULL, VORN_CEE_LDC_R8, 0, 1},
            {VORN_CEE_DUP, VORN_CEE_DUP, 1, 2},
            {VORN_CEE_POP, VORN_CEE_POP, 1, 0},
            {VORN_CEE_BR_S, VORN_CEE_BR_S, 0, 0},
            {VORN_CEE_BRFALSE_S, VORN_CEE_BRTRUE_S, 1, 0},
            {VORN_CEE_BEQ_S, VORN_CEE_BLT_UN_S, 2, 0},
            {VORN_CEE_BR, VORN_CEE_BR, 0, 0},
            {VORN_CEE_BRFALSE, VORN_CEE_BRTRUE, 1, 0},
            {VORN_CEE_BEQ, VORN_CEE_BLT_UN, 2, 0},
            {VORN_CEE_SWITCH, VORN_CEE_SWITCH, 1, 0},
            {VORN_CEE_LDIND_I1, VORN_CEE_LDIND_REF, 1, 1},
            {VORN_CEE_STIND_REF, VORN_CEE_STIND_R8, 2, 0},
            {VORN_CEE_ADD, VORN_CEE_SHR_UN, 2, 1},
            {VORN_CEE_NEG, VORN_CEE_CONV_U8, 1, 1},
            {VORN_CEE_CPOBJ, VORN_CEE_CPOBJ, 2, 0},
            {VORN_CEE_LDOBJ, VORN_CEE_LDOBJ, 1, 1},
            {VORN_CEE_LDSTR, VORN_CEE_LDSTR, 0, 1},
            {VORN_CEE_CASTCLASS, VORN_CEE_ISINST, 1, 1},
            {VORN_CEE_CONV_R_UN, VORN_CEE_CONV_R_UN, 1, 1},
            {VORN_CEE_UNBOX, VORN_CEE_UNBOX, 1, 1},
            {VORN_CEE_THROW, VORN_CEE_THROW, 1, 0},
            {VORN_CEE_LDFLD, VORN_CEE_LDFLDA, 1, 1},
            {VORN_CEE_STFLD, VORN_CEE_STFLD, 2, 0},
            {VORN_CEE_LDSFLD, VORN_CEE_LDSFLDA, 0, 1},
            {VORN_CEE_STSFLD, VORN_CEE_STSFLD, 1, 0},
            {VORN_CEE_STOBJ, VORN_CEE_STOBJ, 2, 0},
            {VORN_CEE_CONV_OVF_I1_UN, VORN_CEE_CONV_OVF_U_UN, 1, 1},
            {VORN_CEE_BOX, VORN_CEE_BOX, 1, 1},
            {VORN_CEE_NEWARR, VORN_CEE_NEWARR, 1, 1},
            {VORN_CEE_LDLEN, VORN_CEE_LDLEN, 1, 1},
            {VORN_CEE_LDELEMA, VORN_CEE_LDELEM_REF, 2, 1},
            {VORN_CEE_STELEM_I, VORN_CEE_STELEM_REF, 3, 0},
            {VORN_CEE_LDELEM, VORN_CEE_LDELEM, 2, 1},
            {VORN_CEE_STELEM, VORN_CEE_STELEM, 3, 0},
            {VORN_CEE_UNBOX_ANY, VORN_CEE_UNBOX_ANY, 1, 1},
            {VORN_CEE_CONV_OVF_I1, VORN_CEE_CONV_OVF_U8, 1, 1},
            {VORN_CEE_REFANYVAL, VORN_CEE_CKFINITE, 1, 1},
            {VORN_CEE_MKREFANY, VORN_CEE_MKREFANY, 1, 1},
            {VORN_CEE_LDTOKEN, VORN_CEE_LDTOKEN, 0, 1},
            {VORN_CEE_CONV_U2, VORN_CEE_CONV_I, 1, 1},
            {VORN_CEE_ADD_OVF, VORN_CEE_SUB_OVF_UN, 2, 1},
            {VORN_CEE_CONV_OVF_I, VORN_CEE_CONV_OVF_U, 1, 1},
            {VORN_CEE_ENDFINALLY, VORN_CEE_LEAVE_S, 0, 0},
            {VORN_CEE_STIND_I, VORN_CEE_STIND_I, 2, 0},
            {VORN_CEE_CONV_U, VORN_CEE_CONV_U, 1, 1},
            {VORN_CEE_CEQ, VORN_CEE_CLT_UN, 2, 1},
            {VORN_CEE_LDFTN, VORN_CEE_LDFTN, 0, 1},
            {VORN_CEE_LDVIRTFTN, VORN_CEE_LDVIRTFTN, 1, 1},
            {VORN_CEE_LDARG, VORN_CEE_LDARGA, 0, 1},
            {VORN_CEE_STARG, VORN_CEE_STARG, 1, 0},
            {VORN_CEE_LDLOC, VORN_CEE_LDLOCA, 0, 1},
            {VORN_CEE_STLOC, VORN_CEE_STLOC, 1, 0},
            {VORN_CEE_LOCALLOC, VORN_CEE_LOCALLOC, 1, 1},
            {VORN_CEE_ENDFILTER, VORN_CEE_ENDFILTER, 1, 0},
            {VORN_CEE_UNALIGNED, VORN_CEE_TAIL, 0, 0},
            {VORN_CEE_INITOBJ, VORN_CEE_INITOBJ, 1, 0},
            {VORN_CEE_CONSTRAINED, VORN_CEE_CONSTRAINED, 0, 0},
            {VORN_CEE_CPBLK, VORN_CEE_INITBLK, 3, 0},
            {VORN_CEE_NO, VORN_CEE_NO, 0, 0},
            {VORN_CEE_RETHROW, VORN_CEE_RETHROW, 0, 0},
            {VORN_CEE_SIZEOF, VORN_CEE_SIZEOF, 0, 1},
            {VORN_CEE_READONLY, VORN_CEE_READONLY, 0, 0},
            {VORN_CEE_VORN_OBJADDR, VORN_CEE_VORN_OBJADDR, 1, 1},
            {VORN_CEE_VORN_LDPTR, VORN_CEE_VORN_LDPTR, 0, 1},
            {VORN_CEE_VORN_VTADDR, VORN_CEE_VORN_VTADDR, 1, 1},
            {VORN_CEE_VORN_NEWOBJ, VORN_CEE_VORN_NEWOBJ, 0, 1},
            {VORN_CEE_VORN_RETOBJ, VORN_CEE_VORN_RETOBJ, 1, 0},
            {VORN_CEE_VORN_LDNATIVEOBJ, VORN_CEE_VORN_LDNATIVEOBJ, 1, 1},
            {VORN_CEE_VORN_CISINST, VORN_CEE_VORN_CCASTCLASS, 1, 1},
            {VORN_CEE_VORN_SAVE_LMF, VORN_CEE_VORN_RESTORE_LMF, 0, 0},
            {VORN_CEE_VORN_CLASSCONST, VORN_CEE_VORN_CLASSCONST, 0, 1},
            {VORN_CEE_VORN_NOT_TAKEN, VORN_CEE_VORN_NOT_TAKEN, 0, 0},
            {VORN_CEE_VORN_TLS, VORN_CEE_VORN_ICALL_ADDR, 0, 1},
            {VORN_CEE_VORN_DYN_CALL, VORN_CEE_VORN_DYN_CALL, 2, 0},
            {VORN_CEE_VORN_MEMORY_BARRIER, VORN_CEE_VORN_MEMORY_BARRIER, 0, 0},
            {VORN_CEE_VORN_JIT_ICALL_ADDR, VORN_CEE_VORN_LDPTR_NURSERY_BITS, 0, 1},
            {VORN_CEE_VORN_LDDOMAIN, VORN_CEE_VORN_LDDOMAIN, 0, 1},
            {VORN_CEE_VORN_ATOMIC_STORE_I4, VORN_CEE_VORN_ATOMIC_STORE_I4, 2, 0},
            {VORN_CEE_VORN_SAVE_LAST_ERROR, VORN_CEE_VORN_SAVE_LAST_ERROR, 0, 0},
            {VORN_CEE_VORN_GET_RGCTX_ARG, VORN_CEE_VORN_LDPTR_PROFILER_ALLOCATION_COUNT, 0, 1},
            {VORN_CEE_VORN_LD_DELEGATE_METHOD_PTR, VORN_CEE_VORN_LD_DELEGATE_METHOD_PTR, 1, 1},
            {VORN_CEE_VORN_RETHROW, VORN_CEE_VORN_RETHROW, 1, 0},
            {VORN_CEE_VORN_GET_SP, VORN_CEE_VORN_PINVOKE_ADDR_CACHE, 0, 1},
            {VORN_CEE_VORN_REMAP_OVF_EXC, VORN_CEE_VORN_REMAP_OVF_EXC, 0, 0},
            {VORN_CEE_VORN_LDVIRTFTN_DELEGATE, VORN_CEE_VORN_LDVIRTFTN_DELEGATE, 2, 1},
        };
        for (const Range &r : table) {
            if (op >= r.first && op <= r.last) {
                *pop = r.pop;
                *push = r.push;
                return true;
            }
        }
        // An opcode without a row becomes an error in step() instead of a guessed effect.
        return false;
    }

    // Records the depth at first arrival and queues the offset just that once, which is why loops
    // in the code don't keep flow() running. Later arrivals are only compared: an offset first
    // reached with 0 and then with 1 is an error, and the 0 stays.
    void enter(uint32_t offset, int depth, std::vector<uint32_t> &work)
    {
        auto it = depth_.find(offset);
        if (it == depth_.end()) {
            depth_[offset] = depth;
            work.push_back(offset);
        } else if (it->second != depth) {
            error(offset, "two stack depths: " + std::to_string(it->second) + " and " + std::to_string(depth));
        }
    }

    void flow()
    {
        std::vector<uint32_t> work;
        enter(0, 0, work);
        for (int i = 0; i < header_->num_clauses; i++) {
            const VornExceptionClause &c = header_->clauses[i];
            // Catch and filter handlers start with the exception object on the stack, finally and
            // fault handlers with nothing. Clause entries are starting points of their own, since
            // normal control flow doesn't lead into them.
            bool takes_exception = c.flags == VORN_EXCEPTION_CLAUSE_NONE || c.flags == VORN_EXCEPTION_CLAUSE_FILTER;
            enter(c.handler_offset, takes_exception ? 1 : 0, work);
            if (c.flags == VORN_EXCEPTION_CLAUSE_FILTER)
                enter(c.data.filter_offset, 1, work);
        }
        // Gives up the walk at 20 errors to keep the report readable.
        while (!work.empty() && result_.errors.size() < 20) {
            uint32_t offset = work.back();
            work.pop_back();
            step(insns_[starts_[offset]], depth_[offset], work);
        }
        // Instructions without a recorded depth were never reached. An error that cuts a path
        // short in step() can bring up the code behind it here as well, so read the earlier errors
        // first.
        for (const Insn &insn : insns_)
            if (!allow_unreachable_ && !depth_.count(insn.offset))
                error(insn.offset, "unreachable instruction");
    }

    // Applies one instruction to the depth before it and passes the result to its successors. An
    // unknown effect or an underflow ends the path, because no meaningful depth is left to pass
    // on; the other errors let it continue.
    void step(const Insn &insn, int depth, std::vector<uint32_t> &work)
    {
        int pop, push;
        if (!effect(insn, &pop, &push)) {
            error(insn.offset, std::string("no stack effect known for ") + vorn_opcode_name(insn.op));
            return;
        }
        if (depth < pop) {
            error(insn.offset, "stack underflow");
            return;
        }
        depth = depth - pop + push;
        if (depth > result_.max_depth)
            result_.max_depth = depth;
        if (depth > header_->max_stack)
            error(insn.offset, "stack above max stack");
        // The return value is already off at this point, so whatever remains is surplus.
        if (insn.op == VORN_CEE_RET && depth != 0)
            error(insn.offset, "ret with a non-empty stack");
        // leave empties the evaluation stack, so its target is entered at 0 whatever the depth was
        // here.
        bool leave = insn.op == VORN_CEE_LEAVE || insn.op == VORN_CEE_LEAVE_S;
        for (uint32_t t : insn.targets)
            enter(t, leave ? 0 : depth, work);
        if (is_terminal(insn.op))
            return;
        // The last instruction must be terminal. A lone nop has offset 0 and size 1, so next
        // equals code_size and there is nothing to run.
        uint32_t next = insn.offset + insn.size;
        if (next >= header_->code_size)
            error(insn.offset, "falls off the end of the code");
        else
            enter(next, depth, work);
    }

    VornMethod *method_;
    // A reference, so the caller's table must outlive the checker. check() ensures this by using a
    // temporary Checker within a single expression.
    const HelperEffects &helpers_;
    bool allow_unreachable_;
    VornMethodHeader *header_;
    uint64_t data_count_;
    std::vector<Insn> insns_;
    // Maps an offset to its index in insns_; its keys are the valid branch targets.
    std::map<uint32_t, size_t> starts_;
    // Depth before the instruction at that offset runs. It doubles as the set of visited offsets.
    std::map<uint32_t, int> depth_;
    Result result_;
};

// Plain decoding for the query functions below: it checks no tokens, leaves targets empty, and on
// an undecodable instruction returns what it has so far.
std::vector<Insn> decode_all(VornMethod *method)
{
    std::vector<Insn> out;
    VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(method)->header;
    const unsigned char *ip = header->code, *end = ip + header->code_size;
    while (ip < end) {
        const unsigned char *start = ip;
        int op = -1;
        int size = vorn_opcode_value_and_size(&ip, end, &op);
        if (size < 0)
            break;
        Insn insn{static_cast<uint32_t>(start - header->code), static_cast<uint32_t>(size), op, 0, {}};
        int argument = vorn_opcodes[op].argument;
        // The range test relies on the token kinds lying between InlineType and InlineSig in the
        // enum; decode() names them one by one.
        if (argument == InlineI || (argument >= InlineType && argument <= InlineSig))
            insn.operand = u32(ip + 1);
        out.push_back(insn);
        ip = start + size;
    }
    return out;
}

} // namespace

// Puts a newline after each error and gives an empty string when there are none.
std::string Result::text() const
{
    std::string s;
    for (const std::string &e : errors)
        s += e + "\n";
    return s;
}

Result check(VornMethod *method, const HelperEffects &helpers, bool allow_unreachable)
{
    return Checker(method, helpers, allow_unreachable).run();
}

// Lists the opcodes in code order, not in the order they would run.
std::vector<int> opcodes(VornMethod *method)
{
    std::vector<int> out;
    for (const Insn &insn : decode_all(method))
        out.push_back(insn.op);
    return out;
}

// Repeated calls to the same helper show up repeatedly, in code order.
std::vector<uint32_t> helper_ids(VornMethod *method)
{
    std::vector<uint32_t> out;
    for (const Insn &insn : decode_all(method))
        if (insn.op == VORN_CEE_VORN_ICALL)
            out.push_back(static_cast<uint32_t>(insn.operand));
    return out;
}

// op has to be an opcode whose operand is a data token, because the operand is used as the index
// just as it was decoded.
std::vector<void *> data_operands(VornMethod *method, int op)
{
    std::vector<void *> out;
    for (const Insn &insn : decode_all(method))
        if (insn.op == op)
            out.push_back(vorn_method_get_wrapper_data(method, static_cast<uint32_t>(insn.operand)));
    return out;
}

} // namespace il_check
