#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "platform/engine/portable_math.h"

namespace furrow::engine {

namespace {

constexpr std::uint32_t kNoSlot = 0;  // index_ holds slot + 1, so 0 means "not registered"
// A static volume spanning more cells than this is kept in a short list every query scans,
// instead of filling thousands of cells (a whole field as one zone).
constexpr long kMaxCellsPerVolume = 1024;

PhysicsWorld* world_of(const Component& c) { return c.engine().find_system<PhysicsWorld>(); }

// The nearest live body at or above the object.
Body* body_above(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        for (const auto& c : p->components())
            if (auto* b = component_cast<Body>(c.get()); b && b->is_active_and_enabled()) return b;
    return nullptr;
}

struct Aabb {
    float min_x, min_y, min_z, max_x, max_y, max_z;
};

// A volume placed in the world: shape, centre, heading and half extents.
struct Placed {
    VolumeShape shape;
    Vec3 centre;
    Vec3 half;  // box
    float radius;
    float cos_yaw, sin_yaw;
};

Placed place(const TriggerVolume& v) {
    const Object& o = v.object();
    const float yaw = o.yaw();
    const float r = radians(yaw);
    return {v.shape, o.to_world(v.centre), v.size * 0.5f, v.radius, portable::cos(r), portable::sin(r)};
}

Aabb bounds_of(const Placed& p) {
    float ex, ey, ez;
    if (p.shape == VolumeShape::sphere) {
        ex = ey = ez = p.radius;
    } else {
        const float c = std::fabs(p.cos_yaw), s = std::fabs(p.sin_yaw);
        ex = c * p.half.x + s * p.half.z;
        ey = p.half.y;
        ez = s * p.half.x + c * p.half.z;
    }
    return {p.centre.x - ex, p.centre.y - ey, p.centre.z - ez, p.centre.x + ex, p.centre.y + ey, p.centre.z + ez};
}

bool aabbs_meet(const Aabb& a, const Aabb& b) {
    return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y && a.min_z <= b.max_z &&
           b.min_z <= a.max_z;
}

// World offset into a box's frame (inverse of rotate_yaw).
Vec3 into_box(const Placed& box, Vec3 world) {
    const Vec3 d = world - box.centre;
    return {d.x * box.cos_yaw - d.z * box.sin_yaw, d.y, d.x * box.sin_yaw + d.z * box.cos_yaw};
}

bool box_sphere(const Placed& box, const Placed& sphere) {
    const Vec3 p = into_box(box, sphere.centre);
    const float dx = p.x - std::clamp(p.x, -box.half.x, box.half.x);
    const float dy = p.y - std::clamp(p.y, -box.half.y, box.half.y);
    const float dz = p.z - std::clamp(p.z, -box.half.z, box.half.z);
    return dx * dx + dy * dy + dz * dz <= sphere.radius * sphere.radius;
}

// Boxes turn only about the vertical, so separating axes are the four ground-plane edge normals
// plus the vertical.
bool box_box(const Placed& a, const Placed& b) {
    const Vec3 d = b.centre - a.centre;
    if (std::fabs(d.y) > a.half.y + b.half.y) return false;
    // Local right and forward of each box on the ground plane (rotate_yaw of +x and +z).
    const float ax[2][2] = {{a.cos_yaw, -a.sin_yaw}, {a.sin_yaw, a.cos_yaw}};
    const float bx[2][2] = {{b.cos_yaw, -b.sin_yaw}, {b.sin_yaw, b.cos_yaw}};
    const float ah[2] = {a.half.x, a.half.z}, bh[2] = {b.half.x, b.half.z};
    auto separated = [&](const float axis[2]) {
        auto project = [&](const float(&frame)[2][2], const float(&half)[2]) {
            return half[0] * std::fabs(frame[0][0] * axis[0] + frame[0][1] * axis[1]) +
                   half[1] * std::fabs(frame[1][0] * axis[0] + frame[1][1] * axis[1]);
        };
        const float dist = std::fabs(d.x * axis[0] + d.z * axis[1]);
        return dist > project(ax, ah) + project(bx, bh);
    };
    for (int i = 0; i < 2; ++i)
        if (separated(ax[i]) || separated(bx[i])) return false;
    return true;
}

bool shapes_meet(const Placed& a, const Placed& b) {
    if (a.shape == VolumeShape::sphere && b.shape == VolumeShape::sphere) {
        const Vec3 d = a.centre - b.centre;
        const float r = a.radius + b.radius;
        return d.x * d.x + d.y * d.y + d.z * d.z <= r * r;
    }
    if (a.shape == VolumeShape::box && b.shape == VolumeShape::box) return box_box(a, b);
    return a.shape == VolumeShape::box ? box_sphere(a, b) : box_sphere(b, a);
}

}  // namespace

// ---------------------------------------------------------------- components

FURROW_NO_HANDLERS(Body)
FURROW_NO_HANDLERS(TriggerVolume)

void Body::on_enable() {
    if (auto* w = world_of(*this)) w->add(*this);
}

void Body::on_disable() {
    if (auto* w = world_of(*this)) w->remove(*this);
}

TriggerVolume TriggerVolume::box(Vec3 size, Vec3 centre) { return TriggerVolume(size, centre); }

TriggerVolume TriggerVolume::sphere(float radius, Vec3 centre) { return TriggerVolume(radius, centre); }

Body* TriggerVolume::body() const { return body_above(object()); }

void TriggerVolume::on_enable() {
    if (auto* w = world_of(*this)) w->add(*this);
}

void TriggerVolume::on_disable() {
    if (auto* w = world_of(*this)) w->remove(*this);
}

// ---------------------------------------------------------------- the world

struct PhysicsWorld::Impl {
    // One registration of a volume. A slot outlives its volume's removal by one step, so the
    // leave of its contacts can still name its objects.
    struct Slot {
        TriggerVolume* volume = nullptr;     // null once removed
        Handle<Object> object, body_object;  // body_object: null for a static volume
        Placed placed{};
        Aabb box{};
        int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // grid cells held (static only)
        bool in_grid = false, oversized = false;
        std::uint32_t stamp = 0;
    };
    struct Pair {
        std::uint32_t a, b;  // slots, a < b
        friend bool operator==(Pair, Pair) = default;
        friend bool operator<(Pair x, Pair y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
    };
    struct Event {
        Handle<Object> a, a_body, b, b_body;
        bool entered;
    };

