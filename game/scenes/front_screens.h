#pragma once
// The first screen a player sees, the studio and title logos fading in and out before the menu,
// and the pieces of interface the front scenes share: the loading screen, the wallet and the
// warning that the save cannot be written.

#include <string>

namespace tb {
class AudioSource;
class GameObject;
}  // namespace tb

namespace tb::game {

class Credits;
class LoadingManager;

void BuildSplashScreen();

// A 2D sound under 'parent', named after its clip.
AudioSource* Sound(GameObject* parent, const std::string& clip, bool loop = false);
// The loading screen that covers the load of the next scene, wired to 'loading'.
void BuildLoadingScreen(LoadingManager* loading, GameObject* root);
// The wallet in the top corner: the balance, and the change that pops up beside it.
Credits* BuildWallet(GameObject* root);
// A strip telling the player, before playing, that progress cannot be saved this run; nothing
// when the save is fine.
void BuildSaveWarning(GameObject* root);

}  // namespace tb::game
