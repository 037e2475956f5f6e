#pragma once

#include "modemsim/SimulatedModem.h"
#include "support/PtyPair.h"

// A line with a simulated Hayes modem on it, left in the default line mode as software modems leave theirs: the
// modem answers every line the test reads of what the program sent, with its echo and result, as a real modem
// would, so a program listening for answers hears them. Set up hayes (busy count, answer) before the dial.
class ModemLine : public PtyPair {
public:
    ModemLine() : PtyPair(SlaveMode::Default) { attach(&hayes); }

    SimulatedModem hayes;
};
