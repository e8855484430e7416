#pragma once
// The reply of the IP-geolocation lookup (not a save file). Absent members stay none.

#include <optional>
#include <string>

namespace OrvaneRumblow {

struct LocationDataObject {
    std::optional<std::string> success, country, countryCode, region, regionName, city, zip, lat, lon, timezone,
        isp, org, query;

    template <class V>
    void Reflect(V& v) {
        v("success", success);
        v("country", country);
        v("countryCode", countryCode);
        v("region", region);
        v("regionName", regionName);
        v("city", city);
        v("zip", zip);
        v("lat", lat);
        v("lon", lon);
        v("timezone", timezone);
        v("isp", isp);
        v("org", org);
        v("query", query);
    }
};

}  // namespace OrvaneRumblow
