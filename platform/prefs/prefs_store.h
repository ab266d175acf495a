#pragma once
// The saved progress store: everything the game remembers between launches, as 32-bit integers and
// byte strings under exact string keys, kept in DATA_DIR/prefs.txt.
//
// Guarantees: a write is visible to every later read at once; only save() touches the file, and it
// replaces the file whole (temp file, fsync, rename, fsync of the directory), so a crash leaves the
// last complete save. A file that cannot be read is never written over: open() moves it aside first.
//
// The file is line based so a person can read it:
//     furrow-prefs 1
//     int "CoinStatus" 1200
//     string "UserCountry" "PK"
//     end 2
// Quoted text uses \\ \" \n \t \r and \xHH for other control bytes. The trailer's count catches a
// file that was cut short.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/log.h"

namespace furrow::engine {

using PrefsValue = std::variant<std::int32_t, std::string>;

struct PrefsEntry {
    std::string key;
    PrefsValue value;

    friend bool operator==(const PrefsEntry&, const PrefsEntry&) = default;
};

// "int" or "string", as the file spells it.
std::string_view prefs_type_name(const PrefsValue& value);

// TEXT in double quotes with the file's escapes; also how listings show keys and values, so odd bytes
// cannot garble a terminal.
std::string prefs_quote(std::string_view text);

struct PrefsOpenResult;

class PrefsStore {
public:
    static constexpr std::string_view file_name = "prefs.txt";

    // Game start-up. A missing file is an empty store. A damaged or unreadable file is moved aside
    // under a new name (prefs.txt.damaged-1, -2, ...), a warning names both files, and the store
    // starts empty. Should the move fail, an error is logged and save() refuses to write until the
    // damaged file can be moved.
    static PrefsStore open(const std::filesystem::path& data_dir, Log& log);

    // Tools. A damaged file is reported, not moved: the result holds no store and an error
    // "FILE:LINE: what is wrong" ("FILE: ..." when the file cannot be read), and nothing is touched.
    static PrefsOpenResult open_strict(const std::filesystem::path& data_dir, Log& log);

    // Absent keys and keys holding the other type read as the fallback.
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string get_string(std::string_view key, std::string_view fallback = "") const;
    bool has_key(std::string_view key) const;

    // A write replaces the key's value whatever its type was.
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string value);
    void erase(std::string_view key);
    void clear();

    // Creates the data directory if needed. On failure an error naming the file is logged, false is
    // returned, the previous file is left as it was and the store stays dirty.
    bool save();

    // Every entry in key order (byte order of the keys).
    std::vector<PrefsEntry> entries() const;

    // True while writes exist that no successful save() has written.
    bool dirty() const { return dirty_; }
    // Saves that failed so far, and why the last one did: what a front end tells the player.
    std::uint64_t failed_saves() const { return failed_saves_; }
    const std::string& last_save_error() const { return last_save_error_; }
    const std::filesystem::path& file() const { return file_; }

private:
    PrefsStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(&log) {}

    bool move_damaged_aside();
    bool fail_save(std::string_view what);

    std::filesystem::path file_;
    Log* log_;
    std::map<std::string, PrefsValue, std::less<>> values_;
    bool dirty_ = false;
    // A damaged file still sits at file_: saving now would overwrite it.
    bool damaged_in_place_ = false;
    std::uint64_t failed_saves_ = 0;
    std::string last_save_error_;
};

struct PrefsOpenResult {
    std::optional<PrefsStore> store;  // empty when the file is damaged or unreadable
    std::string error;
};

}  // namespace furrow::engine
