// The full name of a method with or without its signature, as error messages and stack traces
// show it. Kept apart from the other descriptions so that builds linking a stand-in of this one
// function (the image layer's test double) can still use the rest.
#pragma once

struct VornMethod;

// Freed by the caller.
char *vorn_method_full_name(VornMethod *method, bool signature);
