// Access checks: whether a method's code may reach a field or call a method under the
// accessibility rules of members (private, family, assembly and their combinations), type
// visibility with nesting, instantiations whose arguments must all be visible, friend
// assemblies (InternalsVisibleTo) and IgnoresAccessChecksTo. Answers only: raising the access
// exceptions belongs to the callers. Errors met on the way count as "not accessible".
#pragma once

struct VornAssembly;
struct VornClass;
struct VornClassField;
struct VornGenericInst;
struct VornMethod;

bool vorn_method_can_access_field(VornMethod *method, VornClassField *field);
bool vorn_method_can_access_method(VornMethod *method, VornMethod *called);
bool vorn_method_can_access_method_full(VornMethod *method, VornMethod *called, VornClass *context_klass);
bool can_access_member(VornClass *access_klass, VornClass *member_klass, VornClass *context_klass, int access_level);
bool can_access_type(VornClass *access_klass, VornClass *member_klass);
bool can_access_instantiation(VornClass *access_klass, VornGenericInst *ginst);
bool can_access_internals(VornAssembly *accessing, VornAssembly *accessed);
bool ignores_access_checks_to(VornAssembly *accessing, VornAssembly *accessed);
bool is_valid_family_access(VornClass *access_klass, VornClass *member_klass, VornClass *context_klass);
bool is_nesting_type(VornClass *outer_klass, VornClass *inner_klass);
bool vorn_class_has_parent_and_ignore_generics(VornClass *klass, VornClass *parent);
bool class_implements_interface_ignore_generics(VornClass *klass, VornClass *iface);
