// Severity of a log line; lower is more severe. A line is shown when its level is at or below the
// threshold.
#pragma once

namespace Vessiklog {

struct LogLevel {
  enum : int { Always = 0, Error = 1, Warning = 2, Info = 3, Debug = 4 };
};

// The threshold a master log starts with: every level up to Info is shown.
inline constexpr int kDefaultThreshold = LogLevel::Info;

// A front end's own level meaning "the master's threshold applies"; every front end starts with
// it, so it follows later changes of the master's threshold.
inline constexpr int kFollowMaster = 1000;

// The kinds of output a line goes to, as a mask: a stream is added as one kind (or as both), and
// a line is written to the streams whose kind it names. Lines go to every output unless a caller
// keeps one to the log file only (e.g. repeats that would flood the console) or to the console.
inline constexpr unsigned kConsoleOutput = 1;
inline constexpr unsigned kFileOutput = 2;
inline constexpr unsigned kAllOutputs = kConsoleOutput | kFileOutput;

// The letter shown in a line: A, E, W, I, and D for every level above Info.
inline char16_t levelLetter(int level) {
  switch (level) {
    case LogLevel::Always: return u'A';
    case LogLevel::Error: return u'E';
    case LogLevel::Warning: return u'W';
    case LogLevel::Info: return u'I';
    default: return u'D';
  }
}

}  // namespace Vessiklog
