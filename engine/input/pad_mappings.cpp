/*
 * Feeds controller mapping text to SDL line by line and keeps a reason for each refused line.
 * LoadPadMappings runs AddPadMappings over two files and then an environment variable, in that
 * order because SDL lets a later mapping replace an earlier one for the same GUID. A line is
 * trimmed, filtered by platform and checked by LineFault before SDL sees it.
 */
#include "engine/input/pad_mappings.h"

#include <SDL2/SDL.h>

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/text_file.h"

namespace tb {
namespace {

// The result is a view into the caller's text and lives only as long as that text. The casts
// matter because isspace is undefined for negative char values, such as UTF-8 bytes in a pad name.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The platform the line names, or empty when it names none (it then applies everywhere).
std::string_view PlatformOf(std::string_view line) {
    constexpr std::string_view kKey = "platform:";
    const size_t at = line.find(kKey);
    if (at == std::string_view::npos) return {};
    std::string_view rest = line.substr(at + kKey.size());
    // Without a later comma find gives npos and the rest of the line is taken; "platform:Linux,"
    // gives "Linux".
    return rest.substr(0, rest.find(','));
}

// SDL takes nearly any text with two commas and only finds out when a pad is plugged in; these are
// the faults we can name up front.
std::optional<std::string> LineFault(std::string_view line) {
    const size_t guidEnd = line.find(',');
    if (guidEnd == std::string_view::npos) return "no GUID, name and mapping separated by commas";
    const std::string_view guid = line.substr(0, guidEnd);
    if (guid.size() != 32) return fmt::format("GUID '{}' is not 32 hexadecimal digits", guid);
    for (char c : guid)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return fmt::format("GUID '{}' is not 32 hexadecimal digits", guid);
    const size_t nameEnd = line.find(',', guidEnd + 1);
    if (nameEnd == std::string_view::npos || Trim(line.substr(guidEnd + 1, nameEnd - guidEnd - 1)).empty())
        return std::string("no pad name");
    std::string_view fields = line.substr(nameEnd + 1);
    int controls = 0;
    // A doubled comma gives an empty field, which is skipped; a trailing comma simply ends the
    // loop.
    while (!fields.empty()) {
        const size_t end = fields.find(',');
        const std::string_view field = Trim(fields.substr(0, end));
        fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
        if (field.empty()) continue;
        const size_t colon = field.find(':');
        // Refuses ":b0", "a:" and "a" alike.
        if (colon == 0 || colon == std::string_view::npos || colon + 1 == field.size())
            return fmt::format("'{}' is not control:input", field);
        // A line whose only field is the platform therefore counts as mapping nothing.
        if (field.substr(0, colon) != "platform") ++controls;
    }
    if (controls == 0) return std::string("maps no control");
    return std::nullopt;
}

}  // namespace

PadMappingLoad AddPadMappings(std::string_view text, std::string_view source) {
    PadMappingLoad load;
    const std::string_view platform = SDL_GetPlatform();
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before any skip, so the number in a reason matches the line in the file.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        // Runs ahead of LineFault, so a malformed line for another platform is not reported here.
        const std::string_view linePlatform = PlatformOf(line);
        if (!linePlatform.empty() && linePlatform != platform) continue;
        std::optional<std::string> fault = LineFault(line);
        // The copy gives SDL a terminated string, which a view is not. SDL returns 1 for a new
        // mapping and 0 for a replaced one, so only negative values are faults.
        if (!fault && SDL_GameControllerAddMapping(std::string(line).c_str()) < 0) fault = SDL_GetError();
        if (fault) {
            load.refused.push_back(fmt::format("{}:{}: {}", source, number, *fault));
            Log::Warningf("Input: pad mapping refused: {}", load.refused.back());
        } else {
            ++load.added;
        }
    }
    return load;
}

void LoadPadMappings(const std::string& bundledFile, const std::string& playerFile) {
    for (const std::string& path : {bundledFile, playerFile}) {
        std::error_code ec;
        // With 'ec' a failing lookup does not throw and counts as a missing file.
        if (path.empty() || !std::filesystem::exists(path, ec)) continue;
        const std::optional<std::string> text = ReadTextFile(path);
        if (!text) {
            Log::Warningf("Input: {}: pad mappings could not be read", path);
            continue;
        }
        Log::Infof("Input: {} pad mappings from {}", AddPadMappings(*text, path).added, path);
    }
    // SDL read the environment's mappings when its subsystem started, before the files above: they
    // are added once more so that they win over both.
    if (const char* env = std::getenv("SDL_GAMECONTROLLERCONFIG"); env && *env)
        AddPadMappings(env, "SDL_GAMECONTROLLERCONFIG");
}

}  // namespace tb
