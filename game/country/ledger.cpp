/*
 * Books a country's income and expenses by category and keeps them by month and year. Each booking
 * goes into the year's table and the month's table together; NewMonth and NewYear copy the running
 * tables into those of the last period, store their sums and clear the running ones. When a month
 * and a year end together, NewMonth has to run first, because NewYear clears the month's tables
 * without keeping them. Saving covers the tables and last month's totals; last year's totals are
 * worked out again after reading.
 */
#include "game/country/ledger.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/definitions/localise.h"
#include "game/map/valueblock.h"

#include <array>

namespace
{
// The position is the category number, so the order must follow EIncomeCategory; one string too
// few would still compile and leave a null pointer at the end.
constexpr std::array<const char*, INCOME_CATEGORY_COUNT> INCOME_KEYS = {"INCOMETAX", "INCOMETRADE", "INCOMETRIBUTE",
                                                                       "INCOMEEVENT"};
constexpr std::array<const char*, EXPENSE_CATEGORY_COUNT> EXPENSE_KEYS = {
    "EXPENSEAM", "EXPENSEFM", "EXPENSEARMY", "EXPENSEFLEET", "EXPENSEBUILD", "EXPENSEACTION", "EXPENSEEVENTS",
    "EXPENSETRIBUTE"};

template <size_t N>
std::string CategoryName(const std::array<const char*, N>& keys, int32_t category)
{
    // Income category 1 gives INCOMETRADE; 4 and -1 both give NONE.
    const char* key = category >= 0 && static_cast<size_t>(category) < N ? keys[static_cast<size_t>(category)] : "NONE";
    return Localise(key);
}

// Plain 32-bit sums of thousandths, wrapping.
CFixedPoint Add(CFixedPoint a, CFixedPoint b)
{
    // Added as unsigned because signed overflow is undefined: 2147483.647 plus 0.001 comes out as
    // -2147483.648.
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(static_cast<uint32_t>(a.GetThousandths()) + static_cast<uint32_t>(b.GetThousandths())));
}

CFixedPoint Sum(const std::vector<CFixedPoint>& table)
{
    CFixedPoint sum;
    for (const CFixedPoint value : table)
        sum = Add(sum, value);
    return sum;
}

void Zero(std::vector<CFixedPoint>& table)
{
    // Clears the values but keeps the size, since the bookings index straight into the table.
    std::fill(table.begin(), table.end(), CFixedPoint());
}

// Copies `from` into `to`; the total of `to`.
CFixedPoint Roll(std::vector<CFixedPoint>& from, std::vector<CFixedPoint>& to)
{
    // A copy, not a move: the source must keep its entries, since the caller clears it in place
    // and later bookings index into it again.
    to = from;
    return Sum(to);
}

void ReadTable(CScriptReader& reader, std::vector<CFixedPoint>& table)
{
    size_t next = 0;
    ReadValueBlock(reader, [&](const CToken& token) {
        CFixedPoint value;
        if (!ToFixedPoint(reader, token, value)) {
            // Returns without advancing, so the next good number takes this entry.
            reader.ReportMalformed();
            return;
        }
        // Surplus numbers are read but dropped. A block with 12.000 and 3.500 sets the first two
        // of the four income entries and leaves the other two alone.
        if (next < table.size())
            table[next] = value;
        ++next;
    });
}
} // namespace

std::string GetIncomeCategoryName(int32_t category)
{
    return CategoryName(INCOME_KEYS, category);
}

std::string GetExpenseCategoryName(int32_t category)
{
    return CategoryName(EXPENSE_KEYS, category);
}

CLedger::CLedger()
    : m_lastMonthIncome(INCOME_CATEGORY_COUNT),
      m_lastMonthExpenses(EXPENSE_CATEGORY_COUNT),
      m_thisMonthIncome(INCOME_CATEGORY_COUNT),
      m_thisMonthExpenses(EXPENSE_CATEGORY_COUNT),
      m_lastYearIncome(INCOME_CATEGORY_COUNT),
      m_lastYearExpenses(EXPENSE_CATEGORY_COUNT),
      m_income(INCOME_CATEGORY_COUNT),
      m_expenses(EXPENSE_CATEGORY_COUNT)
{
}

void CLedger::Reset()
{
    for (std::vector<CFixedPoint>* table : {&m_lastMonthIncome, &m_lastMonthExpenses, &m_thisMonthIncome,
                                            &m_thisMonthExpenses, &m_lastYearIncome, &m_lastYearExpenses, &m_income,
                                            &m_expenses})
        Zero(*table);
    m_lastYearIncomeTotal = CFixedPoint();
    m_lastYearExpenseTotal = CFixedPoint();
    m_lastMonthIncomeTotal = CFixedPoint();
    m_lastMonthExpenseTotal = CFixedPoint();
}

