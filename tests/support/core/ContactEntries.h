#pragma once

#include "core/ContactList.h"

#include <string>
#include <vector>

namespace testsupport {

// The entries of a contact list written so a test case fits on one line: each value as "title=text", joined by '|'
// in the order the entry holds them ("Name=Ann|Phone (cell)=0171 5551234").
std::vector<std::string> entriesOf(const dialdex::ContactList& contacts);
// The fields' titles, joined by '|'.
std::string fieldTitlesOf(const dialdex::ContactList& contacts);

// The folder of the sample files from other programs (tests/data/contacts).
std::string contactSamplesFolder();

} // namespace testsupport
