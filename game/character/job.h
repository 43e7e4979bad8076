// Jobs: the one post a character holds in the service of a country. A
// technology office ("country_job"), the governorship of a region
// ("province_job"), the command of an army or navy ("unit_job") or a
// diplomat's post abroad ("diplo_job"); a character without a post holds the
// shared null job. The job knows its holder, the country whose post it is
// and since when it is held, and it answers the post's title.
//
// A character writes a real job as a block named by the job's keyword:
//
//     country_job = { who = "ROM" character = { id = 7 type = 44 }
//                     start_date = "450.1.1" technology = "land_tech" }
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/character/characterref.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CTechnology;
class CTitle;
class CUnit;

class CJob : public CPersistent
{
public:
    // The post of the holder for the country, held from today.
    CJob(const CCharacter& holder, const CCountryTag& country, const CDate& today);
    ~CJob() override = default;

    CJob(const CJob&) = delete;
    CJob& operator=(const CJob&) = delete;

    const CCharacterRef& GetHolder() const { return m_holder; }
    const CCountryTag& GetCountry() const { return m_country; }
    // The post's country takes another tag (a change of tags).
    void SetCountry(const CCountryTag& country) { m_country = country; }
    const CDate& GetStartDate() const { return m_startDate; }

    // False for the null job only.
    virtual bool IsValid() const { return true; }
    virtual bool IsCountryJob() const { return false; }
    virtual bool IsProvinceJob() const { return false; }
    virtual bool IsUnitJob() const { return false; }
    virtual bool IsDiploJob() const { return false; }
    // Still his post: a governorship while the country's governor of the
    // region is he; every other post always.
    virtual bool IsCurrent() const { return true; }
    // What the post brings him each month: a governor the corruption share
    // of the base tax of the region's provinces the country controls; the
    // other posts nothing.
    virtual CFixedPoint GetMonthlyIncome() const { return CFixedPoint(); }
    // The keyword that names the job's block.
    virtual int32_t GetKeyword() const = 0;
    // The post now held by the holder ties itself to what it is about: a
    // unit post makes him the unit's leader. Nothing for other posts.
    virtual void Bind(const CCharacter& /*holder*/) {}
    // The title type of the post's office title (ETitleType); 16 names none.
    virtual int32_t GetTitleType() const { return NO_TITLE_TYPE; }
    // The office title of the post; the null title where there is none.
    const CTitle& GetTitle() const;
    // "job" and the kind: "job_land_tech", "job_province", "job_army" ...
    virtual std::string GetKindKey() const { return "job"; }
    // The office as shown, for a country of the culture: the office
    // title's name and what the post is about.
    virtual std::string GetOfficeName(const std::string& culture) const;
    // The office's title as the post's country names it; an envoy's post
    // is named as his office, the null job not at all.
    virtual std::string GetOfficeTitleName() const;

    // "who", "character", "start_date", then the kind's own keys.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    static constexpr int32_t NO_TITLE_TYPE = 16;
    // An empty job for reading: the null character for the null country.
    CJob() = default;

private:
    CCharacterRef m_holder;
    CCountryTag m_country;
    CDate m_startDate;
};

// The leader of one technology of the country.
class CCountryJob final : public CJob
{
public:
    CCountryJob(const CCharacter& holder, const CCountryTag& country, const CTechnology& technology,
                const CDate& today);
    CCountryJob() = default;

    const CTechnology* GetTechnology() const { return m_technology; }
    bool IsCountryJob() const override { return true; }
    int32_t GetKeyword() const override;
    // The technology's index + 1 (1 to 5).
    int32_t GetTitleType() const override;
    std::string GetKindKey() const override;
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    const CTechnology* m_technology = nullptr;
};

// The governor of a region of the map.
class CProvinceJob final : public CJob
{
public:
    CProvinceJob(const CCharacter& holder, const CCountryTag& country, std::string region, const CDate& today);
    CProvinceJob() = default;

    const std::string& GetRegion() const { return m_region; }
    bool IsProvinceJob() const override { return true; }
    bool IsCurrent() const override;
    CFixedPoint GetMonthlyIncome() const override;
    int32_t GetKeyword() const override;
    int32_t GetTitleType() const override;
    std::string GetKindKey() const override { return "job_province"; }
    std::string GetOfficeName(const std::string& culture) const override;
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::string m_region;
};

