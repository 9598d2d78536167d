// The recording bridge client: see sgen-bridge-recorder.h.
#include "support/sgen-bridge-recorder.h"

namespace bridge_recorder {

// Plays the client side of the collector's bridge: install registers the callbacks and starts the
// bridge, class_kind sorts classes, and cross_references logs each batch. Entries stay in this
// list from one collection to the next, so tests tell batches apart by position.
std::vector<Call> calls;

namespace {

Options options;

VornBridgeClassKind class_kind(VornClass *klass)
{
    return options.is_bridge_class(klass) ? GC_BRIDGE_TRANSPARENT_BRIDGE_CLASS : GC_BRIDGE_TRANSPARENT_CLASS;
}

int32_t is_bridge_object(GCObject *) { return 1; }

void cross_references(int32_t num_sccs, VornBridgeScc **sccs, int32_t num_xrefs, VornBridgeXref *xrefs)
{
    Call call;
    for (int32_t i = 0; i < num_sccs; ++i) {
        std::vector<int> ids;
        for (int32_t j = 0; j < sccs[i]->num_objs; ++j)
            ids.push_back(options.identity(sccs[i]->objs[j]));
        call.sccs.push_back(ids);
        // Every component gets a verdict, 0 if the test chose none; the bridge reads it once the
        // callback has returned.
        sccs[i]->is_alive = options.alive ? options.alive(i, sccs[i]) : 0;
    }
    for (int32_t i = 0; i < num_xrefs; ++i)
        call.xrefs.push_back({xrefs[i].src_scc_index, xrefs[i].dst_scc_index});
    calls.push_back(call);
    if (options.inside)
        options.inside();
}

} // namespace

void install(const Options &opts)
{
    // Copied before sgen_init_bridge, since the callbacks read this copy whenever the collector
    // calls them.
    options = opts;
    VornBridgeCallbacks callbacks = {};
    callbacks.bridge_version = SGEN_BRIDGE_VERSION;
    callbacks.bridge_class_kind = class_kind;
    callbacks.is_bridge_object = is_bridge_object;
    callbacks.cross_references = cross_references;
    pending_bridge_callbacks = callbacks;
    sgen_init_bridge();
}

} // namespace bridge_recorder