    float cell;
    std::vector<Slot> slots;
    std::vector<Event> entered_this_frame;  // enter events since the frame began
    std::vector<std::uint32_t> free_slots, dying, freeing;
    std::vector<Body*> bodies;
    std::vector<std::uint32_t> moving;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> grid;
    std::vector<std::uint32_t> oversized;
    std::vector<Pair> previous, current;
    std::vector<Event> events, entering;
    std::vector<Handle<Object>> moved, reparented;
    // Objects whose body came or went: the volumes under them may belong elsewhere now.
    std::vector<Handle<Object>> regrouped;
    std::uint32_t stamp = 0;
    bool bounded = false;
    Vec3 lo, hi;

    explicit Impl(float cell_size) : cell(cell_size > 0 ? cell_size : 4.0f) {}

    static std::uint64_t key(int x, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
    }
    int cell_of(float v) const { return static_cast<int>(std::floor(v / cell)); }

    void unbin(std::uint32_t s) {
        Slot& slot = slots[s];
        if (slot.oversized) std::erase(oversized, s);
        if (slot.in_grid)
            for (int x = slot.cx0; x <= slot.cx1; ++x)
                for (int z = slot.cz0; z <= slot.cz1; ++z)
                    if (auto it = grid.find(key(x, z)); it != grid.end()) std::erase(it->second, s);
        slot.in_grid = slot.oversized = false;
    }

    void bin(std::uint32_t s) {
        Slot& slot = slots[s];
        const int x0 = cell_of(slot.box.min_x), x1 = cell_of(slot.box.max_x);
        const int z0 = cell_of(slot.box.min_z), z1 = cell_of(slot.box.max_z);
        if (static_cast<long>(x1 - x0 + 1) * static_cast<long>(z1 - z0 + 1) > kMaxCellsPerVolume) {
            slot.oversized = true;
            oversized.push_back(s);
            return;
        }
        slot.cx0 = x0, slot.cx1 = x1, slot.cz0 = z0, slot.cz1 = z1;
        slot.in_grid = true;
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                grid[key(x, z)].push_back(s);
    }

    void refresh_shape(Slot& slot) {
        slot.placed = place(*slot.volume);
        slot.box = bounds_of(slot.placed);
    }

    // Puts a static volume where it now is.
    void place_static(std::uint32_t s) {
        unbin(s);
        refresh_shape(slots[s]);
        bin(s);
    }

