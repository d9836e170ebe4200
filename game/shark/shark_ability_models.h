#pragma once
// Fits the gadget models to a built shark: each model goes on its Mount_* node at identity (the
// pogo mounts carry the leg model's hundredths-of-a-metre scale), with the booster flames, the pogo
// bursts and the rocket template, and hands them and the fins to a new SharkAbility on the root.
// A shark without mounts (the built-in stand-in) still gets a working SharkAbility with no models.

#include <string>

#include "engine/core/object.h"

namespace tb::game {

class SharkAbility;
struct SoundManifest;

SharkAbility* AddSharkAbility(GameObject* sharkRoot);

// The particle effects of one gadget (booster flames, pogo bursts), made when that gadget is fitted:
// every particle system draws its seed from the game's random numbers, and a level played without
// a gadget must draw the same numbers as before gadgets existed, so its runs replay unchanged.
void AddGadgetEffects(SharkAbility& ability, int gadget);

// The gadgets' sounds from the manifest: the booster and tank loops on the body, the pogo, launch
// and blast as one-shots (pooled once their gadget is fitted). A missing group fails with a message.
bool FitSharkAbilitySounds(SharkAbility& ability, const SoundManifest& sounds, std::string& error);

}  // namespace tb::game
