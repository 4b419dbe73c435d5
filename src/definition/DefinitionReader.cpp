/*
 * Copies a definition document into the model without judging it: every attribute is kept as text,
 * with nullopt for an absent one, and Boolean and number attributes also carry the value their
 * text reads as. readDefinitionModel walks the root's child elements once and sorts each into the
 * address, alias or word-list list by its tag name; each reader copies that element's attributes
 * and children. Only the expiration date is checked here, and every other error waits for the
 * loaders.
 */
#include "definition/DefinitionReader.h"

#include <xercesc/dom/DOMElement.hpp>

#include <stdexcept>

#include "definition/DirectoryDefinition.h"
#include "platform/Text.h"
#include "xml/XmlElements.h"

namespace Kavo {

namespace {

using xercesc::DOMElement;

// hasAttribute is asked first, so an attribute written empty keeps an empty text while an absent
// one is nullopt, and the loaders can tell the two apart.
AttributeText text(const DOMElement* element, const char16_t* name) {
  if (!Vessik::hasAttribute(element, name)) return std::nullopt;
  return Vessik::getAttributeWString(element, name);
}

// Text that does not read as a Boolean or a number is no error here; the typed attribute keeps it
// for requireBool or requireNumber to report.
BoolAttribute flag(const DOMElement* element, const char16_t* name) { return boolAttribute(text(element, name)); }

NumberAttribute number(const DOMElement* element, const char16_t* name) {
  return numberAttribute(text(element, name));
}

std::string elementText(const DOMElement* element) { return toNarrow(Vessik::getElementText(element)); }

// Reads the placement attributes of both file kinds and both field tags; the loader uses the ones
// its file kind needs and refuses a wrong tag.
FieldElement readFieldElement(const DOMElement* e) {
  FieldElement f;
  f.tag = e->getTagName();
  f.name = elementText(e);
  f.isQueryField = flag(e, u"isQueryField");
  f.isNormalizeField = flag(e, u"isNormalizeField");
  f.isOutputOnlyField = flag(e, u"isOutputOnlyField");
  f.isCaseSensitive = flag(e, u"isCaseSensitive");
  f.rangeDelimiter = text(e, u"rangeDelimiter");
  f.allowLeadingAlphaNoise = flag(e, u"allowLeadingAlphaNoise");
  f.allowMissingTrailingAlpha = flag(e, u"allowMissingTrailingAlpha");
  f.allowTrailingAlphaNoise = flag(e, u"allowTrailingAlphaNoise");
  f.allowTrailingDashNoise = flag(e, u"allowTrailingDashNoise");
  f.allowTrailingSlashNoise = flag(e, u"allowTrailingSlashNoise");
  f.allowTransposedAlpha = flag(e, u"allowTransposedAlpha");
  f.beginCol = number(e, u"beginCol");
  f.endCol = number(e, u"endCol");
  f.beginColLwrBound = number(e, u"beginColLwrBound");
  f.endColLwrBound = number(e, u"endColLwrBound");
  f.beginColUprBound = number(e, u"beginColUprBound");
  f.endColUprBound = number(e, u"endColUprBound");
  f.rangeTypeCol = number(e, u"rangeTypeCol");
  f.position = number(e, u"position");
  f.positionLwrBound = number(e, u"positionLwrBound");
  f.positionUprBound = number(e, u"positionUprBound");
  f.rangeTypePosition = number(e, u"rangeTypePosition");
  f.rangeTypeCharEven = text(e, u"rangeTypeCharEven");
  f.rangeTypeCharOdd = text(e, u"rangeTypeCharOdd");
  f.rangeTypeCharBoth = text(e, u"rangeTypeCharBoth");
  return f;
}

void readDataFileElement(const DOMElement* e, DataFileElement& file) {
  file.tag = e->getTagName();
  // fileName and charEncoding come back empty when absent, so unlike commentLinePrefix an empty
  // and a missing value look the same.
  file.fileName = Vessik::getAttributeString(e, u"fileName");
  file.charEncoding = Vessik::getAttributeString(e, u"charEncoding");
  file.commentLinePrefix = text(e, u"commentLinePrefix");
}

AddressFileElement readAddressFile(const DOMElement* e) {
  AddressFileElement file;
  readDataFileElement(e, file);
  // Exact tag matches; a tag that only contains "AddressFile" keeps kind Other.
  if (file.tag == u"FixedWidthAddressFile") file.kind = AddressFileKind::FixedWidth;
  if (file.tag == u"DelimitedAddressFile") file.kind = AddressFileKind::Delimited;
  file.nullKeyword = text(e, u"nullKeyword");
  file.fieldDelimiter = text(e, u"fieldDelimiter");
  file.allowShortLines = flag(e, u"allowShortLines");
  // An empty name matches any child element, so every child becomes a FieldElement whatever its
  // tag.
  for (const DOMElement* child = Vessik::findChildElement(e, u""); child;
       child = Vessik::findNextSiblingElement(child, u""))
    file.fields.push_back(readFieldElement(child));
  return file;
}

AliasFileElement readAliasFile(const DOMElement* e) {
  AliasFileElement file;
  readDataFileElement(e, file);
  if (file.tag == u"FixedWidthAliasFile") file.kind = AliasFileKind::FixedWidth;
  if (file.tag == u"DelimitedAliasFile") file.kind = AliasFileKind::Delimited;
  file.canonicalBeginCol = number(e, u"canonicalBeginCol");
  file.canonicalEndCol = number(e, u"canonicalEndCol");
  file.aliasBeginCol = number(e, u"aliasBeginCol");
  file.aliasEndCol = number(e, u"aliasEndCol");
  file.allowShortLines = flag(e, u"allowShortLines");
  file.tableDelimiter = text(e, u"tableDelimiter");
  // Only the first child element is read; aliasListDelimiter is an attribute of that child, not of
  // the file element.
  if (const DOMElement* field = Vessik::findChildElement(e, u""))
    file.field = AliasFieldElement{elementText(field), text(field, u"aliasListDelimiter")};
  return file;
}

WordListFileElement readWordListFile(const DOMElement* e) {
  WordListFileElement file;
  readDataFileElement(e, file);
  if (const DOMElement* field = Vessik::findChildElement(e, u"")) file.fieldName = elementText(field);
  return file;
}

}  // namespace

DefinitionModel readDefinitionModel(const DOMElement* root, const std::u16string& definitionPath) {
  DefinitionModel model;
  model.definitionPath = definitionPath;
  model.definitionFolder = DirectoryDefinition::folderOf(definitionPath);
  model.name = Vessik::getAttributeString(root, u"name");
  model.version = Vessik::getAttributeString(root, u"version");
  // The date is the one attribute checked now: the catch rethrows parseDate's message with the bad
  // text appended, so "2024/01/05" gives "Invalid date format, expecting yyyy-mm-dd ("2024/01/05"
  // in attribute expirationDate)".
  if (Vessik::hasAttribute(root, u"expirationDate")) {
    model.expirationDateText = Vessik::getAttributeString(root, u"expirationDate");
    try {
      model.expirationDate = DirectoryDefinition::parseDate(*model.expirationDateText);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string(e.what()) + " (\"" + *model.expirationDateText +
                                  "\" in attribute expirationDate)");
    }
  }

  for (const DOMElement* child = Vessik::findChildElement(root, u""); child;
       child = Vessik::findNextSiblingElement(child, u"")) {
    const std::u16string_view tag = child->getTagName();
    // The two substring tests are independent, so a tag containing both words lands in both lists;
    // WordListFile must match exactly.
    if (tag.find(u"AddressFile") != std::u16string_view::npos) model.addressFiles.push_back(readAddressFile(child));
    if (tag.find(u"AliasFile") != std::u16string_view::npos) model.aliasFiles.push_back(readAliasFile(child));
    if (tag == u"WordListFile") model.wordListFiles.push_back(readWordListFile(child));
  }
  return model;
}

}  // namespace Kavo
