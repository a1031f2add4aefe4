/*
 * Turns queued window events into key, pointer and mouse state for one frame, and that state into
 * named buttons and axes. BeginFrame clears what lasts one frame, applies events until one has to
 * wait, then lets the bindings write the virtual controls. Widgets write the same controls
 * directly, so presses are told apart by a holder pointer; the bindings use the address of their
 * own table. EndFrame comes last because it clears the frame's button edges, while BeginStep and
 * EndStep switch edge queries to the physics view.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// One notch away from the player counts as fingers spreading by 12 pixels: wheel = 1 makes Pinch
// return -12.
constexpr float kPinchPixelsPerNotch = 12;

// Searches by view first, so a std::string is built only for a new name.
template <class Map>
typename Map::mapped_type& Entry(Map& map, std::string_view name) {
    const auto found = map.find(name);
    return found != map.end() ? found->second : map[std::string(name)];
}

// The first match wins. The result points into the table and dies when SetBindings replaces it.
template <class Binding>
const Binding* FindBinding(const std::vector<Binding>& table, std::string_view name) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const Binding& one) { return one.Name == name; });
    return found != table.end() ? &*found : nullptr;
}

std::string FirstName(const std::vector<Key>& keys) {
    return keys.empty() ? "" : std::string(KeyName(keys.front()));
}

}  // namespace

float Input::GetAxis(std::string_view name) const {
    const auto found = axes.find(name);
    if (found == axes.end()) return 0;
    // Not a sum: a stick and a key together must not double the speed.
    const VirtualAxis& axis = found->second;
    // The stronger source wins with its sign: Bound 1 against Written -0.4 gives 1. At equal
    // strength, as 1 against -1, Written wins.
    return std::abs(axis.Bound) > std::abs(axis.Written) ? axis.Bound : axis.Written;
}

bool Input::GetButton(std::string_view name) const {
    const auto found = buttons.find(name);
    return found != buttons.end() && found->second.Held();
}

bool Input::GetButtonDown(std::string_view name) const {
    return EdgesOf(name).Pressed;
}

bool Input::GetButtonUp(std::string_view name) const {
    return EdgesOf(name).Released;
}

// An unknown name has no edges and is not added to the map.
VirtualButton::Edges Input::EdgesOf(std::string_view name) const {
    const auto found = buttons.find(name);
    if (found == buttons.end()) return {};
    return inStep ? found->second.StepEdges() : found->second.FrameEdges();
}

void Input::SetAxis(std::string_view name, float value, const void* holder) {
    VirtualAxis& axis = Entry(axes, name);
    axis.Written = value;
    // The last writer takes the axis over, so ReleaseAll by an earlier holder no longer zeroes it.
    axis.Writer = holder;
}

void Input::PressButton(std::string_view name, const void* holder) {
    Entry(buttons, name).Press(holder);
}

void Input::ReleaseButton(std::string_view name, const void* holder) {
    Entry(buttons, name).Release(holder);
}

void Input::ReleaseAll(const void* holder) {
    for (auto& [name, button] : buttons) button.Release(holder);
    for (auto& [name, axis] : axes) {
        if (axis.Writer == holder) axis.Written = 0;
    }
}

// Lets go of what the old table holds before replacing it. ApplyBindings touches only names in the
// current table, so a dropped name would otherwise stay pressed or keep its last Bound.
void Input::SetBindings(Bindings table) {
    for (const ButtonBinding& binding : bindings.Buttons) ReleaseButton(binding.Name, &bindings);
    for (auto& [name, axis] : axes) axis.Bound = 0;
    bindings = std::move(table);
}

std::string Input::KeyLabel(std::string_view name) const {
    if (const ButtonBinding* button = FindBinding(bindings.Buttons, name)) return FirstName(button->Keys);
    const std::string negative = KeyLabel(name, -1);
    const std::string positive = KeyLabel(name, 1);
    // With one side unbound the other stands alone, without the slash.
    return negative.empty() || positive.empty() ? negative + positive : negative + "/" + positive;
}

std::string Input::KeyLabel(std::string_view axis, float direction) const {
    const AxisBinding* binding = FindBinding(bindings.Axes, axis);
    if (!binding) return "";
    return FirstName(direction < 0 ? binding->Negative : binding->Positive);
}

// The result points into the vector and holds only until the next BeginFrame.
const Pointer* Input::FindPointer(int id) const {
    const auto found = std::find_if(pointers.begin(), pointers.end(), [&](const Pointer& one) { return one.Id == id; });
    return found != pointers.end() ? &*found : nullptr;
}

float Input::Pinch() const {
    float closed = -wheel * kPinchPixelsPerNotch;
    if (pointers.size() == 2) {
        const glm::vec2 apart = pointers[0].Position - pointers[1].Position;
        // Taking each Delta back gives the distance at the start of the frame. Fingers now at x
        // 100 and 300 with deltas 10 and -10 were 220 apart and are 200 apart, so this adds 20.
        closed += glm::length(apart - pointers[0].Delta + pointers[1].Delta) - glm::length(apart);
    }
    return closed;
}

void Input::BeginFrame() {
    changedKeys.reset();
    mouseDelta = {0, 0};
    wheel = 0;
    AgePointers();
    UpdateCapture();
    // An event that answers false stays in front and holds back those behind it, which keeps their
    // order. When Space goes down and up between two frames, the press lands in this frame and the
    // release in the next.
    while (!queue.empty() && std::visit([this](const auto& event) { return Apply(event); }, queue.front())) {
        queue.pop_front();
        // The event may have changed focus or Alt, and the next one is read differently when
        // captured.
        UpdateCapture();
    }
    ApplyBindings();
}

void Input::BeginStep() {
    inStep = true;
    for (auto& [name, button] : buttons) button.BeginStep();
}

void Input::EndStep() {
    inStep = false;
    for (auto& [name, button] : buttons) button.EndStep();
}

void Input::EndFrame(bool paused) {
    for (auto& [name, button] : buttons) button.EndFrame(paused);
}

bool Input::Apply(const KeyEvent& event) {
    // Repeats, and the release of a key already cleared by a focus loss, are consumed without
    // effect.
    if (GetKey(event.Code) == event.Down) return true;
    if (Changed(event.Code)) return false;
    // If the mouse's pointer cannot change yet, the whole event waits, so that key and pointer
    // change together.
    if (event.Code == Key::MouseLeft && !captured && !UpdatePointer(Pointer::kMouse, mousePosition, event.Down)) {
        return false;
    }
    const auto index = static_cast<std::size_t>(event.Code);
    keys[index] = event.Down;
    changedKeys[index] = true;
    pressedWhileFree[index] = !captured;
    usingTouch = false;
    return true;
}

bool Input::Apply(const MouseMoveEvent& event) {
    if (captured) {
        mouseDelta += event.Delta;
        return true;
    }
    const Pointer* finger = FindPointer(Pointer::kMouse);
    // While dragging, the pointer has to accept the move before mousePosition follows.
    if (finger && finger->IsDown() && !UpdatePointer(Pointer::kMouse, event.Position, true)) return false;
    mousePosition = event.Position;
    return true;
}

bool Input::Apply(const WheelEvent& event) {
    wheel += event.Notches;
    return true;
}

bool Input::Apply(const TouchEvent& event) {
    usingTouch = true;
    return UpdatePointer(event.Finger, event.Position, event.Down);
}

bool Input::Apply(const FocusEvent& event) {
    if (event.Focused) {
        focused = true;
        return true;
    }
    const auto isNew = [](const Pointer& pointer) { return pointer.Phase == PointerPhase::Began; };
    // A pointer that has just landed is shown as Began first; the focus loss waits a frame.
    if (std::any_of(pointers.begin(), pointers.end(), isNew)) return false;

    focused = false;
    // Keys cleared here count as changed, so a new press queued behind this event waits for the
    // next frame.
    changedKeys |= keys;
    keys.reset();
    for (Pointer& pointer : pointers) {
        if (pointer.IsDown()) pointer.Phase = PointerPhase::Cancelled;
    }
    // Widgets lose their holds too. Bound is left alone because ApplyBindings recomputes it at the
    // end of BeginFrame.
    for (auto& [name, button] : buttons) button.ReleaseAll();
    for (auto& [name, axis] : axes) axis.Written = 0;
    return true;
}

bool Input::UpdatePointer(int id, glm::vec2 position, bool down) {
    const auto pointer =
        std::find_if(pointers.begin(), pointers.end(), [&](const Pointer& one) { return one.Id == id; });
    if (pointer == pointers.end()) {
        // A lift of an unknown pointer, such as one cancelled earlier, is consumed without effect.
        if (down) pointers.push_back({.Id = id, .Position = position});
        return true;
    }
    // The frames in which a pointer lands and lifts show just that, so a press is always found where it landed.
    if (pointer->Phase != PointerPhase::Held) return false;
    // Delta adds up over the moves of a frame: from x 10 to 14 to 20 it is 10.
    pointer->Delta += position - pointer->Position;
    pointer->Position = position;
    if (!down) pointer->Phase = PointerPhase::Ended;
    return true;
}

void Input::AgePointers() {
    // Must run before the frame's events: UpdatePointer accepts changes only to Held pointers.
    std::erase_if(pointers, [](const Pointer& pointer) { return !pointer.IsDown(); });
    for (Pointer& pointer : pointers) {
        pointer.Phase = PointerPhase::Held;
        pointer.Delta = {0, 0};
    }
}

void Input::UpdateCapture() {
    captured = captureWanted && !cursorHeldFree && focused && !GetKey(Key::Alt);
    if (!captured) return;
    for (Pointer& pointer : pointers) {
        if (pointer.Id == Pointer::kMouse && pointer.IsDown()) pointer.Phase = PointerPhase::Cancelled;
    }
}

// Keyboard keys drive whenever they are down. A mouse button must have gone down under capture and
// still be captured; otherwise its click belongs to the interface.
bool Input::AnyDrives(const std::vector<Key>& bound) const {
    return std::any_of(bound.begin(), bound.end(), [this](Key key) {
        return GetKey(key) && (!IsMouseButton(key) || (captured && !pressedWhileFree[static_cast<std::size_t>(key)]));
    });
}

float Input::MouseValue(MouseAxis axis) const {
    // Both axes share one divisor, so 64 pixels on a 1280 by 720 screen read 0.05 either way. The
    // 1 prevents division by zero.
    const float largerSide = std::max({screenSize.x, screenSize.y, 1.0f});
    switch (axis) {
        case MouseAxis::X: return mouseDelta.x / largerSide;
        case MouseAxis::Y: return mouseDelta.y / largerSide;
        case MouseAxis::Wheel: return wheel;
        case MouseAxis::None: break;
    }
    return 0;
}

void Input::ApplyBindings() {
    for (const ButtonBinding& binding : bindings.Buttons) {
        if (AnyDrives(binding.Keys)) {
            // Repeated each frame while the key is down; the same holder is not added twice, so
            // only the first call makes an edge.
            PressButton(binding.Name, &bindings);
        } else {
            ReleaseButton(binding.Name, &bindings);
        }
    }
    for (const AxisBinding& binding : bindings.Axes) {
        // Opposite keys held together cancel to 0.
        const float fromKeys =
            (AnyDrives(binding.Positive) ? 1.0f : 0.0f) - (AnyDrives(binding.Negative) ? 1.0f : 0.0f);
        Entry(axes, binding.Name).Bound = fromKeys + MouseValue(binding.Mouse) * binding.MouseScale;
    }
}

}  // namespace engine
