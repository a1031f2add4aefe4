/*
 * Builds a Bullet shape and its plain dimensions from a collider's description, and answers point
 * and ray questions about it. Build bakes the scale in and sets the centre apart as Offset, so
 * Inside, Nearest and Intersect take points relative to that centre. Intersect turns a moving
 * sphere into a ray against a shape grown by the radius, then asks Nearest for the normal. Meshes
 * also get face numbers and edge data; Intersect finds nothing on them, and Inside calls no point
 * inside them.
 */
#include "engine/physics/detail/Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "engine/assets/Mesh.h"
#include "engine/core/Log.h"

namespace engine::detail {
namespace {

/// Bullet rounds a box's corners by its margin; a small box gets a small one.
constexpr float kBoxMargin = 0.04f;
// A box whose smallest half is 0.1 gets a margin of 0.02; from a half of 0.2 up it is the full
// 0.04.
constexpr float kMarginShare = 0.2f;

float Largest(const Vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

Vec3 NearestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float length = Dot(ab, ab);
    // A segment of no length answers with its one point, which is how a capsule without a straight
    // part acts as a sphere.
    const float t = length > 0 ? Clamp01(Dot(p - a, ab) / length) : 0;
    return a + ab * t;
}

/// Triangles this close to facing the same way, and sharing a corner, are one face.
constexpr float kSameFace = 0.995f;
/// Planes are told apart by their normals to a fiftieth and their distances from the origin to 2 cm.
constexpr float kPlaneSteps = 50;
constexpr float kPlaneGap = 0.02f;

/// Numbers the faces of a triangle soup: a wall apart from the kerb at its foot, and from the building's side round
/// its corner, while the many triangles of one flat wall or road, or of one plane, are one. Baked meshes repeat
/// corners per polygon, so corners are matched by position, not by index.
std::vector<int> Faces(const std::vector<btVector3>& points, const std::vector<int>& indices) {
    const size_t count = indices.size() / 3;
    std::vector<int> root(count);
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&](int at) {
        while (root[static_cast<size_t>(at)] != at) {
            at = root[static_cast<size_t>(at)] = root[static_cast<size_t>(root[static_cast<size_t>(at)])];
        }
        return at;
    };
    std::vector<btVector3> normals(count);
    for (size_t t = 0; t < count; ++t) {
        const btVector3& a = points[static_cast<size_t>(indices[3 * t])];
        const btVector3 normal = (points[static_cast<size_t>(indices[3 * t + 1])] - a)
                                     .cross(points[static_cast<size_t>(indices[3 * t + 2])] - a);
        // A triangle without area gets a zero normal. Its dot with another is 0, so it joins no
        // neighbour.
        normals[t] = normal.length2() > 0 ? normal.normalized() : btVector3(0, 0, 0);
    }
    std::map<std::tuple<float, float, float>, std::vector<int>> around;
    for (size_t i = 0; i < indices.size() - indices.size() % 3; ++i) {
        const btVector3& p = points[static_cast<size_t>(indices[i])];
        std::vector<int>& others = around[{p.x(), p.y(), p.z()}];
        const auto triangle = static_cast<int>(i / 3);
        for (const int other : others) {
            if (other == triangle) continue;
            // 0.995 is the cosine of about 5.7 degrees. Joining carries on from neighbour to
            // neighbour, so a gentle curve can become one face though its ends face different
            // ways.
            if (normals[static_cast<size_t>(triangle)].dot(normals[static_cast<size_t>(other)]) >= kSameFace) {
                root[static_cast<size_t>(find(triangle))] = find(other);
            }
        }
        // Triangles come in order, so looking at the last entry is enough to keep one with two
        // equal corners from being listed twice.
        if (others.empty() || others.back() != triangle) others.push_back(triangle);
    }
    // Faces in one plane are one, joined or not: a car that meets a wall built of two boxes meets it once.
    std::map<std::tuple<int, int, int, int>, int> planes;
    for (size_t t = 0; t < count; ++t) {
        const btVector3& n = normals[t];
        if (n.length2() == 0) continue;
        // The normal goes into the key with its sign, so the two sides of a thin wall stay apart.
        const float offset = n.dot(points[static_cast<size_t>(indices[3 * t])]);
        // A normal's part of 0.707 gives 35, and an offset of 3 gives 150, as does one of 3.005.
        const auto key = std::make_tuple(
            static_cast<int>(std::lround(n.x() * kPlaneSteps)), static_cast<int>(std::lround(n.y() * kPlaneSteps)),
            static_cast<int>(std::lround(n.z() * kPlaneSteps)), static_cast<int>(std::lround(offset / kPlaneGap)));
        const auto [found, made] = planes.try_emplace(key, static_cast<int>(t));
        if (!made) root[static_cast<size_t>(find(static_cast<int>(t)))] = find(found->second);
    }
    std::map<int, int> numbers;
    std::vector<int> faces;
    faces.reserve(count);
    for (size_t t = 0; t < count; ++t) {
        // Roots become numbers from 0 up in the order first met: 4, 4, 7 become 0, 0, 1.
        faces.push_back(numbers.try_emplace(find(static_cast<int>(t)), static_cast<int>(numbers.size())).first->second);
    }
    return faces;
}

struct NearestTriangle : btTriangleCallback {
    Vec3 Point{0};
    Vec3 Nearest{0};
    // Squared, like the distances below. It stays infinite when no triangle is handed over, which
    // Nearest reads as out of reach.
    float Best = kInfinity;
    void processTriangle(btVector3* triangle, int, int) override {
        const Vec3 found =
            NearestOnTriangle(Point, bullet::From(triangle[0]), bullet::From(triangle[1]), bullet::From(triangle[2]));
        const float distance = SqrDistance(found, Point);
        if (distance < Best) {
            Best = distance;
            Nearest = found;
        }
    }
};

/// The first time a ray meets a sphere, or none.
std::optional<float> RaySphere(const Vec3& origin, const Vec3& direction, const Vec3& center, float radius) {
    const Vec3 m = origin - center;
    // The direction must have length one, as the square term's factor is left out. From 5 metres
    // in front of a sphere of radius 1, b is -5, c is 24 and the discriminant 1, so the hit is at
    // 4.
    const float b = Dot(m, direction);
    const float c = Dot(m, m) - radius * radius;
    if (c > 0 && b > 0) return std::nullopt;
    const float discriminant = b * b - c;
    if (discriminant < 0) return std::nullopt;
    // Starting inside gives a negative root, held to 0.
    return std::max(0.0f, -b - std::sqrt(discriminant));
}

/// The first time a ray meets a capsule around the segment from a to b.
std::optional<float> RayCapsule(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, float radius) {
    std::optional<float> best;
    const auto keep = [&](std::optional<float> t) {
        if (t && (!best || *t < *best)) best = t;
    };
    keep(RaySphere(origin, direction, a, radius));
    keep(RaySphere(origin, direction, b, radius));
    // The side: the ray against the infinite cylinder, kept where it lies between the ends.
    const Vec3 axis = b - a;
    const float length = Length(axis);
    if (length <= 0) return best;
    const Vec3 unit = axis / length;
    const Vec3 m = origin - a;
    // Without their parts along the axis, ray and start lie in a plane where the cylinder is a
    // circle.
    const Vec3 d = direction - unit * Dot(direction, unit);
    const Vec3 q = m - unit * Dot(m, unit);
    const float qa = Dot(d, d);
    // Running along the axis, the ray can enter by an end alone, and the ends are done.
    if (qa < 1e-12f) return best;
    const float qb = Dot(q, d);
    const float qc = Dot(q, q) - radius * radius;
    const float discriminant = qb * qb - qa * qc;
    if (discriminant < 0) return best;
    const float t = (-qb - std::sqrt(discriminant)) / qa;
    if (t < 0) return best;
    const float along = Dot(m + direction * t, unit);
    if (along >= 0 && along <= length) keep(t);
    return best;
}

/// The first time a ray meets a box grown by `grow` on every side, with square edges, and on which axis.
std::optional<std::pair<float, int>> RaySlabs(const Vec3& origin, const Vec3& direction, const Vec3& half) {
    // The ray is in the box from its last entry between a pair of planes to its first exit. From 5
    // metres off the middle, along x, a half of 1 is entered at 4 and left at 6, on axis 0.
    float enter = -kInfinity, leave = kInfinity;
    int axis = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes, the ray is between them all the way or not at all, and
        // the division below would be by about zero.
        if (std::abs(direction[i]) < 1e-12f) {
            if (std::abs(origin[i]) > half[i]) return std::nullopt;
            continue;
        }
        float near = (-half[i] - origin[i]) / direction[i];
        float far = (half[i] - origin[i]) / direction[i];
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            axis = i;
        }
        leave = std::min(leave, far);
        if (enter > leave) return std::nullopt;
    }
    if (leave < 0) return std::nullopt;
    return std::pair{std::max(enter, 0.0f), axis};
}

}  // namespace

