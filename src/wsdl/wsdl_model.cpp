// The model root. It accepts no child yet: the description records hang below it.
#include "wsdl/wsdl_model.h"

namespace kx {

ElementHandler* WsdlModel::CreateChild(const std::u16string&, const std::u16string&, const std::u16string&,
                                       const AttributeMap&, const PrefixMap&) {
  return nullptr;
}

}  // namespace kx
