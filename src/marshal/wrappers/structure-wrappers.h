// Front ends of the structure-copy wrappers behind Marshal.StructureToPtr and PtrToStructure.
// One wrapper of each kind per class, kept in the class's native layout record.
#pragma once

struct VornClass;
struct VornMethod;

// void (object structure, native int ptr, bool delete_old): copies the object's fields to native.
VornMethod *vorn_marshal_get_struct_to_ptr(VornClass *klass);
// void (native int src, object dst): copies native memory into the object's fields.
VornMethod *vorn_marshal_get_ptr_to_struct(VornClass *klass);
