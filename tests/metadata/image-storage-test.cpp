// Image storage, registry and lifetime: sharing by path and by buffer, symbolic links, load
// contexts, the debugging switch that keeps closed images, image-owned memory, files of
// multi-file assemblies, module constructors, resources and public keys. (The two close steps
// with references, hooks and caches are checked with the loader events, in loader-events/.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "eglib/glib.h"
#include "image-test-support.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image.h"

using namespace pe_builder;
using namespace image_test;

namespace {

// Runs prepare() before each test and gives each its own directory. Locals of a test body are
// destroyed before the fixture, so images held there in an ImagePtr go before dir does.
class ImageStorage : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
    TempDir dir;
};

TEST_F(ImageStorage, SamePathInOneContextIsOneImage)
{
    std::string file = dir.write("a.dll", minimal_image());
    VornAssemblyLoadContext *alc = vorn_alc_create();
    // Starts as an error so that the later check for VORN_IMAGE_OK proves the call wrote the
    // status.
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    VornImage *first = vorn_image_open_a_lot(alc, file.c_str(), &status, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    // Copied because the registry is still searched by this name after the last close, when
    // first->name may no longer be read.
    std::string name = first->name;
    status = VORN_IMAGE_ERROR_ERRNO;
    VornImage *second = vorn_image_open_a_lot(alc, file.c_str(), &status, nullptr);
    EXPECT_EQ(second, first);
    // Both opens returned the same pointer, and each added a reference that needs its own close.
    EXPECT_EQ(first->ref_count, 2);
    EXPECT_EQ(status, VORN_IMAGE_OK); // set also when the image was already registered
    EXPECT_EQ(registered(alc, name), first);
    EXPECT_EQ(registered(vorn_alc_get_default(), name), nullptr) << "each context has its own registry";
    // Takes the count from 2 to 1, so the image stays registered until the second close.
    vorn_image_close(second);
    EXPECT_EQ(registered(alc, name), first);
    vorn_image_close(first);
    EXPECT_EQ(registered(alc, name), nullptr);
}

TEST_F(ImageStorage, AssemblyNameKeepsTheFirstImageRegistered)
{
    std::string one = dir.write("one.dll", assembly_image("Shared"));
    std::string two = dir.write("two.dll", assembly_image("Shared"));
    VornAssemblyLoadContext *alc = vorn_alc_create();
    ImagePtr first(vorn_image_open_a_lot(alc, one.c_str(), nullptr, nullptr));
    ImagePtr second(vorn_image_open_a_lot(alc, two.c_str(), nullptr, nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second open does not replace the entry for the assembly name, though the second image is
    // still found by its own file name.
    EXPECT_EQ(registered_by_assembly(alc, "Shared"), first.get());
    EXPECT_EQ(registered(alc, second->name), second.get());
    // The second image has the same assembly name but does not move up into the freed entry: the
    // lookup gives null while that image is still open.
    first.reset();
    EXPECT_EQ(registered_by_assembly(alc, "Shared"), nullptr) << "closing the first frees the name";
    EXPECT_EQ(registered(alc, second->name), second.get());
}

TEST_F(ImageStorage, SymbolicLinkFindsTheTargetImage)
{
    std::string file = dir.write("target.dll", minimal_image());
    std::string link = dir.path() + "/link.dll";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    VornAssemblyLoadContext *alc = vorn_alc_create();
    // The target is opened first, so the image carries the target's name and opening the link has
    // to arrive at that registered image.
    ImagePtr direct(vorn_image_open_a_lot(alc, file.c_str(), nullptr, nullptr));
    ImagePtr linked(vorn_image_open_a_lot(alc, link.c_str(), nullptr, nullptr));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(linked.get(), direct.get());
    EXPECT_EQ(std::string(direct->name).find("target.dll") != std::string::npos, true);
}

TEST_F(ImageStorage, TwoContextsShareOneStorage)
{
    std::string file = dir.write("b.dll", minimal_image());
    // A new context for each open means neither registry can supply the other's image; what the
    // two have in common can only come from the storage.
    ImagePtr a(vorn_image_open_a_lot(vorn_alc_create(), file.c_str(), nullptr, nullptr));
    ImagePtr b(vorn_image_open_a_lot(vorn_alc_create(), file.c_str(), nullptr, nullptr));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->storage, b->storage);
    // The storage counts the images that use it, one for each context here, apart from each
    // image's own ref_count.
    EXPECT_EQ(a->storage->ref_count, 2u);
    EXPECT_EQ(a->raw_data, b->raw_data);
}

TEST_F(ImageStorage, OpenFailures)
{
    // Set before each checked open to a value other than the expected one, so a status left
    // unwritten would fail the test.
    VornImageOpenStatus status = VORN_IMAGE_OK;
    EXPECT_EQ(vorn_image_open_a_lot(nullptr, (dir.path() + "/missing.dll").c_str(), &status, nullptr), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_ERROR_ERRNO);
    // A file that exists but has no bytes counts as an invalid image, not as a system error like
    // the missing file above.
    std::string empty = dir.write("empty.dll", {});
    status = VORN_IMAGE_OK;
    EXPECT_EQ(vorn_image_open_a_lot(nullptr, empty.c_str(), &status, nullptr), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
    // 300 bytes is well over the 128-byte minimum, so the content is refused and not the length.
    std::string junk = dir.write("junk.dll", Bytes(300, 'x'));
    status = VORN_IMAGE_OK;
    EXPECT_EQ(vorn_image_open_a_lot(nullptr, junk.c_str(), &status, nullptr), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
    // Must exist before the call below, as it counts the messages logged from here on.
    LogCapture log;
    EXPECT_EQ(vorn_image_open_a_lot(nullptr, nullptr, &status, nullptr), nullptr);
    EXPECT_EQ(log.count_containing("assertion 'fname != NULL' failed"), 1);
}

TEST_F(ImageStorage, BuffersWithoutNamesAndSharedBuffers)
{
    Bytes bytes = minimal_image();
    Bytes copy = bytes;
    // Equal bytes in two separate vectors, opened without names: each image gets a name and a
    // storage of its own, so equal content alone does not lead to sharing.
    ImagePtr a(open_bytes(bytes));
    ImagePtr b(open_bytes(copy));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STRNE(a->name, b->name);
    EXPECT_NE(a->storage, b->storage);
    // The same buffer, not copied, opened in two contexts: one storage.
    char *data = reinterpret_cast<char *>(bytes.data());
    // The image reads straight from this buffer, so bytes must outlive c and d. It does, being
    // declared before them and therefore destroyed after them.
    ImagePtr c(vorn_image_open_from_data_internal(vorn_alc_create(), data, uint32_t(bytes.size()),
                                                  false, nullptr, false, nullptr, nullptr));
    ImagePtr d(vorn_image_open_from_data_internal(vorn_alc_create(), data, uint32_t(bytes.size()),
                                                  false, nullptr, false, nullptr, nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->storage, d->storage);
    // Pointer equality shows that the data was used in place.
    EXPECT_EQ(c->raw_data, data);
    // Pins only the "data-" prefix; the remainder is compared with itself because the generated
    // part is not fixed.
    EXPECT_EQ(std::string(c->name), "data-" + std::string(c->name).substr(5));
}

TEST_F(ImageStorage, NamedBuffersWithDifferentBytesKeepTheirOwnBytes)
{
    Heaps heaps_a, heaps_b;
    TablesSpec tables;
    // The flag selects the format, which makes the two images easy to tell apart later: false
    // gives PE32 (magic 0x10B), true gives PE32+ (0x20B).
    Bytes a_bytes = minimal_image(false);
    Bytes b_bytes = minimal_image(true);
    ImagePtr a(vorn_image_open_from_data_internal(vorn_alc_create(), reinterpret_cast<char *>(a_bytes.data()),
                                                  uint32_t(a_bytes.size()), true, nullptr, false, "lib", "lib.dll"));
    // Same names as for the first image but other bytes. Sharing by name alone would hand this
    // image the PE32 data.
    ImagePtr b(vorn_image_open_from_data_internal(vorn_alc_create(), reinterpret_cast<char *>(b_bytes.data()),
                                                  uint32_t(b_bytes.size()), true, nullptr, false, "lib", "lib.dll"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->storage, b->storage);
    // The magic values show that each image was parsed from its own bytes.
    EXPECT_EQ(b->image_info->cli_header.pe.pe_magic, 0x20B);
    EXPECT_EQ(a->image_info->cli_header.pe.pe_magic, 0x10B);
    // Same name and same bytes share.
    Bytes a_again = a_bytes;
    // The bytes come from a different vector, so the match with the first storage rests on name
    // and content, not on the buffer address.
    ImagePtr c(vorn_image_open_from_data_internal(vorn_alc_create(), reinterpret_cast<char *>(a_again.data()),
                                                  uint32_t(a_again.size()), true, nullptr, false, "lib", "lib.dll"));
    EXPECT_EQ(c->storage, a->storage);
}

TEST_F(ImageStorage, NullArgumentsAreCritical)
{
    // Both calls must log and return without crashing; the capture has to be in place before the
    // first of them.
    LogCapture log;
    EXPECT_FALSE(vorn_image_close_except_pools(nullptr));
    vorn_install_image_unload_hook(nullptr, nullptr);
    EXPECT_EQ(log.count_containing("assertion 'image != NULL' failed"), 1);
    EXPECT_EQ(log.count_containing("assertion 'func != NULL' failed"), 1);
}

// The switch is read once per process, when the engine starts (before the first test): the child
// that checks it is re-executed (not forked) with the switch already in its environment.
TEST(ImageStorageDebug, DebugAssemblyUnloadKeepsPoisonedImage)
{
    // In this style the child starts the test binary anew and runs this test from its beginning,
    // so the engine starts with the variable already set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char *had = getenv("VORN_DEBUG_ASSEMBLY_UNLOAD");
    // Copied because the setenv below may invalidate the pointer from getenv; afterwards had
    // serves only as a null check.
    std::string previous = had ? had : "";
    setenv("VORN_DEBUG_ASSEMBLY_UNLOAD", "", 1);
    // Exit code 2 means the image did not open, 3 that a check failed. The child reads the image
    // after closing it, which is valid only because the switch keeps it. The memory from its pool
    // must be filled with 0x2A at both ends of the 64 bytes, while the image structure stays
    // readable with its new name and its guid.
    EXPECT_EXIT(
        {
            prepare();
            VornImage *image = open_bytes(minimal_image());
            if (!image)
                _exit(2);
            std::string expected = std::string(image->name) + " - UNLOADED";
            VornMemPool *pool = image->mempool;
            auto *bytes = static_cast<uint8_t *>(vorn_image_alloc(image, 64));
            vorn_image_close(image);
            bool renamed = expected == image->name;
            bool poisoned = bytes[0] == 0x2A && bytes[63] == 0x2A && reinterpret_cast<uint8_t *>(pool)[0] == 0x2A;
            _exit(renamed && poisoned && image->guid ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    // Puts the environment back for later tests; a variable that was unset before is removed, not
    // left behind as an empty one.
    if (had)
        setenv("VORN_DEBUG_ASSEMBLY_UNLOAD", previous.c_str(), 1);
    else
        unsetenv("VORN_DEBUG_ASSEMBLY_UNLOAD");
}

TEST_F(ImageStorage, ImageOwnedMemoryListsAndProperties)
{
    ImagePtr image(open_bytes(minimal_image()));
    ASSERT_NE(image, nullptr);
    // Read before the first allocation, so the growth checked below comes from the string and the
    // 600 zeroed bytes.
    uint32_t before = vorn_mempool_get_allocated(image->mempool);
    char *copy = vorn_image_strdup(image.get(), "name");
    EXPECT_STREQ(copy, "name");
    auto *zeros = static_cast<uint8_t *>(vorn_image_alloc0(image.get(), 600));
    EXPECT_EQ(zeros[599], 0);
    EXPECT_GT(vorn_mempool_get_allocated(image->mempool), before);
    // The lists store these addresses, not the numbers, so the checks below compare pointers.
    int a = 1, b = 2, c = 3;
    GSList *list = vorn_g_slist_append_image(image.get(), nullptr, &a);
    // Appending to a null list creates it, and the returned head must be kept. The order here is
    // a, then b.
    list = vorn_g_slist_append_image(image.get(), list, &b);
    ASSERT_EQ(list->next->data, &b);
    GList *dlist = vorn_g_list_prepend_image(image.get(), nullptr, &a);
    // Prepending puts the newest first, giving c, then a; the old head must also get its prev link
    // set to the new one.
    dlist = vorn_g_list_prepend_image(image.get(), dlist, &c);
    EXPECT_EQ(dlist->data, &c);
    EXPECT_EQ(dlist->next->prev, dlist);
    vorn_image_property_insert(image.get(), &a, 7, &b);
    EXPECT_EQ(vorn_image_property_lookup(image.get(), &a, 7), &b);
    // Takes only the object and no property number, yet the value stored under 7 has to be gone.
    vorn_image_property_remove(image.get(), &a);
    EXPECT_EQ(vorn_image_property_lookup(image.get(), &a, 7), nullptr);
}

// An image whose types and methods are given as (name, method list) and method names.
Bytes typed_image(const std::vector<std::pair<std::string, uint16_t>> &types, const std::vector<std::string> &methods,
                  Heaps &heaps, TablesSpec &tables)
{
    // The row count and the serialized rows are set separately and must agree, here and for the
    // methods below.
    tables.rows[0x02] = uint32_t(types.size());
    Bytes typedefs;
    // Each TypeDef row is 14 bytes: flags, name, namespace, base type, first field, first method.
    // The 16-bit indexes hold only while the heaps and tables stay small.
    for (auto &[name, method_list] : types) {
        put32(typedefs, 0);
        put16(typedefs, uint16_t(heaps.add_string(name)));
        put16(typedefs, 0);
        put16(typedefs, 0);
        put16(typedefs, 1);
        // Method lists are 1-based and run up to the start of the next type's list, or to the end
        // of the method table for the last type.
        put16(typedefs, method_list);
    }
    tables.row_data[0x02] = typedefs;
    tables.rows[0x06] = uint32_t(methods.size());
    Bytes rows;
    // Each MethodDef row is also 14 bytes: RVA, two flag words, name, signature, first parameter.
    for (auto &name : methods) {
        put32(rows, 0);
        put16(rows, 0);
        put16(rows, 0);
        put16(rows, uint16_t(heaps.add_string(name)));
        put16(rows, 0);
        put16(rows, 1);
    }
    tables.row_data[0x06] = rows;
    // Comes last because the loops above add their names to the heaps that are written out here.
    return image_from(tables, heaps);
}

TEST_F(ImageStorage, ModuleConstructorCheck)
{
    // A constructor counts only if it lies in the method range of a first type called <Module>.
    // With lists starting at 1 and 2, <Module> owns row 1 alone, so ".cctor" in row 2 belongs to
    // C. As the only type it owns rows 1 and 2. A list starting at 5 with one method present is an
    // empty range.
    struct Case {
        std::vector<std::pair<std::string, uint16_t>> types;
        std::vector<std::string> methods;
        bool has_cctor;
    } cases[] = {
        {{{"<Module>", 1}, {"C", 2}}, {".cctor", "M"}, true},
        {{{"<Module>", 1}, {"C", 2}}, {"M", ".cctor"}, false},
        {{{"<Module>", 1}}, {"M", ".cctor"}, true},
        {{{"C", 1}}, {".cctor"}, false},
        {{{"<Module>", 5}}, {".cctor"}, false},
    };
    for (const Case &c : cases) {
        Heaps heaps;
        TablesSpec tables;
        ImagePtr image(open_bytes(typed_image(c.types, c.methods, heaps, tables)));
        ASSERT_NE(image, nullptr);
        vorn_image_check_for_module_cctor(image.get());
        // The flag records that the check ran, so it is set for a negative answer too.
        EXPECT_TRUE(image->checked_module_cctor);
        EXPECT_EQ(bool(image->has_module_cctor), c.has_cctor) << c.types[0].first << " " << c.methods[0];
    }
}

TEST_F(ImageStorage, ResourcesStayInsideTheirDirectory)
{
    Bytes body;
    // A resource is a 32-bit length followed by its data. The first fills offsets 0 to 8, the
    // second starts at 9, and the directory ends at 13.
    put32(body, 5);
    body.insert(body.end(), {'h', 'e', 'l', 'l', 'o'});
    put32(body, 100); // a second resource claiming more than the directory holds
    ImageSpec blueprint;
    blueprint.body = body;
    blueprint.resources_size = uint32_t(body.size());
    Heaps heaps;
    blueprint.metadata = build_metadata(standard_metadata({}, heaps));
    ImagePtr image(open_bytes(build_image(blueprint)));
    ASSERT_NE(image, nullptr);
    uint32_t size = 0;
    const char *data = vorn_image_get_resource(image.get(), 0, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    // The data has no terminator, as the next length follows directly, so the string is built from
    // the returned size.
    EXPECT_EQ(std::string(data, size), "hello");
    // Offset 9 holds the length 100, but no bytes remain after that field.
    EXPECT_EQ(vorn_image_get_resource(image.get(), 9, &size), nullptr);
    // Only 2 bytes are left from offset 11, too few for the length field itself.
    EXPECT_EQ(vorn_image_get_resource(image.get(), 11, &size), nullptr);
    // Adding the 4 bytes of the length field in 32 bits would wrap to 2, which looks like a valid
    // offset.
    EXPECT_EQ(vorn_image_get_resource(image.get(), 0xFFFFFFFE, &size), nullptr);
}

TEST_F(ImageStorage, PublicKeyOfTheAssemblyRow)
{
    Heaps heaps;
    TablesSpec tables;
    uint32_t key = heaps.add_blob({0xAA, 0xBB, 0xCC});
    tables.rows[0x20] = 1;
    // The Assembly row in table order: hash algorithm, four version numbers, flags, public key,
    // name, culture. The key is stored as an offset into the blob heap.
    Bytes row;
    put32(row, 0x8004);
    for (int i = 0; i < 4; i++)
        put16(row, 0);
    put32(row, 0);
    put16(row, uint16_t(key));
    put16(row, uint16_t(heaps.add_string("Keyed")));
    put16(row, 0);
    tables.row_data[0x20] = row;
    ImagePtr image(open_bytes(image_from(tables, heaps)));
    ASSERT_NE(image, nullptr);
    uint32_t size = 0;
    const char *data = vorn_image_get_public_key(image.get(), &size);
    ASSERT_NE(data, nullptr);
    // The size and pointer cover the key alone, without the length prefix of the blob, so the
    // third byte is 0xCC.
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(uint8_t(data[2]), 0xCC);
    ImagePtr keyless(open_bytes(minimal_image()));
    EXPECT_EQ(vorn_image_get_public_key(keyless.get(), &size), nullptr);
}

TEST_F(ImageStorage, FilesOfMultiFileAssemblies)
{
    std::string module = dir.write("part.netmodule", minimal_image(true));
    Heaps heaps;
    TablesSpec tables;
    tables.rows[0x26] = 3;
    Bytes rows;
    // One plain name beside the main file, one that climbs to the parent directory and one
    // absolute path. Each row is 8 bytes: flags, name, hash.
    for (const char *name : {"part.netmodule", "../part.netmodule", "/etc/passwd"}) {
        put32(rows, 0);
        put16(rows, uint16_t(heaps.add_string(name)));
        put16(rows, 0);
    }
    tables.row_data[0x26] = rows;
    std::string main_file = dir.write("main.dll", image_from(tables, heaps));
    ImagePtr image(vorn_image_open_a_lot(vorn_alc_create(), main_file.c_str(), nullptr, nullptr));
    ASSERT_NE(image, nullptr);
    VornError error;
    error_init(&error);
    // File indexes are 1-based, so with three rows both 0 and 4 are out of range. That gives null
    // without setting the error.
    EXPECT_EQ(vorn_image_load_file_for_image_checked(image.get(), 0, &error), nullptr);
    EXPECT_EQ(vorn_image_load_file_for_image_checked(image.get(), 4, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    VornImage *part = vorn_image_load_file_for_image_checked(image.get(), 1, &error);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->image_info->cli_header.pe.pe_magic, 0x20B);
    // A repeated load returns the same image, not a second one.
    EXPECT_EQ(vorn_image_load_file_for_image_checked(image.get(), 1, &error), part);
    // Names that leave the image's directory are not opened.
    EXPECT_EQ(vorn_image_load_file_for_image_checked(image.get(), 2, &error), nullptr);
    // Null is the only sign of a refused name; the error stays clear, as the next check confirms.
    EXPECT_EQ(vorn_image_load_file_for_image_checked(image.get(), 3, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    // The File rows do not serve this lookup: index 1 gave an image above and gives null here.
    EXPECT_EQ(vorn_image_load_module_checked(image.get(), 1, &error), nullptr);
}

// A module file belongs to the first assembly that loads it; a second assembly naming the same
// file gets a bad-image error and no image.
TEST_F(ImageStorage, ModuleFileOfAnotherAssemblyIsRefused)
{
    dir.write("shared.netmodule", minimal_image(true));
    // Writes a main file with a single File row naming the shared module; heaps and tables are new
    // in each call, so the two files differ only in name.
    auto main_naming = [&](const char *file_name) {
        Heaps heaps;
        TablesSpec tables;
        tables.rows[0x26] = 1;
        Bytes rows;
        put32(rows, 0);
        put16(rows, uint16_t(heaps.add_string("shared.netmodule")));
        put16(rows, 0);
        tables.row_data[0x26] = rows;
        return dir.write(file_name, image_from(tables, heaps));
    };
    // Both main files use one context, where one path means one image, so the second load meets
    // the module image that the first assembly already owns.
    VornAssemblyLoadContext *alc = vorn_alc_create();
    ImagePtr first(vorn_image_open_a_lot(alc, main_naming("first.dll").c_str(), nullptr, nullptr));
    ImagePtr second(vorn_image_open_a_lot(alc, main_naming("second.dll").c_str(), nullptr, nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Zeroed stand-alone assemblies, linked to their images in both directions because ownership
    // of the module is decided by the assembly pointers.
    VornAssembly first_assembly{}, second_assembly{};
    first_assembly.image = first.get();
    second_assembly.image = second.get();
    first->assembly = &first_assembly;
    second->assembly = &second_assembly;
    VornError error;
    error_init(&error);
    VornImage *part = vorn_image_load_file_for_image_checked(first.get(), 1, &error);
    ASSERT_NE(part, nullptr);
    // Loading the module passes on the owner of the image that asked for it; the refusal below
    // depends on this pointer.
    EXPECT_EQ(part->assembly, &first_assembly);
    EXPECT_EQ(vorn_image_load_file_for_image_checked(second.get(), 1, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    // Names the module and its present owner, not the assembly whose request was refused.
    std::string expected = std::string("Attempted to load module ") + part->name +
                           " which has already been loaded by assembly " + first->name +
                           ". This is not supported in Vorn.";
    EXPECT_EQ(std::string(vorn_error_get_message(&error)), expected);
    // Comes after the comparison because the message is read from the error object.
    vorn_error_cleanup(&error);
    // The assemblies are declared after the image holders and so are destroyed first. Clearing the
    // pointers keeps the images from referring to dead stack objects when they are closed.
    part->assembly = nullptr;
    first->assembly = nullptr;
    second->assembly = nullptr;
}

} // namespace
