// The file names of a run, all derived from the definition file's path.
#pragma once

#include <string>

namespace Kavo {

struct RunPaths {
  std::u16string logDirectory;        // folder of the definition; "./" when it has none
  std::u16string charMatchTablePath;  // <definition without extension>_CharMatchTable.txt
  std::u16string settingsPath;        // <definition without extension>_Settings.xml
  std::u16string outputPath;          // <definition with extension .kavo>
  std::u16string oldOutputPath;       // <definition without extension>_old.kavo

  static RunPaths fromDefinition(const std::u16string& definitionPath);
};

// The last component of a path ("city.kavo" for "/data/city.kavo").
std::u16string fileNamePart(const std::u16string& path);

}  // namespace Kavo
