// Shared set-up of the custom attribute object tests: the core library and the CattrFix
// fixture loaded once, fixture classes and constructors by name, a writer of attribute blobs,
// and a record of the values each registered constructor or setter received.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "metadata/class-internals.h"
#include "metadata/image.h"
#include "support/object-services-double.h"
#include "utils/vorn-error.h"

namespace cattr_test {

void prepare();
VornImage *fixture();
VornClass *fix(const char *name);            // a class of namespace "Cattr"
VornClass *core(const char *nspace, const char *name);
VornMethod *ctor_of(VornClass *klass, int param_count);
VornMethod *method_of(VornClass *klass, const char *name, int param_count);
VornType *type_of(VornClass *klass);
VornType *array_of(VornClass *element);

// An attribute blob written piece by piece.
struct Blob {
    std::vector<uint8_t> bytes;
    Blob &prolog() { return u8(0x01).u8(0x00); }
    Blob &u8(uint8_t v);
    Blob &u16(uint16_t v);
    Blob &u32(uint32_t v);
    Blob &u64(uint64_t v);
    Blob &str(const std::string &text); // serialised string with a 1- or 2-byte length
    Blob &null_str() { return u8(0xFF); }
    // A named argument: kind (0x53 field, 0x54 property), type byte, name.
    Blob &named(uint8_t kind, uint8_t type, const std::string &name) { return u8(kind).u8(type).str(name); }
    // An empty blob still has an address, as a blob of length 0 in an image has.
    const uint8_t *data() const { return bytes.empty() ? &kNothing : bytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
    const char *begin() const { return reinterpret_cast<const char *>(data()); }
    static constexpr uint8_t kNothing = 0;
    const char *end() const { return begin() + bytes.size(); }
};

// An error record that cleans itself up.
struct Error {
    VornError e;
    Error() { error_init(&e); }
    ~Error() { vorn_error_cleanup(&e); }
    VornError *operator&() { return &e; }
    bool ok() const { return is_ok(&e); }
    std::string message();
    std::string exception_name();
};

// Calls made to registered method bodies: the method name, each argument pointer (objects stay
// valid; raw value buffers are freed after the call) and a copy of the first eight bytes each
// points to (the raw value of a value-type argument).
struct Call {
    std::string method;
    VornObject *self;
    std::vector<void *> params;
    std::vector<uint64_t> words;
    template <typename T> T value(size_t i) const
    {
        T v;
        memcpy(&v, &words.at(i), sizeof(T));
        return v;
    }
    VornObject *object(size_t i) const { return static_cast<VornObject *>(params.at(i)); }
};
std::vector<Call> &calls();
// Registers a body that records its call (with param_count argument pointers) and answers null.
void record_calls(VornMethod *method, int param_count);
void reset();

} // namespace cattr_test
