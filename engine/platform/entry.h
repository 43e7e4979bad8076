// The program entry's own steps, which the program (app/main.cpp) takes in
// its fixed start-up order: the intro movies, the log files, the mod named
// on the command line and the text database built from the localisation
// tables.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CException;
class CFileLog;
class CSystem;

// The program's start time in seconds: the engine time right after the
// system object is installed. The front end reads it to report how long the
// whole start took.
inline float ProgramStartTime = 0.0f;

// The external movie player and the command lines of the two intro movies.
inline constexpr const char* MOVIE_PLAYER_PATH = "movies\\binkplay.exe";
inline constexpr const char* INTRO_MOVIE_LOGO = "movies\\binkplay.exe movies\\vellmar.bik /C /I2 /R /D508 /B2";
inline constexpr const char* INTRO_MOVIE_GAME = "movies\\binkplay.exe movies\\game_intro.bik /C /I2 /R /D509 /B2";

// Plays a movie: starts the movie player with the command line and waits,
// looking every `pollInterval`, until it has ended. Without a player at
// MOVIE_PLAYER_PATH nothing is started and the call returns at once.
void RunMoviePlayer(CSystem& system, const std::string& commandLine,
                    std::chrono::milliseconds pollInterval = std::chrono::milliseconds(2000));

// The mod named on the command line: the argument after the first "-mod",
// trimmed, or the empty string when no mod is named. A name that would lead
// out of the "mod" folder (it holds a path separator or "..") is refused
// with a line on the error log, and the base game runs.
std::string GetModName(const std::vector<std::string>& arguments);

// The command-line option that shows the debugger output (the entries of the
// channels without a log file) on standard error.
inline constexpr const char* DEBUG_OUTPUT_OPTION = "-debugoutput";
bool HasDebugOutputOption(const std::vector<std::string>& arguments);

// The ten log files of the program, opened (emptied) in this order:
// game, ai, setup, error, system, memory, time, message, text and random
// under "logs\". Four channels reach files: Game (0x10002) game.log, Setup
// (0x10000) setup.log, Kestrowind Error (0x1000) error.log and Kernel
// Release (3) system.log; every other channel goes to the debugger output,
// and the six other files stay empty.
class CProgramLogs
{
public:
    static constexpr int32_t FILE_COUNT = 10;

    // Creates the files, installs the debugger output (writing to
    // `debugOutput`, or nowhere) as the default log, binds the four channels
    // and installs the log manager. Throws CFileException when a file cannot
    // be created.
    explicit CProgramLogs(std::ostream* debugOutput = nullptr);
    // Uninstalls the log manager with its bindings, then closes the files in
    // their order. The debugger output stays installed.
    ~CProgramLogs();

    CProgramLogs(const CProgramLogs&) = delete;
    CProgramLogs& operator=(const CProgramLogs&) = delete;

private:
    std::vector<std::unique_ptr<CFileLog>> m_files;
};

// Reads the ".csv" tables of the localisation folders (see
// ReadLocalisationTables), builds the text database for the language and
// installs it, then logs how long that took and how much memory it took.
// False, with nothing installed, when the folders hold no text at all.
// Throws CFileException when a listed table cannot be read.
bool LoadLocalisation(const std::string& baseFolder, const std::string& modFolder, int32_t modMode,
                      int32_t language);

// The start-up's answer to a localisation table that cannot be read: logs
// "File exception: " and the exception's text on the error channel and
// shows that same text in a box titled "Error!" with the exclamation icon
// (written to `fallback` when there is no desktop).
void ReportFileException(const CException& exception, std::ostream& fallback);

// Runs `save`, the saving of the settings at the end of a normal run. Any
// exception it throws, of whatever type, is caught, logged on the error
// channel and shown in a box titled "Error!" (written to `fallback` when there
// is no desktop), so that the player learns of it and the shut-down runs.
void SaveSettingsAtExit(const std::function<void()>& save, std::ostream& fallback);
