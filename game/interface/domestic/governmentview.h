// The government view ("domestic_government", view 7): how the player's
// country is ruled. By the government's kind it shows the senate of a
// republic ("senate_window": the consul, the party leaders, the seats of the
// parties in a chart of 99 "senator_icon" seats), the court of a monarchy
// ("court_window": the king, his spouse, the technologies' leaders in
// "magistrate_box" and the court titles in "courtier_box") or the clans of a
// tribe ("clans_window": "chief_box"); each with the ruler's first three
// successors. Beside it the laws panel ("laws_window") lists the laws the
// country could pass ("laws_listbox", those it may pass now first) and the
// laws in force ("passed_laws_listbox"). Portraits open the dynastic view.
//
// Every frame the view rebuilds what changed: a new ruler, successor or
// party leader rebuilds the panel and the laws; a law passed, revoked, no
// longer potential or changed in whether it may be passed rebuilds the
// laws.
//
// Characters are kept by id and resolved before use; a gone one is the null
// character.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/platform/point.h"
#include "engine/script/id.h"
#include "game/interface/domestic/domesticview.h"
#include "game/script/scope.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CCountry;

class CGovernmentView final : public CDomesticView
{
public:
    static constexpr int32_t SEAT_COUNT = 99;
    static constexpr int32_t CONSUL_SEAT = 98;
    static constexpr int32_t SEAT_PITCH = 17;
    static constexpr int32_t PARTY_COUNT = 5;

    CGovernmentView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CGovernmentView() override;

    void Show() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "GOVERNMENT"; }

    void RefreshLaws();
    // A successor's portrait: in a republic his name, the senators who
    // would back him and why, party by party; elsewhere who he is.
    CTooltipText GetSuccessorTooltip(CCharacter& successor) const;

    // The seats' parties as the chart colours them: for seats 0 to 97 the
    // party of each seat in order, -1 for a seat the colouring does not
    // reach; then the consul's seat, the ruler's party (-1 without ruler).
    // `seats` are the parties' seats, `rulerParty` the ruler's party or -1.
    static std::array<int32_t, SEAT_COUNT> ColourSeats(std::array<int32_t, PARTY_COUNT> seats, int32_t rulerParty);
    // The seats' places from the two blocks' anchors: ten rows of five, the
    // left block's first row without its last place, the right block's
    // without its first; the consul's seat at its own anchor.
    static std::array<CPoint, SEAT_COUNT> PlaceSeats(const CPoint& left, const CPoint& right, const CPoint& consul);

private:
    enum EPortrait : int32_t
    {
        RULER,
        SPOUSE,
        SUCCESSOR_1,
        SUCCESSOR_2,
        SUCCESSOR_3,
        LEADER_MILITARY,
        PORTRAIT_COUNT = LEADER_MILITARY + PARTY_COUNT
    };

    CCountry* GetCountry() const;
    void ShowRepublicSenate();
    void ShowMonarchyCourt();
    void ShowTribalClans();
    // The panel of the government's kind shown, the others hidden; null
    // without the window.
    CFixedWindow* ShowPanel(const char* panel);
    void CacheRulerAndSuccessors(CFixedWindow& panel, const char* rulerButton, const char* rulerLabel);
    void BuildSenateSeats();
    void PaintSenateSeats();
    void OnPortrait(int32_t portrait);
    // The character of a portrait now; the null character for none.
    CCharacter& GetPortraitCharacter(int32_t portrait) const;
    bool LawsChanged() const;
    template <typename T>
    void ForEachRow(const char* panel, const char* box, T&& visit) const;

    std::array<CMemberCallback, PORTRAIT_COUNT> m_portraitCallbacks;
    std::array<CId, 3> m_successors;
    std::array<CId, PARTY_COUNT> m_leaders;
    CId m_ruler;
    CScope m_lawScope;
    CScope m_rootScope;
    bool m_seatsBuilt = false;
};