void CLedger::AddIncome(int32_t category, CFixedPoint amount)
{
    const auto c = static_cast<size_t>(category);
    m_income.at(c) = Add(m_income[c], amount);
    // NewMonth clears the month's table while the year's runs on: 12.000 in one month and 3.000 in
    // the next leave 15.000 for the year and 3.000 for the month.
    m_thisMonthIncome[c] = Add(m_thisMonthIncome[c], amount);
}

void CLedger::AddExpense(int32_t category, CFixedPoint amount)
{
    const auto c = static_cast<size_t>(category);
    m_expenses.at(c) = Add(m_expenses[c], amount);
    m_thisMonthExpenses[c] = Add(m_thisMonthExpenses[c], amount);
}

void CLedger::NewMonth()
{
    // Rolled before the clearing below, or last month's tables would be filled with zeros.
    m_lastMonthExpenseTotal = Roll(m_thisMonthExpenses, m_lastMonthExpenses);
    m_lastMonthIncomeTotal = Roll(m_thisMonthIncome, m_lastMonthIncome);
    Zero(m_thisMonthExpenses);
    Zero(m_thisMonthIncome);
}

void CLedger::NewYear()
{
    m_lastYearIncomeTotal = Roll(m_income, m_lastYearIncome);
    m_lastYearExpenseTotal = Roll(m_expenses, m_lastYearExpenses);
    Zero(m_expenses);
    Zero(m_thisMonthExpenses);
    Zero(m_income);
    Zero(m_thisMonthIncome);
}

CFixedPoint CLedger::GetIncomeSum() const
{
    return Sum(m_income);
}

CFixedPoint CLedger::GetExpenseSum() const
{
    return Sum(m_expenses);
}

void CLedger::Write(CScriptWriter& writer) const
{
    WriteFixedPointList(writer, KEYWORD_INCOME, m_income);
    WriteFixedPointList(writer, KEYWORD_EXPENSE, m_expenses);
    WriteFixedPointList(writer, KEYWORD_THISMONTHINCOME, m_thisMonthIncome);
    WriteFixedPointList(writer, KEYWORD_THISMONTHEXPENSE, m_thisMonthExpenses);
    WriteFixedPointList(writer, KEYWORD_LASTMONTHINCOMETABLE, m_lastMonthIncome);
    WriteFixedPointList(writer, KEYWORD_LASTMONTHEXPENSETABLE, m_lastMonthExpenses);
    WriteFixedPointList(writer, KEYWORD_LASTYEARINCOME, m_lastYearIncome);
    WriteFixedPointList(writer, KEYWORD_LASTYEAREXPENSE, m_lastYearExpenses);
    // The ids for last month's totals differ from those of its tables by the ending TABLE alone,
    // whereas the LASTYEAR ids stand for tables.
    writer.WriteFixedPoint(KEYWORD_LASTMONTHINCOME, m_lastMonthIncomeTotal);
    writer.WriteFixedPoint(KEYWORD_LASTMONTHEXPENSE, m_lastMonthExpenseTotal);
}

void CLedger::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_INCOME: ReadTable(reader, m_income); break;
    case KEYWORD_EXPENSE: ReadTable(reader, m_expenses); break;
    case KEYWORD_THISMONTHINCOME: ReadTable(reader, m_thisMonthIncome); break;
    case KEYWORD_THISMONTHEXPENSE: ReadTable(reader, m_thisMonthExpenses); break;
    case KEYWORD_LASTMONTHINCOMETABLE: ReadTable(reader, m_lastMonthIncome); break;
    case KEYWORD_LASTMONTHEXPENSETABLE: ReadTable(reader, m_lastMonthExpenses); break;
    case KEYWORD_LASTYEARINCOME: ReadTable(reader, m_lastYearIncome); break;
    case KEYWORD_LASTYEAREXPENSE: ReadTable(reader, m_lastYearExpenses); break;
    case KEYWORD_LASTMONTHINCOME: reader.ReadFixedPoint(m_lastMonthIncomeTotal); break;
    case KEYWORD_LASTMONTHEXPENSE: reader.ReadFixedPoint(m_lastMonthExpenseTotal); break;
    default: reader.SkipBlock(); break;
    }
}

void CLedger::OnReadEnd()
{
    // These totals have no key of their own in the save. Last month's do, so they are taken as
    // read and not summed again.
    m_lastYearIncomeTotal = Sum(m_lastYearIncome);
    m_lastYearExpenseTotal = Sum(m_lastYearExpenses);
}
