// Native heap, BSTR, last-error, native-array and structure-release helpers of marshalling
// bodies. A BSTR block is rounded up to 16 bytes and zeroed; the 32-bit length in bytes sits at
// byte 4 and the text starts at byte 8, which is the pointer handed out.
#include "marshal/marshal-helpers.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "eglib/gmem.h"
#include "marshal/marshal-layouts.h"
#include "marshal/native-layout.h"
#include "metadata/class-internals.h"
#include "metadata/class-members-query.h"
#include "metadata/marshal-descriptor.h"
#include "utils/vorn-error.h"

namespace {

// Allocates and frees the native memory that marshalling bodies use, and keeps a last error per
// thread. vorn_struct_delete_old walks a native structure by its class's layout: delete_old steps
// through the fields, and delete_field frees a string or goes back into delete_old for a nested
// structure. The two kinds of string memory must not be mixed, since a BSTR pointer lies 8 bytes
// inside its block and vorn_free_bstr steps back to the start.
constexpr size_t kBstrHeader = 8;
constexpr size_t kBstrLengthAt = 4;
// Structures nest only as deep as their classes do; this bounds a malformed image.
constexpr int kMaxStructDepth = 64;

thread_local int last_error;

void delete_old(VornClass *klass, char *ptr, int depth);

void delete_field(VornClass *klass, const VornMarshalField &f, char *ptr, int depth)
{
    VornType *ftype = f.field->type;
    int32_t conv = VORN_MARSHAL_CONV_NONE;
    VornError error;
    error_init(&error);
    // The conversion depends on the owning class's unicode flag as well as on the field's spec. If
    // it cannot be determined the field is skipped and the error cleared, as this path has no way
    // to report it.
    vorn_type_to_unmanaged_checked(ftype, f.mspec, klass->unicode, &conv, &error);
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    if (!ok)
        return;
    char *cpos = ptr + f.offset;
    switch (conv) {
    case VORN_MARSHAL_CONV_STR_BSTR:
    case VORN_MARSHAL_CONV_STR_ANSIBSTR:
    case VORN_MARSHAL_CONV_STR_TBSTR:
        vorn_free_bstr(*reinterpret_cast<void **>(cpos));
        break;
    case VORN_MARSHAL_CONV_STR_LPSTR:
    case VORN_MARSHAL_CONV_STR_LPTSTR:
    case VORN_MARSHAL_CONV_STR_UTF8STR:
        vorneg_g_free(*reinterpret_cast<void **>(cpos));
        break;
    case VORN_MARSHAL_CONV_NONE:
        if (!ftype->byref && vorn_type_is_struct(ftype))
            delete_old(vorn_class_from_vorn_type(ftype), cpos, depth + 1);
        break;
    default:
        break;
    }
}

void delete_old(VornClass *klass, char *ptr, int depth)
{
    if (!ptr || depth > kMaxStructDepth)
        return;
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    // A blittable structure holds no converted strings, so there is nothing to free in it.
    if (info->native_size == 0 || klass->blittable)
        return;
    for (uint32_t i = 0; i < info->num_fields; i++)
        delete_field(klass, info->fields[i], ptr, depth);
}

}  // namespace

void *ves_icall_marshal_alloc(size_t size, VornError *error)
{
    // malloc(0) may return null, which would look like a failure, so a request for 0 bytes gets 4.
    void *block = malloc(size ? size : 4);
    if (!block)
        vorn_error_set_out_of_memory(error, "Could not allocate %zu bytes", size);
    return block;
}

void vorn_marshal_free(void *ptr) { free(ptr); }

void vorn_marshal_free_array(void **ptr, int count)
{
    if (!ptr)
        return;
    // Frees the elements only; the array of pointers itself stays with the caller.
    for (int i = 0; i < count; i++)
        free(ptr[i]);
}

void *vorn_marshal_alloc_bstr(size_t bytes)
{
    if (bytes > UINT32_MAX)
        return nullptr;
    // Header, text and a 2-byte terminator, rounded up: 10 bytes of text need 20 and get 32.
    // calloc supplies the zero terminator.
    size_t total = (kBstrHeader + bytes + 2 + 15) & ~static_cast<size_t>(15);
    auto *block = static_cast<char *>(calloc(1, total));
    if (!block)
        return nullptr;
    uint32_t length = static_cast<uint32_t>(bytes);
    memcpy(block + kBstrLengthAt, &length, sizeof length);
    return block + kBstrHeader;
}

void vorn_free_bstr(void *bstr)
{
    if (bstr)
        free(static_cast<char *>(bstr) - kBstrHeader);
}

// Has to run straight after the native call, before anything else changes errno.
void vorn_marshal_set_last_error(void) { last_error = errno; }
void vorn_marshal_set_last_error_windows(int) {}
void vorn_marshal_clear_last_error(void) { errno = 0; }
int ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError(void) { return last_error; }
void ves_icall_System_Runtime_InteropServices_Marshal_SetLastPInvokeError(int error) { last_error = error; }

void *vorn_array_to_lparray(VornArray *array)
{
    return array ? reinterpret_cast<char *>(array) + VORN_LAYOUT_ARRAY_DATA : nullptr;
}

// vorn_array_to_lparray hands out the array's own data, not a copy, so there is nothing to free.
void vorn_free_lparray(VornArray *, void *) {}

void vorn_struct_delete_old(VornClass *klass, char *ptr) { delete_old(klass, ptr, 0); }
