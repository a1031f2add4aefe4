/*
 * Moves an agent over the navigation mesh along a corridor, the list of polygons from where it
 * stands to its goal. Sense and Sync fit the corridor to the owner's position and the mesh
 * version, and Steer then turns the path into velocity and position. SetDestination, Repath and
 * Warp only queue a search with Navigation and set pending, while Follow, Mend and SetPath may
 * search at once. Code that reads the mesh or the corridor's first polygon relies on Ready, and
 * public requests call Sync first where they need the current place.
 */
#include "engine/navigation/NavAgent.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/navigation/detail/LiveMesh.h"
#include "engine/scene/Application.h"

namespace engine {
namespace {

/// Corners looked at for steering: enough to see the end when it is near enough to brake for.
constexpr int kCornersAhead = 8;
/// A corner this near counts as passed.
constexpr float kCornerPassed = 0.01f;
/// An end this near counts as reached.
constexpr float kThere = 0.01f;
/// A destination that moves this little in a frame drags the path's end along instead of searching again.
constexpr float kEndSlack = 0.05f;
/// A destination beyond reach that moves less than this from where it was searched for is not searched for again:
/// such a search goes through all the ground that can be reached.
constexpr float kShutSlack = 1;
/// Movement below this is none.
constexpr float kStill = 1e-4f;

}  // namespace

// The speed from which steady braking stops within `left`, the root of 2 * acceleration * left:
// with acceleration 8 and 1 left it is 4, so a speed of 6 is cut to 4. Without a positive
// acceleration there is no braking until the end is reached.
float ArrivalSpeed(float speed, float acceleration, float left) {
    if (left <= kThere) return 0;
    if (acceleration <= 0) return speed;
    return std::min(speed, std::sqrt(2 * acceleration * left));
}

void NavAgent::Describe(Fields<NavAgent>& fields) {
    fields.Add("Speed", &NavAgent::Speed);
    fields.Add("AngularSpeed", &NavAgent::AngularSpeed);
    fields.Add("Acceleration", &NavAgent::Acceleration);
    fields.Add("StoppingDistance", &NavAgent::StoppingDistance);
    fields.Add("Radius", &NavAgent::Radius);
    fields.Add("Height", &NavAgent::Height);
    fields.Add("AreaMask", &NavAgent::AreaMask);
    fields.Add("UpdatePosition", &NavAgent::UpdatePosition);
    fields.Add("UpdateRotation", &NavAgent::UpdateRotation);
}
REGISTER_TYPE(NavAgent);

void NavAgent::OnEnable() {
    navigation = &App().State<Navigation>();
    navigation->Enlist(*this);
    meshVersion = 0;
    lastFrame = Owner().Position();
    // A delta of 0 places the agent on the mesh without measuring a velocity.
    Sense(0);
}

// Keeps hasPath and destination, from which Follow can search again once there is ground under the
// agent.
void NavAgent::Forget() {
    corridor = {};
    goalPolygon = 0;
    onMesh = false;
}

// The path does not survive: after enabling again the agent needs a new destination.
void NavAgent::OnDisable() {
    if (navigation) navigation->Dismiss(*this);
    corridor = {};
    onMesh = hasPath = pending = false;
    status = NavPathStatus::Invalid;
    velocity = kZero;
}

// With onMesh set, the corridor holds at least the polygon underfoot, which callers read with
// front().
bool NavAgent::Ready() const {
    return navigation && navigation->mesh && onMesh && IsActiveAndEnabled();
}

// Where the agent is.

void NavAgent::Sense(float delta) {
    const Vec3 now = Owner().Position();
    // When something else moves the owner, velocity is measured from its movement since the last
    // frame.
    if (!UpdatePosition && delta > 0) velocity = (now - lastFrame) / delta;
    lastFrame = now;
    if (!navigation->mesh) onMesh = false;
    Sync();
}

// Runs before requests as well as from Sense, because the owner may have been moved or the mesh
// rebuilt since. It does the work only after a rebuild, off the mesh, or when the owner has moved
// by more than kStill.
void NavAgent::Sync() {
    const LiveMesh* mesh = navigation ? navigation->mesh.get() : nullptr;
    if (!mesh || !IsActiveAndEnabled()) return;
    const Vec3 now = Owner().Position();
    const bool rebuilt = meshVersion != mesh->Version();
    if (rebuilt || !onMesh || Distance(now, seen) > kStill) {
        meshVersion = mesh->Version();
        Follow(now);
        // Follow goes first, since mending starts from the polygon the agent stands on now.
        if (rebuilt && onMesh) Mend();
    }
    seen = now;
}

void NavAgent::Follow(const Vec3& position) {
    const LiveMesh& mesh = *navigation->mesh;
    const dtQueryFilter filter = LiveMesh::Filter(Areas());
    // An ordinary move slides the path's start along with it.
    const bool gone = !corridor.Empty() && !mesh.Valid(corridor.Polygons.front());
    // The height test catches an owner that has left the ground the corridor slid along, as in a
    // fall to another floor.
    if (onMesh && !gone && corridor.MoveStart(mesh, filter, position, Radius) &&
        std::abs(position.y - corridor.Position.y) <= Height) {
        // Without a path the corridor is just the polygon underfoot.
        if (!hasPath) corridor.Reset(corridor.Polygons.front(), corridor.Position);
        return;
    }
    // A jump, a fall, a rebuilt tile, a new mesh: find the ground again, and the path from there.
    const auto found = mesh.Nearest(position, Vec3(Radius, Height, Radius), kAllAreas);
    onMesh = found.has_value();
    // hasPath stays set, so the way is taken up again when ground is found.
    if (!onMesh) return;
    if (hasPath && corridor.StartAt(found->Polygon, found->Point)) return;
    if (hasPath && gone) {
        // Its tile was rebuilt under it: the path is mended from the new polygon.
        corridor.Polygons.insert(corridor.Polygons.begin(), found->Polygon);
        // The lost polygon is now second, which gives Mend a valid one before the gap to search
        // from.
        corridor.Position = found->Point;
        return;
    }
    corridor.Reset(found->Polygon, found->Point);
    // A pending search will start from the new place anyway.
    if (hasPath && !pending) Search();
}

/// Mends the path round the polygons of rebuilt tiles: each stretch that is gone by a short search from the polygon
/// before it to the one after, the whole path by a new search when that fails.
void NavAgent::Mend() {
    // A pending search replaces the whole path, so mending it would be wasted.
    if (!hasPath || pending) return;
    const LiveMesh& mesh = *navigation->mesh;
    std::vector<uint32_t>& path = corridor.Polygons;
    const auto valid = [&](uint32_t one) { return mesh.Valid(one); };
    for (auto gone = std::ranges::find_if_not(path, valid); gone != path.end();
         gone = std::find_if_not(gone, path.end(), valid)) {
        const auto rejoin = std::find_if(gone, path.end(), valid);
        // A gap at either end of the path has no valid polygon on one side to bridge from or to.
        if (gone == path.begin() || rejoin == path.end()) {
            Search();
            return;
        }
        const auto before = gone - 1;
        // The agent's own position serves when the gap follows its polygon; further along, a point
        // on the polygon before the gap stands in.
        const Vec3 from = before == path.begin() ? corridor.Position
                                                 : mesh.ClosestOn(*before, mesh.ClosestOn(*rejoin, corridor.Position));
        Navigation::Searched round = navigation->Search(*before, from, *rejoin, mesh.ClosestOn(*rejoin, from), Areas());
        // A partial way round would not join up with the rest of the path.
        if (round.Status != NavPathStatus::Complete) {
            Search();
            return;
        }
        const auto at = before - path.begin();
        // Both neighbours of the gap go too, because the way round includes them. In A B x y C D
        // with x and y gone, B to C is replaced by, say, B p q C, and the scan goes on at D. The
        // index `at` is used because erasing and inserting invalidate the iterators.
        path.erase(before, rejoin + 1);
        path.insert(path.begin() + at, round.Polygons.begin(), round.Polygons.end());
        gone = path.begin() + at + static_cast<std::ptrdiff_t>(round.Polygons.size());
    }
}

// Leaves the old goal untouched when there is no ground near the target.
bool NavAgent::Aim(const Vec3& target) {
    const auto aim = navigation->mesh->Nearest(target, kDestinationReach, Areas());
    if (!aim) return false;
    goalPolygon = aim->Polygon;
    goal = aim->Point;
    return true;
}

Vec3 NavAgent::NextPosition() const {
    return onMesh ? corridor.Position : Owner().Position();
}

bool NavAgent::Warp(const Vec3& point) {
    if (!navigation || !navigation->mesh || !IsActiveAndEnabled()) return false;
    // Standing ground is sought in all areas, as in Follow, while destinations keep to Areas().
    const auto found = navigation->mesh->Nearest(point, Vec3(Radius, Height, Radius), kAllAreas);
    if (!found) return false;
    Owner().SetPosition(found->Point);
    // Recorded so that the next Sync does not take the jump for a move and Sense does not measure
    // it as speed.
    seen = lastFrame = Owner().Position();
    onMesh = true;
    velocity = kZero;
    corridor.Reset(found->Polygon, found->Point);
    if (hasPath && !pending) {
        pending = true;
        navigation->Ask(*this);
    }
    return true;
}

// Where to.

bool NavAgent::SetDestination(const Vec3& target) {
    // A true result means that the destination was accepted; a search that is still needed is only
    // queued.
    Sync();
    if (!Ready()) return false;
    const auto aim = navigation->mesh->Nearest(target, kDestinationReach, Areas());
    if (!aim) return false;
    destination = target;
    if (hasPath && !pending) {
        // The goal stays where it was searched for, so small moves add up: on other polygons, 0.3,
        // 0.6 and 0.9 away are ignored, and 1.2 searches again.
        if (status == NavPathStatus::Partial &&
            (aim->Polygon == goalPolygon || Distance(aim->Point, goal) < kShutSlack)) {
            return true;
        }
        // Within the same polygon the list of polygons stays right and only the end moves.
        if (status == NavPathStatus::Complete && aim->Polygon == goalPolygon) {
            corridor.End = goal = aim->Point;
            return true;
        }
        if (status == NavPathStatus::Complete &&
            corridor.MoveEnd(*navigation->mesh, LiveMesh::Filter(Areas()), aim->Point, kEndSlack)) {
            goalPolygon = corridor.Polygons.back();
            goal = corridor.End;
            return true;
        }
    }
    goalPolygon = aim->Polygon;
    goal = aim->Point;
    // While a search is pending only the goal is replaced, so several calls before it runs cost
    // one search.
    if (!pending) {
        pending = true;
        navigation->Ask(*this);
    }
    return true;
}

// The old path is still steered along until the new search has run.
bool NavAgent::Repath() {
    Sync();
    if (!Ready() || !hasPath) return false;
    if (!pending) {
        pending = true;
        navigation->Ask(*this);
    }
    return true;
}

void NavAgent::Search() {
    pending = false;
    if (!Ready()) return;
    // The polygon aimed at goes when its tile is rebuilt.
    if (!navigation->mesh->Valid(goalPolygon) && !Aim(destination)) goalPolygon = 0;
    Navigation::Searched found =
        navigation->Search(corridor.Polygons.front(), corridor.Position, goalPolygon, goal, Areas());
    status = found.Status;
    hasPath = status != NavPathStatus::Invalid;
    // The corridor shrinks to the agent's polygon instead of becoming empty, so front() stays
    // valid.
    if (!hasPath) {
        corridor.Reset(corridor.Polygons.front(), corridor.Position);
        return;
    }
    corridor.Polygons = std::move(found.Polygons);
    // A partial path ends somewhere other than the goal, so the end comes from the result.
    corridor.End = found.End;
}

// Starts from the corridor as last synced and leaves the agent's own path alone.
bool NavAgent::CalculatePath(const Vec3& target, NavPath& path) const {
    path.Clear();
    if (!Ready()) return false;
    return navigation->PathBetween(corridor.Polygons.front(), corridor.Position, target, Areas(), path);
}

bool NavAgent::SetPath(const NavPath& path) {
    Sync();
    if (!Ready() || path.status == NavPathStatus::Invalid || path.polygons.empty()) return false;
    const LiveMesh& mesh = *navigation->mesh;
    // Kept aside because the path's corridor overwrites the agent's real place, which is needed to
    // join the path or to search anew.
    const uint32_t here = corridor.Polygons.front();
    const Vec3 at = corridor.Position;
    ResetPath();
    stopped = false;
    destination = path.target;
    goalPolygon = path.targetPolygon;
    goal = path.aim;
    hasPath = true;
    status = path.status;
    // Polygon numbers are used only with the mesh version they were found on; otherwise the same
    // goal is searched for again.
    if (path.version == mesh.Version()) {
        corridor.Polygons = path.polygons;
        corridor.Position = path.corners.front();
        corridor.End = path.corners.back();
        // The agent may have gone on since the path was found.
        const dtQueryFilter filter = LiveMesh::Filter(Areas());
        if (corridor.StartAt(here, at) || corridor.MoveStart(mesh, filter, at, kEndSlack)) return true;
    }
    corridor.Reset(here, at);
    Search();
    return true;
}

void NavAgent::ResetPath() {
    // Withdrawn so that a queued request does not bring a path back after the reset.
    if (pending && navigation) navigation->Unask(*this);
    hasPath = pending = false;
    status = NavPathStatus::Invalid;
    if (!corridor.Empty()) corridor.Reset(corridor.Polygons.front(), corridor.Position);
}

// The path.

NavPath NavAgent::Path() const {
    NavPath path;
    if (!hasPath || !Ready()) return path;
    const LiveMesh& mesh = *navigation->mesh;
    path.status = status;
    path.polygons = corridor.Polygons;
    // Leaves room for a corner per polygon and both ends: 3 polygons allow 5 points.
    path.corners = corridor.Straighten(mesh, static_cast<int>(corridor.Polygons.size()) + 2).Points;
    path.target = destination;
    path.targetPolygon = goalPolygon;
    path.aim = goal;
    path.version = mesh.Version();
    return path;
}

Vec3 NavAgent::SteeringTarget() const {
    if (!hasPath || !Ready()) return NextPosition();
    const auto line = corridor.Straighten(*navigation->mesh, kCornersAhead);
    for (const Vec3& point : line.Points) {
        // Skips points the agent is already standing on, which would give no direction.
        if (Distance(point, corridor.Position) > kCornerPassed) return point;
    }
    return corridor.End;
}

float NavAgent::RemainingDistance() const {
    // Infinity keeps a test for arrival from passing while the distance is unknown; having no path
    // at all gives 0.
    if (pending || (hasPath && !Ready())) return kInfinity;
    if (!hasPath) return 0;
    return corridor.Length(*navigation->mesh);
}

Vec3 NavAgent::DesiredVelocity() const {
    if (stopped || !hasPath || !Ready()) return kZero;
    const auto line = corridor.Straighten(*navigation->mesh, kCornersAhead);
    if (line.Points.empty()) return kZero;
    // The end is in sight when the line reaches it; until then there is no braking.
    float left = line.Entered.back() == 0 ? 0 : kInfinity;
    const Vec3* corner = nullptr;
    for (size_t i = 0; i < line.Points.size(); ++i) {
        if (i > 0) left += Distance(line.Points[i - 1], line.Points[i]);
        if (!corner && Distance(line.Points[i], corridor.Position) > kCornerPassed) corner = &line.Points[i];
    }
    if (!corner) return kZero;
    // Heads for the next corner but brakes for the whole way left. With 3 to the corner, 2 beyond
    // it and StoppingDistance 1, the braking distance is 4, so Acceleration 2 allows a speed of at
    // most 4. While the end is out of sight `left` is infinite and Speed applies in full.
    return Normalized(*corner - corridor.Position) * ArrivalSpeed(Speed, Acceleration, left - StoppingDistance);
}

// True means that an area outside the mask starts before `distance` is walked, and hit is where it
// starts. Otherwise hit is the point at that distance, or the path's end if that comes first.
bool NavAgent::SamplePath(uint32_t areas, float distance, NavHit& hit) const {
    hit = {NextPosition()};
    if (!Ready()) return false;
    const LiveMesh& mesh = *navigation->mesh;
    hit.Area = mesh.AreaOf(corridor.Polygons.front());
    if (!hasPath) return false;
    const auto line = corridor.Straighten(mesh, 2 * static_cast<int>(corridor.Polygons.size()) + 2, true);
    float walked = 0;
    for (size_t i = 0; i + 1 < line.Points.size(); ++i) {
        const int area = mesh.AreaOf(line.Entered[i]);
        // Each piece is judged by the polygon entered at its first point. A mask of 5 has bits 0
        // and 2, so area 1 blocks; a negative area has no bit and does not.
        if (area >= 0 && (areas & (1u << area)) == 0) {
            hit = {line.Points[i], kZero, walked, area};
            return true;
        }
        const float step = Distance(line.Points[i], line.Points[i + 1]);
        if (walked + step >= distance) {
            // With distance 5, 3 walked and a piece 4 long, the point lies at 0.5 of the piece.
            const Vec3 point = Lerp(line.Points[i], line.Points[i + 1], (distance - walked) / step);
            hit = {point, kZero, std::max(distance, 0.0f), area};
            return false;
        }
        walked += step;
    }
    if (!line.Points.empty()) hit = {line.Points.back(), kZero, walked, mesh.AreaOf(corridor.Polygons.back())};
    return false;
}

// Moving.

void NavAgent::Steer(float delta) {
    // Otherwise something else moves the owner, and Sense measures the velocity.
    if (!UpdatePosition) return;
    velocity = MoveTowards(velocity, DesiredVelocity(), Acceleration * delta);
    // Also guards the mesh access below: zero velocity returns at the next check.
    if (!Ready()) velocity = kZero;
    if (delta <= 0 || SqrLength(velocity) == 0) return;
    const Vec3 from = corridor.Position;
    corridor.MoveStart(*navigation->mesh, LiveMesh::Filter(Areas()), from + velocity * delta, kInfinity);
    if (!hasPath) corridor.Reset(corridor.Polygons.front(), corridor.Position);
    // Walls take away what they stop.
    velocity = (corridor.Position - from) / delta;
    Owner().SetPosition(corridor.Position);
    // Marks the agent's own step as seen, so Sync does not follow it a second time.
    seen = lastFrame = Owner().Position();
    if (UpdateRotation) Turn(delta);
}

void NavAgent::Turn(float delta) {
    const Vec3 heading = Flat(velocity);
    // Movement this slow gives no usable heading, so the agent keeps facing as it did.
    if (SqrLength(heading) < kStill * kStill) return;
    Owner().SetRotation(RotateTowards(Owner().Rotation(), LookRotation(heading), AngularSpeed * delta));
}

}  // namespace engine
