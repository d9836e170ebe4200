/*
 * Registers three contributors with the run report, each a callback that returns a piece of JSON
 * text. The callbacks hold references and read the live objects when they run, so the values are
 * those of that moment. The skin and gadget components, however, are looked up once, during
 * ReportShark, so they must already be on the shark when it is called.
 */
#include "game/shark/shark_report.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/report.h"
#include "engine/physics/rigidbody.h"
#include "game/shark/shark_ability.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_skin.h"

namespace tb::game {

void ReportShark(SharkControl* shark) {
    Ref<SharkControl> ref = shark;
    RunReport::AddContributor("shark", [ref] {
        SharkControl* s = ref;
        // An empty reference or a shark without a body reports the JSON word null, which keeps the
        // text valid.
        if (!s || !s->_rigidbody) return std::string("null");
        Vector3 p = s->_rigidbody->position();
        return fmt::format(
            R"({{"position": [{:.4f}, {:.4f}, {:.4f}], "o2Health": {:.4f}, "_dead": {}, "_inWater": {}, "_inLand": {}, )"
            R"("confused": {:.2f}, "_inConfused": {}}})",
            p.x, p.y, p.z, s->o2Health, s->_dead, s->_inWater, s->_inLand, s->confused, s->_inConfused);
    });
    // What the player sees on the shark: the body's material (named after its skin) and the
    // accessories still attached.
    Ref<SharkSkin> skin = shark ? shark->gameObject()->GetComponentInChildren<SharkSkin>() : nullptr;
    // Built with the JSON library instead of a format string, because material and object names
    // are free text and may need escaping.
    RunReport::AddContributor("look", [skin] {
        SharkSkin* k = skin;
        if (!k) return std::string("null");
        nlohmann::json look = {{"skin", nullptr}, {"accessories", nlohmann::json::array()}};
        if (SkinnedMeshRenderer* body = k->_skinRenderer; body && body->sharedMaterial())
            look["skin"] = body->sharedMaterial()->name();
        // Copies that are gone or inactive, themselves or through a parent, are left out.
        for (const Ref<GameObject>& worn : k->_wornAccessories)
            if (GameObject* go = worn; go && go->activeInHierarchy())
                look["accessories"].push_back(go->name());
        return look.dump();
    });
    // A shark without this component still gets a gadget entry, with the value null.
    Ref<SharkAbility> gadget = shark ? shark->GetComponent<SharkAbility>() : nullptr;
    RunReport::AddContributor("gadget", [gadget] {
        SharkAbility* a = gadget;
        if (!a) return std::string("null");
        return fmt::format(R"({{"_currentAbility": {}, "_abilityValue": {:.2f}, "uses": {}}})",
                           int(a->_currentAbility), a->_abilityValue, a->uses);
    });
}

}  // namespace tb::game
