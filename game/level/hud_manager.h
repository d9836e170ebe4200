#pragma once
// The level's heads-up display. This slice holds what play reports to it and the faders the level
// drives (the game display, the screen flash, the controls and mission groups); the panels that
// show the values are built on the interface toolkit later. Missing faders count as none.

#include "engine/core/object.h"

namespace tb::game {

class UIFader;

class HUDManager : public Component {
    TB_COMPONENT(HUDManager)
public:
    static Ref<HUDManager> _instance;

    float _breakFreeFill = 0;    // the trap bar, the raw confusion value
    float _healthCollected = 1;  // 0 shakes the health bar after an oxygen pickup
    float _timerCollected = 0;   // above 0 flashes the clock after a time pickup
    Ref<UIFader> _gameHud;       // the whole game display
    Ref<UIFader> _fader;         // full-screen flash, hidden during play
    Ref<UIFader> _controlsGroup, _missionGroup;
    bool _showLetterBox = false;
    int _finishedResult = -100;  // the finish screen last asked for (-100 closed)
    bool _continueShown = false;

    void Awake() override { _instance = this; }
    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
    void SetBreakFreeFillValue(float value) { _breakFreeFill = value; }
    void Finished_onClick(int result) { _finishedResult = result; }
    void SetContinueButton(bool shown) { _continueShown = shown; }
};

}  // namespace tb::game
