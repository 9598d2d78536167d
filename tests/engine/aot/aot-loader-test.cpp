// The loader's checks on a module record: the usability tests one file-info field at a time (the
// last failure's message wins), the format version, and the loading steps on the engine started
// as the host starts it: a well-formed module is registered and serves its methods by token,
// while a missing or short data file, a table outside the data, a malformed image table or
// method entry make it unusable, and layout mismatches end the process with their assertion.
// Loading cases run in child processes over a copy of the fixture in a directory of their own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "engine/aot/aot-module.h"
#include "engine/aot/aot-runtime.h"
#include "engine/trampolines/trampolines.h"
#include "metadata/image/image.h"
#include "vm/tables/jit-info.h"
#include "sgen/api/sgen-vorn-info.h"
#include "support/child-process.h"
#include "support/host-start.h"

// Three groups of tests share this code. The first calls the usability and version checks directly
// on records built in memory. The second passes a change to `load_case`, which builds a record
// over the static arrays below, applies the change, loads the module in a child process and prints
// the outcome for the parent to match. The third, built only when `VORN_EXE` is defined, plants
// files beside a program and judges the `vorn` command by its exit code, its output and a mark
// file.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its unmangled C name, hence the C linkage, and
    // leaves out of its report the leaks that match the returned text.
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

// ---- Usability over records -------------------------------------------------------------

VornAotUsabilityFacts default_facts()
{
    // Value-initialisation leaves the facts not set here false, zero or null, so a case switches
    // on just the one it is about.
    VornAotUsabilityFacts f{};
    f.image_guid = "GUID-A";
    f.runtime_build = "build-1";
    f.gc_name = "sgen";
    f.safepoints_required = true;
    return f;
}

// Agrees with `default_facts` on every tested point, so a single change to either record is the
// sole cause of a failure. The two must be edited together: a new GUID here without the same one
// there would make the "as made" case fail.
VornAotFileInfo usable_info()
{
    VornAotFileInfo info{};
    info.version = VORN_AOT_FILE_VERSION;
    info.assembly_guid = "GUID-A";
    info.runtime_version = "";
    info.flags = VORN_AOT_FILE_FLAG_SAFEPOINTS;
    // A negative index means the module records no collector name, so the collector comparison is
    // not made. The "gc" case sets 0 to turn it on.
    info.gc_name_index = -1;
    return info;
}

