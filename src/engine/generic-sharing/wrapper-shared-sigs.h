// Canonical signatures of the wrappers that serve many signatures at once (the interpreter's entry
// wrapper and the value-type-sharing signature wrappers), and the two signature wrappers: an "in"
// wrapper through which ordinary callers reach code that takes its arguments by reference and
// returns through a buffer, and an "out" wrapper for the opposite direction. Both receive, as
// their last argument, a two-word record {target, extra argument}.
#pragma once

struct VornClass;
struct VornMethod;
struct VornMethodSignature;
struct VornType;

// The type wrappers carry a value of type t as: a by-reference type becomes a native-int
// reference; integer kinds become their canonical class (native int and I8 become IntPtr, U8 and
// unsigned native int UInt64); pointers, classes, arrays and objects become object, as does a
// generic instance that is no structure; a generic struct is taken over its arguments' canonical
// types; a struct becomes its tuple form where it has one; other types stay.
VornType *get_wrapper_shared_type_full(VornType *t);
// The canonical tuple form of a struct: the core library's Vorn.ValueTuple of as many items as
// the struct has instance fields (at most 7), over the fields' canonical types (a by-reference
// field as native int). Null, leaving the struct its own canonical type, for an explicit layout,
// a packing size, a by-ref-like struct or field, fields that fail to load, more than 7 fields,
// or a tuple whose items would not lie at the struct's field offsets within the same size.
VornType *get_wrapper_shared_vtype(VornType *t);
// The tuple class of the arity (0 to 7), loaded once; null for another arity.
VornClass *vorn_class_get_valuetuple_class(int arity);

// A heap copy of sig with every type made canonical by map (get_wrapper_shared_type_full or a
// caller's refinement of it) and no generic parameters; the caller owns it.
VornMethodSignature *wrapper_shared_signature(VornMethodSignature *sig, VornType *(*map)(VornType *));

// The in wrapper of sig ("gsharedvt_in_sig", "gsharedvt_in_sig_static" without 'this'): sig's
// canonical form plus a trailing native-int "ftndesc"; it calls the target with 'this', the
// address of its return value (non-void), the address of each argument (a by-reference argument
// as it is) and the extra argument, and returns the value. Cached per canonical signature.
VornMethod *mini_get_gsharedvt_in_sig_wrapper(VornMethodSignature *sig);
// The out wrapper of sig ("gsharedvt_out_sig"): takes 'this', a native-int "vret" (non-void),
// every argument by reference and "ftndesc"; calls the target with the values and the extra
// argument, and stores the result through vret. Cached per canonical signature.
VornMethod *mini_get_gsharedvt_out_sig_wrapper(VornMethodSignature *sig);
// void (native int for 'this' when has_this, one for the return buffer when has_ret, n native
// ints, one trailing native int): the signature of those wrappers' targets.
VornMethodSignature *mini_get_gsharedvt_out_sig_wrapper_signature(bool has_this, bool has_ret, int n);
