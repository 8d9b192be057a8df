#include "Platform/UserDefaultsJson.h"

#include "Utilities/Base64.h"

#include <cmath>

namespace tovrel {

namespace {

using Microseconds = std::chrono::microseconds;

// Dates are kept to the microsecond, which a double of seconds holds exactly for this era.
double secondsSinceEpoch(UserDefaults::Date date) {
    const auto micros = std::chrono::round<Microseconds>(date.time_since_epoch()).count();
    return static_cast<double>(micros) / 1e6;
}

std::optional<UserDefaults::Date> dateFromSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) return std::nullopt;
    const auto micros = Microseconds(static_cast<Microseconds::rep>(std::llround(seconds * 1e6)));
    return UserDefaults::Date(std::chrono::duration_cast<UserDefaults::Date::duration>(micros));
}

} // namespace

Json encodeDefaultsValue(const UserDefaults::Value& value) {
    struct Encoder {
        Json operator()(bool flag) const { return flag; }
        Json operator()(double number) const { return number; }
        // Text that is not UTF-8 cannot go into the document as it is; it is kept with
        // replacement characters, the same in memory as on disk.
        Json operator()(const std::string& text) const {
            return Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace));
        }
        Json operator()(const UserDefaults::Data& data) const { return {{"data", base64Encode(data)}}; }
        Json operator()(const UserDefaults::Date& date) const { return {{"date", secondsSinceEpoch(date)}}; }
    };
    return std::visit(Encoder{}, value);
}

std::optional<UserDefaults::Value> decodeDefaultsValue(const Json& json) {
    if (json.is_boolean()) return UserDefaults::Value(json.get<bool>());
    if (json.is_number()) return UserDefaults::Value(json.get<double>());
    if (json.is_string()) return UserDefaults::Value(json.get<std::string>());
    if (!json.is_object() || json.size() != 1) return std::nullopt;
    if (auto it = json.find("data"); it != json.end() && it->is_string()) {
        if (auto bytes = base64Decode(it->get_ref<const std::string&>()))
            return UserDefaults::Value(std::move(*bytes));
    }
    if (auto it = json.find("date"); it != json.end() && it->is_number()) {
        if (auto date = dateFromSeconds(it->get<double>())) return UserDefaults::Value(*date);
    }
    return std::nullopt;
}

} // namespace tovrel