TEST(AotUsability, EachFailedTestGivesItsMessageAndTheLastOneWins)
{
    // Each case changes a fresh pair of records, so no case depends on the one before it. Messages
    // are compared whole, including the newline that ends the collector message.
    struct Case {
        const char *what;
        std::function<void(VornAotFileInfo &, VornAotUsabilityFacts &)> change;
        const char *message;  // null: usable
    } cases[] = {
        {"as made", [](auto &, auto &) {}, nullptr},
        {"guid", [](auto &i, auto &) { i.assembly_guid = "GUID-B"; }, "doesn't match assembly"},
        {"runtime", [](auto &i, auto &) { i.runtime_version = "build-0"; },
         "compiled against runtime version 'build-0' while this runtime has version 'build-1'"},
        {"runtime any", [](auto &i, auto &) { i.runtime_version = ""; }, nullptr},
        {"full wanted", [](auto &, auto &f) { f.aot_only = true; }, "not compiled with --aot=full"},
        {"full given", [](auto &i, auto &) { i.flags |= VORN_AOT_FILE_FLAG_FULL_AOT; }, "compiled with --aot=full"},
        {"full both",
         [](auto &i, auto &f) {
             // Flag and fact must agree: either one alone is refused by the two cases above, and
             // both together are accepted.
             i.flags |= VORN_AOT_FILE_FLAG_FULL_AOT;
             f.aot_only = true;
         },
         nullptr},
        {"interp corlib",
         [](auto &, auto &f) {
             f.interp = true;
             f.corlib = true;
         },
         "not compiled with --aot=interp"},
        {"llvmonly", [](auto &, auto &f) { f.llvm_only = true; }, "not compiled with --aot=llvmonly"},
        {"llvm", [](auto &, auto &f) { f.llvm = true; }, "not compiled with --aot=llvm"},
        {"debugging", [](auto &, auto &f) { f.debugging = true; }, "not compiled for debugging"},
        {"cpu",
         [](auto &i, auto &f) {
             // The two masks share the bit 0x10 (0x10 & 0x30 = 0x10), so one excluded option in
             // use is enough for a refusal.
             i.opts = 0x10;
             f.excluded_opts = 0x30;
         },
         "compiled with unsupported CPU optimizations"},
        {"gc",
         [](auto &i, auto &f) {
             // The record holds only an index. The name to compare is handed in through the facts,
             // so both have to be set.
             i.gc_name_index = 0;
             f.module_gc_name = "boehm";
         },
         "compiled against GC boehm, while the current runtime uses GC sgen.\n"},
        {"safepoints", [](auto &i, auto &) { i.flags &= ~VORN_AOT_FILE_FLAG_SAFEPOINTS; },
         "not compiled with safepoints"},
        {"no safepoints needed",
         [](auto &i, auto &f) {
             // A module without safepoints is refused only when the runtime requires them. Here
             // the requirement is dropped along with the flag.
             i.flags &= ~VORN_AOT_FILE_FLAG_SAFEPOINTS;
             f.safepoints_required = false;
         },
         nullptr},
        {"code exec only", [](auto &i, auto &) { i.flags |= VORN_AOT_FILE_FLAG_CODE_EXEC_ONLY; },
         "compiled targeting a runtime configured as CODE_EXEC_ONLY"},
        {"guid then safepoints, last wins",
         [](auto &i, auto &) {
             // Both tests fail, and the safepoint message replaces the GUID message because the
             // checks go on after a failure.
             i.assembly_guid = "GUID-B";
             i.flags &= ~VORN_AOT_FILE_FLAG_SAFEPOINTS;
         },
         "not compiled with safepoints"},
    };
    for (const Case &k : cases) {
        VornAotFileInfo info = usable_info();
        VornAotUsabilityFacts facts = default_facts();
        k.change(info, facts);
        // Starts null so that a check that sets no message shows up as a failed comparison, and so
        // that the `free` below is harmless for usable cases.
        char *msg = nullptr;
        bool usable = vorn_aot_check_usable(&info, &facts, &msg);
        EXPECT_EQ(usable, k.message == nullptr) << k.what;
        if (k.message) {
            EXPECT_STREQ(msg, k.message) << k.what;
        }
        free(msg);
    }
}

// With no text the number comes from the record, and with text the record's number is not used.
// Text that is not wholly a number that fits gives -1: "18x" has a trailing letter, and the twenty
// nines exceed even 64 bits, so neither a partial nor a wrapped value may come back.
TEST(AotUsability, FormatVersionComesFromTheVersionTextWhenPresent)
{
    VornAotFileInfo info = usable_info();
    EXPECT_EQ(vorn_aot_format_version(nullptr, &info), 185);
    EXPECT_EQ(vorn_aot_format_version("184", &info), 184);
    EXPECT_EQ(vorn_aot_format_version("", &info), -1);
    EXPECT_EQ(vorn_aot_format_version("18x", &info), -1);
    EXPECT_EQ(vorn_aot_format_version("99999999999999999999", &info), -1);
}

// ---- Loading steps on the running engine ---------------------------------------------------

// A small module in this binary's own data: two methods, the second without code, the first at
// the start of a code range of 32 bytes; an image table naming the fixture.
uint8_t module_code[32];
// Two entries of five bytes, each an opcode byte and a 32-bit displacement. Method 1 therefore
// starts at byte 5, which is the byte the "not a call" case overwrites.
uint8_t method_addresses[2 * 5];
uint8_t image_table[256];  // a name, a 36-character GUID and the five words fit
uint8_t blob[8];  // at 0 the exception info of both methods: no flags, unwind position 0
// Offsets of the methods' exception info: two entries, groups of one, 16-bit index.
const uint8_t ex_info_offsets[] = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0};

