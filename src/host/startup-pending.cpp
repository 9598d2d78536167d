// Placeholders for the entries of subsystems that have not landed yet, so that start-up links into
// a program on the engine libraries alone (only programs link this file, never a library or its
// tests). An initialiser or a start-up setting does nothing, as does a profiler event (no
// profiler listens); an entry that hands out code hands out code that ends the process with
// "<name> is not built yet"; any other entry ends the process with that message when it is
// called. Each entry goes when its subsystem lands, into that subsystem's own library.
// A test that links a double of one group of entries compiles this file without that group
// (vorn_link_whole_engine's WITHOUT: VORN_PENDING_WITHOUT_<GROUP>).
#include "eglib/glib.h"
#include "engine/exceptions.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jit-compile-services.h"
#include "engine/jit-runtime.h"
#include "engine/trampolines.h"
#include "arch/amd64/arch-cpu.h"
#include "interp/interp-services.h"
#include "interp/transform.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/ir/mini-type-services.h"
#include "jit/jit-codegen.h"
#include "jit/jit-init.h"
#include "marshal/marshal-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-services.h"
#include "metadata/relations/type-relations-services.h"
#include "reflection/reflection-objects.h"
#include "utils/vorn-error.h"
#include "vm/objects/object.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn, maybe_unused]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

}  // namespace

// The interpreter. The transform's vector expansion answers as a transform without it would.
#ifndef VORN_PENDING_WITHOUT_INTERP_PASSES
bool interp_emit_simd_intrinsics(InterpTransformState *td, VornMethod *cmethod, VornMethodSignature *csignature,
                                 bool newobj)
{
    return false;
}
#endif


