// Fuzz target of the allocation-free custom attribute decoder. Input: one count byte n (0-7),
// then n bytes each choosing a constructor parameter type from the table below, then the
// blob. The attribute class has the fields "Count" (int) and "Shade" (an enum over int); the
// type names "App.Color" and "System.Int32" resolve. Every blob must decode or be refused with
// an error, never crash, and the result must be freed without leaks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/custom-attrs-blob.h"
#include "metadata/image.h"
#include "metadata/method-signature.h"
#include "utils/vorn-error.h"

namespace {

VornImage image_record;
VornImage corlib_record;
VornClassDef classes[9];
VornClassField fields[2];
VornType array_types[3];
VornMethod ctor_method;

enum { INT32, STRING, OBJECT, TYPE, DATETIME, COLOR, POINT, ATTR, BYTE };

VornClass *cls(int i) { return &classes[i].klass; }

void make(int i, const char *ns, const char *name, uint8_t kind, VornImage *image)
{
    VornClass *k = cls(i);
    k->name_space = ns;
    k->name = name;
    k->image = image;
    k->element_class = k;
    k->class_kind = VORN_CLASS_DEF;
    k->byval_arg.type = kind;
    k->byval_arg.data.klass = k;
    k->valuetype = kind == VORN_TYPE_VALUETYPE;
    k->inited = 1;
    k->fields_inited = 1;
}

void setup()
{
    make(INT32, "System", "Int32", VORN_TYPE_I4, &corlib_record);
    make(STRING, "System", "String", VORN_TYPE_STRING, &corlib_record);
    make(OBJECT, "System", "Object", VORN_TYPE_OBJECT, &corlib_record);
    make(TYPE, "System", "Type", VORN_TYPE_CLASS, &corlib_record);
    make(DATETIME, "System", "DateTime", VORN_TYPE_VALUETYPE, &corlib_record);
    make(COLOR, "App", "Color", VORN_TYPE_VALUETYPE, &image_record);
    cls(COLOR)->enumtype = 1;
    cls(COLOR)->element_class = cls(INT32);
    make(POINT, "App", "Point", VORN_TYPE_VALUETYPE, &image_record);
    make(ATTR, "App", "MyAttribute", VORN_TYPE_CLASS, &image_record);
    make(BYTE, "System", "Byte", VORN_TYPE_U1, &corlib_record);
    fields[0] = {&cls(INT32)->byval_arg, "Count", reinterpret_cast<uintptr_t>(cls(ATTR)), 0};
    fields[1] = {&cls(COLOR)->byval_arg, "Shade", reinterpret_cast<uintptr_t>(cls(ATTR)), 0};
    cls(ATTR)->fields = fields;
    classes[ATTR].field_count = 2;
    for (int i = 0; i < 3; ++i)
        array_types[i].type = VORN_TYPE_SZARRAY;
    array_types[0].data.klass = cls(INT32);
    array_types[1].data.klass = cls(STRING);
    array_types[2].data.klass = cls(OBJECT);
}

VornType *param_type(uint8_t choice)
{
    switch (choice % 12) {
    case 0: return &cls(INT32)->byval_arg;
    case 1: return &cls(STRING)->byval_arg;
    case 2: return &cls(OBJECT)->byval_arg;
    case 3: return &cls(TYPE)->byval_arg;
    case 4: return &cls(DATETIME)->byval_arg;
    case 5: return &cls(COLOR)->byval_arg;
    case 6: return &cls(POINT)->byval_arg;
    case 7: return &cls(BYTE)->byval_arg;
    case 8: return &array_types[0];
    case 9: return &array_types[1];
    case 10: return &array_types[2];
    default: return &cls(ATTR)->byval_arg;
    }
}

} // namespace

// What the decoder uses of the type system, the runtime core and reflection, answered from the
// records above.
VornImage *vorn_get_corlib(void) { return &corlib_record; }
VornImage *m_class_get_image(VornClass *klass) { return klass->image; }
const char *m_class_get_name(VornClass *klass) { return klass->name; }
const char *m_class_get_name_space(VornClass *klass) { return klass->name_space; }
bool m_class_is_enumtype(VornClass *klass) { return klass->enumtype; }
VornType *m_class_get_byval_arg(VornClass *klass) { return &klass->byval_arg; }
VornType *vorn_class_enum_basetype_internal(VornClass *klass)
{
    return klass->element_class == klass ? nullptr : &klass->element_class->byval_arg;
}
VornClass *vorn_class_from_vorn_type_internal(VornType *type) { return type->data.klass; }
bool vorn_class_init_checked(VornClass *klass, VornError *) { return klass->inited; }
VornMethodSignature *vorn_method_signature_checked_slow(VornMethod *method, VornError *) { return method->signature; }
VornProperty *vorn_class_get_property_from_name_internal(VornClass *, const char *) { return nullptr; }
VornClassField *vorn_class_get_field_from_name_full(VornClass *klass, const char *name, VornType *)
{
    for (uint32_t i = 0; klass == cls(ATTR) && i < 2; ++i) {
        if (strcmp(fields[i].name, name) == 0)
            return &fields[i];
    }
    return nullptr;
}
VornType *vorn_reflection_type_from_name_checked(char *name, VornAssemblyLoadContext *, VornImage *, VornError *error)
{
    if (strcmp(name, "App.Color") == 0)
        return &cls(COLOR)->byval_arg;
    if (strcmp(name, "System.Int32") == 0)
        return &cls(INT32)->byval_arg;
    vorn_error_set_type_load_name(error, vorneg_strdup(name), nullptr, "no type %s", name);
    return nullptr;
}
VornImage *vorn_class_get_image(VornClass *klass) { return klass->image; }
const char *vorn_class_get_name(VornClass *klass) { return klass->name; }
VornClass *vorn_method_get_class(VornMethod *method) { return method->klass; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = (setup(), true);
    (void)ready;
    if (size < 1 || size > 64 * 1024)
        return 0;
    size_t count = data[0] & 7;
    if (size < 1 + count)
        return 0;
    std::vector<uint8_t> sig_storage(sizeof(VornMethodSignature) + sizeof(VornType *) * 8, 0);
    auto *sig = reinterpret_cast<VornMethodSignature *>(sig_storage.data());
    sig->param_count = static_cast<uint16_t>(count);
    sig->hasthis = 1;
    for (size_t i = 0; i < count; ++i)
        sig->params[i] = param_type(data[1 + i]);
    ctor_method = VornMethod{};
    ctor_method.klass = cls(ATTR);
    ctor_method.name = ".ctor";
    ctor_method.signature = sig;
    // The blob is copied so that reads past its end are caught by the sanitizer.
    std::vector<uint8_t> blob(data + 1 + count, data + size);
    VornError error;
    error_init(&error);
    VornDecodeCustomAttr *decoded = vorn_reflection_create_custom_attr_data_args_noalloc(
        &image_record, &ctor_method, blob.data(), static_cast<uint32_t>(blob.size()), &error);
    if (decoded)
        vorn_reflection_free_custom_attr_data_args_noalloc(decoded);
    else
        vorn_error_cleanup(&error);
    return 0;
}
