// One configuration document loaded into a DOM tree with Xerces-C, validated against the
// configuration schema. Every parser diagnostic, warnings included, ends the parse with
// Vessik::XmlParseError naming line and column.
//
// The parser is safe on hostile input: it opens no file but the document and the schema it was
// given (external entities, external DTDs and schema locations named by the document are refused)
// and allows at most a few entity expansions per document.
//
// Elements handed out by getRootElement (and found from it) live as long as the XmlParser and
// until its next parse. Several parsers may be alive at once.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class XercesDOMParser;
class InputSource;
class SecurityManager;
XERCES_CPP_NAMESPACE_END

namespace Vessik {

class ParseErrorHandler;
class SchemaResolver;

class XmlParser {
 public:
  // namespaceUri: the documents' namespace (empty = no namespace processing). schemaPath: the
  // schema of that namespace (empty = no validation); throws std::invalid_argument
  // "XML schema file \"<path>\" does not exist" when it is missing.
  XmlParser(const std::string& namespaceUri, const std::u16string& schemaPath);
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  // Parses a document from a file, replacing the current one. Throws XmlParseError; afterwards
  // no document is held.
  void parseFile(const std::u16string& path);

  // Parses a document held in memory as UTF-16 (its XML declaration's encoding is ignored).
  void parseText(const std::u16string& text);

  // The root element; throws std::runtime_error "Null XML document" when no document is held.
  xercesc::DOMElement* getRootElement() const;

  // The system identifier parseFile hands the parser: the path, with "file://" in front when
  // it begins with "//".
  static std::u16string systemIdForPath(const std::u16string& path);

 private:
  // Initialises the XML platform for the lifetime of one parser (declared first, so it is
  // released last).
  struct Platform {
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
  };

  void releaseDocument();
  void adoptDocument();

  Platform platform_;
  std::unique_ptr<ParseErrorHandler> errorHandler_;
  std::unique_ptr<SchemaResolver> resolver_;
  std::unique_ptr<xercesc::SecurityManager> securityManager_;
  std::unique_ptr<xercesc::XercesDOMParser> parser_;
  xercesc::DOMDocument* document_ = nullptr;
};

}  // namespace Vessik
