#pragma once
// The tidebite command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tb::app {

// A screen in drawable pixels, as --size gives it.
struct ScreenSize {
    int width = 0, height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// What a phone keeps clear of its notch and rounded corners, in pixels from each edge.
struct SafeAreaInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeAreaInsets&) const = default;
};

struct Options {
    std::string scene;  // build index or development scene name; empty: the splash
    std::optional<int> playLevel;
    std::optional<int> gadget;   // the gadget stored for the next level (0 none, 1..4)
    std::optional<int> credits;  // for scripted runs: the wallet before the first scene
    bool headless = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::optional<double> fixedDt;  // constant frame time; headless default 1/60
    uint64_t seed = 1;
    bool autoplay = false;
    std::string inputFile, recordFile;
    std::string screenshot;
    std::optional<double> screenshotAt;
    std::string report;
    // --capture DIR: the frames from --capture-from to --capture-to (game time) as PNGs, at
    // --capture-fps, scaled down to --capture-size.
    std::string captureDir;
    double captureFrom = 0;
    std::optional<double> captureTo;
    double captureFps = 15;
    int captureWidth = 320, captureHeight = 180;
    std::string saveDir;
    bool bench = false;
    std::string quality;                     // --quality low|medium|high: this run only, nothing stored
    std::optional<int> renderScale;          // --render-scale P: the 3D scene at P % (50..100), this run only
    std::optional<bool> fullscreen;          // --fullscreen / --windowed; unset: the stored window mode
    std::optional<ScreenSize> size;          // --size WxH: the window's (or offscreen frame's) size
    std::optional<float> dpi;                // --dpi: the screen's pixel density; unset: the system's
    std::optional<SafeAreaInsets> safeArea;  // --safe-area L,T,R,B
    bool touch = false;                      // --touch: only the on-screen controls steer
    bool phone = false;                      // --phone (with --bench): a phone's render budget
    std::string now;                         // --now: the local date and time the run starts at (ISO 8601)
    bool resetSettings = false;              // move the stored settings aside and start from defaults
    bool help = false;
    bool version = false;
};

// Parses argv; on a bad command line returns nullopt and fills 'error' with what is wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// The flags, the controls and 'folders' (where this run keeps its files, one "  what: path" a line).
std::string UsageText(const std::string& folders);
// "tidebite <version>".
std::string VersionText();

}  // namespace tb::app
