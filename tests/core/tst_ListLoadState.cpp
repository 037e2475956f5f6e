#include "core/ListLoadState.h"

#include <gtest/gtest.h>

using dialdex::ListLoadState;
using Cause = ListLoadState::Cause;

namespace {

const std::string file = "/home/ann/dialdex.csv";

TEST(ListLoadState, AListWithoutCauseMayBeSaved) {
    const ListLoadState state;
    EXPECT_TRUE(state.allowsSave());
    EXPECT_EQ(state.saveRefusal(file), "");
}

TEST(ListLoadState, EachCauseRefusesTheSaveInItsOwnWords) {
    ListLoadState notLoaded;
    notLoaded.add(Cause::NotLoaded);
    EXPECT_FALSE(notLoaded.allowsSave());
    EXPECT_EQ(notLoaded.saveRefusal(file), "File /home/ann/dialdex.csv was not loaded, so it is not overwritten");

    ListLoadState inPart;
    inPart.add(Cause::ReadInPart);
    EXPECT_FALSE(inPart.allowsSave());
    EXPECT_EQ(inPart.saveRefusal(file), "File /home/ann/dialdex.csv was read only in part, so it is not overwritten");
}

TEST(ListLoadState, TheFirstCauseInOrderIsTold) {
    // Whichever was found first, the list that was not loaded at all is the one said.
    ListLoadState state;
    state.add(Cause::ReadInPart);
    state.add(Cause::NotLoaded);
    state.add(Cause::ReadInPart);
    EXPECT_EQ(state.saveRefusal(file), "File /home/ann/dialdex.csv was not loaded, so it is not overwritten");
}

TEST(ListLoadState, AChangeOnDiskIsAskedAboutWhenNothingRefusesTheSave) {
    ListLoadState state;
    state.add(Cause::ChangedOnDisk);
    EXPECT_FALSE(state.allowsSave());
    EXPECT_EQ(state.saveRefusal(file), "");
    EXPECT_EQ(state.saveQuestion(file),
              "/home/ann/dialdex.csv was changed by another program since it was loaded. Overwrite it, or cancel the "
              "save?");
    state.add(Cause::ReadInPart);
    EXPECT_EQ(state.saveRefusal(file), "File /home/ann/dialdex.csv was read only in part, so it is not overwritten");
    EXPECT_EQ(state.saveQuestion(file), "");
    state.remove(Cause::ReadInPart);
    state.remove(Cause::ChangedOnDisk);
    EXPECT_TRUE(state.allowsSave());
    EXPECT_EQ(state.saveQuestion(file), "");
}

} // namespace
