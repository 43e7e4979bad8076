/*
 * Turns script files into lesson objects and drives one of them at a time against a screen.
 * Loading fills a list whose order fixes the lesson indices; starting a lesson starts its first
 * page, and each later update passes from runner to lesson to current page. The answer comes back
 * reversed: a page answers true while it goes on, a lesson or the runner answers true once it is
 * over. StartLesson must come before Update has anything to do.
 */
#include "game/interface/frontend/tutorial/tutorial.h"

#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/country/countrydatabase.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/map/valueblock.h"

#include <algorithm>
#include <string>
#include <vector>

// --- The lesson ---------------------------------------------------------------------

void CTutorialLesson::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_COUNTRY: {
        // A tag the database does not hold leaves "---".
        std::string letters;
        reader.ReadString(letters);
        m_country = GetCountryDatabase().FindTag(letters);
        break;
    }
    case KEYWORD_TITLE: reader.ReadString(m_title); break;
    case KEYWORD_DESC: reader.ReadString(m_desc); break;
    case KEYWORD_TUTORIAL_WINDOW: reader.ReadString(m_tutorialWindow); break;
    case KEYWORD_EXCLUSIVE: m_exclusive = reader.GetValue().GetTextView() == "yes"; break;
    case KEYWORD_INTERACTIVE: m_interactive = reader.GetValue().GetTextView() == "yes"; break;
    case KEYWORD_SAVE_GAME: reader.ReadString(m_saveGame); break;
    // The settings are passed in when the page is built, so the order of keys in the file matters:
    // an "exclusive" written after a page affects only later pages. A page whose block fails to
    // read is dropped, and the following pages move up one index.
    case KEYWORD_PAGE: {
        // The page starts from the lesson's settings as they stand now.
        auto page = std::make_unique<CTutorialPage>(m_tutorialWindow, m_exclusive, m_interactive, m_country);
        if (ReadObjectBlock(reader, *page))
            m_pages.push_back(std::move(page));
        break;
    }
    default: reader.SkipBlock(); break;
    }
}

// "tut1.tarn" passes; "sub/x.tarn" fails on its separator, "C:x" on the colon, and "a..b" on the
// last test.
bool CTutorialLesson::IsSafeSaveName(const std::string& name)
{
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

void CTutorialLesson::Start(CIdler& screen)
{
    m_currentPage = 0;
    if (!m_pages.empty())
        m_pages.front()->Start(screen);
}

// With two pages, the end of page 0 starts page 1 and answers false; the end of page 1 makes the
// index 2, equal to the count, and answers true. A lesson without pages starts at 0 of 0, so its
// first update already answers true.
bool CTutorialLesson::Update(CIdler& screen)
{
    const int32_t count = GetPageCount();
    if (m_currentPage < 0)
        return false;
    if (m_currentPage >= count)
        return m_currentPage == count;
    if (GetPage(m_currentPage).Update())
        return false;
    // The old page ends before the next starts, so two pages are never running together.
    GetPage(m_currentPage).End();
    if (++m_currentPage == count)
        return true;
    GetPage(m_currentPage).Start(screen);
    return false;
}

void CTutorialLesson::End(CIdler& screen)
{
    // After the last page the index equals the count, and there is no page left to end.
    if (m_currentPage >= 0 && m_currentPage < GetPageCount())
        GetPage(m_currentPage).End();
    screen.HandleCommand("close_all", "", "", 0);
}

// --- The runner ---------------------------------------------------------------------

CTutorial::CTutorial(CIdler* screen) : m_screen(screen)
{
    LoadLessons();
}

CTutorial::~CTutorial()
{
    // The pages close their windows as they go.
    m_lessons.clear();
}

void CTutorial::LoadLessons()
{
    std::vector<std::string> names;
    const CList<std::string> files = FileSystem::GetFiles(FOLDER, ".txt", false);
    for (auto* node = files.GetHead(); node != nullptr; node = node->GetNext())
        names.push_back(node->GetValue());
    // Byte-wise, so that the lesson numbers never depend on the machine.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = std::string(FOLDER) + "\\" + name;
        auto lesson = std::make_unique<CTutorialLesson>();
        try {
            CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
            reader.Read(*lesson);
            if (!reader.HasNoErrors())
                TARN_LOG(LOG_ERROR) << "Tutorial lesson " << path << ":\n" << reader.GetErrors();
        } catch (const CException& error) {
            TARN_LOG(LOG_ERROR) << "Tutorial lesson " << path << " could not be read: " << error.GetText() << "\n";
        }
        // Added even after a failed read, so that a broken file keeps its place and the lessons
        // behind it keep their numbers.
        m_lessons.push_back(std::move(lesson));
    }
}

void CTutorial::StartLesson(int32_t index)
{
    if (m_lessons.empty() || m_screen == nullptr)
        return;
    // The check above guarantees at least one lesson, which the clamp's upper bound needs. With
    // two lessons, 7 becomes 1 and -3 becomes 0.
    index = std::clamp(index, 0, GetLessonCount() - 1);
    m_finished = false;
    // Ending comes first because it sends "close_all", which would otherwise reach the screen
    // after the new lesson's opening commands.
    if (m_currentLesson != -1)
        m_lessons[static_cast<size_t>(m_currentLesson)]->End(*m_screen);
    m_lessons[static_cast<size_t>(index)]->Start(*m_screen);
    m_currentLesson = index;
}

bool CTutorial::Update()
{
    // A finished lesson is not updated again; the answer stays true until StartLesson clears the
    // flag.
    if (m_currentLesson == -1 || m_finished || m_screen == nullptr)
        return m_finished;
    if (m_lessons[static_cast<size_t>(m_currentLesson)]->Update(*m_screen)) {
        m_finished = true;
        return true;
    }
    return false;
}

bool CTutorial::IsInteractive() const
{
    if (m_currentLesson == -1)
        return true;
    const CTutorialLesson& lesson = *m_lessons[static_cast<size_t>(m_currentLesson)];
    const int32_t page = lesson.GetCurrentPage();
    if (page < 0 || page >= lesson.GetPageCount())
        return true;
    return lesson.GetPage(page).IsInteractive();
}

CTutorialLesson* CTutorial::GetLesson(int32_t number) const
{
    if (number < 1 || number > GetLessonCount())
        return nullptr;
    return m_lessons[static_cast<size_t>(number - 1)].get();
}

void InstallTutorial()
{
    CInGameIdler::SetTutorialMaker([](CInGameIdler& screen, int32_t lesson) -> std::unique_ptr<IInGameTutorial> {
        auto tutorial = std::make_unique<CTutorial>(&screen);
        // The first page starts here, before the screen has received the runner.
        tutorial->StartLesson(lesson);
        return tutorial;
    });
}
