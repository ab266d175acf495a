/*
 * Picks the directory that holds saved progress. An explicit choice is taken as given, relative or
 * not; otherwise the environment is consulted, and the password database stands in when HOME gives
 * nothing usable. Variables are read through the lookup passed in, so a caller can replace the
 * process environment.
 */
#include "app/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace furrow::app {

namespace fs = std::filesystem;

std::optional<std::string> process_env(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

namespace {

std::optional<fs::path> absolute_env(const EnvLookup& env, std::string_view name) {
    const std::optional<std::string> value = env(name);
    if (!value) return std::nullopt;
    fs::path p(*value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::optional<fs::path> password_home() {
    // sysconf may answer -1 when there is no fixed limit; 16384 bytes is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return std::nullopt;
    // pw_dir points into buffer, so the path is copied out before the buffer goes away.
    return fs::path(found->pw_dir);
}

}  // namespace

std::optional<fs::path> default_data_dir(const EnvLookup& env) {
    if (auto xdg = absolute_env(env, "XDG_DATA_HOME")) return *xdg / "furrow";
    std::optional<fs::path> home = absolute_env(env, "HOME");
    if (!home) home = password_home();
    if (!home) return std::nullopt;
    return *home / ".local" / "share" / "furrow";
}

DataDirChoice choose_data_dir(const std::optional<std::string>& explicit_dir, const EnvLookup& env) {
    DataDirChoice choice;
    if (explicit_dir) {
        if (explicit_dir->empty())
            choice.error = "--data needs a directory";
        else
            choice.dir = fs::path(*explicit_dir);
        return choice;
    }
    choice.dir = default_data_dir(env);
    if (!choice.dir) choice.error = "no data directory: HOME is not set; pass --data DIR";
    return choice;
}

}  // namespace furrow::app
