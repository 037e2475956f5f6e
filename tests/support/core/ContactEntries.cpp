#include "support/core/ContactEntries.h"

using namespace dialdex;

namespace testsupport {

std::vector<std::string> entriesOf(const ContactList& contacts) {
    std::vector<std::string> entries;
    for (size_t e = 0; e < contacts.entryCount(); ++e) {
        std::string entry;
        contacts.forEachValue(e, [&](const ContactList::Value& value) {
            entry += (entry.empty() ? "" : "|") + contacts.fields()[value.field].title + "=" + std::string(value.text);
        });
        entries.push_back(entry);
    }
    return entries;
}

std::string fieldTitlesOf(const ContactList& contacts) {
    std::string titles;
    for (const ContactField& field : contacts.fields())
        titles += (titles.empty() ? "" : "|") + field.title;
    return titles;
}

std::string contactSamplesFolder() {
    return DIALDEX_CONTACT_SAMPLES;
}

} // namespace testsupport
