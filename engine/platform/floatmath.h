// Natural logarithm and exponential in single precision that give the same
// bits on every machine. The C library picks its own implementation of
// logf and expf by processor (with or without fused multiply-add), and two
// of them may round a result differently; a game's shared state must not
// depend on which one a machine runs. These work in double precision with a
// fixed sequence of basic operations (the build forbids contracting them)
// and round once to float, so they agree everywhere and give the correctly
// rounded result but for inputs whose exact value lies within about 1e-16
// of a float's rounding boundary.
//
// Thread use: any thread.
#pragma once

// ln x; -infinity for 0, NaN for a negative number or NaN, +infinity for
// +infinity.
float SyncLogf(float x);
// e to the power x; 0 below the smallest float, +infinity above the largest,
// NaN for NaN.
float SyncExpf(float x);
