// The text report, composed in one buffer and written at once: it is read on a terminal,
// so document text goes in escaped, so that no name or address can move the cursor or
// forge a line.
#include "inspect_text.h"

#include <ostream>
#include <string>
#include <string_view>

#include "terminal_text.h"

namespace kx::cli {

namespace {

class TextReport {
 public:
  explicit TextReport(const UriPrefixMap& prefixes) : prefixes_(prefixes) {}

  TextReport& operator<<(std::string_view text) {
    text_.append(text);
    return *this;
  }
  // Document text, escaped.
  TextReport& operator<<(std::u16string_view text) {
    AppendTerminalText(text_, text);
    return *this;
  }
  TextReport& operator<<(const std::u16string& text) { return *this << std::u16string_view(text); }
  TextReport& operator<<(const char* text) { return *this << std::string_view(text); }
  TextReport& operator<<(const std::string& text) { return *this << std::string_view(text); }

  // A name as prefix:local with the description's prefix of its namespace, as
  // {namespace}local when it binds none (or only the default namespace), or local alone
  // in no namespace.
  TextReport& Name(const QualifiedName& name) {
    if (name.namespaceUri.empty()) return *this << name.localName;
    const auto prefix = prefixes_.find(name.namespaceUri);
    if (prefix != prefixes_.end() && !prefix->second.empty()) return *this << prefix->second << ":" << name.localName;
    return *this << "{" << name.namespaceUri << "}" << name.localName;
  }

  // A type, "(unresolved)" when it has no name, with "[]" after an array.
  TextReport& Type(const QualifiedName& type, bool array = false) {
    if (type.localName.empty()) return *this << "(unresolved)";
    Name(type);
    return array ? *this << "[]" : *this;
  }

  void WriteTo(std::ostream& out) const { out.write(text_.data(), static_cast<std::streamsize>(text_.size())); }

 private:
  const UriPrefixMap& prefixes_;
  std::string text_;
};

// Only a load that a catalog took part in has the section, so that other reports read
// as before.
void WriteCatalogs(const std::vector<CatalogResolved>& resolved, TextReport& out) {
  if (resolved.empty()) return;
  out << "read through a catalog:\n";
  for (const CatalogResolved& entry : resolved) {
    out << "  " << TerminalText(entry.address) << " -> " << TerminalText(entry.resolvedTo) << "\n";
  }
}

void WriteServices(const Report& report, TextReport& out) {
  out << "services:\n";
  for (const ServiceReport& service : report.services) {
    out << "  " << service.name << "\n";
    for (const PortReport& port : service.ports) {
      out << "    port " << port.name << "  SOAP " << (port.soapVersion.empty() ? "-" : port.soapVersion)
          << "  binding ";
      out.Type(port.binding) << "  address " << port.address << "\n";
    }
  }
}

void WriteSoapAction(const std::optional<std::u16string>& action, TextReport& out) {
  out << "    soapAction ";
  if (action && action->empty()) {
    out << "\"\"";
  } else if (action) {
    out << *action;
  } else {
    out << "(none)";
  }
}

void WriteHeader(const HeaderReport& header, TextReport& out) {
  out << "    " << header.direction << " header " << header.part << " of ";
  out.Type(header.message) << " (" << header.use << ") ";
  if (header.type.localName.empty() && !header.element.localName.empty()) {
    out << "element ";
    out.Name(header.element) << "\n";
  } else {
    out.Type(header.type) << "\n";
  }
}

void WriteOperation(const OperationReport& operation, TextReport& out) {
  out << "  operation " << operation.name << "\n";
  WriteSoapAction(operation.soapAction, out);
  out << "  style " << operation.style << "  use " << operation.use << "  namespace " << operation.namespaceUri << "\n";
  for (const auto* list : {&operation.input, &operation.output}) {
    out << (list == &operation.input ? "    input:" : "    output:");
    for (const ParameterReport& parameter : *list) {
      out << " " << parameter.name << " ";
      out.Type(parameter.type, parameter.array) << ";";
    }
    out << "\n";
  }
  out << "    returns ";
  if (operation.returnType) {
    out.Type(operation.returnType->type, operation.returnType->array);
  } else {
    out << "nothing";
  }
  out << "\n";
  for (const HeaderReport& header : operation.headers) WriteHeader(header, out);
  for (const FaultReport& fault : operation.faults) {
    out << "    fault " << fault.name << " message ";
    out.Type(fault.message) << "\n";
  }
}

void WriteStructures(const std::vector<StructureReport>& structures, TextReport& out) {
  out << "  structures:" << (structures.empty() ? " none\n" : "\n");
  for (const StructureReport& structure : structures) {
    out << "    ";
    out.Name(structure.name) << "\n";
    for (const MemberReport& member : structure.members) {
      out << "      " << member.name << " ";
      out.Type(member.type, member.array) << "\n";
    }
  }
}

void WriteArrays(const std::vector<ArrayReport>& arrays, TextReport& out) {
  out << "  arrays:" << (arrays.empty() ? " none\n" : "\n");
  for (const ArrayReport& array : arrays) {
    out << "    ";
    out.Name(array.name) << " of ";
    out.Type(array.itemType) << ", " << std::to_string(array.dimensions)
                             << (array.dimensions == 1 ? " dimension\n" : " dimensions\n");
  }
}

void WriteEnumerations(const std::vector<EnumerationReport>& enumerations, TextReport& out) {
  out << "  enumerations:" << (enumerations.empty() ? " none\n" : "\n");
  for (const EnumerationReport& enumeration : enumerations) {
    out << "    ";
    out.Name(enumeration.name) << " (";
    out.Type(enumeration.base) << "):";
    for (const std::u16string& value : enumeration.values) out << " \"" << value << "\"";
    out << "\n";
  }
}

void WriteTypes(const TypesReport& types, TextReport& out) {
  out << "types:\n";
  WriteStructures(types.structures, out);
  WriteArrays(types.arrays, out);
  WriteEnumerations(types.enumerations, out);
  if (types.fault) out << "  generation fault: " << *types.fault << "\n";
}

void WriteReport(const Report& report, TextReport& out) {
  out << "target namespace: " << report.targetNamespace << "\n";
  WriteCatalogs(report.catalogResolved, out);
  WriteServices(report, out);
  if (report.port.empty()) {
    out << "no SOAP 1.1 port to inspect\n";
  } else {
    out << "port " << report.service << "/" << report.port << ": style " << report.bindingStyle << ", transport "
        << report.transport << "\n";
    for (const OperationReport& operation : report.operations) WriteOperation(operation, out);
  }
  if (report.types) WriteTypes(*report.types, out);
}

}  // namespace

void WriteInspectText(const Report& report, std::ostream& out) {
  TextReport text(report.prefixes);
  WriteReport(report, text);
  text.WriteTo(out);
}

}  // namespace kx::cli
