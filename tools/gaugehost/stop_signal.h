#pragma once
// For the commands that run until told to stop: Ctrl-C (SIGINT) or SIGTERM
// asks them to finish what they hold and end normally.

// Installs the handlers; from then on stop_asked() says whether a signal came.
void catch_stop_signals();
bool stop_asked();
