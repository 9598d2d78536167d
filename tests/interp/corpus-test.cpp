// The corpus: every method of the core library and of each end-to-end program transforms in both
// modes, and its code walks to the end with branch targets and clause bounds on instruction
// starts and operands inside the frame. The programs' deliberately broken methods fail as they
// must (invalid IL, a reference that resolves nowhere).
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "interp-test-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/method-full-name.h"

using namespace interp_test;

namespace {

// One method that must fail to transform, found by image and method name together. The declaring
// type and signature take no part, so methods of the same name in one image share an entry.
struct ExpectedFailure {
    const char *image; // file name
    const char *method;
    const char *exception; // "Namespace.Name"
};

// The image is part of the key because a name can recur: Underflow appears in two programs.
const ExpectedFailure expected_failures[] = {
    {"invalid-il.exe", "Underflow", "System.InvalidProgramException"},
    {"invalid-il.exe", "BranchOutside", "System.InvalidProgramException"},
    {"invalid-il.exe", "TypeMismatch", "System.InvalidProgramException"},
    {"invalid-il.exe", "FloatPlusInt", "System.InvalidProgramException"},
    {"invalid-il.exe", "TooFewArguments", "System.InvalidProgramException"},
    {"invalid-il.exe", "JoinHeights", "System.InvalidProgramException"},
    {"invalid-il.exe", "ExtraOnReturn", "System.InvalidProgramException"},
    {"invalid-il-unhandled.exe", "Underflow", "System.InvalidProgramException"},
    {"missing-reference.exe", "CallAbsent", "System.IO.FileNotFoundException"},
    {"interface-flags.exe", "UseValueInterface", "System.TypeLoadException"},
};

const ExpectedFailure *expected_failure(const std::string &image, VornMethod *method)
{
    // The image must match exactly, so callers pass a bare file name, not a path. The result
    // points into the static table and needs no release.
    for (const ExpectedFailure &f : expected_failures)
        if (image == f.image && strcmp(method->name, f.method) == 0)
            return &f;
    return nullptr;
}

// Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole string is kept.
// "a/b/x.exe" gives "x.exe".
std::string base_name(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

// Leaves out generic method definitions and methods of generic type definitions, whose type
// parameters are still open, and abstract and P/Invoke methods, which have no IL body to
// transform.
bool transformable(VornMethod *method)
{
    return !method->is_generic && !vorn_class_is_gtd(method->klass) &&
           !(method->flags & (METHOD_ATTRIBUTE_ABSTRACT | METHOD_ATTRIBUTE_PINVOKE_IMPL));
}

// Transforms every method of the image in both modes; answers how many it transformed.
int check_image(VornImage *image, const std::string &name)
{
    // Counts successful transforms rather than methods: one that passes in both modes adds 2.
    int transformed = 0;
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_METHOD]);
    // Metadata rows are numbered from 1; row 0 means a null reference, hence the inclusive upper
    // bound.
    for (uint32_t row = 1; row <= rows; ++row) {
        VornError error;
        error_init(&error);
        // A token holds the table number in its top byte and the row in the low 24 bits, so row 5
        // of the method table (6) is 0x06000005.
        VornMethod *method = vorn_get_method_checked(image, (VORN_TABLE_METHOD << 24) | row, nullptr, nullptr, &error);
        if (!method) {
            // The failure is recorded without stopping, so one row that does not load cannot hide
            // problems in later rows.
            ADD_FAILURE() << name << " row " << row << " does not load";
            vorn_error_cleanup(&error);
            continue;
        }
        if (!transformable(method))
            continue;
        // The full name is allocated and must be freed by hand. The continue statements in the
        // mode loop below only move to the next mode, so the free after that loop is still
        // reached.
        char *full = vorn_method_full_name(method, true);
        const ExpectedFailure *failure = expected_failure(name, method);
        for (bool optimized : {true, false}) {
            Transformed t = transform(method, optimized, false);
            if (failure) {
                // An expected failure must occur in both modes with the same exception, and it
                // adds nothing to the count.
                EXPECT_FALSE(t.ok) << name << " " << full;
                EXPECT_EQ(t.error_name, failure->exception) << name << " " << full;
                continue;
            }
            EXPECT_TRUE(t.ok) << name << " " << full << (optimized ? " optimized: " : " unoptimized: ")
                              << t.error_name << " " << t.message;
            // A transform may succeed and leave no code in its record; there is then nothing to
            // walk or count.
            if (!t.ok || !t.record.code)
                continue;
            // check_code answers with a description of the problem, and the empty text means it
            // found none.
            EXPECT_EQ(check_code(t.record), "") << name << " " << full;
            transformed++;
        }
        vorneg_g_free(full);
    }
    return transformed;
}

std::vector<std::string> program_paths()
{
    std::vector<std::string> paths;
    // The program list is one string separated by semicolons; empty entries are dropped, so "a;;b"
    // gives two paths.
    std::stringstream list(INTERP_PROGRAMS);
    std::string path;
    while (std::getline(list, path, ';'))
        if (!path.empty())
            paths.push_back(path);
    return paths;
}

} // namespace

TEST(InterpCorpus, CoreLibrary)
{
    ASSERT_TRUE(load_fixture());
    // The bound keeps the test from passing because nearly everything was skipped. As both modes
    // count, more than 1000 transforms need at least 501 methods.
    EXPECT_GT(check_image(vorn_defaults.corlib, "System.Private.CoreLib.dll"), 1000);
}

TEST(InterpCorpus, Fixture)
{
    ASSERT_TRUE(load_fixture());
    VornImage *image = fixture_image();
    int transformed = 0;
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_METHOD]);
    for (uint32_t row = 1; row <= rows; ++row) {
        VornError error;
        VornMethod *method = vorn_get_method_checked(image, (VORN_TABLE_METHOD << 24) | row, nullptr, nullptr, &error);
        // Unlike check_image, this loop stops at the first method that does not load or transform,
        // since no expected failures are looked up here; classes with intended failures are
        // skipped whole instead.
        ASSERT_TRUE(method);
        // Failing's initialiser throws by design, and a transform first initialises the class;
        // InlBad's, SimdBad's and IntrinsBad's bodies are invalid by design.
        if (!transformable(method) || method->klass == fixture_class("Bad") || method->klass == fixture_class("Failing") ||
            method->klass == fixture_class("InlBad") || method->klass == fixture_class("SimdBad") ||
            method->klass == fixture_class("IntrinsBad"))
            continue;
        for (bool optimized : {true, false}) {
            Transformed t = transform(method, optimized, false);
            ASSERT_TRUE(t.ok) << method->name << " " << t.message;
            EXPECT_EQ(check_code(t.record), "") << method->name;
            transformed++;
        }
    }
    // At least 21 methods must have passed, as each adds 2.
    EXPECT_GT(transformed, 40);
}

TEST(InterpCorpus, Programs)
{
    ASSERT_TRUE(load_fixture());
    std::vector<std::string> paths = program_paths();
    // An empty or cut-off program list would otherwise let the loop below pass without testing
    // much.
    ASSERT_GT(paths.size(), 40u);
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        VornImage *image = open_image(path.c_str());
        if (!image) {
            ADD_FAILURE() << path << " does not open";
            continue;
        }
        // The path is reduced to its file name because the expected failures are keyed that way.
        // Each program must add at least one successful transform, even one with broken methods.
        EXPECT_GT(check_image(image, base_name(path)), 0);
    }
}
