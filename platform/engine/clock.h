#pragma once
// The wall clock (date and time of day), injectable so that expiries measured in hours can be
// tested in a millisecond. Frame time is separate: the engine is stepped with it.

#include <chrono>

namespace furrow::engine {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~WallClock() = default;
    virtual TimePoint now() const = 0;
};

class SystemClock final : public WallClock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

class ManualClock final : public WallClock {
public:
    explicit ManualClock(TimePoint start = TimePoint{}) : now_(start) {}
    TimePoint now() const override { return now_; }
    void set(TimePoint t) { now_ = t; }
    void advance(std::chrono::system_clock::duration d) { now_ += d; }

private:
    TimePoint now_;
};

}  // namespace furrow::engine
