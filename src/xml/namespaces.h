// The namespace URIs that the description and schema readers compare against.
#pragma once

#include <string_view>

#include "base/units.h"

namespace kx::ns {

inline constexpr std::u16string_view kWsdl = u"http://schemas.xmlsoap.org/wsdl/";
inline constexpr std::u16string_view kSoap11Binding = u"http://schemas.xmlsoap.org/wsdl/soap/";
inline constexpr std::u16string_view kSoap12Binding = u"http://schemas.xmlsoap.org/wsdl/soap12/";
inline constexpr std::u16string_view kSoapEncoding = u"http://schemas.xmlsoap.org/soap/encoding/";

// The three XML Schema namespaces, in the order in which lookups try them.
inline constexpr std::u16string_view kXsd2001 = u"http://www.w3.org/2001/XMLSchema";
inline constexpr std::u16string_view kXsd1999 = u"http://www.w3.org/1999/XMLSchema";
inline constexpr std::u16string_view kXsd2000 = u"http://www.w3.org/2000/10/XMLSchema";
inline constexpr std::u16string_view kXsdNamespaces[] = {kXsd2001, kXsd1999, kXsd2000};

// The namespace of the xml prefix, bound without a declaration.
inline constexpr std::u16string_view kXmlPrefix = u"xml";
inline constexpr std::u16string_view kXml = u"http://www.w3.org/XML/1998/namespace";

// Structures and arrays that a schema defines by shape rather than by a named type.
inline constexpr std::u16string_view kShapeNamespace = u"kx__dotnet__array__ns";

inline bool IsXsd(std::u16string_view uri) {
  return SameUnits(uri, kXsd2001) || SameUnits(uri, kXsd1999) || SameUnits(uri, kXsd2000);
}

// The SOAP encoding namespace and the SOAP 1.1 binding namespace, accepted alike for
// built-in types and for the array type reference.
inline bool IsSoapGroup(std::u16string_view uri) {
  return SameUnits(uri, kSoapEncoding) || SameUnits(uri, kSoap11Binding);
}

}  // namespace kx::ns
