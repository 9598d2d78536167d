// Exception dispatch: two passes over the frames of the throwing thread, the first to find the
// handler (running filters), the second to run finally and fault blocks and resume in it.
#pragma once

#include "utils/vorn-context.h"

struct VornImage;
struct VornObject;

// Dispatches exc from ctx; on return ctx is the context to resume at (the catch handler).
bool vorn_handle_exception(VornContext *ctx, VornObject *exc);
// Continues a second pass that was left to run a finally block in separately compiled code.
void vorn_resume_unwind(VornContext *ctx);

// The runtime core's exception of a type-definition token of an image (the core library's for
// the throw helpers of compiled code).
VornObject *vorn_exception_from_token(VornImage *image, uint32_t token);
