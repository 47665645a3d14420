// A clean screen kit on a scripted console for every test.
#pragma once
#include <gtest/gtest.h>

#include "screen/key_feed.h"
#include "shared/platform/crt.h"
#include "shared/platform/scripted_console.h"
#include "shared/screen/screen_state.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConsole(&con);
    ResetScreenKit();
  }
  void TearDown() override {
    ResetScreenKit();
    SetConsole(nullptr);
  }
  ScriptedConsole con;
  KeyFeed feed{con};
};
