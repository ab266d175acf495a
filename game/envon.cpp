/*
 * Activates the object in env, which must be set before creation.
 */
#include "game/envon.h"

namespace furrow {

FURROW_NO_HANDLERS(envon)

void envon::on_create() { env->set_active(true); }

}  // namespace furrow
