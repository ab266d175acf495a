// Reading input scripts: a malformed script is refused whole, with its file and line, before the
// game runs or the saved progress is touched.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/runner/script.h"
#include "tests/app/app_fixture.h"

namespace furrow::app::testing {
namespace {

// line counts from 1, and message leaves out the path and line number that the test puts in front.
struct ParseErrorCase {
    const char* script;
    int line;
    const char* message;
};

TEST(ScriptParse, MalformedScriptsExitTwoWithFileAndLineAndTouchNothing) {
    const ParseErrorCase cases[] = {
        {"jump 3", 1, "unknown command 'jump'"},
        {"\"wait\" 1", 1, "unknown command 'wait'"},
        {"wait", 1, "wait takes SECONDS, got no arguments"},
        {"wait abc", 1, "bad number 'abc' for SECONDS"},
        {"wait -1", 1, "SECONDS must be from 0 to 86400, got -1"},
        {"wait nan", 1, "bad number 'nan' for SECONDS"},
        {"frames 1.5", 1, "bad number '1.5' for N"},
        {"move 2 0 1", 1, "X must be from -1 to 1, got 2"},
        {"move 0 x 1", 1, "bad number 'x' for Z"},
        {"call Probe", 1, "call takes CLASS.HANDLER, got 'Probe'"},
        {"call Probe.Add x", 1, "bad integer 'x' for INT"},
        {"network maybe", 1, "network takes on or off, got 'maybe'"},
        {"quit now", 1, "quit takes no arguments, got 1 argument"},
        {"goto Well 1 2", 1, "goto takes NAME [SECONDS], got 3 arguments"},
        {"hold Lever", 1, "hold takes NAME SECONDS, got 1 argument"},
        {"expect-log-count Ping -1", 1, "N must be 0 or more, got -1"},
        {"expect-log-count \"\" 1", 1, "TEXT must not be empty"},
        {"set-pref CoinStatus 99999999999", 1,
         "the integer 99999999999 does not fit in 32 bits (quote it to store it as text)"},
        {"set-pref \"\" 1", 1, "KEY must not be empty"},
        {"expect-text Counter \"Clicks: 0", 1, "unterminated quoted argument"},
        {"expect-text Counter Clicks\"0\"", 1, "a quote inside an unquoted argument (quote the whole argument)"},
        // Everything before the bad line is fine: still nothing runs.
        {"set-pref CoinStatus 9\n# comment\n\nwait 1\nexpect-log \"a\\qb\"", 5,
         "unknown escape \\q in a quoted argument (only \\\" and \\\\)"},
        // What a script says is shown escaped: its bytes cannot clear or retitle the terminal.
        {"jump\x1b[2J", 1, "unknown command 'jump\\x1b[2J'"},
        {"wait \x1b]0;owned\x07", 1, "bad number '\\x1b]0;owned\\x07' for SECONDS"},
        {"network \"o'n\\\\\"", 1, "network takes on or off, got 'o\\'n\\\\'"},
        {"expect-log \"\\\x1b\"", 1, "unknown escape \\\\x1b in a quoted argument (only \\\" and \\\\)"},
    };
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    const fs::path script = tmp.path() / "bad.script";
    fs::create_directories(data);
    // The stored 12 differs from the 9 that one case's set-pref would write, so running that
    // script's valid lines would change these bytes.
    const std::string store = "furrow-prefs 1\nint \"CoinStatus\" 12\nend 1\n";
    write_file(data / "prefs.txt", store);

    for (const ParseErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        write_file(script, c.script);
        const CliResult r = run_cli({"run", script.string(), "--data", data.string()});
        EXPECT_EQ(r.code, kExitUsage);
        // Comparing the whole of stderr also proves that a single error is reported and nothing
        // follows it.
        EXPECT_EQ(r.err, script.string() + ":" + std::to_string(c.line) + ": " + c.message + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file(data / "prefs.txt"), store);
        // The script lies beside the data directory, not in it, so a temporary file left there by
        // a run would show as an extra entry.
        EXPECT_EQ(listing(data), std::vector<std::string>{"prefs.txt"});
    }
}

// The first line is valid and the second is not. Nothing here creates the data directory, so its
// absence shows that the run did not get as far as making a store.
TEST(ScriptParse, ParseErrorCreatesNoStore) {
    TempDir tmp;
    const fs::path script = tmp.path() / "bad.script";
    write_file(script, "wait 1\nwiat 2\n");
    const CliResult r = run_cli({"run", script.string(), "--data", (tmp.path() / "data").string()});
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_FALSE(fs::exists(tmp.path() / "data"));
}

TEST(ScriptParse, ArgumentsQuotesCommentsAndLineEndings) {
    const runner::ParseResult parsed = runner::parse_script(
        "wait 1.0\r\n"
        "  frames 7   # seven\n"
        "set-pref Code 007\n"
        "set-pref Code \"007\"\n"
        "set-pref Name \"say \\\"hi\\\" \\\\ #not a comment\"\n"
        "expect-scene 1\n"
        "expect-scene \"1\"\n"
        "call GameManager.ControlsSetting -2\n"
        "move -1 0.5 0.5\n"
        "goto Well\n"
        "network off\n",
        "s.script");
    // This check and the size check are fatal because the dereference and the indexing below would
    // otherwise be undefined behaviour.
    ASSERT_TRUE(parsed.script) << parsed.error;
    const auto& c = parsed.script->commands;
    ASSERT_EQ(c.size(), 11u);
    // Seconds are held as frames, 60 to the second: 1.0 becomes 60 here, and the 0.5 seconds of
    // move becomes 30. The carriage return ending the line is not part of the argument.
    EXPECT_EQ(c[0].number(0), 60);
    EXPECT_EQ(c[1].name(), "frames");
    EXPECT_EQ(c[1].number(0), 7);
    EXPECT_EQ(c[1].line, 2);
    // Quoting decides the type: bare 007 is the integer 7, while quoted it keeps its zeros as
    // text. expect-scene tells 1 from "1" the same way.
    EXPECT_EQ(c[2].args[1].value, engine::PrefsValue(7));
    EXPECT_EQ(c[3].args[1].value, engine::PrefsValue(std::string("007")));
    EXPECT_EQ(c[4].args[1].value, engine::PrefsValue(std::string("say \"hi\" \\ #not a comment")));
    EXPECT_EQ(c[5].args[0].scene, SceneRef(1));
    EXPECT_EQ(c[6].args[0].scene, SceneRef(std::string("1")));
    // CLASS.HANDLER is one argument in two parts, text and member, so the INT after it is argument
    // 1.
    EXPECT_EQ(c[7].text(0), "GameManager");
    EXPECT_EQ(c[7].args[0].member, "ControlsSetting");
    EXPECT_EQ(c[7].number(1), -2);
    EXPECT_EQ(c[8].args[0].real, -1.0f);
    EXPECT_EQ(c[8].args[1].real, 0.5f);
    EXPECT_EQ(c[8].number(2), 30);
    EXPECT_FALSE(c[9].has(1)) << "goto's time limit is its default";
    EXPECT_EQ(c[10].text(0), "off");
}

std::string source_file(const std::string& relative) {
    const char* root = std::getenv("FURROW_SOURCE_DIR");
    // Building a path from a null pointer is undefined, so an unset variable throws and fails the
    // calling test.
    if (!root) throw std::runtime_error("FURROW_SOURCE_DIR is not set");
    return read_file(fs::path(root) / relative);
}

// The text of `doc` from `from` up to `to`, both left out; throws when either is missing.
std::string between(const std::string& doc, std::string_view from, std::string_view to) {
    const std::size_t start = doc.find(from);
    // A missing opening marker carries npos into end, so the one check below covers both markers.
    // The second search starts past the first marker, so the two cannot overlap.
    const std::size_t end = start == std::string::npos ? start : doc.find(to, start + from.size());
    if (end == std::string::npos) throw std::runtime_error("the README has no " + std::string(from));
    // For "xAyB" with markers "A" and "B", start is 1 and end is 3, so this takes 3 - 1 - 1 = 1
    // character from index 2, "y".
    return doc.substr(start + from.size(), end - start - from.size());
}

// Pairs backticks from left to right and drops the text between pairs. Each search resumes past
// the closing backtick, which would otherwise be taken for the next opening one.
std::vector<std::string> quoted_code(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) throw std::runtime_error("an unclosed ` in " + text);
        out.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return out;
}

// The README's script section says what the runner does: every command of the registry with its
// arguments, which of them advance time, and an example that is the walkthrough the scene tests run.
TEST(ScriptDocs, TheReadmeListsTheRegistryAndShowsTheWalkthrough) {
    const std::string readme = source_file("README.md");
    std::vector<std::string> listed, advancing;
    for (const runner::CommandDef& c : runner::commands()) {
        // A command without arguments is its bare name, with no trailing space. The vectors are
        // compared in order, so the README must follow the registry's order.
        listed.push_back(std::string(c.name) + (c.args.empty() ? "" : " " + c.usage()));
        if (c.advances_time) advancing.push_back(std::string(c.name));
    }
    EXPECT_EQ(quoted_code(between(readme, "Commands: ", " (`furrow run --help`")), listed);
    EXPECT_EQ(quoted_code(between(readme, "Only ", " advance time.")), advancing);

    std::string walkthrough;
    std::istringstream lines(source_file("tests/game/scenes/scripts/walkthrough.furrow"));
    // rfind from position 0 looks at the first column alone, so indented comments and blank lines
    // stay and the README must show them.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind('#', 0) != 0) walkthrough += line + "\n";
    EXPECT_EQ(between(readme, "--start-scene 2`:\n\n```\n", "```\n"), walkthrough);
    EXPECT_TRUE(runner::parse_script(walkthrough, "README").script);
}

}  // namespace
}  // namespace furrow::app::testing
