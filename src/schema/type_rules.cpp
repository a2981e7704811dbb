// The type rules over single declarations. They read the model only; every string they
// return is a fresh copy.
#include "schema/type_rules.h"

#include <string>

#include "xml/namespaces.h"

namespace kx {

namespace {

// The arguments come local name first, while the QualifiedName is built namespace first.
QualifiedName Name(const std::u16string& localName, const std::u16string& namespaceUri) {
  return QualifiedName{namespaceUri, localName};
}

QualifiedName XsdString() { return QualifiedName{std::u16string(ns::kXsd2001), u"string"}; }

// Prefixes the parent name and kNestedSeparator to the name, so a member B below parent A gets the
// nested name of the form A, separator, B. An empty parent leaves the name unchanged, which is how
// top-level callers skip nesting.
void ApplyNestedName(std::u16string& name, std::u16string_view parentName) {
  if (parentName.empty()) return;
  std::u16string nested;
  nested.reserve(parentName.size() + kNestedSeparator.size() + name.size());
  nested.append(parentName).append(kNestedSeparator).append(name);
  name = std::move(nested);
}

}  // namespace

// Counts element particles, wildcards and attributes of the type's own group together; the groups
// of its restriction or extension are not counted.
std::size_t ParticleCount(const ComplexTypeDecl& complexType) {
  return complexType.group.FlattenElements().size() + complexType.group.FlattenAnys().size() +
         complexType.attributes.size();
}

// One element plus one attribute already counts 2 and makes a structure, as does any extension,
// even an empty one.
bool IsStructShape(const ComplexTypeDecl& complexType) {
  return ParticleCount(complexType) >= 2 || complexType.Content().IsExtension();
}

QualifiedName ComplexTypeBase(const ComplexTypeDecl& complexType) { return ComplexTypeBaseView(complexType).ToName(); }

// The rules are tried in order: own base, restriction base, structure, then array, else an empty
// local name. The view points into the declaration or into constants, so the declaration must
// outlive it.
QualifiedNameView ComplexTypeBaseView(const ComplexTypeDecl& complexType) {
  if (!complexType.baseName.empty()) return {complexType.baseNamespace, complexType.baseName};
  const ContentDerivation& restriction = complexType.Content().Restriction();
  if (!restriction.baseName.empty()) return {restriction.baseNamespace, restriction.baseName};
  if (IsStructShape(complexType)) return {ns::kShapeNamespace, kStructTypeName};
  const std::u16string* maxOccurs = nullptr;
  // Only the first element decides array-ness, or the first wildcard when there are no elements;
  // attributes never make an array.
  if (const auto& elements = complexType.group.FlattenElements(); !elements.empty()) {
    maxOccurs = &elements.front()->maxOccurs.Text();
  } else if (const auto& anys = complexType.group.FlattenAnys(); !anys.empty()) {
    maxOccurs = &anys.front()->maxOccurs.Text();
  }
  if (maxOccurs != nullptr && IsUnbounded(*maxOccurs)) return {ns::kShapeNamespace, kArrayTypeName};
  // The empty answer keeps the namespace of the (absent) own base, as written.
  return {complexType.baseNamespace, {}};
}

QualifiedName SimpleTypeBase(const SimpleTypeDecl& simpleType) {
  if (!simpleType.baseName.empty()) return Name(simpleType.baseName, simpleType.baseNamespace);
  return Name(simpleType.restriction.baseName, simpleType.restriction.baseNamespace);
}

// A named type is returned as it is. Otherwise the anonymous complex types are tried in turn: the
// first structure ends the search, and a later non-structure type overwrites what an earlier one
// gave. A type with no particles and no attributes leaves the result untouched.
ElementShapeResult ElementShape(const SchemaElementDecl& element) {
  ElementShapeResult result;
  result.type = Name(element.typeName, element.typeNamespace);
  if (!element.typeName.empty()) return result;
  for (const auto& type : element.anonymousComplexTypes) {
    if (IsStructShape(*type)) {
      // A structure takes the element's own name in the shape namespace.
      result.type = Name(element.name, std::u16string(ns::kShapeNamespace));
      result.isStruct = true;
      return result;
    }
    const auto& elements = type->group.FlattenElements();
    const auto& anys = type->group.FlattenAnys();
    if (!elements.empty()) {
      result.isArray = IsUnbounded(elements.front()->maxOccurs);
      result.type = LocalElementType(*elements.front());
    } else if (!anys.empty()) {
      result.isArray = IsUnbounded(anys.front()->maxOccurs);
      result.type = XsdString();
    } else if (!type->attributes.empty()) {
      result.isArray = false;
      result.type = AttributeType(*type->attributes.front());
    }
  }
  return result;
}

// A reference gives the referenced element's name; only a nested shape gets the parent prefix.
QualifiedName LocalElementType(const LocalElementDecl& element, std::u16string_view parentName) {
  if (element.isRef) return Name(element.name, element.GetNamespace());
  if (!element.typeName.empty()) return Name(element.typeName, element.typeNamespace);
  LocalElementShapeResult shape = LocalElementShape(element);
  if (shape.isNested) ApplyNestedName(shape.type.localName, parentName);
  return std::move(shape.type);
}

// Recurses once per anonymous type nested in the element, so the reader's element depth
// limit (kMaxElementDepth) bounds it; no reference to a named type is followed.
LocalElementShapeResult LocalElementShape(const LocalElementDecl& element) {
  LocalElementShapeResult result;
  // The named type, possibly empty, is the starting answer; any anonymous type below may replace
  // it.
  result.type = Name(element.typeName, element.typeNamespace);
  if (!element.typeName.empty()) return result;
  for (const auto& type : element.anonymousComplexTypes) {
    if (IsStructShape(*type)) {
      result.type = Name(element.name, element.GetNamespace());
      result.isNested = true;
      // A nested structure is an array only when the element itself repeats.
      result.isArray = IsUnbounded(element.maxOccurs);
      break;
    }
    const auto& elements = type->group.FlattenElements();
    const auto& anys = type->group.FlattenAnys();
    if (!elements.empty()) {
      const LocalElementDecl& inner = *elements.front();
      // The inner shape is computed once and also gives the inner type (the local
      // element type without a parent name), so deep nesting stays linear.
      LocalElementShapeResult innerShape = LocalElementShape(inner);
      // For example, a wrapper whose single inner member has an unbounded maxOccurs is an array,
      // and so is one whose inner shape already was one.
      result.isArray = IsUnbounded(inner.maxOccurs) || innerShape.isArray;
      if (innerShape.isNested) result.isNested = true;
      result.type = inner.isRef ? Name(inner.name, inner.GetNamespace()) : std::move(innerShape.type);
    } else if (!anys.empty()) {
      result.isArray = IsUnbounded(anys.front()->maxOccurs);
      result.type = XsdString();
    }
  }
  // This runs even after a structure was found, so the last anonymous simple type sets the type
  // while the flags stay as set.
  for (const auto& simpleType : element.anonymousSimpleTypes) result.type = SimpleTypeBase(*simpleType);
  return result;
}

QualifiedName AttributeType(const AttributeDecl& attribute, std::u16string_view parentName) {
  // A reference is named by the attribute's own name and namespace.
  if (attribute.isRef) return Name(attribute.name, attribute.nameNamespace);
  QualifiedName result = Name(attribute.typeName, attribute.typeNamespace);
  if (!result.localName.empty()) return result;
  // An anonymous complex type names the attribute after itself, prefixed by the parent when one is
  // given; anonymous simple types then replace that, the last one winning.
  if (!attribute.anonymousComplexTypes.empty()) {
    result.localName = attribute.name;
    ApplyNestedName(result.localName, parentName);
  }
  for (const auto& simpleType : attribute.anonymousSimpleTypes) result = SimpleTypeBase(*simpleType);
  return result;
}

}  // namespace kx
