/*
 * Turns the root of a loaded patterns document into the flat pattern list. Each Pattern child is
 * parsed against the registry, given the root's two defaults, checked for a unique name and
 * expanded into its variants. A running component count limits how many components each later
 * expansion may still add.
 */
#include "patterns/PatternValidation.h"

#include <xercesc/dom/DOMElement.hpp>

#include <set>
#include <stdexcept>
#include <string>

#include "patterns/PatternExpansion.h"
#include "patterns/PatternParser.h"
#include "xml/XmlElements.h"
#include "xml/XmlParser.h"

namespace Kavo {

std::vector<AddressPattern> validatePatterns(const AddressPatterns& patterns, const FieldRegistry& registry) {
  // A document without a parser and a parser without a root element both get the same message.
  if (!patterns.parser) throw std::runtime_error("Null XML document");
  const xercesc::DOMElement* root = patterns.parser->getRootElement();
  if (!root) throw std::runtime_error("Null XML document");

  std::vector<AddressPattern> result;
  // Names of the elements read so far: every pattern in the result carries its element's name.
  std::set<std::string> names;
  std::uint64_t components = 0;
  for (const xercesc::DOMElement* element = Vessik::findChildElement(root, u"Pattern"); element;
       element = Vessik::findNextSiblingElement(element, u"Pattern")) {
    AddressPattern pattern = parsePattern(element, registry);
    // These are assigned after parsing, so the root's values are the ones every pattern carries.
    pattern.allowMultipleResponse = patterns.allowMultipleResponseDefault;
    pattern.removeWordsInParentheses = patterns.removeWordsInParentheses;
    // The name is checked only after parsing, so a parse error in a duplicated element is reported
    // instead of the duplicate name.
    if (!names.insert(pattern.name).second)
      throw std::invalid_argument("Pattern name \"" + pattern.name + "\" was used more than once");
    const std::size_t first = result.size();
    // The allowance shrinks element by element: after 30 components have been produced, this
    // expansion may add at most kMaxExpandedComponents minus 30.
    expandPattern(pattern, result, kMaxExpandedComponents - components);
    // This counts only the patterns this expansion appended, from index first onward.
    for (std::size_t i = first; i < result.size(); ++i) components += result[i].componentCount();
  }
  if (result.empty()) throw std::runtime_error("No address patterns defined");
  return result;
}

}  // namespace Kavo
