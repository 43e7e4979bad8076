// Look-up tables of the trigonometric functions that the graphics code reads
// in its inner loops. The program entry builds them once at start-up, before
// the system object exists and before anything reads them; until then every
// entry is 0, and afterwards they never change. There is no look-up
// function: readers index the tables directly.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t SINE_TABLE_SIZE = 450;
constexpr int32_t ARCSINE_TABLE_SIZE = 1024;

// Fills the sine table: entry d is the sine of d whole degrees, for d from 0
// to 449. It runs 90 entries past 359, so entry d + 90 is the cosine of d.
// Readers reduce an angle to 0..359 (truncated toward zero, then modulo 360)
// before indexing.
void BuildTrigTables();

// Fills both tables: the sine table as above, and entry i of the arcsine
// table with asin((i - 512) / 512) in radians.
void BuildMathTables();

const std::array<float, SINE_TABLE_SIZE>& GetSineTable();
const std::array<float, ARCSINE_TABLE_SIZE>& GetArcsineTable();
