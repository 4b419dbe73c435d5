/*
 * Reads the program's options with boost program_options into CommandLineOptions, writing any
 * problem or the usage text to `out` and returning false, or true only when the options can be
 * used. The options fall into a required and an optional group, parsed together; printUsage and
 * printGroup lay out their help text in fixed columns. After parsing, checks follow a fixed order:
 * the definition file must be named and exist, a preview needs a count of at least 1 and then
 * skips the patterns checks, otherwise the patterns file must be named and exist, and last the
 * password length is checked.
 */
#include "app/CommandLine.h"

#include <boost/program_options.hpp>
#include <exception>

#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/Text.h"

namespace po = boost::program_options;

namespace Kavo {

namespace {

const char kRequiredCaption[] = "Required Parameters";
const char kOptionalCaption[] = "Optional Parameters";
// Each help line is 80 columns: 24 for the option name, leaving 56 for the description.
constexpr unsigned kLineLength = 80;
constexpr size_t kNameColumn = 24;
constexpr size_t kDescriptionWidth = kLineLength - kNameColumn;

// Prints one option group: the caption, then per option two spaces, the display name and "arg",
// padded to 24 columns, then the description wrapped in a 56-column window at the last space of
// its second half (the first part keeps that space), continuation lines indented by 24.
void printGroup(std::ostream& out, const char* caption, const po::options_description& group) {
  out << caption << ":\n";
  for (const auto& option : group.options()) {
    std::string name = "  " + option->format_name();
    std::string parameter = option->format_parameter();
    if (!parameter.empty()) name += " " + parameter;
    out << name;
    // A name of 24 or more characters gets no padding, and its description follows it directly.
    if (name.size() < kNameColumn) out << std::string(kNameColumn - name.size(), ' ');
    std::string rest = option->description();
    bool first = true;
    while (true) {
      if (!first) out << std::string(kNameColumn, ' ');
      first = false;
      if (rest.size() <= kDescriptionWidth) {
        out << rest << "\n";
        break;
      }
      size_t space = rest.rfind(' ', kDescriptionWidth);
      // A space before position 28 would leave a short first part, so the text is cut hard at 56
      // instead: a 70-character description whose last space within reach is at 40 prints 41
      // characters (the space included) and then the rest from 41; with its only space at 10 it
      // prints the first 56 characters.
      size_t cut = (space != std::string::npos && space >= kDescriptionWidth / 2) ? space + 1 : kDescriptionWidth;
      out << rest.substr(0, cut) << "\n";
      // Leading spaces of the remainder are skipped, so continuation lines start with a word.
      rest = rest.substr(rest.find_first_not_of(' ', cut) == std::string::npos ? rest.size() : rest.find_first_not_of(' ', cut));
    }
  }
}

void printUsage(std::ostream& out, const po::options_description& required, const po::options_description& optional) {
  out << "\n"
      << "Tamsic (" << GetProgramVersion().text() << ") :\n"
      << "Produce an KAVO directory data file that contains the address records and\n"
      << "alias definitions referenced in the directory definition configuration\n"
      << "file.  The patterns configuration file is checked to ensure it is valid\n"
      << "to use with the supplied directory data.\n"
      << "\n"
      << "A user-defined password is required if encryption is specified in the\n"
      << "directory definition file.\n"
      << "\n"
      << "Usage: tamsic [parameters]\n"
      << "\n";
  printGroup(out, kRequiredCaption, required);
  out << "\n";
  printGroup(out, kOptionalCaption, optional);
}

constexpr size_t kMaxPasswordCharacters = 64;

// The number of characters (code points) of UTF-8 text. A byte that is not part of a valid UTF-8
// sequence counts as one character of its own, as it is one code unit once widened.
size_t characterCount(const std::string& text) { return codePointCount(toWide(text)); }

// Always returns false, so a check can end the parse with `return fail(...)`.
bool fail(std::ostream& out, const std::string& message) {
  out << "\n" << message << "\n";
  return false;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& options, std::ostream& out) {
  po::options_description required(kRequiredCaption, kLineLength, 40);
  required.add_options()
      ("definition", po::value<std::string>(), "Directory definition configuration file name")
      ("patterns", po::value<std::string>(), "Patterns configuration file name to be used with directory data");
  po::options_description optional(kOptionalCaption, kLineLength, 40);
  optional.add_options()
      ("help,h", "Display usage information")
      ("password", po::value<std::string>(), "Password for using Umbrin with created directory data file")
      ("preview", po::value<std::int32_t>(), "Show as many as arg records from each data file and exit")
      ("validate", "Validate address and alias data files, but do not create directory data file");
  // Both groups go into one description so the parser accepts options from either.
  po::options_description all;
  all.add(required).add(optional);

  po::variables_map vm;
  try {
    po::positional_options_description noPositional;  // a positional argument is an error
    po::store(po::command_line_parser(argc, argv).options(all).positional(noPositional).run(), vm);
    po::notify(vm);
  } catch (const std::exception& e) {
    out << "\nCould not parse command line: " << e.what() << "\n";
    return false;
  }
  // No options at all, or help, prints the usage and returns false like an error.
  if (vm.empty() || vm.count("help")) {
    printUsage(out, required, optional);
    return false;
  }

  try {
    if (vm.count("definition")) options.definitionPath = fromNativePath(vm["definition"].as<std::string>());
    // Also catches an option given as an empty string.
    if (options.definitionPath.empty()) return fail(out, "Directory definition file name cannot be empty");
    if (!fileExists(options.definitionPath)) return fail(out, "Directory definition file does not exist");
    options.validate = vm.count("validate") > 0;
    if (vm.count("patterns")) options.patternsPath = fromNativePath(vm["patterns"].as<std::string>());
    // A preview only reads the data files, so the patterns file is neither required nor checked
    // here.
    if (vm.count("preview")) {
      options.previewCount = vm["preview"].as<std::int32_t>();
      // Counts of 0 or below are refused; larger values are passed on unchanged.
      if (options.previewCount < 1) return fail(out, "Value of preview argument must be 1 or greater");
      options.preview = true;
    } else {
      if (options.patternsPath.empty()) return fail(out, "Patterns file name cannot be empty");
      if (!fileExists(options.patternsPath)) return fail(out, "Patterns file does not exist");
    }
  } catch (const std::exception& e) {
    // The existence test itself failed (for example a folder without search permission).
    return fail(out, std::string("Cannot check file: ") + e.what());
  }
  // Without the option the password keeps whatever the caller placed in options.
  if (vm.count("password")) options.password = vm["password"].as<std::string>();
  // The limit counts code points, not bytes: 64 copies of a two-byte UTF-8 letter (128 bytes)
  // pass, and 65 are refused.
  if (characterCount(options.password) > kMaxPasswordCharacters)
    return fail(out, "Password is too long - maximum length is 64 characters");
  return true;
}

}  // namespace Kavo
