// The proxy class source of the selected port: its variables block with namespaces,
// endpoint and type metadata, and one forward prototype per operation of its port type.
#include "codegen/proxy_writer.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/fault.h"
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

// The proxy into the sink, then the structure sources; false when WriteProxySource is.
bool WriteProxyAndStructures(GenerationContext& context, const ProxyTarget& target, const GenerationSettings& settings,
                             TextSink& sink);

// What the prototype lines are composed with; its buffers serve every operation.
struct PrototypeBuffers {
  std::u16string identifier;
  Literal alias;
  ParameterCollector parameters;
  ParameterList outputByName;
  ParameterList inputByName;
  ParameterList outputByOrder;
  ParameterList inputByOrder;
};

// Writes the prototype line of one operation to lines; false when its signature cannot
// be composed.
bool WritePrototype(GenerationContext& generation, const WsdlBinding& binding, const UriPrefixMap& prefixes,
                    const WsdlOperation& operation, PrototypeBuffers& buffers, SourceText& lines) {
  const WsdlDefinitions& definitions = generation.Definitions();
  const std::u16string& name = operation.Name();
  const OperationContext context{generation,
                                 definitions,
                                 prefixes,
                                 operation,
                                 query::OperationMessage(definitions, operation, query::MessageSide::Input),
                                 query::OperationMessage(definitions, operation, query::MessageSide::Output)};
  ParameterCollector& parameters = buffers.parameters;
  parameters.Start(context);
  ParameterList& outputByName = buffers.outputByName;
  ParameterList& inputByName = buffers.inputByName;
  ParameterList& outputByOrder = buffers.outputByOrder;
  ParameterList& inputByOrder = buffers.inputByOrder;
  parameters.Collect(PartSide::Output, false, outputByName);
  parameters.Collect(PartSide::Input, false, inputByName);
  parameters.Collect(PartSide::Output, true, outputByOrder);
  parameters.Collect(PartSide::Input, true, inputByOrder);

  Signature signature;
  if (!operation.ParameterOrder().empty()) {
    if (!ComposeSignatureWithOrder(context, inputByName, outputByName, signature)) return false;
  } else {
    signature = ComposeSignatureInDocumentOrder(context, inputByOrder, outputByOrder);
  }
  FlattenSeparators(signature.returnType);
  FlattenSeparators(signature.params);

  std::u16string_view target;
  std::u16string action;
  if (const WsdlBindingOperation* bound = query::BindingOperation(binding, name)) {
    target = query::MethodNamespace(*bound);
    action = AliasSoapAction(bound->Soap().SoapAction());
  }

  CheckBareName(name);
  const bool subroutine = signature.returnType.empty() || signature.returnType == u"void";
  buffers.identifier.clear();
  AppendSafeIdentifier(buffers.identifier, name);
  Literal& alias = buffers.alias;
  alias.Clear();
  alias.Append(name).Append(u'(').Append(signature.aliasParams).Append(u')');
  if (!subroutine) alias.Append(u" return ").Append(signature.aliasReturn);
  alias.Append(u'@').Append(target).Append(action);
  if (context.input != nullptr && context.input->Wrapped()) {
    const QualifiedName& element = context.input->WrapperElement();
    alias.Append(u'*').Append(element.localName).Append(u'*').Append(element.namespaceUri);
  }
  const std::u16string_view keyword = subroutine ? u"subroutine" : u"function";
  const std::u16string_view returnType = subroutine ? std::u16string_view() : std::u16string_view(signature.returnType);
  lines.Line(keyword, u" ", returnType, u" ", buffers.identifier, u" (", signature.params, u") alias for ", alias);
  return true;
}

