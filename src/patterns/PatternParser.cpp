/*
 * Reads one Pattern element into an AddressPattern. parsePattern copies the element's attributes,
 * then reads the AddressBlock through AddressBlockReader, which walks the Line and NoiseLines
 * children and builds each component with parseComponent. It then reads the optional AddressFilter
 * and the Output, in that order: the filter refuses names the block used, and the output's count
 * of looked-up fields consults the filters. The block and the filter share one set of names, and
 * each noise span is recorded twice, on the component before it and on the one after. Each step's
 * errors are rethrown with the pattern's name.
 */
#include "patterns/PatternParser.h"

#include <xercesc/dom/DOMElement.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/CharClasses.h"
#include "platform/Text.h"
#include "xml/XmlElements.h"

namespace Kavo {

namespace {

using Element = const xercesc::DOMElement*;

const char kConsecutiveNoiseChars[] = "May not have multiple consecutive NoiseChars elements where one element is named";
const char kConsecutiveNoiseLines[] = "May not have multiple consecutive NoiseLines elements where one element is named";

// A match option attribute and whether components of word-list fields read it too.
struct MatchOptionAttribute {
  const char16_t* attribute;
  bool MatchOptions::*member;
  bool readForWordList;
};

// The rows follow the order of MatchOptions. Only the two attached-noise options are read for
// word-list fields; the other options keep their false default there.
const MatchOptionAttribute kMatchOptions[] = {
    {u"allowGermanStyleStreetTypeMatch", &MatchOptions::allowGermanStyleStreetTypeMatch, false},
    {u"allowSwedishStyleStreetTypeMatch", &MatchOptions::allowSwedishStyleStreetTypeMatch, false},
    {u"allowCroatianStreetMatch", &MatchOptions::allowCroatianStreetMatch, false},
    {u"allowContractionMatch", &MatchOptions::allowContractionMatch, false},
    {u"allowTransposedWordMatch", &MatchOptions::allowTransposedWordMatch, false},
    {u"allowAbbreviationMatch", &MatchOptions::allowAbbreviationMatch, false},
    {u"allowLeadingAttachedNoiseMatch", &MatchOptions::allowLeadingAttachedNoiseMatch, true},
    {u"allowTrailingAttachedNoiseMatch", &MatchOptions::allowTrailingAttachedNoiseMatch, true},
    {u"allowMissingNumericOrdinal", &MatchOptions::allowMissingNumericOrdinal, false},
    {u"allowTruncation", &MatchOptions::allowTruncation, false},
    {u"allowMissingFirstWord", &MatchOptions::allowMissingFirstWord, false},
    {u"allowMissingMiddleWord", &MatchOptions::allowMissingMiddleWord, false},
    {u"allowMissingNonNumericLastWord", &MatchOptions::allowMissingNonNumericLastWord, false},
    {u"allowMissingNumericLastWord", &MatchOptions::allowMissingNumericLastWord, false},
    {u"allowRomanNumberMatch", &MatchOptions::allowRomanNumberMatch, false},
    {u"allowMatchLastWordFirst", &MatchOptions::allowMatchLastWordFirst, false},
    {u"allowMatchFirstWordLast", &MatchOptions::allowMatchFirstWordLast, false},
    {u"allowAcronymMatch", &MatchOptions::allowAcronymMatch, false},
    {u"allowMissingLeadingZero", &MatchOptions::allowMissingLeadingZero, false},
    {u"allowSubStringWordMatch", &MatchOptions::allowSubStringWordMatch, false},
    {u"allowAustraliaHouseNumUnitMatch", &MatchOptions::allowAustraliaHouseNumUnitMatch, false},
    {u"allowBelgianStreetMatch", &MatchOptions::allowBelgianStreetMatch, false},
    {u"allowCountryPostcodePrefixMatch", &MatchOptions::allowCountryPostcodePrefixMatch, false},
};

std::string textOf(Element element) { return toNarrow(Vessik::getElementText(element)); }

bool isNamed(Element element, std::u16string_view name) {
  return std::u16string_view(element->getTagName()) == name;
}

// Adds name to the pattern's names; each component and noise name may be used once.
void claimName(std::set<std::string>& names, const std::string& name) {
  if (!names.insert(name).second) throw std::logic_error("Component/Noise " + name + " used more than once");
}

struct Quantities {
  std::uint8_t min;
  std::uint8_t max;
};

// "minQuantity" (0 when absent) and "maxQuantity" of a noise element; larger values than an
// 8-bit count holds count as 255.
Quantities readQuantities(Element element, const char* minAboveMaxMessage) {
  // The range check runs on the raw values before they are capped: min 300 with max 200 throws,
  // while min 300 with max 400 becomes 255..255.
  const std::uint32_t min =
      Vessik::hasAttribute(element, u"minQuantity") ? Vessik::getUnsignedAttribute(element, u"minQuantity") : 0;
  const std::uint32_t max = Vessik::getUnsignedAttribute(element, u"maxQuantity");
  if (max < min) throw std::logic_error(minAboveMaxMessage);
  return {noiseCount(min), noiseCount(max)};
}

// Runs step and rethrows any std::exception as std::runtime_error with prefix in front of its
// message, so callers see one error type whatever the step threw.
template <class Step>
void withPrefix(const std::string& prefix, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    throw std::runtime_error(prefix + e.what());
  }
}

// Reads an "AddressBlock" into the pattern's lines, keeping the noise lines that wait for the
// next line.
class AddressBlockReader {
 public:
  AddressBlockReader(AddressPattern& pattern, std::set<std::string>& names, const FieldRegistry& registry)
      : pattern_(pattern), names_(names), registry_(registry) {}

