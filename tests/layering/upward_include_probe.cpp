// Compiled as a member of the schema layer, which lies below the description records:
// the include below must not be found. The build test around this file passes only when
// the compiler refuses it.
#include "schema/schema_record.h"
#include "wsdl/wsdl_model.h"
