/*
 * Helpers for the callback template that need no template arguments: finding a handler by its
 * binding and wording the log lines for failed and dropped calls.
 */
#include "platform/engine/callback.h"

#include <string>

namespace furrow::engine::detail {

const HandlerEntry* handler_with(const HandlerTable& table, BindingId binding) {
    for (const HandlerEntry& e : table.entries())
        if (binding_of(e) == binding) return &e;
    return nullptr;
}

void report_failure(Component& target, std::string_view what, const std::exception& error) {
    // The line names the class once, as the engine's guard does.
    const std::string_view cls = target.type_name();
    // The dot must follow the class name: for class Shop, "Shop.open" stays as is, while
    // "Shopper.open" becomes "Shop.Shopper.open".
    const bool named = what.size() > cls.size() && what.substr(0, cls.size()) == cls && what[cls.size()] == '.';
    target.log().error((named ? std::string(what) : std::string(cls) + "." + std::string(what)) + ": " + error.what());
}

void report_dropped(Log* log, std::string_view what) {
    if (log) log->warning(std::string(what) + ": dropped, its target is gone");
}

}  // namespace furrow::engine::detail
