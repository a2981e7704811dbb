// Host declarations of XML types: the table of XML Schema built-ins, the naming of
// structure types by namespace prefix, and the steps that turn a parameter or member
// type into "host type, blank, identifier" with the array notations.
#include "codegen/host_types.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "base/limits.h"
#include "codegen/identifier_rules.h"
#include "codegen/type_prefix_collector.h"
#include "codegen/writer_support.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "wsdl/wsdl_definitions.h"
#include "xml/namespaces.h"

namespace kx::codegen {

namespace {

using HostTypeTable = std::map<std::u16string, std::u16string, std::less<>>;

// XML Schema built-in local name → host type, in the order of entry; a name entered
// twice keeps its first host type.
constexpr std::pair<std::u16string_view, std::u16string_view> kHostTypeEntries[] = {
    {u"unsignedByte", u"byte"},
    {u"byte", u"integer"},
    {u"short", u"integer"},
    {u"unsignedShort", u"uint"},
    {u"integer", u"longlong"},
    {u"int", u"long"},
    {u"unsignedInt", u"ulong"},
    {u"long", u"longlong"},
    {u"unsignedLong", u"longlong"},
    {u"float", u"real"},
    {u"double", u"double"},
    {u"decimal", u"decimal"},
    {u"string", u"string"},
    {u"date", u"date"},
    {u"time", u"time"},
    {u"dateTime", u"datetime"},
    {u"base64", u"blob"},
    {u"base64Binary", u"blob"},
    {u"hexBinary", u"blob"},
    {u"boolean", u"boolean"},
    {u"duration", u"double"},
    {u"nonNegativeInteger", u"longlong"},
    {u"negativeInteger", u"longlong"},
    {u"positiveInteger", u"longlong"},
    {u"nonPositiveInteger", u"longlong"},
    {u"gYearMonth", u"string"},
    {u"gYear", u"string"},
    {u"gMonthDay", u"string"},
    {u"gMonth", u"string"},
    {u"gDay", u"string"},
    {u"anyURI", u"string"},
    {u"QName", u"string"},
    {u"NOTATION", u"string"},
    {u"normalizedString", u"string"},
    {u"token", u"string"},
    {u"language", u"string"},
    {u"NMTOKEN", u"string"},
    {u"NMTOKENS", u"string"},
    {u"Name", u"string"},
    {u"NCName", u"string"},
    {u"ID", u"string"},
    {u"IDREF", u"string"},
    {u"IDREFS", u"string"},
    {u"ENTITY", u"string"},
    {u"ENTITIES", u"string"},
};

const HostTypeTable& HostTypes() {
  static const HostTypeTable table = [] {
    HostTypeTable entries;
    for (const auto& [xsdName, hostType] : kHostTypeEntries) entries.try_emplace(std::u16string(xsdName), hostType);
    return entries;
  }();
  return table;
}

constexpr std::u16string_view kArraySuffix = u"[]";
constexpr std::u16string_view kEncodedArraySuffix = u"[ ]";

// The fault messages; %s stands for the name the message is about.
constexpr std::u16string_view kSoapEncodingServer = u"SOAP-ENC:Server";
constexpr std::u16string_view kSchemaError = u"Schema Error";
constexpr std::u16string_view kParameterNotDefined = u"Method parameter, '%s', is not properly defined in WSDL file.";
constexpr std::u16string_view kComplexTypeNotDefined = u"Complex type: '%s' is not properly defined in WSDL file.";
constexpr std::u16string_view kSimpleTypeNotDefined = u"simpleType: '%s' is not properly defined in WSDL file.";
constexpr std::u16string_view kBaseNotPrimitive = u"The base type must be primitive XML type: '%s' is not supported.";

[[noreturn]] void Fail(std::u16string_view code, std::u16string_view message, std::u16string_view argument) {
  throw ZRWebServicesDescFault(std::u16string(code), FormatMessage(message, argument));
}

// The shape of a declaration whose type is typeText; a name written outside a literal
// must be a bare name.
HostTypeShape Declared(const std::u16string& typeText) {
  CheckBareName(typeText);
  HostTypeShape shape;
  shape.head.reserve(typeText.size() + 1);
  shape.head.append(typeText).append(u" ");
  return shape;
}

HostTypeShape Undefined() {
  HostTypeShape shape;
  shape.undefined = true;
  return shape;
}

// The shape of one HostDeclaration call, with the encoded arrays met on the way to it, so
// that an array whose items are (directly or through other arrays) the array itself fails
// instead of recursing without end.
class ShapeBuilder {
 public:
  ShapeBuilder(const WsdlDefinitions& definitions, TypeResolver& resolver)
      : definitions_(definitions), schemas_(definitions.Types().Schemas()), resolver_(resolver) {}

