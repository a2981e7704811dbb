// libFuzzer target over descriptions made of several documents: the input holds a root
// document and up to four documents it may reference, separated by lines "@@@". They
// are served from memory as file:///fuzz/main.wsdl, a.xsd, b.wsdl, c.xsd and d.wsdl;
// the root is loaded, then every query is asked for every port, operation and part, and
// the proxy of every port and the structure sources are generated. Faults are answers,
// not findings; crashes, hangs, leaks and undefined behaviour are.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "component/wsdl_client.h"
#include "generate_everything.h"
#include "retrieval/document_source.h"
#include "wsdl/wsdl_model.h"

namespace {

constexpr std::string_view kSeparator = "\n@@@\n";
constexpr const char* kNames[] = {"main.wsdl", "a.xsd", "b.wsdl", "c.xsd", "d.wsdl"};
constexpr char kFolder[] = "file:///fuzz/";
// First/Next iteration over one side of an operation stops here at the latest.
constexpr int kMaxParameters = 1000;

class InputDocuments final : public kx::DocumentSource {
 public:
  explicit InputDocuments(std::string_view input) {
    for (const char* name : kNames) {
      const std::size_t end = input.find(kSeparator);
      documents_[std::string(kFolder) + name] = std::string(input.substr(0, end));
      if (end == std::string_view::npos) break;
      input.remove_prefix(end + kSeparator.size());
    }
  }

  std::optional<std::string> Read(const std::string& location) const override {
    const auto found = documents_.find(location);
    if (found == documents_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::string> documents_;
};

std::set<std::u16string> Parameters(const kx::WsdlClient& client, const std::u16string& operation, bool input) {
  std::set<std::u16string> names;
  auto answer = input ? client.FirstInParam(operation) : client.FirstOutParam(operation);
  for (int i = 0; answer && i < kMaxParameters; ++i) {
    names.insert(answer->name);
    answer = input ? client.NextInParam(operation, answer->position) : client.NextOutParam(operation, answer->position);
  }
  return names;
}

void AskAboutOperation(const kx::WsdlClient& client, const std::u16string& operation) {
  client.MethodSoapAction(operation);
  client.MethodNamespace(operation);
  client.InputBodyUse(operation);
  client.OutputBodyUse(operation);
  client.InputBodyEncodingStyle(operation);
  client.OutputBodyEncodingStyle(operation);
  client.OperationBindingStyle(operation);
  std::set<std::u16string> parts = Parameters(client, operation, true);
  parts.merge(Parameters(client, operation, false));
  for (const std::u16string& part : parts) {
    client.IsMethodParam(operation, part);
    client.IsInputPart(operation, part);
    client.IsOutputPart(operation, part);
    client.OperationReturnType(operation, part);
    for (const auto& type : {client.InputPartType(operation, part), client.OutputPartType(operation, part)}) {
      if (!type) continue;
      client.ComplexBaseType(*type);
      client.ArrayType(*type);
      client.ArrayDims(*type);
      client.StructMemberType(*type, kx::QualifiedName{u"", part});
      client.HeaderElementType(*type);
    }
    const kx::QualifiedName name{u"", part};
    client.InputHeaderPartType(operation, name);
    client.OutputHeaderPartType(operation, name);
    client.InputHeaderFaultPartType(operation, name);
    client.OutputHeaderFaultPartType(operation, name);
    client.FaultDetailPartType(operation, name);
  }
}

void AskEverything(kx::WsdlClient& client) {
  client.DefinitionsTns();
  client.ServiceList();
  const kx::WsdlDefinitions& definitions = client.Model()->Definitions();
  std::vector<std::pair<std::u16string, std::u16string>> ports;
  for (const auto& [serviceName, service] : definitions.Services()) {
    client.PortList(serviceName);
    for (const auto& [portName, port] : service->Ports()) ports.emplace_back(serviceName, portName);
  }
  for (const auto& [service, port] : ports) {
    if (!client.SelectServicePort(service, port)) continue;
    client.BindingStyle();
    client.BindingTransport();
    client.MethodBySoapAction(u"\"\"");
    std::vector<std::u16string> operations;
    for (const auto& [name, portType] : definitions.PortTypes()) {
      for (const auto& [operation, record] : portType->Operations()) operations.push_back(operation);
    }
    for (const std::u16string& operation : operations) AskAboutOperation(client, operation);
  }
  kx::fuzz::GenerateEverything(client);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const InputDocuments documents(std::string_view(reinterpret_cast<const char*>(data), size));
  kx::WsdlClient client;
  client.SetDocumentSource(&documents);
  try {
    client.LoadLocation(std::string(kFolder) + kNames[0]);
  } catch (const kx::ZRWebServicesDescFault&) {
  }
  if (client.Model() != nullptr) AskEverything(client);
  return 0;
}
