// The walk the corpus tests share: every SOAP 1.1 port with an address of every corpus
// document that loads, selected on a client of its own per document.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx::test {

// Calls visit(path, "service/port", client) with the port selected; a document that does
// not load is passed over. A failed selection stops the walk through a fatal assertion.
template <class Visit>
void ForEachCorpusSoap11Port(const std::string& corpus, Visit visit) {
  for (const std::string& path : CorpusDocuments(corpus)) {
    WsdlClient client;
    try {
      if (!client.LoadLocation(FileLocation(corpus + "/" + path))) continue;
    } catch (const ZRWebServicesDescFault&) {
      continue;
    }
    for (const auto& [serviceName, service] : client.Model()->Definitions().Services()) {
      for (const auto& [portName, port] : service->Ports()) {
        if (port->Version() != SoapVersion::Soap11 || port->Address().Location().empty()) continue;
        const std::string name = EncodeUtf8(serviceName) + "/" + EncodeUtf8(portName);
        SCOPED_TRACE(path + " " + name);
        ASSERT_TRUE(client.SelectServicePort(serviceName, portName));
        visit(path, name, client);
      }
    }
  }
}

}  // namespace kx::test
