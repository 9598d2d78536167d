// Shared set-up of the object-model tests on real classes, whichever host the binary has. See
// vm-types-fixture.h.
#include "vm-types-fixture.h"

#include <chrono>
#include <cstring>

#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"

namespace vm_test {

// Returns 0 when the header cannot be read or no match is found. The scan moves byte by byte, not
// instruction by instruction, so it suits methods with no 0x72 byte in an operand before their
// first ldstr.
uint32_t first_literal_index(VornMethod *method)
{
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(method, &error);
    uint32_t index = 0;
    // An ldstr takes five bytes, the opcode and a four-byte token, so the bound keeps the copy
    // inside the body. The bytes 72 05 00 00 70 give token 0x70000005 and index 5, and a nonzero
    // index ends the loop.
    for (uint32_t i = 0; header && i + 5 <= header->code_size && !index; i++) {
        if (header->code[i] == 0x72) {
            uint32_t token;
            memcpy(&token, header->code + i + 1, 4);
            index = token & 0x00FFFFFF;
        }
    }
    if (header)
        vorn_metadata_free_mh(header);
    vorn_error_cleanup(&error);
    return index;
}

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_try_load_from_name(corlib(), name_space, name);
}

VornClass *fixture_class(const char *name) { return vorn_class_try_load_from_name(fixture(), "Vm", name); }

// Overloads are not told apart: the first method with the name wins, and null means there is none.
VornMethod *method_named(VornClass *klass, const char *name)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter))
        if (strcmp(m->name, name) == 0)
            return m;
    return nullptr;
}

std::string Error::message()
{
    // The record's names follow the text of some kinds of error: drop them.
    const char *text = vorn_error_get_message(&error);
    // A null text becomes an empty string, since a std::string cannot be built from a null
    // pointer.
    std::string message = text ? text : "";
    size_t names = message.find(" assembly:");
    return names == std::string::npos ? message : message.substr(0, names);
}

void TypesTest::SetUp()
{
    prepare_test_thread();
    ASSERT_NE(corlib(), nullptr) << "core library not loaded";
    ASSERT_NE(fixture(), nullptr) << "VmFix not loaded";
    // TearDown pops back to this mark, which ends the handle frame the test ran in.
    vorn_stack_mark_record(nullptr, &mark);
}

void TypesTest::TearDown() { vorn_stack_mark_pop(nullptr, &mark); }

} // namespace vm_test
