#include "engine/render/View.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

RenderQuality RenderQuality::ForLevel(int level, bool software) {
    constexpr std::array<RenderQuality, 4> kOnSoftware{{{512, 36, false, false, 4},
                                                        {1024, 50, false, false, 3},
                                                        {1024, 50, false, true, 2.5f},
                                                        {1024, 56, true, true, 1.5f}}};
    constexpr std::array<RenderQuality, 4> kOnHardware{{{1024, 50, false, false, 2},
                                                        {1024, 50, true, true, 1},
                                                        {2048, 80, true, true, 1},
                                                        {2048, 100, true, true, 0.5f}}};
    return (software ? kOnSoftware : kOnHardware)[std::clamp(level, kLowest, kHighest) - kLowest];
}

Mat4 View::WorldToView() const {
    return glm::translate(glm::mat4_cast(glm::conjugate(Rotation)), -Position);
}

Mat4 View::Projection() const {
    if (!Orthographic) return glm::perspectiveLH_NO(glm::radians(FieldOfView), Aspect, Near, Far);
    const float halfWidth = OrthographicSize * Aspect;
    return glm::orthoLH_NO(-halfWidth, halfWidth, -OrthographicSize, OrthographicSize, Near, Far);
}

}  // namespace engine
