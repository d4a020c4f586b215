// Where the scale comes from. Scales under 1 are not taken: the program's
// 96-DPI layout is the smallest it is drawn at, and 4 is as large as a
// screen of today asks for.
#include "backend/scale.h"

#include "backend/backend.h"

#include <cstdlib>
#include <string>

namespace layer {
namespace {

constexpr double smallest = 1.0, largest = 4.0;

std::optional<double> from_environment(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == 0) return std::nullopt;
    return parse_scale(v);
}

} // namespace

std::optional<double> parse_scale(std::string_view text) {
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != 0 || !(v >= smallest && v <= largest)) return std::nullopt;
    return v;
}

std::optional<double> scale_of_resources(std::string_view resources) {
    // Lines "name:\tvalue"; the last Xft.dpi wins, as in the resource database.
    std::optional<double> found;
    size_t at = 0;
    while (at < resources.size()) {
        size_t end = resources.find('\n', at);
        if (end == std::string_view::npos) end = resources.size();
        std::string_view line = resources.substr(at, end - at);
        at = end + 1;
        constexpr std::string_view key = "Xft.dpi:";
        if (line.substr(0, key.size()) != key) continue;
        std::string value(line.substr(key.size()));
        char* stop = nullptr;
        double dpi = std::strtod(value.c_str(), &stop);
        if (stop == value.c_str() || !(dpi > 0)) continue;
        double s = dpi / 96.0;
        found = s < smallest ? smallest : s > largest ? largest : s;
    }
    return found;
}

double desktop_scale() {
    for (const char* name : {"DAWNRIG_SCALE", "GDK_SCALE", "QT_SCALE_FACTOR"})
        if (auto s = from_environment(name)) return *s;
    if (auto s = backend().desktop_scale()) return *s;
    return 1.0;
}

} // namespace layer
