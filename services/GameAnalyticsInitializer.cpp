/*
 * Declares that this component has no handlers to register.
 */
#include "services/GameAnalyticsInitializer.h"

namespace furrow {

FURROW_NO_HANDLERS(GameAnalyticsInitializer)

}  // namespace furrow
