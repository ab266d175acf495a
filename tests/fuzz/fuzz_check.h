#pragma once
// What the fuzz targets share: a check that stops the run with the input saved, and the property that
// every message shown to a person is free of raw control bytes.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace furrow::fuzz {

// An abort is what libFuzzer reports as a crash and keeps the input of.
inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline bool printable(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

}  // namespace furrow::fuzz
