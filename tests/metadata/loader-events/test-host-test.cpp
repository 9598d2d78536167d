// Tests of the test host that tests, tools, fuzz targets and benchmarks load assemblies with:
// the files it probes for a reference (names and cultures from images never leave a search
// directory), and, in a child process of its own because the host starts process-wide layers
// once, references found through its hooks in search-path order, the core library's directory
// joining the path, and images loaded from memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "metadata/assembly-load-context.h"
#include "metadata/assembly-name.h"
#include "metadata/assembly.h"
#include "metadata/metadata-services.h"
#include "metadata/metadata-tables.h"
#include "support/pe-image-builder.h"
#include "support/test-host.h"

namespace {

using pe_builder::Bytes;
using Paths = std::vector<std::string>;

// One probe_paths call and its answer. Both strings may be null, and expected is compared as a
// vector, so the order of the paths counts as well as their presence.
struct ProbeCase {
    const char *name;
    const char *culture;
    Paths expected;
};

// Each search directory yields two candidates, all of one directory's before the next one's. A
// null and an empty culture give the same list, while a real culture becomes a subdirectory: "fr"
// under "/a" gives "/a/fr/Lib.resources.dll" first.
TEST(TestHostProbePaths, EachDirectoryGivesDllThenExe)
{
    const Paths dirs = {"/a", "b"};
    const ProbeCase cases[] = {
        {"Lib", nullptr, {"/a/Lib.dll", "/a/Lib.exe", "b/Lib.dll", "b/Lib.exe"}},
        {"Lib", "", {"/a/Lib.dll", "/a/Lib.exe", "b/Lib.dll", "b/Lib.exe"}},
        {"Lib.resources", "fr", {"/a/fr/Lib.resources.dll", "/a/fr/Lib.resources.exe", "b/fr/Lib.resources.dll",
                                 "b/fr/Lib.resources.exe"}},
        // A culture of one dot names the directory itself.
        {"Lib", ".", {"/a/./Lib.dll", "/a/./Lib.exe", "b/./Lib.dll", "b/./Lib.exe"}},
    };
    for (const ProbeCase &c : cases)
        EXPECT_EQ(test_host::probe_paths(dirs, c.name, c.culture), c.expected)
            << c.name << " / " << (c.culture ? c.culture : "(null)");
}

// A refused name or culture empties the whole list instead of dropping single candidates. The test
// is on the text, not on where the path would end up: "Lib..x" stays inside the directory and
// "fr/.." leads back to it, yet both are refused.
TEST(TestHostProbePaths, NamesAndCulturesThatLeaveTheDirectoryAreNotProbed)
{
    const Paths dirs = {"/a"};
    const ProbeCase cases[] = {
        {"../Lib", nullptr, {}}, {"sub/Lib", nullptr, {}}, {"/etc/Lib", nullptr, {}}, {"Lib/", nullptr, {}},
        {"", nullptr, {}},       {nullptr, nullptr, {}},   {"Lib", "..", {}},
        {"Lib", "../fr", {}},    {"Lib", "fr/..", {}},     {"Lib", "/tmp", {}},
        // The engine's rule for a name from an image: no separator of either kind, no "..".
        {"..", nullptr, {}},     {"..\\Lib", nullptr, {}}, {"a\\b", nullptr, {}},   {"Lib..x", nullptr, {}},
        {"Lib", "fr\\..", {}}, {"Lib", "..\\..", {}},
    };
    // Null is replaced in the message because streaming a null char pointer is undefined.
    for (const ProbeCase &c : cases)
        EXPECT_TRUE(test_host::probe_paths(dirs, c.name, c.culture).empty())
            << (c.name ? c.name : "(null)") << " / " << (c.culture ? c.culture : "(null)");
    EXPECT_TRUE(test_host::probe_paths({}, "Lib", nullptr).empty());
}

TEST(TestHostDirectoryOf, DirectoryPartOrDot)
{
    // The root keeps its slash, so "/Lib.dll" gives "/" and not an empty string; a path with no
    // slash, the empty one included, gives ".".
    const std::pair<const char *, const char *> cases[] = {
        {"/x/y/Lib.dll", "/x/y"}, {"y/Lib.dll", "y"}, {"Lib.dll", "."}, {"/Lib.dll", "/"}, {"", "."}};
    for (auto [path, dir] : cases)
        EXPECT_EQ(test_host::directory_of(path), dir) << path;
}

// The bytes of an assembly named name with a Module row, a "<Module>" type and, when given, one
// AssemblyRef naming reference.
Bytes assembly_bytes(const std::string &name, const char *reference = nullptr)
{
    using pe_builder::put16;
    using pe_builder::put32;
    pe_builder::Heaps heaps;
    pe_builder::TablesSpec tables;
    Bytes module;
    // The list is of uint32_t because add_string's offset sits among the constants; each column is
    // then narrowed to the two bytes the row uses.
    for (uint32_t column : {0u, heaps.add_string(name + ".dll"), 1u, 0u, 0u})
        put16(module, static_cast<uint16_t>(column));
    tables.rows[VORN_TABLE_MODULE] = 1;
    tables.row_data[VORN_TABLE_MODULE] = module;
    Bytes type;
    // A TypeDef row opens with four bytes of flags, then name, namespace, base type, first field
    // and first method. The last two are 1-based, and with no Field or Method rows an index of 1
    // points just past the end, so the type owns none.
    put32(type, 0);
    for (uint32_t column : {heaps.add_string("<Module>"), 0u, 0u, 1u, 1u})
        put16(type, static_cast<uint16_t>(column));
    tables.rows[VORN_TABLE_TYPEDEF] = 1;
    tables.row_data[VORN_TABLE_TYPEDEF] = type;
    Bytes assembly;
    // The Assembly row starts with a four-byte hash algorithm, which the AssemblyRef row below
    // does not have; from the version on, the two run alike up to the culture.
    put32(assembly, 0x8004);
    for (uint16_t part : {1, 0, 0, 0})
        put16(assembly, part);
    put32(assembly, 0);
    for (uint32_t column : {0u, heaps.add_string(name), 0u})
        put16(assembly, static_cast<uint16_t>(column));
    tables.rows[VORN_TABLE_ASSEMBLY] = 1;
    tables.row_data[VORN_TABLE_ASSEMBLY] = assembly;
    if (reference) {
        Bytes ref;
        for (uint16_t part : {1, 0, 0, 0})
            put16(ref, part);
        put32(ref, 0);
        for (uint32_t column : {0u, heaps.add_string(reference), 0u, 0u})
            put16(ref, static_cast<uint16_t>(column));
        tables.rows[VORN_TABLE_ASSEMBLYREF] = 1;
        tables.row_data[VORN_TABLE_ASSEMBLYREF] = ref;
    }
    pe_builder::ImageSpec blueprint;
    blueprint.metadata = pe_builder::build_metadata(pe_builder::standard_metadata(tables, heaps));
    return pe_builder::build_image(blueprint);
}

bool write_file(const std::string &path, const Bytes &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    bool written = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, because written is tested last. A failing
    // fclose also counts as failure, since buffered bytes may reach the disk only then.
    return file && fclose(file) == 0 && written;
}

// Reports a failed check of the child process on stderr; the child's exit status is the count.
int failures;
// Used in place of gtest assertions because the checks run in a child process, whose assertion
// results do not reach the parent; the exit status does. A failed check does not stop the run, so
// later code must guard its own pointers.
void check(bool ok, const std::string &what)
{
    if (!ok) {
        fprintf(stderr, "failed: %s\n", what.c_str());
        failures++;
    }
}

// Resolves the zero-based AssemblyRef row and describes the outcome as text, so that a failed
// check can print it.
std::string found_file(VornImage *image, int index)
{
    vorn_assembly_load_reference(image, index);
    VornAssembly *found = image->references ? image->references[index] : nullptr;
    // REFERENCE_MISSING is a marker stored in the slot, not an assembly, so it has to be ruled out
    // before found->image is read.
    if (!found || found == REFERENCE_MISSING)
        return "(none)";
    return found->image->filename ? found->image->filename : "(no file)";
}

// Layout: app/App.dll names Lib; first/Lib.exe, second/Lib.dll and Lib.dll beside first/ (reached
// only by a name holding "../").
void references_resolve_in_search_order(const std::string &root)
{
    for (const char *dir : {"/app", "/first", "/second"})
        check(mkdir((root + dir).c_str(), 0700) == 0, std::string("mkdir ") + dir);
    check(write_file(root + "/app/App.dll", assembly_bytes("App", "Lib")), "App.dll written");
    check(write_file(root + "/first/Lib.exe", assembly_bytes("Lib")), "first/Lib.exe written");
    check(write_file(root + "/second/Lib.dll", assembly_bytes("Lib")), "second/Lib.dll written");
    // This file makes the "../Outside" probe meaningful: first/../Outside.dll really exists, so a
    // null answer comes from refusing the name and not from an absent file.
    check(write_file(root + "/Outside.dll", assembly_bytes("Outside")), "Outside.dll written");

    // Started twice to check that a repeated start does no harm.
    test_host::start();
    test_host::start();
    test_host::add_search_dir(root + "/first");
    test_host::add_search_dir(root + "/second");
    // Adding first/ again must neither duplicate it nor move it behind second/.
    test_host::add_search_dir(root + "/first");
    check(test_host::search_dirs() == Paths{root + "/first", root + "/second"}, "search path keeps first places");

    VornAssembly *app = test_host::open_assembly(vorn_alc_get_default(), root + "/app/App.dll");
    check(app != nullptr, "App.dll opens");
    if (!app)
        return;
    std::string found = found_file(app->image, 0);
    // Directory order outranks extension order: .dll is tried before .exe within one directory,
    // but first/Lib.exe still beats second/Lib.dll. Nothing called Lib lies beside App.dll, so the
    // search path has to supply it.
    check(found == root + "/first/Lib.exe", "Lib found in the first directory, not " + found);
    VornAssemblyName lib;
    check(vorn_assembly_name_parse("Lib", &lib), "Lib parses");
    VornAssembly *joined = vorn_alc_find_assembly(vorn_alc_get_default(), &lib);
    // The filename is tested for null before the comparison, as comparing a std::string with a
    // null pointer is undefined.
    check(joined && joined->image->filename && root + "/first/Lib.exe" == joined->image->filename,
          "the loaded reference joined the default context");
    vorn_assembly_name_free_internal(&lib);

    check(test_host::probe(vorn_alc_get_default(), "../Outside", nullptr) == nullptr, "../Outside not probed");
    check(test_host::probe(vorn_alc_get_default(), "Missing", nullptr) == nullptr, "Missing not found");
}

// Runs after references_resolve_in_search_order in the same process, so the search path already
// has entries and the new directory is looked for at its back.
void corlib_and_memory_images(const std::string &root)
{
    // The directory "none" is not created, so the load fails, yet its directory is still expected
    // to join the search path.
    check(test_host::load_corlib(root + "/none/System.Private.CoreLib.dll") == nullptr, "missing core library");
    Paths dirs = test_host::search_dirs();
    check(!dirs.empty() && dirs.back() == root + "/none", "the core library's directory joins the path");

    Bytes bytes = assembly_bytes("InMemory");
    VornImage *image = test_host::load_image(bytes.data(), static_cast<uint32_t>(bytes.size()), "in-memory-1");
    check(image && image->assembly && image->assembly->image == image, "image loaded from memory as an assembly");
    VornAssemblyName name;
    check(vorn_assembly_name_parse("InMemory", &name), "InMemory parses");
    // image is tested again because a failed check above does not return.
    check(image && vorn_alc_find_assembly(vorn_alc_get_default(), &name) == image->assembly,
          "the image's assembly is in the default context");
    vorn_assembly_name_free_internal(&name);
    Bytes junk(64, 0x5a);
    check(test_host::load_image(junk.data(), static_cast<uint32_t>(junk.size()), "in-memory-2") == nullptr,
          "bytes that are no image are refused");
}

void remove_tree(const std::string &root)
{
    // rmdir removes only empty directories, so the files go first and the root, the empty entry,
    // goes last. A new file or directory in the layout must be added here too. Results are
    // ignored, so entries that were not created do no harm.
    for (const char *file : {"/app/App.dll", "/first/Lib.exe", "/second/Lib.dll", "/Outside.dll"})
        unlink((root + file).c_str());
    for (const char *dir : {"/app", "/first", "/second", ""})
        rmdir((root + dir).c_str());
}

TEST(TestHostLoading, ReferencesCorlibAndMemoryImagesInAChildProcess)
{
    // The threadsafe style runs the test binary afresh for the child instead of continuing from a
    // bare fork, so the host's process-wide start-up begins from a clean process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs only in the child and must end in _exit, which skips exit handlers and static
    // destructors. Status 100 marks a missing temporary directory; otherwise the status is the
    // number of failed checks, and 0 is the pass. The empty pattern accepts whatever the child
    // wrote to stderr.
    EXPECT_EXIT(
        {
            std::string root = testing::TempDir() + "vorn-host-XXXXXX";
            if (!mkdtemp(root.data()))
                _exit(100);
            references_resolve_in_search_order(root);
            corlib_and_memory_images(root);
            remove_tree(root);
            _exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
