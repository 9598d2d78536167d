// Double of the native-marshalling emitter, which is not built yet. The importer's tests install
// the lightweight marshalling table so that array stores can build their stelemref wrappers; the
// table's code reaches this emitter, which converts nothing.
#include "marshal/marshal-services.h"

int vorn_emit_marshal(VornEmitMarshalContext *, int, VornType *, VornMarshalSpec *, int conv_arg, VornType **,
                      MarshalAction)
{
    return conv_arg;
}
