// Turns every diagnostic of the XML parser, warnings included, into Vessik::XmlParseError
// "XML parse warning|error on line L, column C: <text>", which ends the parse.
#pragma once

#include <xercesc/sax/ErrorHandler.hpp>

namespace Vessik {

class ParseErrorHandler : public xercesc::ErrorHandler {
 public:
  ~ParseErrorHandler() override = default;
  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;
  void resetErrors() override {}
};

}  // namespace Vessik
