/*
 * Turns the command-line arguments into one Options value or a single error message, and supplies
 * the help and version texts. ParseOptions walks the arguments from left to right; its two local
 * helpers fetch a flag's value and check numbers against the Range constants at the top. The parts
 * of --size and --safe-area go through ParseList, which holds each part to the same range. Once
 * the flags are read, a last group of checks compares them with each other, so their order on the
 * command line does not matter. The first problem ends the parse. Scenes, paths and dates are
 * passed on as text, unchecked.
 */
#include "app/options.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace tb::app {
namespace {

// What a numeric flag accepts. Every bound is inclusive; a value outside it, NaN or an infinity is
// refused, because the frame loop would never reach such a time or would run it with NaN time.
template <class T>
struct Range {
    // T also decides how the text is read: with a Range<int>, "2.5" is refused because ParseNumber
    // stops at the dot.
    T lo, hi;
    // Has to read well in two messages: after "needs" when the value is missing, and after
    // "expects" when it is refused, as in "--frames expects a frame count in 0..6000000, got 'x'".
    const char* what;  // "a number of seconds", "a whole number"...
};

// Game time is read as a float: at 1e5 s its step is already half a 1/60 s frame, and worse beyond.
constexpr Range<double> kRunSeconds{0.0, 100000.0, "a number of seconds"};
// Below the engine's longest frame (1/3 s), so a step is never cut short; far below a millisecond a
// run of any length would take forever to play.
constexpr Range<double> kFrameTime{0.001, 0.25, "a frame time in seconds"};
// The same span of game time as the longest --seconds at 60 frames a second.
constexpr Range<int> kFrameCount{0, 6000000, "a frame count"};
constexpr Range<int> kPlayLevel{-3, 49, "a play level"};
constexpr Range<double> kCaptureFps{1.0, 60.0, "frames per second"};
constexpr Range<int> kCaptureSide{16, 4096, "a size in pixels"};
constexpr Range<int> kGadget{0, 4, "a gadget (0 none, 1 booster, 2 pogo, 3 rocket launcher, 4 oxygen tank)"};
constexpr Range<int> kRenderScale{50, 100, "a percentage"};
// From an old phone's smallest screen to an 8K monitor.
constexpr Range<int> kScreenSide{160, 7680, "a size in pixels"};
// A desktop monitor at the low end, the densest phone screens at the high end.
constexpr Range<float> kDpi{50.0f, 1000.0f, "a pixel density in dots per inch"};
// The upper bound is the limit of a 32-bit int, so a larger number such as 3000000000 already
// fails in ParseNumber as an overflow.
constexpr Range<int> kCredits{0, INT32_MAX, "a number of Credits"};
// Spans the whole type, so InRange cannot refuse a seed; only ParseNumber can, for example for
// "-1", since from_chars takes no minus sign for unsigned types.
constexpr Range<uint64_t> kSeed{0, std::numeric_limits<uint64_t>::max(), "a whole number"};

// Succeeds only if the number uses up the whole text: "12abc" converts to 12 but leaves ptr before
// end, and is refused. Empty text, leading spaces, a leading plus sign and overflow fail too.
// 'out' may already be written when trailing characters cause the failure, so callers must not use
// it after false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

template <class T>
bool InRange(T v, const Range<T>& r) {
    // from_chars reads "nan" and "inf" as valid floating-point numbers, so they have to be stopped
    // here. Integer types skip the test at compile time.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return false;
    return v >= r.lo && v <= r.hi;
}

// Parses 'text' as the value of 'flag'; on failure says which flag, what it got and what it allows.
template <class T>
bool ParseFlagValue(const std::string& flag, const std::string& text, const Range<T>& r, T& out,
                    std::string& error) {
    // Parsed into a local first, so 'out' changes only on success.
    T v{};
    if (ParseNumber(text, v) && InRange(v, r)) {
        out = v;
        return true;
    }
    error = fmt::format("{} expects {} in {}..{}, got '{}'", flag, r.what, r.lo, r.hi, text);
    return false;
}

// Splits "a<sep>b<sep>..." into exactly 'count' whole numbers, each within 'range'.
bool ParseList(const std::string& text, char sep, size_t count, const Range<int>& range,
               std::vector<int>& out) {
    out.clear();
    for (size_t start = 0;;) {
        // The last part has no separator after it; find then returns npos, and min turns that into
        // the end of the text. For "1920x1080" the ends are 4 and 9, giving 1920 and 1080.
        const size_t end = std::min(text.find(sep, start), text.size());
        int v = 0;
        // An empty part fails here, so "1920x" and "1,,2,3" are refused, as is empty text. On
        // failure 'out' keeps the parts read so far.
        if (!ParseNumber(text.substr(start, end - start), v) || !InRange(v, range)) return false;
        out.push_back(v);
        if (end == text.size()) break;
        start = end + 1;
    }
    // Too few or too many parts show up only here: "0,0,0" parses cleanly, but gives 3 values
    // where the insets need 4.
    return out.size() == count;
}

bool ParseSize(const std::string& flag, const std::string& text, ScreenSize& out, std::string& error) {
    std::vector<int> v;
    if (ParseList(text, 'x', 2, kScreenSide, v)) {
        out = {v[0], v[1]};
        return true;
    }
    error = fmt::format("{} expects WIDTHxHEIGHT, each {} in {}..{}, got '{}'", flag, kScreenSide.what,
                        kScreenSide.lo, kScreenSide.hi, text);
    return false;
}

// Insets up to half the longest screen side; whether they leave any room is checked against --size.
bool ParseInsets(const std::string& flag, const std::string& text, SafeAreaInsets& out, std::string& error) {
    std::vector<int> v;
    // Only a coarse bound (3840 a side), because --size may come later on the command line. It
    // also keeps the sums of two insets in ParseOptions far from int overflow. The description is
    // empty because ParseList does not read it.
    if (ParseList(text, ',', 4, Range<int>{0, kScreenSide.hi / 2, ""}, v)) {
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    error = fmt::format("{} expects LEFT,TOP,RIGHT,BOTTOM in pixels, each in 0..{}, got '{}'", flag,
                        kScreenSide.hi / 2, text);
    return false;
}

}  // namespace

std::string VersionText() {
    // Joined by the compiler, so TIDEBITE_VERSION has to be a string literal.
    return "tidebite " TIDEBITE_VERSION;
}

// The text is one raw literal that ends at the first closing parenthesis followed by a double
// quote, so the help itself must not contain that pair. Its defaults and ranges are typed by hand:
// a change to a Range constant or to a default in Options has to be repeated here. 'folders' lands
// directly under its heading and brings its own indentation and line breaks.
std::string UsageText(const std::string& folders) {
    return R"(Usage: tidebite [options]
  --scene N|NAME            start in scene N (0 splash, 1 menu, 2 beach) or a named development scene
  --play-level L            start the beach with that play level (0-49 missions, -1 tutorial, -2 free, -3 rampage)
  --capture DIR             write the frames of a run as PNGs into DIR (with the options below)
  --capture-from T | --capture-to T   the stretch of game time to write (default: all of it)
  --capture-fps F           frames written per second of game time (default 15)
  --capture-size WxH        the size of the written frames (default 320x180)
  --gadget N                fit a gadget for that level (1 booster, 2 pogo, 3 rocket launcher, 4 oxygen tank)
  --credits N               for testing: set the wallet to N Credits before the first scene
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
  --size WxH                the window's (or the headless frame's) size in pixels, e.g. 2400x1080
  --dpi D                   the screen's pixel density; the display scale follows it
  --safe-area L,T,R,B       pixels a notch or rounded corners take from each edge (needs --size)
  --touch                   a phone's controls: the on-screen stick, camera drag and buttons only
  --phone                   with --bench: a phone's render scale and one rasteriser thread
  --fullscreen | --windowed open the window full screen or in a window (remembered for later runs)
  --now DATE[THH:MM:SS]     start the local clock at that date and time (the calendar features follow it)
  --reset-settings          move the stored settings and progress aside (kept as settings.db.reset-<time>)
                            and start from the defaults
  --bench                   run the benchmark scenario and print its figures
  --quality low|medium|high the renderer's quality preset for this run (the stored one otherwise)
  --render-scale P          draw the 3D scene at P % of the window (50..100) for this run
  --version                 the game's version
  --help                    this text

Controls:                   keyboard and mouse              gamepad
  steer                     W A S D or the arrow keys       left stick
  look                      mouse                           right stick
  jump                      Space                           A
  attack (bite)             left mouse button or E          X / right trigger
  break free                F                               B
  ability (gadget)          Q or right mouse button         Y
  cancel / pause            Escape                          Start

Folders:
)" + folders;
}

