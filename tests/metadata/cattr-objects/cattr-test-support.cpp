// Shared set-up of the custom attribute object tests; see cattr-test-support.h.
#include "metadata/cattr-objects/cattr-test-support.h"

#include <gtest/gtest.h>

#include "metadata/class-constructed.h"
#include "metadata/class-methods-slots.h"
#include "metadata/il-typesys/typesys-fixture.h"

namespace cattr_test {

void prepare()
{
    typesys_test::prepare();
    ASSERT_NE(fixture(), nullptr);
}

VornImage *fixture()
{
    static VornImage *image = typesys_test::fixture_image("CattrFix");
    return image;
}

VornClass *fix(const char *name) { return typesys_test::load(fixture(), "Cattr", name); }
VornClass *core(const char *nspace, const char *name) { return typesys_test::corlib_class(nspace, name); }

VornMethod *method_of(VornClass *klass, const char *name, int param_count)
{
    VornMethod *method = vorn_class_get_method_from_name(klass, name, param_count);
    EXPECT_NE(method, nullptr) << m_class_get_name(klass) << "::" << name << "/" << param_count;
    return method;
}

VornMethod *ctor_of(VornClass *klass, int param_count) { return method_of(klass, ".ctor", param_count); }
VornType *type_of(VornClass *klass) { return m_class_get_byval_arg(klass); }
VornType *array_of(VornClass *element) { return m_class_get_byval_arg(vorn_class_create_array(element, 1)); }

Blob &Blob::u8(uint8_t v)
{
    bytes.push_back(v);
    return *this;
}

Blob &Blob::u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
Blob &Blob::u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
Blob &Blob::u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }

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

std::string Error::exception_name()
{
    const char *ns = vorn_error_get_exception_name_space(&e);
    const char *name = vorn_error_get_exception_name(&e);
    return std::string(ns ? ns : "") + "." + (name ? name : "");
}

std::vector<Call> &calls()
{
    static std::vector<Call> made;
    return made;
}

void record_calls(VornMethod *method, int param_count)
{
    std::string name = method->name;
    object_double::register_method(method, [name, param_count](VornObject *self, void **params, VornError *) {
        Call call{name, self, {}, {}};
        for (int i = 0; i < param_count && params; ++i) {
            uint64_t word = 0;
            if (params[i])
                memcpy(&word, params[i], sizeof(word));
            call.params.push_back(params[i]);
            call.words.push_back(word);
        }
        calls().push_back(call);
        return static_cast<VornObject *>(nullptr);
    });
}

void reset()
{
    object_double::reset();
    calls().clear();
}

} // namespace cattr_test
