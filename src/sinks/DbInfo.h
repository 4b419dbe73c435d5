// Description of the directory data file: where it goes, what it holds, which program made it.
#pragma once

#include <string>

#include "definition/DateTime.h"

namespace Kavo {

struct DbInfo {
  std::string fileName;         // path of the data file to create
  std::string dataName;         // the directory's name from the definition
  std::string dataVersion;      // the directory's version from the definition
  std::string compilerVersion;  // set by the database writer
  DateTime compileDateTime;     // the run's time (UTC), set by the caller
  DateTime expireDateTime;      // the definition's expiration date; zero when none
};

}  // namespace Kavo
