#pragma once
// Areas of the beach described as plain shapes rather than colliders, so any component can ask
// whether a point is inside (or how deep inside) at any time without a physics query: the sea for
// the shark and for people, slide volumes, the open-ocean side for the ambience.

#include <vector>

#include "engine/core/object.h"

namespace tb::game {

// One oriented box, or one endless vertical cylinder, placed by a reference object whose position
// and rotation count and whose scale does not. Faces and the radius are outside.
struct CustomBoundHelper {
    enum class BoundShape { Box3D = 0, Cicle2D = 1 };

    BoundShape boundShape = BoundShape::Box3D;
    Vector3 size{1, 1, 1};  // box half-extents; size.x is the cylinder's radius
    Vector3 center;         // in the reference object's axes, rotated with it, not scaled
    Ref<Transform> transform;

    bool CheckInside(Vector3 position) const;
    // World height of the shape's top (the box's own tilt ignored): the sea level for the level.
    float UpmostPoint() const;
};

// An irregular area: pieces inside one coarse shape that rejects far points first.
class CustomBoundChunk : public Component {
    TB_COMPONENT(CustomBoundChunk)
public:
    CustomBoundHelper _bound;
    std::vector<CustomBoundHelper> _chunks;

    bool CheckChunks(Vector3 _pos) const;
};

// An oriented box with a fade margin around it: 1 inside, 0 past the margin, linear in between,
// and the per-axis factors multiply in the corners.
struct CustomVolumeBoundHelper {
    Vector3 size{1, 1, 1};
    float volumeSize = 0;  // margin thickness; must be above 0
    bool countYAxis = false;
    Vector3 center;
    Ref<Transform> transform;

    float VolumeValue(Vector3 position);
    Vector3 ScaledSize() const;
    float BlendValues(Vector3 _p, Vector3 size, Vector3 scaledSize) const;
    float NormalizedValue(float a, float b) const;

private:
    float _lastValue = 0;
};

}  // namespace tb::game
