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
// Classes created from TypeDef rows while another is being created (parents, enclosing classes).
constexpr int VORN_MAX_CREATION_DEPTH = 256;
// TypeRefs resolved through the TypeRef that encloses them.
constexpr int VORN_MAX_TYPEREF_DEPTH = 64;
// Assignability questions asked while answering another (constraints that refer to each other).
constexpr int VORN_MAX_QUESTION_DEPTH = 64;
// Enclosing classes and ancestors an access check walks.
constexpr int VORN_MAX_ACCESS_WALK_DEPTH = 256;
// Arrays inside object values of a custom attribute blob.
constexpr int VORN_CATTR_MAX_NESTING = 32;

// Counts one level of a walk for its lifetime; `ok` is false when this level is past the limit.
struct VornDepthGuard {
    VornDepthGuard(int &depth, int limit) : depth(depth), ok(++depth <= limit) {}
    ~VornDepthGuard() { --depth; }
    VornDepthGuard(const VornDepthGuard &) = delete;
    VornDepthGuard &operator=(const VornDepthGuard &) = delete;

    int &depth;
    const bool ok;
};
