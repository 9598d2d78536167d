// Resolving and compiling everything of an image that the layers past the image reader reach: every
// MemberRef and MethodSpec row resolved to a method, then every method with an IL body of every
// type that is not a generic definition compiled by the whole JIT pipeline, its code discarded.
// Shared by the image-mutation tests and the jit-image fuzz target: every step ends in a method,
// code or an error, and never crashes.
#pragma once

struct VornImage;

namespace import_test {

// Returns how many methods compiled to native code.
int exercise_image(VornImage *image);

} // namespace import_test
