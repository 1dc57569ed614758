#pragma once
// What the pages need to know of the server, given to them rather than
// written again in their scripts (GET /api/facts): the scales a page may ask
// pictures at, the words for what drives the panel, how many event log entries
// a request is given, the period of a variable's sweep, the services every
// gauge calls every round, and the push's close code for an expired link.
#include "host/json/json.h"

Json page_facts();
