// A qualified name seen through two views: what the questions about a name take, so that
// a caller passes the name it holds, whole or as two strings, without copying either.
#pragma once

#include <string>
#include <string_view>

#include "xml/qualified_name.h"

namespace kx {

struct QualifiedNameView {
  constexpr QualifiedNameView() = default;
  constexpr QualifiedNameView(std::u16string_view namespaceUri, std::u16string_view localName)
      : namespaceUri(namespaceUri), localName(localName) {}
  // Implicit, so that a QualifiedName is passed as it is; the view must not outlive it.
  QualifiedNameView(const QualifiedName& name) noexcept : namespaceUri(name.namespaceUri), localName(name.localName) {}

  QualifiedName ToName() const { return QualifiedName{std::u16string(namespaceUri), std::u16string(localName)}; }

  std::u16string_view namespaceUri;
  std::u16string_view localName;
};

}  // namespace kx
