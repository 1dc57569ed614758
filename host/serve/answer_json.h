#pragma once
// The workbench's answers written as the page reads them: one function per
// answer, so each key is named in one place.
#include "host/json/json.h"
#include "host/workbench/panel_state.h"
#include "host/workbench/workbench_answers.h"

Json answer_json(const PanelAnswer& answer);
Json answer_json(const VariablesAnswer& answer);
Json answer_json(const ClickAnswer& answer);
Json answer_json(const FailuresAnswer& answer);
Json answer_json(const EventsAnswer& answer);
Json answer_json(const ChangesAnswer& answer);
Json answer_json(const RecordsAnswer& answer);
Json answer_json(const ModulesAnswer& answer);
Json answer_json(const FlightAnswer& answer);
Json answer_json(const VariableSweep::Settings& sweep);
// With its failures' Json made already (answer_json(*state.failures), null
// for none): they change seldom, the rest of the state at every round.
Json answer_json(const PanelState& state, const Json& failures);
