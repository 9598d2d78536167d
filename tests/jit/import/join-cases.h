// Generated IL bodies around control-flow joins, for the importer's refusal tests and as seeds of
// the jit-import fuzz target: every pair of stack values that do not merge (ECMA-335 III.1.8.1.3)
// meets at a join of every shape (if/else, fall-through, back edge, switch, inside a try with a
// catch or a finally), and every stack kind meets an empty stack or enters a try; the merging
// pairs meet at the same shapes and must compile. Bodies are token-free, use only the locals of
// local_type's table and return nothing, so one model method (static void ()) fits them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "metadata/method-header.h"

struct VornType;

namespace import_test {

// The local types a generated body (and a fuzz input) picks by selector: int32, int64, float32,
// float64, object, unsigned int8, native int, string, int16 and the fixture's value type Imp.Pair.
constexpr int LOCAL_TYPE_COUNT = 10;
VornType *local_type(uint8_t selector);

struct IlBody {
    std::string name;
    std::vector<uint8_t> code;
    std::vector<uint8_t> local_selectors;
    std::vector<VornExceptionClause> clauses; // catch clauses catch Object
    uint8_t fuzz_model = 0; // the fuzz target's signature model (0: static void (), 1: static void (int32))
};

std::vector<IlBody> mismatched_joins();
std::vector<IlBody> merging_joins();

// The body as an input of the jit-import fuzz target (fuzz/jit-import/fuzz-jit-import.cpp):
// a plain method modelled on the target's model fuzz_model, with max_stack 8, imported only or
// (native) compiled down to native code.
std::vector<uint8_t> fuzz_input(const IlBody &body, bool native);
// Writes each body as a fuzz input named prefix-<name> into the directory named by
// VORN_WRITE_FUZZ_SEEDS, when it is set (for refreshing fuzz/jit-import/corpus by hand).
void write_fuzz_seeds(const std::vector<IlBody> &bodies, const char *prefix, bool native);

// A small assembler for generated bodies: short branches to labels, switch tables, leave.
struct IlAsm {
    std::vector<uint8_t> code;
    void bytes(std::initializer_list<uint8_t> b) { code.insert(code.end(), b); }
    void append(const std::vector<uint8_t> &b) { code.insert(code.end(), b.begin(), b.end()); }
    void label(int id);
    void branch(uint8_t short_op, int target);       // br.s, brtrue.s, leave.s ...
    void switch_to(const std::vector<int> &targets); // switch with 32-bit entries
    uint32_t offset(int id) const;
    std::vector<uint8_t> finish();

private:
    struct Fixup {
        size_t at;   // where the displacement is written
        size_t base; // the offset it is relative to (the end of the instruction)
        int target;
        bool wide;
    };
    std::vector<std::pair<int, uint32_t>> labels;
    std::vector<Fixup> fixups;
};

} // namespace import_test