  void read(Element block) {
    // Children other than Line and NoiseLines are skipped. Search orders are checked only after
    // the whole block, since they are numbered across all lines.
    for (Element child = Vessik::findChildElement(block, u""); child;
         child = Vessik::findNextSiblingElement(child, u"")) {
      if (isNamed(child, u"Line"))
        readLine(child);
      else if (isNamed(child, u"NoiseLines"))
        readNoiseLines(child);
    }
    checkSearchOrders();
  }

 private:
  void readLine(Element lineElement) {
    ComponentLine line;
    // Holds the noise characters read since the last component of this line; parseComponent turns
    // them into the next component's before-noise and clears them. Noise after the line's last
    // component has already been added to that component's after-noise, and the pending copy is
    // dropped when the line ends.
    PendingNoise pending;
    for (Element child = Vessik::findChildElement(lineElement, u""); child;
         child = Vessik::findNextSiblingElement(child, u"")) {
      if (isNamed(child, u"Component"))
        addComponent(line, parseComponent(child, names_, registry_, pending));
      else if (isNamed(child, u"NoiseChars"))
        readNoiseChars(child, line, pending);
    }
    endLine(std::move(line));
  }

  void addComponent(ComponentLine& line, ComponentPtr component) {
    // Neighbours are linked through weak references, while the line and all_ hold the owning
    // pointers. The block is refused once a component follows an optional one whose noise
    // characters are named on both sides.
    if (!line.empty()) {
      const ComponentPtr& previous = line.back();
      previous->next = component;
      component->previous = previous;
      if (previous->isOptional && !previous->noiseCharsBeforeName.empty() && !previous->noiseCharsAfterName.empty())
        throw std::logic_error(kConsecutiveNoiseChars);
    }
    line.push_back(component);
    all_.push_back(std::move(component));
  }

  void readNoiseChars(Element element, ComponentLine& line, PendingNoise& pending) {
    // A named NoiseChars sets pending.name, so any further NoiseChars before the next component is
    // refused here.
    if (!pending.name.empty()) throw std::logic_error(kConsecutiveNoiseChars);
    const std::string name = textOf(element);
    Component* last = line.empty() ? nullptr : line.back().get();
    if (!name.empty()) {
      claimName(names_, name);
      if (last) {
        if (last->hasNoiseCharsAfter()) throw std::logic_error(kConsecutiveNoiseChars);
        last->noiseCharsAfterName = name;
      } else if (pending.min != 0 || pending.max != 0) {
        throw std::logic_error(kConsecutiveNoiseChars);
      }
    }
    const Quantities q = readQuantities(element, "Noise chars minQuantity must not be greater than maxQuantity");
    if (last) {
      if (name.empty() && !last->noiseCharsAfterName.empty()) throw std::logic_error(kConsecutiveNoiseChars);
      // The span goes both to the last component's after-noise and to pending, which becomes the
      // next component's before-noise. Unnamed spans in a row add up: 1..3 then 0..2 give 1..5 on
      // both sides, with each sum capped at 255.
      last->noiseCharsAfterMin = addNoiseCount(last->noiseCharsAfterMin, q.min);
      last->noiseCharsAfterMax = addNoiseCount(last->noiseCharsAfterMax, q.max);
    }
    pending.min = addNoiseCount(pending.min, q.min);
    pending.max = addNoiseCount(pending.max, q.max);
    pending.name = name;
  }

