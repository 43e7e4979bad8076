/*
 * Builds, names, saves and reads back the posts that characters hold. Loading starts with
 * CreateJob, which makes an empty job of the kind the keyword names; HandleToken then fills it key
 * by key, a kind with its own keys taking those and passing the rest to CJob, which hands unknown
 * ones to CPersistent. Write puts the shared keys first and the kind's own after them. Office
 * titles hang on one virtual, GetTitleType, whose answer CJob::GetTitle looks up in the title
 * database. A unit job read from a save is complete only after Bind, because its navy flag is not
 * written.
 */
#include "game/character/job.h"

#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/scriptvalues.h"
#include "game/character/title.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/definitions/defines.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/military/unit.h"

namespace
{
// constinit forces constant initialisation, so the owner is ready before any dynamic initialiser
// in another source file could ask for the null job.
constinit CSingletonOwner<CNullJob> g_nullJob;

} // namespace

CJob::CJob(const CCharacter& holder, const CCountryTag& country, const CDate& today)
    : m_holder(MakeCharacterRef(holder)), m_country(country), m_startDate(today)
{
}

const CTitle& CJob::GetTitle() const
{
    return CTitleDatabase::GetInstance().GetTitleByType(GetTitleType());
}

std::string CJob::GetOfficeName(const std::string& culture) const
{
    return GetTitle().GetNameForCulture(culture);
}

void CJob::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_WHO, m_country.GetLetters());
    writer.WriteKeyedId(KEYWORD_CHARACTER, m_holder.GetId());
    writer.WriteString(KEYWORD_START_DATE, m_startDate.ToString());
}

void CJob::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_WHO:
    // Accepted on reading as a second name for the same field; Write only puts out "who".
    case KEYWORD_EMPLOYER_COUNTRY:
        ReadTagValue(reader, m_country);
        break;
    case KEYWORD_CHARACTER:
        ReadIdRefValue(reader, m_holder);
        break;
    case KEYWORD_START_DATE:
        ReadDateValue(reader, m_startDate);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

CCountryJob::CCountryJob(const CCharacter& holder, const CCountryTag& country, const CTechnology& technology,
                         const CDate& today)
    : CJob(holder, country, today), m_technology(&technology)
{
}

int32_t CCountryJob::GetKeyword() const
{
    return KEYWORD_COUNTRY_JOB;
}

int32_t CCountryJob::GetTitleType() const
{
    // Title types for technologies start at 1, so index 0 gives type 1. A job whose technology is
    // not set answers 16, which names no office.
    return m_technology != nullptr ? m_technology->GetIndex() + 1 : NO_TITLE_TYPE;
}

std::string CCountryJob::GetKindKey() const
{
    return "job_" + (m_technology != nullptr ? m_technology->GetName() : std::string());
}

void CCountryJob::Write(CScriptWriter& writer) const
{
    CJob::Write(writer);
    if (m_technology != nullptr)
        writer.WriteString(KEYWORD_TECHNOLOGY, m_technology->GetName());
}

void CCountryJob::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_TECHNOLOGY) {
        CJob::HandleToken(reader, keyId);
        return;
    }
    // The save holds the technology's name, not its index, so the pointer is found again here. An
    // unknown name leaves it null, and the job then has no office title and writes no technology
    // key.
    m_technology = GetTechnologyDatabase().GetTechnology(std::string(reader.GetValue().GetTextView()));
    if (m_technology == nullptr)
        reader.ReportMalformed();
}

CProvinceJob::CProvinceJob(const CCharacter& holder, const CCountryTag& country, std::string region,
                           const CDate& today)
    : CJob(holder, country, today), m_region(std::move(region))
{
}

int32_t CProvinceJob::GetKeyword() const
{
    return KEYWORD_PROVINCE_JOB;
}

int32_t CProvinceJob::GetTitleType() const
{
    return TITLE_GOVERNOR;
}

std::string CProvinceJob::GetOfficeName(const std::string& culture) const
{
    // The \xA7 escape ends at Y and W because they are not hexadecimal digits; a letter from A to
    // F straight after it would be read as part of the escape.
    return CJob::GetOfficeName(culture) + ": \xA7Y" + Localise(m_region) + "\xA7W";
}

void CProvinceJob::Write(CScriptWriter& writer) const
{
    CJob::Write(writer);
    writer.WriteString(KEYWORD_REGION, m_region);
}