// The prototype line of every operation of the port type, in order; false when one of
// them has none. A fault names the operation in the generation's place as it passes;
// when the generation leaves out what it cannot declare, the operation is left out
// instead (and so is one whose signature cannot be composed).
bool WritePrototypes(GenerationContext& generation, const WsdlBinding& binding, const WsdlPortType& portType,
                     const UriPrefixMap& prefixes, SourceText& lines) {
  PrototypeBuffers buffers;
  std::size_t written = 0;
  for (const auto& [name, operation] : portType.Operations()) {
    if (name.empty() || generation.IsOperationLeftOut(name)) continue;
    bool composed = false;
    try {
      composed = WritePrototype(generation, binding, prefixes, *operation, buffers, lines);
    } catch (const ZRWebServicesDescFault& fault) {
      if (!generation.LeavingOut()) {
        generation.Place().operation = name;
        throw;
      }
      generation.LeaveOut(LeftOutItem::Kind::Operation, name, fault.Code(), fault.Message());
      continue;
    }
    if (composed) {
      ++written;
    } else if (generation.LeavingOut()) {
      generation.LeaveOut(LeftOutItem::Kind::Operation, name, {},
                          u"its parameter order or its parameters cannot be resolved");
    } else {
      return false;
    }
  }
  if (generation.Report() != nullptr) generation.Report()->operationsWritten = written;
  return true;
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

// The selected port must have its binding and port type before anything is built; then the
// type prefixes are made once for the generation. A missing piece changes nothing.
bool PrepareDefinitions(WsdlDefinitions& definitions, const ProxyTarget& target) {
  const WsdlBinding* binding = query::SelectedBinding(definitions, target.service, target.port);
  if (binding == nullptr || query::BindingPortType(definitions, *binding) == nullptr) return false;
  BuildTypePrefixMap(definitions);
  return true;
}

// The proxy class text into source; false, with nothing written, when the selected port,
// its binding, its port type or an operation's signature cannot be found.
bool WriteProxySource(GenerationContext& context, const ProxyTarget& target, const GenerationSettings& settings,
                      SourceText& source) {
  const WsdlDefinitions& definitions = context.Definitions();
  const WsdlBinding* binding = query::SelectedBinding(definitions, target.service, target.port);
  if (binding == nullptr) return false;
  const WsdlPortType* portType = query::BindingPortType(definitions, *binding);
  if (portType == nullptr) return false;
  const UriPrefixMap& prefixes = context.Prefixes();
  // Every operation is composed before anything is written: one that cannot be leaves
  // no text at all.
  SourceText prototypes;
  if (!WritePrototypes(context, *binding, *portType, prefixes, prototypes)) return false;

  const std::u16string& proxyName = CheckBareName(target.proxyName);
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
  source.Lines(prototypes);
  source.LastLine(u"end prototypes");
  return true;
}

}  // namespace

bool GenerateProxySource(WsdlDefinitions& definitions, const ProxyTarget& target, const GenerationSettings& settings,
                         std::u16string& text) {
  text.clear();
  if (!PrepareDefinitions(definitions, target)) return false;
  GenerationContext context(definitions);
  return GenerateProxySource(context, target, settings, text);
}

bool GenerateProxyAndStructureSources(WsdlDefinitions& definitions, const ProxyTarget& target,
                                      const GenerationSettings& settings, std::u16string& text,
                                      std::vector<std::u16string>& structures) {
  text.clear();
  structures.clear();
  if (!PrepareDefinitions(definitions, target)) return false;
  GenerationContext context(definitions);
  if (!GenerateProxySource(context, target, settings, text)) return false;
  structures = GenerateStructureSources(context);
  return true;
}

bool GenerateProxySource(GenerationContext& context, const ProxyTarget& target, const GenerationSettings& settings,
                         std::u16string& text) {
  text.clear();
  SourceText source;
  if (!WriteProxySource(context, target, settings, source)) return false;
  text = source.Take();
  return true;
}

bool GenerateProxyAndStructureSources(WsdlDefinitions& definitions, const ProxyTarget& target,
                                      const GenerationSettings& settings, TextSink& sink) {
  if (!PrepareDefinitions(definitions, target)) return false;
  GenerationContext context(definitions);
  return WriteProxyAndStructures(context, target, settings, sink);
}

bool GenerateProxyAndStructureSources(WsdlDefinitions& definitions, const ProxyTarget& target,
                                      const GenerationSettings& settings, TextSink& sink, GenerationReport& report) {
  report.place = FaultPlace{};
  report.addedLeftOut = 0;
  report.operationsWritten = 0;
  if (!PrepareDefinitions(definitions, target)) return false;
  GenerationContext context(definitions);
  context.SetReport(&report);
  try {
    return WriteProxyAndStructures(context, target, settings, sink);
  } catch (const ZRWebServicesDescFault&) {
    report.place = std::move(context.Place());
    throw;
  }
}

namespace {

bool WriteProxyAndStructures(GenerationContext& context, const ProxyTarget& target, const GenerationSettings& settings,
                             TextSink& sink) {
  SourceText source;
  source.DrainTo(&sink);
  if (!WriteProxySource(context, target, settings, source)) return false;
  source.Drain();
  sink.EndText();
  GenerateStructureSources(context, sink);
  return true;
}

}  // namespace

}  // namespace kx::codegen
