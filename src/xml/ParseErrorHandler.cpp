/*
 * Turns each Xerces parse report, warnings included, into a thrown XmlParseError with kind, line,
 * column and message, so the first report ends parsing.
 */
#include "xml/ParseErrorHandler.h"

#include <xercesc/sax/SAXParseException.hpp>

#include <string>

#include "platform/Text.h"
#include "xml/XmlParseError.h"

namespace Vessik {

namespace {

[[noreturn]] void raise(const char* kind, const xercesc::SAXParseException& e) {
  const XMLCh* text = e.getMessage();
  // A null message leaves the text after the colon empty.
  throw XmlParseError(std::string("XML parse ") + kind + " on line " + std::to_string(e.getLineNumber()) +
                      ", column " + std::to_string(e.getColumnNumber()) + ": " +
                      (text ? Kavo::toNarrow(text) : std::string()));
}

}  // namespace

void ParseErrorHandler::warning(const xercesc::SAXParseException& e) { raise("warning", e); }
void ParseErrorHandler::error(const xercesc::SAXParseException& e) { raise("error", e); }
// Fatal errors carry the same "error" label as recoverable ones.
void ParseErrorHandler::fatalError(const xercesc::SAXParseException& e) { raise("error", e); }

}  // namespace Vessik
