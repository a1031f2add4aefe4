#pragma once

namespace game {

/// The input slots. The number is the slot's index; the comment says what it holds.
enum class InputType {
    Pan = 0,           ///< 2D vector
    Zoom = 1,          ///< float
    Rotate = 2,        ///< 2D vector: turning the view, a share of the larger screen side this frame
    Move = 3,          ///< 2D vector: sideways, forward; -1 to 1
    Reset = 4,         ///< bool
    Aim = 5,           ///< bool
    Fire = 6,          ///< bool
    Crouch = 7,        ///< bool
    Walk = 8,          ///< bool
    Sprint = 9,        ///< bool
    Jump = 10,         ///< bool
    Die = 11,          ///< bool
    WaypointPos = 12,  ///< 3D vector
    ShootRope = 13,    ///< bool
    MeleeArm = 14,     ///< bool: the "Jab" button; no control draws it and nothing acts on it (fists punch on Fire)
    MeleeFoot = 15,    ///< bool: the "Cross" button, likewise
    Fly = 16,          ///< bool
    Action = 17,       ///< bool
    InputLast = 18,    ///< nothing writes it
};

inline constexpr int kInputSlotCount = 19;

/// Slots switched on and off together.
enum class InputGroup {
    CameraMove = 0,  ///< Pan to Aim
    Character = 1,   ///< Fire to Action
    All = 2,
    None = 3,
};

/// Which preset fills the slots.
enum class InputPreset {
    ThirdPerson = 0,
    RTS = 1,
    RPG = 2,
    Orbit = 3,
    FPS = 4,
    Custom = 5,
};

}  // namespace game
