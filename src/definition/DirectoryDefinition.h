// The directory definition file: the XML document that names a directory data set and declares
// its address, alias and word-list files. Loading validates it against the configuration schema
// and reads it whole into the definition model; the document is released afterwards.
#pragma once

#include <string>

#include "definition/DateTime.h"
#include "definition/DefinitionModel.h"
#include "log/KavoLog.h"

namespace Kavo {

class DirectoryDefinition {
 public:
  // Loads the definition at definitionPath against the schema beside the program. Throws the
  // schema file errors, Vessik::XmlParseError for a document that is not valid,
  // std::invalid_argument "Directory definition file has invalid root node \"<tag>\"" and the
  // date errors of parseDate with the bad text after them (readDefinitionModel). Logs "Loading
  // directory definition <name>" when done.
  DirectoryDefinition(const std::u16string& definitionPath, Log& log);

  // "yyyy-mm-dd" into year, month and day (hour and minute 0); each piece is read like
  // std::stoul and is not range-checked. Throws std::invalid_argument "Invalid date format,
  // expecting yyyy-mm-dd" (not three pieces) or "Invalid date format, bad lexical cast".
  static DateTime parseDate(const std::string& text);

  // The folder part of a definition path, as definitionFolder() gives it.
  static std::u16string folderOf(const std::u16string& path);

  const DefinitionModel& model() const { return model_; }
  const std::u16string& definitionPath() const { return model_.definitionPath; }
  const std::string& name() const { return model_.name; }
  const std::string& version() const { return model_.version; }
  const DateTime& expirationDate() const { return model_.expirationDate; }
  // Folder of the definition file, without trailing separators ("/" for a file in the root,
  // empty for a bare file name); relative data file names are resolved against it.
  const std::u16string& definitionFolder() const { return model_.definitionFolder; }

 private:
  DefinitionModel model_;
};

}  // namespace Kavo
