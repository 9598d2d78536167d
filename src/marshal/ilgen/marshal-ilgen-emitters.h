// The per-kind emitters of the marshalling IL component. Each emits one phase of one parameter
// or of the return value and answers the conversion local (0 when none); phases a kind never
// meets emit nothing. They reach the runtime through marshal_ilgen_callbacks() only.
#pragma once

#include "marshal/ilgen/marshal-ilgen.h"
#include "marshal/core/marshal-services.h"

// The installed callback table; fatal before installation.
IlgenCallbacksToVorn *marshal_ilgen_callbacks(void);

int emit_marshal_passthrough_ilgen(VornEmitMarshalContext *m, int argnum, int conv_arg, MarshalAction action);
int emit_marshal_boolean_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                               int conv_arg, VornType **conv_arg_type, MarshalAction action);
int emit_marshal_string_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                              int conv_arg, VornType **conv_arg_type, MarshalAction action);
int emit_marshal_array_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                             int conv_arg, VornType **conv_arg_type, MarshalAction action);
int emit_marshal_vtype_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                             int conv_arg, VornType **conv_arg_type, MarshalAction action);
int emit_marshal_handleref_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                                 int conv_arg, VornType **conv_arg_type, MarshalAction action);
int emit_marshal_safehandle_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                                  int conv_arg, VornType **conv_arg_type, MarshalAction action);
int emit_marshal_object_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                              int conv_arg, VornType **conv_arg_type, MarshalAction action);
int emit_marshal_custom_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                              int conv_arg, VornType **conv_arg_type, MarshalAction action);
int emit_marshal_asany_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                             int conv_arg, VornType **conv_arg_type, MarshalAction action);