BuiltShape::BuiltShape() = default;
BuiltShape::~BuiltShape() = default;
// Moving hands over the buffers of Points and Indices as they are, so the pointers that Triangles
// holds into them stay good.
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;

// Makes the shape about its own centre with the scale baked in. Null when a mesh has no triangle
// or has released its vertices, so callers must check.
std::unique_ptr<BuiltShape> Build(const ColliderShape& shape, const Vec3& scale) {
    auto built = std::make_unique<BuiltShape>();
    built->Is = shape.Is;
    built->Offset = shape.Center * scale;
    switch (shape.Is) {
        case ColliderShape::Kind::Box: {
            // A mirrored scale would give negative halves and a flat box a zero one, hence the
            // absolute value and the floor: size 2 at scale -3 gives 3.
            built->Half = glm::max(glm::abs(shape.Size * scale) / 2.0f, Vec3(1e-3f));
            auto box = std::make_unique<btBoxShape>(bullet::To(built->Half));
            box->setMargin(
                std::min(kBoxMargin, kMarginShare * std::min({built->Half.x, built->Half.y, built->Half.z})));
            built->Volume = 8 * built->Half.x * built->Half.y * built->Half.z;
            built->Shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere:
            built->Radius = std::max(shape.Radius * Largest(scale), 1e-3f);
            built->Shape = std::make_unique<btSphereShape>(built->Radius);
            built->Volume = 4.0f / 3 * kPi * built->Radius * built->Radius * built->Radius;
            break;
        case ColliderShape::Kind::Capsule: {
            const int axis = Clamp(shape.Axis, 0, 2);
            Vec3 across = glm::abs(scale);
            across[axis] = 0;
            built->Axis = axis;
            built->Radius = std::max(shape.Radius * Largest(across), 1e-3f);
            // Height counts the round ends: 2 high with radius 0.5 leaves a half segment of 0.5.
            // Anything shorter than two radii becomes a sphere.
            built->HalfSegment = std::max(shape.Height * std::abs(scale[axis]) / 2 - built->Radius, 0.0f);
            const float segment = 2 * built->HalfSegment;
            if (axis == 0) built->Shape = std::make_unique<btCapsuleShapeX>(built->Radius, segment);
            if (axis == 1) built->Shape = std::make_unique<btCapsuleShape>(built->Radius, segment);
            if (axis == 2) built->Shape = std::make_unique<btCapsuleShapeZ>(built->Radius, segment);
            const float r = built->Radius;
            built->Volume = kPi * r * r * (segment + 4.0f / 3 * r);
            break;
        }
        case ColliderShape::Kind::Mesh: {
            if (!shape.Mesh || shape.Mesh->Indices.size() < 3) return nullptr;
            const Mesh& mesh = *shape.Mesh;
            if (mesh.Released()) {
                LogError("The collider's mesh '{}' gave up its vertices once drawn: it must be Readable", mesh.Name);
                return nullptr;
            }
            built->Points.reserve(mesh.Positions.size());
            for (const Vec3& point : mesh.Positions) built->Points.push_back(bullet::To(point * scale - built->Offset));
            const size_t count = mesh.Indices.size() / 3 * 3;
            built->Indices.assign(mesh.Indices.begin(), mesh.Indices.begin() + static_cast<ptrdiff_t>(count));
            built->Faces = Faces(built->Points, built->Indices);
            // The array copies nothing: it points into Indices and Points, which must not change
            // size while the shape lives.
            built->Triangles = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(count / 3), built->Indices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(built->Points.size()), &built->Points[0][0], static_cast<int>(sizeof(btVector3)));
            auto triangles = std::make_unique<btBvhTriangleMeshShape>(built->Triangles.get(), true);
            built->Welds = std::make_unique<btTriangleInfoMap>();
            // Stores the angles between neighbouring triangles and ties the map to the shape, so
            // Welds has to live as long.
            btGenerateInternalEdgeInfo(triangles.get(), built->Welds.get());
            built->Shape = std::move(triangles);
            break;
        }
    }
    return built;
}

