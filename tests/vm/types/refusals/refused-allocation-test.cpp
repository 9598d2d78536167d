// Refused allocations of a small object, a string and an exception object, and a conversion whose
// fallback cannot be built either, on the whole engine and the real collector. The collector
// refuses a request only when the heap is at its limit, and start-up happens once per process:
// each case runs in a child that starts the engine as the host does on a heap of at most 16 MiB,
// keeps objects alive through GC handles until the collector refuses them, and then makes the
// small request. The child reports what it saw as "key=value" lines; the parent checks them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/compile/jit-compile-on-demand.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "support/child-process.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/exceptions/error-exception.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"

namespace {

constexpr char FIXTURE[] = VM_FIXTURE_DIR "/VmFix.dll";
// The host's collector with a small nursery and a heap limit the fill reaches quickly.
constexpr char GC_PARAMS[] = "major=marksweep,nursery-size=256k,max-heap-size=16m";

void start_engine()
{
    test_host_start::start_engine_as_host(VM_FIXTURE_DIR, FIXTURE, GC_PARAMS);
    test_host_start::enter_managed_thread();
}

// What the child reports, one "key=value" line each.
void report(const char *key, const std::string &value)
{
    printf("%s=%s\n", key, value.c_str());
    fflush(stdout);
}

// The value of the first "key=" line of the child's output; "<missing>" when there is none.
std::string reported(const std::string &output, const char *key)
{
    std::string prefix = std::string(key) + "=";
    for (size_t at = 0; at < output.size();) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        if (output.compare(at, prefix.size(), prefix) == 0)
            return output.substr(at + prefix.size(), end - at - prefix.size());
        at = end + 1;
    }
    return "<missing>";
}

// The record's text without the names some kinds of error append to it.
std::string message_of(VornError *error)
{
    const char *text = vorn_error_get_message(error);
    std::string message = text ? text : "";
    size_t names = message.find(" assembly:");
    return names == std::string::npos ? message : message.substr(0, names);
}

// Objects kept alive by GC handles until the child ends.
class HeapFill {
public:
    // Allocates with make (null: refused) until the collector refuses; whether it did within
    // `bound` allocations.
    bool until_refused(const std::function<VornObject *(VornError *)> &make, size_t bound)
    {
        for (size_t i = 0; i < bound; i++) {
            VornError error;
            error_init(&error);
            VornObject *obj = make(&error);
            bool refused = !obj;
            if (refused)
                last_refusal_ = message_of(&error);
            vorn_error_cleanup(&error);
            if (refused)
                return true;
            held_.push_back(vorn_gchandle_new(obj, false));
        }
        return false;
    }

    // Large byte arrays first (few allocations for most of the heap), then objects of the kind
    // the case asks for, so that the request that follows finds no room in its own size class.
    bool fill(const std::function<VornObject *(VornError *)> &make)
    {
        VornClass *bytes = vorn_defaults.byte_class;
        bool large_refused = until_refused(
            [bytes](VornError *error) {
                VornArray *array = vorn_array_new_checked(bytes, 64 * 1024, error);
                return array ? &array->object : nullptr;
            },
            4096);
        report("large-refused", large_refused ? "yes" : "no");
        bool small_refused = until_refused(make, 4u << 20);
        report("fill-refused", small_refused ? "yes" : "no");
        report("fill-refusal", last_refusal_);
        report("held", std::to_string(held_.size()));
        return large_refused && small_refused;
    }

private:
    std::vector<VornGCHandle> held_;
    std::string last_refusal_;
};

// Whether any constructor of the class has compiled code (the engine runs managed code only
// compiled: a constructor without code has not run).
bool any_constructor_compiled(VornClass *klass)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter))
        if (strcmp(m->name, ".ctor") == 0 && vorn_jit_find_compiled_method(m))
            return true;
    return false;
}

// Checks the child's end: it ran to the end (exit 0) and reported the fill's refusals.
void expect_filled(const child::End &end)
{
    EXPECT_EQ(reported(end.output, "large-refused"), "yes") << end.output;
    EXPECT_EQ(reported(end.output, "fill-refused"), "yes") << end.output;
}

TEST(RefusedAllocation, AnObjectReportsItsInstanceSize)
{
    child::End end = child::run([] {
        start_engine();
        VornImage *fixture = test_host_start::open_assembly_image(FIXTURE);
        VornClass *plain = fixture ? vorn_class_try_load_from_name(fixture, "Vm", "Plain") : nullptr;
        if (!plain)
            return 2;
        HeapFill fill;
        fill.fill([plain](VornError *error) { return vorn_object_new_checked(plain, error); });
        VornError error;
        error_init(&error);
        VornObject **obj = vorn_object_new_handle(plain, &error);
        report("object", *obj ? "made" : "null");
        report("code", std::to_string(error.error_code));
        report("message", message_of(&error));
        report("instance-size", std::to_string(plain->instance_size));
        vorn_error_cleanup(&error);
        return 0;
    });
    ASSERT_EQ(child::exit_code(end), 0) << end.output;
    expect_filled(end);
    EXPECT_EQ(reported(end.output, "object"), "null");
    EXPECT_EQ(reported(end.output, "code"), std::to_string(VORN_ERROR_OUT_OF_MEMORY));
    EXPECT_EQ(reported(end.output, "message"),
              "Could not allocate " + reported(end.output, "instance-size") + " bytes");
}

