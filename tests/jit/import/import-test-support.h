// Shared pieces of the importer tests: the loaded fixture, method lookup, synthetic methods whose
// body bytes a test chooses, compiling to the end of the importer's share of the pipeline, and a
// text dump of a unit's blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/optimization-flags.h"
#include "jit/jit-cfg.h"
#include "metadata/method-header.h"
#include "synthetic-method.h"

struct VornClass;
struct VornMethod;
struct VornMethodSignature;

namespace import_test {

// The patch kind the resolver double fails for (-1: none).
extern int failing_patch_kind;

// Loads the core library and the fixture once; false when either is missing.
bool load_fixture();
VornClass *fixture_class(const char *ns, const char *name);
// Every method of the core library with an IL body that needs no generic sharing.
std::vector<VornMethod *> corelib_methods();
VornMethod *fixture_method(const char *klass, const char *name);
// The same in another namespace of the fixture.
VornMethod *fixture_method_in(const char *ns, const char *klass, const char *name);

// Helper-call signatures: a return kind and that many native-int parameters (pointer-size
// integers stand for every helper argument here); made once, from the core classes.
enum HelperReturn { HELPER_VOID, HELPER_OBJECT, HELPER_PTR };
VornMethodSignature *helper_signature(HelperReturn ret, int params);
// Fills the registry entries of the helpers the importer calls, as start-up would (called by
// load_fixture).
void register_helpers();

// The default option set without inlining: the call tests look at the calls inlining removes.
constexpr uint32_t OPTS_NO_INLINE = VORN_OPT_BUILTIN_DEFAULT & ~VORN_OPT_INLINE;

// Runs the pipeline up to safepoints (the driver's first stage) with the default option set less the local
// propagation passes and inlining.
VornCfg *compile(VornMethod *method, uint32_t extra_opts = 0);
// The failure of a unit as "Namespace.Class: message", or "" on success.
std::string failure_text(VornCfg *cfg);
// One line per instruction, blocks in chain order ("BB<n>:" headers).
std::string dump_blocks(VornCfg *cfg);
// Compares a dump with tests/jit/golden/<name>.txt; VORN_JIT_GOLDEN_REGEN=1 rewrites the file
// for review instead.
void compare_with_golden(const std::string &name, const std::string &actual);
// Opcode names of the instructions of every block, in chain order.
std::vector<std::string> opcode_names(VornCfg *cfg);
// Every instruction of every block, in chain order (none for a null unit).
std::vector<VornInst *> instructions(VornCfg *cfg);
// How many instructions of the unit have the opcode.
long count_opcode(VornCfg *cfg, int opcode);
// Whether the opcode is a call that carries a call record (the tail-call forms excepted).
bool is_call_opcode(int opcode);

// An exception clause of a synthetic body; the filter offset for a filter clause, the catch
// class for a catch clause.
VornExceptionClause make_clause(uint32_t flags, uint32_t try_offset, uint32_t try_len, uint32_t handler_offset,
                                uint32_t handler_len, uint32_t filter_offset = 0, VornClass *catch_class = nullptr);

} // namespace import_test
