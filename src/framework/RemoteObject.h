#pragma once
// One tuning key: its shipped default JSON and the JSON in force.

#include <string>

namespace OrvaneRumblow {

struct RemoteObject {
    std::string key;
    std::string defaultValues;
    std::string json;  ///< empty until settings are first applied
};

}  // namespace OrvaneRumblow
