// Test double of the object services; see object-services-double.h. Objects are never freed
// while the process runs, so raw object pointers stay valid across handle frames, as they do
// under a collector that keeps everything reachable.
#include "support/object-services-double.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "eglib/glib.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly-name.h"
#include "metadata/assembly.h"
#include "metadata/class-constructed.h"
#include "metadata/class-init.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-services.h"
#include "metadata/image-storage.h"
#include "metadata/image.h"
#include "metadata/inflate.h"
#include "metadata/method-full-name.h"
#include "metadata/class-members-query.h"
#include "vm/field-access.h"
#include "vm/handle-pin.h"
#include "vm/handle-stack.h"
#include "vm/object.h"
#include "vm/runtime-invoke.h"
#include "vm/string.h"

#include "sgen/sgen-vorn-barriers.h"
namespace {

// Provides a small working object model on the plain heap, so code that needs managed objects,
// strings, arrays, handles and method calls can run without a collector or an execution engine.
// Objects get their class through a fake vtable and are listed in creation order in one shared
// state, which lets a test take object_mark and later free newer objects with release_objects.
// Handles are slots on a per-thread stack that marks unwind. Invoking a method logs its name and
// runs the body a test gave to register_method. Shared tables are guarded by a non-recursive
// mutex, so code holding it must not call helpers that lock it again.
constexpr size_t kHeaderSize = 2 * sizeof(void *);
// With 8-byte pointers this is 32: 16 for the object header, then the bounds word at 16 and the
// length word at 24.
constexpr size_t kArrayHeaderSize = kHeaderSize + 2 * sizeof(uintptr_t); // bounds, length

struct FakeVTable {
    VornClass *klass;
};

// Sits at the start of each allocation, and the field offsets used here count from that start, so
// they include these two words.
struct ObjectHeader {
    FakeVTable *vtable;
    uintptr_t sync;
};

// The double's state is never destroyed, so objects stay reachable until the process ends.
struct State {
    std::map<VornClass *, FakeVTable *> vtables;
    std::vector<void *> objects;
    std::map<VornMethod *, object_double::MethodBody> bodies;
    std::vector<std::string> invocation_log;
    std::map<std::pair<VornClass *, bool>, VornObject *> type_objects;
    std::map<std::pair<void *, VornClass *>, VornObject *> member_objects;
    std::map<VornObject *, VornImage *> builder_images;
    int scopes_made = 0;
};

State &state()
{
    static State *s = new State;
    return *s;
}

std::mutex state_mutex;
// These names are references into the one State, so they and state() reach the same data. Going
// through the function-local static makes sure that State exists before they are bound.
auto &vtables = state().vtables;
auto &bodies = state().bodies;
auto &invocation_log = state().invocation_log;
auto &type_objects = state().type_objects;
auto &member_objects = state().member_objects;
auto &builder_images = state().builder_images;
int &scopes_made = state().scopes_made;
// A handle is the address of an element here. A deque is needed because push_back leaves existing
// elements in place, where a vector could move them and break earlier handles.
thread_local std::deque<VornObject *> handle_stack;

// The first request for a class creates its vtable and later ones return the same pointer. It
// takes state_mutex itself, so the caller must not hold it.
FakeVTable *vtable_of(VornClass *klass)
{
    std::lock_guard<std::mutex> guard(state_mutex);
    FakeVTable *&vt = vtables[klass];
    if (!vt)
        vt = new FakeVTable{klass};
    return vt;
}

// Returns zeroed memory of at least the header size, so fields, array bounds and string
// terminators need no separate clearing.
VornObject *allocate(VornClass *klass, size_t size)
{
    auto *header = static_cast<ObjectHeader *>(vorneg_malloc0(size < kHeaderSize ? kHeaderSize : size));
    // Runs before the lock below because vtable_of takes the same mutex, and a second lock on one
    // thread would deadlock.
    header->vtable = vtable_of(klass);
    std::lock_guard<std::mutex> guard(state_mutex);
    state().objects.push_back(header);
    return reinterpret_cast<VornObject *>(header);
}

char *body_of(VornObject *obj) { return reinterpret_cast<char *>(obj) + kHeaderSize; }

// Initialises the class and returns whether that worked. With a null error the failure goes to a
// local record that is cleaned up here, so the caller learns of it only from the result.
bool ready(VornClass *klass, VornError *error)
{
    VornError local;
    error_init(&local);
    VornError *e = error ? error : &local;
    bool ok = vorn_class_init_checked(klass, e);
    if (!error && !is_ok(&local))
        vorn_error_cleanup(&local);
    return ok;
}

size_t value_size(VornClass *klass)
{
    // The class is initialised before its size is read; a size that is not positive becomes 0, so
    // a copy of that length does nothing.
    ready(klass, nullptr);
    int32_t size = vorn_class_value_size(klass, nullptr);
    return size > 0 ? static_cast<size_t>(size) : 0;
}

size_t element_size(VornClass *eclass)
{
    return m_class_is_valuetype(eclass) ? value_size(eclass) : sizeof(VornObject *);
}

// Searches from the object's own class up through its parents, so a derived field hides a parent's
// field of the same name. A missing name ends the process through g_error, so callers need no null
// check.
VornClassField *find_field(VornClass *klass, const char *name)
{
    for (VornClass *k = klass; k; k = k->parent) {
        ready(k, nullptr);
        uint32_t count = vorn_class_get_field_count(k);
        for (uint32_t i = 0; k->fields && i < count; ++i) {
            if (strcmp(k->fields[i].name, name) == 0)
                return &k->fields[i];
        }
    }
    g_error("object double: no field %s in %s", name, m_class_get_name(klass));
}

VornClass *reflection_class(const char *name_space, const char *name)
{
    return vorn_class_load_from_name(vorn_get_corlib(), name_space, name);
}

// Reads a native pointer that a managed object keeps in an integer field, then casts it to the
// pointer type wanted.
template <typename T> T native_field(VornObject **obj, const char *name)
{
    return reinterpret_cast<T>(object_double::read_field<intptr_t>(*obj, name));
}

} // namespace

