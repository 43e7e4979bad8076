// How the computer answers the diplomatic actions a country it plays
// received: each request that needs an answer is accepted when a draw of 0
// to 99 falls below the action's acceptance chance, and declined otherwise;
// the envoy of a declined request, or of an action that needed no answer,
// may then be seized when he is loyal to his country (above 66.0): killed
// below the kill chance, else imprisoned below the imprison chance. Every
// answer and seizure is posted as a command; the inbox is emptied after.
//
// The draws are this machine's own: only the machine that answers for the
// computer's countries answers (IDiplomacyPoster::ChoosesForComputers), and
// the others learn the outcome from the commands. The generator is owned
// here and may be seeded, so that a run can be repeated.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <random>

class CCountry;
class IDiplomacyPoster;

class CComputerRecipient final
{
public:
    void Seed(uint32_t seed) { m_generator.seed(seed); }
    // Answers the country's inbox through the poster, when the poster's
    // machine answers for the computer; the inbox is emptied either way.
    void AnswerProposals(CCountry& country, IDiplomacyPoster& poster);
    // A draw of 0 to 99.
    int32_t Draw();

private:
    std::mt19937 m_generator;
};

// The game's one computer recipient.
CComputerRecipient& GetComputerRecipient();
