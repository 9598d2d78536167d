// Test double of the parts of reflection emit the engine does not have yet; see
// cattr-emit-double.h. The binary links the whole engine but for the placeholders of those
// entries, so these are the only definitions of them linked.
#include "metadata/cattr-objects/cattr-emit-double.h"

#include <cstring>

#include "eglib/glib.h"
#include "icall/icall-services.h"
#include "reflection/reflection-objects.h"
#include "metadata/cattr-objects/cattr-test-support.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-services.h"
#include "metadata/relations/type-relations-services.h"
#include "utils/vorn-error.h"
#include "vm/objects/object.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name) { g_error("%s is not built yet", name); }

} // namespace

void vorn_reflection_get_dynamic_overrides(VornClass *klass, VornMethod ***overrides, int32_t *num_overrides,
                                           VornError *error)
{
    not_built("vorn_reflection_get_dynamic_overrides");
}

// A runtime type holds its type; so does the type object emit makes for an instance of a generic
// type (VornGenericClass), in the field every System.Type has first. A type builder's type is
// emit's own; a null object or one that is no type is the caller's argument error.
VornType *vorn_reflection_type_handle_vorn_type(VornObject **ref_type, VornError *error)
{
    if (!ref_type || !*ref_type) {
        vorn_error_set_argument_null(error, "type", "%s", "the type object is null");
        return nullptr;
    }
    VornClass *klass = vorn_object_get_class(*ref_type);
    if (klass == vorn_defaults.runtimetype_class || strcmp(m_class_get_name(klass), "VornGenericClass") == 0)
        return reinterpret_cast<VornReflectionType *>(*ref_type)->type;
    if (!vorn_is_sre_type_builder(klass)) {
        vorn_error_set_argument(error, "type", "Type must be a runtime type");
        return nullptr;
    }
    not_built("vorn_reflection_type_handle_vorn_type");
}

namespace emit_double {

void set_builder_image(VornObject *builder, VornImage *image)
{
    VornObject *module = cattr_test::new_object(cattr_test::core("System.Reflection.Emit", "RuntimeModuleBuilder"));
    reinterpret_cast<VornReflectionModule *>(module)->image = image;
    cattr_test::write_field(builder, "pmodule", module);
}

} // namespace emit_double
