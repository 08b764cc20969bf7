/*
 * Checks EngineEnvironmentFor. Only root disables the sandbox. For other users, whole
 * sandbox-disabling flags such as "--no-sandbox", "--no-zygote-sandbox" and
 * "--disable-gpu-sandbox" are stripped from the Chromium flags, with the remaining flags rejoined
 * by single spaces. A flag that merely contains the text, like "--no-sandboxing-here", stays.
 */
#include "browser/EngineSandbox.h"

#include <gtest/gtest.h>

using namespace tessaly;

TEST(EngineSandbox, StaysOnForEveryUserButRoot) {
  struct Case {
    bool root;
    const char* flags;
    bool disable;
    const char* flagsAfter;
  } cases[] = {
      {false, "", false, ""},
      {false, "--no-sandbox", false, ""},
      {false, "--disable-gpu --no-sandbox  --lang=de", false, "--disable-gpu --lang=de"},
      {false, "--no-zygote-sandbox --disable-gpu-sandbox", false, ""},
      {false, "--no-sandboxing-here", false, "--no-sandboxing-here"},
      {true, "", true, ""},
      {true, "--disable-gpu", true, "--disable-gpu"},
  };
  for (const Case& c : cases) {
    const EngineEnvironment env = EngineEnvironmentFor(c.root, QByteArray(c.flags));
    EXPECT_EQ(env.disableSandbox, c.disable) << c.flags << (c.root ? " (root)" : "");
    EXPECT_EQ(env.chromiumFlags, QByteArray(c.flagsAfter)) << c.flags << (c.root ? " (root)" : "");
  }
}
