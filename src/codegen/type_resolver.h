// The type questions that host declarations and alias texts ask of a schema set, behind
// one interface: a generation answers them from what it has already worked out for each
// type, a single declaration straight from the schemas.
#pragma once

#include "schema/schema_set.h"
#include "schema/type_queries.h"
#include "xml/qualified_name.h"

namespace kx::codegen {

class TypeResolver {
 public:
  virtual ~TypeResolver() = default;

  // UnwrapElement of the type. The answer stays valid until the next Unwrapped call.
  virtual const UnwrappedType& Unwrapped(const QualifiedName& type) = 0;
  // ComplexBaseTypeOf the type. The answer stays valid until the next ComplexBase call.
  virtual const TypeLookup& ComplexBase(const QualifiedName& type) = 0;
  // IsSimpleType of the type.
  virtual bool IsSimple(const QualifiedName& type) = 0;
};

// Asks the schemas every time.
class DirectTypeResolver final : public TypeResolver {
 public:
  explicit DirectTypeResolver(const SchemaSet& schemas) : schemas_(schemas) {}

  const UnwrappedType& Unwrapped(const QualifiedName& type) override {
    unwrapped_ = UnwrapElement(schemas_, type);
    return unwrapped_;
  }
  const TypeLookup& ComplexBase(const QualifiedName& type) override {
    complexBase_ = ComplexBaseTypeOf(schemas_, type);
    return complexBase_;
  }
  bool IsSimple(const QualifiedName& type) override { return IsSimpleType(schemas_, type); }

 private:
  const SchemaSet& schemas_;
  UnwrappedType unwrapped_;
  TypeLookup complexBase_;
};

}  // namespace kx::codegen
