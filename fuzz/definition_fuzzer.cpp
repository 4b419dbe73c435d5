// Loading a directory definition document (schema check, the definition model) from any bytes,
// then every data file it declares through the loaders into a validating sink, so that field,
// range and alias layouts built from the fuzzed attributes read real lines. The folder holds the
// city fixture's data files under their names. The schema Kavo.xsd must lie beside the fuzzer
// program, as it does in the build folder.
#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>

#include "FuzzSupport.h"
#include "definition/DirectoryDefinition.h"
#include "input/AddressFileLoader.h"
#include "input/AliasFileLoader.h"
#include "input/WordListFileLoader.h"
#include "platform/Text.h"
#include "sinks/ValidatingDbCreator.h"

namespace {

const char kAddresses[] =
    "# ZIP|CITY|STREET|LOW|HIGH|TYPE|ID\n"
    "78701|Austin|Congress Avenue|100|198|E|A1\n"
    "78702|Austin|E 6th St|1|1|B|A$4\n"
    "97201|Portland|Caf\xC3\xA9 Street|10A-10F|20|O|P1\n"
    "bad line, without \"delimiters\"\n";
const char kAliases[] = "CONGRESS AVENUE=CONGRESS AVE;CONGRESS\nE 6TH ST = EAST 6TH\n";
const char kTypes[] = "AVENUE\nAVE\nStreet\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static KavoFuzz::NamedTempFile file("definition.xml");
  static const bool dataFiles = [] {
    file.writeBeside("city_addresses.txt", kAddresses);
    file.writeBeside("city_aliases.txt", kAliases);
    file.writeBeside("city_types.txt", kTypes);
    return true;
  }();
  (void)dataFiles;
  file.write(data, size);
  try {
    Kavo::DirectoryDefinition definition(Kavo::toWide(file.path()), KavoFuzz::silentLog());
    const Kavo::DefinitionModel& model = definition.model();
    Kavo::ValidatingDbCreator sink(Kavo::aliasedFieldNames(model));
    std::set<char32_t> nonOcrCharacters;
    (void)(Kavo::loadAddressFiles(model, nonOcrCharacters, sink, 50, KavoFuzz::silentLog()) &&
           Kavo::loadAliasFiles(model, sink, 50, KavoFuzz::silentLog()) &&
           Kavo::loadWordListFiles(model, sink, 50, KavoFuzz::silentLog()));
  } catch (const std::exception&) {
  }
  return 0;
}
