// Helpers for tests that write database files: raw file access and running a command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KavoTest {

// Whole files as bytes.
std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool containsBytes(const std::vector<std::uint8_t>& haystack, const std::string& needle);

// Runs a shell command; returns its exit status (-1 when it could not run) and its output.
int runCommand(const std::string& command, std::string* output);

}  // namespace KavoTest
