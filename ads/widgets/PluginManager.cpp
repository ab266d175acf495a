/*
 * Asks the engine to keep its object from the creation hook.
 */
#include "ads/widgets/PluginManager.h"

namespace furrow {

FURROW_NO_HANDLERS(PluginManager)

void PluginManager::on_create() { engine().keep_alive(object()); }

}  // namespace furrow
