/*
 * Finds the published handler behind a bound function by comparing addresses, and words the log
 * lines for callbacks that threw, were dropped or ran their kept part.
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
    // The size test keeps the index in range, and the dot stops a longer class name from matching:
    // for class "Shop", "Shop.open" stays as it is, but "Shop_Manager.open" becomes
    // "Shop.Shop_Manager.open".
    const bool named = what.size() > cls.size() && what.substr(0, cls.size()) == cls && what[cls.size()] == '.';
    target.log().error((named ? std::string(what) : std::string(cls) + "." + std::string(what)) + ": " + error.what());
}

void report_dropped(Log* log, std::string_view what) {
    if (log) log->warning(std::string(what) + ": dropped, its target is gone");
}

void report_kept(Log* log, std::string_view what, std::string_view kept) {
    if (log) log->info(std::string(what) + ": its target is gone; kept " + std::string(kept));
}

void report_kept_failure(Log* log, std::string_view what, const std::exception& error) {
    if (log) log->error(std::string(what) + " (kept part): " + error.what());
}

}  // namespace furrow::engine::detail