// ---- objects ----

VornClass *vorn_object_get_class(VornObject *obj)
{
    return obj ? reinterpret_cast<ObjectHeader *>(obj)->vtable->klass : nullptr;
}

VornObject *vorn_object_new_checked(VornClass *klass, VornError *error)
{
    if (!ready(klass, error))
        return nullptr;
    // instance_size already counts the header, unlike value_size, and is read only after ready has
    // succeeded.
    return allocate(klass, static_cast<size_t>(klass->instance_size));
}

VornObject *vorn_value_box_checked(VornClass *klass, void *value, VornError *error)
{
    VornObject *obj = vorn_object_new_checked(klass, error);
    // Only the value's own bytes are copied, to just after the header, which is the address
    // vorn_object_unbox_internal returns.
    if (obj)
        memcpy(body_of(obj), value, value_size(klass));
    return obj;
}

void *vorn_object_unbox_internal(VornObject *obj) { return body_of(obj); }

// A null object still gets a slot, so the result is a non-null handle that holds null. The slot
// lasts until a mark recorded before it is popped.
VornObject **vorn_handle_new(VornObject *obj, VornThreadInfo *)
{
    handle_stack.push_back(obj);
    return &handle_stack.back();
}

// Stores only the current depth, so a mark must be popped on the thread that recorded it, inner
// marks before outer ones.
void vorn_stack_mark_record(VornThreadInfo *, VornHandleStackMark *mark)
{
    mark->size = static_cast<int32_t>(handle_stack.size());
    mark->chunk = nullptr;
}

void vorn_stack_mark_pop(VornThreadInfo *, VornHandleStackMark *mark)
{
    // Drops the handles made since the mark: with a mark at depth 3 and two more handles, the
    // depth goes from 5 back to 3. The objects themselves stay allocated.
    handle_stack.resize(static_cast<size_t>(mark->size));
}

// ---- strings ----

