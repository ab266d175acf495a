#pragma once
// A display marker for a scene editor: show the field it marks only when the field it names
// allows. Nothing reads it while the game runs.

#include <string>
#include <utility>

namespace furrow {

class ShowIfAttribute {
public:
    explicit ShowIfAttribute(std::string conditionField) : ConditionField(std::move(conditionField)) {}

    std::string ConditionField;
};

}  // namespace furrow
