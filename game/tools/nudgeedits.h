// The arithmetic of the map-object placement editor's buttons, kept apart
// from the screen so that every button's step can be checked alone.
//
// The kinds of object the editor moves: 0 none (until the first selection),
// 1 city, 2 unit figure, 3 port, 5 manufactory, 6 province name text,
// 7 siege camp (4 is not used).
//
// Rotations are stored in radians and shown in whole degrees, the fraction
// cut off. A stored rotation read back as degrees is seldom whole, so a row
// of steps may show one degree short of the sum of its steps (39 after eight
// steps of 5): the stored angle is what the designer's map files hold, and
// the shown figure is only a guide.
//
// Thread use: any; nothing is shared.
#pragma once

#include <cstdint>

namespace NudgeEdits
{
constexpr int32_t KIND_NONE = 0;
constexpr int32_t KIND_CITY = 1;
constexpr int32_t KIND_UNIT = 2;
constexpr int32_t KIND_PORT = 3;
constexpr int32_t KIND_MANUFACTORY = 5;
constexpr int32_t KIND_TEXT = 6;
constexpr int32_t KIND_SIEGE = 7;

// "nudge_up" and "nudge_down" of a city, manufactory or siege camp.
constexpr float HEIGHT_STEP = 0.05f;
// The steps of the text size: up while below the upper bound, down while
// above the lower one; "nudge_zero" gives the reset size.
constexpr float TEXT_SIZE_UP_STEP = 0.5f;
constexpr float TEXT_SIZE_DOWN_STEP = 0.1f;
constexpr float TEXT_SIZE_UPPER = 20.0f;
constexpr float TEXT_SIZE_LOWER = 0.3f;
constexpr float TEXT_SIZE_RESET = 1.0f;
// The rotation buttons' steps in degrees.
constexpr int32_t ROTATION_STEP = 5;
constexpr int32_t ROTATION_BIG_STEP = 45;

// Whether the kind has a height offset ("nudge_up" ... "nudge_down" change
// it): city, manufactory and siege camp.
bool HasHeight(int32_t kind);
// Whether the kind turns (the rotation buttons): port and text.
bool HasRotation(int32_t kind);

// The text size after "nudge_up" or "nudge_down"; unchanged at the bounds.
float RaiseTextSize(float size);
float LowerTextSize(float size);

// A rotation in degrees in [0, 360).
double ToDegrees(float radians);
// The rotation after a step of the given degrees (negative turns back),
// kept in [0, 360) degrees, in radians.
float Rotate(float radians, int32_t stepDegrees);
// What "nudge_rotation" shows for a rotation: whole degrees, the fraction
// cut off.
int32_t ShownDegrees(float radians);
} // namespace NudgeEdits