// 'args' must not include the program name, which would be refused as an unknown option. 'error'
// is written only on failure and is not cleared on success. A repeated flag overrides its earlier
// value, except for the window mode, where a contradiction is an error. --help and --version do
// not stop the parse, so a mistake elsewhere on the line still fails.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        // A reference to this element, not to the index: it still names the flag after value() has
        // moved 'i' on, which the later comparisons and messages rely on.
        const std::string& a = args[i];
        // Takes the next argument as it stands, even if it starts with a dash; without that,
        // "--play-level -1" could not work. Moving 'i' on keeps the loop from reading the value as
        // a flag. Null means that the arguments ran out and 'error' is set.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = fmt::format("{} needs {}", a, what);
                return nullptr;
            }
            return &args[++i];
        };
        // 'out' must have exactly the range's type, or the template does not compile. That is why
        // optional fields are filled through a plain local, while captureFps and seed are passed
        // directly.
        auto number = [&](const auto& range, auto& out) {
            const std::string* v = value(range.what);
            return v && ParseFlagValue(a, *v, range, out, error);
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--fullscreen" || a == "--windowed") {
            const bool fullscreen = a == "--fullscreen";
            // Giving the same flag twice is fine; only opposite ones clash.
            if (o.fullscreen && *o.fullscreen != fullscreen) {
                error = "give either --fullscreen or --windowed, not both";
                return std::nullopt;
            }
            o.fullscreen = fullscreen;
        } else if (a == "--size") {
            const std::string* v = value("WIDTHxHEIGHT");
            ScreenSize size;
            if (!v || !ParseSize(a, *v, size, error)) return std::nullopt;
            o.size = size;
        } else if (a == "--dpi") {
            // Left uninitialised because number() sets it whenever it returns true, and the branch
            // returns otherwise.
            float d;
            if (!number(kDpi, d)) return std::nullopt;
            o.dpi = d;
        } else if (a == "--safe-area") {
            const std::string* v = value("LEFT,TOP,RIGHT,BOTTOM");
            SafeAreaInsets insets;
            if (!v || !ParseInsets(a, *v, insets, error)) return std::nullopt;
            o.safeArea = insets;
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--phone") {
            o.phone = true;
        } else if (a == "--reset-settings") {
            o.resetSettings = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a == "--quality") {
            const std::string* v = value("low, medium or high");
            if (!v) return std::nullopt;
            // The match is exact, so "High" is refused.
            if (*v != "low" && *v != "medium" && *v != "high") {
                error = fmt::format("--quality needs low, medium or high, not '{}'", *v);
                return std::nullopt;
            }
            o.quality = *v;
        } else if (a == "--render-scale") {
            int p;
            if (!number(kRenderScale, p)) return std::nullopt;
            o.renderScale = p;
        } else if (a == "--scene") {
            const std::string* v = value("a scene index or name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--play-level") {
            int l;
            if (!number(kPlayLevel, l)) return std::nullopt;
            o.playLevel = l;
        } else if (a == "--capture") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.captureDir = *v;
        } else if (a == "--capture-from" || a == "--capture-to") {
            double t;
            if (!number(kRunSeconds, t)) return std::nullopt;
            if (a == "--capture-from")
                o.captureFrom = t;
            else
                o.captureTo = t;
        } else if (a == "--capture-fps") {
            if (!number(kCaptureFps, o.captureFps)) return std::nullopt;
        } else if (a == "--capture-size") {
            const std::string* v = value("a size WxH");
            if (!v) return std::nullopt;
            const size_t x = v->find('x');
            int w = 0, h = 0;
            // Splits at the first 'x' only. In "320x180x2" the height text becomes "180x2", which
            // ParseNumber refuses.
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) ||
                !ParseNumber(v->substr(x + 1), h) || !InRange(w, kCaptureSide) || !InRange(h, kCaptureSide)) {
                error = fmt::format("--capture-size needs a size WxH ({} to {} pixels a side), not '{}'",
                                    kCaptureSide.lo, kCaptureSide.hi, *v);
                return std::nullopt;
            }
            o.captureWidth = w, o.captureHeight = h;
        } else if (a == "--credits") {
            int n;
            if (!number(kCredits, n)) return std::nullopt;
            o.credits = n;
        } else if (a == "--gadget") {
            int g;
            if (!number(kGadget, g)) return std::nullopt;
            // Storing 0 is not the same as leaving the flag out, which keeps the optional empty.
            o.gadget = g;
        } else if (a == "--frames") {
            int n;
            if (!number(kFrameCount, n)) return std::nullopt;
            o.frames = n;
        } else if (a == "--seconds" || a == "--at") {
            double d;
            if (!number(kRunSeconds, d)) return std::nullopt;
            (a == "--seconds" ? o.seconds : o.screenshotAt) = d;
        } else if (a == "--fixed-dt") {
            double d;
            if (!number(kFrameTime, d)) return std::nullopt;
            o.fixedDt = d;
        } else if (a == "--seed") {
            if (!number(kSeed, o.seed)) return std::nullopt;
        } else if (a == "--now") {
            const std::string* v = value("a date and time");  // checked by the clock's installer
            if (!v) return std::nullopt;
            o.now = *v;
        } else if (a == "--input" || a == "--record" || a == "--screenshot" || a == "--report" ||
                   a == "--save-dir") {
            // The last arm of the choice below is the fallback: a path flag added to the condition
            // above without an arm of its own would overwrite saveDir.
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
    // Tests whether the flags were given, not their values, so "--frames 0 --seconds 5" is a
    // conflict too.
    if (o.frames && o.seconds) {
        error = "give either --frames or --seconds, not both";
        return std::nullopt;
    }
    // Has to come before the next check, which reads o.size without testing it.
    if (o.safeArea && !o.size) {
        error = "--safe-area needs --size";
        return std::nullopt;
    }
    // Opposite insets together must stay below half of their side. On a 2400x1080 screen, left
    // plus right may reach 1199 and top plus bottom 539.
    if (o.safeArea && (o.safeArea->left + o.safeArea->right >= o.size->width / 2 ||
                       o.safeArea->top + o.safeArea->bottom >= o.size->height / 2)) {
        error = fmt::format("--safe-area {},{},{},{} leaves less than half of the {}x{} screen",
                            o.safeArea->left, o.safeArea->top, o.safeArea->right, o.safeArea->bottom,
                            o.size->width, o.size->height);
        return std::nullopt;
    }
    if (o.phone && !o.bench) {
        error = "--phone needs --bench";
        return std::nullopt;
    }
    // An empty path counts as no screenshot. The reverse is allowed: --screenshot without --at.
    if (o.screenshotAt && o.screenshot.empty()) {
        error = "--at needs --screenshot";
        return std::nullopt;
    }
    // A time equal to the length of the run is accepted.
    if (o.screenshotAt && o.seconds && *o.screenshotAt > *o.seconds) {
        error =
            fmt::format("--at {} is after the end of the run (--seconds {})", *o.screenshotAt, *o.seconds);
        return std::nullopt;
    }
    // captureFrom is 0 unless given, so --capture-to alone passes. Equal times pass as well.
    if (o.captureTo && *o.captureTo < o.captureFrom) {
        error = fmt::format("--capture-to {} is before --capture-from {}", *o.captureTo, o.captureFrom);
        return std::nullopt;
    }
    return o;
}

}  // namespace tb::app
