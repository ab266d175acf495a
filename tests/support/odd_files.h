#pragma once
// Files a test puts where the game writes, made as a person would make them: the C library under
// node cannot (it makes a regular file for a FIFO, has no hard links, and cuts sizes to 32 bits).
// Each returns 0, or an errno.

#include <cstdint>
#include <filesystem>

namespace furrow::test_support {

// A FIFO, readable and writable by its owner only.
int make_fifo(const std::filesystem::path& path);
// A second name for the file FROM.
int make_hard_link(const std::filesystem::path& from, const std::filesystem::path& to);
// FILE grown or cut to SIZE bytes; what it grows by takes no room on disk.
int resize_sparse(const std::filesystem::path& file, std::uintmax_t size);

}  // namespace furrow::test_support