VornString *vorn_string_new_wtf8_len_checked(const char *text, uint32_t length, VornError *)
{
    // The body is a length word, the bytes and a terminating zero left by the zeroed allocation.
    // With 8-byte words, "abc" takes 16 + 8 + 3 + 1 = 28 bytes.
    VornObject *obj = allocate(vorn_defaults.string_class, kHeaderSize + sizeof(uintptr_t) + length + 1);
    *reinterpret_cast<uintptr_t *>(body_of(obj)) = length;
    memcpy(body_of(obj) + sizeof(uintptr_t), text, length);
    return reinterpret_cast<VornString *>(obj);
}

VornObject **vorn_string_new_handle(const char *text, VornError *error)
{
    // strlen ends the text at its first zero byte; text with embedded zeros has to go through the
    // length-taking function.
    return vorn_handle_new(
        reinterpret_cast<VornObject *>(vorn_string_new_wtf8_len_checked(text, uint32_t(strlen(text)), error)), nullptr);
}

VornObject **vorn_string_empty_handle(void)
{
    // The empty string is made once and shared, while each call pushes a fresh handle to it.
    static VornObject *empty = reinterpret_cast<VornObject *>(vorn_string_new_wtf8_len_checked("", 0, nullptr));
    return vorn_handle_new(empty, nullptr);
}

// ---- arrays ----

VornArray *vorn_array_new_checked(VornClass *eclass, uintptr_t n, VornError *error)
{
    if (!ready(eclass, error))
        return nullptr;
    size_t size = element_size(eclass);
    // Three 4-byte elements take 32 + 12 = 44 bytes with 8-byte pointers. The bounds word stays
    // zero.
    VornObject *obj = allocate(vorn_class_create_array(eclass, 1), kArrayHeaderSize + size * n);
    reinterpret_cast<uintptr_t *>(body_of(obj))[1] = n;
    return reinterpret_cast<VornArray *>(obj);
}

uintptr_t vorn_array_length_internal(VornArray *array)
{
    return reinterpret_cast<uintptr_t *>(body_of(reinterpret_cast<VornObject *>(array)))[1];
}

// The index is not checked, and size must equal the element size used at creation. With size 4,
// element 2 lies 32 + 8 = 40 bytes from the array's start.
char *vorn_array_addr_with_size(VornArray *array, int size, uintptr_t idx)
{
    return reinterpret_cast<char *>(array) + kArrayHeaderSize + static_cast<size_t>(size) * idx;
}

void *vorn_array_handle_pin_with_size(VornArray **array, int size, uintptr_t idx, VornGCHandle *gchandle)
{
    *gchandle = vorn_gchandle_new_internal(reinterpret_cast<VornObject *>(*array), true);
    // The address points inside the array, so it is computed after the pinning handle has been
    // taken.
    return vorn_array_addr_with_size(*array, size, idx);
}

// ---- invocation and member stores ----

VornObject **vorn_runtime_try_invoke_handle(VornMethod *method, VornObject **obj, void **params, VornError *error)
{
    // The body is copied under the lock and called after it is released, because a body may
    // allocate objects or invoke other methods, which lock state_mutex again.
    object_double::MethodBody body;
    {
        std::lock_guard<std::mutex> guard(state_mutex);
        char *name = vorn_method_full_name(method, false);
        // Calls are logged whether or not a body is registered. The log copies the name, so the
        // allocated text can be freed at once.
        invocation_log.push_back(name);
        vorneg_g_free(name);
        auto found = bodies.find(method);
        if (found != bodies.end())
            body = found->second;
    }
    // A method without a body yields a handle holding null and leaves error untouched.
    VornObject *result = body ? body(obj ? *obj : nullptr, params, error) : nullptr;
    return vorn_handle_new(result, nullptr);
}

void vorn_field_set_value_internal(VornObject *obj, VornClassField *field, void *value)
{
    char *address = reinterpret_cast<char *>(obj) + field->offset;
    VornClass *klass = vorn_class_from_vorn_type_internal(field->type);
    // The meaning of value depends on the field: for a value type it points to the bytes to copy,
    // for a reference it is the object itself, stored through the write barrier.
    if (m_class_is_valuetype(klass))
        memcpy(address, value, value_size(klass));
    else
        vorn_gc_wbarrier_set_field_internal(obj, address, static_cast<VornObject *>(value));
}

