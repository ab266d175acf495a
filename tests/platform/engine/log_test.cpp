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

// Text beyond ASCII: well-formed UTF-8 reads as written; what a terminal could take for a control
// (a C1 code point, a lone or stray byte from 0x80 up) is shown as its bytes.
TEST(EscapeText, OnlyWellFormedUtf8WithoutC1ControlsPassesAsItIs) {
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case c : {
             Case{"Traktör 🚜 €", "Traktör 🚜 €"},
             Case{"\xc2\xa0 no-break space", "\xc2\xa0 no-break space"},
             Case{"CSI \x9b[2J", "CSI \\x9b[2J"},               // a lone byte of the C1 range
             Case{"C1 \xc2\x9b[2J", "C1 \\xc2\\x9b[2J"},        // U+009B, well formed but a control
             Case{"cut \xe2\x82", "cut \\xe2\\x82"},            // a sequence cut short
             Case{"overlong \xc0\xaf", "overlong \\xc0\\xaf"},  // '/' in two bytes
             Case{"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
             Case{"past the end \xf4\x90\x80\x80", "past the end \\xf4\\x90\\x80\\x80"},
         })
        EXPECT_EQ(escape_text(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace furrow::engine
