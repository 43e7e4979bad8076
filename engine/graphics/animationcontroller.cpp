/*
 * Plays keyframe sets on weighted tracks and writes one blended local matrix for each registered
 * frame. A caller registers outputs, gives tracks their sets and may key events for later;
 * AdvanceTime then applies due events to the track descriptions, moves the enabled tracks and
 * samples their sets into the output matrices. The setters change only a track's description or
 * set, so their effect reaches the matrices at the next AdvanceTime. Calls given a track outside
 * the range or exceeding a capacity return D3DERR_INVALIDCALL and change nothing.
 */
#include "engine/graphics/animationcontroller.h"

#include <algorithm>
#include <cmath>

namespace {

CVector3 Lerp(const CVector3& a, const CVector3& b, float t)
{
    return a + (b - a) * t;
}

} // namespace

double CAnimationSet::GetPeriodicPosition(double position) const
{
    // A zero period would make fmod return NaN, so such a set stays at 0.
    const double period = GetPeriod();
    if (period <= 0.0)
        return 0.0;
    double local = std::fmod(position, period);
    // fmod keeps the sign of the position. With a period of 2, position 5 gives 1, while -0.5
    // stays -0.5 and becomes 1.5 here. Position 2 itself gives 0, the start of the loop.
    if (local < 0.0)
        local += period;
    return local;
}

bool CAnimationSet::Sample(const std::string& frame, double position, CVector3& scale,
                           std::array<float, 4>& rotation, CVector3& translation) const
{
    for (const SXAnimationData& animation : m_data.animations) {
        if (animation.frame != frame)
            continue;
        const double time = GetPeriodicPosition(position);
        size_t a = 0, b = 0;
        float t = 0.0f;
        // A kind of key that FindKeys finds nothing for keeps these neutral values, so a frame
        // with only rotation keys gets scale 1 and no translation. The outputs are untouched when
        // no animation names the frame.
        scale = {1.0f, 1.0f, 1.0f};
        rotation = {0.0f, 0.0f, 0.0f, 1.0f};
        translation = {};
        if (FindKeys(animation.scales, time, a, b, t))
            scale = Lerp(animation.scales[a].value, animation.scales[b].value, t);
        if (FindKeys(animation.rotations, time, a, b, t))
            rotation = QuaternionSlerp(animation.rotations[a].value, animation.rotations[b].value, t);
        if (FindKeys(animation.positions, time, a, b, t))
            translation = Lerp(animation.positions[a].value, animation.positions[b].value, t);
        return true;
    }
    return false;
}

// The tracks are all created here and their number stays fixed; they start disabled with weight
// and speed 1. The other three limits are only checked as entries are added.
CAnimationController::CAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                           uint32_t maxEvents)
    : m_maxOutputs(maxOutputs), m_maxSets(maxSets), m_maxEvents(maxEvents), m_tracks(maxTracks)
{
}

HRESULT CAnimationController::RegisterOutput(const std::string& frame, CMatrix4* matrix)
{
    // The controller keeps the bare pointer and writes through it on later advances, so the matrix
    // must outlive the controller and its clones. Frame names are not checked for duplicates.
    if (matrix == nullptr || m_outputs.size() >= m_maxOutputs)
        return D3DERR_INVALIDCALL;
    m_outputs.push_back({frame, matrix});
    return D3D_OK;
}

HRESULT CAnimationController::RegisterAnimationSet(std::shared_ptr<CAnimationSet> set)
{
    if (set == nullptr || m_sets.size() >= m_maxSets)
        return D3DERR_INVALIDCALL;
    m_sets.push_back(std::move(set));
    return D3D_OK;
}

std::shared_ptr<CAnimationSet> CAnimationController::GetAnimationSet(uint32_t index) const
{
    return index < m_sets.size() ? m_sets[index] : nullptr;
}

HRESULT CAnimationController::SetTrackAnimationSet(uint32_t track, std::shared_ptr<CAnimationSet> set)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    // A null set is accepted and silences the track in WriteOutputs. The track's position, speed
    // and weight carry over to the new set.
    m_tracks[track].set = std::move(set);
    return D3D_OK;
}

std::shared_ptr<CAnimationSet> CAnimationController::GetTrackAnimationSet(uint32_t track) const
{
    return track < m_tracks.size() ? m_tracks[track].set : nullptr;
}

HRESULT CAnimationController::SetTrackEnable(uint32_t track, bool enable)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    m_tracks[track].desc.enable = enable;
    return D3D_OK;
}

HRESULT CAnimationController::SetTrackSpeed(uint32_t track, float speed)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    m_tracks[track].desc.speed = speed;
    return D3D_OK;
}

HRESULT CAnimationController::SetTrackWeight(uint32_t track, float weight)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    m_tracks[track].desc.weight = weight;
    return D3D_OK;
}

HRESULT CAnimationController::SetTrackPosition(uint32_t track, double position)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    m_tracks[track].desc.position = position;
    return D3D_OK;
}

HRESULT CAnimationController::GetTrackDesc(uint32_t track, STrackDesc& desc) const
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    desc = m_tracks[track].desc;
    return D3D_OK;
}

HRESULT CAnimationController::AddEvent(const SEvent& event)
{
    // RunEvents indexes the tracks without a check, so no event may enter the list with a track
    // out of range.
    if (event.track >= m_tracks.size() || m_events.size() >= m_maxEvents)
        return D3DERR_INVALIDCALL;
    m_events.push_back(event);
    return D3D_OK;
}

