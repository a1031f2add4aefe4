/*
 * Keeps the canvases' rectangles, turns pointer input into widget events and fills the overlay
 * with what the canvases show. Layout comes first in both frame entry points, HandlePointers and
 * Prepare, because hit tests and drawing read the areas and maps that it stores in the rectangles.
 * Drawing walks each object tree from parent to child, and hit testing walks it backwards, so what
 * is painted last is found first. Open popups are left out of their canvas's normal walk and
 * handled as separate roots. A pointer's record lives from press to release and carries the
 * pressed and dragged objects between frames, while the hovered chains are kept beside it under
 * the same id.
 */
#include "engine/ui/Ui.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Rect.h"

namespace engine {
namespace {

// Screen height at which the drag threshold applies unscaled.
constexpr float kReferenceLines = 1080;
/// Drawing again after the glyph atlas has grown; more than this means a frame of text larger than it can hold.
constexpr int kMostDrawingRounds = 4;

Vec4 AsScissor(const Box& box) {
    return {box.Min.x, box.Min.y, box.Max.x, box.Max.y};
}

Affine ScaleMap(float scale) {
    Affine map(1);
    map[0][0] = map[1][1] = scale;
    return map;
}

/// The size that a content fitter gives an axis, or none.
std::optional<float> FittedSize(FitMode mode, const LayoutSizes& sizes, int axis) {
    // Preferred never falls below the minimum: a preferred 40 with a minimum of 60 gives 60.
    if (mode == FitMode::MinSize) return sizes.Min[axis];
    if (mode == FitMode::PreferredSize) return std::max(sizes.Preferred[axis], sizes.Min[axis]);
    return std::nullopt;
}

/// A box resized on the axes a fitter sets, about the rectangle's pivot.
Box Fit(const Rect& rect, Box box) {
    const ContentFitter* fitter = rect.Owner().Get<ContentFitter>();
    if (!fitter || !fitter->Enabled()) return box;
    // Width is settled before height, because the height is measured at the final width, fitted or
    // not.
    const std::optional<float> width = FittedSize(fitter->Horizontal, MeasureObject(rect.Owner()), 0);
    const std::optional<float> height =
        FittedSize(fitter->Vertical, MeasureObject(rect.Owner(), width.value_or(box.Width())), 1);
    // The pivot point stays where it was and the box grows or shrinks around it. A box from 0 to
    // 100 with pivot 0.5, fitted to a width of 40, keeps its pivot at 50 and becomes 30 to 70.
    const Vec2 pivot = box.PointAt(rect.Pivot);
    const Vec2 size(width.value_or(box.Width()), height.value_or(box.Height()));
    return Box::At(pivot - size * rect.Pivot, size);
}

}  // namespace

// What a parent hands down while drawing. It is passed by value, so a change made for one object
// reaches its descendants but not its siblings.
struct Ui::DrawState {
    float Alpha = 1;
    std::optional<Box> Scissor;  ///< screen pixels
};

Ui::Ui() = default;
Ui::~Ui() = default;

const Font& Ui::DefaultFont() {
    // Loaded on first use and then held here, so later calls return the same font.
    if (!defaultFont) defaultFont = App().Assets().Get<Font>(kDefaultFont);
    return *defaultFont;
}

void Ui::Register(Canvas& canvas) {
    // Registering twice has no effect; a duplicate entry would lay out and draw the canvas twice.
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.emplace_back(canvas);
}

void Ui::Unregister(Canvas& canvas) {
    // References whose canvas no longer exists are swept out along the way.
    std::erase_if(canvases, [&](const Ref<Canvas>& one) { return !one || one == &canvas; });
}

std::vector<Canvas*> Ui::Canvases(bool topFirst) const {
    std::vector<Canvas*> live;
    for (const Ref<Canvas>& canvas : canvases) {
        if (canvas && canvas->IsActiveAndEnabled() && canvas->Get<Rect>()) live.push_back(canvas.Get());
    }
    // The sort must be stable: canvases of equal Order keep their registration order from frame to
    // frame. With A and B at 0 and C at 5, drawing goes A, B, C and hit testing, reversed, goes C,
    // B, A.
    std::stable_sort(live.begin(), live.end(), [](const Canvas* a, const Canvas* b) { return a->Order < b->Order; });
    if (topFirst) std::reverse(live.begin(), live.end());
    return live;
}

// Layout

void Ui::LayOut() {
    // The floor of one pixel keeps a screen reported as zero-sized from giving the canvases an
    // empty size.
    const Vec2 screen = glm::max(App().Input().ScreenSize(), Vec2(1));
    for (Canvas* canvas : Canvases(false)) {
        canvas->scale = CanvasScale(screen, canvas->ReferenceSize, canvas->Scaling, canvas->Match);
        // The canvas is measured in its own units: a 1920 by 1080 screen at scale 2 gives 960 by
        // 540.
        canvas->size = screen / canvas->scale;
        Rect& rect = *canvas->Get<Rect>();
        rect.area = Box{{0, 0}, canvas->size};
        LayOut(rect, Affine(1), ScaleMap(canvas->scale));
    }
}

// Places the children of a rectangle and descends into them. The caller must have set the
// rectangle's area already, since the children are placed inside it, while the map to the canvas
// is built up here from the parent's.
void Ui::LayOut(Rect& rect, const Affine& parentFrame, const Affine& canvasToScreen) {
    rect.canvasToScreen = canvasToScreen;
    rect.toCanvas = parentFrame * rect.OwnMap();
    Object& object = rect.Owner();
    const LayoutGroup* group = object.Get<LayoutGroup>();
    // The two lists run in parallel: boxes[i] belongs to placed[i]. Both stay empty without an
    // enabled layout group.
    std::vector<Rect*> placed;
    std::vector<Box> boxes;
    if (group && group->Enabled()) {
        placed = LaidOutChildren(object);
        boxes = group->Arrange(rect.area, placed);
    }
    for (const auto& child : object.Children()) {
        Rect* childRect = child->Get<Rect>();
        // A skipped child takes its whole subtree with it, and the rectangles there keep the
        // values of their last layout.
        if (!childRect || !child->ActiveSelf()) continue;
        const auto at = std::find(placed.begin(), placed.end(), childRect);
        // A child that the group did not place falls back to its own anchoring in the parent.
        const Box box =
            at != placed.end() ? boxes[at - placed.begin()] : PlaceInParent(rect.area, childRect->Hanging());
        // The fitted area must be stored before the recursive call, which places the grandchildren
        // inside it.
        childRect->area = Fit(*childRect, box);
        LayOut(*childRect, rect.toCanvas, canvasToScreen);
    }
}

// Drawing

void Ui::Prepare() {
    // Laid out either way: pointers and the game read the rectangles.
    LayOut();
    if (!drawing) {
        // Emptied so that the picture of an earlier frame is not shown again.
        overlay.Clear();
        std::erase_if(popups, [](const Popup& popup) { return !popup.Of || !popup.Of->IsActiveAndEnabled(); });
        return;
    }
    for (int round = 0; round < kMostDrawingRounds; ++round) {
        // DrawAll starts by clearing the overlay, so a round drawn before the atlas was rebuilt
        // leaves nothing behind in the next.
        DrawAll();
        if (!atlas.Overflowed()) break;
        atlas.Rebuild();
    }
}

void Ui::DrawAll() {
    overlay.Clear();
    std::erase_if(popups, [](const Popup& popup) { return !popup.Of || !popup.Of->IsActiveAndEnabled(); });
    for (Canvas* canvas : Canvases(false)) {
        // A canvas's popups follow directly after it, so they cover their own canvas but still lie
        // under canvases of higher order. They start from a fresh state, which frees them from the
        // masks and the fading of the objects above them.
        Draw(canvas->Owner(), {}, false);
        for (const Popup& popup : popups) {
            if (popup.Of->FindInParents<Canvas>() == canvas) Draw(popup.Of->Owner(), {}, true);
        }
    }
}

// Draws an object and then its children, so children lie over their parent and later siblings over
// earlier ones. An object without a rectangle ends the walk for its whole branch.
void Ui::Draw(Object& object, DrawState state, bool popupPass) {
    if (!object.ActiveInHierarchy()) return;
    Rect* rect = object.Get<Rect>();
    if (!rect) return;
    // An open popup met in the normal walk is passed over, or it would be drawn twice. The flag is
    // true just for the popup's own root, so a popup nested in another one also waits for its own
    // turn.
    if (!popupPass && IsPopup(object)) return;
    popupPass = false;
    if (const CanvasGroup* group = object.Get<CanvasGroup>(); group && group->Enabled()) {
        // Group alphas multiply down the tree: 0.5 inside 0.5 gives 0.25, while a group that
        // ignores its parents starts again at its own 0.5.
        state.Alpha = Clamp01(group->Alpha) * (group->IgnoreParentGroups ? 1 : state.Alpha);
    }
    const Mask* mask = object.Get<Mask>();
    const bool masking = mask && mask->Enabled();

    OverlayStyle style;
    // Taken before this object's own mask is applied, so a mask clips its descendants but not its
    // own graphics.
    if (state.Scissor) style.Scissor = AsScissor(*state.Scissor);
    // Faded out, it draws nothing of its own, but a group below that ignores its parents still shows.
    if (state.Alpha > 0 && (!masking || mask->ShowGraphic)) {
        const GraphicPaint paint{overlay, style, rect->ToScreen(), rect->Area(), state.Alpha, atlas};
        for (Graphic* graphic : object.GetAll<Graphic>()) {
            if (graphic->Enabled()) Contain([&] { graphic->Draw(paint); });
        }
    }
    if (masking) {
        const Box bounds = rect->ScreenBounds();
        // Nested masks can only narrow the visible region.
        state.Scissor = state.Scissor ? state.Scissor->Intersect(bounds) : bounds;
    }
    for (const auto& child : object.Children()) Draw(*child, state, false);
}

// Pointers

bool Ui::IsPopup(const Object& object) const {
    return std::any_of(popups.begin(), popups.end(),
                       [&](const Popup& popup) { return popup.Of && &popup.Of->Owner() == &object; });
}

bool Ui::InsidePopup(const Object* object) const {
    // A null object gives false, so a press on empty space counts as outside the popups.
    for (const Object* at = object; at; at = at->Parent()) {
        if (IsPopup(*at)) return true;
    }
    return false;
}

// Finds the topmost target in a subtree by reversing the drawing order: last child first, and the
// object itself after its children. A child may be hit outside its parent's box, unless an enabled
// mask on the parent cuts it off.
Object* Ui::HitIn(Object& object, Vec2 pixels, bool skipPopups) const {
    if (!object.ActiveInHierarchy()) return nullptr;
    const Rect* rect = object.Get<Rect>();
    if (!rect || (skipPopups && IsPopup(object))) return nullptr;
    // A group that does not block pointers takes its whole subtree out of the search, so what lies
    // behind it can be hit.
    if (const CanvasGroup* group = object.Get<CanvasGroup>(); group && group->Enabled() && !group->BlocksPointers) {
        return nullptr;
    }
    const bool inside = rect->ContainsScreenPoint(pixels);
    const Mask* mask = object.Get<Mask>();
    if (mask && mask->Enabled() && !inside) return nullptr;
    const auto& children = object.Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (Object* hit = HitIn(**child, pixels, skipPopups)) return hit;
    }
    if (!inside) return nullptr;
    // Being inside the rectangle is not enough; some enabled graphic on the object must also
    // accept pointers.
    for (const Graphic* graphic : object.GetAll<Graphic>()) {
        if (graphic->Enabled() && graphic->PointerTarget) return &object;
    }
    return nullptr;
}

