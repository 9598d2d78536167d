// The checker's classes from the runtime core; see sgen-runtime-classes.h.
#include "sgen/jit/sgen-runtime-classes.h"

#include <string>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "sgen/jit/sgen-jit-engine.h"
#include "utils/diagnostics/vorn-error.h"
#include "sgen/sgen-test-engine.h"
#include "vm/types/vtable.h"

namespace sgen_jit {

using sgen_engine::vtable_of;

static VornClass *fixture_class(const char *name) { return vorn_class_from_name(fixture_image(), "", name); }

const sgen_test::ShadowClasses &runtime_shadow_classes()
{
    // Built once. The lookups go through fixture_image() without options, so a test that wants its
    // own collector options must call fixture_image with them before this.
    static const sgen_test::ShadowClasses classes = [] {
        sgen_test::ShadowClasses made{};
        // The class name is the two counts written side by side: refs 2 and payload 1 give
        // "Shadow21". Both counts must stay single digits for the names to remain unambiguous.
        for (int refs = 0; refs < sgen_test::ShadowClasses::MAX_FIELDS; ++refs)
            for (int payload = 0; payload < sgen_test::ShadowClasses::MAX_FIELDS; ++payload)
                made.plain[refs][payload] =
                    vtable_of(fixture_class(("Shadow" + std::to_string(refs) + std::to_string(payload)).c_str()));
        made.ref_array = vtable_of(vorn_class_create_array(vorn_defaults.object_class, 1));
        VornClass *pair = fixture_class("ShadowPair");
        // The array class is created only from an element class that loaded; otherwise the entry
        // stays null for the caller to test.
        made.struct_array = pair ? vtable_of(vorn_class_create_array(pair, 1)) : nullptr;
        made.string = vtable_of(vorn_defaults.string_class);
        return made;
    }();
    return classes;
}

} // namespace sgen_jit
