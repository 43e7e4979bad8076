// A country's budget ledger: per category of income (4) and expense (8), the
// running totals of the year and of the month, and those of the last
// completed month and year. The country books through it and rolls it when
// the month and the year change; the ledger never touches the treasury.
//
//     ledger = {
//         income = { 12.000 3.500 0.000 0.000 }
//         ...
//         lastmonthincome = 4.000
//         lastmonthexpense = 1.250
//     }
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <vector>

enum EIncomeCategory : int32_t
{
    INCOME_TAX = 0,
    INCOME_TRADE = 1,
    INCOME_TRIBUTE = 2,
    INCOME_EVENT = 3,
};
constexpr int32_t INCOME_CATEGORY_COUNT = 4;

enum EExpenseCategory : int32_t
{
    EXPENSE_ARMY_MAINTENANCE = 0,
    EXPENSE_FLEET_MAINTENANCE = 1,
    EXPENSE_ARMY = 2,
    EXPENSE_FLEET = 3,
    EXPENSE_BUILD = 4,
    EXPENSE_ACTION = 5,
    EXPENSE_EVENTS = 6,
    EXPENSE_TRIBUTE = 7,
};
constexpr int32_t EXPENSE_CATEGORY_COUNT = 8;

// The localised names of the categories ("INCOMETAX" ... "EXPENSETRIBUTE");
// the text of "NONE" for any other index.
std::string GetIncomeCategoryName(int32_t category);
std::string GetExpenseCategoryName(int32_t category);

class CLedger final : public CPersistent
{
public:
    CLedger();

    // Everything back to zero.
    void Reset();

    // The category must lie within the table.
    void AddIncome(int32_t category, CFixedPoint amount);
    void AddExpense(int32_t category, CFixedPoint amount);

    // Moves this month's bookings to last month's tables.
    void NewMonth();
    // Moves the year's bookings to last year's tables and clears the year's
    // and the month's.
    void NewYear();

    // The year so far.
    CFixedPoint GetIncomeSum() const;
    CFixedPoint GetExpenseSum() const;

    const std::vector<CFixedPoint>& GetIncome() const { return m_income; }
    const std::vector<CFixedPoint>& GetExpenses() const { return m_expenses; }
    const std::vector<CFixedPoint>& GetThisMonthIncome() const { return m_thisMonthIncome; }
    const std::vector<CFixedPoint>& GetThisMonthExpenses() const { return m_thisMonthExpenses; }
    const std::vector<CFixedPoint>& GetLastMonthIncome() const { return m_lastMonthIncome; }
    const std::vector<CFixedPoint>& GetLastMonthExpenses() const { return m_lastMonthExpenses; }
    const std::vector<CFixedPoint>& GetLastYearIncome() const { return m_lastYearIncome; }
    const std::vector<CFixedPoint>& GetLastYearExpenses() const { return m_lastYearExpenses; }
    CFixedPoint GetLastMonthIncomeTotal() const { return m_lastMonthIncomeTotal; }
    CFixedPoint GetLastMonthExpenseTotal() const { return m_lastMonthExpenseTotal; }
    CFixedPoint GetLastYearIncomeTotal() const { return m_lastYearIncomeTotal; }
    CFixedPoint GetLastYearExpenseTotal() const { return m_lastYearExpenseTotal; }

    void Write(CScriptWriter& writer) const override;
    // A table reads its numbers in place from the first entry on; numbers
    // beyond the table are ignored, entries without a number keep theirs.
    // Other keys are ignored.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Last year's totals become the sums of their tables.
    void OnReadEnd() override;

private:
    std::vector<CFixedPoint> m_lastMonthIncome;
    std::vector<CFixedPoint> m_lastMonthExpenses;
    std::vector<CFixedPoint> m_thisMonthIncome;
    std::vector<CFixedPoint> m_thisMonthExpenses;
    std::vector<CFixedPoint> m_lastYearIncome;
    std::vector<CFixedPoint> m_lastYearExpenses;
    std::vector<CFixedPoint> m_income;
    std::vector<CFixedPoint> m_expenses;
    CFixedPoint m_lastYearIncomeTotal;
    CFixedPoint m_lastYearExpenseTotal;
    CFixedPoint m_lastMonthIncomeTotal;
    CFixedPoint m_lastMonthExpenseTotal;
};
