/*
 * Makes the files through mkfifo() and std::filesystem, handing any failure back as an error
 * number.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tests/support/odd_files.h"

namespace furrow::test_support {

int make_fifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0 ? 0 : errno; }

int make_hard_link(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Passing an error code keeps the call from throwing on a failed operation; its value is 0 on
    // success.
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    return ec.value();
}

int resize_sparse(const std::filesystem::path& file, std::uintmax_t size) {
    std::error_code ec;
    std::filesystem::resize_file(file, size, ec);
    return ec.value();
}

}  // namespace furrow::test_support