// Writes an x86 near call, whose displacement counts from the end of the five-byte instruction. An
// entry at 100 with its target at 200 stores 200 - 105 = 95. Entry and target must lie within 2 GB
// of each other for the 32-bit cast to hold, as static arrays of one binary do here.
void put_call(uint8_t *entry, const uint8_t *target)
{
    entry[0] = 0xE8;
    int32_t rel = int32_t(target - (entry + 5));
    memcpy(entry + 1, &rel, 4);
}

// Lays out one image entry: a 32-bit count, the terminated strings, padding to a multiple of
// eight, then five zeroed 32-bit words. Returns the number of bytes used. The caller must provide
// the room, since the size of `out` is not passed in.
size_t write_image_table(uint8_t *out, const char *guid)
{
    // Bounds the one string of variable length, so that the whole table stays well inside the 256
    // bytes of `image_table`.
    if (strlen(guid) > 128)
        abort();
    size_t n = 0;
    uint32_t count = 1;
    memcpy(out, &count, 4);
    n = 4;
    for (const char *s : {"AotFixture", guid, "", ""}) {
        memcpy(out + n, s, strlen(s) + 1);
        n += strlen(s) + 1;
    }
    // Rounds up to the next multiple of eight: an offset of 54 becomes 56, and 56 stays 56.
    n = (n + 7) & ~size_t(7);
    memset(out + n, 0, 20);
    return n + 20;
}

// Needs a started engine, because it reads the collector's card table and the image's GUID. It
// also rewrites the shared address and image tables on each call, so a case's change must come
// after it or would be undone. The record points into those arrays and into the image, and is
// valid only as long as they are.
VornAotFileInfo module_info(VornImage *image)
{
    VornAotFileInfo info = usable_info();
    info.assembly_guid = image->guid;
    info.double_align = alignof(double);
    info.long_align = alignof(int64_t);
    info.generic_tramp_num = VORN_TRAMPOLINE_NUM;
    int shift = 0;
    mword mask = 0;
    // Taken from the running collector rather than written as constants, because the loader
    // asserts that module and runtime agree on them. The mask is cut to its low 32 bits, the width
    // that the loader's assertion compares.
    vorn_gc_get_card_table(&shift, &mask);
    info.card_table_shift_bits = uint32_t(shift);
    info.card_table_mask = uint32_t(mask);
    info.jit_code_start = module_code;
    info.jit_code_end = module_code + sizeof module_code;
    info.mem_end = info.jit_code_end;
    info.nmethods = 2;
    put_call(method_addresses, module_code);
    // The second entry calls the start of the address table itself, which marks a method without
    // code. Its displacement is -10, from the end of entry 1 at byte 10 back to byte 0.
    put_call(method_addresses + 5, method_addresses);
    info.method_addresses = method_addresses;
    write_image_table(image_table, image->guid);
    info.tables[VORN_AOT_TABLE_IMAGE_TABLE] = image_table;
    info.tables[VORN_AOT_TABLE_BLOB] = blob;
    info.tables[VORN_AOT_TABLE_EX_INFO_OFFSETS] = const_cast<uint8_t *>(ex_info_offsets);
    return info;
}

// Copies the fixture into a new directory and starts the engine on the copy; its image.
VornImage *start_on_fixture_copy(std::string *copy)
{
    // `mkdtemp` replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char dir_template[] = "/tmp/vorn-aot-XXXXXX";
    std::string dir = mkdtemp(dir_template);
    *copy = dir + "/AotFixture.exe";
    std::ifstream in(AOT_FIXTURE, std::ios::binary);
    // The output stream is a temporary, so the copy is flushed and closed at the end of this
    // statement, before the engine opens it.
    std::ofstream(*copy, std::ios::binary) << in.rdbuf();
    test_host_start::start_engine_as_host(dir.c_str(), copy->c_str());
    return test_host_start::open_assembly_image(copy->c_str());
}

