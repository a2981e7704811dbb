// The identifier rules of proxy generation: the reserved identifier set and its escape,
// separator flattening, the SOAP action of an alias, and the names that may be written
// outside the host's double-quoted literals.
#include "codegen/identifier_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "base/fault.h"
#include "codegen/writer_support.h"
#include "xml/char_class.h"

namespace kx::codegen {

namespace {

// Included as an initialiser list, so the list is data only.
constexpr std::u16string_view kReservedIdentifierList[] = {
#include "codegen/reserved_identifiers.inc"
};

constexpr std::u16string_view kReservedPrefix = u"ws_";

// The longest reserved identifier: a longer name is never reserved, and a name up to this
// long is lower-cased in a buffer of this size.
constexpr std::size_t kLongestReservedIdentifier = [] {
  std::size_t longest = 0;
  for (std::u16string_view name : kReservedIdentifierList) longest = std::max(longest, name.size());
  return longest;
}();

constexpr char16_t kQuote = u'"';

bool IsSeparator(char16_t unit) { return unit == u'/' || unit == u'\\' || unit == u'.'; }

bool IsEven(char16_t unit) { return (unit & 1u) == 0; }

// The lower-case form of one code unit, independent of the process locale: ASCII, the
// Latin-1 letters, the Greek and Coptic block and the Cyrillic blocks (U+0400-U+052F).
// Every other unit, titlecase and special forms included, stays as it is.
char16_t LowerCaseBeyondAscii(char16_t unit);

// Inline for ASCII, which nearly every name is made of.
inline char16_t LowerCaseUnit(char16_t unit) {
  if (unit < 0x80) return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 0x20) : unit;
  return LowerCaseBeyondAscii(unit);
}

char16_t LowerCaseBeyondAscii(char16_t unit) {
  // Latin-1: À-Þ except the multiplication sign.
  if (unit >= 0x00C0 && unit <= 0x00DE && unit != 0x00D7) return static_cast<char16_t>(unit + 0x20);
  if (unit < 0x0370) return unit;
  // Greek: accented capitals, the capital alphabet (U+03A2 is unassigned), and the
  // paired archaic and Coptic letters.
  if (unit == 0x0386) return 0x03AC;
  if (unit >= 0x0388 && unit <= 0x038A) return static_cast<char16_t>(unit + 0x25);
  if (unit == 0x038C) return 0x03CC;
  if (unit == 0x038E || unit == 0x038F) return static_cast<char16_t>(unit + 0x3F);
  if (unit >= 0x0391 && unit <= 0x03AB && unit != 0x03A2) return static_cast<char16_t>(unit + 0x20);
  if (unit >= 0x03D8 && unit <= 0x03EF && IsEven(unit)) return static_cast<char16_t>(unit + 1);
  // Cyrillic: Ѐ-Џ, А-Я, then the capital/small pairs of the rest of the block and of the
  // supplement.
  if (unit >= 0x0400 && unit <= 0x040F) return static_cast<char16_t>(unit + 0x50);
  if (unit >= 0x0410 && unit <= 0x042F) return static_cast<char16_t>(unit + 0x20);
  if (unit >= 0x0460 && unit <= 0x0481 && IsEven(unit)) return static_cast<char16_t>(unit + 1);
  if (unit >= 0x048A && unit <= 0x04BF && IsEven(unit)) return static_cast<char16_t>(unit + 1);
  if (unit == 0x04C0) return 0x04CF;
  if (unit >= 0x04C1 && unit <= 0x04CE && !IsEven(unit)) return static_cast<char16_t>(unit + 1);
  if (unit >= 0x04D0 && unit <= 0x052F && IsEven(unit)) return static_cast<char16_t>(unit + 1);
  return unit;
}

// A set of ASCII units, as two words of bits.
struct AsciiUnitSet {
  std::array<std::uint64_t, 2> bits{};

  constexpr void Add(char16_t unit) { bits[unit >> 6] |= std::uint64_t{1} << (unit & 63); }
  // Any unit beyond ASCII counts as held: a reserved name beyond ASCII is found by its
  // look-up alone.
  constexpr bool MayHold(char16_t unit) const { return unit >= 128 || (bits[unit >> 6] >> (unit & 63) & 1) != 0; }
};

using UnitSetsByLength = std::array<AsciiUnitSet, kLongestReservedIdentifier + 1>;

// By length: the ASCII units (lower-cased) that a reserved name of that length starts
// with, or ends with, so that most names are answered without a look-up. Worked out
// when the program is built, so that asking needs no guard of a static.
constexpr UnitSetsByLength UnitsAt(bool first) {
  UnitSetsByLength sets{};
  for (std::u16string_view name : kReservedIdentifierList) {
    if (name.empty()) continue;
    const char16_t unit = first ? name.front() : name.back();
    if (unit < 128) sets[name.size()].Add(unit);
  }
  return sets;
}
constexpr UnitSetsByLength kFirstUnits = UnitsAt(true);
constexpr UnitSetsByLength kLastUnits = UnitsAt(false);

// False when no reserved name, in any letter case, can be the name.
bool MayBeReserved(std::u16string_view name) {
  if (name.size() > kLongestReservedIdentifier) return false;
  if (name.empty()) return true;
  return kFirstUnits[name.size()].MayHold(LowerCaseUnit(name.front())) &&
         kLastUnits[name.size()].MayHold(LowerCaseUnit(name.back()));
}

}  // namespace

