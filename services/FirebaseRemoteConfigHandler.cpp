/*
 * Lists RemoteData and initialized as the component's fields; dict is not in the table.
 */
#include "services/FirebaseRemoteConfigHandler.h"

namespace furrow {

FURROW_NO_HANDLERS(FirebaseRemoteConfigHandler)
FURROW_FIELD_TABLE(FirebaseRemoteConfigHandler, FURROW_FIELD(RemoteData), FURROW_FIELD(initialized))

}  // namespace furrow