// Takes the path of a file and deletes the directory that holds it, with everything inside:
// "/tmp/d/AotFixture.exe" removes "/tmp/d". Pass only files in a directory made for the test.
void remove_dir_of(const std::string &file)
{
    child::shell("rm -rf '" + file.substr(0, file.rfind('/')) + "'");
}

// The content is all zero bytes, so a data file made here can pass the size check but holds no
// usable table.
void write_file(const std::string &path, size_t size)
{
    std::ofstream(path, std::ios::binary) << std::string(size, '\0');
}

// Loads a module of the fixture's image after `change`; prints "usable" or the message.
int load_case(const std::function<void(VornAotFileInfo &, const std::string &)> &change)
{
    std::string copy;
    VornImage *image = start_on_fixture_copy(&copy);
    // Code 2 means that the fixture did not open. Usable and unusable modules both return 0, so
    // the tests tell those apart by the printed text.
    if (!image)
        return 2;
    VornAotFileInfo info = module_info(image);
    // Runs after the record is complete and before the module is made from it, so it may alter the
    // record, the static tables or the files beside the copy.
    change(info, copy);
    VornAotModule *amodule = vorn_aot_module_new(nullptr, strdup("AotFixture.exe.so"), &info);
    char *msg = nullptr;
    // Only a data file is read from the directory; a case that ends the process leaves none.
    bool reads_data = info.flags & VORN_AOT_FILE_FLAG_SEPARATE_DATA;
    if (!reads_data)
        remove_dir_of(copy);
    vorn_aot_load_checked(amodule, image, nullptr, &msg);
    if (reads_data)
        remove_dir_of(copy);
    // A null message is the sign of a usable module. The lookups below run only in that case.
    if (msg) {
        printf("unusable: %s\n", msg);
        return 0;
    }
    VornError error;
    // The top byte 0x06 names the method table and the rest is a row counted from 1, so rows 1 and
    // 2 are entries 0 and 1 of the address table. Row 3 is past `nmethods`.
    void *first = vorn_aot_get_method_from_token(image, 0x06000001, &error);
    void *second = vorn_aot_get_method_from_token(image, 0x06000002, &error);
    void *beyond = vorn_aot_get_method_from_token(image, 0x06000003, &error);
    bool registered = vorn_aot_image_module(image) == amodule;
    // Every flag prints 1 when the result is as wanted. For `second` and `beyond` that means a
    // null pointer, not a method found.
    printf("usable registered=%d first=%d second=%d beyond=%d\n", registered, first == module_code, second == nullptr,
           beyond == nullptr);
    // The only method with code is the last of the range: it ends at the range's end.
    VornJitInfo *ji = vorn_aot_find_jit_info(image, module_code + 5);
    bool whole = ji && ji->code_start == module_code && ji->code_size == int32_t(sizeof module_code) && ji->from_aot;
    // The code covers offsets 0 to 31, so offset 33 belongs to no method and the lookup must give
    // null.
    printf("jit-info whole=%d past-end=%d\n", whole, vorn_aot_find_jit_info(image, module_code + 33) == nullptr);
    return 0;
}