Object* Ui::Hit(Vec2 pixels) const {
    // The popup opened last is tried first, and popups come before the canvases whatever the
    // canvases' order. The canvas search then skips them, as they have had their turn.
    for (auto popup = popups.rbegin(); popup != popups.rend(); ++popup) {
        if (!popup->Of || !popup->Of->IsActiveAndEnabled()) continue;
        if (Object* hit = HitIn(popup->Of->Owner(), pixels, false)) return hit;
    }
    for (Canvas* canvas : Canvases(true)) {
        if (Object* hit = HitIn(canvas->Owner(), pixels, true)) return hit;
    }
    return nullptr;
}

PointerEvent* Ui::FindPointer(int id) const {
    const auto found = pointers.find(id);
    return found != pointers.end() ? found->second.get() : nullptr;
}

void Ui::OpenPopup(Rect& popup, std::function<void()> dismissed) {
    // Reopening moves the popup to the top and replaces its callback; the old callback is not
    // called.
    ClosePopup(popup);
    popups.push_back({popup, std::move(dismissed)});
}

void Ui::ClosePopup(const Rect& popup) {
    // Closing from code does not call Dismissed; that is kept for a press outside.
    std::erase_if(popups, [&](const Popup& one) { return !one.Of || one.Of == &popup; });
}

