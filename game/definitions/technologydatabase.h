// The technologies, the technology groups and the inventions, read in three
// phases at start-up, each at its own place in the application's load order:
//
// 1. "technology.txt" of the common folder, first of all the databases: the
//    groups, the table of technologies with the file of each, and the
//    invention files. Every technology appends two modifier kinds, and the
//    kinds table must be complete before any modifier is made.
// 2. After the governments: each technology's file, whose levels name
//    buildings and governments and load unit types.
// 3. Late (after the objectives): the invention files.
//
//     invention = "inventions\land_inventions.txt"
//     groups = { western = 1.0 nomad = 0.5 }
//     tables = {
//         land_tech = "technologies\land.txt"
//         naval_tech = { technology = { average_year = 450 } }
//     }
//
// Type names become keywords in load order and their ids travel in binary
// messages, so every machine must load the same files in the same order.
//
// Thread use: the main thread only; read-only after phase 3.
#pragma once

#include "game/definitions/namehash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CInvention;
class CScriptReader;
class CTechnology;
class CTechnologyGroup;

class CTechnologyDatabase
{
public:
    CTechnologyDatabase();
    ~CTechnologyDatabase();

    CTechnologyDatabase(const CTechnologyDatabase&) = delete;
    CTechnologyDatabase& operator=(const CTechnologyDatabase&) = delete;

    // Phase 1, once, on the empty database: reads "technology.txt" and logs
    // every technology, every group and every unit type made so far on the
    // setup channel.
    void Load(CScriptReader& reader);
    // Phase 2: every technology with a file of its own reads it.
    void LoadTechnologyFiles();
    // Phase 3: reads the invention files, then lists every invention with
    // the levels its conditions test and resolves the inventions each one
    // takes away.
    void LoadInventions();

    // The technology, group or invention read last under exactly this name,
    // or null.
    CTechnology* GetTechnology(const std::string& name) const;
    CTechnologyGroup* GetTechnologyGroup(const std::string& name) const;
    CInvention* GetInvention(const std::string& name) const;

    // Technologies are numbered from 0; null for an index outside the table.
    CTechnology* GetTechnologyByIndex(int32_t index) const;
    int32_t GetTechnologyCount() const { return static_cast<int32_t>(m_technologies.size()); }
    // The names in index order.
    std::vector<std::string> GetTechnologyNames() const;

    // The groups in index order, the null group first.
    const std::vector<CTechnologyGroup*>& GetTechnologyGroups() const { return m_groups; }

    // Save games refer to inventions by index: one outside the table gives
    // the null invention and an error line.
    CInvention& GetInventionByIndex(int32_t index) const;
    // The null invention included.
    int32_t GetInventionCount() const { return static_cast<int32_t>(m_inventions.size()); }
    // The invention files in the order of "technology.txt".
    const std::vector<std::string>& GetInventionFiles() const { return m_inventionFiles; }

    // The number of the next unit type a technology level enables: 1 for
    // the first, then counting on.
    int32_t TakeUnitTypeNumber() { return m_nextUnitTypeNumber++; }

private:
    void ReadGroups(CScriptReader& reader);
    void ReadTables(CScriptReader& reader);
    void AddGroup(CScriptReader& reader);
    void AddTechnology(CScriptReader& reader);
    void LogPhaseOne() const;

    bool m_loaded = false;
    // The file of each technology by index; empty for a technology whose
    // block stood in "technology.txt".
    std::vector<std::string> m_technologyFiles;
    std::vector<std::string> m_inventionFiles;
    std::vector<std::unique_ptr<CTechnology>> m_technologies;
    CNameHash<CTechnology> m_technologyNames;
    std::vector<CTechnologyGroup*> m_groups;
    std::vector<std::unique_ptr<CTechnologyGroup>> m_ownedGroups;
    CNameHash<CTechnologyGroup> m_groupNames;
    std::vector<CInvention*> m_inventions;
    std::vector<std::unique_ptr<CInvention>> m_ownedInventions;
    CNameHash<CInvention> m_inventionNames;
    int32_t m_nextUnitTypeNumber = 1;
};

// The database, made empty on first use.
CTechnologyDatabase& GetTechnologyDatabase();
// Deletes the database with its technologies, groups and inventions, and the
// null group and null invention (shut-down).
void DestroyTechnologyDatabase();
