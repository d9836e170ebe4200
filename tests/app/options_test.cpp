// The command line refuses every value the frame loop could not play: each bad value is named with
// its flag and the range the flag allows, and nothing half-parsed comes back.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace tb::app {
namespace {

// One command line that must be refused, with the exact text it must leave in 'error'. 'args'
// holds the arguments alone, without a program name in front, and takes several flags because some
// refusals depend on a combination, such as --at against --seconds.
struct Refused {
    std::vector<std::string> args;
    std::string message;  // the whole error, so the flag, the value and the range are all checked
};

// The messages are compared whole, so a new wording or a changed range in the parser needs the
// same change in this table.
TEST(Options, RefusesValuesOutsideEachFlagsRange) {
    // Rows sit just past a limit or on text that a lax number parser would let through. 100001 is
    // one above the top, "10s" has a valid start, " 7" has a leading space that many C conversions
    // skip, 1e999 overflows a double, and 18446744073709551616 is 2^64, which would wrap to 0 in
    // 64 bits.
    const Refused cases[] = {
        {{"--seconds", "nan"}, "--seconds expects a number of seconds in 0..100000, got 'nan'"},
        {{"--seconds", "inf"}, "--seconds expects a number of seconds in 0..100000, got 'inf'"},
        {{"--seconds", "-infinity"}, "--seconds expects a number of seconds in 0..100000, got '-infinity'"},
        {{"--seconds", "-1"}, "--seconds expects a number of seconds in 0..100000, got '-1'"},
        {{"--seconds", "1e999"}, "--seconds expects a number of seconds in 0..100000, got '1e999'"},
        {{"--seconds", "100001"}, "--seconds expects a number of seconds in 0..100000, got '100001'"},
        {{"--seconds", "10s"}, "--seconds expects a number of seconds in 0..100000, got '10s'"},
        {{"--fixed-dt", "1e-300"}, "--fixed-dt expects a frame time in seconds in 0.001..0.25, got '1e-300'"},
        {{"--fixed-dt", "nan"}, "--fixed-dt expects a frame time in seconds in 0.001..0.25, got 'nan'"},
        {{"--fixed-dt", "0"}, "--fixed-dt expects a frame time in seconds in 0.001..0.25, got '0'"},
        {{"--fixed-dt", "0.5"}, "--fixed-dt expects a frame time in seconds in 0.001..0.25, got '0.5'"},
        {{"--frames", "-1"}, "--frames expects a frame count in 0..6000000, got '-1'"},
        {{"--frames", "1.5"}, "--frames expects a frame count in 0..6000000, got '1.5'"},
        {{"--frames", "99999999999"}, "--frames expects a frame count in 0..6000000, got '99999999999'"},
        {{"--screenshot", "s.png", "--at", "nan"},
         "--at expects a number of seconds in 0..100000, got 'nan'"},
        {{"--screenshot", "s.png", "--at", "-0.5"},
         "--at expects a number of seconds in 0..100000, got '-0.5'"},
        {{"--seed", "-1"}, "--seed expects a whole number in 0..18446744073709551615, got '-1'"},
        {{"--render-scale", "40"}, "--render-scale expects a percentage in 50..100, got '40'"},
        {{"--quality", "ultra"}, "--quality needs low, medium or high, not 'ultra'"},
        {{"--seed", "18446744073709551616"},
         "--seed expects a whole number in 0..18446744073709551615, got '18446744073709551616'"},
        {{"--seed", " 7"}, "--seed expects a whole number in 0..18446744073709551615, got ' 7'"},
        {{"--play-level", "-4"}, "--play-level expects a play level in -3..49, got '-4'"},
        {{"--play-level", "50"}, "--play-level expects a play level in -3..49, got '50'"},
        {{"--play-level", "nan"}, "--play-level expects a play level in -3..49, got 'nan'"},
        {{"--gadget", "5"},
         "--gadget expects a gadget (0 none, 1 booster, 2 pogo, 3 rocket launcher, "
         "4 oxygen tank) in 0..4, got '5'"},
        {{"--credits", "-1"}, "--credits expects a number of Credits in 0..2147483647, got '-1'"},
        {{"--capture-fps", "0"}, "--capture-fps expects frames per second in 1..60, got '0'"},
        {{"--capture-size", "320"}, "--capture-size needs a size WxH (16 to 4096 pixels a side), not '320'"},
        {{"--capture-size", "320x0"},
         "--capture-size needs a size WxH (16 to 4096 pixels a side), not '320x0'"},
        {{"--capture", "d", "--capture-from", "3", "--capture-to", "2"},
         "--capture-to 2 is before --capture-from 3"},
        {{"--seconds"}, "--seconds needs a number of seconds"},
        {{"--size", "2400"}, "--size expects WIDTHxHEIGHT, each a size in pixels in 160..7680, got '2400'"},
        {{"--size", "2400x1080x3"},
         "--size expects WIDTHxHEIGHT, each a size in pixels in 160..7680, got '2400x1080x3'"},
        {{"--size", "100x1080"},
         "--size expects WIDTHxHEIGHT, each a size in pixels in 160..7680, got '100x1080'"},
        {{"--size", "2400x"}, "--size expects WIDTHxHEIGHT, each a size in pixels in 160..7680, got '2400x'"},
        {{"--dpi", "0"}, "--dpi expects a pixel density in dots per inch in 50..1000, got '0'"},
        {{"--dpi", "nan"}, "--dpi expects a pixel density in dots per inch in 50..1000, got 'nan'"},
        {{"--size", "800x600", "--safe-area", "1,2,3"},
         "--safe-area expects LEFT,TOP,RIGHT,BOTTOM in pixels, each in 0..3840, got '1,2,3'"},
        {{"--size", "800x600", "--safe-area", "-1,0,0,0"},
         "--safe-area expects LEFT,TOP,RIGHT,BOTTOM in pixels, each in 0..3840, got '-1,0,0,0'"},
        {{"--safe-area", "10,0,10,0"}, "--safe-area needs --size"},
        {{"--size", "800x600", "--safe-area", "300,0,100,0"},
         "--safe-area 300,0,100,0 leaves less than half of the 800x600 screen"},
        {{"--phone"}, "--phone needs --bench"},
        {{"--seconds", "10", "--screenshot", "s.png", "--at", "11"},
         "--at 11 is after the end of the run (--seconds 10)"},
    };
    // The error string is new for each case, so a message left by an earlier row can't satisfy a
    // later one.
    for (const auto& c : cases) {
        std::string error;
        // The trace prints the first and last argument, so every row needs at least one: args[0]
        // and back() are undefined on an empty vector. A lone flag such as --seconds is printed
        // twice.
        EXPECT_FALSE(ParseOptions(c.args, error).has_value()) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(error, c.message);
    }
}

// The limits are inclusive: the values here sit on the edges of ranges whose outside neighbours
// are refused above, such as play level 49 against 50.
TEST(Options, AcceptsEachFlagsBounds) {
    std::string error;
    // --at may equal --seconds: 100000 in a run of 100000 passes, while 11 in a run of 10 is
    // refused.
    auto o = ParseOptions({"--seconds", "100000", "--fixed-dt", "0.001", "--seed", "18446744073709551615",
                           "--play-level", "-3", "--screenshot", "s.png", "--at", "100000"},
                          error);
    // The fields are read through the optional, and reading an empty one is undefined, so a
    // refusal has to stop the test here.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->seconds, 100000.0);
    // An exact comparison works because the parser has to return the double nearest to the text,
    // which is what the compiler makes of the literal.
    EXPECT_EQ(*o->fixedDt, 0.001);
    // The largest unsigned 64-bit value, which doesn't fit a signed type on the way through.
    EXPECT_EQ(o->seed, 18446744073709551615ull);
    EXPECT_EQ(*o->playLevel, -3);
    EXPECT_EQ(*o->screenshotAt, 100000.0);

    // Zero is a legal frame count and seed, though a frame time of zero is refused.
    o = ParseOptions({"--frames", "0", "--fixed-dt", "0.25", "--seed", "0", "--play-level", "49"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->frames, 0);
    EXPECT_EQ(*o->fixedDt, 0.25);
    EXPECT_EQ(o->seed, 0u);
    EXPECT_EQ(*o->playLevel, 49);

    // Exponent notation is accepted for a frame time: 1e-2 must give the same double as 0.01.
    o = ParseOptions({"--frames", "6000000", "--fixed-dt", "1e-2"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->frames, 6000000);
    EXPECT_EQ(*o->fixedDt, 0.01);

    o = ParseOptions({"--seconds", "0"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->seconds, 0.0);

    // 2147483647 is the largest signed 32-bit value.
    o = ParseOptions({"--credits", "2147483647"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->credits, 2147483647);

    // A capture may start and end at the same moment; only an end before the start is refused, as
    // with 3 and 2 above. 4096x16 takes the longest and the shortest side at once, so a swapped
    // width and height would show.
    o = ParseOptions({"--gadget", "4", "--capture", "clips", "--capture-from", "1.5", "--capture-to", "1.5",
                      "--capture-fps", "60", "--capture-size", "4096x16"},
                     error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->gadget, 4);
    EXPECT_EQ(o->captureDir, "clips");
    EXPECT_EQ(o->captureFrom, 1.5);
    EXPECT_EQ(*o->captureTo, 1.5);
    EXPECT_EQ(o->captureFps, 60.0);
    EXPECT_EQ(o->captureWidth, 4096);
    EXPECT_EQ(o->captureHeight, 16);
}

TEST(Options, PhoneScreenFlags) {
    std::string error;
    // The insets leave 2170 x 1050 of the 2340 x 1080 screen, well over half. Four different
    // values show up a mix-up in the order left, top, right, bottom.
    auto o =
        ParseOptions({"--size", "2340x1080", "--dpi", "400", "--safe-area", "110,0,60,30", "--touch"}, error);
    ASSERT_TRUE(o) << error;
    // The extra parentheses are needed: the preprocessor doesn't group by braces and would split
    // the macro's arguments at the comma.
    EXPECT_EQ(*o->size, (ScreenSize{2340, 1080}));
    EXPECT_EQ(*o->dpi, 400.0f);
    EXPECT_EQ(*o->safeArea, (SafeAreaInsets{110, 0, 60, 30}));
    EXPECT_TRUE(o->touch);
    o = ParseOptions({"--bench", "--phone"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->phone);
    // --phone is only recorded as a flag; parsing it fills in none of the separate screen options.
    EXPECT_FALSE(o->size || o->dpi || o->safeArea || o->touch);
}

TEST(Options, WindowModeAndResetFlags) {
    // 'fullscreen' has three states, and an empty one means neither flag was given. Repeating the
    // same flag is fine; only the opposite pair is refused.
    const struct {
        std::vector<std::string> args;
        std::optional<bool> fullscreen;
        bool reset;
    } cases[] = {
        {{}, std::nullopt, false},
        {{"--fullscreen"}, true, false},
        {{"--windowed", "--windowed"}, false, false},
        {{"--reset-settings", "--fullscreen"}, true, true},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = ParseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        // Optionals are compared whole, so an empty value doesn't pass for false, nor false for
        // empty.
        EXPECT_EQ(o->fullscreen, c.fullscreen);
        EXPECT_EQ(o->resetSettings, c.reset);
    }
    std::string error;
    EXPECT_FALSE(ParseOptions({"--windowed", "--fullscreen"}, error));
    EXPECT_EQ(error, "give either --fullscreen or --windowed, not both");
}

}  // namespace
}  // namespace tb::app
