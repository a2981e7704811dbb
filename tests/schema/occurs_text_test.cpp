// Occurrence texts: shown exactly as written, whichever of them share one text.
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"
#include "schema/occurs_text.h"

namespace kx {
namespace {

TEST(OccursTextTest, KeepsEveryValueAsWritten) {
  EXPECT_EQ(EncodeUtf8(OccursText().Text()), "1");
  for (const char16_t* written : {u"0", u"1", u"unbounded", u"", u"01", u" 1", u"7", u"Unbounded", u"unbounded "}) {
    SCOPED_TRACE(EncodeUtf8(written));
    OccursText text;
    text = written;
    EXPECT_EQ(text.Text(), written);
    // A later value replaces an owned one as well as a shared one.
    text = u"42";
    EXPECT_EQ(EncodeUtf8(text.Text()), "42");
    text = written;
    EXPECT_TRUE(text == written);
  }
}

}  // namespace
}  // namespace kx
