// The pacer: game frames at 30 a second from refreshes at any display rate,
// on a steady beat at 60 Hz even with jittery refresh times, and a stall that
// runs a few frames at once and drops the rest.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pacer.h"

namespace {

// The frames run at each of `count` refreshes of `hz`, the first at `start_ms`,
// each time moved by jitter(i) milliseconds.
template <typename Jitter>
std::vector<int> run(double hz, int count, double start_ms, Jitter jitter)
{
    Pacer pacer;
    std::vector<int> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(pacer_frames_due(pacer, start_ms + i * 1000.0 / hz + jitter(i)));
    return frames;
}

int total(const std::vector<int>& frames)
{
    int sum = 0;
    for (int n : frames)
        sum += n;
    return sum;
}

double no_jitter(int)
{
    return 0.0;
}

// A repeatable spread of up to 1 ms either way.
double jitter_1ms(int i)
{
    return std::sin(i * 12.9898);
}

}  // namespace

TEST(Pacer, ThirtyFramesASecondOverAMinuteAtEveryRate)
{
    struct Case {
        double hz;
        double start_ms;
        bool jitter;
    };
    const Case cases[] = {
        {60, 0, false},     {75, 0, false},        {120, 0, false},      {144, 0, false},
        {60, 1234.5, true}, {75, 98765.4, true},   {120, 17.25, true},   {144, 5e6, true},
        {30, 0, false},     {50, 333.3, false}, {165, 0, true},       {240, 42, true},
    };
    for (const Case& c : cases) {
        // The refreshes of one simulated minute: 0 s up to just before 60 s.
        const int refreshes = static_cast<int>(std::ceil(60 * c.hz));
        const std::vector<int> frames = run(c.hz, refreshes, c.start_ms, c.jitter ? jitter_1ms : no_jitter);
        EXPECT_EQ(total(frames), 1800) << c.hz << " Hz from " << c.start_ms << " ms";
        for (int n : frames)
            ASSERT_LE(n, 1) << c.hz << " Hz: never two frames in one refresh at 30 Hz or more";
    }
}

TEST(Pacer, EveryFrameStaysTwoRefreshesAt60Hz)
{
    for (auto jitter : {no_jitter, jitter_1ms}) {
        const std::vector<int> frames = run(60, 3600, 500.0, jitter);
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(frames[i], i % 2 == 0 ? 1 : 0) << "refresh " << i;
    }
}

TEST(Pacer, SlowRefreshesRunTheFramesDue)
{
    // Refreshes from 0 to 60 s inclusive: the frames due from 0 to 60 s, 1801.
    // 20 Hz runs three frames every two refreshes, 10 Hz three in each.
    EXPECT_EQ(total(run(20, 1201, 0, no_jitter)), 1801);
    const std::vector<int> frames = run(10, 601, 0, no_jitter);
    EXPECT_EQ(total(frames), 1801);
    for (size_t i = 1; i < frames.size(); ++i)
        ASSERT_EQ(frames[i], 3) << "refresh " << i;
}

TEST(Pacer, AStallRunsAFewFramesAndDropsTheRest)
{
    Pacer pacer;
    EXPECT_EQ(pacer_frames_due(pacer, 0.0), 1);
    EXPECT_EQ(pacer_frames_due(pacer, 1000.0 / 60), 0);
    // Two seconds without a refresh (a hidden tab, a long pause of the browser).
    EXPECT_EQ(pacer_frames_due(pacer, 2000.0), PACER_MAX_CATCH_UP);
    // Then 30 a second again from there, one step on, not a burst of the backlog.
    int frames = 0;
    for (int i = 1; i <= 60; ++i) {
        const int n = pacer_frames_due(pacer, 2000.0 + i * 1000.0 / 60);
        ASSERT_LE(n, 1);
        frames += n;
    }
    EXPECT_EQ(frames, 30);
    // A backlog of exactly the most frames runs whole and keeps the beat.
    Pacer beat;
    pacer_frames_due(beat, 0.0);
    EXPECT_EQ(pacer_frames_due(beat, 4 * 1000.0 / 30), 4);
    EXPECT_EQ(pacer_frames_due(beat, 5 * 1000.0 / 30), 1);
}
