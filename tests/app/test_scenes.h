#pragma once
// A three-scene build list for the runner's tests: the yard holds buttons (a lever among them that
// acts on press, release and click), labels, the farmer on foot, a well with a trigger volume, a
// marker without one and a probe component whose handlers log what they see; the barn is a second scene to load; the
// field holds a running tractor and places to drive it to.

#include "app/command_line.h"
#include "platform/engine/engine.h"

namespace furrow::app::testing {

// Logs what the runner's commands cause, so a script can expect it.
class Probe : public engine::Component {
public:
    FURROW_COMPONENT(Probe)

    void on_first_frame() override;
    void on_background() override;
    void on_foreground() override;

    void Ping();           // "Ping N", and the Counter label reads "Clicks: N"
    void Add(int amount);  // "Add AMOUNT"
    void ReportFrame();    // "frame N"
    void ReportNetwork();  // "network reachable" / "network not reachable"
    void LoadNext();       // loads the barn

private:
    int clicks_ = 0;
};

// A button's three pointer events, each logged with its frame: "lever down at frame N", "lever up
// at frame N", "lever pulled at frame N" (the click).
class Lever : public engine::Component {
public:
    FURROW_COMPONENT(Lever)
    void Down();
    void Up();
    void Pull();
};

// Logs "NAME touched by OTHER" when something enters its object's volume.
class Toucher : public engine::Component {
public:
    FURROW_COMPONENT(Toucher)
    // Like a boarding zone: gone in the step that touched it.
    bool destroy_on_touch = false;
    void on_contact_enter(engine::Object& other) override;
};

// Starts its vehicle's engine on the first frame, as boarding would.
class Ignition : public engine::Component {
public:
    FURROW_COMPONENT(Ignition)
    void on_first_frame() override;
};

engine::BuildList test_build_list(const engine::DeviceProfile& profile);

}  // namespace furrow::app::testing
