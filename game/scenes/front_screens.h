#pragma once
// The first screens a player sees until the full splash and main menu exist: the studio and title
// logos fading in and out, then a title screen that starts the beach.

namespace tb::game {

void BuildSplashScreen();
void BuildTitleScreen();

}  // namespace tb::game
