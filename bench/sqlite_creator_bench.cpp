// Throughput of the directory database writer: inserts synthetic address records (three query
// fields, one ranged field, one value field, one output-only field; about twenty records per
// distinct key) into an encrypted database, then commits. Prints records per second for the
// inserts alone and including the final commit.
//
// Build: make bench. Run: build/bench_sqlite_creator_bench [records] [folder]
// The database and the log (bench_sqlite_creator_latest.txt) go to folder, /tmp by default.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "log/KavoLog.h"
#include "platform/Text.h"
#include "sinks/SqliteCreator.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  Kavo::DbInfo info;
  info.fileName = folder + "/bench_" + std::to_string(getpid()) + ".kavo";
  info.dataName = "Bench";
  info.dataVersion = "1";

  // The log goes beside the database, never into the machine-wide default log folder.
  auto appLog = Kavo::KavoLog::MoveTo(Kavo::toWide(folder), u"bench_sqlite_creator", Vessiklog::kMaxRotationSize);
  if (!appLog) return 1;
  Kavo::Log& log = appLog->log();
  auto start = std::chrono::steady_clock::now();
  double insertSeconds = 0;
  {
    Kavo::SqliteCreator sink(info, "", log);
    auto city = sink.createField("CITY", {.isQueryField = true});
    auto street = sink.createField("STREET", {.isQueryField = true});
    auto zip = sink.createField("ZIP", {.isQueryField = true});
    auto house = sink.createField("HOUSE", {.isRanged = true, .rangeDelimiter = '-'});
    auto name = sink.createField("NAME", {});
    sink.createField("ID", {.isOutputOnlyField = true});

    Kavo::DbRecord record(sink.registry().valueSlotCount(), sink.registry().rangedSlotCount());
    Kavo::OutputOnlyValues outputOnly{{"ID", u""}};
    std::u16string& id = outputOnly["ID"];
    const auto c = static_cast<size_t>(city->id()), s = static_cast<size_t>(street->id());
    const auto z = static_cast<size_t>(zip->id()), n = static_cast<size_t>(name->id());
    const auto h = static_cast<size_t>(house->id());
    for (long i = 0; i < records; ++i) {
      const long key = i / 20;
      record.values[c] = Kavo::widenBytes("SPRINGFIELD " + std::to_string(key % 500));
      record.values[s] = Kavo::widenBytes("MAIN STREET " + std::to_string(key));
      record.values[z] = Kavo::widenBytes(std::to_string(10000 + key % 89999));
      record.values[n] = Kavo::widenBytes("RESIDENT " + std::to_string(i % 1000));
      record.rangedValues[h] = {u"", Kavo::widenBytes(std::to_string(i % 20 * 2)),
                                Kavo::widenBytes(std::to_string(i % 20 * 2 + 98)), Kavo::RangeType::Even};
      id = Kavo::widenBytes(std::to_string(i));
      sink.addAddressRecord(record, outputOnly);
    }
    insertSeconds = secondsSince(start);
    sink.finish();
  }
  const double totalSeconds = secondsSince(start);
  std::printf("%ld records: inserts %.2f s (%.0f records/s), with commit %.2f s (%.0f records/s)\n", records,
              insertSeconds, records / insertSeconds, totalSeconds, records / totalSeconds);
  std::remove(info.fileName.c_str());
  return 0;
}
