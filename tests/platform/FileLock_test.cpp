/*
 * Checks that a FileLock on a path is held by only one opening at a time, even two in the same
 * process. It checks that the lock file is gone once every holder is destroyed, and that a path in
 * a missing folder gives Unavailable with ENOENT.
 */
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/Text.h"
#include "support/ScratchFolder.h"

using Kavo::FileLock;

TEST(FileLock, OneHolderAtATimeAndNothingLeftBehind) {
  KavoTest::ScratchFolder folder;
  const std::u16string path = Kavo::fromNativePath(folder.file("city.kavo.lock"));
  {
    FileLock first(path);
    ASSERT_EQ(first.state(), FileLock::State::Held);
    FileLock second(path);  // a separate opening conflicts even within one process
    EXPECT_EQ(second.state(), FileLock::State::HeldElsewhere);
  }
  // Checked after the block ends, so destroying both locks must have removed the file.
  EXPECT_FALSE(std::filesystem::exists(folder.file("city.kavo.lock")));
  {
    FileLock again(path);
    EXPECT_EQ(again.state(), FileLock::State::Held);
  }

  FileLock nowhere(Kavo::fromNativePath(folder.file("missing/city.kavo.lock")));
  EXPECT_EQ(nowhere.state(), FileLock::State::Unavailable);
  EXPECT_EQ(nowhere.error(), ENOENT);
}
