// Tail calls: whether a `tail.` call can be honoured (a direct or virtual tail call, or one
// through a computed address), and the "tailcall" trace every refusal and lost tail call writes.
// A refusal is never an error: the call is then made as an ordinary call.
#pragma once

#include <cstdint>

#include "eglib/goutput.h"
#include "jit/ir/jit-cfg.h"

struct VornMethodSignature;

// Whether the call at ip from method to cmethod (null for calli) can be a direct or virtual tail
// call; *out_tailcall_calli whether it can be a tail call through an address.
bool is_supported_tailcall(VornCfg *cfg, const uint8_t *ip, VornMethod *method, VornMethod *cmethod,
                           VornMethodSignature *fsig, bool virtual_, bool extra_arg, bool *out_tailcall_calli);

// Whether tail-call traces are written now; the name a trace gives a method (null: "calli"),
// freed by the caller.
bool vorn_tailcall_tracing(void);
char *vorn_tailcall_method_name(VornMethod *method);
// printf-style; writes only at debug level with the "tailcall" category on.
void vorn_tailcall_print(const char *format, ...) G_GNUC_PRINTF(1, 2);
// Returns value; traces text with caller and callee (null: "calli") when value is non-zero.
int vorn_is_not_supported_tailcall_helper(int value, const char *text, VornMethod *method, VornMethod *cmethod);
// A lost tail call of a special call form: "missed tailcall <form> <caller> -> <callee>".
void vorn_tailcall_missed(const char *form, VornMethod *method, VornMethod *cmethod);
