#include "names/markup_text.h"

#include <gtest/gtest.h>

namespace names {
namespace {

// Markup's own bytes become entities; the rest, UTF-8 and control bytes
// too, stays as it is.
TEST(MarkupText, WritesMarkupsBytesAsEntities) {
  EXPECT_EQ(markupText("a<&>\"b' \xC3\xA9\x01"), "a&lt;&amp;&gt;&quot;b' \xC3\xA9\x01");
  EXPECT_EQ(markupText(""), "");
}

}  // namespace
}  // namespace names
