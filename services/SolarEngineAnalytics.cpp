/*
 * Lists AppKey as a field; the static AppkeyStatic stays out of the table.
 */
#include "services/SolarEngineAnalytics.h"

#include "platform/engine/fields.h"

namespace furrow {

FURROW_NO_HANDLERS(SolarEngineAnalytics)
FURROW_FIELD_TABLE(SolarEngineAnalytics, FURROW_FIELD(AppKey))

}  // namespace furrow
