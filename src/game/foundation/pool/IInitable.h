#pragma once

namespace game {

/// A component of a pooled template that is reset each time its copy is taken and given back.
class IInitable {
public:
    virtual ~IInitable() = default;

    /// The copy has been taken and activated.
    virtual void Init() = 0;
    /// The copy is being given back, and has been deactivated.
    virtual void DeInit() = 0;
};

}  // namespace game