float Ui::DragThreshold() const {
    // Scales with the screen's height but not below half: 12 pixels at 1080 lines, 24 at 2160, and
    // 6 at 360, where the plain ratio would give 4.
    return kDragThreshold * std::max(App().Input().ScreenSize().y / kReferenceLines, 0.5f);
}

void Ui::HandlePointers() {
    // Hit tests read the rectangles, so these must match the present screen and tree before a
    // pointer is routed.
    LayOut();
    const double now = App().World().Time().RealNow();
    std::vector<int> seen;
    for (const Pointer& pointer : App().Input().Pointers()) {
        seen.push_back(pointer.Id);
        std::shared_ptr<PointerEvent>& record = pointers[pointer.Id];
        // A press gets a new record even if its id is known, so nothing is carried over from an
        // earlier press. The null test covers a pointer first seen after its Began phase, for
        // which the map has just made an empty entry.
        if (pointer.Phase == PointerPhase::Began || !record) {
            record = std::make_shared<PointerEvent>();
            record->Id = pointer.Id;
            record->Position = record->PressPosition = pointer.Position;
            record->PressTime = now;
            Press(*record);
        } else {
            record->Delta = pointer.Position - record->Position;
            record->Position = pointer.Position;
        }
        // A lift that moved in its last frame moves first: a quick flick lands, moves and lifts within two frames,
        // and its drag must begin for it to take the widget along.
        if (pointer.Phase == PointerPhase::Held || (pointer.Phase == PointerPhase::Ended && record->Delta != Vec2(0))) {
            Move(*record);
        }
        // This follows the press in the same pass, so a tap that starts and ends within one frame
        // still gets both its press and its release.
        if (!pointer.IsDown()) {
            // Must be set before Release, which reads it to withhold the click.
            record->Cancelled = pointer.Phase == PointerPhase::Cancelled;
            Release(*record);
            pointers.erase(pointer.Id);
        }
    }
    // A pointer that vanished without lifting, as a new input does.
    for (auto it = pointers.begin(); it != pointers.end();) {
        if (std::find(seen.begin(), seen.end(), it->first) != seen.end()) {
            ++it;
            continue;
        }
        it->second->Cancelled = true;
        Release(*it->second);
        it = pointers.erase(it);
    }
}