    // Decides static or moving anew and, for a static volume, puts it where it now is.
    void classify(std::uint32_t s) {
        Slot& slot = slots[s];
        Body* body = body_above(slot.volume->object());
        const Handle<Object> body_object = body ? body->object().handle() : Handle<Object>{};
        const bool was_moving = static_cast<bool>(slot.body_object);
        if (was_moving && body_object == slot.body_object) return;  // shapes refresh every step
        slot.body_object = body_object;
        if (was_moving) std::erase(moving, s);
        unbin(s);
        refresh_shape(slot);
        if (body)
            moving.push_back(s);
        else
            bin(s);
    }

    template <class F>
    static void each_volume(const Object& o, F&& fn) {
        for (const auto& c : o.components())
            if (auto* v = component_cast<TriggerVolume>(c.get()); v && v->index_ != kNoSlot) fn(v->index_ - 1);
        for (const Object* child : o.children())
            each_volume(*child, fn);
    }

    bool same_mover(const Slot& x, const Slot& y) const {
        return x.object == y.object || (x.body_object && x.body_object == y.body_object);
    }

    void pair(std::uint32_t x, std::uint32_t y) { current.push_back(x < y ? Pair{x, y} : Pair{y, x}); }

    // Room for as many overlaps and events as there are volumes, made while volumes are added
    // (a scene build, mostly) rather than when the overlaps grow in the middle of play.
    void make_room() {
        const std::size_t n = slots.size();
        if (current.capacity() >= n) return;
        for (auto* list : {&current, &previous})
            list->reserve(2 * n);
        for (auto* list : {&events, &entering, &entered_this_frame})
            list->reserve(4 * n);
        for (auto* list : {&free_slots, &dying, &freeing, &moving})
            list->reserve(2 * n);
    }

    // The shape test for one candidate pair; volumes that move together never meet.
    void test(std::uint32_t x, std::uint32_t y, PhysicsStats& stats) {
        const Slot& a = slots[x];
        const Slot& b = slots[y];
        if (same_mover(a, b)) return;
        ++stats.narrow_tests;
        if (aabbs_meet(a.box, b.box) && shapes_meet(a.placed, b.placed)) pair(x, y);
    }

