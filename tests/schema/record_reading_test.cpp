// The helpers every record uses while its element is read: the two fault forms, the
// first-stays rule of the named maps, and the defaults of the handler base class.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "schema/record_reading.h"
#include "schema/schema_records.h"
#include "schema_test_support.h"

namespace kx::test {
namespace {

// The code and message of what the call raised, and whether it was passed as a value
// (true) or wrapped for a failed load (false).
struct Raised {
  bool passed = false;
  std::u16string code;
  std::u16string message;
};

template <class Call>
Raised Catch(Call call) {
  try {
    call();
  } catch (const ZRWebServicesDescFault& fault) {
    return {true, fault.Code(), fault.Message()};
  } catch (const LoadFailure& failure) {
    return {false, failure.Fault().Code(), failure.Fault().Message()};
  }
  ADD_FAILURE() << "nothing was raised";
  return {};
}

TEST(RecordReadingTest, EachRaiserKeepsItsFormCodeAndMessage) {
  const PrefixScope prefixes = PrefixScope().Declare({{u"t", u"urn:t"}});
  for (const FaultForm form : {FaultForm::Passed, FaultForm::Dropped}) {
    const bool passed = form == FaultForm::Passed;
    SCOPED_TRACE(passed ? "passed" : "dropped");
    struct Case {
      Raised raised;
      const char16_t* code;
      const char16_t* message;
    };
    const Case cases[] = {
        {Catch([&] { RaiseFault(form, u"text"); }), u"WSDL Schema Error", u"text"},
        {Catch([&] { ResolveOrRaise(u"u:X", prefixes, form, u"unresolved"); }), u"WSDL Schema Error", u"unresolved"},
        {Catch([&] { RaiseMemoryFault(form); }), u"Internal Error", u"Memory allocation failure."},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(c.raised.passed, passed);
      EXPECT_EQ(U8(c.raised.code), U8(c.code));
      EXPECT_EQ(U8(c.raised.message), U8(c.message));
    }
    EXPECT_EQ(ResolveOrRaise(u"t:X", prefixes, form, u"unresolved"), (QualifiedName{u"urn:t", u"X"}));
  }
}

struct Named final : ElementHandler {
  Named(std::u16string name, int id) : name(std::move(name)), id(id) {}
  std::u16string name;
  int id;
};

TEST(RecordReadingTest, TheFirstRecordOfANameStaysAndALaterOneWaitsInTheDiscardSlot) {
  RecordMap<Named> map;
  std::unique_ptr<ElementHandler> discarded;
  // Each name is read from the record it enters, as the schema records do.
  const auto enter = [&](const char16_t* name, int id) {
    auto record = std::make_unique<Named>(name, id);
    const std::u16string& key = record->name;
    Named* entered = EnterFirstStays(map, key, std::move(record), discarded);
    EXPECT_EQ(entered->id, id);  // the caller reads the element into it either way
    return entered;
  };
  enter(u"b", 1);
  enter(u"a", 2);
  Named* second = enter(u"b", 3);
  EXPECT_EQ(discarded.get(), second);
  enter(u"b", 4);  // takes the slot; the one before goes
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(FindRecord(map, u"a")->id, 2);
  EXPECT_EQ(FindRecord(map, u"b")->id, 1);
  EXPECT_EQ(FindRecord(map, u"c"), nullptr);
  EXPECT_EQ(static_cast<Named*>(discarded.get())->id, 4);
}

TEST(RecordReadingTest, NamedMapsOrderAsTheStandardComparisonOfTheTexts) {
  // Units above ASCII and surrogates compare as unsigned values; a text sorts before the
  // longer texts it begins.
  const std::u16string surrogate(1, char16_t{0xD800});
  const std::u16string texts[] = {u"",      u"a",      u"A",      u"ab",     u"abc",           u"Type10",
                                  u"Type2", u"Type",   u"\u00e9", u"\uffff", surrogate + u"x", u"\u0100",
                                  u"b",     u"z\u00e9"};
  const OrdinalLess less;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    for (std::size_t j = 0; j < std::size(texts); ++j) {
      SCOPED_TRACE(std::to_string(i) + " / " + std::to_string(j));
      EXPECT_EQ(less(texts[i], texts[j]), texts[i] < texts[j]);
      EXPECT_EQ(less(std::u16string_view(texts[i]), texts[j]), texts[i] < texts[j]);
    }
  }
}

TEST(RecordReadingTest, AdoptingMovesOnlyNamesNotTakenAndLeavesTheOthersWhereTheyWere) {
  RecordMap<Named> into;
  RecordMap<Named> from;
  into.emplace(u"a", std::make_unique<Named>(u"a", 1));
  from.emplace(u"a", std::make_unique<Named>(u"a", 2));
  from.emplace(u"b", std::make_unique<Named>(u"b", 3));
  AdoptFirstStays(into, from);
  ASSERT_EQ(into.size(), 2u);
  EXPECT_EQ(FindRecord(into, u"a")->id, 1);
  EXPECT_EQ(FindRecord(into, u"b")->id, 3);
  ASSERT_EQ(from.size(), 1u);
  EXPECT_EQ(FindRecord(from, u"a")->id, 2);
}

TEST(RecordReadingTest, AppendedRecordsKeepTheirOrder) {
  std::vector<std::unique_ptr<Named>> list;
  Named* first = AppendRecord(FaultForm::Dropped, list, u"x", 1);
  Named* second = AppendRecord(FaultForm::Passed, list, u"y", 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].get(), first);
  EXPECT_EQ(list[1].get(), second);
  EXPECT_EQ(second->name, u"y");
}

// Records are never copied, and a record without children of its own skips them all.
static_assert(!std::is_copy_constructible_v<ElementHandler> && !std::is_copy_assignable_v<ElementHandler>);
static_assert(!std::is_copy_constructible_v<AnyDecl> && !std::is_copy_assignable_v<EnumerationFacet>);

TEST(RecordReadingTest, ALeafRecordSkipsEveryChild) {
  AnyDecl any;
  EnumerationFacet facet;
  for (ElementHandler* handler : std::vector<ElementHandler*>{&any, &facet}) {
    EXPECT_EQ(handler->CreateChild(u"http://www.w3.org/2001/XMLSchema", u"element", u"xsd:element", AttributeMap(),
                                   PrefixScope()),
              nullptr);
  }
}

}  // namespace
}  // namespace kx::test
