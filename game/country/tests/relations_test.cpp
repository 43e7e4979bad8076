/*
 * Exercises how a country books money, what it records about each other country, and how
 * alliances, claims, tributes and wars show in those records. The ledger tests book amounts, roll
 * month and year, and compare the tables. The relation tests make or read entries in the shared
 * diplomacy, check them through the records of the parties, and write them out again as text and
 * binary. The last tests compare a country's list of enemies with a plain walk of the database
 * after each change. The game date is shared state: truces and expiry are judged against it, so
 * some tests set it first.
 */
#include "countrysupport.h"

#include "engine/script/keywordids.h"
#include "game/military/war.h"

#include <gmock/gmock.h>

namespace
{
using countrytest::CountryTest;
using countrytest::Date;
using countrytest::WriteReadWrite;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Amounts are given as whole thousandths, so 1500 stands for 1.500 and the expected values are
// exact, with no rounding from floating point.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Gives plain integers in the same order, so that a whole table can be matched against ElementsAre
// in one line.
std::vector<int32_t> Thousandths(const std::vector<CFixedPoint>& values)
{
    std::vector<int32_t> result;
    for (const CFixedPoint value : values)
        result.push_back(value.GetThousandths());
    return result;
}

TEST_F(CountryTest, TheLedgerRollsMonthsAndYears)
{
    CLedger ledger;
    ledger.AddIncome(INCOME_TRADE, Fixed(1500));
    ledger.AddExpense(EXPENSE_BUILD, Fixed(250));
    // Closing the month moves its bookings to last month's tables and empties the current ones.
    // The running sum stays at 1.500, because it covers the year and not the month.
    ledger.NewMonth();
    EXPECT_THAT(Thousandths(ledger.GetLastMonthIncome()), ElementsAre(0, 1500, 0, 0));
    EXPECT_EQ(ledger.GetLastMonthIncomeTotal(), Fixed(1500));
    EXPECT_EQ(ledger.GetLastMonthExpenseTotal(), Fixed(250));
    EXPECT_THAT(Thousandths(ledger.GetThisMonthIncome()), ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(ledger.GetIncomeSum(), Fixed(1500));

    // December's bookings, then the first day of the year: month, then year.
    ledger.AddIncome(INCOME_TAX, Fixed(2000));
    // The month must close before the year: the 2.000 of tax first reaches last month's table,
    // then the year closes with 2.000 + 1.500 = 3.500. Closing the year sets the running sums to 0
    // but leaves last month's tables alone.
    ledger.NewMonth();
    ledger.NewYear();
    EXPECT_THAT(Thousandths(ledger.GetLastMonthIncome()), ElementsAre(2000, 0, 0, 0));
    EXPECT_THAT(Thousandths(ledger.GetLastYearIncome()), ElementsAre(2000, 1500, 0, 0));
    EXPECT_EQ(ledger.GetLastYearIncomeTotal(), Fixed(3500));
    EXPECT_EQ(ledger.GetLastYearExpenseTotal(), Fixed(250));
    EXPECT_EQ(ledger.GetIncomeSum(), Fixed(0));
    EXPECT_EQ(ledger.GetExpenseSum(), Fixed(0));
    EXPECT_EQ(GetIncomeCategoryName(INCOME_TRADE), "Trade");
    EXPECT_EQ(GetExpenseCategoryName(EXPENSE_TRIBUTE), "Tribute paid");
    // There are four income and eight expense categories, so 4 and 8 each lie one past the end.
    // Both lookups must answer with the same fallback name.
    EXPECT_EQ(GetIncomeCategoryName(4), GetExpenseCategoryName(8));
}

TEST_F(CountryTest, TheLedgerBlockReadsBackAsWritten)
{
    // An empty ledger still writes each table at full length, four columns for income and eight
    // for expenses. Only last month's totals get lines of their own.
    EXPECT_EQ(scripttest::WriteText(CLedger()),
              "income={\n0.000 0.000 0.000 0.000 }\n"
              "expense={\n0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n"
              "thismonthincome={\n0.000 0.000 0.000 0.000 }\n"
              "thismonthexpense={\n0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n"
              "lastmonthincometable={\n0.000 0.000 0.000 0.000 }\n"
              "lastmonthexpensetable={\n0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n"
              "lastyearincome={\n0.000 0.000 0.000 0.000 }\n"
              "lastyearexpense={\n0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n"
              "lastmonthincome=0.000\nlastmonthexpense=0.000\n");
    CLedger ledger;
    // The bookings put values into different tables: the negative tax and the tribute end up in
    // last month and last year, while the 33 booked after both roll-overs stays in the current
    // ones. The negative amount also checks that the sign survives.
    ledger.AddIncome(INCOME_TAX, Fixed(-1250));
    ledger.AddExpense(EXPENSE_TRIBUTE, Fixed(7));
    ledger.NewMonth();
    ledger.NewYear();
    ledger.AddIncome(INCOME_EVENT, Fixed(33));
    for (const bool binary : {false, true}) {
        // A new copy for each format, so that the binary pass cannot succeed on values left over
        // from the text pass.
        CLedger copy;
        const auto [first, second] = WriteReadWrite(ledger, copy, binary);
        EXPECT_EQ(first, second) << binary;
        // Last year's totals are not saved but follow from the tables.
        EXPECT_EQ(copy.GetLastYearIncomeTotal(), Fixed(-1250)) << binary;
    }
}

TEST_F(CountryTest, AShortOrLongLedgerTableKeepsItsSize)
{
    CLedger ledger;
    // Booked before reading to show what a short table leaves alone: two values are read into the
    // first two columns, and the fourth keeps its 5.000.
    ledger.AddIncome(INCOME_EVENT, Fixed(5000));
    scripttest::ReadText(ledger, "income = { 1.000 2.000 } lastyearexpense = { 1 1 1 1 1 1 1 1 1 1 } other = 3");
    EXPECT_THAT(Thousandths(ledger.GetIncome()), ElementsAre(1000, 2000, 0, 5000));
    // Ten ones were given for eight columns. The two extra are dropped, so the total is 8 x 1.000
    // = 8.000, and neither they nor the unknown key "other" cause an error line.
    EXPECT_EQ(ledger.GetLastYearExpenses().size(), 8u);
    EXPECT_EQ(ledger.GetLastYearExpenseTotal(), Fixed(8000));
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(CountryTest, RelationValuesAreClampedAndSavedToTheThousandth)
{
    CCountryRelation relation(CCountryTag("ALD", 1));
    // Values are held between -200 and 200; anything beyond is cut to the nearer bound, not
    // refused.
    relation.SetValue(Fixed(250000));
    EXPECT_EQ(relation.GetValue(), Fixed(200000));
    relation.SetValue(Fixed(-1000000));
    EXPECT_EQ(relation.GetValue(), Fixed(-200000));

    // The cases cover a fraction just below a whole number, the lower bound, and -0.500, whose
    // whole part is 0, so the minus sign has to be written on its own account.
    for (const auto& [value, text] : std::vector<std::pair<int32_t, std::string>>{
             {57999, "value=57.999\n"},
             {-500, "value=-0.500\n"},
             {12345, "value=12.345\n"},
             {-200000, "value=-200.000\n"}}) {
        relation.SetValue(Fixed(value));
        EXPECT_EQ(scripttest::WriteText(relation), text);
        for (const bool binary : {false, true}) {
            CCountryRelation copy(CCountryTag("ALD", 1));
            const auto [first, second] = WriteReadWrite(relation, copy, binary);
            EXPECT_EQ(first, second);
            EXPECT_EQ(copy.GetValue(), Fixed(value)) << value << binary;
        }
    }
    // Read values are clamped too; an older save's whole units read as such.
    scripttest::ReadText(relation, "value = 400");
    EXPECT_EQ(relation.GetValue(), Fixed(200000));
    scripttest::ReadText(relation, "value = -57");
    EXPECT_EQ(relation.GetValue(), Fixed(-57000));
}

TEST_F(CountryTest, RelationRecordsKeepDatesAccessAndTrade)
{
    CCountryRelation relation(CCountryTag("ALD", 1));
    relation.SetMilitaryAccess(true);
    relation.SetLastWar(Date("480.3.1"));
    relation.SetTrading(true);
    relation.SetTradeAccess(true);
    relation.SetLastSendDiplomat(Date("1.6.1")); // year 1: not written
    // Only what is set gets a line, apart from the value, which is written even at 0. The order of
    // the lines belongs to the writer: trade access comes before trade although it was set after
    // it.
    EXPECT_EQ(scripttest::WriteText(relation),
              "value=0.000\nmilitary_access=yes\nlast_war=\"480.3.1\"\ntrade_access=yes\ntrade=yes\n");
    for (const bool binary : {false, true}) {
        CCountryRelation copy(CCountryTag("ALD", 1));
        const auto [first, second] = WriteReadWrite(relation, copy, binary);
        EXPECT_EQ(first, second);
        EXPECT_TRUE(copy.HasMilitaryAccess());
        EXPECT_TRUE(copy.HasAgreement());
    }
    // The truce runs five years from the last war, to the hour.
    m_game.date = relation.GetLastWar();
    EXPECT_TRUE(relation.HasTruce());
    // Five years of 365 days are 5 x 365 x 24 = 43800 hours, so 43799 is the last hour inside the
    // truce. The end date itself is already outside.
    m_game.date = CDate::FromHours(relation.GetLastWar().GetHours() + 43799);
    EXPECT_TRUE(relation.HasTruce());
    m_game.date = relation.GetTruceEnd();
    EXPECT_FALSE(relation.HasTruce());
    relation.Reset();
    EXPECT_FALSE(relation.HasAgreement());
    EXPECT_EQ(relation.GetLastWar(), CDate());
}

using countrytest::DiplomacyTest;

TEST_F(DiplomacyTest, RelationsGoIntoTheRecordsOfBothParties)
{
    Make<CAllianceRelation>("ALD", "EAS", Date("470.1.1"));
    Make<CGuaranteeRelation>("ALD", "NOR", Date("470.1.1"));
    Make<CUnionRelation>("RED", "WES", Date("470.1.1"));
    Make<CCasusBelliRelation>("EAS", "ALD", Date("479.6.1"));
    // The second party pays the first: ALD's record says that the other pays, BAR's that the other
    // receives.
    Make<CTributeRelation>("ALD", "BAR", Date("470.1.1")).SetValue(Fixed(2500));
    Make<CWarningRelation>("WES", "ALD", Date("470.1.1"));

    EXPECT_TRUE(Record("ALD", "EAS").HasAlliance());
    EXPECT_TRUE(Record("EAS", "ALD").HasAlliance());
    EXPECT_TRUE(Record("ALD", "NOR").GuaranteesOther());
    EXPECT_TRUE(Record("NOR", "ALD").OtherGuarantees());
    EXPECT_FALSE(Record("NOR", "ALD").GuaranteesOther());
    EXPECT_TRUE(Record("RED", "WES").OtherIsJuniorPartner());
    EXPECT_TRUE(Record("WES", "RED").OtherIsSeniorPartner());
    // A casus belli belongs to the first party alone, so the record in the other direction must
    // not show one. It ends a year after its start.
    EXPECT_TRUE(Record("EAS", "ALD").HasCasusBelli());
    EXPECT_FALSE(Record("ALD", "EAS").HasCasusBelli());
    EXPECT_EQ(Record("EAS", "ALD").GetCasusBelliEnd(), Date("480.6.1"));
    EXPECT_TRUE(Record("ALD", "BAR").OtherPaysTribute());
    EXPECT_TRUE(Record("BAR", "ALD").OtherReceivesTribute());
    EXPECT_TRUE(Record("WES", "ALD").WarnedOther());
    EXPECT_TRUE(Record("ALD", "WES").OtherWarned());

    // Entries are written in the order they were made, and only the tribute carries a value.
    EXPECT_EQ(scripttest::WriteText(GetDiplomacy()),
              "alliance={\nfirst=\"ALD\"\nsecond=\"EAS\"\nstart_date=\"470.1.1\"\n}\n"
              "guarantee={\nfirst=\"ALD\"\nsecond=\"NOR\"\nstart_date=\"470.1.1\"\n}\n"
              "union={\nfirst=\"RED\"\nsecond=\"WES\"\nstart_date=\"470.1.1\"\n}\n"
              "casus_belli={\nfirst=\"EAS\"\nsecond=\"ALD\"\nstart_date=\"479.6.1\"\n}\n"
              "tribute={\nfirst=\"ALD\"\nsecond=\"BAR\"\nstart_date=\"470.1.1\"\nvalue=2.500\n}\n"
              "warning={\nfirst=\"WES\"\nsecond=\"ALD\"\nstart_date=\"470.1.1\"\n}\n");

    for (const bool binary : {false, true}) {
        const std::string written = countrytest::Written(GetDiplomacy(), binary);
        CDiplomacy copy;
        const auto [first, second] = WriteReadWrite(GetDiplomacy(), copy, binary);
        EXPECT_EQ(first, second) << binary;
        EXPECT_EQ(first, written);
        // The tribute was made fifth and reading keeps the order, so it stands at index 4. The
        // cast gives null for another kind of relation, and the assertion stops the test before
        // that is used.
        const auto* tribute = dynamic_cast<const CTributeRelation*>(copy.GetRelations()[4].get());
        ASSERT_NE(tribute, nullptr);
        EXPECT_EQ(tribute->GetValue(), Fixed(2500));
        copy.DeleteRelations();
    }
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(DiplomacyTest, ReadingKeepsExpiredCasusBelliForTheMonthlyCheckAndDropsUnknownCountries)
{
    // One year after 479.1.1 to the hour, the claim on EAS is at its very end and still counts,
    // while the one on NOR, begun a day earlier, has run out.
    m_game.date = CDate::FromHours(Date("479.1.1").GetHours() + CDiplomaticRelation::ONE_YEAR_HOURS);
    scripttest::ReadText(GetDiplomacy(), "casus_belli = { first = \"ALD\" second = \"EAS\" start_date = \"479.1.1\" }\n"
                                         "casus_belli = { first = \"ALD\" second = \"NOR\" start_date = \"478.12.31\" }\n"
                                         "alliance = { first = \"ALD\" second = \"QQQ\" start_date = \"470.1.1\" }\n"
                                         "tribute = { first = \"ALD\" second = \"EAS\" }\n"
                                         "history = { }\n"
                                         "treaty = { first = \"ALD\" }\n");
    const auto& relations = GetDiplomacy().GetRelations();
    // The claim that ran out a day ago stays, as in the game that was
    // saved, until the month's check ends it.
    ASSERT_EQ(relations.size(), 3u);
    EXPECT_EQ(relations[0]->GetSecond().GetLetters(), "EAS"); // exactly one year
    EXPECT_EQ(relations[1]->GetSecond().GetLetters(), "NOR");
    EXPECT_TRUE(relations[1]->IsExpired());
    // With the alliance dropped, the tribute moves up to third place. It was read without a value
    // or a start date and is kept with a value of 0.
    EXPECT_EQ(dynamic_cast<const CTributeRelation&>(*relations[2]).GetValue(), Fixed(0));
    // Two of the six entries are reported: the alliance with an unknown country and the unknown
    // kind "treaty". The "history" block is passed over without a message.
    EXPECT_THAT(ErrorLines(),
                ElementsAre("Diplomatic relation alliance between ALD and --- names no country; dropped\n",
                            "Unknown tag in diplomacy field in savegame <treaty>\n"));
    // The record of the claim's holder ends it. The list is held by reference, so the checks below
    // see it shrink from three entries to two.
    Record("ALD", "NOR").RemoveExpiredRelations();
    ASSERT_EQ(relations.size(), 2u);
    EXPECT_EQ(relations[0]->GetSecond().GetLetters(), "EAS");
}

TEST_F(DiplomacyTest, CancelledRelationsStayInForceButAreNotWritten)
{
    // A default date is still written for a relation, as 1.1.1, unlike the dates in a country's
    // record, which are left out in year 1.
    CAllianceRelation& alliance = Make<CAllianceRelation>("ALD", "EAS", CDate());
    alliance.SetCancelled(true);
    EXPECT_TRUE(Record("ALD", "EAS").HasAlliance());
    EXPECT_EQ(scripttest::WriteText(GetDiplomacy()), "");
    alliance.SetCancelled(false);
    EXPECT_EQ(scripttest::WriteText(GetDiplomacy()),
              "alliance={\nfirst=\"ALD\"\nsecond=\"EAS\"\nstart_date=\"1.1.1\"\n}\n");
}

TEST_F(DiplomacyTest, TheMonthlyCheckEndsExpiredRelationsOnce)
{
    Make<CGuaranteeRelation>("ALD", "EAS", Date("450.1.1"));
    Make<CCasusBelliRelation>("NOR", "EAS", Date("470.1.1"));
    Make<CWarningRelation>("RED", "WES", Date("470.1.1"));
    // The guarantor's record does not end it; the guaranteed country's does.
    Record("ALD", "EAS").RemoveExpiredRelations();
    EXPECT_EQ(GetDiplomacy().GetRelations().size(), 3u);
    // Each relation shows in two records, but only one side's check ends it: the guaranteed
    // country's for a guarantee, the holder's for a casus belli. Afterwards the guarantee must be
    // gone from both records.
    Record("EAS", "ALD").RemoveExpiredRelations();
    EXPECT_FALSE(Record("ALD", "EAS").HasAlliance() || Record("ALD", "EAS").GuaranteesOther());
    EXPECT_FALSE(Record("EAS", "ALD").OtherGuarantees());
    Record("NOR", "EAS").RemoveExpiredRelations();
    EXPECT_FALSE(Record("NOR", "EAS").HasCasusBelli());
    Record("WES", "RED").RemoveExpiredRelations();
    EXPECT_TRUE(Record("WES", "RED").OtherWarned()); // ten years: still in force
    EXPECT_EQ(GetDiplomacy().GetRelations().size(), 1u);
}
} // namespace

namespace
{
TEST_F(DiplomacyTest, NobodyIsAtWarWithTheEmptyTag)
{
    // Rebels, pirates and barbarians fight every country, but "---" is no
    // country; nor does it fight anyone.
    const CCountryTag none = GetCountryDatabase().FindTag("---");
    // The loop below fetches country 0 directly, so it must be the one behind the empty tag.
    ASSERT_EQ(none.GetIndex(), 0);
    for (const char* letters : {"REB", "PIR", "BAR", "ALD"}) {
        EXPECT_FALSE(Country(letters).IsAtWarWith(none)) << letters;
        EXPECT_FALSE(GetCountryDatabase().GetCountry(0)->IsAtWarWith(Tag(letters))) << letters;
    }
    // The counter-check: without these two lines the test would also pass if IsAtWarWith denied
    // every war.
    EXPECT_TRUE(Country("REB").IsAtWarWith(Tag("ALD")));
    EXPECT_TRUE(Country("ALD").IsAtWarWith(Tag("PIR")));
}
} // namespace

namespace
{
// The countries IsAtWarWith answers yes for, from a walk of the database.
std::vector<const CCountry*> PlainCountriesAtWar(const CCountry& country, bool normalOnly)
{
    // The result is in database order, and the vectors are compared element by element, so
    // GetCountriesAtWar has to list its countries in that order too.
    std::vector<const CCountry*> countries;
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t index = 0; index < database.GetCount(); ++index)
        if (const CCountry* other = database.GetCountry(index);
            other != nullptr && (!normalOnly || other->GetTag().IsNormalCountry()) && country.IsAtWarWith(other->GetTag()))
            countries.push_back(other);
    return countries;
}

TEST_F(DiplomacyTest, TheCountriesAtWarFollowEveryWarCivilWarRecordAndExchange)
{
    const CCountryDatabase& database = GetCountryDatabase();
    // One vector serves all the questions, so GetCountriesAtWar must replace what it holds;
    // appending would fail at the second enemy found.
    std::vector<const CCountry*> found;
    // Every country asks before and after each change, so that a list kept
    // from the last question must follow at once.
    const auto check = [&](const std::string& what) {
        for (int32_t index = 0; index < database.GetCount(); ++index)
            for (const bool normalOnly : {false, true}) {
                const CCountry& country = *database.GetCountry(index);
                country.GetCountriesAtWar(found, normalOnly);
                EXPECT_EQ(found, PlainCountriesAtWar(country, normalOnly))
                    << what << ": " << country.GetTag().GetLetters() << (normalOnly ? " normal only" : "");
            }
    };
    // This first round also makes each country answer once before anything changes, so that a kept
    // list exists which the later steps can make out of date.
    check("at peace");
    {
        CWar war;
        war.AddAttacker(Tag("ALD"));
        war.AddAttacker(Tag("RED"));
        war.AddDefender(Tag("EAS"));
        check("ALD and RED against EAS");
        // ALD is now an attacker in one war and a defender in the other, so its enemies must be
        // gathered from both, while its ally RED gains none from the second.
        CWar second;
        second.AddAttacker(Tag("WES"));
        second.AddDefender(Tag("ALD"));
        check("and WES against ALD");
        Country("NOR").SetCivilWarOpponent(Tag("ALD"));
        check("NOR in a civil war with ALD");
        // The opponent is replaced without being cleared in between: ALD has to leave the list in
        // the same step in which WES enters it.
        Country("NOR").SetCivilWarOpponent(Tag("WES"));
        check("NOR in a civil war with WES");
        Country("NOR").SetCivilWarOpponent(CCountryTag());
        check("NOR's civil war over");
        // From here the records are changed directly while both wars go on. Whatever IsAtWarWith
        // answers afterwards, the lists must agree with it.
        Record("RED", "EAS").Reset();
        check("RED's record of EAS reset");
        Record("EAS", "ALD") = Record("EAS", "WES");
        check("EAS's record of ALD given that of WES");
        Country("ALD").CreateRelations();
        check("ALD's records made anew");
    }
    // Both wars were destroyed at the end of the block above, with no other call to end them, and
    // the lists must have noticed.
    check("the wars over");

    CWar war;
    war.AddAttacker(Tag("ALD"));
    war.AddDefender(Tag("EAS"));
    check("ALD against EAS again");
    // After an exchange the countries' own tags name the other place.
    GetCountryDatabase().SwapCountries(Tag("EAS"), Tag("NOR"));
    check("EAS and NOR exchanged");
    // The first exchange is undone before the next, so that RED and WES change places with all
    // others back in their own.
    GetCountryDatabase().SwapCountries(Tag("EAS"), Tag("NOR"));
    GetCountryDatabase().SwapCountries(Tag("RED"), Tag("WES"));
    check("RED and WES exchanged");
    GetCountryDatabase().SwapCountries(Tag("RED"), Tag("WES"));
    check("exchanged back");
}
} // namespace
