#pragma once

#include "core/PhoneTable.h"

namespace testsupport {

// Counts the change notices a table sends, to check how often a view would be told.
class CountingObserver : public dialdex::TableObserver {
public:
    void cellChanged(int32_t, int32_t) override { ++cells; }
    void tableChanged(const dialdex::TableChange&) override { ++structures; }
    void selectionChanged() override { ++selections; }
    int cells = 0;
    int structures = 0;
    int selections = 0;
};

} // namespace testsupport
