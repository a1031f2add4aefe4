/*
 * Signs an obstacle up with the navigation while it is enabled, and gives its box in world space
 * for carving.
 */
#include "engine/navigation/NavObstacle.h"

#include "engine/core/Fields.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene/Application.h"

namespace engine {

void NavObstacle::Describe(Fields<NavObstacle>& fields) {
    fields.Add("Center", &NavObstacle::Center);
    fields.Add("Size", &NavObstacle::Size);
}
REGISTER_TYPE(NavObstacle);

Carving NavObstacle::Box() const {
    const Object& owner = Owner();
    // Extents are half sizes, kept positive under a mirroring scale: size 2 at scale -3 gives 3.
    return {owner.TransformPoint(Center), glm::abs(Size * owner.LossyScale()) / 2.0f, owner.EulerAngles().y};
}

void NavObstacle::OnEnable() {
    navigation = &App().State<Navigation>();
    navigation->Enlist(*this);
}

void NavObstacle::OnDisable() {
    if (navigation) navigation->Dismiss(*this);
}

}  // namespace engine
