#include "definition/DirectoryDefinition.h"

#include <xercesc/dom/DOMElement.hpp>

#include <limits>
#include <stdexcept>
#include <vector>

#include "BuildConfig.h"
#include "definition/FieldRegistry.h"
#include "platform/Text.h"
#include "xml/SchemaFile.h"
#include "xml/XmlElements.h"
#include "xml/XmlParser.h"

namespace Kavo {

DirectoryDefinition::DirectoryDefinition(const std::u16string& definitionPath, Log& log)
    : log_(log), definitionPath_(definitionPath) {
  parser_ = std::make_shared<Vessik::XmlParser>(KAVO_CONFIG_NAMESPACE, Vessik::findSchemaFile());
  parser_->parseFile(definitionPath_);
  const xercesc::DOMElement* root = parser_->getRootElement();
  if (root == nullptr) throw std::runtime_error("Null XML document");
  const std::u16string tag = root->getTagName();
  if (tag != u"DirectoryDefinition")
    throw std::invalid_argument("Directory definition file has invalid root node \"" + toNarrow(tag) + "\"");

  definitionFolder_ = folderOf(definitionPath_);
  name_ = Vessik::getAttributeString(root, u"name");
  version_ = Vessik::getAttributeString(root, u"version");
  if (Vessik::hasAttribute(root, u"expirationDate"))
    expirationDate_ = parseDate(Vessik::getAttributeString(root, u"expirationDate"));

  log_.CreateLogLine(LogLevel::Info) << u"Loading directory definition " << toWide(name_);
}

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
    if (value > std::numeric_limits<std::uint32_t>::max()) throw std::invalid_argument("Invalid date format, bad lexical cast");
  }
  if (i == firstDigit) throw std::invalid_argument("Invalid date format, bad lexical cast");
  return static_cast<std::uint32_t>(value);
}

}  // namespace

DateTime DirectoryDefinition::parseDate(const std::string& text) {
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

FieldPtr DirectoryDefinition::loadFieldElement(const xercesc::DOMElement* element, FieldRegistry& registry,
                                               bool isFirstAddressFile) {
  const std::u16string tag = element->getTagName();
  const bool isRanged = tag == u"RangedField";
  if (!isRanged && tag != u"Field")
    throw std::invalid_argument("Invalid element \"" + toNarrow(tag) + "\", expecting Field or RangedField");

  const std::string name = toNarrow(Vessik::getElementText(element));
  char rangeDelimiter = 0;
  bool isQueryField = false, isNormalizeField = false, isOutputOnlyField = false, isCaseSensitive = false;
  AllowFlags allow;
  if (isRanged) {
    if (Vessik::hasAttribute(element, u"rangeDelimiter")) rangeDelimiter = Vessik::getCharAttribute(element, u"rangeDelimiter");
    allow.allowLeadingAlphaNoise = Vessik::getBoolAttribute(element, u"allowLeadingAlphaNoise");
    allow.allowMissingTrailingAlpha = Vessik::getBoolAttribute(element, u"allowMissingTrailingAlpha");
    allow.allowTrailingAlphaNoise = Vessik::getBoolAttribute(element, u"allowTrailingAlphaNoise");
    allow.allowTrailingDashNoise = Vessik::getBoolAttribute(element, u"allowTrailingDashNoise");
    allow.allowTrailingSlashNoise = Vessik::getBoolAttribute(element, u"allowTrailingSlashNoise");
    allow.allowTransposedAlpha = Vessik::getBoolAttribute(element, u"allowTransposedAlpha");
  } else {
    isQueryField = Vessik::getBoolAttribute(element, u"isQueryField");
    isNormalizeField = Vessik::getBoolAttribute(element, u"isNormalizeField");
    isOutputOnlyField = Vessik::getBoolAttribute(element, u"isOutputOnlyField");
    isCaseSensitive = Vessik::getBoolAttribute(element, u"isCaseSensitive");
  }

  if (isFirstAddressFile)
    return registry.createField(name, isRanged, rangeDelimiter, isQueryField, isNormalizeField, isOutputOnlyField,
                                false, isCaseSensitive, allow);

  FieldPtr field;
  try {
    field = registry.getField(name);
  } catch (const std::logic_error&) {
    throw std::logic_error("Cannot load data for field " + name +
                           " because field does not exist in previous address file specification");
  }
  if (field->isRanged() != isRanged || field->rangeDelimiter() != rangeDelimiter ||
      field->isQueryField() != isQueryField || field->isNormalizeField() != isNormalizeField ||
      field->isOutputOnlyField() != isOutputOnlyField || field->isCaseSensitive() != isCaseSensitive ||
      !(field->allowFlags() == allow) || field->isWordListField())
    throw std::logic_error("Cannot load data for field " + name +
                           " because properties are different in previous address file specification");
  return field;
}

}  // namespace Kavo
