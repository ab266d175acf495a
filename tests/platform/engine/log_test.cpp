// The printed log: one line per entry, whatever bytes the text carries.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/escape.h"
#include "platform/engine/log.h"

namespace furrow::engine {
namespace {

TEST(StreamSink, ControlBytesInATextAreEscapedSoEachEntryIsOneHarmlessLine) {
    std::ostringstream out;
    StreamSink printed(out);
    Log log;
    log.add_sink(&printed);
    log.warning("country \"P\x1b[2JK\" from\nthe store\t\x7f");
    log.info("Traktör C:\\farm");
    EXPECT_EQ(out.str(),
              "[warning] country \"P\\x1b[2JK\" from\\nthe store\\t\\x7f\n"
              "[info] Traktör C:\\farm\n");
    log.remove_sink(&printed);
}

TEST(EscapeText, WithAQuoteTheTextReadsBackBetweenSuchQuotes) {
    EXPECT_EQ(escape_text("it's a \\ \x01", '\''), "it\\'s a \\\\ \\x01");
    EXPECT_EQ(escape_text("it's a \\ \x01"), "it's a \\ \\x01");
}

}  // namespace
}  // namespace furrow::engine