// Each case has a process to itself, since it starts an engine and may install a hook or overwrite
// the static tables. None of that reaches the next case.
TEST(AotLoader, EachMalformedPartMakesTheModuleUnusable)
{
    using Change = std::function<void(VornAotFileInfo &, const std::string &)>;
    // `expected` is a part of the output, not the whole. The first two cases make the same empty
    // change because each checks a different one of the two lines printed for a usable module.
    struct Case {
        const char *what;
        Change change;
        const char *expected;
    } cases[] = {
        {"well formed", [](auto &, auto &) {}, "usable registered=1 first=1 second=1 beyond=1"},
        {"jit info", [](auto &, auto &) {}, "jit-info whole=1 past-end=1"},
        {"version", [](auto &i, auto &) { i.version = 184; },
         "unusable: wrong file format version (expected 185 got 184)"},
        {"guid", [](auto &i, auto &) { i.assembly_guid = "not-the-fixture"; }, "unusable: doesn't match assembly"},
        {"data file missing", [](auto &i, auto &) { i.flags |= VORN_AOT_FILE_FLAG_SEPARATE_DATA; },
         "unusable: data file '%s.aotdata' is missing"},
        {"data file short",
         [](auto &i, auto &copy) {
             // One byte short of the declared size (4095 against 4096), which is the boundary of
             // the size check.
             i.flags |= VORN_AOT_FILE_FLAG_SEPARATE_DATA;
             i.datafile_size = 4096;
             write_file(copy + ".aotdata", 4095);
         },
         "unusable: data file '%s.aotdata' is shorter than 4096 bytes"},
        {"table outside data",
         [](auto &i, auto &copy) {
             // The file has exactly the declared 64 bytes, so the size check passes and the offset
             // of 65 is what fails.
             i.flags |= VORN_AOT_FILE_FLAG_SEPARATE_DATA;
             i.datafile_size = 64;
             i.table_offsets[VORN_AOT_TABLE_EX_INFO_OFFSETS] = 65;
             write_file(copy + ".aotdata", 64);
         },
         "unusable: table 4 lies outside the data file"},
        {"image table in empty data",
         [](auto &i, auto &copy) {
             // The table offsets are all still 0, which lies inside the file, so the range check
             // passes. With separate data the image table is read from these zero bytes and not
             // from `image_table`, and it is rejected there.
             i.flags |= VORN_AOT_FILE_FLAG_SEPARATE_DATA;
             i.datafile_size = 64;
             write_file(copy + ".aotdata", 64);
         },
         "unusable: the image table is malformed"},
        {"host supplies no data",
         [](auto &i, auto &) {
             i.flags |= VORN_AOT_FILE_FLAG_SEPARATE_DATA;
             i.datafile_size = 64;
             // The lambda captures nothing, which lets it convert to the plain function pointer
             // the hook takes.
             vorn_install_load_aot_data_hook([](VornAssembly *, int, void *, void **) -> void * { return nullptr; },
                                             nullptr, nullptr);
         },
         "unusable: the host supplied no data for"},
        {"host supplies the data",
         [](auto &i, auto &) {
             // No file beside the image: the data can only come from the host's hook.
             i.flags |= VORN_AOT_FILE_FLAG_SEPARATE_DATA;
             i.datafile_size = 64;
             vorn_install_load_aot_data_hook(
                 [](VornAssembly *, int size, void *, void **handle) -> void * {
                     // Static, because the loader goes on reading the buffer after the hook has
                     // returned.
                     static uint8_t zeros[64];
                     *handle = nullptr;
                     // Never hands out less than was asked for: 64 bytes are granted and a larger
                     // request gets null. Reaching the image table error shows that the buffer was
                     // accepted as the data.
                     return size <= int(sizeof zeros) ? zeros : nullptr;
                 },
                 nullptr, nullptr);
         },
         "unusable: the image table is malformed"},
        {"table outside module", [](auto &i, auto &) { i.tables[VORN_AOT_TABLE_CLASS_NAME] = (void *)0x10; },
         "unusable: table 1 lies outside the module"},
        {"method entry not a call", [](auto &, auto &) { method_addresses[5] = 0x90; },
         "unusable: method 1 has a malformed address entry"},
        {"method outside code", [](auto &, auto &) { put_call(method_addresses + 5, module_code + 32); },
         "unusable: method 1 has a malformed address entry"},
        {"more extra methods", [](auto &i, auto &) { i.nextra_methods = 3; },
         "unusable: more extra methods than methods"},
        {"gc name outside blob", [](auto &i, auto &) { i.gc_name_index = 0x7ffffff0; },
         "unusable: the collector name lies outside the blob"},
    };
    for (const Case &k : cases) {
        std::string copy;
        child::End end = child::run([&] { return load_case(k.change); }, 60);
        // Stops the whole test at the first child that does not exit with 0, since its output
        // would say nothing about the message under test.
        ASSERT_EQ(child::exit_code(end), 0) << k.what << "\n" << end.output;
        std::string expected = k.expected;
        // The marker is not a format here, only a place to cut. "data file '%s.aotdata' is
        // missing" is matched as the text before the marker and the text from two characters after
        // it.
        size_t at = expected.find("%s");
        if (at != std::string::npos) {
            // The copy's directory is the child's; match the message around it.
            EXPECT_TRUE(child::has(end.output, expected.substr(0, at).c_str())) << k.what << "\n" << end.output;
            EXPECT_TRUE(child::has(end.output, expected.substr(at + 2).c_str())) << k.what << "\n" << end.output;
        } else {
            EXPECT_TRUE(child::has(end.output, k.expected)) << k.what << "\n" << end.output;
        }
    }
}

