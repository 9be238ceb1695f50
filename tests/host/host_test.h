// Every host test starts and ends with a fresh host state.
#pragma once

#include "gtest/gtest.h"
#include "host/host_state.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::TheHost().Reset(); }
  void TearDown() override { standin::TheHost().Reset(); }
  standin::HostState& host() { return standin::TheHost(); }
};