  void endLine(ComponentLine line) {
    if (line.empty()) throw std::logic_error("Every line must have at least one component");
    // A named span passes its name to every component of the new line. Without one, the first line
    // of a bottom-to-top pattern that had no NoiseLines before it may have up to 255 noise lines
    // before it. A NoiseLines with maxQuantity 0 engages linesMax_ and so keeps this default off.
    if (!linesName_.empty()) {
      for (const ComponentPtr& c : line) c->noiseLinesBeforeName = linesName_;
      linesName_.clear();
    } else if (pattern_.lines.empty() && !pattern_.isTopToBottom && !linesMax_) {
      // Read bottom to top, the block may start anywhere below other lines.
      linesMax_ = 255;
    }
    // The pending noise lines become the before-noise of every component on the line and are then
    // cleared for the next line.
    if (linesMin_ != 0 || linesMax_) {
      for (const ComponentPtr& c : line) {
        c->noiseLinesBeforeMin = linesMin_;
        c->noiseLinesBeforeMax = linesMax_.value_or(0);
      }
      linesMin_ = 0;
      linesMax_.reset();
    }
    pattern_.lines.push_back(std::move(line));
  }

  void readNoiseLines(Element element) {
    const std::string name = textOf(element);
    ComponentLine* lastLine = pattern_.lines.empty() ? nullptr : &pattern_.lines.back();
    if (!name.empty()) {
      claimName(names_, name);
      if (lastLine) {
        // The name goes on every component of the previous line; any after-noise already there
        // means two consecutive NoiseLines, which is refused.
        for (const ComponentPtr& c : *lastLine) {
          if (!c->noiseLinesAfterName.empty() || c->noiseLinesAfterMin != 0 || c->noiseLinesAfterMax != 0)
            throw std::logic_error(kConsecutiveNoiseLines);
          c->noiseLinesAfterName = name;
        }
      }
    }
    const Quantities q = readQuantities(element, "Noise lines minQuantity must not be greater than maxQuantity");
    // As with characters, the span goes to the previous line's after-noise and to the pending
    // before-noise of the next line; linesMax_ becomes engaged even for a max of 0. NoiseLines
    // after the last line reach only that line's after-noise.
    linesMax_ = addNoiseCount(linesMax_.value_or(0), q.max);
    linesName_ = name;
    if (lastLine) {
      for (const ComponentPtr& c : *lastLine) {
        if (name.empty() && !c->noiseLinesAfterName.empty()) throw std::logic_error(kConsecutiveNoiseLines);
        c->noiseLinesAfterMin = addNoiseCount(c->noiseLinesAfterMin, q.min);
        c->noiseLinesAfterMax = addNoiseCount(c->noiseLinesAfterMax, q.max);
      }
    }
    linesMin_ = addNoiseCount(linesMin_, q.min);
  }

  void checkSearchOrders() {
    // Sorting all_ by search order, while the lines keep document order, lets the checks below
    // require exactly 1..N: 1,2,4 fails as not consecutive, 1,2,2 as a duplicate, and 2,3 for not
    // starting at 1.
    if (all_.empty()) throw std::logic_error("Pattern must have at least one component");
    std::stable_sort(all_.begin(), all_.end(),
                     [](const ComponentPtr& a, const ComponentPtr& b) { return a->searchOrder < b->searchOrder; });
    if (all_.front()->searchOrder != 1)
      throw std::logic_error("Lowest search order value for all components in pattern must be 1");
    for (std::size_t i = 1; i < all_.size(); ++i) {
      const Component& first = *all_[i - 1];
      const Component& second = *all_[i];
      if (first.searchOrder == second.searchOrder)
        throw std::logic_error("Duplicate search order specified for components " + first.name() + " and " +
                               second.name());
      if (second.searchOrder != first.searchOrder + 1)
        throw std::logic_error("Component search order values must be consecutive within pattern");
    }
    if (std::none_of(all_.begin(), all_.end(), [](const ComponentPtr& c) { return c->field->isQueryField(); }))
      throw std::logic_error("Pattern must have at least one component that is a query field");
  }

