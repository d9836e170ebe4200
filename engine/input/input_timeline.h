#pragma once
// An input timeline: the device events of a run, frame by frame, so a run can be replayed exactly.
//
// The file is plain text, one event per line, in frame order. Blank lines and lines starting with '#'
// are ignored. The first meaningful line is the header "tidebite-input 1"; an optional "mobile 1" line
// says the run was made on a phone. Every other line is "<frame> <event> <arguments>", where frame is
// the 0-based frame whose input the event belongs to (it is applied just before that frame is sampled):
//
//   12 key W down                  key by name (see KeyName), down or up
//   12 mouse 0 down                mouse button 0 left, 1 right, 2 middle
//   13 move 640 360 4.5 -2         pointer at (x, y) pixels, moved by (dx, dy); y grows upwards
//   14 pad A down                  gamepad button by name (see GamepadButtonName)
//   14 axis LeftX 0.75             gamepad axis by name, -1..1 (triggers 0..1)
//   14 pad-connected 1             a gamepad came (1) or the last one went (0)
//   15 touch-down 3 100 200        finger 3 at (x, y) pixels; also touch-move and touch-up
//   20 click Shop/SKINS/Tiger      the mouse pressed on that frame and let go on the next, at the centre
//                                  of the on-screen widget so named (engine/ui/named_widgets.h); the
//                                  name is the rest of the line and may hold spaces
//   20 tap PLAY                    the same with finger 0
//
// A click or tap is resolved when its frame comes, so the run goes through the real hit testing; a
// name that matches nothing pressable then fails the replay. Recording writes the pixels it pressed.
//
// Numbers are written in their shortest exact form, so a recorded run replays bit for bit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"

namespace tb {

struct TimelineEntry {
    int frame = 0;
    InputEvent event;
    // A press of a named widget in place of 'event': the mouse (MouseButton) or finger 0 (TouchDown).
    std::string widget;
};

struct InputTimeline {
    bool mobile = false;
    std::vector<TimelineEntry> entries;  // frame order

    // On failure 'error' reads "<source>:<line>: <what is wrong>".
    static std::optional<InputTimeline> Parse(std::string_view text, std::string_view sourceName,
                                              std::string& error);
    static std::optional<InputTimeline> Load(const std::string& path, std::string& error);
    std::string ToText() const;
    bool Save(const std::string& path, std::string& error) const;
    // The pieces of ToText, for writing a timeline as it is being recorded.
    static std::string HeaderText(bool mobile);
    static std::string EntryLine(const TimelineEntry& entry);
};

}  // namespace tb
