// Attribute objects made from a blob whose named arguments set properties: the engine runs each
// property's setter on the new object, so the value lands where the setter puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "reflection/custom-attrs-objects.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/field-access.h"

namespace {

// A custom attribute blob: the prolog, one int32 fixed argument, then the named arguments.
struct AttributeBlob {
    std::vector<uint8_t> bytes{0x01, 0x00};

    AttributeBlob &int32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(value >> shift));
        return *this;
    }
    AttributeBlob &count(uint16_t value)
    {
        bytes.push_back(uint8_t(value));
        bytes.push_back(uint8_t(value >> 8));
        return *this;
    }
    // A named property argument of type bool.
    AttributeBlob &bool_property(const std::string &name, bool value)
    {
        bytes.push_back(0x54);
        bytes.push_back(0x02);
        bytes.push_back(uint8_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(value ? 1 : 0);
        return *this;
    }
};

TEST(AttributeProperty, NamedPropertyArgumentsRunTheSetter)
{
    VornImage *corlib = vorn_defaults.corlib;
    ASSERT_NE(corlib, nullptr);
    VornClass *usage = vorn_class_from_name(corlib, "System", "AttributeUsageAttribute");
    ASSERT_NE(usage, nullptr);
    VornMethod *ctor = vorn_class_get_method_from_name(usage, ".ctor", 1);
    ASSERT_NE(ctor, nullptr);
    VornClassField *allow_multiple = vorn_class_get_field_from_name_full(usage, "allow_multiple", nullptr);
    ASSERT_NE(allow_multiple, nullptr);

    for (bool value : {true, false}) {
        AttributeBlob blob;
        blob.int32(4).count(1).bool_property("AllowMultiple", value);
        VornError error;
        error_init(&error);
        VornObject *attribute =
            create_custom_attr(corlib, ctor, blob.bytes.data(), uint32_t(blob.bytes.size()), &error);
        ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
        ASSERT_NE(attribute, nullptr);
        uint8_t stored = 2;
        vorn_field_get_value_internal(attribute, allow_multiple, &stored);
        EXPECT_EQ(stored, value ? 1 : 0);
    }
}

} // namespace
