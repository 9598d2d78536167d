// Every end-to-end program and benchmark program, as assembled by vorn-ilasm, loads on the
// engine's own metadata layer: each class it defines initialises (layout, vtable, interfaces),
// and each type, field, method and method instantiation it references resolves against the
// core library. A misspelt member or type in an IL source fails here, before any program runs.
// The image list comes from CMake (VORN_CHECKED_PROGRAMS, ';'-separated paths). The checks run
// on the whole engine started as the host starts it, with the first listed program as the entry
// assembly: the core library is the one start-up loaded, the class hook the engine's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/class/class-services.h"
#include "support/host-start.h"

// Loads each listed program image into a running engine and walks its metadata tables, asking the
// engine to resolve every row of the kinds checked. A global test environment starts the engine
// before the first test, and the parameterised suite then runs its three checks once per image
// path. Failures are carried in an error object that is initialised before a lookup and turned
// into text only when an expectation fails. This function has C linkage because the LeakSanitizer
// runtime looks it up by name to get its suppression list.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

// Empty pieces are dropped: for "a;;b" the pieces are a, an empty one at position 2 and b, and the
// result is a and b. The last piece has no separator, so its end becomes the list size and the
// next start, size + 1, stops the loop.
std::vector<std::string> checked_programs()
{
    std::vector<std::string> paths;
    std::string list = VORN_CHECKED_PROGRAMS;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            paths.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

// "bin/a.dll" gives "bin", and a bare "a.dll" gives "." for the current directory.
std::string directory_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The engine of every check, started once per process before the first test.
class CheckEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Needs at least one listed program, as front() on an empty vector is undefined. Being
        // static, both strings keep the pointers passed below valid after SetUp returns.
        static const std::string entry = checked_programs().front();
        static const std::string entry_dir = directory_of(entry);
        test_host_start::start_engine_as_host(entry_dir.c_str(), entry.c_str());
        // Comes after the engine start, and on the thread that goes on to run the tests.
        test_host_start::enter_managed_thread();
    }
};

// The variable exists to make the registration run during static initialisation, before the tests
// start. GoogleTest takes ownership of the object, so it is not deleted here.
const ::testing::Environment *const check_engine_environment =
    ::testing::AddGlobalTestEnvironment(new CheckEngineEnvironment);

// Copies the message before the cleanup, which may release it. The error is used up by this call.
std::string message_of(VornError *error)
{
    std::string text = vorn_error_get_message(error) ? vorn_error_get_message(error) : "(no message)";
    vorn_error_cleanup(error);
    return text;
}

// Builds a fresh error from the failure recorded on the class, for cases where the caller's own
// error does not hold the reason.
std::string class_failure(VornClass *klass)
{
    VornError error;
    error_init(&error);
    vorn_error_set_for_class_failure(&error, klass);
    return message_of(&error);
}

uint32_t rows(VornImage *image, int table) { return table_info_get_rows(&image->tables[table]); }

// The table number goes in the top byte and the row in the lower 24 bits: table 10, row 5 gives
// 0x0A000005.
uint32_t token(int table, uint32_t row) { return (uint32_t(table) << 24) | row; }

// MemberRef rows hold both fields and methods, and the first signature byte tells them apart, 0x06
// being a field. An unreadable or empty signature answers false, so the row goes to the method
// lookup.
bool is_field_ref(VornImage *image, uint32_t row)
{
    const char *sig;
    uint32_t length;
    // Rows are numbered from 1 in tokens but from 0 in the decoder, hence row - 1.
    uint32_t blob = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_MEMBERREF], int(row - 1), VORN_MEMBERREF_SIGNATURE);
    return vorn_metadata_blob_get(image, blob, &sig, &length) && length > 0 && uint8_t(sig[0]) == 0x06;
}

class ProgramReferences : public testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(vorn_defaults.corlib, nullptr);
    }

    VornImage *open(const std::string &path)
    {
        return test_host_start::open_assembly_image(path.c_str());
    }
};

