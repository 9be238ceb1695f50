// A station plug-in that is not a command plug-in, for the dispatcher's down-cast.
#include <new>

#include "frame/plugin_classes.h"

namespace {

class StationOnly : public MQStationPlugin {
 public:
  void GetPlugInID(uint32_t* product, uint32_t* id) override {
    *product = 1;
    *id = 2;
  }
  const char* GetPlugInName() override { return "StationOnly"; }
  int32_t GetPlugInType() override { return kStationPlugInType; }
  int32_t HandleEvent1() override { return 77; }
};

}  // namespace

MQStationPlugin* CreatePluginObject() { return new (std::nothrow) StationOnly(); }
