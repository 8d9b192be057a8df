/*
 * Checks an undo history made of two lists, past and future. record adds to the past and empties
 * the future; undo and redo move a value from one list to the other, and the caller passes in its
 * current value so that it can be restored later.
 */
#include "Utilities/UndoStack.h"

#include <gtest/gtest.h>
#include <string>

using tovrel::UndoStack;

TEST(UndoStackTests, RecordKeepsTheNewestValuesUpToTheLimit) {
    struct Case {
        int limit;
        int recorded;
        std::vector<int> past;
    } cases[] = {
        {100, 101, {}}, // filled below: 2 … 101
        {3, 5, {3, 4, 5}},
        {3, 2, {1, 2}},
        {1, 4, {4}},
        {0, 3, {}},
        {-1, 3, {}},
        {-1000, 1, {}},
    };
    cases[0].past.resize(100);
    for (int i = 0; i < 100; ++i) cases[0].past[static_cast<std::size_t>(i)] = i + 2;

    // With limit 3 and five records, 1 and 2 are dropped from the old end and 3, 4, 5 remain. A
    // zero or negative limit keeps nothing, and the limit itself is not corrected.
    for (const Case& c : cases) {
        UndoStack<int> stack;
        stack.limit = c.limit;
        for (int value = 1; value <= c.recorded; ++value) stack.record(value);
        EXPECT_EQ(stack.past, c.past) << "limit " << c.limit;
        EXPECT_EQ(stack.limit, c.limit);
        EXPECT_EQ(stack.canUndo(), !c.past.empty()) << "limit " << c.limit;
    }
}

TEST(UndoStackTests, UndoAndRedoSwapTheCurrentValue) {
    UndoStack<std::string> stack;
    stack.record("a");
    stack.record("b");

    EXPECT_EQ(stack.undo("c"), "b");
    EXPECT_EQ(stack.past, std::vector<std::string>{"a"});
    EXPECT_EQ(stack.future, std::vector<std::string>{"c"});
    EXPECT_TRUE(stack.canRedo());

    // Redo hands back what undo was given and restores the past as it was before the undo.
    EXPECT_EQ(stack.redo("b"), "c");
    EXPECT_EQ(stack.past, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(stack.canRedo());

    EXPECT_EQ(stack.undo("c"), "b");
    stack.record("x"); // a new change abandons the redo history
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.past, (std::vector<std::string>{"a", "x"}));
}

TEST(UndoStackTests, NothingToUndoOrRedoChangesNothing) {
    UndoStack<int> stack;
    // The future is filled directly, so an undo that wrongly stored its argument despite an empty
    // past would show up here.
    stack.future = {7};
    EXPECT_EQ(stack.undo(1), std::nullopt);
    EXPECT_EQ(stack.future, std::vector<int>{7});

    UndoStack<int> empty;
    EXPECT_EQ(empty.redo(1), std::nullopt);
    EXPECT_EQ(empty, UndoStack<int>{});

    stack.record(2);
    stack.clear();
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    // clear empties both lists but leaves the limit at its default.
    EXPECT_EQ(stack.limit, 100);
}