void vorn_property_set_value_handle(VornProperty *prop, VornObject **obj, void **params, VornError *error)
{
    // The setter's result handle is ignored but remains on the handle stack until a mark is
    // popped.
    vorn_runtime_try_invoke_handle(prop->set, obj, params, error);
}

// ---- reflection objects ----

VornType *vorn_reflection_type_handle_vorn_type(VornObject **ref_type, VornError *)
{
    return native_field<VornType *>(ref_type, "_impl");
}

VornArray *vorn_reflection_builder_get_cattrs(VornObject **builder)
{
    return object_double::read_field<VornArray *>(*builder, "cattrs");
}

VornImage *vorn_reflection_builder_get_image(VornObject **builder)
{
    std::lock_guard<std::mutex> guard(state_mutex);
    auto found = builder_images.find(*builder);
    // Only builders given to set_builder_image have an image; others answer null.
    return found == builder_images.end() ? nullptr : found->second;
}

VornMethod *vorn_reflection_cattr_builder_get_ctor(VornObject **cattr_builder)
{
    // Takes two steps, from the builder to its constructor object and from there to the native
    // method; a null constructor object gives null.
    VornObject *ctor = object_double::read_field<VornObject *>(*cattr_builder, "ctor_info");
    return ctor ? object_double::read_field<VornMethod *>(ctor, "mhandle") : nullptr;
}

VornArray *vorn_reflection_cattr_builder_get_data(VornObject **cattr_builder)
{
    return object_double::read_field<VornArray *>(*cattr_builder, "data");
}

uint32_t vorn_reflection_resolution_scope_from_image(VornDynamicImage *, VornImage *)
{
    std::lock_guard<std::mutex> guard(state_mutex);
    // Each call counts, even for the same pair of images, since the token returned is always the
    // same.
    ++scopes_made;
    return 0x23000001; // AssemblyRef row 1
}

void *vorn_image_g_malloc0(VornImage *image, uint32_t size)
{
    // Without an image the block comes from the heap, already zeroed; a block from the image's
    // allocator is cleared below.
    if (!image)
        return vorneg_malloc0(size);
    void *block = vorn_image_alloc(image, size);
    memset(block, 0, size);
    return block;
}

// ---- attribute lists and type names ----

// ---- helpers for tests ----

