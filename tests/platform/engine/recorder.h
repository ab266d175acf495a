#pragma once
// A component that writes every callback it receives into a shared journal, so a test can read
// the order of a frame like a transcript.

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine::testing {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
    FURROW_COMPONENT(Recorder)
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void on_first_frame() override { note("first"); }
    void on_update() override { note("update"); }
    void on_physics_step() override { note("physics"); }
    void on_late_update() override { note("late"); }
    void on_contact_enter(Object& other) override { note("enter " + other.name()); }
    void on_contact_leave(Object& other) override { note("leave " + other.name()); }
    void on_destroy() override { note("destroy"); }
    void on_quit() override { note("quit"); }

    void Ping() { note("Ping"); }
    void Set(int value) { note("Set " + std::to_string(value)); }

private:
    void note(const std::string& what) { journal_.push_back(label_ + ":" + what); }
    Journal& journal_;
    std::string label_;
};

inline FURROW_HANDLER_TABLE(Recorder, FURROW_HANDLER(Ping), FURROW_HANDLER(Set))

    // Same, but runs its phases before default-order components.
    class EarlyRecorder : public Recorder {
public:
    FURROW_COMPONENT(EarlyRecorder)
    static constexpr int execution_order = -100;
    using Recorder::Recorder;
};

inline FURROW_NO_HANDLERS(EarlyRecorder)

    // Only a first-frame callback: must not appear in any per-frame list.
    class Quiet : public Component {
public:
    FURROW_COMPONENT(Quiet)
    void on_first_frame() override { ++first_frames; }
    int first_frames = 0;
};

inline FURROW_NO_HANDLERS(Quiet)

    inline std::vector<std::string> only(const Journal& journal, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The per-frame updates in the journal, in order.
inline std::vector<std::string> updates_of(const Journal& journal) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.ends_with(":update")) out.push_back(line);
    return out;
}

}  // namespace furrow::engine::testing