void Ui::Press(PointerEvent& pointer) {
    Object* hit = Hit(pointer.Position);
    if (!popups.empty() && !InsidePopup(hit)) {
        // A press beside an open popup closes it and does nothing else.
        for (Popup& popup : std::exchange(popups, {})) {
            if (popup.Dismissed) Contain(popup.Dismissed);
        }
        // Pressed and Dragged stay empty, so the rest of this gesture brings neither a click nor a
        // drag.
        return;
    }
    pointer.Hit = hit;
    Hover(pointer, hit);
    Object* pressed = FindHandler<PointerDownHandler>(hit);
    if (pressed) Send(*pressed, pointer, &PointerDownHandler::OnPointerDown);
    // The down handler receives the record and may have chosen the pressed object itself; that
    // choice stands. Otherwise an object that handles just clicks is still remembered, so that
    // Release can click it.
    if (!pointer.Pressed) pointer.Pressed = pressed ? pressed : FindHandler<PointerClickHandler>(hit);
    if (!pointer.Dragged) {
        Object* dragged = FindHandler<BeginDragHandler>(hit);
        pointer.Dragged = dragged ? dragged : FindHandler<DragHandler>(hit);
    }
}

// Updates the hover, then starts or continues a drag. The threshold is measured from the press
// position, not per frame: at 1080 lines, three steps of 5 pixels in one direction begin the drag
// on the third, at 15.
void Ui::Move(PointerEvent& pointer) {
    Hover(pointer, Hit(pointer.Position));
    if (!pointer.Dragging && pointer.Dragged && Distance(pointer.Position, pointer.PressPosition) >= DragThreshold()) {
        pointer.Dragging = true;
        Send(*pointer.Dragged, pointer, &BeginDragHandler::OnBeginDrag);
        if (pointer.Pressed && pointer.Pressed != pointer.Dragged) {
            // The drag belongs to another: the press ends without a click.
            Send(*pointer.Pressed, pointer, &PointerUpHandler::OnPointerUp);
            // Cleared so that Release does not send a second up. An object that takes both press
            // and drag stays pressed and can still be clicked.
            pointer.Pressed = nullptr;
        }
    }
    if (pointer.Dragging && pointer.Dragged && pointer.Delta != Vec2(0)) {
        Send(*pointer.Dragged, pointer, &DragHandler::OnDrag);
    }
}

