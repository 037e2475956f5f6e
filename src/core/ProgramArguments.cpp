#include "core/ProgramArguments.h"

namespace dialdex {

ProgramArguments parseProgramArguments(const std::vector<std::string>& arguments) {
    ProgramArguments parsed;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // A lone "-" is no option; no link starts with a dash either, so nothing else is mistaken for one.
        const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        if (!isOption) {
            parsed.links.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            parsed.action = ProgramArguments::Action::ShowHelp;
            return parsed;
        } else if (argument == "--version") {
            parsed.action = ProgramArguments::Action::ShowVersion;
            return parsed;
        } else {
            parsed.action = ProgramArguments::Action::Refuse;
            parsed.unknownOption = argument;
            return parsed;
        }
    }
    return parsed;
}

} // namespace dialdex
