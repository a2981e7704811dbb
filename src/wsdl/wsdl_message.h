// Messages and their parts. A part that names a global element of anonymous structure
// type (a "wrapped" element) is replaced by one part per particle of that type, so that
// the parameters of a document/literal wrapped operation appear as plain parts.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schema/record_reading.h"
#include "wsdl/ordering_key.h"
#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

class TypesRecord;

enum class PartKind { None, Type, Element };

// What a part element said. Unwrapping makes many parts out of one, so the copies share
// this block instead of repeating its texts; it is filled while the first part reads its
// attributes and never changed afterwards.
struct PartDeclaration {
  std::u16string name;
  QualifiedName element;
  QualifiedName type;
};

class WsdlPart final : public ElementHandler {
 public:
  explicit WsdlPart(std::u16string name);

  // type, then element; both optional, each resolved as a qualified name.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  // A part with the same fields; the namespace is left for the caller to give.
  std::unique_ptr<WsdlPart> Clone() const;

  // The name attribute. A part made by unwrapping keeps the name of the wrapper part;
  // the particle's name is its key in the message.
  const std::u16string& Name() const { return declared_->name; }
  // As the attributes said, except that an element part whose element has a named type
  // becomes a type part.
  PartKind Kind() const { return kind_; }
  // As read from the document.
  const QualifiedName& DeclaredElement() const { return declared_->element; }
  const QualifiedName& DeclaredType() const { return declared_->type; }
  // Working copies: what resolution of a wrapped or typed element made of them.
  const QualifiedName& Element() const { return resolved_ ? kNoElement : declared_->element; }
  const QualifiedName& Type() const { return resolved_ ? resolvedType_ : declared_->type; }

  // Refers to the type instead of the element, as an element of named type resolves.
  void BecomeTypePart(QualifiedName type);
  // Refers to the type of an unwrapped particle; the working element is emptied.
  void BecomeParticle(QualifiedName type);

 private:
  WsdlPart(std::shared_ptr<PartDeclaration> declared, PartKind kind) : declared_(std::move(declared)), kind_(kind) {}

  // The working element of a resolved part.
  static const QualifiedName kNoElement;

  // Written only by ReadAttributes, before any copy shares it.
  std::shared_ptr<PartDeclaration> declared_;
  // Resolution always empties the working element and gives a type of the part's own,
  // so the type is kept here rather than in a block of its own; before resolution the
  // working copies are the declared ones.
  bool resolved_ = false;
  QualifiedName resolvedType_;
  PartKind kind_ = PartKind::None;
};

// One entered part, in entry order. The name is its name in the message (an unwrapped
// part's particle name); it views the parts map's key of that name, which a repeated
// name shares with the first part of the name.
struct OrderedPart {
  std::u16string_view name;
  const WsdlPart* part = nullptr;

  OrderingKey Key(std::size_t position) const { return OrderingKey{position, name}; }
};

// The entered parts under their ordering key texts, for callers that read the text. A
// step composes the next key by extending the previous one, so a walk costs the length of
// the names, not of the keys. Each entry (key text, then part) lives until the next step.
class KeyedOrderedParts {
 public:
  using Entry = std::pair<std::u16string, const WsdlPart*>;

  class Iterator {
   public:
    Iterator(const std::vector<OrderedPart>& parts, std::size_t position) : parts_(&parts), position_(position) {
      Compose();
    }
    const Entry* operator*() const { return &entry_; }
    Iterator& operator++();
    bool operator!=(const Iterator& other) const { return position_ != other.position_; }

   private:
    void Compose();
    const std::vector<OrderedPart>* parts_;
    std::size_t position_;
    Entry entry_;
  };

  explicit KeyedOrderedParts(const std::vector<OrderedPart>& parts) : parts_(parts) {}
  Iterator begin() const { return Iterator(parts_, 0); }
  Iterator end() const { return Iterator(parts_, parts_.size()); }

 private:
  const std::vector<OrderedPart>& parts_;
};

class WsdlMessage final : public ElementHandler {
 public:
  // types: the types section of the definitions the message belongs to, where the
  // elements of element parts are looked up. Not owned.
  WsdlMessage(std::u16string name, const TypesRecord* types) : name_(std::move(name)), types_(types) {}
  ~WsdlMessage() override;

  // A part; see the .cpp for resolution of element parts. Faults end the load without a
  // message.
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  // Numbers the parts map's names once the message element is read (see NamesByPosition).
  bool EndElement(const std::u16string& namespaceUri, std::u16string_view localName,
                  std::u16string_view qualifiedName) override;

  const std::u16string& Name() const { return name_; }
  // Parts by name (an unwrapped part under its particle's name); the first of a name stays.
  const RecordMap<WsdlPart>& Parts() const { return parts_; }
  const WsdlPart* FindPart(std::u16string_view name) const { return FindRecord(parts_, name); }
  // The keys of Parts() in its order, so that a walk by position takes one step per
  // position; empty until the message element has been read whole.
  const std::vector<std::u16string_view>& NamesByPosition() const { return namesByPosition_; }
  // Every entered part in entry order, a repeated name included: position i has the
  // ordering key {i, name}.
  const std::vector<OrderedPart>& OrderedParts() const { return ordered_; }
  // The entered part of that ordering key; null when the position is past the end or the
  // name differs.
  const WsdlPart* FindOrderedPart(const OrderingKey& key) const;
  // The same entries under their key texts.
  KeyedOrderedParts OrderedEntries() const { return KeyedOrderedParts(ordered_); }
  // The names of the entered parts in document order, separated by single spaces.
  const std::u16string& PartNames() const { return partNames_; }
  // The first part read, or for an unwrapped message the part made for its last
  // particle; null when the last element part could not be resolved or was empty.
  const WsdlPart* FirstPart() const { return firstPart_; }
  // Set when the last part named an element that was not reduced to a named type.
  bool Wrapped() const { return wrapped_; }
  // The element that the last element part named.
  const QualifiedName& WrapperElement() const { return wrapperElement_; }

  // Where element parts are resolved; imports bind merged messages to the importing
  // description's types.
  void SetTypes(const TypesRecord* types) { types_ = types; }

 private:
  // Enters the part under the name, in the parts map unless the name is taken, and in
  // the ordered parts either way; the part is consumed and kept by the message. Returns
  // the part.
  WsdlPart* Enter(std::unique_ptr<WsdlPart> part, std::u16string_view name);
  // Resolves an element part against the schemas; the part is consumed. Returns the
  // part when it was entered whole (its element has a named type), else null.
  WsdlPart* ResolveElementPart(std::unique_ptr<WsdlPart> part);
  // Drops a part that was not entered. The first part may still point at it, and then it
  // is kept until the message goes.
  void Release(std::unique_ptr<WsdlPart> part);
  // The clean-up of a failed element part, then the fault.
  [[noreturn]] void FailElementPart(std::unique_ptr<WsdlPart> part, std::u16string_view message,
                                    std::u16string detail = {});

  std::u16string name_;
  const TypesRecord* types_;
  RecordMap<WsdlPart> parts_;
  std::vector<std::u16string_view> namesByPosition_;
  std::vector<OrderedPart> ordered_;
  std::u16string partNames_;
  const WsdlPart* firstPart_ = nullptr;
  bool wrapped_ = false;
  QualifiedName wrapperElement_;
  // Parts the parts map did not take: those of a repeated name, and a first part that was
  // not entered.
  std::vector<std::unique_ptr<WsdlPart>> unlisted_;
};

}  // namespace kx
