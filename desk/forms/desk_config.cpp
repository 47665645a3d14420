#include "desk/forms/desk_config.h"

#include "shared/screen/screen_state.h"

void ApplyDeskConfig(const ConfigRecord& rec) {
  UseConfig(rec);
  ColorMapToTable(rec.Item(Cfg::ColorMap), ColorTable);
}