void CProvinceJob::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_REGION)
        reader.ReadString(m_region);
    else
        CJob::HandleToken(reader, keyId);
}

CUnitJob::CUnitJob(const CCharacter& holder, const CCountryTag& country, const CIdRef& unit, bool navy,
                   const CDate& today)
    : CJob(holder, country, today), m_unit(unit), m_navy(navy)
{
}

int32_t CUnitJob::GetKeyword() const
{
    return KEYWORD_UNIT_JOB;
}

CUnit* CUnitJob::ResolveTarget()
{
    return m_unit.Resolve<CUnit>();
}

void CUnitJob::Bind(const CCharacter& holder)
{
    // A unit that does not resolve leaves both the flag and the unit untouched, so calling this
    // before the units are registered has no effect. Until it succeeds, a loaded job keeps m_navy
    // false and answers as a general.
    if (CUnit* unit = ResolveTarget()) {
        m_navy = unit->IsNavy();
        unit->BindLeader(CIdRef(holder.GetId(), holder.GetName()));
    }
}

int32_t CUnitJob::GetTitleType() const
{
    return m_navy ? TITLE_ADMIRAL : TITLE_GENERAL;
}

std::string CUnitJob::GetOfficeName(const std::string& culture) const
{
    return CJob::GetOfficeName(culture) + ": \xA7Y" + m_unit.GetName() + "\xA7W";
}

void CUnitJob::Write(CScriptWriter& writer) const
{
    CJob::Write(writer);
    writer.WriteKeyedId(KEYWORD_UNIT, m_unit.GetId());
}

void CUnitJob::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_UNIT)
        ReadIdRefValue(reader, m_unit);
    else
        CJob::HandleToken(reader, keyId);
}

CDiploJob::CDiploJob(const CCharacter& holder, const CCountryTag& employer, const CCountryTag& host,
                     const CDate& today)
    : CJob(holder, employer, today), m_host(host)
{
    // The define is in thousandths and the division drops the fraction: 1825500 gives 1825 days.
    const int32_t days = GetDefines().GetCharacter(13).GetThousandths() / 1000;
    // The addition is made on unsigned values, where passing the top of the range wraps instead of
    // being undefined.
    m_endDate = CDate::FromHours(static_cast<int32_t>(static_cast<uint32_t>(today.GetHours()) +
                                                      static_cast<uint32_t>(days * CDate::kHoursPerDay)));
}

int32_t CDiploJob::GetKeyword() const
{
    return KEYWORD_DIPLO_JOB;
}

std::string CDiploJob::GetOfficeName(const std::string& culture) const
{
    const std::string key = "diplo_job_" + culture;
    const std::string text = Localise(key);
    // Getting the key itself back is taken to mean that the culture has no text of its own, and
    // the general "diplo_job" text is used.
    return text != key ? text : Localise("diplo_job");
}

void CDiploJob::Write(CScriptWriter& writer) const
{
    CJob::Write(writer);
    writer.WriteString(KEYWORD_COUNTRY, m_host.GetLetters());
    // Here the plain date key carries the end of the stay; the start is already written by CJob
    // under its own key.
    writer.WriteString(KEYWORD_DATE, m_endDate.ToString());
}

void CDiploJob::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_COUNTRY)
        ReadTagValue(reader, m_host);
    else if (keyId == KEYWORD_DATE)
        ReadDateValue(reader, m_endDate);
    else
        CJob::HandleToken(reader, keyId);
}

CNullJob& CNullJob::GetInstance()
{
    return g_nullJob.Get();
}

int32_t CNullJob::GetKeyword() const
{
    return KEYWORD_NULL_JOB;
}

bool IsJobKeyword(int32_t keywordId)
{
    // Relies on the four job keywords having neighbouring ids, with the country job first and the
    // diplomat's last. A new kind needs an id inside this range and a case in CreateJob.
    return keywordId >= KEYWORD_COUNTRY_JOB && keywordId <= KEYWORD_DIPLO_JOB;
}

std::unique_ptr<CJob> CreateJob(int32_t keywordId)
{
    switch (keywordId) {
    case KEYWORD_COUNTRY_JOB:
        return std::make_unique<CCountryJob>();
    case KEYWORD_PROVINCE_JOB:
        return std::make_unique<CProvinceJob>();
    case KEYWORD_UNIT_JOB:
        return std::make_unique<CUnitJob>();
    case KEYWORD_DIPLO_JOB:
        return std::make_unique<CDiploJob>();
    default:
        return nullptr;
    }
}
