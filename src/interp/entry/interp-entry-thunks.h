// The entry functions an interp-in wrapper calls: four families of thunks for 0 to 8 parameters
// (with or without 'this', with or without a return value) and interp_entry_general for more.
// Each takes 'this' (instance families), the result address (families with a return value), the
// address of each argument and last the interpreter method, fills an InterpEntryData on its own
// stack and runs interp_entry.
#pragma once

struct VornMethodSignature;

constexpr int INTERP_ENTRY_FAMILY_SIZE = 9;

// The thunks of a family by parameter count, then a null entry.
extern void *const entry_funcs_instance[INTERP_ENTRY_FAMILY_SIZE + 1];
extern void *const entry_funcs_instance_ret[INTERP_ENTRY_FAMILY_SIZE + 1];
extern void *const entry_funcs_static[INTERP_ENTRY_FAMILY_SIZE + 1];
extern void *const entry_funcs_static_ret[INTERP_ENTRY_FAMILY_SIZE + 1];

// Every signature with more than 8 parameters: args is the array of argument addresses.
void interp_entry_general(void *this_arg, void *res, void **args, void *rmethod);

// The entry function for a method of signature sig (its return type as an entry reports it).
void *interp_entry_function(VornMethodSignature *sig);
