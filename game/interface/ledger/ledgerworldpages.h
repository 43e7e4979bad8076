// The builders of the ledger's table pages that look beyond the player's
// own provinces and court: the countries of the world side by side, the
// characters abroad and from abroad, and the relations and wars.
//
//   0  every existing country: stability, income, manpower, treasury,
//      research (tag "Nation_Comparison"); keyed by its display name.
//   1  every existing country's level in each technology, the columns
//      sharing 450 pixels (tag "national_technologies"); no table without
//      technologies.
//   9  the player's men held or serving in another existing country: the
//      prisoners he lost and the envoys abroad.
//   10 the prisoners at his court and the men there serving another
//      country.
//   11 the country's rulers, oldest first: attributes, from, until.
//   20 the countries bound to the player by an alliance, tribute, access or
//      trade, with a mark per kind (tag "friendly_relations").
//   21 the countries at war or with a claim either way, and those under a
//      truce (tag "Hostile_relation").
//   22 every war between existing countries with attackers and defenders,
//      once by name (tag "Current_wars").
//
// The end date of an envoy's mission (pages 9 and 10) is read from the
// envoy's post only; every other post leaves the cell empty.
//
// Thread use: the main thread only.
#pragma once

#include "game/interface/ledger/ledgerpages.h"

class CCountry;

SLedgerTablePage BuildComparisonTable();
SLedgerTablePage BuildNationalTechnologyTable();
SLedgerTablePage BuildCharactersAwayTable(const CCountry& player);
SLedgerTablePage BuildForeignCharactersTable(const CCountry& player);
SLedgerTablePage BuildPreviousRulersTable(const CCountry& player);
SLedgerTablePage BuildFriendlyRelationsTable(const CCountry& player);
SLedgerTablePage BuildHostileRelationsTable(const CCountry& player);
SLedgerTablePage BuildCurrentWarsTable();

// The width of each technology column of page 1: 450 pixels shared.
int32_t TechnologyColumnWidth(int32_t technologies);
