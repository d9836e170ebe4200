#pragma once
// The upgrade screen: one bar per shark skill with a segment per level, a price and plus/minus
// buttons. The levels live in the stored settings (SharkSkillManager); a press costs the bar's
// current price, either way, and the showroom shark wiggles and grows or shrinks with growth.
// SharkTank draws the showroom's tether lines.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/render/particles.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace tb::game {

class SharkSimplePhysics;

// Six prices a bar, by level 0..5, read from content/data/upgrades.json.
struct UpgradePrices {
    static constexpr int kBars = 4;
    static constexpr int kLevels = 6;
    std::array<std::array<int, kLevels>, kBars> bars{};
};
inline constexpr const char* kUpgradePricesPath = "content/data/upgrades.json";
// None, with "file: field: reason" in 'error', when the file is missing or any price is not a
// whole number of at least 0.
std::optional<UpgradePrices> LoadUpgradePrices(const std::string& file, std::string& error);

class MenuUpgrade : public Component {
    TB_COMPONENT(MenuUpgrade)
public:
    struct BarInfo {
        std::vector<Ref<ui::Image>> _bar;  // the level segments
        Ref<ui::Button> _addButton;        // may be none
        Ref<ui::Button> _minusButton;      // may be none
        std::vector<int> _credits;         // entry v: the cost of a press at level v
        Ref<ui::Text> _creditsText;
        int _value = 0;
        Color _col = Color::white();

        int UpgradeCredits() const;
        void UpdateBarValue();
        void SetButtonInteract(bool _zero);
        bool isFull() const { return _value > 4; }
        bool isEmpty(bool _zero) const { return _zero ? _value <= 0 : _value < 2; }
    };

    // Health capacity, regeneration, attack power, growth: in that order.
    std::vector<BarInfo> _bars;
    Ref<AudioSource> _upgradeSound;  // the screen's sound for a bought level

    static constexpr Color kEmptySegment{1, 1, 1, 0.3f};

    void Start() override;
    void Bar_onClick(int _i, bool _add);
    void UpdateCanvas();
};

// Keeps each tether line running from its own anchor point to the tether.
class SharkTank : public Component {
    TB_COMPONENT(SharkTank)
public:
    std::vector<Ref<LineRenderer>> _joints;
    Ref<Transform> _tether;
    Vector3 _tetherOffset;

    void LateUpdate() override;
};

}  // namespace tb::game
