// How the computer answers the diplomatic actions a country it plays
// received: each request that needs an answer is accepted when a draw of 0
// to 99 falls below the action's acceptance chance, and declined otherwise;
// the envoy of a declined request, or of an action that needed no answer,
// may then be seized when he is loyal to his country (above 66.0): killed
// below the kill chance, else imprisoned below the imprison chance. Every
// answer and seizure is posted as a command; the inbox is emptied after.
//
// The draws are this machine's own, from the computer players' generator
// (airandom.h): only the machine that answers for the computer's countries
// answers (IDiplomacyPoster::ChoosesForComputers), and the others learn the
// outcome from the commands. Seeding repeats a run.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>

class CCountry;
class IDiplomacyPoster;

class CComputerRecipient final
{
public:
    // Seeds the computer players' generator.
    void Seed(uint32_t seed);
    // Answers the country's inbox through the poster, when the poster's
    // machine answers for the computer; the inbox is emptied either way.
    void AnswerProposals(CCountry& country, IDiplomacyPoster& poster);
    // A draw of 0 to 99.
    int32_t Draw();
};

// The game's one computer recipient.
CComputerRecipient& GetComputerRecipient();
