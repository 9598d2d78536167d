// The method a constrained call really calls: the token's (or a given) method mapped onto the
// constraint class, an interface method through the class's interface block, a base-class
// virtual method to the class's override. The classes come from untrusted IL, so a slot that
// does not exist or an empty entry in a concrete class is an error, never a read outside the
// vtable.
#include "metadata/class/loader.h"

#include "eglib/glib.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-names.h"
#include "metadata/relations/vtable-setup.h"

namespace {


bool is_generic_parameter(VornClass *klass)
{
    int t = m_class_get_byval_arg(klass)->type;
    return t == VORN_TYPE_VAR || t == VORN_TYPE_MVAR;
}

// A failed build is recorded on the class, not returned, so it is read back here and turned into
// the caller's error.
bool setup_vtable(VornClass *klass, VornError *error)
{
    vorn_class_setup_vtable(klass);
    if (!vorn_class_has_failure(klass))
        return true;
    vorn_error_set_for_class_failure(error, klass);
    return false;
}

// The full name is a heap string owned here, so it is freed only after the error message has been
// built from it.
void set_no_slot(VornError *error, VornClass *constrained, VornMethod *method)
{
    char *cname = vorn_type_get_full_name(constrained);
    vorn_error_set_type_load_class(error, constrained, "Could not resolve method %s in constrained class %s",
                                   method->name, cname);
    vorneg_g_free(cname);
}

// The constraint class's vtable slot for method; -1 with the error set.
int constrained_slot(VornClass *constrained, VornMethod *method, VornError *error)
{
    VornClass *mklass = method->klass;
    if (!setup_vtable(constrained, error))
        return -1;
    int index = vorn_method_get_vtable_index(method);
    if (index < 0)
        return -1;
    // A class method's index is already its slot, since a derived class keeps its base's slots at
    // the same positions. An interface method's index counts from the start of that interface's
    // block.
    if (!m_class_is_interface(mklass) && !is_generic_parameter(mklass))
        return index;
    bool non_exact = false;
    int offset = vorn_class_interface_offset_with_variance(constrained, mklass, &non_exact);
    // With a block starting at slot 10, the interface method of index 2 is found in slot 12.
    return offset < 0 ? -1 : index + offset;
}

VornMethod *get_method_constrained(VornMethod *method, VornClass *constrained, VornError *error)
{
    error_init(error);
    VornClass *mklass = method->klass;
    // Slot numbers mean something only between related types; without this test the index could
    // select an unrelated method of the constraint class.
    if (!vorn_class_is_assignable_from(mklass, constrained)) {
        char *a = vorn_type_get_full_name(mklass), *b = vorn_type_get_full_name(constrained);
        vorn_error_set_invalid_operation(error, "constrained call: %s is not assignable from %s", a, b);
        vorneg_g_free(a);
        vorneg_g_free(b);
        return nullptr;
    }
    // Neither kind supplies a concrete implementation to select, so the call keeps its original
    // target.
    if (m_class_is_interface(constrained) || is_generic_parameter(constrained))
        return method;
    if (!setup_vtable(mklass, error))
        return nullptr;
    // The method's type arguments are saved because the vtable lookup goes by slot alone; they are
    // applied again to the override at the end.
    VornGenericInst *method_inst =
        method->is_inflated ? reinterpret_cast<VornMethodInflated *>(method)->context.method_inst : nullptr;
    if (!(method->flags & METHOD_ATTRIBUTE_VIRTUAL))
        return method;
    int slot = constrained_slot(constrained, method, error);
    if (slot < 0) {
        // A slot of -1 can arrive without an error, for example when the interface has no block in
        // the class. An error already set, such as a failed vtable build, is kept.
        if (is_ok(error))
            set_no_slot(error, constrained, method);
        return nullptr;
    }
    VornMethod *res = vorn_class_get_vtable_entry(constrained, slot);
    if (!res) {
        // An abstract class may leave a slot unimplemented, so the declared method stands; in a
        // concrete class the gap is an error.
        if (vorn_class_get_flags(constrained) & TYPE_ATTRIBUTE_ABSTRACT)
            return method;
        set_no_slot(error, constrained, method);
        return nullptr;
    }
    if (!method_inst)
        return res;
    // Type arguments can be applied only to a generic method, so a plain one in this slot is
    // refused before inflation.
    if (!res->is_generic && !res->is_inflated) {
        set_no_slot(error, constrained, method);
        return nullptr;
    }
    // Only method arguments are given; the class part stays null because the entry came from the
    // constraint class's own vtable.
    VornGenericContext ctx = {nullptr, method_inst};
    return vorn_class_inflate_generic_method_checked(res, &ctx, error);
}

}  // namespace

// cil_method receives the method the token names before constraint mapping, and keeps it even if
// the mapping then fails. It is null only when the token itself does not resolve.
VornMethod *vorn_get_method_constrained_checked(VornImage *image, uint32_t token, VornClass *constrained_class,
                                                VornGenericContext *context, VornMethod **cil_method,
                                                VornError *error)
{
    error_init(error);
    *cil_method = vorn_get_method_checked(image, token, nullptr, context, error);
    if (!*cil_method)
        return nullptr;
    return get_method_constrained(*cil_method, constrained_class, error);
}

// Takes an already resolved method, so the image and context arguments are ignored.
VornMethod *vorn_get_method_constrained_with_method(VornImage *, VornMethod *method, VornClass *constrained_class,
                                                    VornGenericContext *, VornError *error)
{
    g_assert(method);
    return get_method_constrained(method, constrained_class, error);
}
