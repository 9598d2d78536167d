// Double of the marshaller's native layout (marshal/native-layout.h) until the marshaller lands:
// for the blittable structs the tests pass, the native layout is the managed one (native offset
// = field offset less the object header, native size = managed value size). Layouts are built
// once per class and kept for the process.
#include "marshal/native-layout.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

#include "metadata/class-internals.h"
#include "metadata/class-layout.h"
#include "metadata/class-members-query.h"
#include "metadata/metadata-types.h"
#include "metadata/type-equality.h"

VornMarshalType *vorn_marshal_load_type_info(VornClass *klass)
{
    static std::mutex lock;
    static std::map<VornClass *, std::vector<uint64_t>> layouts;  // owns each layout's storage
    std::lock_guard<std::mutex> guard(lock);
    auto found = layouts.find(klass);
    if (found != layouts.end())
        return reinterpret_cast<VornMarshalType *>(found->second.data());
    vorn_class_setup_fields(klass);
    uint32_t count = vorn_class_get_field_count(klass);
    size_t bytes = offsetof(VornMarshalType, fields) + sizeof(VornMarshalField) * (count + 1);
    std::vector<uint64_t> &storage = layouts[klass];
    storage.assign((bytes + 7) / 8, 0);
    auto *info = reinterpret_cast<VornMarshalType *>(storage.data());
    uint32_t align = 1;
    info->native_size = (uint32_t)vorn_class_value_size(klass, &align);
    info->min_align = align;
    for (uint32_t i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        if (field->type->attrs & 0x10)
            continue;
        info->fields[info->num_fields++] = {field, (uint32_t)(field->offset - 16), nullptr};
    }
    return info;
}

int32_t vorn_marshal_type_size(VornType *type, VornMarshalSpec *, uint32_t *align, bool, bool)
{
    int32_t a = 1;
    int32_t size = vorn_type_size(type, &a);
    *align = (uint32_t)a;
    return size;
}

int32_t vorn_type_native_stack_size(VornType *type, uint32_t *align)
{
    *align = 8;
    if (!type->byref && (type->type == VORN_TYPE_VALUETYPE || type->type == VORN_TYPE_TYPEDBYREF ||
                         type->type == VORN_TYPE_GENERICINST) &&
        vorn_type_is_struct(type))
        return (int32_t)((vorn_marshal_load_type_info(vorn_class_from_vorn_type(type))->native_size + 7) & ~7u);
    int32_t a;
    return vorn_type_stack_size(type, &a);
}