// These mismatches must end the process instead of giving a message, so the child has to exit with
// a code other than 0. Each change differs from the value `module_info` took from the running
// engine; flipping the lowest mask bit, for example, differs whatever the mask is.
TEST(AotLoader, LayoutMismatchesAreFatalAssertions)
{
    struct Case {
        const char *what;
        std::function<void(VornAotFileInfo &, const std::string &)> change;
        const char *assertion;
    } cases[] = {
        {"trampoline kinds", [](auto &i, auto &) { i.generic_tramp_num = 6; },
         "info->generic_tramp_num == VORN_TRAMPOLINE_NUM"},
        {"card mask", [](auto &i, auto &) { i.card_table_mask ^= 1; },
         "info->card_table_mask == GPOINTER_TO_UINT (card_table_mask)"},
        {"double alignment", [](auto &i, auto &) { i.double_align = 4; }, "info->double_align == align_double"},
    };
    for (const Case &k : cases) {
        child::End end = child::run([&] { return load_case(k.change); }, 60);
        EXPECT_NE(child::exit_code(end), 0) << k.what;
        // The exit code alone would not do, because a fixture that fails to open also gives a code
        // other than 0. The assertion's text ties the exit to the intended check.
        EXPECT_TRUE(child::has(end.output, k.assertion)) << k.what << "\n" << end.output;
        // "usable" is also part of "unusable", so this rules out both outcome lines: the process
        // ended before the load returned.
        EXPECT_FALSE(child::has(end.output, "usable")) << k.what;
    }
}

// ---- vorn with libraries planted beside a program -----------------------------------------

#ifdef VORN_EXE
// A directory holding a copy of the fixture, removed with the record.
struct PlantedRun {
    // `dir` owns the directory, and an empty `dir` means there is nothing to remove. `program` and
    // `mark` are paths inside it; `mark` is the file whose presence shows that the planted
    // library's initialiser ran.
    std::string dir, program, mark;
    PlantedRun() = default;
    PlantedRun(PlantedRun &&other) noexcept : dir(std::move(other.dir)), program(other.program), mark(other.mark)
    {
        // A moved-from string has no guaranteed content, so it is emptied explicitly. Otherwise
        // the old record's destructor could delete the directory that the new record now owns.
        other.dir.clear();
    }
    ~PlantedRun()
    {
        if (!dir.empty())
            child::shell("rm -rf '" + dir + "'");
    }
};

// Copies the fixture to "prog.exe" and, unless `library` is null, the library to "prog.exe.so",
// the name under which the loader looks for the program's module.
PlantedRun plant(const char *library)
{
    char dir_template[] = "/tmp/vorn-aot-plant-XXXXXX";
    PlantedRun r;
    r.dir = mkdtemp(dir_template);
    r.program = r.dir + "/prog.exe";
    r.mark = r.dir + "/initialiser-ran";
    std::ifstream in(AOT_FIXTURE, std::ios::binary);
    std::ofstream(r.program, std::ios::binary) << in.rdbuf();
    if (library) {
        std::ifstream lib(library, std::ios::binary);
        std::ofstream(r.program + ".so", std::ios::binary) << lib.rdbuf();
    }
    return r;
}

