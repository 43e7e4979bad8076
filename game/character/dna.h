// Portrait genes: nine letters, each '0' or 'a' to 'p', that choose the
// face parts of a character's portrait. Genes are set when the first letter
// is neither '0' nor '`'. Every draw is a synchronised one (trace 56).
//
// Thread use: the main thread only.
#pragma once

#include <string>

inline constexpr size_t DNA_LENGTH = 9;
// Chances of a random gene when genes are mixed.
inline constexpr float DNA_MUTATION_TWINS = 0.05F;
inline constexpr float DNA_MUTATION_FAMILY = 0.2F;

bool CharFlagIsSet(const std::string& dna);
// Nine genes 'a' + (draw mod 16).
std::string MakeRandomDna();
// For each gene: a random one with the chance, else the first genes' or the
// second genes' letter with equal chances.
std::string MixDna(const std::string& first, const std::string& second, float mutationChance);
