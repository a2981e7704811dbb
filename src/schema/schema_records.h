// Every record of the schema model in one include.
#pragma once

#include "schema/any_decl.h"
#include "schema/attribute_decl.h"
#include "schema/complex_type_decl.h"
#include "schema/local_element_decl.h"
#include "schema/model_group.h"
#include "schema/schema_element_decl.h"
#include "schema/schema_record.h"
#include "schema/schema_set.h"
#include "schema/simple_type_decl.h"
#include "schema/type_rules.h"
#include "schema/types_record.h"