    void integrate(float dt);
    void refresh(Engine& engine);
    void pairs_by_brute_force(PhysicsStats& stats);
    void pairs_among_moving(PhysicsStats& stats);
    void pairs_with_static(PhysicsStats& stats);
    void diff();
    void dispatch(Engine& engine);
};

// Bodies move by their velocity, lose some of it to damping, and stay inside the bounds.
void PhysicsWorld::Impl::integrate(float dt) {
    for (Body* b : bodies) {
        if (b->kinematic) continue;
        const float keep = std::max(0.0f, 1.0f - b->linear_damping * dt);
        b->velocity = b->velocity * keep;
        if (b->velocity == Vec3{} && b->yaw_rate == 0) continue;
        Object& o = b->object();
        Vec3 p = o.position() + b->velocity * dt;
        if (bounded) {
            auto clamp_axis = [](float& pos, float& vel, float low, float high) {
                if (pos < low) {
                    pos = low;
                    vel = std::max(vel, 0.0f);
                } else if (pos > high) {
                    pos = high;
                    vel = std::min(vel, 0.0f);
                }
            };
            clamp_axis(p.x, b->velocity.x, lo.x, hi.x);
            clamp_axis(p.z, b->velocity.z, lo.z, hi.z);
        }
        if (b->yaw_rate != 0)
            o.set_position_and_yaw(p, o.yaw() + b->yaw_rate * dt);
        else
            o.set_position(p);
    }
}

// Only a body coming or going, or a change of parent, changes which body a volume moves with:
// those subtrees are classified again. Static volumes moved by code go to their new cells; a move
// at or under a live body moves nothing static. Moving volumes take their places anew.
void PhysicsWorld::Impl::refresh(Engine& engine) {
    engine.take_reparented(reparented);
    for (const auto* list : {&regrouped, &reparented})
        for (Handle<Object> h : *list)
            if (const Object* o = h.get()) each_volume(*o, [this](std::uint32_t s) { classify(s); });
    regrouped.clear();
    engine.take_moved(moved);
    for (Handle<Object> h : moved)
        if (const Object* o = h.get(); o && !body_above(*o))
            each_volume(*o, [this](std::uint32_t s) {
                if (!slots[s].body_object) place_static(s);
            });
    for (std::uint32_t s : moving)
        refresh_shape(slots[s]);
}

// Every moving volume against every other volume: the reference the broad phases are measured
// against.
void PhysicsWorld::Impl::pairs_by_brute_force(PhysicsStats& stats) {
    for (std::size_t i = 0; i < moving.size(); ++i) {
        const std::uint32_t x = moving[i];
        for (std::uint32_t y = 0; y < slots.size(); ++y) {
            const Slot& b = slots[y];
            if (!b.volume || y == x || (b.body_object && y < x)) continue;
            test(x, y, stats);
        }
    }
}

// Moving against moving: sweep along x.
void PhysicsWorld::Impl::pairs_among_moving(PhysicsStats& stats) {
    std::sort(moving.begin(), moving.end(), [&](std::uint32_t x, std::uint32_t y) {
        const float ax = slots[x].box.min_x, bx = slots[y].box.min_x;
        return ax != bx ? ax < bx : x < y;
    });
    for (std::size_t i = 0; i < moving.size(); ++i) {
        const Slot& a = slots[moving[i]];
        for (std::size_t j = i + 1; j < moving.size(); ++j) {
            if (slots[moving[j]].box.min_x > a.box.max_x) break;
            test(moving[i], moving[j], stats);
        }
    }
}

// Moving against static: the grid cells each moving volume covers, and the oversized list.
void PhysicsWorld::Impl::pairs_with_static(PhysicsStats& stats) {
    for (std::uint32_t x : moving) {
        const Slot& a = slots[x];
        const std::uint32_t now = ++stamp;
        auto visit = [&](std::uint32_t y) {
            if (slots[y].stamp == now) return;
            slots[y].stamp = now;
            test(x, y, stats);
        };
        for (std::uint32_t y : oversized)
            visit(y);
        const int x0 = cell_of(a.box.min_x), x1 = cell_of(a.box.max_x);
        const int z0 = cell_of(a.box.min_z), z1 = cell_of(a.box.max_z);
        for (int cx = x0; cx <= x1; ++cx)
            for (int cz = z0; cz <= z1; ++cz)
                if (auto it = grid.find(key(cx, cz)); it != grid.end())
                    for (std::uint32_t y : it->second)
                        visit(y);
    }
}

// Enter and leave: the difference of two sorted sets, every leave before every enter, each in
// pair order. A volume registered again between two steps holds a new slot, which may sort before
// its old one: its old contact must still leave before its new one enters. Slots removed before
// this step are free from here on.
void PhysicsWorld::Impl::diff() {
    events.clear();
    entering.clear();
    auto note = [&](Pair p, std::vector<Event>& into, bool entered) {
        const Slot& a = slots[p.a];
        const Slot& b = slots[p.b];
        into.push_back({a.object, a.body_object, b.object, b.body_object, entered});
    };
    std::size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
            note(previous[i++], events, false);
        } else if (i == previous.size() || current[j] < previous[i]) {
            note(current[j++], entering, true);
        } else {
            ++i, ++j;
        }
    }
    events.insert(events.end(), entering.begin(), entering.end());
    entered_this_frame.insert(entered_this_frame.end(), entering.begin(), entering.end());
    std::swap(previous, current);
    for (std::uint32_t s : freeing)
        free_slots.push_back(s);
    freeing.clear();
}

// Each event to both sides and to the bodies they belong to. Callbacks may add, remove or move
// anything; events hold only handles, so a side that went meanwhile is skipped.
void PhysicsWorld::Impl::dispatch(Engine& engine) {
    for (std::size_t e = 0; e < events.size(); ++e) {
        const Event ev = events[e];
        Object* a = ev.a.get();
        Object* b = ev.b.get();
        if (!a || !b) continue;
        engine.dispatch_contact(*a, *b, ev.entered);
        if (ev.a_body && ev.a_body != ev.a)
            if (Object* ab = ev.a_body.get()) engine.dispatch_contact(*ab, *b, ev.entered);
        if ((a = ev.a.get()) == nullptr || (b = ev.b.get()) == nullptr) continue;
        engine.dispatch_contact(*b, *a, ev.entered);
        if (ev.b_body && ev.b_body != ev.b)
            if (Object* bb = ev.b_body.get()) engine.dispatch_contact(*bb, *a, ev.entered);
    }
}

