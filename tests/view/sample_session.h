// The sample in the default 800x600 front view, with the real plug-in beside the test program,
// and the pixel of the panel's vertex 7 that the tests' gestures start from.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <cmath>
#include <string>

#include "view/view_session.h"

class SampleSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ViewFiles files;
    files.input_path = KERFMARK_SAMPLE;
    std::string error;
    ASSERT_TRUE(session_.Load(files, error)) << error;
    Point3 start{};
    ASSERT_TRUE(session_.ProjectVertex("a", 0, 7, start));
    start_x_ = static_cast<int32_t>(std::lround(start.x));
    start_y_ = static_cast<int32_t>(std::lround(start.y));
  }
  void TearDown() override { session_.Close(); }

  int Send(const std::string& kind, int32_t x, int32_t y, int32_t buttons,
           const std::string& client = "a") {
    return session_.Pointer(PagePointer{kind, x, y, buttons, client, ++sequence_}).status;
  }

  ViewSession session_;
  int64_t sequence_ = 0;
  int32_t start_x_ = 0, start_y_ = 0;
};
