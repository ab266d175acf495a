#include "scenes/build_list.h"

namespace furrow::scenes {

engine::BuildList make_build_list(const engine::DeviceProfile& /*profile*/) {
    engine::BuildList list;
    return list;
}

}  // namespace furrow::scenes
