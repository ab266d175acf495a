#pragma once
// Holds the remote-configuration data a scene gives it: the keys the game would read, their
// values and defaults. Nothing fetches, applies or reads remote values, so the events are never
// raised and `Instance` is never set; the component exists so that scenes can hold it.

#include <any>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/ui/ui.h"

namespace furrow {

class FirebaseRemoteConfigHandler : public engine::Component {
public:
    FURROW_COMPONENT(FirebaseRemoteConfigHandler)

    enum class Type { String = 0, Number = 1, Bool = 2 };

    // One remote key as the scene lists it.
    struct remoteData {
        std::string key;
        std::string value;
        std::string defaultvalue;
        Type valueType = Type::String;
        Type _lastValueType = Type::String;
    };

    static inline engine::Ref<FirebaseRemoteConfigHandler> Instance;
    static inline engine::Signal<> OnRemoteConfigUpdated;
    static inline engine::Signal<> RemoteConfigFailed;

    std::vector<remoteData> RemoteData;
    std::map<std::string, std::any> dict;
    engine::UiEvent onRemoteConfigUpdated;
    bool initialized = false;
};

FURROW_RECORD_FIELDS(FirebaseRemoteConfigHandler::remoteData, FURROW_FIELD(key), FURROW_FIELD(value),
                     FURROW_FIELD(defaultvalue), FURROW_FIELD(valueType), FURROW_FIELD(_lastValueType))

}  // namespace furrow
