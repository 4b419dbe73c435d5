// A loaded address patterns document: the root's settings and the parsed document whose
// "Pattern" elements validatePatterns reads.
#pragma once

#include <memory>
#include <string>

namespace Vessik {
class XmlParser;
}

namespace Kavo {

class AddressPatterns {
 public:
  // Parses the patterns text against the configuration schema and reads the root's attributes.
  // Throws the errors of the schema check and of the XML layer, std::runtime_error "Null XML
  // document", and std::invalid_argument "Address patterns XML has invalid root node \"<tag>\"".
  explicit AddressPatterns(const std::u16string& text);

  std::string name;
  std::string version;
  bool allowMultipleResponseDefault = false;
  bool removeWordsInParentheses = false;
  std::shared_ptr<Vessik::XmlParser> parser;
};

}  // namespace Kavo
