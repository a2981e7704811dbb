// `kxwsdl inspect --json` over every corpus document that reads: for each SOAP 1.1 port it
// lists the operations of the binding's port type with the parameter names that the
// queries give. Every query is also asked for every operation and part, so that the
// sanitizer build sees them all run over real documents.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "inspect_command.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {
namespace {

// The names that First/Next iteration gives for one side of an operation.
std::set<std::string> IteratedNames(const WsdlClient& client, const std::u16string& operation, bool input) {
  std::set<std::string> names;
  auto answer = input ? client.FirstInParam(operation) : client.FirstOutParam(operation);
  while (answer) {
    names.insert(EncodeUtf8(answer->name));
    answer = input ? client.NextInParam(operation, answer->position) : client.NextOutParam(operation, answer->position);
  }
  return names;
}

std::set<std::string> ListedNames(const nlohmann::json& parameters) {
  std::set<std::string> names;
  for (const auto& parameter : parameters) names.insert(parameter["name"].get<std::string>());
  return names;
}

// Asks every query about one operation and its parts; only crashes and leaks count.
void AskEverything(const WsdlClient& client, const std::u16string& operation, const std::set<std::string>& parts) {
  client.MethodSoapAction(operation);
  client.MethodNamespace(operation);
  client.InputBodyUse(operation);
  client.OutputBodyUse(operation);
  client.InputBodyEncodingStyle(operation);
  client.OutputBodyEncodingStyle(operation);
  client.OperationBindingStyle(operation);
  for (const std::string& utf8 : parts) {
    const std::u16string part = DecodeUtf8(utf8);
    client.IsMethodParam(operation, part);
    client.IsInputPart(operation, part);
    client.IsOutputPart(operation, part);
    client.OperationReturnType(operation, part);
    for (const auto& type : {client.InputPartType(operation, part), client.OutputPartType(operation, part)}) {
      if (!type) continue;
      client.ComplexBaseType(*type);
      client.ArrayType(*type);
      client.ArrayDims(*type);
      client.StructMemberType(*type, QualifiedName{u"", part});
      client.HeaderElementType(*type);
    }
    const QualifiedName inNamespace{u"", part};
    client.InputHeaderPartType(operation, inNamespace);
    client.OutputHeaderPartType(operation, inNamespace);
    client.InputHeaderFaultPartType(operation, inNamespace);
    client.OutputHeaderFaultPartType(operation, inNamespace);
    client.FaultDetailPartType(operation, inNamespace);
  }
}

TEST(CorpusInspectTest, OperationsAndParametersOfEverySoap11Port) {
  const auto corpus = test::CorpusDir();
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent; nothing to inspect";
  // Remote references go to a proxy that refuses at once, so that the outcome never
  // depends on whether this machine reaches the network.
  test::ProxySettingsScope proxy;
  proxy.UseLoopbackProxy(test::FreeLoopbackPort());
  std::size_t portsSeen = 0;
  for (const std::string& path : test::CorpusDocuments(*corpus)) {
    SCOPED_TRACE(path);
    const std::string location = test::FileLocation(*corpus + "/" + path);
    WsdlClient client;
    try {
      if (!client.LoadLocation(location)) continue;
    } catch (const ZRWebServicesDescFault&) {
      continue;
    }
    const WsdlDefinitions& definitions = client.Model()->Definitions();
    for (const auto& [serviceName, service] : definitions.Services()) {
      for (const auto& [portName, port] : service->Ports()) {
        if (port->Version() != SoapVersion::Soap11 || port->Address().Location().empty()) continue;
        SCOPED_TRACE(EncodeUtf8(serviceName) + "/" + EncodeUtf8(portName));
        ++portsSeen;
        InspectOptions options;
        options.location = location;
        options.service = EncodeUtf8(serviceName);
        options.port = EncodeUtf8(portName);
        options.json = true;
        std::ostringstream out, err;
        ASSERT_EQ(RunInspect(options, out, err), 0) << err.str();
        const auto report = nlohmann::json::parse(out.str());

        std::vector<std::string> expected;
        const WsdlBinding* binding = definitions.FindBinding(port->Binding().localName);
        const WsdlPortType* portType = binding ? definitions.FindPortType(binding->Type().localName) : nullptr;
        if (portType != nullptr) {
          for (const auto& [name, operation] : portType->Operations()) expected.push_back(EncodeUtf8(name));
        }
        std::vector<std::string> listed;
        for (const auto& operation : report["operations"]) listed.push_back(operation["name"].get<std::string>());
        EXPECT_EQ(listed, expected);

        client.SelectServicePort(serviceName, portName);
        for (const auto& operation : report["operations"]) {
          const std::u16string name = DecodeUtf8(operation["name"].get<std::string>());
          const auto inputs = ListedNames(operation["input"]);
          const auto outputs = ListedNames(operation["output"]);
          EXPECT_EQ(inputs, IteratedNames(client, name, true)) << operation["name"];
          EXPECT_EQ(outputs, IteratedNames(client, name, false)) << operation["name"];
          std::set<std::string> all = inputs;
          all.insert(outputs.begin(), outputs.end());
          AskEverything(client, name, all);
        }
      }
    }
  }
  EXPECT_GT(portsSeen, 100u);
}

}  // namespace
}  // namespace kx::cli