// The commander of an army or a navy, by the unit's id.
class CUnitJob final : public CJob
{
public:
    CUnitJob(const CCharacter& holder, const CCountryTag& country, const CIdRef& unit, bool navy,
             const CDate& today);
    CUnitJob() = default;

    const CIdRef& GetUnit() const { return m_unit; }
    // The commanded unit, looked up again by its id and kept as the
    // reference's cached pointer; null when no unit is registered under it.
    CUnit* ResolveTarget();
    bool IsNavy() const { return m_navy; }
    bool IsUnitJob() const override { return true; }
    int32_t GetKeyword() const override;
    // The unit takes him as its leader and the post learns its kind.
    void Bind(const CCharacter& holder) override;
    // 7 for an army, 8 for a navy.
    int32_t GetTitleType() const override;
    std::string GetKindKey() const override { return m_navy ? "job_navy" : "job_army"; }
    std::string GetOfficeName(const std::string& culture) const override;
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CIdRef m_unit;
    // Derived from the unit, not saved: given when the post is made; a job
    // read from a save learns it when it is bound to its unit again.
    bool m_navy = false;
};

// A diplomat living in a host country until the end date.
class CDiploJob final : public CJob
{
public:
    // Ends after character define 13 / 1000 whole days.
    CDiploJob(const CCharacter& holder, const CCountryTag& employer, const CCountryTag& host, const CDate& today);
    CDiploJob() = default;

    const CCountryTag& GetHost() const { return m_host; }
    const CDate& GetEndDate() const { return m_endDate; }
    bool IsDiploJob() const override { return true; }
    int32_t GetKeyword() const override;
    int32_t GetTitleType() const override { return TITLE_TYPE_DIPLOMAT; }
    std::string GetKindKey() const override { return "job_diplomat"; }
    std::string GetOfficeName(const std::string& culture) const override;
    std::string GetOfficeTitleName() const override;
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    static constexpr int32_t TITLE_TYPE_DIPLOMAT = 9;
    CCountryTag m_host;
    CDate m_endDate;
};

// The post of nobody: the job of every character without a post.
class CNullJob final : public CJob
{
public:
    CNullJob() = default;
    // The shared null job, made on first use.
    static CNullJob& GetInstance();

    bool IsValid() const override { return false; }
    int32_t GetKeyword() const override;
    std::string GetKindKey() const override { return "job_null"; }
    std::string GetOfficeName(const std::string&) const override { return std::string(); }
    std::string GetOfficeTitleName() const override { return std::string(); }
};

// --- Who may hold a post, and the offices' names (jobrules.cpp) ---
// Living, of age, free and acting for the country.
bool IsAvailableForPost(const CCharacter& character, const CCountryTag& country);
// Available, and able to be granted the office's title when there is one
// (a technology's office, a unit's command: an admiral's for a navy, a
// general's for an army; a governorship).
bool CanHoldTechOffice(const CCharacter& character, const CCountryTag& country, const CTechnology& technology);
bool CanCommandUnit(const CCharacter& character, const CCountryTag& country, bool navy);
bool CanAppointGovernor(const CCharacter& character, const CCountryTag& country, const std::string& region);
// A man of the country, available and without a post or a court or senate
// title, who neither rules nor (in a republic) leads a party or stands for
// election while the ruler's term ends within 40 days, nor is a tribe's
// clan chief or one of a monarchy's first three heirs.
bool CanActAsEnvoy(const CCharacter& character, const CCountryTag& country);
// The office titles as the country names them.
std::string GetTechOfficeTitleName(const CCountryTag& country, const CTechnology& technology);
std::string GetGovernorTitleName(const CCountryTag& country);
std::string GetCommanderTitleName(const CCountryTag& country, bool navy);

// True for the four keywords of real jobs.
bool IsJobKeyword(int32_t keywordId);
// An empty job of the keyword's kind for reading; null for any other
// keyword.
std::unique_ptr<CJob> CreateJob(int32_t keywordId);