// The slots of the reserved name table: a power of two, at least twice the list.
constexpr std::size_t ReservedSlotCount() {
  std::size_t slots = 1;
  while (slots < 2 * std::size(kReservedIdentifierList)) slots *= 2;
  return slots;
}

ReservedIdentifiers::ReservedIdentifiers() : slots_(ReservedSlotCount()) {
  for (std::u16string_view name : kReservedIdentifierList) Add(name);
}

void ReservedIdentifiers::Add(std::u16string_view lowerCaseName) {
  if (lowerCaseName.empty()) return;
  std::u16string_view& slot = slots_[SlotOf(lowerCaseName)];
  if (!slot.empty()) return;  // listed twice
  slot = lowerCaseName;
  ++size_;
}

std::size_t ReservedIdentifiers::SlotOf(std::u16string_view lowerCaseName) const {
  // FNV-1a over the units: the names are short.
  std::uint32_t hash = 2166136261u;
  for (const char16_t unit : lowerCaseName) hash = (hash ^ unit) * 16777619u;
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (!slots_[at].empty() && slots_[at] != lowerCaseName) at = (at + 1) & mask;
  return at;
}

const ReservedIdentifiers& ReservedIdentifiers::Instance() {
  static const ReservedIdentifiers instance;
  return instance;
}

bool ReservedIdentifiers::Contains(std::u16string_view lowerCaseName) const {
  return !lowerCaseName.empty() && !slots_[SlotOf(lowerCaseName)].empty();
}

bool ReservedIdentifiers::ContainsInAnyCase(std::u16string_view name) const {
  if (!MayBeReserved(name)) return false;
  std::array<char16_t, kLongestReservedIdentifier> lower;
  std::transform(name.begin(), name.end(), lower.begin(), LowerCaseUnit);
  return Contains(std::u16string_view(lower.data(), name.size()));
}

std::u16string LowerCaseCopy(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& unit : lower) unit = LowerCaseUnit(unit);
  return lower;
}

std::u16string SafeIdentifier(std::u16string_view name) {
  std::u16string identifier;
  identifier.reserve(kReservedPrefix.size() + name.size());
  AppendSafeIdentifier(identifier, name);
  return identifier;
}

std::u16string_view ReservedPrefixOf(std::u16string_view name) {
  if (MayBeReserved(name) && ReservedIdentifiers::Instance().ContainsInAnyCase(name)) return kReservedPrefix;
  return {};
}

void AppendSafeIdentifier(std::u16string& text, std::u16string_view name) {
  text.append(ReservedPrefixOf(name));
  text.append(name);
}

void FlattenSeparators(std::u16string& text) { std::replace_if(text.begin(), text.end(), IsSeparator, u'_'); }

void FlattenSeparatorsOutsideQuotes(std::u16string& text) {
  bool inside = false;
  for (char16_t& unit : text) {
    if (unit == kQuote) {
      inside = !inside;
    } else if (!inside && IsSeparator(unit)) {
      unit = u'_';
    }
  }
}

std::u16string AliasSoapAction(std::u16string_view soapAction) {
  std::u16string_view action = soapAction;
  if (const std::size_t first = action.find(kQuote); first != std::u16string_view::npos) {
    action.remove_prefix(first + 1);
    if (const std::size_t second = action.find(kQuote); second != std::u16string_view::npos) {
      action = action.substr(0, second);
    }
  }
  if (action.empty()) return {};
  std::u16string alias;
  alias.reserve(1 + action.size());
  alias.push_back(u'@');
  alias.append(action);
  return alias;
}

bool IsBareName(std::u16string_view name) {
  // XML Schema collapses the white space of a name, and descriptions do end names with
  // blanks. A blank at the end only ends the word where the generator ends it anyway;
  // anywhere else it would split the word, so it is no name character there.
  std::size_t end = name.size();
  while (end != 0 && name[end - 1] == u' ') --end;
  for (std::size_t at = 0; at < end; ++at) {
    if (!IsNcNameChar(name[at])) return false;
  }
  return true;
}

bool IsPlainName(std::u16string_view name) {
  // One table look-up per unit.
  static constexpr std::array<bool, 128> kPlain = [] {
    std::array<bool, 128> plain{};
    for (char16_t unit = u'a'; unit <= u'z'; ++unit) plain[unit] = true;
    for (char16_t unit = u'A'; unit <= u'Z'; ++unit) plain[unit] = true;
    for (char16_t unit = u'0'; unit <= u'9'; ++unit) plain[unit] = true;
    plain[u'_'] = plain[u'-'] = plain[u'.'] = true;
    return plain;
  }();
  bool plain = true;
  for (const char16_t unit : name) plain &= unit < kPlain.size() && kPlain[unit];
  return plain;
}

const std::u16string& CheckBareName(const std::u16string& name) {
  if (!IsBareName(name)) RaiseUnsupportedName(name);
  return name;
}

void RaiseUnsupportedName(std::u16string_view name) {
  throw ZRWebServicesDescFault(std::u16string(kUnsupportedDataType),
                               FormatMessage(u"The data type, '%s', is not supported.", name));
}

}  // namespace kx::codegen
