#include "game/shark/shark_report.h"

#include <fmt/format.h>

#include "engine/core/report.h"
#include "engine/physics/rigidbody.h"
#include "game/shark/shark_ability.h"
#include "game/shark/shark_control.h"

namespace tb::game {

void ReportShark(SharkControl* shark) {
    Ref<SharkControl> ref = shark;
    RunReport::AddContributor("shark", [ref] {
        SharkControl* s = ref;
        if (!s || !s->_rigidbody) return std::string("null");
        Vector3 p = s->_rigidbody->position();
        return fmt::format(
            R"({{"position": [{:.4f}, {:.4f}, {:.4f}], "o2Health": {:.4f}, "_dead": {}, "_inWater": {}, "_inLand": {}, )"
            R"("confused": {:.2f}, "_inConfused": {}}})",
            p.x, p.y, p.z, s->o2Health, s->_dead, s->_inWater, s->_inLand, s->confused, s->_inConfused);
    });
    Ref<SharkAbility> gadget = shark ? shark->GetComponent<SharkAbility>() : nullptr;
    RunReport::AddContributor("gadget", [gadget] {
        SharkAbility* a = gadget;
        if (!a) return std::string("null");
        return fmt::format(R"({{"_currentAbility": {}, "_abilityValue": {:.2f}, "uses": {}}})",
                           int(a->_currentAbility), a->_abilityValue, a->uses);
    });
}

}  // namespace tb::game
