// Test double of the tables the error records take from the layers above; see
// runtime-services-double.h.
#include "runtime-services-double.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "eglib/gmem.h"
#include "eglib/gstr.h"

namespace runtime_double {

namespace {

// Backs two callback tables with plain containers: a deque of objects, maps for their classes and
// for the GC handles, and a list of pool blocks. The install functions hand the error records
// pointers to the fakes, which cast the opaque runtime pointers back to the Fake structs that
// as_class, as_image and as_method disguised. reset() empties the containers and registers both
// tables again; objects, handles and pool strings obtained before it must not be used after it.
struct FakeObject {
    void *header[2];
};

// A deque leaves existing elements in place when it grows at the end, so the addresses given out
// by new_object stay valid as map keys.
std::deque<FakeObject> objects;
std::map<VornObject *, FakeClass *> object_classes;
std::map<VornGCHandle, VornObject *> gchandles;
// Handles run 2, 4, 6 and so on. reset() does not rewind the counter, so a stale handle does not
// match one issued later.
VornGCHandle next_gchandle = 2;
std::vector<void *> pool_blocks;

char *heap_copy(const std::string &text) { return vorneg_strdup(text.c_str()); }

VornGCHandle fake_gchandle_new(VornObject *obj) {
    VornGCHandle handle = next_gchandle;
    next_gchandle += 2;
    gchandles[handle] = obj;
    return handle;
}

void fake_gchandle_free(VornGCHandle gchandle) {
    if (gchandles.erase(gchandle) != 1)
        abort(); // freeing an unknown handle twice is a bug the tests must see
}

// An unknown handle makes at() throw, whereas gchandle_target answers null for it.
VornObject *fake_gchandle_get_target(VornGCHandle gchandle) { return gchandles.at(gchandle); }

VornClass *fake_object_get_class(VornObject *obj) { return as_class(object_classes.at(obj)); }

void *fake_image_alloc(VornImage *image, uint32_t size) {
    (void)image;
    void *block = malloc(size);
    memset(block, 0xA5, size); // pool memory is not zeroed
    pool_blocks.push_back(block);
    return block;
}

char *fake_image_strdup(VornImage *image, const char *s) {
    if (fail_image_strdup)
        return nullptr;
    // The extra byte holds the terminator: "abc" asks for 4 bytes. The copy belongs to the pool
    // and lives until reset().
    auto *copy = static_cast<char *>(fake_image_alloc(image, uint32_t(strlen(s) + 1)));
    strcpy(copy, s);
    return copy;
}

const char *fake_image_get_name(VornImage *image) {
    auto *fake_image = reinterpret_cast<FakeImage *>(image);
    // Both a null image and an empty name answer null; assembly_name itself must not be null, as
    // its first character is read.
    return fake_image && fake_image->assembly_name[0] ? fake_image->assembly_name : nullptr;
}

VornImage *fake_class_get_image(VornClass *klass) { return as_image(reinterpret_cast<FakeClass *>(klass)->image); }

const char *fake_class_get_name(VornClass *klass) { return reinterpret_cast<FakeClass *>(klass)->name; }

VornClass *fake_method_get_class(VornMethod *method) {
    return as_class(reinterpret_cast<FakeMethod *>(method)->klass);
}

char *fake_type_get_full_name(VornClass *klass) {
    auto *fake_class = reinterpret_cast<FakeClass *>(klass);
    return heap_copy(std::string(fake_class->name_space) + "." + fake_class->name);
}

char *fake_method_full_name(VornMethod *method, bool signature) {
    if (!signature)
        abort(); // the error records always ask for the signature
    return heap_copy(reinterpret_cast<FakeMethod *>(method)->full_name);
}

}  // namespace

bool fail_image_strdup = false;

VornClass *as_class(FakeClass *klass) { return reinterpret_cast<VornClass *>(klass); }
VornImage *as_image(FakeImage *image) { return reinterpret_cast<VornImage *>(image); }
VornMethod *as_method(FakeMethod *method) { return reinterpret_cast<VornMethod *>(method); }

void reset() {
    objects.clear();
    object_classes.clear();
    gchandles.clear();
    for (void *block : pool_blocks)
        free(block);
    pool_blocks.clear();
    fail_image_strdup = false;
    install_type_system();
    install_exception_support();
}

VornObject *new_object(FakeClass *klass) {
    objects.emplace_back();
    auto *obj = reinterpret_cast<VornObject *>(&objects.back());
    object_classes[obj] = klass;
    return obj;
}

size_t live_gchandles() { return gchandles.size(); }

VornObject *gchandle_target(VornGCHandle gchandle) {
    auto found = gchandles.find(gchandle);
    return found == gchandles.end() ? nullptr : found->second;
}

void install_type_system() {
    // Static storage keeps the table valid after this function returns. The entries are
    // positional, so their order must follow the struct's fields; one fake fills two neighbouring
    // slots.
    static const VornErrorTypeSystemCallbacks callbacks = {
        fake_image_alloc,      fake_image_strdup,       fake_image_get_name,  fake_class_get_image,
        fake_class_get_name,   fake_method_get_class,   fake_type_get_full_name, fake_type_get_full_name,
        fake_method_full_name,
    };
    vorn_error_install_type_system_callbacks(&callbacks);
}

void install_exception_support() {
    static const VornErrorExceptionCallbacks callbacks = {
        fake_gchandle_new,
        fake_gchandle_free,
        fake_gchandle_get_target,
        fake_object_get_class,
    };
    vorn_error_install_exception_callbacks(&callbacks);
}

}  // namespace runtime_double
