/*
 * Loads a definition by a validating parse, a root tag check and one pass of readDefinitionModel,
 * and holds the helpers that model uses: folderOf for the folder path and parseDate for the
 * expiration date.
 */
#include "definition/DirectoryDefinition.h"

#include <xercesc/dom/DOMElement.hpp>

#include <limits>
#include <stdexcept>
#include <vector>

#include "BuildConfig.h"
#include "definition/DefinitionReader.h"
#include "platform/Text.h"
#include "xml/SchemaFile.h"
#include "xml/XmlParser.h"

namespace Kavo {

DirectoryDefinition::DirectoryDefinition(const std::u16string& definitionPath, Log& log) {
  Vessik::XmlParser parser(KAVO_CONFIG_NAMESPACE, Vessik::findSchemaFile());
  parser.parseFile(definitionPath);
  const xercesc::DOMElement* root = parser.getRootElement();
  if (root == nullptr) throw std::runtime_error("Null XML document");
  // readDefinitionModel ignores the root's tag, so the name is checked here before the model is
  // read.
  const std::u16string tag = root->getTagName();
  if (tag != u"DirectoryDefinition")
    throw std::invalid_argument("Directory definition file has invalid root node \"" + toNarrow(tag) + "\"");
  model_ = readDefinitionModel(root, definitionPath);

  log.CreateLogLine(LogLevel::Info) << u"Loading directory definition " << toWide(model_.name);
}

// Only "/" separates, and a trailing run of them is dropped: "/d/us//def.xml" gives "/d/us",
// "/def.xml" gives "/", "def.xml" gives empty.
std::u16string DirectoryDefinition::folderOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return {};
  std::size_t end = slash;
  while (end > 0 && path[end - 1] == u'/') --end;
  if (end == 0) return u"/";
  return path.substr(0, end);
}

namespace {

// One date piece read like std::stoul into 32 bits: leading white space and a sign allowed,
// reading stops at the first non-digit.
std::uint32_t readDatePiece(const std::string& piece) {
  std::size_t i = 0;
  while (i < piece.size() && (piece[i] == ' ' || (piece[i] >= '\t' && piece[i] <= '\r'))) ++i;
  if (i < piece.size() && piece[i] == '+') ++i;
  const std::size_t firstDigit = i;
  std::uint64_t value = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(piece[i] - '0');
    // value is 64-bit, so the test after each digit catches overflow: "4294967296" throws at its
    // last digit. Trailing non-digits are ignored, so "05x" reads 5.
    if (value > std::numeric_limits<std::uint32_t>::max()) throw std::invalid_argument("Invalid date format, bad lexical cast");
  }
  if (i == firstDigit) throw std::invalid_argument("Invalid date format, bad lexical cast");
  return static_cast<std::uint32_t>(value);
}

}  // namespace

DateTime DirectoryDefinition::parseDate(const std::string& text) {
  // Each "-" opens a new piece, so "2024-01-05" gives three and "2024-1" two; "-" never reaches
  // readDatePiece, so no piece reads as negative.
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == '-')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  if (pieces.size() != 3) throw std::invalid_argument("Invalid date format, expecting yyyy-mm-dd");
  DateTime date;
  date.year = readDatePiece(pieces[0]);
  date.month = readDatePiece(pieces[1]);
  date.day = readDatePiece(pieces[2]);
  return date;
}

}  // namespace Kavo
