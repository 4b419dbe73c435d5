// The exception for everything the XML layer refuses: parser diagnostics (with line and column)
// and attribute values of the wrong form.
#pragma once

#include <stdexcept>
#include <string>

namespace Vessik {

class XmlParseError : public std::runtime_error {
 public:
  explicit XmlParseError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Vessik
