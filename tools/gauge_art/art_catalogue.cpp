#include "tools/gauge_art/art_catalogue.h"

#include "gauges/adi/art/adi_art.h"
#include "gauges/altitude_selector/art/altitude_selector_art.h"
#include "gauges/egt/art/egt_art.h"
#include "gauges/epr/art/epr_art.h"
#include "gauges/fuel_flow/art/fuel_flow_art.h"
#include "gauges/oil_pressure/art/oil_pressure_art.h"
#include "gauges/spoilers/art/spoilers_art.h"

const std::vector<GaugeArt>& art_catalogue() {
  static const std::vector<GaugeArt> catalogue = {
      {"spoilers", spoilers_art()},
      {"egt", egt_art()},
      {"epr", epr_art()},
      {"oil_pressure", oil_pressure_art()},
      {"fuel_flow", fuel_flow_art()},
      {"adi", adi_art()},
      {"altitude_selector", altitude_selector_art()},
  };
  return catalogue;
}

const GaugeArt* find_gauge_art(const std::string& gauge) {
  for (const GaugeArt& art : art_catalogue())
    if (art.gauge == gauge) return &art;
  return nullptr;
}