// Ends the gesture in a fixed order: up, click, end of drag, exits. Handlers already see the
// pointer as no longer down.
void Ui::Release(PointerEvent& pointer) {
    pointer.Down = false;
    if (Object* pressed = pointer.Pressed.Get()) {
        Send(*pressed, pointer, &PointerUpHandler::OnPointerUp);
        // The click needs the lift to lead to the same object as the press. The search goes
        // upwards from what was hit, so lifting over a label inside a button still clicks the
        // button.
        if (!pointer.Cancelled && FindHandler<PointerClickHandler>(Hit(pointer.Position)) == pressed) {
            Send(*pressed, pointer, &PointerClickHandler::OnPointerClick);
        }
    }
    if (pointer.Dragging && pointer.Dragged) Send(*pointer.Dragged, pointer, &EndDragHandler::OnEndDrag);
    pointer.Dragging = false;
    Hover(pointer, nullptr);
    // Hover has just left an empty chain under this id, which would otherwise stay in the map.
    hovered.erase(pointer.Id);
}

// Compares the chain of objects from the hit up to the root with the previous one. Moving from
// button A to button B in one panel sends an exit to A and an enter to B; the panel, present in
// both chains, hears nothing. Exits run from the innermost object outwards, enters from the
// outermost inwards.
void Ui::Hover(PointerEvent& pointer, Object* over) {
    std::vector<Ref<Object>> now;
    for (Object* at = over; at; at = at->Parent()) now.emplace_back(*at);
    std::vector<Ref<Object>>& before = hovered[pointer.Id];
    // The chains hold references rather than raw pointers, so an object destroyed since the last
    // hover is noticed and skipped.
    for (const Ref<Object>& left : before) {
        if (left && std::find(now.begin(), now.end(), left) == now.end()) {
            Send(*left, pointer, &PointerExitHandler::OnPointerExit);
        }
    }
    for (auto entered = now.rbegin(); entered != now.rend(); ++entered) {
        if (std::find(before.begin(), before.end(), *entered) == before.end()) {
            Send(**entered, pointer, &PointerEnterHandler::OnPointerEnter);
        }
    }
    before = std::move(now);
}

}  // namespace engine
