// Test double of the services in utils/vorn-error-services.h; see runtime-services-double.h.
#include "runtime-services-double.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "eglib/gmem.h"
#include "eglib/gstr.h"

namespace runtime_double {

namespace {

struct FakeObject {
    void *header[2];
    void *words[16];
};

std::deque<FakeObject> objects;
std::map<VornObject *, ObjectInfo> object_info;
std::map<VornGCHandle, VornObject *> gchandles;
VornGCHandle next_gchandle = 2;
std::vector<VornObject *> handle_stack(4096);
size_t handle_top = 0;
size_t frames = 0;
std::vector<void *> pool_blocks;
bool domain_present = true;
VornObject *preallocated_oom = nullptr;

VornObject *make_object(ObjectInfo info) {
    objects.emplace_back();
    auto *obj = reinterpret_cast<VornObject *>(&objects.back());
    object_info[obj] = std::move(info);
    return obj;
}

VornObject **push(VornObject *obj) {
    if (handle_top == handle_stack.size())
        abort();
    handle_stack[handle_top] = obj;
    return &handle_stack[handle_top++];
}

std::optional<std::string> text_of(const char *text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<std::string> text_of(VornObject **handle) {
    if (!handle || !*handle)
        return std::nullopt;
    return object_info.at(*handle).text;
}

VornObject **make_exception(const char *name_space, const char *name, const char *factory,
                            std::vector<std::optional<std::string>> args, VornError *error) {
    if (fail_factories) {
        vorn_error_set_out_of_memory(error, "injected failure of %s", factory);
        return push(nullptr);
    }
    ObjectInfo info;
    info.name_space = name_space ? name_space : "";
    info.name = name;
    info.factory = factory;
    info.args = std::move(args);
    return push(make_object(std::move(info)));
}

char *heap_copy(const std::string &text) { return vorneg_strdup(text.c_str()); }

}  // namespace

std::string failing_string;
bool fail_class_full_name = false;
bool fail_image_strdup = false;
bool fail_factories = false;
bool null_out_of_memory = false;

VornClass *as_class(FakeClass *klass) { return reinterpret_cast<VornClass *>(klass); }
VornImage *as_image(FakeImage *image) { return reinterpret_cast<VornImage *>(image); }
VornMethod *as_method(FakeMethod *method) { return reinterpret_cast<VornMethod *>(method); }

void reset() {
    objects.clear();
    object_info.clear();
    gchandles.clear();
    handle_top = 0;
    frames = 0;
    for (void *block : pool_blocks)
        free(block);
    pool_blocks.clear();
    domain_present = true;
    ObjectInfo oom;
    oom.name_space = "System";
    oom.name = "OutOfMemoryException";
    oom.factory = "preallocated";
    preallocated_oom = make_object(oom);
    failing_string.clear();
    fail_class_full_name = fail_image_strdup = fail_factories = null_out_of_memory = false;
    install_type_system();
}

VornObject *new_object(FakeClass *klass) {
    ObjectInfo info;
    info.klass = klass;
    info.name = klass->name;
    info.name_space = klass->name_space;
    info.factory = "test";
    return make_object(std::move(info));
}

const ObjectInfo *info(VornObject *obj) {
    auto found = object_info.find(obj);
    return found == object_info.end() ? nullptr : &found->second;
}

std::optional<std::string> message_field(VornObject *exc) {
    auto *object = reinterpret_cast<FakeObject *>(exc);
    auto *message = static_cast<VornObject *>(object->words[1]);
    return message ? std::optional<std::string>(object_info.at(message).text) : std::nullopt;
}

size_t live_gchandles() { return gchandles.size(); }
size_t handle_stack_depth() { return handle_top; }
size_t open_frames() { return frames; }
void set_domain(bool present) { domain_present = present; }
VornObject *domain_out_of_memory() { return preallocated_oom; }

}  // namespace runtime_double

using namespace runtime_double;

VornGCHandle vorn_gchandle_new_internal(VornObject *obj, bool pinned) {
    if (pinned)
        abort(); // the error records only ask for unpinned handles
    VornGCHandle handle = next_gchandle;
    next_gchandle += 2;
    gchandles[handle] = obj;
    return handle;
}

void vorn_gchandle_free_internal(VornGCHandle gchandle) {
    if (gchandle && gchandles.erase(gchandle) != 1)
        abort(); // freeing an unknown handle twice is a bug the tests must see
}

VornObject *vorn_gchandle_get_target_internal(VornGCHandle gchandle) { return gchandles.at(gchandle); }

void vorn_gc_wbarrier_set_field_internal(VornObject *obj, void *field_ptr, VornObject *value) {
    (void)obj;
    *static_cast<VornObject **>(field_ptr) = value;
}

void vorn_stack_mark_record(VornThreadInfo *info, VornHandleStackMark *mark) {
    if (info)
        abort(); // the error records work on the calling thread
    mark->size = int32_t(handle_top);
    mark->chunk = &handle_stack;
    frames++;
}

void vorn_stack_mark_pop(VornThreadInfo *info, VornHandleStackMark *mark) {
    if (info || mark->chunk != &handle_stack)
        abort();
    handle_top = size_t(mark->size);
    frames--;
}

VornGCHandle vorn_gchandle_from_handle(VornObject **handle, bool pinned) {
    return vorn_gchandle_new_internal(handle ? *handle : nullptr, pinned);
}

VornObject **vorn_string_new_handle(const char *text, VornError *error) {
    if (!failing_string.empty() && text == failing_string) {
        vorn_error_set_out_of_memory(error, "injected string failure");
        return push(nullptr);
    }
    ObjectInfo info;
    info.is_string = true;
    info.text = text;
    return push(make_object(std::move(info)));
}

VornObject **vorn_string_empty_handle(void) {
    ObjectInfo info;
    info.is_string = true;
    return push(make_object(std::move(info)));
}

VornImage *vorn_get_corlib(void) {
    static FakeImage corlib{"System.Private.CoreLib"};
    return as_image(&corlib);
}

VornObject **vorn_corlib_exception_new_with_args(const char *name_space, const char *name, const char *arg_0,
                                                 const char *arg_1, VornError *error) {
    return make_exception(name_space, name, "corlib_with_args", {text_of(arg_0), text_of(arg_1)}, error);
}

VornObject **vorn_exception_new_by_name_msg(VornImage *image, const char *name_space, const char *name,
                                            const char *msg, VornError *error) {
    if (image != vorn_get_corlib())
        abort();
    return make_exception(name_space, name, "by_name_msg", {text_of(msg)}, error);
}

VornObject **vorn_exception_from_name_two_strings_checked(VornImage *image, const char *name_space, const char *name,
                                                          VornObject **a1, VornObject **a2, VornError *error) {
    if (image != vorn_get_corlib())
        abort();
    return make_exception(name_space, name, "two_strings", {text_of(a1), text_of(a2)}, error);
}

VornObject **vorn_exception_new_argument(const char *arg, const char *msg, VornError *error) {
    return make_exception("System", "ArgumentException", "argument", {text_of(arg), text_of(msg)}, error);
}

VornObject **vorn_exception_new_argument_null(const char *arg, VornError *error) {
    return make_exception("System", "ArgumentNullException", "argument_null", {text_of(arg)}, error);
}

VornObject **vorn_exception_new_argument_out_of_range(const char *arg, const char *msg, VornError *error) {
    return make_exception("System", "ArgumentOutOfRangeException", "argument_out_of_range", {text_of(arg), text_of(msg)},
                          error);
}

VornObject **vorn_get_exception_out_of_memory_handle(void) {
    if (null_out_of_memory)
        return push(nullptr);
    VornError ignored;
    error_init(&ignored);
    return make_exception("System", "OutOfMemoryException", "out_of_memory_handle", {}, &ignored);
}

VornDomain *vorn_domain_get(void) {
    static int domain_marker;
    return domain_present ? reinterpret_cast<VornDomain *>(&domain_marker) : nullptr;
}

VornObject *vorn_domain_get_out_of_memory_ex(VornDomain *domain) {
    (void)domain;
    return preallocated_oom;
}

static void *fake_image_alloc(VornImage *image, uint32_t size) {
    (void)image;
    void *block = malloc(size);
    memset(block, 0xA5, size); // pool memory is not zeroed
    pool_blocks.push_back(block);
    return block;
}

static char *fake_image_strdup(VornImage *image, const char *s) {
    if (fail_image_strdup)
        return nullptr;
    auto *copy = static_cast<char *>(fake_image_alloc(image, uint32_t(strlen(s) + 1)));
    strcpy(copy, s);
    return copy;
}

static const char *fake_image_get_name(VornImage *image) {
    auto *fake_image = reinterpret_cast<FakeImage *>(image);
    return fake_image && !fake_image->assembly_name.empty() ? fake_image->assembly_name.c_str() : nullptr;
}

static VornImage *fake_class_get_image(VornClass *klass) { return as_image(reinterpret_cast<FakeClass *>(klass)->image); }

static const char *fake_class_get_name(VornClass *klass) { return reinterpret_cast<FakeClass *>(klass)->name.c_str(); }

VornClass *vorn_object_get_class(VornObject *obj) { return as_class(object_info.at(obj).klass); }

static VornClass *fake_method_get_class(VornMethod *method) {
    return as_class(reinterpret_cast<FakeMethod *>(method)->klass);
}

static char *fake_type_get_full_name(VornClass *klass) {
    if (fail_class_full_name)
        return nullptr;
    auto *fake_class = reinterpret_cast<FakeClass *>(klass);
    return heap_copy(fake_class->name_space + "." + fake_class->name);
}

static char *fake_class_full_name(VornClass *klass) { return fake_type_get_full_name(klass); }

static char *fake_method_full_name(VornMethod *method, bool signature) {
    if (!signature)
        abort(); // the error records always ask for the signature
    return heap_copy(reinterpret_cast<FakeMethod *>(method)->full_name);
}

namespace runtime_double {

void install_type_system() {
    static const VornErrorTypeSystemCallbacks callbacks = {
        fake_image_alloc,      fake_image_strdup,       fake_image_get_name,  fake_class_get_image,
        fake_class_get_name,   fake_method_get_class,   fake_type_get_full_name, fake_class_full_name,
        fake_method_full_name,
    };
    vorn_error_install_type_system_callbacks(&callbacks);
}

}  // namespace runtime_double
