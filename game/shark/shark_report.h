#pragma once
// The shark's part of the run report: position, oxygen and its medium flags; its look (skin and
// accessories worn); its gadget.

namespace tb::game {

class SharkControl;

void ReportShark(SharkControl* shark);

}  // namespace tb::game