  HostTypeShape Build(const QualifiedName& type) {
    // A part without a type is a string.
    if (type.localName.empty()) return BuildGiven(QualifiedName{std::u16string(ns::kXsd2001), u"string"});
    return BuildGiven(type);
  }

 private:
  HostTypeShape BuildGiven(const QualifiedName& given) {
    // The resolver's answers are read before its next question of the same kind.
    const QualifiedName& named = UnwrapElementOrFail(resolver_, given).type;
    if (IsBuiltInNamespace(named.namespaceUri)) {
      const std::u16string* hostType = HostTypeOf(named.localName);
      if (hostType == nullptr) RaiseUnsupportedName(given.localName);
      return Declared(*hostType);
    }

    const TypeLookup& classified = resolver_.ComplexBase(named);
    if (!classified.found) return Undefined();
    const QualifiedName& kind = classified.type;

    if (IsSoapOrShape(kind.namespaceUri)) {
      if (kind.localName == kArrayTypeName) return EncodedArray(QualifiedName(named));
      if (kind.localName == kStructTypeName) return Declared(StructureTypeName(definitions_, named));
      RaiseComplexTypeNotDefined(named.localName);
    }
    if (ns::IsXsd(kind.namespaceUri)) {
      const std::u16string* hostType = HostTypeOf(kind.localName);
      return Declared(hostType != nullptr ? *hostType : kind.localName);
    }
    if (resolver_.IsSimple(kind)) return Declared(SimpleTypeBaseName(given, kind));
    return Declared(StructureTypeName(definitions_, named));
  }

  // The item's declaration without a name and a blank, then "[ ]" after the identifier.
  // Arrays of arrays recurse once per level, so a chain of more than kMaxTypeChainLinks
  // arrays fails like one that comes back to itself, naming the outermost array.
  HostTypeShape EncodedArray(const QualifiedName& array) {
    if (std::find(arrays_.begin(), arrays_.end(), array) != arrays_.end()) {
      RaiseComplexTypeNotDefined(array.localName);
    }
    if (arrays_.size() == kMaxTypeChainLinks) RaiseComplexTypeNotDefined(arrays_.front().localName);
    arrays_.push_back(array);
    // An array whose item type cannot be found declares string items.
    QualifiedName item = ArrayItemType(schemas_, array).value_or(QualifiedName{});
    item.namespaceUri = NormalizeTypeNamespace(schemas_, item.namespaceUri);
    HostTypeShape shape;
    AppendHostDeclaration(shape.head, Build(item), {}, false);
    arrays_.pop_back();
    shape.head.append(u" ");
    shape.encodedArray = true;
    return shape;
  }

  // The base of a named simple type, which must be an XML Schema type; written as the
  // schema names it, not mapped.
  std::u16string SimpleTypeBaseName(const QualifiedName& given, const QualifiedName& kind) const {
    const SchemaRecord* schema = schemas_.FindSchema(kind.namespaceUri);
    if (schema == nullptr) Fail(kSchemaError, kComplexTypeNotDefined, given.localName);
    const SimpleTypeDecl* simpleType = schema->FindSimpleType(kind.localName);
    if (simpleType == nullptr) Fail(kSchemaError, kSimpleTypeNotDefined, kind.localName);
    QualifiedName base = SimpleTypeBase(*simpleType);
    if (!ns::IsXsd(base.namespaceUri)) Fail(kSchemaError, kBaseNotPrimitive, base.localName);
    return std::move(base.localName);
  }