  AddressPattern& pattern_;
  std::set<std::string>& names_;
  const FieldRegistry& registry_;
  std::vector<ComponentPtr> all_;
  // Noise lines since the last line, waiting for the next one.
  std::uint8_t linesMin_ = 0;
  std::optional<std::uint8_t> linesMax_;
  std::string linesName_;
};

// This is applied to the filter values of case-insensitive fields, so they are stored in upper
// case.
std::u16string upperCased(std::u16string text) {
  for (char16_t& c : text) c = toUpperChar(c);
  return text;
}

void readFilter(Element filter, const std::set<std::string>& names, const FieldRegistry& registry,
                AddressPattern& pattern) {
  for (Element element = Vessik::findChildElement(filter, u"Field"); element;
       element = Vessik::findNextSiblingElement(element, u"Field")) {
    const std::string name = textOf(element);
    std::u16string value = Vessik::getAttributeWString(element, u"value");
    // findField throws for an unknown name before the other checks run. The checks then refuse
    // fields used in the block, ranged fields with a value, and word-list and output-only fields.
    const FieldPtr field = findField(registry, name);
    if (names.count(name))
      throw std::logic_error("Field " + name + " cannot be used as a filter because it is contained in the address block");
    if (field->isRanged() && !value.empty())
      throw std::logic_error("Field " + name +
                             " can only be used as a filter if the value is empty because it is a ranged field");
    if (field->isWordListField())
      throw std::logic_error("Field " + name + " cannot be used as a filter because it is a word list field");
    if (field->isOutputOnlyField())
      throw std::logic_error("Field " + name + " cannot be used as a filter because it is an output only field");
    if (!field->isCaseSensitive()) value = upperCased(std::move(value));
    // The map is keyed by field and ordered by name, so a second filter on the same field replaces
    // the first.
    pattern.filters[field] = std::move(value);
  }
}

void readOutput(Element output, const FieldRegistry& registry, AddressPattern& pattern) {
  if (!output) throw std::logic_error("Output element missing");
  // Output fields that the matching engine must look up: no fixed value, not searched, not
  // filtered. A filter needs at least one of them.
  std::size_t lookedUp = 0;
  // Only fields without a value attribute are counted, since a fixed value goes to staticValues
  // instead. The count relies on readFilter having filled pattern.filters first.
  auto takeValue = [&](Element element, const FieldPtr& field) {
    if (Vessik::hasAttribute(element, u"value"))
      pattern.setStaticValue(field, Vessik::getAttributeWString(element, u"value"));
    else if (!field->isQueryField() && !pattern.filters.count(field))
      ++lookedUp;
  };
  // The transport field is read before the Field children, and setTransportField puts it in front,
  // so it comes first in outputFields.
  if (Element transport = Vessik::findChildElement(output, u"TransportField")) {
    const std::string name = textOf(transport);
    const FieldPtr field = findField(registry, name);
    if (field->isWordListField()) throw std::logic_error("Word list field " + name + " cannot be a transport field");
    pattern.setTransportField(field);
    takeValue(transport, field);
  }
  for (Element element = Vessik::findChildElement(output, u"Field"); element;
       element = Vessik::findNextSiblingElement(element, u"Field")) {
    const std::string name = textOf(element);
    const FieldPtr field = findField(registry, name);
    if (field->isWordListField()) throw std::logic_error("Word list field " + name + " cannot be an output field");
    pattern.addOutputField(field);
    takeValue(element, field);
  }
  // For example, an output made only of query fields and fixed values cannot carry a filter.
  if (!pattern.filters.empty() && lookedUp == 0)
    throw std::logic_error(
        "To use an address filter there must be at least one non-query, non-static field in the set of output fields");
}

}  // namespace

FieldPtr findField(const FieldRegistry& registry, const std::string& name) {
  auto it = registry.fields().find(name);
  if (it != registry.fields().end()) return it->second;
  // Listing the fields shows a misspelling, or a name read in the wrong encoding, at a glance.
  constexpr size_t kListed = 20;
  std::string message = "Unknown field name \"" + name + "\"";
  size_t listed = 0;
  for (const auto& known : registry.fields()) {
    // Up to kListed names are appended. On the 21st name the counter already stands at 20, so
    // "..." goes in its place and the list stops. An empty registry adds no list and no closing
    // parenthesis.
    message += listed == 0 ? " (known fields: " : ", ";
    if (listed++ == kListed) {
      message += "...";
      break;
    }
    message += known.first;
  }
  if (listed > 0) message += ")";
  throw std::invalid_argument(message);
}

std::int32_t parseFuzzyMatchLevel(const std::string& text) {
  // Maps the five level names, case-sensitively, to their numeric values; any other text throws.
  static const struct {
    const char* name;
    std::int32_t value;
  } kLevels[] = {{"VeryLow", 160}, {"Low", 170}, {"Default", 180}, {"High", 200}, {"VeryHigh", 220}};
  for (const auto& level : kLevels)
    if (text == level.name) return level.value;
  throw std::invalid_argument("Invalid fuzzyMatchLevel value \"" + text + "\"");
}

