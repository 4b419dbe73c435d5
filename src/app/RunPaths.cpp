/*
 * Derives every file a run uses from the definition path with std::filesystem. The companion files
 * share the definition's name without its extension.
 */
#include "app/RunPaths.h"

#include <filesystem>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace Kavo {

namespace {

std::u16string withoutExtension(const fs::path& p) {
  fs::path stem = p;
  stem.replace_extension();
  return fromFsPath(stem);
}

}  // namespace

RunPaths RunPaths::fromDefinition(const std::u16string& definitionPath) {
  fs::path definition = toFsPath(definitionPath);
  RunPaths paths;
  std::u16string folder = fromFsPath(definition.parent_path());
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  // A bare file name has an empty parent, so the log goes to the current folder.
  paths.logDirectory = folder.empty() ? u"./" : folder;
  std::u16string base = withoutExtension(definition);
  paths.charMatchTablePath = base + u"_CharMatchTable.txt";
  paths.settingsPath = base + u"_Settings.xml";
  fs::path output = definition;
  // For "/data/city.xml" the output becomes "/data/city.kavo" and the backup
  // "/data/city_old.kavo".
  output.replace_extension(".kavo");
  paths.outputPath = fromFsPath(output);
  paths.oldOutputPath = base + u"_old.kavo";
  return paths;
}

std::u16string fileNamePart(const std::u16string& path) { return fromFsPath(toFsPath(path).filename()); }

}  // namespace Kavo
