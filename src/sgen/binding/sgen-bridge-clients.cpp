// The "bridge=" option's test clients. A value starting with "3" keeps components whose objects
// hold a positive "__test" field, one starting with "2" spreads that field along the cross
// references first and keeps every component, anything else keeps the odd-numbered components;
// the rest of the value (or all of it) names the bridged class.
#include "sgen/binding/sgen-bridge-clients.h"

#include <cstring>

#include "eglib/glib.h"
#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "vm/objects/field-access.h"
#include "vm/objects/object-layout.h"

namespace {

char *bridge_class;
VornClassField *vorn_bridge_test_field;

VornBridgeClassKind bridge_test_bridge_class_kind(VornClass *klass)
{
    if (!strcmp(klass->name, bridge_class))
        return GC_BRIDGE_TRANSPARENT_BRIDGE_CLASS;
    if (klass->parent && !strcmp(klass->parent->name, bridge_class))
        return GC_BRIDGE_TRANSPARENT_BRIDGE_CLASS;
    return GC_BRIDGE_TRANSPARENT_CLASS;
}

int32_t bridge_test_is_bridge_object(GCObject *) { return 1; }

void bridge_test_cross_reference(int32_t num_sccs, VornBridgeScc **sccs, int32_t num_xrefs, VornBridgeXref *xrefs)
{
    for (int32_t i = 0; i < num_sccs; ++i)
        sccs[i]->is_alive = i & 1;
    for (int32_t i = 0; i < num_xrefs; ++i) {
        g_assertf(xrefs[i].src_scc_index >= 0 && xrefs[i].src_scc_index < num_sccs, "%s",
                  "xrefs [i].src_scc_index >= 0 && xrefs [i].src_scc_index < num_sccs");
        g_assertf(xrefs[i].dst_scc_index >= 0 && xrefs[i].dst_scc_index < num_sccs, "%s",
                  "xrefs [i].dst_scc_index >= 0 && xrefs [i].dst_scc_index < num_sccs");
    }
}

// The "__test" field of the bridged class, found once from the first handed-over object (a
// component without objects, which the Tarjan finder can hand over, is passed by).
void find_test_field(int32_t num_sccs, VornBridgeScc **sccs)
{
    if (vorn_bridge_test_field)
        return;
    GCObject *first = nullptr;
    for (int32_t i = 0; i < num_sccs && !first; ++i)
        if (sccs[i]->num_objs)
            first = sccs[i]->objs[0];
    for (VornClass *klass = first ? SGEN_LOAD_VTABLE(first)->klass : nullptr; klass && !vorn_bridge_test_field;
         klass = klass->parent)
        vorn_bridge_test_field = vorn_class_get_field_from_name_full(klass, "__test", nullptr);
    g_assertf(vorn_bridge_test_field, "%s", "vorn_bridge_test_field");
}

int32_t test_value(GCObject *obj)
{
    int32_t value;
    vorn_field_get_value_internal(obj, vorn_bridge_test_field, &value);
    return value;
}

void set_test_value(GCObject *obj, int32_t value) { vorn_field_set_value_internal(obj, vorn_bridge_test_field, &value); }

bool has_positive_object(const VornBridgeScc *scc)
{
    for (int32_t j = 0; j < scc->num_objs; ++j)
        if (test_value(scc->objs[j]) > 0)
            return true;
    return false;
}

// Sets every object of the component whose value is not positive; whether any changed.
bool set_non_positive(VornBridgeScc *scc, int32_t value)
{
    bool changed = false;
    for (int32_t j = 0; j < scc->num_objs; ++j) {
        if (test_value(scc->objs[j]) <= 0) {
            set_test_value(scc->objs[j], value);
            changed = true;
        }
    }
    return changed;
}

void bridge_test_positive_status(int32_t num_sccs, VornBridgeScc **sccs, int32_t, VornBridgeXref *)
{
    find_test_field(num_sccs, sccs);
    for (int32_t i = 0; i < num_sccs; ++i)
        sccs[i]->is_alive = has_positive_object(sccs[i]);
}

void bridge_test_cross_reference2(int32_t num_sccs, VornBridgeScc **sccs, int32_t num_xrefs, VornBridgeXref *xrefs)
{
    find_test_field(num_sccs, sccs);
    for (int32_t i = 0; i < num_sccs; ++i)
        if (has_positive_object(sccs[i]))
            set_non_positive(sccs[i], 2);
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t i = 0; i < num_xrefs; ++i) {
            VornBridgeScc *src = sccs[xrefs[i].src_scc_index], *dst = sccs[xrefs[i].dst_scc_index];
            if (!src->num_objs || !dst->num_objs)
                continue;
            if (test_value(src->objs[0]) > 0 && test_value(dst->objs[0]) <= 0)
                changed |= set_non_positive(dst, 3);
        }
    }
    for (int32_t i = 0; i < num_sccs; ++i)
        sccs[i]->is_alive = 1;
}

}  // namespace

void sgen_bridge_install_test_client(const char *value)
{
    VornBridgeCallbacks callbacks = {};
    callbacks.bridge_version = SGEN_BRIDGE_VERSION;
    callbacks.bridge_class_kind = bridge_test_bridge_class_kind;
    callbacks.is_bridge_object = bridge_test_is_bridge_object;
    if (value[0] == '3') {
        callbacks.cross_references = bridge_test_positive_status;
        value += 1;
    } else if (value[0] == '2') {
        callbacks.cross_references = bridge_test_cross_reference2;
        value += 1;
    } else {
        callbacks.cross_references = bridge_test_cross_reference;
    }
    vorneg_g_free(bridge_class);
    bridge_class = vorneg_strdup(value);
    pending_bridge_callbacks = callbacks;
}
