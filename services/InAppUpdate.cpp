#include "services/InAppUpdate.h"

namespace furrow {

FURROW_NO_HANDLERS(InAppUpdate)

}  // namespace furrow