  const WsdlDefinitions& definitions_;
  const SchemaSet& schemas_;
  TypeResolver& resolver_;
  std::vector<QualifiedName> arrays_;
};

}  // namespace

void RaiseComplexTypeNotDefined(std::u16string_view typeName) {
  Fail(kSoapEncodingServer, kComplexTypeNotDefined, typeName);
}

UnwrappedType UnwrapElementOrFail(const SchemaSet& schemas, const QualifiedName& type) {
  UnwrappedType unwrapped = UnwrapElement(schemas, type);
  if (unwrapped.tooLong) RaiseComplexTypeNotDefined(type.localName);
  return unwrapped;
}

const UnwrappedType& UnwrapElementOrFail(TypeResolver& resolver, const QualifiedName& type) {
  const UnwrappedType& unwrapped = resolver.Unwrapped(type);
  if (unwrapped.tooLong) RaiseComplexTypeNotDefined(type.localName);
  return unwrapped;
}

const std::u16string* HostTypeOf(std::u16string_view xsdLocalName) {
  const HostTypeTable& table = HostTypes();
  const auto found = table.find(xsdLocalName);
  return found == table.end() ? nullptr : &found->second;
}

void BuildTypePrefixMap(WsdlDefinitions& definitions) {
  TypePrefixCollector collector(definitions.MutablePrefixesByUri());
  for (const auto& [targetNamespace, schema] : definitions.Types().Schemas().schemas) collector.Add(schema->prefixes);
}

std::u16string StructureTypeName(const WsdlDefinitions& definitions, const QualifiedName& type) {
  std::u16string name = PrefixIn(definitions.PrefixesByUri(), type.namespaceUri);
  name.append(kNestedSeparator).append(type.localName);
  return name;
}

std::u16string NormalizeTypeNamespace(const SchemaSet& schemas, std::u16string_view namespaceUri) {
  return NormalizeNamespace(schemas, namespaceUri);
}

HostTypeShape HostTypeShapeOf(const WsdlDefinitions& definitions, const QualifiedName& type) {
  DirectTypeResolver resolver(definitions.Types().Schemas());
  return HostTypeShapeOf(definitions, type, resolver);
}

HostTypeShape HostTypeShapeOf(const WsdlDefinitions& definitions, const QualifiedName& type, TypeResolver& resolver) {
  return ShapeBuilder(definitions, resolver).Build(type);
}

void AppendHostDeclaration(std::u16string& text, const HostTypeShape& shape, std::u16string_view itemName,
                           bool isArray) {
  if (shape.undefined) Fail(kUnsupportedDataType, kParameterNotDefined, itemName);
  text.append(shape.head);
  const std::size_t identifier = text.size();
  AppendSafeIdentifier(text, itemName);
  if (!IsBareName(std::u16string_view(text).substr(identifier))) RaiseUnsupportedName(text.substr(identifier));
  if (shape.encodedArray) {
    text.append(kEncodedArraySuffix);
  } else if (isArray) {
    text.append(kArraySuffix);
  }
}

void AppendPlainHostDeclaration(std::u16string& text, const HostTypeShape& shape, std::u16string_view itemName,
                                bool isArray) {
  const PlainDeclarationParts parts = PlainHostDeclaration(shape, itemName, isArray);
  text.append(parts.head).append(parts.prefix).append(itemName).append(parts.suffix);
}

PlainDeclarationParts PlainHostDeclaration(const HostTypeShape& shape, std::u16string_view itemName, bool isArray) {
  if (shape.undefined) Fail(kUnsupportedDataType, kParameterNotDefined, itemName);
  PlainDeclarationParts parts{shape.head, ReservedPrefixOf(itemName), {}};
  if (shape.encodedArray) {
    parts.suffix = kEncodedArraySuffix;
  } else if (isArray) {
    parts.suffix = kArraySuffix;
  }
  return parts;
}

std::u16string HostDeclaration(const WsdlDefinitions& definitions, const QualifiedName& type,
                               std::u16string_view itemName, bool isArray) {
  std::u16string declaration;
  AppendHostDeclaration(declaration, HostTypeShapeOf(definitions, type), itemName, isArray);
  return declaration;
}

}  // namespace kx::codegen
