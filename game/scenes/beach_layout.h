#pragma once
// The beach's layout data (content/data/beach.json): where the models go, the area shapes of the
// sea, the level boundary, the camera shots of the introductions, the follow camera's tuning and
// the sky. Positions are world coordinates; yaws are degrees about the up axis.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tb::game {

struct LayoutPlacement {
    std::string model;  // below assets/models/
    Vector3 position;
    float yaw = 0;
    std::vector<std::string> colliders;  // node names that collide as triangle meshes; "*" the whole model
};

// How a prop model collides, fitted to its mesh: a box or sphere around it, an upright capsule
// (poles: 'radius' keeps it thin under a wide top), or the hull of its vertices.
struct PropShape {
    enum class Kind { Box, Sphere, Capsule, Convex };
    Kind kind = Kind::Box;
    float radius = 0;  // sphere and capsule; 0 fits the mesh
};

struct LayoutShape {
    bool cylinder = false;
    Vector3 position;
    float yaw = 0;
    Vector3 size{1, 1, 1};
};

struct LayoutShot {
    Vector3 position;
    Vector3 lookAt;
    float fov = 50;
    float time = 3;  // map-tour shots: duration; first-introduction keys: time of the key
};

struct BeachLayout {
    Vector3 spawnPosition;
    float spawnYaw = 0;
    LayoutPlacement terrain, sea, shoreWave, scenery;
    std::vector<LayoutPlacement> props;
    std::map<std::string, PropShape>
        propShapes;  // by model; props without one and without mesh colliders get a box
    std::vector<LayoutShape> waterVolumes;
    struct Chunked {
        LayoutShape bound;
        std::vector<LayoutShape> chunks;
    };
    std::vector<Chunked> npcWaterVolumes;
    Vector3 boundaryMin, boundaryMax;
    LayoutShape oceanSide;
    float oceanMargin = 10;
    std::vector<LayoutShot> introductionViews;
    std::vector<LayoutShot> firstIntroduction;
    LayoutShot sharkIntroCamera;
    std::vector<Vector2> sharkIntroCurve;  // (normalised time, blend to the follow rig)
    Vector3 cameraOffset;
    Vector2 pitchClamp;
    float smoothFollow = 0.15f;
    float waterClearance = 0.5f;
    float sphereRadius = 0.2f;
    Color seaShallow, seaDeep;
    Color skyTop, skyHorizon, skyGround, fogColor;
    Vector3 sunEuler;
    float fogStart = 60, fogEnd = 400;
};

// Reads and checks the layout. On a problem returns nothing and sets 'error' to
// "<file>: <field>: <what is wrong>".
std::optional<BeachLayout> ParseBeachLayout(const std::string& text, const std::string& file,
                                            std::string& error);
std::optional<BeachLayout> LoadBeachLayout(const std::string& path, std::string& error);

}  // namespace tb::game
