#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

namespace furrow::engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view header_line = "furrow-prefs 1";
constexpr std::string_view header_word = "furrow-prefs ";

using Values = std::map<std::string, PrefsValue, std::less<>>;

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string hex_byte(unsigned char c) {
    constexpr char digits[] = "0123456789abcdef";
    return {digits[c >> 4], digits[c & 0xf]};
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string starting at POS; on success POS is just past the closing quote.
std::optional<std::string> read_quoted(std::string_view line, std::size_t& pos, std::string& error) {
    if (pos >= line.size() || line[pos] != '"') {
        error = "expected a quoted string";
        return std::nullopt;
    }
    ++pos;
    std::string out;
    while (pos < line.size()) {
        const char c = line[pos++];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') return out;
        if (byte < 0x20 || byte == 0x7f) {
            error = "raw control byte 0x" + hex_byte(byte) + " in a quoted string";
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size()) break;
        const char e = line[pos++];
        switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'x': {
                const int high = pos < line.size() ? hex_digit(line[pos]) : -1;
                const int low = pos + 1 < line.size() ? hex_digit(line[pos + 1]) : -1;
                if (high < 0 || low < 0) {
                    error = "\\x must be followed by two hex digits";
                    return std::nullopt;
                }
                out += static_cast<char>(high * 16 + low);
                pos += 2;
                break;
            }
            default: error = "unknown escape \\" + prefs_quote(std::string_view(&e, 1)); return std::nullopt;
        }
    }
    error = "unterminated quoted string";
    return std::nullopt;
}

struct Parsed {
    Values values;
    std::string error;  // "LINE: what"; empty when the text is a whole, valid file
};

// Checks one entry line and adds it; returns what is wrong, or an empty string.
std::string parse_entry(std::string_view line, std::size_t line_number, Values& values,
                        std::map<std::string, std::size_t, std::less<>>& first_lines) {
    const std::string_view type = line.substr(0, line.find(' '));
    const bool is_int = type == "int";
    if (!is_int && type != "string") return "unknown entry type " + prefs_quote(type);
    std::size_t pos = type.size();
    if (pos >= line.size()) return "missing key after " + std::string(type);
    ++pos;

    std::string error;
    std::optional<std::string> key = read_quoted(line, pos, error);
    if (!key) return "key: " + error;
    if (pos >= line.size() || line[pos] != ' ') return "expected a space and a value after the key";
    ++pos;

    PrefsValue value;
    if (is_int) {
        const std::string_view text = line.substr(pos);
        std::int64_t number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        const bool out_of_range = ec == std::errc::result_out_of_range ||
                                  (ec == std::errc() && (number < std::numeric_limits<std::int32_t>::min() ||
                                                         number > std::numeric_limits<std::int32_t>::max()));
        if (out_of_range && end == text.data() + text.size())
            return "int value " + std::string(text) + " is outside 32 bits";
        if (ec != std::errc() || end != text.data() + text.size() || text.empty())
            return "bad int value " + prefs_quote(text);
        value = static_cast<std::int32_t>(number);
    } else {
        std::optional<std::string> text = read_quoted(line, pos, error);
        if (!text) return "value: " + error;
        if (pos != line.size()) return "unexpected text after the value";
        value = std::move(*text);
    }

    if (const auto seen = first_lines.find(*key); seen != first_lines.end())
        return "duplicate key " + prefs_quote(*key) + " (first on line " + std::to_string(seen->second) + ")";
    first_lines.emplace(*key, line_number);
    values.emplace(std::move(*key), std::move(value));
    return {};
}

