// Through node's own calls, which the C library there lacks or cuts short.

#include <cerrno>

#include "tests/support/odd_files.h"

// In node_calls.js: each 0, or 1 when node refused.
extern "C" {
int furrow_test_mkfifo(const char* path);
int furrow_test_link(const char* from, const char* to);
int furrow_test_truncate(const char* file, double size);
}

namespace furrow::test_support {

namespace fs = std::filesystem;

int make_fifo(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return EEXIST;
    return furrow_test_mkfifo(path.c_str()) == 0 ? 0 : EIO;
}

int make_hard_link(const fs::path& from, const fs::path& to) {
    return furrow_test_link(from.c_str(), to.c_str()) == 0 ? 0 : EIO;
}

int resize_sparse(const fs::path& file, std::uintmax_t size) {
    return furrow_test_truncate(file.c_str(), static_cast<double>(size)) == 0 ? 0 : EIO;
}

}  // namespace furrow::test_support
