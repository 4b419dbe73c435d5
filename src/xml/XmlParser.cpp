#include "xml/XmlParser.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinMemInputStream.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "xml/ParseErrorHandler.h"
#include "xml/XmlParseError.h"

namespace Vessik {

namespace {

// Serialises the XML platform's initialisation and termination, which count their calls.
std::mutex platformMutex;

// Configuration documents need no entities of their own; a handful is plenty and stops
// exponential expansion ("billion laughs") at once.
constexpr XMLSize_t kEntityExpansionLimit = 100;

// A file's bytes, read by the program itself and handed to the parser from memory. The parser then
// never interprets the path: not as a URL ("file:..."), and not through its own code-page
// conversion (a Linux file name need not be valid in any encoding). The system identifier only
// names the document in messages and is the base of relative references, which are refused anyway.
class FileBytesInputSource : public xercesc::InputSource {
 public:
  FileBytesInputSource(const std::u16string& path, const std::u16string& systemId)
      : xercesc::InputSource(systemId.c_str()), bytes_(readBytes(path)) {}

  xercesc::BinInputStream* makeStream() const override {
    return new xercesc::BinMemInputStream(reinterpret_cast<const XMLByte*>(bytes_.data()), bytes_.size(),
                                          xercesc::BinMemInputStream::BufOpt_Reference);
  }

 private:
  static std::string readBytes(const std::u16string& path) {
    std::ifstream in(Kavo::toFsPath(path), std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
      // Worded as the parser words a document it cannot open itself.
      throw XmlParseError("XML parse error on line 0, column 0: unable to open primary document entity '" +
                          Kavo::toNarrow(path) + "' - " + std::strerror(errno));
    }
    return bytes.str();
  }

  std::string bytes_;
};

}  // namespace

// Admits exactly one external resource, the schema given to the parser, and refuses every other
// one (external entities, external DTDs, schema locations named by a document): with the
// library's own resolution disabled, a refused entity is a parse error and a refused schema hint
// is not loaded.
class SchemaResolver : public xercesc::XMLEntityResolver {
 public:
  void admit(const std::u16string& location, const std::u16string& path) {
    location_ = location;
    path_ = path;
  }

  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override {
    const XMLCh* systemId = resource->getSystemId();
    if (!path_.empty() && resource->getResourceIdentifierType() == xercesc::XMLResourceIdentifier::SchemaGrammar &&
        systemId != nullptr && location_ == systemId)
      return new FileBytesInputSource(path_, location_);
    return nullptr;
  }

 private:
  std::u16string location_;  // the schema location as handed to the parser
  std::u16string path_;      // the schema file
};

XmlParser::Platform::Platform() {
  std::lock_guard<std::mutex> lock(platformMutex);
  xercesc::XMLPlatformUtils::Initialize("en_US");
}

XmlParser::Platform::~Platform() {
  std::lock_guard<std::mutex> lock(platformMutex);
  xercesc::XMLPlatformUtils::Terminate();
}

XmlParser::XmlParser(const std::string& namespaceUri, const std::u16string& schemaPath)
    : errorHandler_(std::make_unique<ParseErrorHandler>()),
      resolver_(std::make_unique<SchemaResolver>()),
      securityManager_(std::make_unique<xercesc::SecurityManager>()),
      parser_(std::make_unique<xercesc::XercesDOMParser>()) {
  parser_->setErrorHandler(errorHandler_.get());
  if (!namespaceUri.empty()) parser_->setDoNamespaces(true);

  securityManager_->setEntityExpansionLimit(kEntityExpansionLimit);
  parser_->setSecurityManager(securityManager_.get());
  parser_->setLoadExternalDTD(false);
  parser_->setDisableDefaultEntityResolution(true);
  parser_->setXMLEntityResolver(resolver_.get());

  if (!schemaPath.empty()) {
    if (!Kavo::fileExists(schemaPath))
      throw std::invalid_argument("XML schema file \"" + Kavo::toNarrow(schemaPath) + "\" does not exist");
    parser_->setDoSchema(true);
    parser_->setValidationScheme(xercesc::XercesDOMParser::Val_Always);
    // The location list separates namespace and path by white space, so spaces are escaped.
    std::u16string escapedPath;
    for (char16_t c : schemaPath) {
      if (c == u' ')
        escapedPath += u"%20";
      else
        escapedPath += c;
    }
    std::u16string location = Kavo::toWide(namespaceUri) + u" " + escapedPath;
    resolver_->admit(escapedPath, schemaPath);
    parser_->setExternalSchemaLocation(location.c_str());
  }
}

XmlParser::~XmlParser() {
  releaseDocument();
  parser_.reset();
  securityManager_.reset();
  resolver_.reset();
  errorHandler_.reset();
}

std::u16string XmlParser::systemIdForPath(const std::u16string& path) {
  std::string narrow = Kavo::toNarrow(path);
  if (narrow.size() > 2 && narrow.compare(0, 2, "//") == 0) return u"file://" + path;
  return path;
}

void XmlParser::releaseDocument() {
  if (document_ != nullptr) {
    document_->release();
    document_ = nullptr;
  }
  parser_->resetDocumentPool();
}

void XmlParser::adoptDocument() { document_ = parser_->adoptDocument(); }

namespace {

// Runs one parse; library exceptions that bypass the error handler become XmlParseError too.
template <typename Source>
void runParse(xercesc::XercesDOMParser& parser, const Source& source) {
  try {
    parser.parse(source);
  } catch (const xercesc::XMLException& e) {
    throw XmlParseError("XML parse error: " + Kavo::toNarrow(e.getMessage()));
  } catch (const xercesc::DOMException& e) {
    throw XmlParseError("XML parse error: " + Kavo::toNarrow(e.getMessage()));
  } catch (const xercesc::OutOfMemoryException&) {
    throw XmlParseError("XML parse error: out of memory");
  }
}

}  // namespace

void XmlParser::parseFile(const std::u16string& path) {
  releaseDocument();
  FileBytesInputSource source(path, systemIdForPath(path));
  runParse(*parser_, source);
  adoptDocument();
}

void XmlParser::parseText(const std::u16string& text) {
  releaseDocument();
  xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size() * sizeof(char16_t),
                                    u"Text", false);
  source.setEncoding(xercesc::XMLUni::fgUTF16EncodingString);
  runParse(*parser_, source);
  adoptDocument();
}

xercesc::DOMElement* XmlParser::getRootElement() const {
  if (document_ == nullptr) throw std::runtime_error("Null XML document");
  return document_->getDocumentElement();
}

}  // namespace Vessik
