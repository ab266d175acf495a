/*
 * Keeps the latest log entries in a bounded queue, folding an entry into the last line when level
 * and text both match, and opens the optional log file, emptying what it held before.
 */
#include "app/core/log_pane.h"

#include <string>

namespace furrow::app::core {

std::string PaneLine::fold_mark() const { return repeats < 2 ? std::string() : " … ×" + std::to_string(repeats); }

void LogPane::write(const engine::LogEntry& entry) {
    if (!lines_.empty()) {
        PaneLine& last = lines_.back();
        // Only the newest line is compared, so A, B, A stays three lines. Folding returns before
        // the size check, so a repeat never pushes an old line out.
        if (last.entry.level == entry.level && last.entry.text == entry.text) {
            ++last.repeats;
            return;
        }
    }
    if (lines_.size() == kKeep) lines_.pop_front();
    lines_.push_back({entry, 1});
}

FileLog::FileLog(const std::string& path) : out_(path, engine::WriteMode::truncate) {}

}  // namespace furrow::app::core
