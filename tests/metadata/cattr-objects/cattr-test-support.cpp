// Shared set-up of the custom attribute object tests; see cattr-test-support.h. The GC handle
// count lives with the engine start-up (cattr-engine-start.cpp), which installs the profiler.
#include "metadata/cattr-objects/cattr-test-support.h"

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "sgen/collection/sgen-roots.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"

namespace cattr_test {

// Runs the shared type-system set-up before the first look at the fixture image. The assertion
// returns from this function only, so it stops a test when called from SetUp.
void prepare()
{
    typesys_test::prepare();
    ASSERT_NE(fixture(), nullptr);
}

// Loaded by the first call and kept for the rest of the process. A failed load is kept as well and
// is not tried again.
VornImage *fixture()
{
    static VornImage *image = typesys_test::fixture_image("CattrFix");
    return image;
}

VornClass *fix(const char *name) { return typesys_test::load(fixture(), "Cattr", name); }
VornClass *core(const char *nspace, const char *name) { return typesys_test::corlib_class(nspace, name); }

// Picks by name and parameter count alone; parameter types play no part. A miss is recorded as a
// failure but null is still returned.
VornMethod *method_of(VornClass *klass, const char *name, int param_count)
{
    VornMethod *method = vorn_class_get_method_from_name(klass, name, param_count);
    EXPECT_NE(method, nullptr) << m_class_get_name(klass) << "::" << name << "/" << param_count;
    return method;
}

VornMethod *ctor_of(VornClass *klass, int param_count) { return method_of(klass, ".ctor", param_count); }
VornType *type_of(VornClass *klass) { return m_class_get_byval_arg(klass); }
VornType *array_of(VornClass *element) { return m_class_get_byval_arg(vorn_class_create_array(element, 1)); }

// The other writers go through here or append to the same bytes, and each returns the blob so
// calls can be chained.
Blob &Blob::u8(uint8_t v)
{
    bytes.push_back(v);
    return *this;
}

// The integer writers put the low half first, which makes them little-endian at each width:
// u32(0x12345678) appends 78 56 34 12.
Blob &Blob::u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
Blob &Blob::u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
Blob &Blob::u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }

// Lengths below 0x80 take one byte. Longer ones take two, high byte first with the top bit set:
// 300 is 0x12C and becomes 81 2C. The text must stay below 0x4000 bytes, or its length would run
// into the marker bits.
Blob &Blob::str(const std::string &text)
{
    if (text.size() < 0x80)
        u8(uint8_t(text.size()));
    else
        u8(uint8_t(0x80 | (text.size() >> 8))).u8(uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

std::string Error::message()
{
    const char *m = vorn_error_get_message(&e);
    return m ? m : "";
}

// Missing parts become empty strings, so an error with neither name gives just ".".
std::string Error::exception_name()
{
    const char *ns = vorn_error_get_exception_name_space(&e);
    const char *name = vorn_error_get_exception_name(&e);
    return std::string(ns ? ns : "") + "." + (name ? name : "");
}

// Looks in the object's own class, so no class is passed. A null object is reported like a missing
// field and gives null.
VornClassField *field_of(VornObject *obj, const char *name)
{
    VornClassField *field = obj ? vorn_class_get_field_from_name_full(vorn_object_get_class(obj), name, nullptr) : nullptr;
    EXPECT_NE(field, nullptr) << "no field " << name;
    return field;
}

VornObject *array_element(VornArray *array, uintptr_t index)
{
    return *reinterpret_cast<VornObject **>(vorn_array_addr_with_size(array, sizeof(VornObject *), index));
}

// Null gets its own text so that it differs from an empty string. The characters are copied before
// the converted buffer is freed.
std::string string_text(VornObject *string)
{
    if (!string)
        return "<null>";
    char *utf8 = vorn_string_to_utf8(reinterpret_cast<VornString *>(string));
    std::string text = utf8 ? utf8 : "";
    vorneg_g_free(utf8);
    return text;
}

// Runs no constructor here; a caller that needs one invokes it on the result, as parameter_object
// does.
VornObject *new_object(VornClass *klass)
{
    Error error;
    VornObject *obj = vorn_object_new_checked(klass, &error);
    EXPECT_TRUE(error.ok()) << error.message();
    return obj;
}

VornObject *new_string(const std::string &text)
{
    Error error;
    VornString *string = vorn_string_new_len_checked(text.data(), static_cast<uint32_t>(text.size()), &error);
    EXPECT_TRUE(error.ok()) << error.message();
    return reinterpret_cast<VornObject *>(string);
}

VornArray *new_array(VornClass *eclass, uintptr_t length)
{
    Error error;
    VornArray *array = vorn_array_new_checked(eclass, length, &error);
    EXPECT_TRUE(error.ok()) << error.message();
    return array;
}

// Unwraps the handle to a plain object, or null if no handle came back.
VornObject *module_object(VornImage *image)
{
    Error error;
    VornObject **module = vorn_module_get_object_handle(image, &error);
    EXPECT_TRUE(error.ok()) << error.message();
    return module ? *module : nullptr;
}

VornObject *event_object(VornClass *klass, VornEvent *event)
{
    Error error;
    VornObject **obj = vorn_event_get_object_handle(klass, event, &error);
    EXPECT_TRUE(error.ok()) << error.message();
    return obj ? *obj : nullptr;
}

VornObject *parameter_object(VornObject *member, int position)
{
    VornClass *klass = core("System.Reflection", "RuntimeParameterInfo");
    VornMethod *ctor = ctor_of(klass, 7);
    Error error;
    VornObject *param = new_object(klass);
    VornObject *name = new_string("p");
    int32_t attrs = 0;
    // Objects are passed as they are and integers by address, so position and attrs have to live
    // until the call returns.
    void *args[] = {name, nullptr, &position, &attrs, nullptr, member, nullptr};
    vorn_runtime_invoke_checked(ctor, param, args, &error);
    EXPECT_TRUE(error.ok()) << error.message();
    return param;
}

int parameter_roots()
{
    int count = 0;
    for (int type = 0; type < ROOT_TYPE_NUM; ++type)
        sgen_roots_foreach(type, [&count](char *, RootRecord *root) {
            // The comparison adds 0 or 1 for each root. Roots without a message are ruled out
            // before strcmp sees them.
            count += root->msg && strcmp(root->msg, "Reflection Custom Attribute Parameters") == 0;
        });
    return count;
}

// Copies out the position of the handle stack, so that a mark taken before some work can be
// compared with one taken after it.
HandleMark handle_mark()
{
    VornHandleStackMark mark;
    vorn_stack_mark_record(nullptr, &mark);
    return {mark.size, mark.chunk};
}

} // namespace cattr_test