Parsed parse(std::string_view text) {
    Parsed result;
    auto fail = [&](std::size_t line_number, std::string what) {
        result.values.clear();
        result.error = std::to_string(line_number) + ": " + what;
        return result;
    };

    std::map<std::string, std::size_t, std::less<>> first_lines;
    std::size_t line_number = 0;
    bool ended = false;
    std::size_t start = 0;
    // The writer ends every line with '\n'; a last line without one is still read.
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t stop = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        ++line_number;

        if (ended) return fail(line_number, "unexpected text after the end line");
        if (line_number == 1) {
            if (line == header_line) continue;
            if (line.starts_with(header_word))
                return fail(1, "unsupported version " + prefs_quote(line.substr(header_word.size())) +
                                   " (this build reads " + std::string(header_line) + ")");
            return fail(1, "missing header \"" + std::string(header_line) + "\"");
        }
        if (line.empty()) return fail(line_number, "empty line");
        if (line == "end" || line.starts_with("end ")) {
            const std::string_view count_text = line.substr(std::min<std::size_t>(4, line.size()));
            std::size_t count = 0;
            const auto [end, ec] = std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
            if (ec != std::errc() || end != count_text.data() + count_text.size() || count_text.empty())
                return fail(line_number, "bad entry count " + prefs_quote(count_text));
            if (count != result.values.size())
                return fail(line_number, "end line counts " + std::to_string(count) + " entries but the file has " +
                                             std::to_string(result.values.size()));
            ended = true;
            continue;
        }
        if (std::string what = parse_entry(line, line_number, result.values, first_lines); !what.empty())
            return fail(line_number, std::move(what));
    }
    if (line_number == 0) return fail(1, "missing header \"" + std::string(header_line) + "\"");
    if (!ended) return fail(line_number + 1, "missing end line: the file is cut short");
    return result;
}

std::string serialize(const Values& values) {
    std::string out;
    out += header_line;
    out += '\n';
    for (const auto& [key, value] : values) {
        out += prefs_type_name(value);
        out += ' ';
        out += prefs_quote(key);
        out += ' ';
        if (const auto* number = std::get_if<std::int32_t>(&value))
            out += std::to_string(*number);
        else
            out += prefs_quote(std::get<std::string>(value));
        out += '\n';
    }
    out += "end " + std::to_string(values.size()) + '\n';
    return out;
}

enum class ReadStatus { ok, missing, failed };

struct FileText {
    ReadStatus status = ReadStatus::ok;
    std::string text;
    int error = 0;
};

FileText read_file(const fs::path& file) {
    FileText result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        // ENOTDIR: the data directory is a file, so no saved progress exists under it.
        const bool missing = result.error == ENOENT || result.error == ENOTDIR;
        result.status = missing ? ReadStatus::missing : ReadStatus::failed;
        return result;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::failed;
            result.error = errno;
            result.text.clear();
            break;
        }
        result.text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

fs::path directory_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The helpers below return 0 or the errno of the step that failed.

// Makes renames in DIR survive a power cut.
int sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

int write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return 0;
}

// Renames FROM to TO unless TO exists (EEXIST).
int rename_no_replace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // No atomic no-replace rename on this file system: look first. Only this game writes here.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

struct SetAside {
    fs::path name;  // empty when the move failed
    int error = 0;
};

// Moves FILE to the first free FILE.damaged-N.
SetAside set_aside(const fs::path& file) {
    for (unsigned n = 1;; ++n) {
        fs::path target = file;
        target += ".damaged-" + std::to_string(n);
        const int error = rename_no_replace(file, target);
        if (error == 0) {
            sync_directory(directory_of(file));
            return {target, 0};
        }
        if (error != EEXIST) return {{}, error};
    }
}

struct Loaded {
    Values values;
    bool missing = false;
    std::string error;  // "FILE:LINE: what" or "FILE: what"
};

Loaded load(const fs::path& file) {
    Loaded result;
    FileText read = read_file(file);
    if (read.status == ReadStatus::missing) {
        result.missing = true;
        return result;
    }
    if (read.status == ReadStatus::failed) {
        result.error = file.string() + ": cannot read: " + errno_text(read.error);
        return result;
    }
    Parsed parsed = parse(read.text);
    if (!parsed.error.empty()) {
        result.error = file.string() + ":" + parsed.error;
        return result;
    }
    result.values = std::move(parsed.values);
    return result;
}

}  // namespace

std::string_view prefs_type_name(const PrefsValue& value) {
    return std::holds_alternative<std::int32_t>(value) ? "int" : "string";
}