bool Inside(const BuiltShape& shape, const Vec3& p) {
    switch (shape.Is) {
        case ColliderShape::Kind::Box:
            return std::abs(p.x) <= shape.Half.x && std::abs(p.y) <= shape.Half.y && std::abs(p.z) <= shape.Half.z;
        case ColliderShape::Kind::Sphere: return SqrLength(p) <= shape.Radius * shape.Radius;
        case ColliderShape::Kind::Capsule: {
            Vec3 end(0);
            end[shape.Axis] = shape.HalfSegment;
            return SqrDistance(p, NearestOnSegment(p, -end, end)) <= shape.Radius * shape.Radius;
        }
        case ColliderShape::Kind::Mesh: return false;  // a shell: only its faces count
    }
    return false;
}

// The nearest point of the shape, or p itself when it is inside a solid one, so that the distance
// is then 0 and Cast can tell it starts there. None comes back for a mesh with no triangle within
// reach; the other kinds ignore reach.
std::optional<Vec3> Nearest(const BuiltShape& shape, const Vec3& p, float reach) {
    switch (shape.Is) {
        case ColliderShape::Kind::Box: return glm::clamp(p, -shape.Half, shape.Half);
        case ColliderShape::Kind::Sphere:
            return SqrLength(p) <= shape.Radius * shape.Radius ? p : Normalized(p) * shape.Radius;
        case ColliderShape::Kind::Capsule: {
            Vec3 end(0);
            end[shape.Axis] = shape.HalfSegment;
            const Vec3 axis = NearestOnSegment(p, -end, end);
            const Vec3 out = p - axis;
            return SqrLength(out) <= shape.Radius * shape.Radius ? p : axis + Normalized(out) * shape.Radius;
        }
        case ColliderShape::Kind::Mesh: {
            NearestTriangle search;
            search.Point = p;
            const btVector3 low = bullet::To(p - Vec3(reach)), high = bullet::To(p + Vec3(reach));
            static_cast<btConcaveShape*>(shape.Shape.get())->processAllTriangles(&search, low, high);
            // The box reaches further at its corners than the sphere: with reach 1, a corner is
            // 1.73 away.
            if (search.Best > reach * reach) return std::nullopt;
            return search.Nearest;
        }
    }
    return std::nullopt;
}

