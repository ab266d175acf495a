#include "platform/prefs/file_rules.h"

// In lock_file_node.js.
extern "C" int furrow_node_pid();

namespace furrow::engine {

pid_t process_id() { return furrow_node_pid(); }

}  // namespace furrow::engine
