#pragma once
// What a script or a command line said, as messages show it: in single quotes, with control bytes,
// backslashes and quotes escaped the way the store's files escape text, so a script cannot clear or
// retitle the terminal through an error message about it.

#include <string>
#include <string_view>

#include "platform/engine/escape.h"

namespace furrow::app {

inline std::string in_quotes(std::string_view text) { return "'" + engine::escape_text(text, '\'') + "'"; }

}  // namespace furrow::app
