// A log front end for tests whose lines are kept in memory instead of written anywhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "log/KavoLog.h"
#include "platform/Text.h"

namespace KavoTest {

class CaptureStream : public Vessiklog::LogStream {
 public:
  void write(const std::u16string& text) override { lines.push_back(text); }
  void flush() override {}
  std::vector<std::u16string> lines;  // whole formatted lines, CR LF included
};

// Usage: CaptureLog cap; someLoader(cap.log); EXPECT_TRUE(cap.contains("Read 3 address records"));
struct CaptureLog {
  CaptureLog() : master(std::make_shared<Kavo::MasterLog>()), log(master, u"KAVO") {
    master->AddStream(stream);
  }
  // The messages only (without the date/time/thread/level/name prefix and without CR LF),
  // each prefixed by its level letter and a space, e.g. "W Line 3 ignored: ...".
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& l : stream->lines) {
      std::string n = Kavo::toNarrow(l);
      // prefix: "MM/DD/YY HH:MM:SS.mmm ttttt [L] NAME(16) "
      size_t bracket = n.find(" [");
      char level = n[bracket + 2];
      size_t msg = bracket + 5 + 16 + 1;
      std::string text = n.substr(msg);
      if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
      out.push_back(std::string(1, level) + " " + text);
    }
    return out;
  }
  bool contains(const std::string& fragment) const {
    for (const auto& m : messages())
      if (m.find(fragment) != std::string::npos) return true;
    return false;
  }
  std::shared_ptr<Kavo::MasterLog> master;
  std::shared_ptr<CaptureStream> stream = std::make_shared<CaptureStream>();
  Kavo::Log log;
};

}  // namespace KavoTest
