/*
 * Drops the oldest line once kKeep are held; the file log empties its file on opening.
 */
#include "app/play/log_pane.h"

namespace furrow::app::play {

void LogPane::write(const engine::LogEntry& entry) {
    if (lines_.size() == kKeep) lines_.pop_front();
    lines_.push_back(entry);
}

FileLog::FileLog(const std::string& path) : out_(path, std::ios::out | std::ios::trunc) {}

}  // namespace furrow::app::play
