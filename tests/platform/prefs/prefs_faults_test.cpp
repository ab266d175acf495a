// A broken disk against a real store: every single-bit flip and every cut of the file, read back
// strictly as the prefs tool reads it. None may come back as progress: a store read as valid with
// changed values is progress silently changed; one with a changed key has silently lost it.
// The figures are printed, for the record.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/engine/log.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

// The store of a player three levels in, with consent given and a tractor bought, as the game and
// the tool wrote it; and the same progress as an earlier version wrote it, with no checksum.
std::string corpus_file(const char* name) {
    const char* source = std::getenv("FURROW_SOURCE_DIR");
    return read_file(fs::path(source ? source : ".") / "tests" / "fuzz" / "corpus" / "prefs" / name);
}

class StoreVariants {
public:
    // Whether BYTES, written as the store, reads as progress.
    bool accepted(const std::string& bytes) {
        write_file(dir_.path() / "prefs.txt", bytes);
        return PrefsStore::open_strict(dir_.path(), log_).store.has_value();
    }
    std::string error_of(const std::string& bytes) {
        write_file(dir_.path() / "prefs.txt", bytes);
        return PrefsStore::open_strict(dir_.path(), log_).error;
    }

    struct Counts {
        int flips = 0, flips_accepted = 0, cuts = 0, cuts_accepted = 0;
    };
    Counts count(const std::string& store) {
        Counts c;
        for (std::size_t i = 0; i < store.size(); ++i) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string flipped = store;
                flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
                ++c.flips;
                c.flips_accepted += accepted(flipped);
            }
            ++c.cuts;
            c.cuts_accepted += accepted(store.substr(0, i));
        }
        return c;
    }

private:
    TempDir dir_;
    Log log_;
};

TEST(PrefsFaults, FlippedBitsAndCutsOfARealStoreAreNeverReadAsProgress) {
    const std::string store = corpus_file("real_store");
    StoreVariants variants;
    ASSERT_TRUE(variants.accepted(store));

    // One case of each kind a player would notice: a key that moves the coins away, and coins that
    // change by a thousand.
    const struct {
        const char* name;
        std::string from, to;
    } flips[] = {{"a bit in a key", "\"CoinStatus\"", "\"CoinStatu3\""},
                 {"a bit in a value", "\"CoinStatus\" 7000", "\"CoinStatus\" 6000"},
                 {"a bit in the count", "end 11", "end 10"}};
    for (const auto& f : flips) {
        SCOPED_TRACE(f.name);
        std::string flipped = store;
        const std::size_t at = flipped.find(f.from);
        ASSERT_NE(at, std::string::npos);
        flipped.replace(at, f.from.size(), f.to);
        EXPECT_THAT(variants.error_of(flipped),
                    ::testing::AnyOf(HasSubstr("does not match the content"), HasSubstr("end line counts")));
    }

    const StoreVariants::Counts c = variants.count(store);
    const StoreVariants::Counts earlier = variants.count(corpus_file("real_store_earlier_version"));
    std::cout << "real store of " << store.size() << " bytes: " << c.flips << " single-bit flips, " << c.flips_accepted
              << " read as valid; " << c.cuts << " cuts, " << c.cuts_accepted << " read as valid\n"
              << "the same progress without a checksum (an earlier version's file): " << earlier.flips_accepted
              << " of " << earlier.flips << " flips and " << earlier.cuts_accepted << " of " << earlier.cuts
              << " cuts read as valid\n";
    EXPECT_EQ(c.flips_accepted, 0);
    EXPECT_EQ(c.cuts_accepted, 0);
}

}  // namespace
}  // namespace furrow::engine
