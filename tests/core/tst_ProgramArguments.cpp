#include "core/ProgramArguments.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::CaseName;
using Action = dialdex::ProgramArguments::Action;

namespace {

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    std::vector<std::string> links;
    std::string unknownOption;
};

const ArgumentsCase ArgumentsCases[] = {
    {"nothing", {}, Action::Run, {}, ""},
    {"a link", {"tel:+44-113-555-0160"}, Action::Run, {"tel:+44-113-555-0160"}, ""},
    // The running copy says it dials one link at a time.
    {"two links are both handed on", {"tel:1", "tel:2"}, Action::Run, {"tel:1", "tel:2"}, ""},
    {"help", {"--help"}, Action::ShowHelp, {}, ""},
    {"short help", {"-h"}, Action::ShowHelp, {}, ""},
    {"version", {"--version"}, Action::ShowVersion, {}, ""},
    {"option after the link", {"tel:1", "--version"}, Action::ShowVersion, {"tel:1"}, ""},
    {"the first option decides", {"--version", "--help"}, Action::ShowVersion, {}, ""},
    {"unknown long option", {"--bogus"}, Action::Refuse, {}, "--bogus"},
    {"unknown short option", {"-x"}, Action::Refuse, {}, "-x"},
    {"option with a value", {"--help=all"}, Action::Refuse, {}, "--help=all"},
    {"Qt options are not taken", {"-platform", "offscreen"}, Action::Refuse, {}, "-platform"},
    {"unknown option before help", {"--bogus", "--help"}, Action::Refuse, {}, "--bogus"},
    {"double dash ends the options", {"--", "--help"}, Action::Run, {"--help"}, ""},
    {"a lone dash is no option", {"-"}, Action::Run, {"-"}, ""},
    {"empty argument", {""}, Action::Run, {""}, ""},
};

class ProgramArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArguments, TellWhatTheStartIsFor) {
    const ArgumentsCase& c = GetParam();
    const dialdex::ProgramArguments parsed = dialdex::parseProgramArguments(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.links, c.links);
    EXPECT_EQ(parsed.unknownOption, c.unknownOption);
}

INSTANTIATE_TEST_SUITE_P(, ProgramArguments, testing::ValuesIn(ArgumentsCases), CaseName());

} // namespace