ComponentPtr parseComponent(const xercesc::DOMElement* element, std::set<std::string>& names,
                            const FieldRegistry& registry, PendingNoise& pending) {
  const std::string name = textOf(element);
  // The name is claimed first, so a field used twice in the block is refused before its own checks
  // run.
  claimName(names, name);
  const FieldPtr field = findField(registry, name);
  if (field->isOutputOnlyField())
    throw std::logic_error("Field " + name + " cannot be used in an address block because it is an output only field");

  const std::uint32_t searchOrder = Vessik::getUnsignedAttribute(element, u"searchOrder");
  const bool requireExactMatch = Vessik::getBoolAttribute(element, u"requireExactMatch");
  if (requireExactMatch) {
    if (field->isRanged()) throw std::logic_error("Exact match cannot be required for ranged field " + name);
    if (!field->isQueryField())
      throw std::logic_error("Exact match cannot be required for field " + name + " since it is not a query field");
  }
  const std::int32_t fuzzyLevel = parseFuzzyMatchLevel(Vessik::getAttributeString(element, u"minFuzzyMatchLevel"));
  const bool isOptional = Vessik::getBoolAttribute(element, u"isOptional");
  const bool readRightToLeft = Vessik::getBoolAttribute(element, u"readRightToLeft");
  if (readRightToLeft && field->isRanged())
    throw std::logic_error("Ranged field " + name + " cannot be read right-to-left");

  // The component searched first is never ranged, and unless it belongs to a word-list field it
  // must be a required query field.
  if (searchOrder == 1) {
    if (field->isRanged()) throw std::logic_error("Component with lowest search order cannot be ranged");
    if (!field->isWordListField()) {
      if (isOptional) throw std::logic_error("Component with lowest search order cannot be optional");
      if (!field->isQueryField())
        throw std::logic_error("Component with lowest search order must be a query or word list field");
    }
  }

  auto component = std::make_shared<Component>(field, ComponentSettings{.searchOrder = searchOrder,
                                                                        .minFuzzyMatchLevel = fuzzyLevel,
                                                                        .isOptional = isOptional,
                                                                        .readRightToLeft = readRightToLeft,
                                                                        .requireExactMatch = requireExactMatch});
  // Fills the options through the member pointers of kMatchOptions; for word-list fields, only the
  // rows marked readForWordList are read.
  for (const MatchOptionAttribute& option : kMatchOptions) {
    if (option.readForWordList || !field->isWordListField())
      component->matchOptions.*option.member = Vessik::getBoolAttribute(element, option.attribute);
  }

  // Takes over the noise characters read since the previous component and clears them, so the next
  // component starts with no before-noise.
  component->noiseCharsBeforeMin = pending.min;
  component->noiseCharsBeforeMax = pending.max;
  component->noiseCharsBeforeName = pending.name;
  pending = PendingNoise{};
  return component;
}

AddressPattern parsePattern(const xercesc::DOMElement* element, const FieldRegistry& registry) {
  AddressPattern pattern;
  pattern.name = Vessik::getAttributeString(element, u"name");
  pattern.type = Vessik::getAttributeString(element, u"type");
  pattern.levelOfSort = Vessik::getUnsignedAttribute(element, u"levelOfSort");
  pattern.isFinal = Vessik::getBoolAttribute(element, u"isFinal");
  pattern.maxNumRecords = Vessik::getUnsignedAttribute(element, u"maxNumRecords");
  // Any direction other than "TopToBottom" reads bottom to top, which endLine relies on for the
  // open noise before the first line.
  pattern.isTopToBottom = Vessik::getAttributeString(element, u"direction") == "TopToBottom";

  std::set<std::string> names;
  // Each step's errors carry its section and the pattern's name. The order of the steps matters,
  // since readFilter checks the names the block filled and readOutput checks the filters.
  withPrefix("Invalid address block specification for pattern " + pattern.name + " - ", [&] {
    Element block = Vessik::findChildElement(element, u"AddressBlock");
    if (!block) throw std::logic_error("AddressBlock element missing");
    AddressBlockReader(pattern, names, registry).read(block);
  });
  withPrefix("Invalid filter specification for address pattern " + pattern.name + " - ", [&] {
    if (Element filter = Vessik::findChildElement(element, u"AddressFilter")) readFilter(filter, names, registry, pattern);
  });
  withPrefix("Invalid output specification for address pattern " + pattern.name + " - ",
             [&] { readOutput(Vessik::findChildElement(element, u"Output"), registry, pattern); });
  return pattern;
}

}  // namespace Kavo
