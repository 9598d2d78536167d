// Shared pieces of the interpreter's tests: the started engine and its fixture, methods of the
// fixture, a transform of a method into a private record in either mode with the trace text it
// printed (the import IR and the finished code), golden files, and a walker that checks
// finished code: every instruction decodes up to the end, branch targets and clause bounds fall on
// instruction starts, and register operands lie inside the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interp/core/interp-options.h"
#include "interp/transform/transform.h"

struct VornClass;
struct VornError;
struct VornImage;
struct VornMethod;

namespace interp_test {

// Starts the engine with the fixture as its entry assembly, once; false when it is missing.
bool load_fixture();
VornImage *fixture_image();
VornClass *fixture_class(const char *name);
// Method `name` of class Itp.`klass` of the fixture.
VornMethod *fixture_method(const char *klass, const char *name);
// Runs body on a new attached thread and waits for it from a GC-safe region.
VornImage *open_image(const char *path);

struct Transformed {
    bool ok = false;
    std::string error_name; // "Namespace.Name" of the failure's exception
    std::string message;
    std::string ir;         // the import's instruction lines ("IL_xxxx: ...")
    std::string code;       // the finished code's lines ("IR_xxxx: ...")
    std::string trace;      // everything the transform printed
    InterpMethod record{};
};

// An error's message without the assembly, type and member the error record appends to it.
std::string error_text(VornError *error);
// Inlining is off while this lives: the tests of import shapes describe each method's own code.
struct InliningOff {
    int32_t saved = vorn_interp_opt;
    InliningOff() { vorn_interp_opt &= ~INTERP_OPT_INLINE; }
    ~InliningOff() { vorn_interp_opt = saved; }
    InliningOff(const InliningOff &) = delete;
    InliningOff &operator=(const InliningOff &) = delete;
};

// Transforms method into a private copy of its record, optimized or not; with trace the
// transform prints (and the text is kept).
Transformed transform(VornMethod *method, bool optimized, bool trace = true);
// The opcode names of instruction lines (IR or code), in order.
std::vector<std::string> opcode_names(const std::string &lines);
long count_of(const std::vector<std::string> &names, const char *name);
// Compares text with INTERP_GOLDEN_DIR/<name>.txt; VORN_INTERP_GOLDEN_REGEN=1 rewrites the file.
void compare_with_golden(const std::string &name, const std::string &text);
// Why the finished code of a record is malformed, or "" when it is sound.
std::string check_code(const InterpMethod &record);
// Runs body on `count` attached threads released together, and waits for them from a GC-safe
// region of the test thread.
void run_racing(int count, const std::function<void(int)> &body);
// Captures what the foundation's print function writes while f runs.
template <typename F>
std::string captured_print(F f);
std::string captured_print_impl(void (*run)(void *), void *data);

template <typename F>
std::string captured_print(F f)
{
    return captured_print_impl([](void *data) { (*static_cast<F *>(data))(); }, &f);
}

} // namespace interp_test