namespace object_double {

void register_method(VornMethod *method, MethodBody body)
{
    std::lock_guard<std::mutex> guard(state_mutex);
    // Registering a method again replaces its earlier body.
    bodies[method] = std::move(body);
}

// Returns the live log, not a copy, and takes no lock: later invocations add to it and reset
// empties it, so no other thread may be invoking while it is read.
std::vector<std::string> &invocations() { return invocation_log; }

VornObject *new_object(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(klass, &error);
    // A failure ends the process with the class name and the error's message, so callers can use
    // the result unchecked.
    if (!obj)
        g_error("object double: cannot make an object of %s: %s", m_class_get_name(klass),
                vorn_error_get_message(&error));
    return obj;
}

VornObject *new_string(const std::string &text)
{
    return reinterpret_cast<VornObject *>(
        vorn_string_new_wtf8_len_checked(text.data(), static_cast<uint32_t>(text.size()), nullptr));
}

std::string string_text(VornObject *string)
{
    if (!string)
        return "<null>";
    uintptr_t length = *reinterpret_cast<uintptr_t *>(body_of(string));
    // The stored length decides where the text ends, so embedded zero bytes are kept.
    return std::string(body_of(string) + sizeof(uintptr_t), length);
}

VornArray *new_array(VornClass *eclass, uintptr_t length)
{
    return vorn_array_new_checked(eclass, length, nullptr);
}

void *field_address(VornObject *obj, const char *name)
{
    // The lookup starts from the object's actual class, so inherited fields are found too.
    VornClassField *field = find_field(vorn_object_get_class(obj), name);
    return reinterpret_cast<char *>(obj) + field->offset;
}

VornObject *array_element(VornArray *array, uintptr_t index)
{
    // The stride is one pointer, so this suits arrays of references only.
    return *reinterpret_cast<VornObject **>(vorn_array_addr_with_size(array, sizeof(VornObject *), index));
}

VornObject *module_object(VornImage *image)
{
    VornObject *obj = new_object(reflection_class("System.Reflection", "RuntimeModule"));
    // The image is native memory, so its address is stored as an integer and not as an object
    // reference; vorn_reflection_type_handle_vorn_type reads a field of the same name this way.
    write_field<intptr_t>(obj, "_impl", reinterpret_cast<intptr_t>(image));
    return obj;
}

VornObject *event_object(VornClass *klass, VornEvent *event)
{
    VornObject *obj = new_object(reflection_class("System.Reflection", "RuntimeEventInfo"));
    write_field<intptr_t>(obj, "klass", reinterpret_cast<intptr_t>(klass));
    write_field<intptr_t>(obj, "handle", reinterpret_cast<intptr_t>(event));
    return obj;
}

VornObject *parameter_object(VornObject *member, int position)
{
    VornObject *obj = new_object(reflection_class("System.Reflection", "RuntimeParameterInfo"));
    write_field<VornObject *>(obj, "MemberImpl", member);
    write_field<int32_t>(obj, "PositionImpl", position);
    return obj;
}

void set_builder_image(VornObject *builder, VornImage *image)
{
    std::lock_guard<std::mutex> guard(state_mutex);
    // The key is the builder's address, and setting it again replaces the image.
    builder_images[builder] = image;
}

int resolution_scopes_made()
{
    std::lock_guard<std::mutex> guard(state_mutex);
    return scopes_made;
}

// Counts the calling thread's handles only, so a test can compare it before and after a call to
// see whether handles were left behind.
size_t handle_count() { return handle_stack.size(); }

// Clears what tests register or count. Objects, vtables, handles and builder images stay.
void reset()
{
    std::lock_guard<std::mutex> guard(state_mutex);
    bodies.clear();
    invocation_log.clear();
    scopes_made = 0;
}

// The mark is the number of objects listed so far, which is also the index of the next one to be
// allocated.
size_t object_mark()
{
    std::lock_guard<std::mutex> guard(state_mutex);
    return state().objects.size();
}

// The namespace must match exactly, so a type in a nested one such as System.Reflection.Emit does
// not count. It reads the object's header, so the object must not have been freed yet.
bool is_reflection_object(VornObject *obj)
{
    VornClass *klass = vorn_object_get_class(obj);
    return klass == vorn_defaults.runtimetype_class || strcmp(m_class_get_name_space(klass), "System.Reflection") == 0;
}

template <typename Map> void forget_released(Map &cache, const std::set<void *> &released)
{
    // erase returns the iterator after the removed entry, so the loop advances exactly once per
    // entry.
    for (auto it = cache.begin(); it != cache.end();)
        it = released.count(it->second) ? cache.erase(it) : std::next(it);
}

void release_objects(size_t mark)
{
    std::lock_guard<std::mutex> guard(state_mutex);
    std::vector<void *> &objects = state().objects;
    if (mark >= objects.size())
        return;
    // Reflection objects stay: the engine's reflection tables keep them for good.
    std::set<void *> released;
    // Collects first and frees later, so the caches can be compared with the full set of doomed
    // addresses while the objects still exist.
    for (auto it = objects.begin() + static_cast<std::ptrdiff_t>(mark); it != objects.end(); ++it)
        if (!is_reflection_object(static_cast<VornObject *>(*it)))
            released.insert(*it);
    // Cache entries go before the memory does, so no cached pointer outlives its object.
    forget_released(type_objects, released);
    forget_released(member_objects, released);
    for (void *obj : released)
        vorneg_g_free(obj);
    // The list shrinks to the mark even if some objects were kept. With mark 10, 14 objects and
    // one of the newer four a reflection object, three are freed, and the kept one leaves the
    // list, so later releases cannot reach it.
    objects.resize(mark);
}

} // namespace object_double
