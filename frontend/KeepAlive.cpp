/*
 * Registers its object with the engine to outlive scene changes.
 */
#include "frontend/KeepAlive.h"

namespace furrow {

FURROW_NO_HANDLERS(KeepAlive)

void KeepAlive::on_first_frame() { engine().keep_alive(object()); }

}  // namespace furrow
