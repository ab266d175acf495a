#include "platform/engine/callback.h"

#include "platform/engine/engine.h"

namespace furrow::engine::detail {

void guarded_call(Component& target, std::string_view what, const std::function<void()>& fn) {
    // The guard names the class itself.
    const std::string_view cls = target.type_name();
    if (what.size() > cls.size() && what.substr(0, cls.size()) == cls && what[cls.size()] == '.')
        what.remove_prefix(cls.size() + 1);
    target.engine().guarded(target, what, fn);
}

}  // namespace furrow::engine::detail
