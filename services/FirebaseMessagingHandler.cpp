/*
 * Supplies the handler table for a component that has no handlers.
 */
#include "services/FirebaseMessagingHandler.h"

namespace furrow {

FURROW_NO_HANDLERS(FirebaseMessagingHandler)

}  // namespace furrow
