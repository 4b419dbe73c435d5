// The directory definition file: the XML document that names a directory data set and declares
// its address, alias and word-list files. Loading validates it against the configuration schema
// and reads the root's attributes; the parsed document stays alive with this object so that the
// data-file loaders can walk its elements afterwards.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <set>
#include <string>

#include "definition/DateTime.h"
#include "definition/Field.h"
#include "log/KavoLog.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace Vessik {
class XmlParser;
}

namespace Kavo {

class FieldRegistry;

class DirectoryDefinition {
 public:
  // Loads the definition at definitionPath against the schema beside the program. Throws the
  // schema file errors, Vessik::XmlParseError for a document that is not valid,
  // std::invalid_argument "Directory definition file has invalid root node \"<tag>\"" and the
  // date errors of parseDate. Logs "Loading directory definition <name>" when done.
  DirectoryDefinition(const std::u16string& definitionPath, Log& log);

  // "yyyy-mm-dd" into year, month and day (hour and minute 0); each piece is read like
  // std::stoul and is not range-checked. Throws std::invalid_argument "Invalid date format,
  // expecting yyyy-mm-dd" (not three pieces) or "Invalid date format, bad lexical cast".
  static DateTime parseDate(const std::string& text);

  // The field that a Field or RangedField element of an address file declares: created in the
  // registry for the first address file, looked up (and compared property by property) for
  // every later one.
  static FieldPtr loadFieldElement(const xercesc::DOMElement* element, FieldRegistry& registry,
                                   bool isFirstAddressFile);

  Log& log() const { return log_; }
  const std::u16string& definitionPath() const { return definitionPath_; }
  const std::string& name() const { return name_; }
  const std::string& version() const { return version_; }
  const DateTime& expirationDate() const { return expirationDate_; }
  // Code units of the data that an OCR front end may not produce; the address loader adds to it.
  std::set<char16_t>& NonOcrCharacters() { return nonOcrCharacters_; }
  const std::set<char16_t>& NonOcrCharacters() const { return nonOcrCharacters_; }
  // Folder of the definition file, without trailing separators ("/" for a file in the root,
  // empty for a bare file name); relative data file names are resolved against it.
  const std::u16string& definitionFolder() const { return definitionFolder_; }
  // The parser holding the document; its root element is the DirectoryDefinition element.
  const std::shared_ptr<Vessik::XmlParser>& parser() const { return parser_; }

  // The folder part of a definition path, as definitionFolder() gives it.
  static std::u16string folderOf(const std::u16string& path);

 private:
  Log& log_;
  std::u16string definitionPath_;
  std::string name_;
  std::string version_;
  DateTime expirationDate_;
  std::set<char16_t> nonOcrCharacters_;
  std::u16string definitionFolder_;
  std::shared_ptr<Vessik::XmlParser> parser_;
};

}  // namespace Kavo
