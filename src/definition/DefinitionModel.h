// The directory definition file read into plain values: the data set's name, version and
// expiration date, and every attribute of every data-file element and field element, in document
// order. Built once when the definition is loaded (DefinitionReader); the loaders of the data
// files work from it alone. Attributes whose reading can fail keep their text (ElementAttributes),
// so that the loaders report a bad attribute when they reach its element, as they always have.
// Tag names are kept as written (a namespace prefix included), because the loaders compare them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "definition/DateTime.h"
#include "definition/ElementAttributes.h"
#include "platform/Text.h"

namespace Kavo {

// A Field or RangedField element of an address file: the field it declares and where its values
// stand in a line. Each file kind reads only its own placement attributes.
struct FieldElement {
  std::u16string tag;  // "Field" or "RangedField"; anything else is refused by the loader
  std::string name;    // the element text, narrowed, untrimmed

  // Properties of a Field element.
  BoolAttribute isQueryField;
  BoolAttribute isNormalizeField;
  BoolAttribute isOutputOnlyField;
  BoolAttribute isCaseSensitive;
  // Properties of a RangedField element.
  AttributeText rangeDelimiter;
  BoolAttribute allowLeadingAlphaNoise;
  BoolAttribute allowMissingTrailingAlpha;
  BoolAttribute allowTrailingAlphaNoise;
  BoolAttribute allowTrailingDashNoise;
  BoolAttribute allowTrailingSlashNoise;
  BoolAttribute allowTransposedAlpha;

  // Placement in a fixed-width file (1-based columns).
  NumberAttribute beginCol;
  NumberAttribute endCol;
  NumberAttribute beginColLwrBound;
  NumberAttribute endColLwrBound;
  NumberAttribute beginColUprBound;
  NumberAttribute endColUprBound;
  NumberAttribute rangeTypeCol;
  // Placement in a delimited file (1-based positions).
  NumberAttribute position;
  NumberAttribute positionLwrBound;
  NumberAttribute positionUprBound;
  NumberAttribute rangeTypePosition;
  // Range type characters, with rangeTypeCol or rangeTypePosition.
  AttributeText rangeTypeCharEven;
  AttributeText rangeTypeCharOdd;
  AttributeText rangeTypeCharBoth;

  bool isRangedElement() const { return tag == u"RangedField"; }
  // The element for messages: "Field STREET".
  std::string description() const { return toNarrow(tag) + " " + name; }
};

// Attributes every data-file element has.
struct DataFileElement {
  std::u16string tag;        // the element's tag name as written
  std::string fileName;      // narrow; empty when absent
  std::string charEncoding;  // empty when absent
  AttributeText commentLinePrefix;

  // The element for messages: its tag and the file name as written, "DelimitedAddressFile us.csv".
  std::string description() const { return toNarrow(tag) + " " + fileName; }
};

enum class AddressFileKind { FixedWidth, Delimited, Other };

// A root child whose tag name contains "AddressFile".
struct AddressFileElement : DataFileElement {
  AddressFileKind kind = AddressFileKind::Other;  // Other: a tag that only contains the word
  AttributeText nullKeyword;
  AttributeText fieldDelimiter;  // delimited files
  BoolAttribute allowShortLines;  // fixed-width files: missing columns at a line's end read as blanks
  std::vector<FieldElement> fields;  // every child element, in order
};

enum class AliasFileKind { FixedWidth, Delimited, Other };

// The first child element of an alias file element: the field the aliases belong to.
struct AliasFieldElement {
  std::string name;  // the element text, narrowed
  AttributeText aliasListDelimiter;
};

// A root child whose tag name contains "AliasFile".
struct AliasFileElement : DataFileElement {
  AliasFileKind kind = AliasFileKind::Other;
  // Fixed-width files (1-based columns).
  NumberAttribute canonicalBeginCol;
  NumberAttribute canonicalEndCol;
  NumberAttribute aliasBeginCol;
  NumberAttribute aliasEndCol;
  BoolAttribute allowShortLines;  // missing canonical and alias columns at a line's end read as blanks
  // Delimited files.
  AttributeText tableDelimiter;
  std::optional<AliasFieldElement> field;  // nullopt: the element has no child element
};

// A root child named exactly "WordListFile".
struct WordListFileElement : DataFileElement {
  std::optional<std::string> fieldName;  // the first child element's text; nullopt: no child
};

struct DefinitionModel {
  std::u16string definitionPath;    // as given on the command line
  std::u16string definitionFolder;  // see DirectoryDefinition::folderOf
  std::string name;                 // empty when absent
  std::string version;              // empty when absent
  std::optional<std::string> expirationDateText;
  DateTime expirationDate;  // all zero without an expiration date

  // Each in document order. An element whose tag name contains both "AddressFile" and
  // "AliasFile" is in both lists, as each loader takes it for one of its own.
  std::vector<AddressFileElement> addressFiles;
  std::vector<AliasFileElement> aliasFiles;
  std::vector<WordListFileElement> wordListFiles;
};

}  // namespace Kavo
