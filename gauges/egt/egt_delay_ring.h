#pragma once
// The main needle lags the temperature by kEgtDelayLength of its callback's
// calls. The ring holds unscaled readings and lives as long as the module is
// loaded: no gauge routine resets it.
#include <cstdint>

#include "gauges/egt/egt_build_parameters.h"

extern double egt_delay_ring[kEgtDelayLength];
extern std::int32_t egt_delay_index;  // the slot read and overwritten next
extern std::int32_t egt_delay_full;   // set once the index has wrapped; never cleared

// The sample the next advance would give for this reading, without changing the ring:
// the reading stored kEgtDelayLength advances ago once the ring is full, else the reading itself.
double egt_delayed_sample(double reading);

// Gives the delayed sample, stores the reading in its slot and moves to the next slot.
double egt_delay_advance(double reading);
