// Keyframe animation of a frame tree: animation sets (the keys of a ".x"
// file's animation, one list of position, rotation and scale keys per
// frame) played on the tracks of a controller, which writes the blended
// local matrix of every animated frame.
//
// A track plays one set from its own position at its own speed with its
// weight; its position runs on past the period and the set loops. Keyed
// track events change a track later in the controller's time: an enable
// switch at a time, and speed or weight changes that reach their value
// linearly over a duration from a start time (taking the value the track has
// when the change begins). AdvanceTime moves the time, runs the events that
// are due, moves every enabled track's position by the time times its speed,
// then writes the outputs: each frame a set animates gets the weighted blend
// of the enabled tracks that animate it (nothing is written for a frame no
// enabled track of weight above 0 animates).
//
// Sets are shared between controllers (a clone plays the same sets on
// tracks of its own and writes the same outputs).
//
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/xfile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnimationSet
{
public:
    explicit CAnimationSet(SXAnimationSetData data) : m_data(std::move(data)) {}

    const std::string& GetName() const { return m_data.name; }
    // Seconds; 0 for a set without keys.
    double GetPeriod() const { return m_data.period; }
    // The position taken into the period (sets loop).
    double GetPeriodicPosition(double position) const;
    // The local matrix of the frame at the position (scale, then rotation,
    // then translation); false when the set does not animate the frame.
    bool Sample(const std::string& frame, double position, CVector3& scale, std::array<float, 4>& rotation,
                CVector3& translation) const;

private:
    SXAnimationSetData m_data;
};

enum ETransition
{
    TRANSITION_LINEAR = 0,
};

struct STrackDesc
{
    float weight = 1.0f;
    float speed = 1.0f;
    double position = 0.0;
    bool enable = false;
};

class CAnimationController
{
public:
    CAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks, uint32_t maxEvents);

    // The matrix a frame's animation writes.
    HRESULT RegisterOutput(const std::string& frame, CMatrix4* matrix);
    HRESULT RegisterAnimationSet(std::shared_ptr<CAnimationSet> set);
    uint32_t GetNumAnimationSets() const { return static_cast<uint32_t>(m_sets.size()); }
    uint32_t GetMaxNumAnimationSets() const { return m_maxSets; }
    uint32_t GetMaxNumOutputs() const { return m_maxOutputs; }
    uint32_t GetMaxNumTracks() const { return static_cast<uint32_t>(m_tracks.size()); }
    uint32_t GetMaxNumEvents() const { return m_maxEvents; }
    // Null outside the sets.
    std::shared_ptr<CAnimationSet> GetAnimationSet(uint32_t index) const;

    HRESULT SetTrackAnimationSet(uint32_t track, std::shared_ptr<CAnimationSet> set);
    std::shared_ptr<CAnimationSet> GetTrackAnimationSet(uint32_t track) const;
    HRESULT SetTrackEnable(uint32_t track, bool enable);
    HRESULT SetTrackSpeed(uint32_t track, float speed);
    HRESULT SetTrackWeight(uint32_t track, float weight);
    HRESULT SetTrackPosition(uint32_t track, double position);
    HRESULT GetTrackDesc(uint32_t track, STrackDesc& desc) const;

    HRESULT KeyTrackEnable(uint32_t track, bool enable, double startTime);
    HRESULT KeyTrackSpeed(uint32_t track, float speed, double startTime, double duration, ETransition transition);
    HRESULT KeyTrackWeight(uint32_t track, float weight, double startTime, double duration, ETransition transition);
    HRESULT UnkeyAllTrackEvents(uint32_t track);
    // The events still waiting or running on the track.
    uint32_t GetTrackEventCount(uint32_t track) const;

    double GetTime() const { return m_time; }
    void ResetTime() { m_time = 0.0; }
    void AdvanceTime(double elapsed);

    // A controller with the same sets, outputs, tracks and events, within
    // the new capacities; null when they do not hold what this one has.
    std::unique_ptr<CAnimationController> Clone(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                                uint32_t maxEvents) const;

private:
    enum class EEventKind
    {
        Enable,
        Speed,
        Weight,
    };
    struct SEvent
    {
        EEventKind kind;
        uint32_t track;
        double start;
        double duration;
        float target;
        bool started = false;
        float from = 0.0f;
    };
    struct STrack
    {
        std::shared_ptr<CAnimationSet> set;
        STrackDesc desc;
    };
    struct SOutput
    {
        std::string frame;
        CMatrix4* matrix;
    };

    HRESULT AddEvent(const SEvent& event);
    void RunEvents();
    void WriteOutputs() const;

    uint32_t m_maxOutputs;
    uint32_t m_maxSets;
    uint32_t m_maxEvents;
    std::vector<std::shared_ptr<CAnimationSet>> m_sets;
    std::vector<STrack> m_tracks;
    std::vector<SEvent> m_events;
    std::vector<SOutput> m_outputs;
    double m_time = 0.0;
};
