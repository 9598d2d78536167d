// The bounded grammar of custom attribute blobs that every decoder shares: a reader that fails
// with the format error whenever a read would pass the blob's end, the byte size of each
// primitive kind, the kind whose bytes encode a declared type, the element type named after a
// 0x1D tag, the header and name of a named argument, and the member a named argument sets.
// Readers keep the nesting depth of object and array values so untrusted blobs cannot recurse
// without bound. Nothing here allocates managed objects.
#pragma once

#include <cstdint>

#include "metadata/attrs/custom-attrs-blob.h"

struct VornCattrReader {
    VornImage *image;
    const char *p;
    const char *end;
    VornError *error;
    int depth;

    // Sets the format error (unless an error is already set); always false.
    bool fail();
    bool need(uint64_t n) { return static_cast<uint64_t>(end - p) >= n ? true : fail(); }
    uint64_t left() const { return static_cast<uint64_t>(end - p); }
    bool u8(uint8_t *out);
    bool u16(uint16_t *out);
    bool u32(uint32_t *out);
    // A serialised string: NULL data for the null string (0xFF); the position of its length
    // prefix in *prefix.
    bool string(const char **prefix, const char **data, uint32_t *length);
    // One more level of object or array nesting; false with the format error past the limit.
    bool enter() { return ++depth <= VORN_CATTR_MAX_NESTING ? true : fail(); }
    void leave() { --depth; }
};

// Bytes of a primitive kind (boolean to R8, native int and native unsigned int); 0 otherwise.
size_t cattr_primitive_size(uint8_t kind);
bool cattr_is_corlib_datetime(VornClass *klass);
// The kind whose bytes encode a value of type t: an enum's underlying kind (also for an enum
// generic instance), U8 for DateTime, else t's own kind; 0 for any other value type or generic
// instance.
uint8_t cattr_encoding_kind(VornType *t);

// The element type named by the byte after a 0x1D tag: an enum class's type for 0x55, else a
// type record written into *storage (VORN_TYPE_CLASS for 0x50 System.Type, VORN_TYPE_OBJECT for
// 0x51, or the simple kind itself). An unknown byte is a format error.
bool cattr_element_type_from_tag(VornCattrReader *r, VornType *storage, VornType **element);

// The named count after the fixed arguments; a count that could not fit in the bytes left
// (each named argument takes at least four) is a format error.
bool cattr_read_named_count(VornCattrReader *r, uint16_t *count);
// A named argument's kind byte, its type bytes and the enum name they may carry, then its
// member name as a new NUL-terminated string (a null name is a format error).
bool cattr_read_named_header(VornCattrReader *r, uint8_t *named_kind, char **name);

enum VornCattrMemberLookup : uint8_t {
    VORN_CATTR_MEMBER_FOUND,
    VORN_CATTR_MEMBER_NO_PROPERTY,
    VORN_CATTR_MEMBER_NO_SETTER,
    VORN_CATTR_MEMBER_NO_FIELD,
    VORN_CATTR_MEMBER_ERROR, // the error record is set
};

// The field (0x53) or property (0x54, which needs a setter) named on klass, with its declared
// type: a property's getter return type, or without a getter its setter's last parameter.
VornCattrMemberLookup cattr_find_named_member(VornClass *klass, uint8_t named_kind, const char *name,
                                              VornDecodedNamedArgInfo *info, VornError *error);
