// The nesting limits of the metadata layer's recursive walks and the per-thread depth guard they
// share. Untrusted images can nest signatures, type references, class creation, field layout
// and assignability questions without end (generic expansion makes new classes at every level);
// each walk counts its own depth per thread and refuses the level past its limit, so the stack
// stays bounded whatever an image holds.
#pragma once

// Type signatures nested inside one another, across every signature reader of a thread.
constexpr int VORN_MAX_SIGNATURE_DEPTH = 64;
// Classes whose field layout waits on another class's layout (embedded value types, parents,
// the types of static fields).
constexpr int VORN_MAX_LAYOUT_DEPTH = 128;

// Counts one level of a walk for its lifetime; `ok` is false when this level is past the limit.
struct VornDepthGuard {
    VornDepthGuard(int &depth, int limit) : depth(depth), ok(++depth <= limit) {}
    ~VornDepthGuard() { --depth; }
    VornDepthGuard(const VornDepthGuard &) = delete;
    VornDepthGuard &operator=(const VornDepthGuard &) = delete;

    int &depth;
    const bool ok;
};
