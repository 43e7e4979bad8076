// What the computer players' tests share: the countries by their letters,
// and a poster that keeps what the computer players post.
#pragma once

#include "engine/session/command.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticaction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace aitest
{
inline CCountryTag Tag(const char* letters)
{
    return GetCountryDatabase().FindTag(letters);
}

inline CCountry& Country(const char* letters)
{
    return *Tag(letters).GetCountry();
}

// Keeps what the computer player posts, in order.
class CKeptPoster : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    // The commands of the type kept so far.
    template <typename T>
    int32_t Count() const
    {
        int32_t count = 0;
        for (const auto& command : posted)
            count += dynamic_cast<const T*>(command.get()) != nullptr ? 1 : 0;
        return count;
    }

    std::vector<std::unique_ptr<CCommand>> posted;
};
} // namespace aitest