TEST(RefusedAllocation, AStringReportsItsByteSize)
{
    child::End end = child::run([] {
        start_engine();
        HeapFill fill;
        fill.fill([](VornError *error) {
            VornString *s = vorn_string_new_size_checked(5, error);
            return s ? &s->object : nullptr;
        });
        VornError error;
        error_init(&error);
        VornString *s = vorn_string_new_size_checked(5, &error);
        report("string", s ? "made" : "null");
        report("message", message_of(&error));
        vorn_error_cleanup(&error);
        return 0;
    });
    ASSERT_EQ(child::exit_code(end), 0) << end.output;
    expect_filled(end);
    EXPECT_EQ(reported(end.output, "string"), "null");
    EXPECT_EQ(reported(end.output, "message"), "Could not allocate 32 bytes");
}

// In a child: converts a not-supported error record to its exception, after filling the heap
// until NotSupportedException objects are refused when asked, and reports whether the domain has
// its pre-built OutOfMemoryException, what the conversion gave ("null", "prebuilt", "named" or
// "other") and whether a constructor of the exception had compiled code before and after.
child::End convert_not_supported(bool fill_heap)
{
    return child::run([fill_heap] {
        start_engine();
        VornClass *klass = vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "NotSupportedException");
        VornDomain *domain = vorn_domain_get();
        if (!klass || !domain)
            return 2;
        report("prebuilt", domain->out_of_memory_ex ? "yes" : "no");
        report("constructor-compiled-before", any_constructor_compiled(klass) ? "yes" : "no");
        HeapFill fill; // holds what it allocated until the child ends
        if (fill_heap)
            fill.fill([klass](VornError *error) { return vorn_object_new_checked(klass, error); });
        VornError error;
        error_init(&error);
        vorn_error_set_not_supported(&error, "x");
        VornObject *exc = vorn_error_convert_to_exception(&error);
        report("converted", !exc                              ? "null"
                            : exc == domain->out_of_memory_ex ? "prebuilt"
                            : exc->vtable->klass == klass     ? "named"
                                                              : "other");
        report("constructor-compiled-after", any_constructor_compiled(klass) ? "yes" : "no");
        return 0;
    });
}

// The record names an exception whose object cannot be allocated: the conversion falls back to
// the domain's pre-built OutOfMemoryException, and the exception's constructor never runs.
TEST(RefusedAllocation, AnExceptionObjectThatCannotBeMadeFallsBackToTheFailureException)
{
    child::End end = convert_not_supported(true);
    ASSERT_EQ(child::exit_code(end), 0) << end.output;
    expect_filled(end);
    EXPECT_EQ(reported(end.output, "prebuilt"), "yes");
    EXPECT_EQ(reported(end.output, "constructor-compiled-before"), "no");
    EXPECT_EQ(reported(end.output, "converted"), "prebuilt");
    EXPECT_EQ(reported(end.output, "constructor-compiled-after"), "no");
}

// With room on the heap the same conversion builds the named exception and runs its constructor,
// which then has compiled code: what the refusal above is told apart by.
TEST(RefusedAllocation, AnExceptionObjectThatCanBeMadeIsConstructed)
{
    child::End end = convert_not_supported(false);
    ASSERT_EQ(child::exit_code(end), 0) << end.output;
    EXPECT_EQ(reported(end.output, "constructor-compiled-before"), "no");
    EXPECT_EQ(reported(end.output, "converted"), "named");
    EXPECT_EQ(reported(end.output, "constructor-compiled-after"), "yes");
}

// The record's failure (a generic error without an exception name) becomes an execution-engine
// error, which allocates nothing until then; its exception cannot be built either: fatal.
TEST(RefusedAllocation, AConversionWhoseFailureCannotBeBuiltIsFatal)
{
    child::End end = child::run([] {
        start_engine();
        VornClass *klass = vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "ExecutionEngineException");
        if (!klass)
            return 2;
        HeapFill fill;
        fill.fill([klass](VornError *error) { return vorn_object_new_checked(klass, error); });
        VornError error;
        error_init(&error);
        vorn_error_set_generic_error(&error, nullptr, nullptr, "x");
        report("converting", "yes");
        vorn_error_convert_to_exception(&error);
        report("survived", "yes");
        return 0;
    });
    expect_filled(end);
    EXPECT_EQ(reported(end.output, "converting"), "yes") << end.output;
    EXPECT_EQ(reported(end.output, "survived"), "<missing>") << end.output;
    EXPECT_NE(child::exit_code(end), 0) << end.output;
    EXPECT_TRUE(child::has(end.output, "is_ok (second_chance)")) << end.output;
}

} // namespace
