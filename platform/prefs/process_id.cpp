/*
 * Answers process_id() through POSIX getpid(); a program links this or process_id_node.cpp, not
 * both.
 */
#include <unistd.h>

#include "platform/prefs/file_rules.h"

namespace furrow::engine {

pid_t process_id() { return ::getpid(); }

}  // namespace furrow::engine
