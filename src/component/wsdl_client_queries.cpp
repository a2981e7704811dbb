// The query side of WsdlClient: selecting a service and port, the description-wide
// lists, and the operation, type and generation answers on the selected port.
//
// The operation, type and generation answers below the selected port are not walked
// yet: they answer FALSE or empty, as they do for a name the document lacks.
#include <optional>
#include <string>

#include "component/soap_address.h"
#include "component/wsdl_client.h"
#include "wsdl/wsdl_model.h"

namespace kx {

namespace {

// The location of the SOAP address of a port, whatever its SOAP version, looked up by
// service and port name; empty when the service or the port does not exist.
std::optional<std::u16string> FindPortLocation(const WsdlModel* model, const std::u16string& serviceName,
                                               const std::u16string& portName) {
  if (model == nullptr) return std::nullopt;
  const WsdlService* service = model->Definitions().FindService(serviceName);
  if (service == nullptr) return std::nullopt;
  const WsdlPort* port = service->FindPort(portName);
  if (port == nullptr) return std::nullopt;
  return port->Address().Location();
}

// Each name followed by one space, in map order.
template <class Map, class Keep>
std::u16string NameList(const Map& records, Keep keep) {
  std::u16string list;
  for (const auto& [name, record] : records) {
    if (!keep(*record)) continue;
    list.append(name);
    list.push_back(u' ');
  }
  return list;
}

}  // namespace

bool WsdlClient::SelectServicePort(const std::u16string& serviceName, const std::u16string& portName) {
  // The names stay selected whatever the lookup finds.
  selectedService_ = serviceName;
  selectedPort_ = portName;

  const std::optional<std::u16string> location = FindPortLocation(model_.get(), serviceName, portName);
  if (!location) return false;
  addressLocation_ = *location;
  if (addressLocation_.empty()) return false;
  address_ = SplitSoapAddress(addressLocation_);
  return true;
}

std::optional<std::u16string> WsdlClient::DefinitionsTns() const {
  if (!model_) return std::nullopt;
  return model_->Definitions().TargetNamespace();
}

std::optional<std::u16string> WsdlClient::ServiceList() const {
  if (!model_) return std::nullopt;
  return NameList(model_->Definitions().Services(), [](const WsdlService&) { return true; });
}

// Only ports reachable over SOAP 1.1: a SOAP 1.2 address, or none, leaves a port out.
std::optional<std::u16string> WsdlClient::PortList(const std::u16string& serviceName) const {
  if (!model_) return std::nullopt;
  const WsdlService* service = model_->Definitions().FindService(serviceName);
  if (service == nullptr) return std::u16string();
  return NameList(service->Ports(), [](const WsdlPort& port) {
    return port.Version() == SoapVersion::Soap11 && !port.Address().Location().empty();
  });
}

std::optional<std::u16string> WsdlClient::MethodSoapAction(const std::u16string& method) const {
  return std::nullopt;
}

std::optional<std::u16string> WsdlClient::MethodNamespace(const std::u16string& method) const {
  return std::nullopt;
}

std::optional<std::u16string> WsdlClient::InputBodyUse(const std::u16string& operation) const {
  return std::nullopt;
}

std::optional<std::u16string> WsdlClient::OutputBodyUse(const std::u16string& operation) const {
  return std::nullopt;
}

std::optional<std::u16string> WsdlClient::InputBodyEncodingStyle(const std::u16string& operation) const {
  return std::nullopt;
}

std::optional<std::u16string> WsdlClient::OutputBodyEncodingStyle(const std::u16string& operation) const {
  return std::nullopt;
}

std::optional<std::u16string> WsdlClient::BindingStyle() const { return std::nullopt; }

std::optional<std::u16string> WsdlClient::BindingTransport() const { return std::nullopt; }

std::optional<QualifiedName> WsdlClient::MethodBySoapAction(const std::u16string& soapAction) const {
  return std::nullopt;
}

bool WsdlClient::IsMethodParam(const std::u16string& method, const std::u16string& param) const {
  return false;
}

std::optional<TypeAnswer> WsdlClient::InputPartType(const std::u16string& method,
                                                    const std::u16string& part) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::OutputPartType(const std::u16string& method,
                                                     const std::u16string& part) const {
  return std::nullopt;
}

bool WsdlClient::IsInputPart(const std::u16string& method, const std::u16string& part) const { return false; }

bool WsdlClient::IsOutputPart(const std::u16string& method, const std::u16string& part) const { return false; }

std::optional<ParamAnswer> WsdlClient::FirstInParam(const std::u16string& method) const { return std::nullopt; }

std::optional<ParamAnswer> WsdlClient::NextInParam(const std::u16string& method, std::int32_t position) const {
  return std::nullopt;
}

std::optional<ParamAnswer> WsdlClient::FirstOutParam(const std::u16string& method) const { return std::nullopt; }

std::optional<ParamAnswer> WsdlClient::NextOutParam(const std::u16string& method, std::int32_t position) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::HeaderElementType(const std::u16string& name,
                                                        const std::u16string& ns) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::StructMemberType(const QualifiedName& structure,
                                                       const QualifiedName& member) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::ComplexBaseType(const QualifiedName& type) const { return std::nullopt; }

std::optional<TypeAnswer> WsdlClient::ArrayType(const QualifiedName& array) const { return std::nullopt; }

std::optional<std::int32_t> WsdlClient::ArrayDims(const QualifiedName& array) const { return std::nullopt; }

std::optional<TypeAnswer> WsdlClient::InputHeaderPartType(const std::u16string& operation,
                                                          const QualifiedName& part) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::OutputHeaderPartType(const std::u16string& operation,
                                                           const QualifiedName& part) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::InputHeaderFaultPartType(const std::u16string& operation,
                                                               const QualifiedName& part) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::OutputHeaderFaultPartType(const std::u16string& operation,
                                                                const QualifiedName& part) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::FaultDetailPartType(const std::u16string& operation,
                                                          const QualifiedName& part) const {
  return std::nullopt;
}

std::optional<TypeAnswer> WsdlClient::OperationReturnType(const std::u16string& method,
                                                          const std::u16string& part) const {
  return std::nullopt;
}

std::optional<std::u16string> WsdlClient::OperationBindingStyle(const std::u16string& operation) const {
  return std::nullopt;
}

// The proxy writer needs the selected binding; without it the text stays as it is.
bool WsdlClient::Description(const std::u16string& proxyName, std::u16string& text) { return false; }

std::optional<std::vector<std::u16string>> WsdlClient::StructDefinitions() { return std::nullopt; }

}  // namespace kx