// Distance and normal of the first contact of a ray, or of a moving sphere when radius is above 0.
// Needs a direction of length one and a start in the shape's space. A hit beyond reach counts as
// none.
std::optional<SurfaceHit> Intersect(const BuiltShape& shape, const Vec3& origin, const Vec3& direction, float reach,
                                    float radius) {
    float distance = -1;  // none yet
    const auto take = [&distance](std::optional<float> t) {
        if (t && (distance < 0 || *t < distance)) distance = *t;
    };
    switch (shape.Is) {
        case ColliderShape::Kind::Sphere: take(RaySphere(origin, direction, kZero, shape.Radius + radius)); break;
        case ColliderShape::Kind::Capsule: {
            Vec3 end(0);
            end[shape.Axis] = shape.HalfSegment;
            take(RayCapsule(origin, direction, -end, end, shape.Radius + radius));
            break;
        }
        case ColliderShape::Kind::Box: {
            const auto slab = RaySlabs(origin, direction, shape.Half + Vec3(radius));
            if (!slab) return std::nullopt;
            distance = slab->first;
            if (radius > 0) {
                // Past a face's edge the grown box is round: the edges are capsules.
                const Vec3 at = origin + direction * distance;
                // Counts the axes on which the centre lies past the true box. With one, it is over
                // a flat face and the slab's answer holds. With half 1 and radius 0.5, a hit at
                // (1.5, 1.2, 0) counts two, so the edges decide.
                int outside = 0;
                for (int i = 0; i < 3; ++i) outside += std::abs(at[i]) > shape.Half[i] ? 1 : 0;
                if (outside > 1) {
                    distance = -1;
                    const Vec3& h = shape.Half;
                    for (int axis = 0; axis < 3; ++axis) {
                        // The other two axes; their signs pick four edges per axis, twelve in all,
                        // whose round ends cover the corners.
                        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                        for (const float su : {-1.0f, 1.0f}) {
                            for (const float sv : {-1.0f, 1.0f}) {
                                Vec3 a(0), b(0);
                                a[u] = b[u] = su * h[u];
                                a[v] = b[v] = sv * h[v];
                                a[axis] = -h[axis];
                                b[axis] = h[axis];
                                take(RayCapsule(origin, direction, a, b, radius));
                            }
                        }
                    }
                }
            }
            break;
        }
        case ColliderShape::Kind::Mesh: return std::nullopt;
    }
    if (distance < 0 || distance > reach) return std::nullopt;
    const Vec3 center = origin + direction * distance;
    const auto surface = Nearest(shape, center, radius);
    Vec3 normal = surface ? Normalized(center - *surface) : -direction;
    if (shape.Is == ColliderShape::Kind::Box && radius <= 0) {
        // On a face the nearest point is the hit itself: the face's axis gives the normal.
        const auto slab = RaySlabs(origin, direction, shape.Half);
        normal = Vec3(0);
        if (slab) normal[slab->second] = direction[slab->second] > 0 ? -1.0f : 1.0f;
    }
    if (normal == Vec3(0)) normal = -direction;
    return SurfaceHit{distance, normal};
}

// Tries corners before the edges beside them, and the face last. For a (0, 0, 0), b (2, 0, 0), c
// (0, 2, 0) and p (0.5, -1, 0), d1 is 1, d3 is -3 and vc is -8, so the edge ab answers at a
// quarter of its length: (0.5, 0, 0).
Vec3 NearestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // By the regions of the triangle's corners, edges and face.
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Over their sum, vb and vc are the shares of b and c in the point of the face below p.
    const float denominator = 1 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

}  // namespace engine::detail