std::string prefs_quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7f)
                    out += "\\x" + hex_byte(byte);
                else
                    out += c;
        }
    }
    out += '"';
    return out;
}

PrefsStore PrefsStore::open(const fs::path& data_dir, Log& log) {
    PrefsStore store(data_dir / file_name, log);
    Loaded loaded = load(store.file_);
    if (loaded.error.empty()) {
        store.values_ = std::move(loaded.values);
        return store;
    }
    if (const SetAside aside = set_aside(store.file_); aside.error == 0) {
        log.warning("saved progress could not be read (" + loaded.error + "); kept it as " + aside.name.string() +
                    " and started from defaults");
    } else {
        store.damaged_in_place_ = true;
        log.error("saved progress could not be read (" + loaded.error + ") nor moved aside (" +
                  errno_text(aside.error) + "); started from defaults and will not save over " + store.file_.string());
    }
    return store;
}

PrefsOpenResult PrefsStore::open_strict(const fs::path& data_dir, Log& log) {
    PrefsOpenResult result;
    PrefsStore store(data_dir / file_name, log);
    Loaded loaded = load(store.file_);
    if (!loaded.error.empty()) {
        result.error = std::move(loaded.error);
        return result;
    }
    store.values_ = std::move(loaded.values);
    result.store.emplace(std::move(store));
    return result;
}

std::int32_t PrefsStore::get_int(std::string_view key, std::int32_t fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    const auto* number = std::get_if<std::int32_t>(&found->second);
    return number ? *number : fallback;
}

std::string PrefsStore::get_string(std::string_view key, std::string_view fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::string(fallback);
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string(fallback);
}

bool PrefsStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::set_int(std::string_view key, std::int32_t value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        if (const auto* number = std::get_if<std::int32_t>(&found->second); number && *number == value) return;
        found->second = value;
    }
    dirty_ = true;
}

void PrefsStore::set_string(std::string_view key, std::string value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        if (const auto* text = std::get_if<std::string>(&found->second); text && *text == value) return;
        found->second = std::move(value);
    }
    dirty_ = true;
}

void PrefsStore::erase(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return;
    values_.erase(found);
    dirty_ = true;
}

void PrefsStore::clear() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::vector<PrefsEntry> PrefsStore::entries() const {
    std::vector<PrefsEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, value});
    return out;
}

bool PrefsStore::fail_save(std::string_view what) {
    ++failed_saves_;
    last_save_error_ = what;
    log_->error("cannot save progress to " + file_.string() + ": " + std::string(what));
    return false;
}

bool PrefsStore::move_damaged_aside() {
    const SetAside aside = set_aside(file_);
    if (aside.error == 0) {
        log_->warning("moved the unreadable saved progress " + file_.string() + " aside to " + aside.name.string());
    } else if (aside.error != ENOENT) {
        return fail_save("the unreadable file there could not be moved aside: " + errno_text(aside.error));
    }
    damaged_in_place_ = false;
    return true;
}

bool PrefsStore::save() {
    const fs::path dir = directory_of(file_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail_save("cannot create the directory " + dir.string() + ": " + ec.message());
    if (damaged_in_place_ && !move_damaged_aside()) return false;

    fs::path temp = file_;
    temp += ".tmp";
    const std::string text = serialize(values_);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        const int error = errno;
        return fail_save("cannot create " + temp.string() + ": " + errno_text(error));
    }
    std::string_view step = "write";
    int error = write_all(fd, text);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
        step = "flush";
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        step = "close";
    }
    if (error == 0 && std::rename(temp.c_str(), file_.c_str()) != 0) {
        error = errno;
        step = "rename";
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return fail_save("cannot " + std::string(step) + " " + temp.string() + ": " + errno_text(error));
    }
    // The new file is in place, but until the directory is flushed a power cut may undo the rename.
    if (const int sync_error = sync_directory(dir); sync_error != 0)
        return fail_save("cannot flush the directory " + dir.string() + ": " + errno_text(sync_error));
    dirty_ = false;
    return true;
}

}  // namespace furrow::engine
