#pragma once

#include <string>
#include <vector>

namespace dialdex {

// What the program's command line asks for. Options come before or after the link; "--" ends them, so that
// everything after it is a link.
struct ProgramArguments {
    enum class Action {
        Run,         // open the window, and dial the link when there is one
        ShowHelp,    // --help or -h: print the usage and end
        ShowVersion, // --version: print the version and end
        Refuse,      // an option the program does not know: say so and end with a usage error
    };
    Action action = Action::Run;
    // Every argument that is not an option, in order. The running copy dials one link; more are its error to report.
    std::vector<std::string> links;
    // For Refuse: the option that was not understood.
    std::string unknownOption;
};

// The arguments after the program's name; the first of --help, --version or an unknown option decides.
ProgramArguments parseProgramArguments(const std::vector<std::string>& arguments);

} // namespace dialdex
