// Throughput of the directory database writer: inserts synthetic address records (three query
// fields, one ranged field, one value field, one output-only field; about twenty records per
// distinct key) into an encrypted database, then commits. Prints records per second for the
// inserts alone and including the final commit.
//
// Build: make bench. Run: build/bench_sqlite_creator_bench [records] [folder]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "log/KavoLog.h"
#include "sinks/SqliteCreator.h"
#include "platform/Text.h"

namespace {

// Counts wall time since `start` in seconds, as a double so that runs far shorter than a second
// still give a usable rate.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Takes the record count (default 1000000) and the output folder (default /tmp) from the command
// line, builds a database of that many records and prints both rates.
int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  Kavo::DbInfo info;
  // The process id in the file name keeps two runs in the same folder from writing one file.
  info.fileName = folder + "/bench_" + std::to_string(getpid()) + ".kavo";
  info.dataName = "Bench";
  info.dataVersion = "1";

  Kavo::Log& log = Kavo::KavoLog::Instance()->log;
  auto start = std::chrono::steady_clock::now();
  double insertSeconds = 0;
  {
    Kavo::SqliteCreator sink(info, "", log);
    // The flag arguments give the field kinds the header lists: CITY, STREET and ZIP as query
    // fields, HOUSE ranged with '-' between its bounds, NAME as a value field and ID as
    // output-only.
    auto city = sink.createField("CITY", false, 0, true, false, false, false, false, {});
    auto street = sink.createField("STREET", false, 0, true, false, false, false, false, {});
    auto zip = sink.createField("ZIP", false, 0, true, false, false, false, false, {});
    auto house = sink.createField("HOUSE", true, '-', false, false, false, false, false, {});
    auto name = sink.createField("NAME", false, 0, false, false, false, false, false, {});
    sink.createField("ID", false, 0, false, false, true, false, false, {});

    // Sized from the registry's slot counts, so it is built only after every createField call.
    Kavo::DbRecord record(sink.registry().valueSlotCount(), sink.registry().rangedSlotCount());
    Kavo::OutputOnlyValues outputOnly{{"ID", u""}};
    // A reference into the map: assigning `id` in the loop changes the "ID" entry in place, with
    // no lookup per record.
    std::u16string& id = outputOnly["ID"];
    const auto c = static_cast<size_t>(city->id()), s = static_cast<size_t>(street->id());
    const auto z = static_cast<size_t>(zip->id()), n = static_cast<size_t>(name->id());
    const auto h = static_cast<size_t>(house->id());
    for (long i = 0; i < records; ++i) {
      // Twenty consecutive records share one key: i = 0..19 give key 0, so STREET "MAIN STREET 0",
      // ZIP "10000" and CITY "SPRINGFIELD 0"; i = 20 starts key 1.
      const long key = i / 20;
      record.values[c] = Kavo::widenBytes("SPRINGFIELD " + std::to_string(key % 500));
      record.values[s] = Kavo::widenBytes("MAIN STREET " + std::to_string(key));
      record.values[z] = Kavo::widenBytes(std::to_string(10000 + key % 89999));
      record.values[n] = Kavo::widenBytes("RESIDENT " + std::to_string(i % 1000));
      // Even bounds twenty apart per record: i = 7 gives lower 14 and upper 112.
      record.rangedValues[h] = {u"", Kavo::widenBytes(std::to_string(i % 20 * 2)),
                                Kavo::widenBytes(std::to_string(i % 20 * 2 + 98)), Kavo::RangeType::Even};
      // Each record gets its own ID text, its index.
      id = Kavo::widenBytes(std::to_string(i));
      sink.addAddressRecord(record, outputOnly);
    }
    // Read before finish(), so this rate covers the inserts only.
    insertSeconds = secondsSince(start);
    sink.finish();
  }
  const double totalSeconds = secondsSince(start);
  std::printf("%ld records: inserts %.2f s (%.0f records/s), with commit %.2f s (%.0f records/s)\n", records,
              insertSeconds, records / insertSeconds, totalSeconds, records / totalSeconds);
  std::remove(info.fileName.c_str());
  return 0;
}
