#pragma once
// The shark's part of the run report: position, oxygen and its medium flags.

namespace tb::game {

class SharkControl;

void ReportShark(SharkControl* shark);

}  // namespace tb::game
