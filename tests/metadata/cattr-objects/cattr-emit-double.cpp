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

namespace emit_double {

void set_builder_image(VornObject *builder, VornImage *image)
{
    VornObject *module = cattr_test::new_object(cattr_test::core("System.Reflection.Emit", "RuntimeModuleBuilder"));
    reinterpret_cast<VornReflectionModule *>(module)->image = image;
    cattr_test::write_field(builder, "pmodule", module);
}

} // namespace emit_double
