#pragma once
// The rules every file the game writes follows: the saved progress, the phone services' small
// stores beside it (consent, tracking, the ad network's preferences), the analytics lines, the log
// and a recording. Each rule is a small function, so a platform with other file calls (a browser's)
// puts its own behind the same names.
//
//   - Only a regular file is written or read, or a new one made. Whatever else stands at the name
//     (a FIFO, a device, a directory, a socket) is refused before it is opened: what stands there is
//     looked at (lstat, link by link) before every open of a file that may exist. Natively the open
//     is also non-blocking and checked on the descriptor, so nothing put there in between can hang
//     it; under node, whose file calls drop O_NONBLOCK, the look is what keeps a FIFO from hanging
//     the game, and only a FIFO put there between the look and the open could.
//   - A symbolic link is followed to the end of its chain (at most kMaxLinkHops links) and the file
//     there is written; the links stay links.
//   - A file replaced whole is first written under a name beside it that no other writer uses: the
//     process id (process_id()) and a count, created with O_EXCL, so nothing planted at a temporary
//     name is opened and two writers never share one.
//   - Lines appended to a file each start on a line of their own, also after a last line that a
//     killed writer left unfinished.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace furrow::engine {

// This process's id as other processes see it: what temporary names and the lock file hold. Under
// node it is node's own, since the C library there answers the same getpid() in every process.
pid_t process_id();

inline constexpr int kMaxLinkHops = 40;

struct LinkEnd {
    std::filesystem::path file;
    int error = 0;  // errno: ELOOP for a chain too long, else why a link could not be read
};

// Where a write to PATH lands: PATH itself, or the end of the chain of symbolic links it starts.
LinkEnd follow_links(const std::filesystem::path& path);

// What stands at FILE, links followed, when it is something other than a regular file, in words
// ("a FIFO"); empty for a regular file and for nothing at all.
std::string not_a_regular_file(const std::filesystem::path& file);

// Why PATH cannot be written because of what stands there ("it is a FIFO, not a regular file",
// "it leads to /x/y, a directory, not a regular file"), or empty when it can be tried.
std::string refused_file_kind(const std::filesystem::path& path);

struct TempFile {
    std::filesystem::path name;
    int fd = -1;
    int error = 0;  // errno when fd < 0
};

// A new file beside TARGET, open for writing: TARGET.tmp-PID-N.
TempFile create_temp_beside(const std::filesystem::path& target);

// Whether NAME is a temporary file of a file named FILE_NAME: this version's (FILE_NAME.tmp-...)
// or an earlier version's (FILE_NAME.tmp).
bool is_temp_name_of(std::string_view name, std::string_view file_name);

enum class WriteMode {
    truncate,      // from empty
    append_lines,  // at the end, on a line of its own
};

struct OpenedForWriting {
    int fd = -1;
    std::string error;  // when fd < 0: "cannot write PATH: why"
};

// Opens PATH for writing by the rules above, making it when missing.
OpenedForWriting open_for_writing(const std::filesystem::path& path, WriteMode mode);

}  // namespace furrow::engine
