/*
 * Translates system symbol names into icon-theme names through a fixed table, with a generic icon
 * for names not in it. Several symbols may share one icon, as "star.fill" and "sparkle" do, so the
 * mapping cannot be reversed. The array's declared size must equal its number of rows: a larger
 * one would leave empty pairs at the end, and an empty symbol name would then match and get an
 * empty icon.
 */
#include "Models/SymbolIcons.h"

#include <array>
#include <utility>

namespace tovrel {
namespace {

// Only symbols with a recognisable counterpart among the icon-theme names are listed.
constexpr std::array<std::pair<std::string_view, std::string_view>, 41> kIcons{{
    {"circle.fill", "media-record"},
    {"camera.fill", "camera-photo"},
    {"star.fill", "starred"},
    {"sparkle", "starred"},
    {"sparkles", "starred"},
    {"heart.fill", "emblem-favorite"},
    {"face.smiling.fill", "face-smile"},
    {"face.smiling.inverse", "face-smile-big"},
    {"drop.fill", "weather-showers"},
    {"arrow.down.to.line", "go-bottom"},
    {"location.north.fill", "go-up"},
    {"moon.fill", "weather-clear-night"},
    {"moon.stars.fill", "weather-clear-night"},
    {"moon.haze.fill", "weather-fog"},
    {"sun.max.fill", "weather-clear"},
    {"cloud", "weather-overcast"},
    {"cloud.snow", "weather-snow"},
    {"snowflake", "weather-snow"},
    {"hurricane", "weather-storm"},
    {"speaker.wave.2", "audio-volume-high"},
    {"music.mic", "audio-input-microphone"},
    {"music.note", "audio-x-generic"},
    {"guitars.fill", "audio-x-generic"},
    {"pianokeys", "audio-x-generic"},
    {"headphones", "audio-headphones"},
    {"record.circle.fill", "media-optical"},
    {"recordingtape", "media-tape"},
    {"externaldrive.fill", "media-floppy"},
    {"radio.fill", "multimedia-player"},
    {"tv.fill", "video-display"},
    {"phone.fill", "phone"},
    {"plus.forwardslash.minus", "accessories-calculator"},
    {"gamecontroller.fill", "input-gaming"},
    {"arcade.stick", "input-gaming"},
    {"shield.fill", "security-high"},
    {"key.fill", "dialog-password"},
    {"cube.fill", "package-x-generic"},
    {"shippingbox.fill", "package-x-generic"},
    {"globe", "applications-internet"},
    {"paperplane", "mail-send"},
    {"flask.fill", "applications-science"},
}};

} // namespace

// Matches the whole name, case included, so "star" gets the generic icon although "star.fill" is
// listed. The result views a constant of the program and stays valid after `symbolName` is gone.
std::string_view freedesktopIconName(std::string_view symbolName) {
    for (const auto& [symbol, icon] : kIcons) {
        if (symbol == symbolName) return icon;
    }
    return kGenericSymbolIcon;
}

} // namespace tovrel
