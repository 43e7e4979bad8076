// Rows a window owns itself and shows in a list box: the list takes them
// out (without deleting them) and shows them again in the window's order.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/listbox.h"
#include "engine/gui/popupdialog.h"

#include <memory>
#include <vector>

template <typename T>
void ShowOwnedRows(CListBox& list, const std::vector<std::unique_ptr<T>>& entries)
{
    list.RemoveAllRows();
    std::vector<CListEntry*> rows;
    rows.reserve(entries.size());
    for (const auto& entry : entries)
        rows.push_back(entry.get());
    list.AddRows(rows);
}
