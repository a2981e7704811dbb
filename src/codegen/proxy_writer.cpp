// The proxy class source of the selected port: its variables block with namespaces,
// endpoint and type metadata, and one forward prototype per operation of its port type.
#include "codegen/proxy_writer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "codegen/host_types.h"
#include "codegen/identifier_rules.h"
#include "codegen/ini_switch.h"
#include "codegen/prototype_builder.h"
#include "query/operation_queries.h"
#include "query/selection.h"

namespace kx::codegen {

namespace {

constexpr std::u16string_view kDoubleQuote = u"\"";

// '/', '\' and '.' outside the double-quoted literals become '_'. Inside a literal a
// '~' escapes the unit after it, so an escaped quote does not end the literal.
void FlattenOutsideLiterals(std::u16string& line) {
  bool inside = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char16_t unit = line[at];
    if (inside && unit == u'~') {
      ++at;
    } else if (unit == u'"') {
      inside = !inside;
    } else if (!inside && (unit == u'/' || unit == u'\\' || unit == u'.')) {
      line[at] = u'_';
    }
  }
}

// "   string name = "value"\n", the value escaped for the literal.
void AppendStringVariable(std::u16string& text, std::u16string_view name, std::u16string_view value) {
  text.append(u"   string ").append(name).append(u" = ").append(kDoubleQuote);
  text.append(EscapeLiteralText(value)).append(kDoubleQuote).append(u"\n");
}

// The prototype line of one operation, or nothing when its signature cannot be composed.
std::optional<std::u16string> PrototypeLine(const WsdlDefinitions& definitions, const WsdlBinding& binding,
                                            const UriPrefixMap& prefixes, const WsdlOperation& operation) {
  const std::u16string& name = operation.Name();
  const OperationContext context{
      definitions, prefixes, operation,
      query::OperationMessage(definitions, operation, query::MessageSide::Input),
      query::OperationMessage(definitions, operation, query::MessageSide::Output)};
  const ParameterMap outputByName = CollectParameters(context, PartSide::Output, false);
  const ParameterMap inputByName = CollectParameters(context, PartSide::Input, false);
  const ParameterMap outputByOrder = CollectParameters(context, PartSide::Output, true);
  const ParameterMap inputByOrder = CollectParameters(context, PartSide::Input, true);

  Signature signature;
  if (!operation.ParameterOrder().empty()) {
    if (!ComposeSignatureWithOrder(context, inputByName, outputByName, signature)) return std::nullopt;
  } else {
    signature = ComposeSignatureInDocumentOrder(context, inputByOrder, outputByOrder);
  }
  FlattenSeparators(signature.returnType);
  FlattenSeparators(signature.params);

  std::u16string target;
  std::u16string action;
  if (const WsdlBindingOperation* bound = query::BindingOperation(binding, name)) {
    target = query::MethodNamespace(*bound);
    action = AliasSoapAction(bound->Soap().SoapAction());
  }
  std::u16string wrap;
  if (context.input != nullptr && context.input->Wrapped()) {
    const QualifiedName& element = context.input->WrapperElement();
    wrap.append(u"*").append(element.localName).append(u"*").append(element.namespaceUri);
  }

  CheckBareName(name);
  const bool subroutine = signature.returnType.empty() || signature.returnType == u"void";
  std::u16string alias = name + u"(" + signature.aliasParams;
  std::u16string line;
  if (subroutine) {
    line.append(u"subroutine ").append(u" ");
    alias.append(u")@");
  } else {
    line.append(u"function ").append(signature.returnType).append(u" ");
    alias.append(u") return ").append(signature.aliasReturn).append(u"@");
  }
  alias.append(target).append(action).append(wrap);
  line.append(SafeIdentifier(name)).append(u" (").append(signature.params).append(u") alias for ");
  line.append(kDoubleQuote).append(EscapeLiteralText(alias)).append(kDoubleQuote);
  return line;
}

}  // namespace

bool GenerateProxySource(WsdlDefinitions& definitions, const ProxyTarget& target, std::u16string& text) {
  text.clear();
  const WsdlBinding* binding = query::SelectedBinding(definitions, target.service, target.port);
  if (binding == nullptr) return false;
  const WsdlPortType* portType = query::BindingPortType(definitions, *binding);
  if (portType == nullptr) return false;
  BuildTypePrefixMap(definitions);
  const UriPrefixMap prefixes = definitions.PrefixesByUri();

  std::u16string prototypes = u"forward prototypes\npublic:";
  for (const auto& [name, operation] : portType->Operations()) {
    if (name.empty()) continue;
    std::optional<std::u16string> line = PrototypeLine(definitions, *binding, prefixes, *operation);
    if (!line) return false;
    prototypes.append(u"\n").append(*line);
  }
  prototypes.append(u"\nend prototypes");

  const std::u16string& proxyName = CheckBareName(target.proxyName);
  std::u16string out;
  out.append(u"$KXExportHeader$").append(proxyName).append(u".srx");
  out.append(u"$KXExportComments$Proxy imported from WSDL file via Soap Proxy generator.\n");
  out.append(u"global type ").append(proxyName).append(u" from NonVisualObject\n");
  out.append(u"end type\n\n");
  out.append(u"type variables\n");
  out.append(u"Protected:\n");
  // No namespace has no URI to declare: its variable would only clash with that of a
  // default namespace written under the same name.
  const bool defaultNamespaceDeclared = std::any_of(prefixes.begin(), prefixes.end(), [](const auto& entry) {
    return !entry.first.empty() && entry.second.empty();
  });
  for (const auto& [uri, prefix] : prefixes) {
    if (uri.empty() && defaultNamespaceDeclared) continue;
    AppendStringVariable(out, prefix.empty() ? std::u16string_view(u"xmlns") : CheckBareName(prefix), uri);
  }
  if (!definitions.TargetNamespace().empty()) {
    AppendStringVariable(out, u"kx__TargetNamespace", definitions.TargetNamespace());
  }
  AppendStringVariable(out, u"BindingStyle", binding->Soap().Style());
  if (OmitSoapParameterType()) AppendStringVariable(out, u"OmitSoapParameterType", u"YES");
  out.append(u"\n");
  AppendStringVariable(out, u"endpoint", target.endpoint);
  for (const std::u16string& line : EnumerationLines(definitions)) out.append(u"   ").append(line).append(u"\n");
  for (std::u16string& line : StructureLines(definitions)) {
    FlattenOutsideLiterals(line);
    out.append(u"   ").append(line).append(u"\n");
  }
  out.append(u"end variables\n\n");
  out.append(u"global ").append(proxyName).append(u" ").append(proxyName).append(u"\n\n");
  out.append(prototypes);
  text = std::move(out);
  return true;
}

}  // namespace kx::codegen
