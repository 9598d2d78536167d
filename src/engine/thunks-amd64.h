// x86-64 delegate and interface thunks: delegate invoke thunks (a call of Invoke becomes a jump
// to the delegate's code pointer), delegate virtual-invoke thunks (dispatch through the
// receiver's vtable or interface slots), and interface-dispatch (IMT) thunks that select an
// implementation by the interface method in r10 with a binary search over sorted keys.
// Thunks read the delegate and vtable layouts of vm/object-layout.h at their pinned offsets.
#pragma once

#include <cstdint>

struct VornImtCheckItem;
struct VornMemManager;
struct VornMethod;
struct VornMethodSignature;
struct VornVtable;

// Most parameters a static delegate's Invoke may have for a thunk (they shift down a register).
constexpr int VORN_DELEGATE_THUNK_MAX_SHIFTED = 4;
// Virtual-invoke thunks reach vtable offsets up to this many words.
constexpr int VORN_DELEGATE_VIRTUAL_MAX_WORDS = 32;

// The cached invoke thunk for delegates with a target, or for static delegates whose Invoke has
// param_count register-sized parameters (null beyond VORN_DELEGATE_THUNK_MAX_SHIFTED).
uint8_t *vorn_amd64_get_delegate_invoke_thunk(bool has_target, int param_count);
// A virtual-invoke thunk jumping through the receiver's vtable at offset (negative: an
// interface slot); with load_imt_reg the delegate's method goes into r10. Null when the offset
// is beyond reach.
void *vorn_arch_get_delegate_virtual_invoke_impl(VornMethodSignature *sig, VornMethod *method, int offset,
                                                 bool load_imt_reg);
// An interface-dispatch thunk over items in mem_manager; `slots` is the vtable's slot array the
// items' slot indexes refer to. single_imm makes every key comparison the 13-byte form.
uint8_t *vorn_amd64_emit_imt_thunk(VornMemManager *mem_manager, void **slots, VornImtCheckItem **items, int count,
                                   void *fail_tramp, bool single_imm);
void *vorn_arch_build_imt_trampoline(VornVtable *vtable, VornImtCheckItem **imt_entries, int count,
                                     void *fail_tramp);
