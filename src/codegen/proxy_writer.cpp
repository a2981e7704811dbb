// The proxy class source of the selected port: its variables block with namespaces,
// endpoint and type metadata, and one forward prototype per operation of its port type.
#include "codegen/proxy_writer.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "codegen/generation_context.h"
#include "codegen/host_types.h"
#include "codegen/identifier_rules.h"
#include "codegen/prototype_builder.h"
#include "codegen/source_text.h"
#include "codegen/structure_writer.h"
#include "codegen/writer_support.h"
#include "query/operation_queries.h"
#include "query/selection.h"

namespace kx::codegen {

namespace {

// What the prototype line of one operation is made of.
struct Prototype {
  std::u16string_view keyword;  // "subroutine" or "function"
  std::u16string returnType;    // empty for a subroutine
  std::u16string identifier;
  std::u16string params;
  // The operation as the host calls it: its parameters with their XML types, the return
  // part, the method namespace, the SOAP action and the wrapper element.
  Literal alias;
};

// The prototype of one operation, or nothing when its signature cannot be composed.
std::optional<Prototype> OperationPrototype(GenerationContext& generation, const WsdlBinding& binding,
                                            const UriPrefixMap& prefixes, const WsdlOperation& operation) {
  const WsdlDefinitions& definitions = generation.Definitions();
  const std::u16string& name = operation.Name();
  const OperationContext context{generation,
                                 definitions,
                                 prefixes,
                                 operation,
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

  CheckBareName(name);
  const bool subroutine = signature.returnType.empty() || signature.returnType == u"void";
  Prototype prototype;
  prototype.keyword = subroutine ? u"subroutine" : u"function";
  if (!subroutine) prototype.returnType = signature.returnType;
  prototype.identifier = SafeIdentifier(name);
  prototype.params = signature.params;
  prototype.alias.Append(name).Append(u"(").Append(signature.aliasParams).Append(u")");
  if (!subroutine) prototype.alias.Append(u" return ").Append(signature.aliasReturn);
  prototype.alias.Append(u"@").Append(target).Append(action);
  if (context.input != nullptr && context.input->Wrapped()) {
    const QualifiedName& element = context.input->WrapperElement();
    prototype.alias.Append(u"*").Append(element.localName).Append(u"*").Append(element.namespaceUri);
  }
  return prototype;
}

// One prototype per operation of the port type, or nothing when one of them has none.
std::optional<std::vector<Prototype>> OperationPrototypes(GenerationContext& generation, const WsdlBinding& binding,
                                                          const WsdlPortType& portType, const UriPrefixMap& prefixes) {
  std::vector<Prototype> prototypes;
  for (const auto& [name, operation] : portType.Operations()) {
    if (name.empty()) continue;
    std::optional<Prototype> prototype = OperationPrototype(generation, binding, prefixes, *operation);
    if (!prototype) return std::nullopt;
    prototypes.push_back(std::move(*prototype));
  }
  return prototypes;
}

// One variable per namespace, by its prefix; the default namespace is "xmlns".
void WriteNamespaceVariables(const UriPrefixMap& prefixes, SourceText& text) {
  // No namespace has no URI to declare: its variable would only clash with that of a
  // default namespace written under the same name.
  const bool defaultNamespaceDeclared = std::any_of(
      prefixes.begin(), prefixes.end(), [](const auto& entry) { return !entry.first.empty() && entry.second.empty(); });
  for (const auto& [uri, prefix] : prefixes) {
    if (uri.empty() && defaultNamespaceDeclared) continue;
    text.StringVariable(prefix.empty() ? std::u16string_view(u"xmlns") : CheckBareName(prefix), uri);
  }
}

}  // namespace

bool GenerateProxySource(WsdlDefinitions& definitions, const ProxyTarget& target, const GenerationSettings& settings,
                         std::u16string& text) {
  text.clear();
  const WsdlBinding* binding = query::SelectedBinding(definitions, target.service, target.port);
  if (binding == nullptr) return false;
  if (query::BindingPortType(definitions, *binding) == nullptr) return false;
  BuildTypePrefixMap(definitions);
  GenerationContext context(definitions);
  return GenerateProxySource(context, target, settings, text);
}

bool GenerateProxyAndStructureSources(WsdlDefinitions& definitions, const ProxyTarget& target,
                                      const GenerationSettings& settings, std::u16string& text,
                                      std::vector<std::u16string>& structures) {
  text.clear();
  structures.clear();
  const WsdlBinding* binding = query::SelectedBinding(definitions, target.service, target.port);
  if (binding == nullptr) return false;
  if (query::BindingPortType(definitions, *binding) == nullptr) return false;
  BuildTypePrefixMap(definitions);
  GenerationContext context(definitions);
  if (!GenerateProxySource(context, target, settings, text)) return false;
  structures = GenerateStructureSources(context);
  return true;
}

bool GenerateProxySource(GenerationContext& context, const ProxyTarget& target, const GenerationSettings& settings,
                         std::u16string& text) {
  text.clear();
  const WsdlDefinitions& definitions = context.Definitions();
  const WsdlBinding* binding = query::SelectedBinding(definitions, target.service, target.port);
  if (binding == nullptr) return false;
  const WsdlPortType* portType = query::BindingPortType(definitions, *binding);
  if (portType == nullptr) return false;
  const UriPrefixMap& prefixes = context.Prefixes();
  // Every operation is composed before anything is written: one that cannot be leaves
  // no text at all.
  const std::optional<std::vector<Prototype>> prototypes = OperationPrototypes(context, *binding, *portType, prefixes);
  if (!prototypes) return false;

  const std::u16string& proxyName = CheckBareName(target.proxyName);
  SourceText source;
  source.Line(kExportHeader, proxyName, kProxySuffix,
              u"$KXExportComments$Proxy imported from WSDL file via Soap Proxy generator.");
  source.Line(u"global type ", proxyName, u" from NonVisualObject");
  source.Line(u"end type");
  source.BlankLine();
  source.Line(u"type variables");
  source.Line(u"Protected:");
  {
    const SourceText::IndentedBlock variables(source);
    WriteNamespaceVariables(prefixes, source);
    if (!definitions.TargetNamespace().empty()) {
      source.StringVariable(u"kx__TargetNamespace", definitions.TargetNamespace());
    }
    source.StringVariable(u"BindingStyle", binding->Soap().Style());
    if (settings.omitSoapParameterType) source.StringVariable(u"OmitSoapParameterType", u"YES");
    source.BlankLine();
    source.StringVariable(u"endpoint", target.endpoint);
    WriteEnumerationLines(context, source);
    WriteStructureLines(context, source);
  }
  source.Line(u"end variables");
  source.BlankLine();
  source.Line(u"global ", proxyName, u" ", proxyName);
  source.BlankLine();
  source.Line(u"forward prototypes");
  source.Line(u"public:");
  for (const Prototype& prototype : *prototypes) {
    source.Line(prototype.keyword, u" ", prototype.returnType, u" ", prototype.identifier, u" (", prototype.params,
                u") alias for ", prototype.alias);
  }
  source.LastLine(u"end prototypes");
  text = source.Take();
  return true;
}

}  // namespace kx::codegen
