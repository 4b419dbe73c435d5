// The loaders end every data file with notes on the whole file: the summary of the ignored lines
// ("3 lines ignored: ... (first: line 2)", "2 lines read with a warning: ...", "More than half of the data lines of ... were
// ignored ...") and the warning of a file that looks like UTF-8. Tests of what a loader does
// line by line drop them with withoutFileNotes; the notes have tests of their own.
#pragma once

#include <string>
#include <vector>

namespace KavoTest {

inline bool isFileNote(const std::string& message) {
  if (message.rfind("W ", 0) != 0) return false;
  const bool summary = message.size() > 2 && message[2] >= '0' && message[2] <= '9' &&
                       (message.find(" ignored") != std::string::npos ||
                        message.find(" read with a warning: ") != std::string::npos) &&
                       message.find(" (first: line ") != std::string::npos;
  return summary || message.rfind("W More than half of the data lines of ", 0) == 0 ||
         message.find(" looks like UTF-8 without a byte-order mark") != std::string::npos;
}

inline std::vector<std::string> withoutFileNotes(std::vector<std::string> messages) {
  std::erase_if(messages, isFileNote);
  return messages;
}

}  // namespace KavoTest
