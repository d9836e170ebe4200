#pragma once
// The beach's population as level data (content/data/population.json): people templates, colour
// variants, routes and spawn points. Loading checks every field and names the file, the field and
// what is wrong; building turns the data into the scene objects NPCManager spawns from.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/world/population.h"

namespace tb::game {

struct PopulationData {
    struct Template {
        std::string model;  // under assets/models/
        NPC::Gender gender = NPC::Gender::Male;
        std::string look = "Plain";  // the model's body variant (which prop it carries)
        std::string prop;            // loose prop model under assets/models/people/props/, empty for none
        int propType = 0;
        float speed = 2.2f;
    };
    struct Path {
        bool loop = true;
        std::vector<Vector3> points;
    };
    struct Point {
        int id = 0;
        SpawnAction action = SpawnAction::Standing;
        int actionID = 0;
        int path = -1;
        Vector3 at;
        float yaw = 0;
        std::string use;  // model under assets/models/beach/ the person sits on or rides, empty for none
        Vector2 radius{18, 10};  // a ridden jet ski's ellipse
        bool disableProp = false;
    };
    std::vector<std::string> variants;  // textures under assets/textures/
    std::string unique, cut;
    std::vector<Template> templates;
    std::vector<Path> paths;
    std::vector<Point> points, uniquePoints;
};

// Null with "file: field: reason" in 'error' when the file is missing or any entry is wrong.
std::optional<PopulationData> LoadPopulationData(const std::string& path, std::string& error);
std::optional<PopulationData> ParsePopulationData(const std::string& jsonText, const std::string& file,
                                                  std::string& error);

struct PopulationBuildOptions {
    bool models = true;  // skinned people models with their clips; false builds bare bodies (tests)
    Vector3 offset;      // added to every position of the data
};

// Builds the templates, chairs, floats, jet skis, routes and spawn points of 'data' into the current
// scene with an NPCManager that spawns everybody on its first frame. The beach calls this once.
NPCManager* SpawnBeachPopulation(const PopulationData& data, const PopulationBuildOptions& options = {});

}  // namespace tb::game
