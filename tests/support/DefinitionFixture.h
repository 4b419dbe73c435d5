// Writes a directory definition document into a temp folder and loads it, for loader tests.
#pragma once

#include <memory>
#include <string>

#include "BuildConfig.h"
#include "definition/DirectoryDefinition.h"
#include "support/CaptureLog.h"
#include "support/ScratchFolder.h"

namespace KavoTest {

// body: the child elements of the root, written as they are.
inline std::unique_ptr<Kavo::DirectoryDefinition> loadDefinition(const ScratchFolder& dir, const std::string& body,
                                                                  Kavo::Log& log) {
  const std::u16string path = dir.write("definition.xml", std::string("<?xml version=\"1.0\"?>\n"
                                                                      "<DirectoryDefinition xmlns=\"") +
                                                              KAVO_CONFIG_NAMESPACE + "\" name=\"Test\">\n" + body +
                                                              "</DirectoryDefinition>\n");
  return std::make_unique<Kavo::DirectoryDefinition>(path, log);
}

}  // namespace KavoTest