PhysicsWorld::PhysicsWorld(Engine& engine, float cell_size)
    : engine_(engine), impl_(std::make_unique<Impl>(cell_size)) {
    engine_.track_moves(true);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_bounds(Vec3 min, Vec3 max) {
    impl_->bounded = true;
    impl_->lo = min;
    impl_->hi = max;
}

// Bounds belong to the farm of one scene.
void PhysicsWorld::scene_unloading() { impl_->bounded = false; }

void PhysicsWorld::add(Body& body) {
    if (body.index_ != kNoSlot) return;
    impl_->bodies.push_back(&body);
    body.index_ = static_cast<std::uint32_t>(impl_->bodies.size());
    impl_->regrouped.push_back(body.object().handle());
}

void PhysicsWorld::remove(Body& body) {
    if (body.index_ == kNoSlot) return;
    auto& list = impl_->bodies;
    const std::uint32_t i = body.index_ - 1;
    list[i] = list.back();
    list[i]->index_ = i + 1;
    list.pop_back();
    body.index_ = kNoSlot;
    impl_->regrouped.push_back(body.object().handle());
}

void PhysicsWorld::add(TriggerVolume& volume) {
    if (volume.index_ != kNoSlot) return;
    Impl& m = *impl_;
    std::uint32_t s;
    if (!m.free_slots.empty()) {
        s = m.free_slots.back();
        m.free_slots.pop_back();
    } else {
        s = static_cast<std::uint32_t>(m.slots.size());
        m.slots.emplace_back();
        m.make_room();
    }
    m.slots[s] = Impl::Slot{};
    m.slots[s].volume = &volume;
    m.slots[s].object = volume.object().handle();
    volume.index_ = s + 1;
    m.classify(s);
}

void PhysicsWorld::remove(TriggerVolume& volume) {
    if (volume.index_ == kNoSlot) return;
    Impl& m = *impl_;
    const std::uint32_t s = volume.index_ - 1;
    volume.index_ = kNoSlot;
    Impl::Slot& slot = m.slots[s];
    if (slot.body_object) std::erase(m.moving, s);
    m.unbin(s);
    slot.volume = nullptr;
    m.dying.push_back(s);
}

// One step: bodies move, volumes take their new places, the broad phases find this step's
// overlapping pairs, the diff with the last step's pairs gives the events, and the events go out.
void PhysicsWorld::physics_step(double dt) {
    Impl& m = *impl_;
    ++stats_.steps;
    stats_.narrow_tests = 0;
    // Slots removed before this step are released once this step's diff has seen them go.
    std::swap(m.freeing, m.dying);
    m.integrate(static_cast<float>(dt));
    m.refresh(engine_);
    m.current.clear();
    if (brute_force_) {
        m.pairs_by_brute_force(stats_);
    } else {
        m.pairs_among_moving(stats_);
        m.pairs_with_static(stats_);
    }
    std::sort(m.current.begin(), m.current.end());
    stats_.overlaps = m.current.size();
    m.diff();
    m.dispatch(engine_);
}

void PhysicsWorld::frame_start() { impl_->entered_this_frame.clear(); }

bool PhysicsWorld::entered_this_frame(const Object& a, Handle<Object> b) const {
    auto at_or_under = [](Handle<Object> h, const Object& root) {
        for (const Object* o = h.get(); o; o = o->parent())
            if (o == &root) return true;
        return false;
    };
    // Either side of the pair may be `b`; a destroyed `b` still matches by handle.
    auto under_b = [&](Handle<Object> h) {
        if (h == b) return true;
        const Object* root = b.get();
        return root && at_or_under(h, *root);
    };
    for (const Impl::Event& ev : impl_->entered_this_frame) {
        if ((at_or_under(ev.a, a) || at_or_under(ev.a_body, a)) && under_b(ev.b)) return true;
        if ((at_or_under(ev.b, a) || at_or_under(ev.b_body, a)) && under_b(ev.a)) return true;
    }
    return false;
}

bool PhysicsWorld::touching(const Object& a, const Object& b) const {
    auto gather = [&](const Object& root, std::vector<Placed>& out) {
        auto visit = [&](const Object& o, auto& self) -> void {
            for (const auto& c : o.components())
                if (auto* v = component_cast<TriggerVolume>(c.get()); v && v->index_ != kNoSlot)
                    out.push_back(place(*v));
            for (const Object* child : o.children())
                self(*child, self);
        };
        visit(root, visit);
    };
    std::vector<Placed> va, vb;
    gather(a, va);
    gather(b, vb);
    for (const Placed& x : va)
        for (const Placed& y : vb)
            if (shapes_meet(x, y)) return true;
    return false;
}

std::vector<Object*> PhysicsWorld::overlapping(const TriggerVolume& volume) const {
    std::vector<Object*> out;
    if (volume.index_ == kNoSlot) return out;
    const std::uint32_t s = volume.index_ - 1;
    for (const Impl::Pair& p : impl_->previous) {
        if (p.a != s && p.b != s) continue;
        const Handle<Object> other = impl_->slots[p.a == s ? p.b : p.a].object;
        if (Object* o = other.get()) out.push_back(o);
    }
    return out;
}

}  // namespace furrow::engine
