// Shared set-up of the signature-layer tests. See types-fixture.h. The engine runs as the host
// started it (types-engine-start.cpp): its core library is loaded and assemblies resolve through
// the engine's own loader, with one more search in the default context, so every context shares
// the default context's core library and TypesFix while TypesOther is loaded into each context
// that asks for it. Built images are written to a directory of their own, loaded by path and
// removed at once.
#include "types-fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-tables.h"
#include "support/pe-image-builder.h"
#include "utils/diagnostics/vorn-logger.h"

namespace types_test {
namespace {

// The file at path opened as an assembly of alc; null when it is not one.
VornAssembly *open_assembly(VornAssemblyLoadContext *alc, const std::string &path)
{
    // The request ties the open to alc, so it is prepared before the call. The status is not
    // passed on: callers learn of a failure only through the null result.
    VornAssemblyOpenRequest request;
    vorn_assembly_request_prepare_open(&request, alc);
    VornImageOpenStatus status = VORN_IMAGE_OK;
    return vorn_assembly_request_open(path.c_str(), &request, &status);
}

// TypesOther is loaded into each context that asks for it; everything else a context lacks is
// shared from the default context. Runs after the host's own search of the requesting context.
VornAssembly *search_default_context(VornAssemblyLoadContext *, VornAssembly *, VornAssemblyName *aname, bool postload,
                                     void *, VornError *)
{
    // Null leaves the request unanswered by this hook. Without the exception for TypesOther, a
    // context asking for it by name would be given the default context's copy once one is loaded
    // there.
    if (postload || strcmp(aname->name, "TypesOther") == 0)
        return nullptr;
    return vorn_alc_find_assembly(vorn_alc_get_default(), aname);
}

VornImage *load_fixture(VornAssemblyLoadContext *alc, const char *assembly)
{
    // A null result is not reported here; load_images and other_image each check for it.
    VornAssembly *loaded = open_assembly(alc, std::string(TYPES_FIXTURE_DIR) + "/" + assembly + ".dll");
    return loaded ? vorn_assembly_get_image_internal(loaded) : nullptr;
}

VornClass *class_named(VornImage *image, const char *nspace, const char *name)
{
    // A missing class is a non-fatal failure and comes back as null, so callers must cope with
    // null, as check_tokens does.
    Error error;
    VornClass *klass = vorn_class_from_name_checked(image, nspace, name, error.get());
    EXPECT_NE(klass, nullptr) << nspace << "." << name << ": " << error.message();
    return klass;
}

// The fixture's tokens are constants of the tests: check each names what the tests expect.
void check_tokens(const Images &im)
{
    struct { uint32_t token; VornClass *klass; } defs[] = {
        {kClassToken, im.widget}, {kStructToken, im.point}, {kListToken, im.list}, {kPairToken, im.pair},
        {kColorToken, im.color}};
    // A missing class compares as token 0, which no expected token equals, so it fails the check
    // instead of being dereferenced.
    for (auto [token, klass] : defs)
        EXPECT_EQ(klass ? klass->type_token : 0, token) << (klass ? klass->name : "missing class");
    struct { uint32_t token; const char *nspace, *name; } refs[] = {
        {kObjectRef, "System", "Object"},
        {kValueTypeRef, "System", "ValueType"},
        {kStdcallRef, "System.Runtime.CompilerServices", "CallConvStdcall"},
        {kSuppressRef, "System.Runtime.CompilerServices", "CallConvSuppressGCTransition"},
        {kCdeclRef, "System.Runtime.CompilerServices", "CallConvCdecl"},
        {kStringRef, "System", "String"},
        {kMissingRef, "System", "Missing"},
        {kTypeRefRows | 0x01000000, "System", "Enum"}};
    for (auto [token, nspace, name] : refs) {
        const VornTableInfo *typerefs = &im.image->tables[VORN_TABLE_TYPEREF];
        // Token rows count from one and decoded rows from zero: 0x01000001 is row 0.
        int row = static_cast<int>(token & 0xffffff) - 1;
        EXPECT_STREQ(vorn_metadata_string_heap(im.image, vorn_metadata_decode_row_col(typerefs, row, VORN_TYPEREF_NAMESPACE)), nspace);
        EXPECT_STREQ(vorn_metadata_string_heap(im.image, vorn_metadata_decode_row_col(typerefs, row, VORN_TYPEREF_NAME)), name);
    }
    // Together with the last entry of refs this pins the table's end: System.Enum must be row
    // kTypeRefRows and nothing may follow it.
    EXPECT_EQ(table_info_get_rows(&im.image->tables[VORN_TABLE_TYPEREF]), kTypeRefRows);
}

Images load_images()
{
    // Installed before the first fixture is opened, so that references met while loading can
    // already use it. The static in images() makes this run once, so the hook is not added twice.
    vorn_install_assembly_search_hook_v2(search_default_context, nullptr, false, true);
    Images im{};
    // Start-up loaded the core library.
    im.corlib = vorn_defaults.corlib;
    // Returning early leaves the later fields null, and images() uses the first null one to say
    // what is missing.
    if (!im.corlib)
        return im;
    im.image = load_fixture(vorn_alc_get_default(), "TypesFix");
    if (!im.image)
        return im;
    im.widget = class_named(im.image, "Tests", "Widget");
    im.point = class_named(im.image, "Tests", "Point");
    im.list = class_named(im.image, "Tests", "List`1");
    im.pair = class_named(im.image, "Tests", "Pair`2");
    im.color = class_named(im.image, "Tests", "Color");
    check_tokens(im);
    return im;
}

} // namespace

const Images &images()
{
    // The static's initializer runs load_images once, even if several threads arrive together.
    // Nothing that load_images calls may call images(), since that would re-enter the
    // initialization that is still running.
    static const Images built = load_images();
    if (!built.corlib || !built.image) {
        // Every test needs both: stop here rather than crash in each.
        fprintf(stderr, "%s not loaded (fixtures %s)\n", built.corlib ? "TypesFix" : "the core library",
                TYPES_FIXTURE_DIR);
        abort();
    }
    return built;
}

std::string image_name() { return images().image->name; }

std::string on_image(std::string text)
{
    const std::string mark = "{image}";
    // The search resumes at the start of the inserted name, not after it, so the image name must
    // not itself contain the mark.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.replace(at, mark.size(), image_name());
    return text;
}

VornAssemblyLoadContext *new_context(bool collectible)
{
    // Called for its effect: it makes sure the search hook is in place before the new context can
    // load anything.
    images();
    VornAssemblyLoadContext *alc = vorn_alc_create();
    // Set directly after creation, before any assembly is loaded into the context.
    alc->collectible = collectible;
    return alc;
}

VornImage *other_image(VornAssemblyLoadContext *alc)
{
    // Guards the map and is held during the load, so two threads asking for the same context
    // cannot both load TypesOther. images() runs before the lock is taken.
    static std::mutex mutex;
    static std::map<VornAssemblyLoadContext *, VornImage *> loaded;
    images();
    std::lock_guard<std::mutex> guard(mutex);
    // A reference to the map's slot, so the load below stores its result there. A failed load
    // leaves the slot null and the next call tries again.
    VornImage *&image = loaded[alc];
    if (!image)
        image = load_fixture(alc, "TypesOther");
    EXPECT_NE(image, nullptr);
    // Proves that the context got a copy of its own and not one shared from another context.
    EXPECT_EQ(image ? image->alc : nullptr, alc);
    return image;
}

VornClass *other_thing(VornAssemblyLoadContext *alc)
{
    VornImage *image = other_image(alc);
    return image ? class_named(image, "Other", "Thing") : nullptr;
}

VornImage *loose_image()
{
    // Static, so the bytes outlive the images opened from them. Each call opens them again.
    static const pe_builder::Bytes bytes = pe_builder::minimal_image();
    images();
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = vorn_image_open_from_data_internal(
        nullptr, reinterpret_cast<char *>(const_cast<uint8_t *>(bytes.data())), static_cast<uint32_t>(bytes.size()),
        true, &status, false, nullptr, nullptr);
    EXPECT_NE(image, nullptr) << status;
    return image;
}

void add_core_typerefs(pe_builder::TablesSpec &tables, pe_builder::Heaps &heaps)
{
    Bytes typerefs;
    // The order fixes the tokens: Object is 0x01000001 and Missing is 0x01000002. Any TypeRef rows
    // already in tables are replaced.
    for (const char *type_name : {"Object", "Missing"}) {
        // Row 1 of AssemblyRef as a ResolutionScope index, (1 << 2) | 2. It resolves only if the
        // image is finished by assembly_image, which writes that row.
        pe_builder::put16(typerefs, 0x06);
        pe_builder::put16(typerefs, static_cast<uint16_t>(heaps.add_string(type_name)));
        pe_builder::put16(typerefs, static_cast<uint16_t>(heaps.add_string("System")));
    }
    tables.rows[VORN_TABLE_TYPEREF] = 2;
    tables.row_data[VORN_TABLE_TYPEREF] = typerefs;
}

// Completes a caller's tables with the Module, Assembly and AssemblyRef rows that a loadable
// assembly needs, replacing any the caller put there. Tables and heaps are taken by value, so the
// rows and strings added here do not reach the caller's copies.
Bytes assembly_image(pe_builder::TablesSpec tables, pe_builder::Heaps heaps, const char *name)
{
    using pe_builder::put16;
    using pe_builder::put32;
    Bytes module;
    put16(module, 0);
    put16(module, static_cast<uint16_t>(heaps.add_string(std::string(name) + ".dll")));
    put16(module, 1); // the first GUID
    put16(module, 0);
    put16(module, 0);
    tables.rows[VORN_TABLE_MODULE] = 1;
    tables.row_data[VORN_TABLE_MODULE] = module;
    Bytes assembly;
    put32(assembly, 0x8004); // SHA1
    for (uint16_t part : {1, 0, 0, 0})
        put16(assembly, part);
    put32(assembly, 0);
    put16(assembly, 0);
    put16(assembly, static_cast<uint16_t>(heaps.add_string(name)));
    put16(assembly, 0);
    tables.rows[VORN_TABLE_ASSEMBLY] = 1;
    tables.row_data[VORN_TABLE_ASSEMBLY] = assembly;
    // AssemblyRef has nearly the same columns as Assembly, but no hash algorithm in front and a
    // hash blob at the end. This must stay row 1, because the TypeRef rows the tests write name it
    // by number.
    Bytes reference;
    for (uint16_t part : {1, 0, 0, 0})
        put16(reference, part);
    put32(reference, 0);
    put16(reference, 0);
    put16(reference, static_cast<uint16_t>(heaps.add_string("System.Private.CoreLib")));
    put16(reference, 0);
    put16(reference, 0);
    tables.rows[VORN_TABLE_ASSEMBLYREF] = 1;
    tables.row_data[VORN_TABLE_ASSEMBLYREF] = reference;
    pe_builder::ImageSpec blueprint;
    // Comes last because every add_string call above must be done before the heaps are laid out.
    blueprint.metadata = pe_builder::build_metadata(pe_builder::standard_metadata(tables, heaps));
    return pe_builder::build_image(blueprint);
}

VornImage *load_built_assembly(const Bytes &bytes, const std::string &file_name)
{
    images();
    std::string dir = testing::TempDir() + "vorn-types-XXXXXX";
    // mkdtemp replaces the six X characters in place, so dir must be writable and afterwards holds
    // the real name. A fresh directory for each call lets the same file name be used again without
    // a clash.
    if (!mkdtemp(dir.data())) {
        ADD_FAILURE() << "no directory for " << file_name;
        return nullptr;
    }
    std::string path = dir + "/" + file_name;
    FILE *file = fopen(path.c_str(), "wb");
    bool written = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands before written so that the file is closed even after a short write. Its own
    // result counts too, since buffered bytes may fail to reach the disk only at this point.
    written = file && fclose(file) == 0 && written;
    VornAssembly *assembly = written ? open_assembly(vorn_alc_get_default(), path) : nullptr;
    // Runs whether or not the open worked. The file must go first, as rmdir removes only an empty
    // directory.
    unlink(path.c_str());
    rmdir(dir.c_str());
    EXPECT_TRUE(written) << path;
    EXPECT_NE(assembly, nullptr) << path;
    return assembly ? vorn_assembly_get_image_internal(assembly) : nullptr;
}

// The handler is process-wide and is given this object's address, so the object must stay in place
// while it captures.
LogCapture::LogCapture() { previous_ = vorneg_log_set_default_handler(handler, this); }

// The earlier handler comes back with null user data, so one capture must end before the next
// begins.
LogCapture::~LogCapture() { vorneg_log_set_default_handler(previous_, nullptr); }

void LogCapture::handler(const char *, uint32_t, const char *message, void *self)
{
    // A null message is kept as an empty line, because a std::string cannot be built from a null
    // pointer.
    static_cast<LogCapture *>(self)->lines_.push_back(message ? message : "");
}

int LogCapture::count_containing(const std::string &text) const
{
    int count = 0;
    // Each line adds 0 or 1, so a line that contains the text twice still counts once.
    for (const std::string &line : lines_)
        count += line.find(text) != std::string::npos;
    return count;
}

VornType *parse(const Bytes &bytes, VornError *error, bool transient, VornGenericContainer *container, VornImage *image)
{
    // The parser is given the end of the bytes as well as the start, so a test can pass a
    // signature that is cut short. A null image stands for TypesFix.
    const char *begin = reinterpret_cast<const char *>(bytes.data());
    return vorn_metadata_parse_type_bounded(image ? image : images().image, container, 0, transient, begin,
                                            begin + bytes.size(), nullptr, error);
}

VornMethodSignature *parse_method(const Bytes &bytes, VornError *error, VornGenericContainer *container)
{
    const char *begin = reinterpret_cast<const char *>(bytes.data());
    return vorn_metadata_parse_method_signature_bounded(images().image, container, 0, begin, begin + bytes.size(),
                                                        nullptr, error);
}

uint32_t method_token(VornImage *image, const char *name)
{
    const VornTableInfo *methods = &image->tables[VORN_TABLE_METHOD];
    // Rows count from zero here and from one in the token, so row 0 gives 0x06000001. The first
    // match wins, which means an overloaded name yields its earliest row. The 0 returned when
    // nothing matches is not a valid method token.
    for (uint32_t row = 0; row < table_info_get_rows(methods); row++) {
        uint32_t index = vorn_metadata_decode_row_col(methods, static_cast<int>(row), VORN_METHOD_NAME);
        if (strcmp(vorn_metadata_string_heap(image, index), name) == 0)
            return 0x06000000u | (row + 1);
    }
    return 0;
}

VornGenericContainer *method_container(const char *method, VornGenericContainer *parent)
{
    uint32_t token = method_token(images().image, method);
    EXPECT_NE(token, 0u) << method;
    // The named method must be generic: the check below expects a container. The parent is handed
    // on as the enclosing container.
    VornGenericContainer *container = vorn_metadata_load_generic_params(images().image, token, parent, nullptr);
    EXPECT_NE(container, nullptr) << method;
    return container;
}

} // namespace types_test