TEST_P(ProgramReferences, DefinedClassesInitialise)
{
    VornImage *image = open(GetParam());
    ASSERT_NE(image, nullptr) << GetParam();
    // Row 0 means no row in a token, so the walk runs from 1 up to and including the row count.
    for (uint32_t row = 1; row <= rows(image, VORN_TABLE_TYPEDEF); row++) {
        VornError error;
        error_init(&error);
        VornClass *klass = vorn_class_get_checked(image, token(VORN_TABLE_TYPEDEF, row), &error);
        // An ASSERT, because the class is dereferenced below. The streamed text is evaluated only
        // on failure, so message_of then does the cleanup before the test returns.
        ASSERT_NE(klass, nullptr) << GetParam() << " TypeDef " << row << ": " << message_of(&error);
        vorn_error_cleanup(&error);
        // The same error object serves the second call, so it is cleaned up and initialised again
        // first.
        error_init(&error);
        bool initialised = vorn_class_init_checked(klass, &error);
        // Success needs both a true result and no failure recorded on the class. The message
        // prefers the recorded failure and falls back to the error.
        EXPECT_TRUE(initialised && !vorn_class_has_failure(klass))
            << GetParam() << " class " << klass->name << ": "
            << (vorn_class_has_failure(klass) ? class_failure(klass) : message_of(&error));
        vorn_error_cleanup(&error);
    }
}

TEST_P(ProgramReferences, ReferencedMembersResolve)
{
    VornImage *image = open(GetParam());
    ASSERT_NE(image, nullptr) << GetParam();
    for (uint32_t row = 1; row <= rows(image, VORN_TABLE_MEMBERREF); row++) {
        VornError error;
        error_init(&error);
        uint32_t ref = token(VORN_TABLE_MEMBERREF, row);
        bool found;
        // Fields and methods have separate lookups, and a token sent to the wrong one would not
        // resolve.
        if (is_field_ref(image, row)) {
            VornClass *owner = nullptr;
            found = vorn_field_from_token_checked(image, ref, &owner, nullptr, &error) != nullptr;
        } else {
            found = vorn_get_method_checked(image, ref, nullptr, nullptr, &error) != nullptr;
        }
        // An EXPECT lets the loop go on, so one run reports every unresolved row of the image.
        EXPECT_TRUE(found) << GetParam() << " MemberRef " << row << ": " << message_of(&error);
        vorn_error_cleanup(&error);
    }
    // Method instantiations always name methods, so no signature test is needed here.
    for (uint32_t row = 1; row <= rows(image, VORN_TABLE_METHODSPEC); row++) {
        VornError error;
        error_init(&error);
        bool found = vorn_get_method_checked(image, token(VORN_TABLE_METHODSPEC, row), nullptr, nullptr, &error);
        EXPECT_TRUE(found) << GetParam() << " MethodSpec " << row << ": " << message_of(&error);
        vorn_error_cleanup(&error);
    }
}

TEST_P(ProgramReferences, ReferencedTypesResolve)
{
    VornImage *image = open(GetParam());
    ASSERT_NE(image, nullptr) << GetParam();
    // One lookup serves both tables, since the table number inside the token tells it which kind
    // of row to read.
    for (int table : {VORN_TABLE_TYPEREF, VORN_TABLE_TYPESPEC}) {
        for (uint32_t row = 1; row <= rows(image, table); row++) {
            VornError error;
            error_init(&error);
            VornClass *klass = vorn_class_get_checked(image, token(table, row), &error);
            EXPECT_NE(klass, nullptr) << GetParam() << " table " << table << " row " << row << ": " << message_of(&error);
            vorn_error_cleanup(&error);
        }
    }
}

std::string test_name(const testing::TestParamInfo<std::string> &info)
{
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, which keeps the whole
    // path.
    std::string name = info.param.substr(info.param.find_last_of('/') + 1);
    // GoogleTest allows only letters, digits and underscores here, so "loop-sum.dll" becomes
    // "loop_sum_dll". Names must stay distinct after this replacement. The cast keeps negative
    // char values out of isalnum, where they are undefined.
    for (char &c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The path list is read while tests are being registered, before the environment starts the
// engine, so checked_programs must not depend on it.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramReferences, testing::ValuesIn(checked_programs()), test_name);

} // namespace
