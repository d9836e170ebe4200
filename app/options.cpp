#include "app/options.h"

#include <fmt/format.h>
#include <charconv>

namespace tb::app {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::string UsageText() {
    return R"(Usage: tidebite [options]
  --scene N|NAME            start in scene N (0 splash, 1 menu, 2 beach) or a named development scene
  --play-level L            start the beach with that play level (0-49 missions, -1 tutorial, -2 free, -3 rampage)
  --headless                no window and no sound; frames are drawn offscreen only for screenshots
  --frames N | --seconds S  stop after N frames or S seconds of game time
  --fixed-dt DT             constant frame time (headless default 1/60)
  --seed S                  seed of the random generator
  --autoplay                a built-in player drives the game
  --input FILE              replay an input timeline
  --record FILE             record an input timeline
  --screenshot FILE         write a PNG of the frame at --at T (default: the last frame)
  --at T                    game time of the screenshot
  --report FILE             write a JSON summary when the run ends
  --save-dir DIR            where the stored settings live (default: the user's data directory)
  --bench                   run the benchmark scenario and print its figures
  --help                    this text
)";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = fmt::format("{} needs {}", a, what);
                return nullptr;
            }
            return &args[++i];
        };
        auto number = [&](auto& out, const char* what) {
            const std::string* v = value(what);
            if (!v) return false;
            if (!ParseNumber(*v, out)) {
                error = fmt::format("{} expects {}, got '{}'", a, what, *v);
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a == "--scene") {
            const std::string* v = value("a scene index or name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--play-level") {
            int l;
            if (!number(l, "a play level")) return std::nullopt;
            if (l < -3 || l > 49) {
                error = fmt::format("--play-level must be -3..49, got {}", l);
                return std::nullopt;
            }
            o.playLevel = l;
        } else if (a == "--frames") {
            int n;
            if (!number(n, "a frame count")) return std::nullopt;
            if (n < 0) {
                error = "--frames must not be negative";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seconds" || a == "--fixed-dt" || a == "--at") {
            double d;
            if (!number(d, "a number of seconds")) return std::nullopt;
            if (d < 0 || (a == "--fixed-dt" && d <= 0)) {
                error = fmt::format("{} must be positive, got {}", a, d);
                return std::nullopt;
            }
            (a == "--seconds" ? o.seconds : a == "--fixed-dt" ? o.fixedDt : o.screenshotAt) = d;
        } else if (a == "--seed") {
            if (!number(o.seed, "a whole number")) return std::nullopt;
        } else if (a == "--input" || a == "--record" || a == "--screenshot" || a == "--report" ||
                   a == "--save-dir") {
            const std::string* v = value("a path");
            if (!v) return std::nullopt;
            (a == "--input"        ? o.inputFile
             : a == "--record"     ? o.recordFile
             : a == "--screenshot" ? o.screenshot
             : a == "--report"     ? o.report
                                   : o.saveDir) = *v;
        } else {
            error = fmt::format("unknown option '{}' (see --help)", a);
            return std::nullopt;
        }
    }
    if (o.frames && o.seconds) {
        error = "give either --frames or --seconds, not both";
        return std::nullopt;
    }
    if (o.screenshotAt && o.screenshot.empty()) {
        error = "--at needs --screenshot";
        return std::nullopt;
    }
    return o;
}

}  // namespace tb::app