// The loader's traces, on standard error.
constexpr char TRACE_AOT[] = "VORN_LOG_LEVEL=debug VORN_LOG_MASK=aot";

// The variables stand before the command and so apply to this run alone. Standard error is merged
// into the output because the loader's traces go there. `timeout` ends a hanging run with 124,
// which cannot be taken for the program's 42.
child::End run_vorn(const PlantedRun &r, const char *option, const char *env = "")
{
    std::string cmd = std::string(env) + " VORN_TEST_PLANT_MARK='" + r.mark + "' timeout 60 '" VORN_EXE "' " + option +
                      " '" + r.program + "' 2>&1";
    return child::shell(cmd);
}

// Any failure of `stat` counts as absent, not just a missing file.
bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The exit code 42 shows that the program itself ran. The absent mark shows that the library was
// not even opened, since opening it would have run its initialiser.
TEST(AotVorn, WithoutTheOptionAPlantedLibraryIsNeverLoaded)
{
    PlantedRun r = plant(PLANTED_INITIALISER);
    child::End end = run_vorn(r, "");
    EXPECT_EQ(child::exit_code(end), 42) << end.output;
    EXPECT_FALSE(exists(r.mark)) << "the planted library's initialiser ran";
}

TEST(AotVorn, OptedInALibraryWithoutFileInfoCountsAsNoModule)
{
    PlantedRun r = plant(PLANTED_INITIALISER);
    child::End end = run_vorn(r, "--precompiled", TRACE_AOT);
    EXPECT_EQ(child::exit_code(end), 42) << end.output;
    // The mark must exist here: the library has to be opened before its exports can be searched,
    // so its initialiser runs even though it turns out to be no module.
    EXPECT_TRUE(exists(r.mark));
    EXPECT_TRUE(child::has(end.output, ("AOT: module " + r.program + ".so exports no vorn_aot_file_info").c_str()))
        << end.output;
}

// The core library is the first assembly loaded, and it has no module either.
TEST(AotVorn, PrecompiledOnlyWithoutAModuleIsFatalAndNormalModeRunsTheJit)
{
    PlantedRun r = plant(nullptr);
    child::End end = run_vorn(r, "--precompiled", TRACE_AOT);
    EXPECT_EQ(child::exit_code(end), 42) << end.output;
    EXPECT_TRUE(child::has(end.output, ("AOT: image '" + r.program + ".so' not found: ").c_str())) << end.output;
    // Same directory, stricter option: what was only a trace in the run above now ends the process
    // before the program can return 42.
    end = run_vorn(r, "--precompiled-only");
    EXPECT_NE(child::exit_code(end), 42);
    // The message is matched in pieces around the path of the core library, which depends on the
    // installation.
    EXPECT_TRUE(child::has(end.output, "Failed to load AOT module '")) << end.output;
    EXPECT_TRUE(child::has(end.output, "System.Private.CoreLib.dll') in aot-only mode.")) << end.output;
    EXPECT_TRUE(child::has(end.output, "in aot-only mode.")) << end.output;
}

// With `--precompiled` a refused module is not fatal. The reason is traced and the program still
// ends with 42, as it does with no module at all.
TEST(AotVorn, AModuleOfAnotherFormatVersionIsRefused)
{
    PlantedRun r = plant(MODULE_V184);
    child::End end = run_vorn(r, "--precompiled", TRACE_AOT);
    EXPECT_EQ(child::exit_code(end), 42) << end.output;
    EXPECT_TRUE(child::has(end.output, ("AOT: module " + r.program +
                                        ".so is unusable: wrong file format version (expected 185 got 184).")
                                           .c_str()))
        << end.output;
}
#endif

}  // namespace