HRESULT CAnimationController::KeyTrackEnable(uint32_t track, bool enable, double startTime)
{
    // The switch travels in the float target: 1 enables and 0 disables.
    return AddEvent({EEventKind::Enable, track, startTime, 0.0, enable ? 1.0f : 0.0f});
}

HRESULT CAnimationController::KeyTrackSpeed(uint32_t track, float speed, double startTime, double duration,
                                            ETransition)
{
    return AddEvent({EEventKind::Speed, track, startTime, duration, speed});
}

HRESULT CAnimationController::KeyTrackWeight(uint32_t track, float weight, double startTime, double duration,
                                             ETransition)
{
    return AddEvent({EEventKind::Weight, track, startTime, duration, weight});
}

HRESULT CAnimationController::UnkeyAllTrackEvents(uint32_t track)
{
    if (track >= m_tracks.size())
        return D3DERR_INVALIDCALL;
    // A speed or weight change cut off halfway leaves the track at the value it had reached.
    std::erase_if(m_events, [track](const SEvent& event) { return event.track == track; });
    return D3D_OK;
}

uint32_t CAnimationController::GetTrackEventCount(uint32_t track) const
{
    return static_cast<uint32_t>(
        std::count_if(m_events.begin(), m_events.end(), [track](const SEvent& event) { return event.track == track; }));
}

void CAnimationController::RunEvents()
{
    for (SEvent& event : m_events) {
        if (m_time < event.start)
            continue;
        STrackDesc& desc = m_tracks[event.track].desc;
        if (event.kind == EEventKind::Enable) {
            desc.enable = event.target != 0.0f;
            // A negative duration marks the event as finished. The marked events are erased
            // together after the loop, because erasing here would upset the iteration.
            event.duration = -1.0;
            continue;
        }
        float& value = event.kind == EEventKind::Speed ? desc.speed : desc.weight;
        // The starting value is read when the event first runs, not when it was keyed, so changes
        // made in between count.
        if (!event.started) {
            event.started = true;
            event.from = value;
        }
        // Progress is measured from the keyed start, not from the first step that sees the event.
        // A speed going from 1 to 3, starting at 2 over 4 seconds, is 1.5 at time 3. A duration of
        // 0 jumps straight to the target.
        const double done = event.duration > 0.0 ? (m_time - event.start) / event.duration : 1.0;
        if (done >= 1.0) {
            value = event.target;
            event.duration = -1.0;
        } else {
            value = event.from + (event.target - event.from) * static_cast<float>(done);
        }
    }
    std::erase_if(m_events, [](const SEvent& event) { return event.duration < 0.0; });
}

void CAnimationController::AdvanceTime(double elapsed)
{
    m_time += elapsed;
    // Events run before the tracks move, so a track enabled or given a new speed in this step uses
    // that for the whole elapsed time.
    RunEvents();
    for (STrack& track : m_tracks)
        if (track.desc.enable)
            track.desc.position += elapsed * track.desc.speed;
    WriteOutputs();
}

void CAnimationController::WriteOutputs() const
{
    for (const SOutput& output : m_outputs) {
        float total = 0.0f;
        CVector3 scale{};
        CVector3 translation{};
        std::array<float, 4> rotation{};
        bool any = false;
        for (const STrack& track : m_tracks) {
            if (!track.desc.enable || track.set == nullptr || track.desc.weight <= 0.0f)
                continue;
            CVector3 s, t;
            std::array<float, 4> r{};
            if (!track.set->Sample(output.frame, track.desc.position, s, r, t))
                continue;
            const float w = track.desc.weight;
            if (!any) {
                rotation = r;
                any = true;
            } else {
                // Blend towards the new rotation by its share of the weight.
                rotation = QuaternionSlerp(rotation, r, w / (total + w));
            }
            scale += s * w;
            translation += t * w;
            total += w;
        }
        if (!any)
            continue;
        // The total is above 0 here, since tracks without positive weight were skipped.
        scale = scale * (1.0f / total);
        translation = translation * (1.0f / total);
        CMatrix4 matrix = MatrixScaling(scale.x, scale.y, scale.z) * MatrixRotationQuaternion(rotation);
        matrix.m[3][0] = translation.x;
        matrix.m[3][1] = translation.y;
        matrix.m[3][2] = translation.z;
        *output.matrix = matrix;
    }
}

std::unique_ptr<CAnimationController> CAnimationController::Clone(uint32_t maxOutputs, uint32_t maxSets,
                                                                  uint32_t maxTracks, uint32_t maxEvents) const
{
    // Tracks are not part of this test: a smaller track count is allowed and drops the tracks
    // beyond it.
    if (maxOutputs < m_outputs.size() || maxSets < m_sets.size() || maxEvents < m_events.size())
        return nullptr;
    auto clone = std::make_unique<CAnimationController>(maxOutputs, maxSets, maxTracks, maxEvents);
    clone->m_sets = m_sets;
    // The clone writes to the same matrices, so when both controllers advance, the later one's
    // result stands.
    clone->m_outputs = m_outputs;
    for (size_t i = 0; i < clone->m_tracks.size() && i < m_tracks.size(); ++i)
        clone->m_tracks[i] = m_tracks[i];
    // Events of dropped tracks are left behind, which keeps every event's track index valid for
    // RunEvents.
    for (const SEvent& event : m_events)
        if (event.track < clone->m_tracks.size())
            clone->m_events.push_back(event);
    clone->m_time = m_time;
    return clone;
}
